// The game's archives: which a data folder holds, which the game data cannot be opened without,
// and which of those are there but are no archive.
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

// True when the path names a regular file (a link is followed) that starts with an MPQ archive or
// user-data header. Only the first bytes are read, so it is cheap enough for every status update;
// an empty file, a folder, a link to nothing or a pipe is no archive.
bool starts_as_archive(const std::filesystem::path& file);

// What keeps the folder's required archives from loading, each list in the order above.
struct RequiredArchiveFaults {
  std::vector<std::string_view> missing;     // not found by find_file_nocase
  std::vector<std::string_view> unopenable;  // found, but not starting as an archive
};
RequiredArchiveFaults required_archive_faults(const std::filesystem::path& folder);

}  // namespace krv::install
