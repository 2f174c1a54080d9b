// Checking the game's archives against the checksums they carry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace krv::launcher {

// What one archive's check found: the names of damaged files and how many files were judged.
struct ArchiveCheck {
  std::vector<std::string> damaged;
  std::uint64_t count = 0;
  // Its header counts files, but its tables reach none of them or its listing yields none.
  bool unreadable = false;
};

// Hears each judged file's compressed size; false asks the check to stop.
using VerifyProgress = std::function<bool(std::uint64_t compressed_size)>;

// Opens the archive read-only (its list file and attributes as usual) and verifies every listed
// file but the archive's own "(listfile)", "(attributes)" and "(signature)". Sound files ending in
// ".wav" or ".WAV" are not judged by their CRC-32. Only a regular file is opened, and never with a
// wait: anything else throws krv::Error "MPQ open failed: <path>: <reason>". One whose header or
// tables do not check out throws "MPQ open failed: <path>"; tables that reach no file are judged
// before the archive library sees them, and give an unreadable result. A stop leaves a partial
// result.
ArchiveCheck verify_archive(const std::filesystem::path& path, const VerifyProgress& progress);

// The archive library's version, "9.22" and the like.
std::string_view archive_library_version();

}  // namespace krv::launcher
