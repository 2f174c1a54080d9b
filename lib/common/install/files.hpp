// Data folder resolution and the small file and text helpers of install detection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krv::install {

struct DataDir {
  std::filesystem::path dir;  // empty when none was chosen
  std::string source;         // "--data", "K7_MPQ_DIR", "drop-in", "krv.cfg" or empty
  std::string error;          // empty when a folder was chosen
};

DataDir resolve_data_dir(std::string_view data_arg, std::string_view env_dir,
                         const std::filesystem::path& dropin_a,
                         const std::filesystem::path& dropin_b, std::string_view cfg_data);

// True when the folder is named and holds "k7data.mpq" in any letter case.
bool has_game_data(const std::filesystem::path& folder);
// The entry of that name, exact spelling first, else the first case-insensitive match in sorted
// order.
std::optional<std::filesystem::path> find_file_nocase(const std::filesystem::path& folder,
                                                      std::string_view name);
// Every entry of the folder, sorted; empty when it cannot be listed.
std::vector<std::filesystem::path> list_folder_sorted(const std::filesystem::path& folder);
// The whole file, or empty when it is missing, no regular file, unreadable or larger than the
// limit. A FIFO, socket or device in its place is never opened for reading, so it cannot block.
std::optional<std::string> read_file_limited(const std::filesystem::path& file,
                                             std::uint64_t limit);
bool is_directory(const std::filesystem::path& path);

std::u16string to_utf16(std::string_view text);
std::string to_utf8(std::u16string_view text);
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

bool equals_nocase(std::string_view a, std::string_view b);
bool starts_with_nocase(std::string_view text, std::string_view prefix);

}  // namespace krv::install
