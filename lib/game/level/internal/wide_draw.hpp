// Draws over counts that the user's tables make: spans of 64 bits reduced as Rng::below reduces.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/data/rng.hpp"

namespace krv::game::internal {

// Rng::below for a count of 64 bits: 0 without a draw below 1; the same draw and reduction up
// to 2^32 - 1; above that, the draw itself.
inline std::int64_t below_wide(rules::Rng& rng, std::int64_t n) {
  if (n < 1) return 0;
  const std::uint32_t draw = rng.next();
  if (n > std::numeric_limits<std::uint32_t>::max()) return draw;
  return rules::reduce_draw(draw, static_cast<std::uint32_t>(n));
}

// Loops whose length comes from the user's tables stop after this many rounds: a class that
// stacks (spawnCol 3) never runs out of spots, so nothing else would end them.
inline constexpr std::int64_t kMaxTableRounds = 4096;

// The rounds of a table-sized loop of n: none below 1, at most kMaxTableRounds.
inline std::int64_t table_rounds(std::int64_t n) {
  return std::clamp<std::int64_t>(n, 0, kMaxTableRounds);
}

}  // namespace krv::game::internal
