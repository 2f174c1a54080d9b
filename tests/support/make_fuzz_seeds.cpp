// Writes seed inputs for the fuzz targets, one folder per target, from the sample installation.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "support/delta_encoder.hpp"
#include "support/elf_head.hpp"
#include "support/installer_writer.hpp"
#include "support/iso_builder.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"
#include "support/vdf_writer.hpp"
#include "support/wav_writer.hpp"

namespace fs = std::filesystem;
using namespace krv::test;

namespace {

// The target that parses files with this ending, or none.
const char* target_for(const std::string& name) {
  const std::string ext = fs::path(name).extension().string();
  if (ext == ".txt") return "fuzz_text_table";
  if (ext == ".tbl") return "fuzz_tbl";
  if (ext == ".ds1") return "fuzz_ds1";
  if (ext == ".dt1") return "fuzz_dt1";
  if (ext == ".cof") return "fuzz_cof";
  return nullptr;
}

std::string flat_name(std::string name) {
  for (char& c : name) {
    if (c == '\\' || c == '/') c = '_';
  }
  return name;
}

// The item tables target reads ItemTypes, weapons, TreasureClassEx, ItemStatCost and misc
// joined by record separators, and the whole input as animation data.
void write_item_table_seeds(const SampleFiles& files, const fs::path& dir) {
  const auto excel = [&](const std::string& table) {
    const std::string name = "data\\global\\excel\\" + table + ".txt";
    for (const MpqEntry& e : files.data) {
      if (e.name == name) return std::string(e.bytes.begin(), e.bytes.end());
    }
    return std::string();
  };
  const std::string sep = "\x1e";
  write_file(dir / "sample", excel("ItemTypes") + sep + excel("weapons") + sep +
                                 excel("TreasureClassEx") + sep + excel("ItemStatCost") + sep +
                                 excel("misc"));
  write_file(
      dir / "cyclic",
      "Code\tEquiv1\tEquiv2\tTreasureClass\na\tb\tc\t1\nb\ta\t\t1\nc\tc\ta\t\n" + sep +
          "code\ttype\ttype2\tspawnable\tlevel\nx\ta\tb\t1\t3\ny\tc\t\t1\t6\n" + sep +
          "Treasure Class\tgroup\tItem1\tProb1\tItem2\tProb2\nt\t1\t\"named,x\"\t1\ta3\t2\n" + sep +
          "Stat\tID\tSave Bits\nbig\t2000000000\t1\nneg\t-1\t1\n" + sep);
  ByteVec anim = {0xFF, 0xFF, 0xFF, 0xFF};
  ByteVec record(160, 0);
  record[0] = 'a';
  record[8] = 0xFF;
  record[9] = 0xFF;
  record[16 + 5] = 1;
  anim.insert(anim.end(), record.begin(), record.end());
  anim.insert(anim.end(), {1, 0, 0, 0, 'b'});
  write_file(dir / "animdata", anim);
}

// Whole small images: the reader looks for its descriptors from sector 16 on, so nothing shorter
// reaches a directory record.
void write_iso_seeds(const fs::path& dir) {
  const std::vector<IsoFile> nested = {
      {"K7data.mpq", "archive"},
      {"Disc Two/Sub Folder/A rather long readme name, with spaces.txt", "hello"},
      {"A/B/C/K7X.MPQ", "x"},
      {"README.", ""},
  };
  IsoSpec both{nested};
  write_file(dir / "joliet_and_plain.iso", build_iso(both).bytes);
  IsoSpec plain{nested, true, false};
  write_file(dir / "plain.iso", build_iso(plain).bytes);
  IsoSpec joliet_only{{{"Caf\xE9/K7char.mpq", "c"}, {"K7exp.mpq", "e"}}, false, true};
  write_file(dir / "joliet_only.iso", build_iso(joliet_only).bytes);
  IsoSpec split{{{"K7patch.mpq", std::string(5000, 'p'), 2048},
                 {"Split/part.bin", std::string(3000, 'q'), 2048}}};
  write_file(dir / "multi_extent.iso", build_iso(split).bytes);
  // Records that spill into a second directory sector, and descriptors of an ignored type.
  IsoSpec spill;
  for (int i = 0; i < 24; ++i)
    spill.files.push_back({"Folder/K7 archive with a long name " + std::to_string(i) + ".mpq", ""});
  spill.filler_descriptors = 2;
  write_file(dir / "two_sector_folder.iso", build_iso(spill).bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <dir>\n");
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const SampleFiles files = sample_files();
    for (const auto* list : {&files.data, &files.exp, &files.chr, &files.patch}) {
      for (const MpqEntry& e : *list) {
        if (const char* target = target_for(e.name)) {
          write_file(out / target / flat_name(e.name), e.bytes);
        }
      }
    }
    write_sample_install(out / "fuzz_mpq_archive");
    {
      // bzip2 units in sectors, encrypted and whole, for the check that decodes them first.
      constexpr std::uint32_t kBzip2 = 0x10;
      constexpr std::uint32_t kEncrypted = 0x00010000;
      constexpr std::uint32_t kSingleUnit = 0x01000000;
      ByteVec text;
      for (int i = 0; text.size() < 9000; ++i) {
        const std::string line = "row " + std::to_string(i * 7919 % 1000) + "\tcell\n";
        text.insert(text.end(), line.begin(), line.end());
      }
      write_mpq(out / "fuzz_mpq_archive" / "bzip2.mpq",
                {{"data\\global\\excel\\levels.txt", text, true, 0, kBzip2},
                 {"data\\local\\lng\\eng\\string.tbl", text, true, kEncrypted, kBzip2},
                 {"patch.lst", text, true, kSingleUnit, kBzip2}});
    }
    {
      // Sounds whose units are read in a child process: ADPCM after Huffman or PKWARE.
      constexpr std::uint32_t kHuffman = 0x01;
      constexpr std::uint32_t kPkware = 0x08;
      constexpr std::uint32_t kMono = 0x40;
      constexpr std::uint32_t kStereo = 0x80;
      constexpr std::uint32_t kEncrypted = 0x00010000;
      write_mpq(out / "fuzz_mpq_archive" / "sounds.mpq",
                {{"data\\global\\excel\\levels.txt", wav_tone(2, 22050, 3000), true, 0,
                  kHuffman | kStereo},
                 {"data\\local\\lng\\eng\\string.tbl", wav_tone(1, 22050, 5000), true, kEncrypted,
                  kHuffman | kMono},
                 {"patch.lst", wav_tone(1, 11025, 3000), true, 0, kPkware | kMono}});
    }
    const ByteVec base = to_bytes("row\tcell\nfirst\t1\nsecond\t2\n");
    const ByteVec target = to_bytes("row\tcell\nfirst\t1\nthird\t3\nsecond\t2\n");
    const ByteVec delta = encode_delta(base, target);
    const std::vector<InstallerEntry> entries = {
        {"data\\global\\excel\\levels.txt", "levels.dat", whole_file_entry(target)},
        {"data\\global\\excel\\misc.txt", "misc.dat", delta}};
    // The delta target's input: a flag byte, the base's size in two bytes, the base, the delta.
    ByteVec delta_input = {1, static_cast<std::uint8_t>(base.size()), 0};
    delta_input.insert(delta_input.end(), base.begin(), base.end());
    delta_input.insert(delta_input.end(), delta.begin(), delta.end());
    write_file(out / "fuzz_delta" / "delta", delta_input);
    installer_with(out / "fuzz_mpq_archive" / "installer.exe", entries);
    write_file(out / "fuzz_installer" / "patch.lst", patch_list(entries));
    write_file(out / "fuzz_packspill" / "patch.lst", patch_list(entries));
    write_file(out / "fuzz_steam_vdf" / "shortcuts.vdf",
               vdf_file({vdf_map(
                   "shortcuts",
                   {vdf_map("0", {vdf_int("appid", 0x9234abcd), vdf_string("AppName", "Other"),
                                  vdf_string("Exe", "\"/usr/bin/other\""), vdf_raw(3, "c", "rgba"),
                                  vdf_raw(7, "t", "12345678"),
                                  vdf_map("tags", {vdf_string("0", "x")})})})}));
    write_file(out / "fuzz_program_check" / "script", std::string("#!/usr/bin/env sh -e\necho\n"));
    write_file(out / "fuzz_program_check" / "elf64",
               elf_head_with_loader("/lib64/ld-linux-x86-64.so.2", true, false));
    write_file(out / "fuzz_program_check" / "elf32be",
               elf_head_with_loader("/lib/ld.so.1", false, true));
    write_item_table_seeds(files, out / "fuzz_item_tables");
    write_iso_seeds(out / "fuzz_iso9660");
    // A formula, then names for the skill, stat and missile maps and the missile codes.
    // clang-format off
    const char* formulas[] = {
        "min(par1,lvl*2)+max(-3,'Strike'.par2)?rand(1,9):skill('Self'.clc1)\nStrike\nstrength\narrow\nmpar",
        "stat('strength'.base)*miss('arrow'.mpar)^2-sklvl('Other'.lvl.clc2)\nx\nstrength\narrow\nmpar",
        "((1+2)*3<=4)==(5!=6)/(7>=8)-clc1+clc2+edmn+toht+mcst+pas1+k26",
    };
    // clang-format on
    for (int i = 0; i < 3; ++i) {
      write_file(out / "fuzz_calc" / ("formula" + std::to_string(i)), std::string(formulas[i]));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
