// Item creation: one item from a code, an item level and a wanted quality, draw for draw.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"
#include "game/items/item_roll.hpp"

namespace krv::game {

// Rolls the item into `item` and returns it. extra_rng (optional) drives quantity, durability,
// defence and the picture, and switches on the finishing step; with it the item records its low
// word as the seed and both its words after the roll. uniques_made (optional) is read and grown.
// named_row is a UniqueItems or SetItems row + 1 (0: a random pick).
Item& create_item(Item& item, const ItemTables& items, std::string_view code,
                  std::int32_t item_level, std::int32_t quality, rules::Rng& item_rng,
                  rules::Rng* extra_rng, std::vector<bool>* uniques_made, bool allow_restricted_set,
                  std::int32_t difficulty, std::int32_t named_row, bool classic,
                  std::int32_t flags = 0, const ForcedAffixes* forced_affixes = nullptr);

// The roll of create_item without recording the seed words.
Item roll_item(const ItemTables& items, std::string_view code, std::int32_t item_level,
               std::int32_t quality, rules::Rng& item_rng, rules::Rng* extra_rng,
               std::vector<bool>* uniques_made, bool allow_restricted_set, std::int32_t difficulty,
               std::int32_t named_row, bool classic, std::int32_t flags = 0,
               const ForcedAffixes* forced_affixes = nullptr);

}  // namespace krv::game
