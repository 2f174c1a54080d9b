// Follow-up ticks kept close to their start.
#pragma once

#include <algorithm>
#include <cstdint>

namespace krv::game {

// b + min(a - b, 480) when a lies after b, else 0 (ticks wrap in 32 bits).
constexpr std::uint32_t capped_next_tick(std::uint32_t a, std::uint32_t b) {
  return b < a ? b + std::min<std::uint32_t>(a - b, 480) : 0;
}

}  // namespace krv::game
