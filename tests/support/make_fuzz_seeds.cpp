// Writes seed inputs for the fuzz targets, one folder per target, from the sample installation.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "support/delta_encoder.hpp"
#include "support/installer_writer.hpp"
#include "support/vdf_writer.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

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
               vdf_file({vdf_map("shortcuts",
                                 {vdf_map("0", {vdf_int("appid", 0x9234abcd), vdf_string("AppName", "Other"),
                                                vdf_string("Exe", "\"/usr/bin/other\""), vdf_raw(3, "c", "rgba"),
                                                vdf_raw(7, "t", "12345678"), vdf_map("tags", {vdf_string("0", "x")})})})}));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
