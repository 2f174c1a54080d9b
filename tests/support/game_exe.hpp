// A synthetic "Game.exe" holding the proxy's protocol tables, and an encoder of host frames.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace krv::test {

inline constexpr std::uint32_t kGameExeImageBase = 0x400000;
inline constexpr std::uint32_t kGameExeCodeLengthsVa = 0x7076C0;
inline constexpr std::uint32_t kGameExeServerSizesVa = 0x730AE8;
inline constexpr std::uint32_t kGameExeClientSizesVa = 0x730DC0;

struct GameExeTables {
  std::array<std::uint8_t, 256> code_lengths{};
  std::array<std::int32_t, 181> server_sizes{};
  std::array<std::int32_t, 113> client_sizes{};
};

// Tables that pass every check: a complete code of lengths 2 to 10, sizes with the spot
// values, the variable ids marked -1, host id 0x14 and client id 0x00 never sent.
GameExeTables sample_game_exe_tables();

// A PE32 image with the code lengths in ".rdata" and both size tables in ".data" at the
// addresses the proxy reads (image base 0x400000).
std::vector<std::uint8_t> game_exe_bytes(const GameExeTables& tables);

// A second complete code whose first two lengths are 2 and 9, so that it can travel in an
// "AF 81" table packet.
std::array<std::uint8_t, 256> alternate_code_lengths();
// The 130-byte table packet AF 81 ... carrying the lengths (lengths[0] 2, lengths[1] 9).
std::vector<std::uint8_t> af81_table_packet(const std::array<std::uint8_t, 256>& lengths);

// Encodes host frames with the canonical code of the given lengths, written independently
// of the proxy's decoder.
class FrameEncoder {
 public:
  explicit FrameEncoder(const std::array<std::uint8_t, 256>& lengths);
  // One frame (header and coded payload); the payload must code into at most 0xffd bytes.
  std::vector<std::uint8_t> frame(std::span<const std::uint8_t> payload) const;
  std::vector<std::uint8_t> encode(std::span<const std::uint8_t> payload) const;

 private:
  std::array<std::uint8_t, 256> lengths_{};
  std::array<std::uint32_t, 256> codes_{};
};

}  // namespace krv::test
