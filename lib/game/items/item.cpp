#include "game/items/item.hpp"

namespace krv::game {

rules::Rng Item::saved_rng() const {
  return seeded ? rules::Rng(rng_low_after, rng_high_after) : rules::Rng(seed);
}

bool Item::needs_identify() const {
  if (identified) return false;
  return storage == 1 || (storage == 0 && (page == 1 || page == 4));
}

std::int32_t stat_sum(const std::vector<StatEntry>& stats, std::int32_t stat) {
  std::uint32_t total = 0;
  for (const StatEntry& e : stats) {
    if (e.stat == stat) total += static_cast<std::uint32_t>(e.value);
  }
  return static_cast<std::int32_t>(total);
}

}  // namespace krv::game
