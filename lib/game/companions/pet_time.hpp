// Time and table arithmetic of the pet rules.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace krv::game {

// tick + frames x 40 ms; a sum past the 32-bit range saturates at 0xFFFFFFFF (never) instead of
// wrapping, and a negative frame count adds nothing.
constexpr std::uint32_t tick_after_frames(std::uint32_t tick, std::int64_t frames) {
  if (frames <= 0) return tick;
  constexpr std::uint64_t kNever = std::numeric_limits<std::uint32_t>::max();
  const std::uint64_t span = static_cast<std::uint64_t>(std::min<std::int64_t>(frames, 1LL << 32));
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(tick + span * 40, kNever));
}

// A 64-bit value held to the int32 range.
constexpr std::int32_t saturate_int32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace krv::game
