// The protocol tables read from the user's "Game.exe" (a 32-bit Windows program).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "relaywatch/result.hpp"
#include "relaywatch/streams.hpp"

namespace krv::relaywatch {

inline constexpr std::uint32_t kCodeLengthsAddress = 0x7076C0;
inline constexpr std::uint32_t kServerSizesAddress = 0x730AE8;
inline constexpr std::uint32_t kClientSizesAddress = 0x730DC0;

struct GameTables {
  std::array<std::uint8_t, 256> code_lengths{};
  ServerSizes server_sizes{};
  ClientSizes client_sizes{};
};

Result<GameTables> load_game_tables(const std::filesystem::path& path);
Result<GameTables> extract_game_tables(std::span<const std::uint8_t> image);
// The count bytes stored at the virtual address in a section's raw data; none when no
// section of a valid PE32 image holds them all.
std::optional<std::vector<std::uint8_t>> read_pe_bytes(std::span<const std::uint8_t> image,
                                                       std::uint32_t va, std::uint32_t count);
Status check_server_sizes(const ServerSizes& sizes);

}  // namespace krv::relaywatch
