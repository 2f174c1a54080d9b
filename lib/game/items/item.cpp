#include "game/items/item.hpp"

namespace krv::game {

rules::Rng Item::saved_rng() const {
  return seeded ? rules::Rng(rng_low_after, rng_high_after) : rules::Rng(seed);
}

std::int32_t stat_sum(const std::vector<StatEntry>& stats, std::int32_t stat) {
  std::uint32_t total = 0;
  for (const StatEntry& e : stats) {
    if (e.stat == stat) total += static_cast<std::uint32_t>(e.value);
  }
  return static_cast<std::int32_t>(total);
}

}  // namespace krv::game
