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
};

// Hears each judged file's compressed size; false asks the check to stop.
using VerifyProgress = std::function<bool(std::uint64_t compressed_size)>;

// Opens the archive read-only (its list file and attributes as usual) and verifies every listed
// file but the archive's own "(listfile)", "(attributes)" and "(signature)". Sound files ending in
// ".wav" or ".WAV" are not judged by their CRC-32. Throws krv::Error "MPQ open failed: <path>"
// when the archive cannot be opened. A stop leaves a partial result.
ArchiveCheck verify_archive(const std::filesystem::path& path, const VerifyProgress& progress);

// The archive library's version, "9.22" and the like.
std::string_view archive_library_version();

}  // namespace krv::launcher
