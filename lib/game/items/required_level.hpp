// The level a character needs to use an item.
#pragma once

#include <cstdint>

#include "game/data/item_tables.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// The base row's level requirement plus the item's stat 254 values, at most 511; 0 for an item
// without a base row before its stats.
std::int32_t required_level(const ItemTables& items, const Item& item);

}  // namespace krv::game
