// Tick arithmetic of the pet code: ticks a number of frames ahead that stop at "never".
#pragma once

#include <algorithm>
#include <cstdint>

namespace krv::game {

// tick + frames x 40, held to 0 .. 0xFFFFFFFF (the tick no timer reaches) instead of wrapping.
constexpr std::uint32_t pet_tick_after(std::uint32_t tick, std::int64_t frames) {
  constexpr std::int64_t kNever = 0xFFFFFFFF;
  const std::int64_t f = std::clamp<std::int64_t>(frames, -kNever, kNever);
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(tick + f * 40, 0, kNever));
}

}  // namespace krv::game
