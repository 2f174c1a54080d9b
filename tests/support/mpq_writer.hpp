// Writes small MPQ archives with StormLib's create API.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace krv::test {

struct MpqEntry {
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool compress = true;
};

std::vector<std::uint8_t> to_bytes(std::string_view text);

// Creates (or replaces) an MPQ holding the entries; throws std::runtime_error on failure.
void write_mpq(const std::filesystem::path& path, const std::vector<MpqEntry>& entries);
std::filesystem::path mpq_with(const std::filesystem::path& path, const std::vector<MpqEntry>& entries);

// Overwrites the stored bytes of a compressed entry so that reading it fails; throws
// std::runtime_error when the archive or the entry cannot be found.
void damage_mpq_entry(const std::filesystem::path& path, const std::string& name);

}  // namespace krv::test
