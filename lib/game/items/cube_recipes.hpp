// The cube's recipe engine: the recipe row a set of items satisfies and the items it makes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// What a recipe match recorded from its first input slot, per output.
struct CubeMatch {
  bool found = false;
  // The matched item each output uses; -1 none.
  std::array<std::int32_t, 3> item_index = {-1, -1, -1};
  std::array<std::string, 3> code{};
  std::array<std::int32_t, 3> item_level{};
};

// The items a recipe made; words holds {generator B's low word, generator A's low word} of each
// item, {0, 0} for a socket filler taken out of an item.
struct CubeResult {
  std::vector<Item> items;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
  bool done = false;
};

// The code's base type, or its base row's type2, is a kind of the type.
bool code_is_of_type(const ItemTables& tables, std::string_view code, std::string_view type);

// A spawnable base code of the type at most the level, from up to 256 candidates walked from a
// drawn start; empty when none fits.
std::string random_code_of_type(const ItemTables& tables, std::string_view type, std::int32_t level,
                                bool expansion, rules::Rng& rng);

// Whether the items satisfy every used input slot of the row; out is reset and then holds the
// first slot's records.
bool match_recipe(const ItemTables& tables, const CubeMainRow& row, std::span<const Item> items,
                  std::int32_t difficulty, bool expansion, CubeMatch& out);

// The first candidate row that the items satisfy; -1 when none (or no items).
std::int32_t find_cube_recipe(const ItemTables& tables, std::span<const CubeMainRow> recipes,
                              std::span<const Item> items, std::int32_t difficulty, bool expansion,
                              std::int32_t class_index, CubeMatch& out);

// The row's outputs made from the matched items, draw for draw on the cube's generator.
CubeResult transmute(const ItemTables& tables, const CubeMainRow& row, const CubeMatch& match,
                     std::span<const Item> items, std::int32_t player_level, bool expansion,
                     std::int32_t difficulty, rules::Rng& rng, std::vector<bool>* uniques_made);

}  // namespace krv::game
