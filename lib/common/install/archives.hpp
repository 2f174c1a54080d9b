// The game's archives: which a data folder holds, which the game data cannot be opened without,
// and which of those are there but would not open.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/install/records.hpp"

namespace krv::install {

inline constexpr std::string_view kDataArchive = "k7data.mpq";
inline constexpr std::string_view kExpansionArchive = "k7exp.mpq";
inline constexpr std::string_view kCharArchive = "k7char.mpq";
inline constexpr std::string_view kPatchArchive = "patch_k7.mpq";

// Every archive of a classic data folder, in the order they are checked.
inline constexpr std::array<std::string_view, 10> kGameArchives = {
    kDataArchive,  kExpansionArchive, kCharArchive,  "k7sfx.mpq",    "k7speech.mpq",
    "k7music.mpq", "k7video.mpq",     "k7xtalk.mpq", "k7xmusic.mpq", "k7xvideo.mpq"};

// The archives the game data cannot be opened without; the others carry sound, music and video.
inline constexpr std::array<std::string_view, 3> kRequiredArchives = {
    kDataArchive, kExpansionArchive, kCharArchive};

bool is_required_archive(std::string_view name);

// What keeps the folder's required archives from loading, each list in the order above. An
// archive is judged by its header and its hash and block tables alone (mpq::opens_as_archive):
// tables that reach no file are a fault too. No file data is read, so it is cheap enough for
// every status update.
struct RequiredArchiveFaults {
  std::vector<std::string_view> missing;     // not found by find_file_nocase
  std::vector<std::string_view> unopenable;  // found, but the archive layer would refuse it
};
RequiredArchiveFaults required_archive_faults(const std::filesystem::path& folder);
// The same for an install, with its own patch_k7.mpq last among the unopenable when it would not
// open either: krv loads it with the others.
RequiredArchiveFaults required_archive_faults(const Install& install);

}  // namespace krv::install
