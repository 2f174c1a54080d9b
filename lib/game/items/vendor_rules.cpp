// Vendor item rules: what a vendor stocks, what an item costs and what gambling gives.
#include "game/items/vendor_rules.hpp"

#include <algorithm>
#include <array>

#include "game/items/internal/arith.hpp"

namespace krv::game {

std::uint32_t draw_below_wide(rules::Rng& rng, std::int64_t span) {
  return internal::draw_below(rng, span);
}

std::int32_t vendor_item_level(std::int32_t hero_level, std::int32_t act, std::int32_t difficulty) {
  constexpr std::array<std::int32_t, 5> kActCaps = {12, 20, 28, 36, 45};
  const std::int32_t level = internal::wrap_add(hero_level, 5);
  if (difficulty == 0 && act >= 0 && act <= 4)
    return std::min(level, kActCaps[static_cast<std::size_t>(act)]);
  return level;
}

std::int32_t vendor_item_quality(rules::Rng& rng, std::int32_t item_level) {
  const std::uint32_t r = rng.next() % 100;
  if (item_level < 5) return r > 90 ? kLowQuality : kNormal;
  if (item_level < 10) return r > 85 ? kSuperior : kNormal;
  return r > 74 ? kSuperior : kNormal;
}

}  // namespace krv::game
