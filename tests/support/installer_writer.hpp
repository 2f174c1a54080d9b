// Writes patch installer programs: a small program stub followed by an MPQ archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/mpq_writer.hpp"

namespace krv::test {

// One listed entry: the game file name, its data file inside the archive and that file's bytes
// (a whole_file_entry or a delta from delta_encoder.hpp).
struct InstallerEntry {
  std::string name;
  std::string target;
  std::vector<std::uint8_t> data;
};

// The "patch.lst" text listing the entries, one "name;target;1" line each, LF ends.
std::string patch_list(const std::vector<InstallerEntry>& entries);

// Writes the stub and an archive holding exactly `files` (the caller includes "patch.lst").
void write_installer_archive(const std::filesystem::path& path, const std::vector<MpqEntry>& files);

// Writes an installer with "patch.lst" for the entries and one data file per entry.
std::filesystem::path installer_with(const std::filesystem::path& path,
                                     const std::vector<InstallerEntry>& entries);

}  // namespace krv::test
