// Small rules of summoning and hiring.
#pragma once

#include <cstdint>

#include "game/data/item_tables.hpp"

namespace krv::game {

// The hireling row of an id for a level: the first row of version 100 with the id, replaced by
// each later one whose level is not above the given level, until a later one lies above it.
// Null when no row has the id.
const HirelingRow* find_hireling_row(const ItemTables& items, std::int32_t id, std::int32_t level);

}  // namespace krv::game
