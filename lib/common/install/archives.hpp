// The game's archives: which a data folder holds and which the game data cannot be opened without.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace krv::install {

inline constexpr std::string_view kDataArchive = "k7data.mpq";
inline constexpr std::string_view kExpansionArchive = "k7exp.mpq";
inline constexpr std::string_view kCharArchive = "k7char.mpq";

// Every archive of a classic data folder, in the order they are checked.
inline constexpr std::array<std::string_view, 10> kGameArchives = {
    kDataArchive,  kExpansionArchive, kCharArchive,  "k7sfx.mpq",    "k7speech.mpq",
    "k7music.mpq", "k7video.mpq",     "k7xtalk.mpq", "k7xmusic.mpq", "k7xvideo.mpq"};

// The archives the game data cannot be opened without; the others carry sound, music and video.
inline constexpr std::array<std::string_view, 3> kRequiredArchives = {
    kDataArchive, kExpansionArchive, kCharArchive};

bool is_required_archive(std::string_view name);

// The required archives that find_file_nocase does not find in the folder, in the order above.
std::vector<std::string_view> missing_required_archives(const std::filesystem::path& folder);

}  // namespace krv::install
