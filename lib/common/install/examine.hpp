// Examining one folder: edition, "Game.exe" version, patch and expansion archives, and the
// texts that describe an install to the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/install/records.hpp"

namespace krv::install {

struct GameVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
};

// The client library that installs older than 1.14 keep beside "Game.exe".
inline constexpr std::string_view kClientLibraryName = "K7Client.dll";
// Largest "Game.exe" that is read for its version.
inline constexpr std::uint64_t kGameExeLimit = 64ull << 20;

// An Install when the folder holds the game (a remaster, or a classic "k7data.mpq");
// nothing otherwise. virtual_store may be empty.
std::optional<Install> examine_folder(const std::filesystem::path& folder, std::string source,
                                      const std::filesystem::path& virtual_store);
// The file version of a program file's version resource; nothing when unreadable or absent.
std::optional<GameVersion> read_game_version(const std::filesystem::path& file);
// The same over bytes already read.
std::optional<GameVersion> parse_game_version(std::string_view bytes);
// True when the path is a regular file that starts with an MPQ archive or user-data header
// signature; anything else under the name (a FIFO, a device) is not opened.
bool is_mpq_file(const std::filesystem::path& file);

// What keeps the install from being used by krv; empty when nothing does.
std::string verdict_text(const Install& install);
// The edition and version, e.g. "Korvan II: Ashmire 1.14d".
std::string edition_label(const Install& install);

}  // namespace krv::install
