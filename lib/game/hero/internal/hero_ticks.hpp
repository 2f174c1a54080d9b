// Tick and counter arithmetic shared by the hero's timed skills, charges and area skills.
#pragma once

#include <cstdint>
#include <limits>

namespace krv::game {

// A timer or end tick that no tick reaches.
inline constexpr std::uint32_t kNoEndTick = 0xFFFFFFFFu;

// The next sequence number of a timed start; a counter at its largest value gives 0 and stays.
constexpr std::uint64_t next_timed_sequence(std::uint64_t& counter) {
  if (counter == std::numeric_limits<std::uint64_t>::max()) return 0;
  return ++counter;
}

// a - b of two sub-tile coordinates, wrapping as the game's 32-bit words do.
constexpr std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace krv::game
