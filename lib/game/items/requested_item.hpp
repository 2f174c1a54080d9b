// Items made on request, with the harder difficulties' base upgrades.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct ItemRequest {
  std::string code;
  std::int32_t quality = 0;
  std::int32_t level = 0;
  bool full_stack = false;
};

// True for a code that is not empty, not "xxx" and has a BaseItemStats row.
bool is_upgrade_code(const ItemTables& items, std::string_view code);

// The requested item, or none for an unknown code (no draw) or after five low-quality kind 1
// results.
std::optional<Item> make_requested_item(const ItemTables& items, const ItemRequest& request,
                                        std::int32_t difficulty, std::int32_t gate_level,
                                        bool expansion, rules::Rng& upgrade_rng,
                                        rules::Rng& item_rng, std::vector<bool>* uniques_made);

}  // namespace krv::game
