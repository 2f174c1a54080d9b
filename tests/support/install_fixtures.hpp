// Builders for install detection fixtures: game folders, registry files, product databases.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krv::test {

struct FileVersion {
  std::uint16_t a = 0, b = 0, c = 0, d = 0;
};

// The file version of the 1.14d "Game.exe".
inline constexpr FileVersion kGameVersion114d{1, 14, 3, 71};

// A small "Game.exe" whose version resource carries the file version.
std::vector<std::uint8_t> game_exe_bytes(FileVersion version);
// The smallest archive with no files: a header and an empty hash table, which every check of a
// header and its tables passes.
std::string mpq_stub_bytes();

// A classic game folder. Archive names are written as given, so a test can vary their case.
struct ClassicFolder {
  std::optional<FileVersion> exe;  // "Game.exe" in the folder; none when absent
  bool expansion = true;           // "k7exp.mpq"
  bool patch = true;               // "patch_k7.mpq"
  bool optional_archives = true;   // the five base and three expansion archives
  bool client_library = false;
  bool upper_case = false;  // write every file name in upper case
};
void write_classic_folder(const std::filesystem::path& dir, const ClassicFolder& spec);

// One registry key of a Wine ".reg" file with its string values, both unescaped.
struct RegKey {
  std::string key;
  std::vector<std::pair<std::string, std::string>> values;
};
// The text of a Wine ".reg" file: header, then each key with doubled backslashes.
std::string reg_file_text(const std::vector<RegKey>& keys);

// A product database holding one entry per (product code, install path).
std::string product_db_bytes(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace krv::test
