// Vendor item rules: stock levels and qualities, buy and sell prices, gambling and re-rolls.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/data/item_tables.hpp"
#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// Rng::below for a span that may pass 32 bits (a store count's Max - Min + 1): the same draw
// and reduction up to 2^32 - 1, the draw itself above; 0 without a draw for span <= 0.
std::uint32_t draw_below_wide(rules::Rng& rng, std::int64_t span);

// Hero level + 5, capped in normal difficulty by the act (12, 20, 28, 36, 45 for acts 0-4).
std::int32_t vendor_item_level(std::int32_t hero_level, std::int32_t act, std::int32_t difficulty);

// One draw: 1 low, 2 normal or 3 superior by the item level.
std::int32_t vendor_item_quality(rules::Rng& rng, std::int32_t item_level);

}  // namespace krv::game
