// Install detection fixture builders.
#include "support/install_fixtures.hpp"

#include "common/mpq/crypt.hpp"
#include "support/bytes.hpp"
#include "support/pe_image.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string reg_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void append_varint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

void append_field(std::string& out, std::uint32_t number, const std::string& payload) {
  append_varint(out, (static_cast<std::uint64_t>(number) << 3) | 2);
  append_varint(out, payload.size());
  out += payload;
}

}  // namespace

std::vector<std::uint8_t> game_exe_bytes(FileVersion v) {
  PeImage image;
  image.sections.push_back({".text", 0x1000, std::vector<std::uint8_t>(16, 0xC3)});
  image.sections.push_back({".rsrc", 0x2000, version_resource_section(0x2000, v.a, v.b, v.c, v.d)});
  image.resource_section = 1;
  return build_pe(image);
}

std::string mpq_stub_bytes() {
  constexpr std::uint32_t kHashEntries = 4;
  constexpr std::uint32_t kHeaderSize = 32;
  constexpr std::uint32_t kSize = kHeaderSize + kHashEntries * 16;
  std::vector<std::uint8_t> bytes;
  append_le32(bytes, 0x1A51504D);  // "MPQ\x1A"
  append_le32(bytes, kHeaderSize);
  append_le32(bytes, kSize);
  append_le16(bytes, 0);            // format version
  append_le16(bytes, 3);            // 4 KiB sectors
  append_le32(bytes, kHeaderSize);  // hash table
  append_le32(bytes, kSize);        // block table, empty
  append_le32(bytes, kHashEntries);
  append_le32(bytes, 0);
  std::vector<std::uint32_t> hash_table(std::size_t{kHashEntries} * 4, 0xFFFFFFFF);  // all free
  mpq::encrypt_words(hash_table, mpq::kHashTableKey);
  for (const std::uint32_t word : hash_table) append_le32(bytes, word);
  return std::string(bytes.begin(), bytes.end());
}

void write_classic_folder(const fs::path& dir, const ClassicFolder& spec) {
  auto name = [&spec](const char* n) { return spec.upper_case ? upper(n) : std::string(n); };
  fs::create_directories(dir);
  write_file(dir / name("k7data.mpq"), mpq_stub_bytes());
  if (spec.exe) write_file(dir / name("Game.exe"), game_exe_bytes(*spec.exe));
  if (spec.expansion) write_file(dir / name("k7exp.mpq"), mpq_stub_bytes());
  if (spec.patch) write_file(dir / name("patch_k7.mpq"), mpq_stub_bytes());
  if (spec.client_library) write_file(dir / name("K7Client.dll"), "MZ");
  if (spec.optional_archives) {
    for (const char* n : {"k7char.mpq", "k7sfx.mpq", "k7speech.mpq", "k7music.mpq", "k7video.mpq",
                          "k7xtalk.mpq", "k7xmusic.mpq", "k7xvideo.mpq"}) {
      write_file(dir / name(n), mpq_stub_bytes());
    }
  }
}

std::string reg_file_text(const std::vector<RegKey>& keys) {
  std::string out = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n";
  for (const RegKey& k : keys) {
    out += "\n[" + reg_escape(k.key) + "] 1700000000\n#time=1d9a0b0c0d0e0f0\n";
    for (const auto& [name, value] : k.values)
      out += "\"" + reg_escape(name) + "\"=\"" + reg_escape(value) + "\"\n";
  }
  return out;
}

std::string product_db_bytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  for (const auto& [code, path] : entries) {
    std::string settings;
    append_field(settings, 1, path);
    std::string entry;
    append_field(entry, 2, code);
    append_field(entry, 3, settings);
    append_field(out, 1, entry);
  }
  return out;
}

}  // namespace krv::test
