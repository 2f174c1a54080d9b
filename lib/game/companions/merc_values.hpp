// The mercenary's values computed on demand: item totals, cry grants and maximum life.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/data/item_tables.hpp"

namespace krv::game {

struct Item;

// What the mercenary's worn items add up to.
struct MercItemTotals {
  std::array<std::int64_t, 512> stats{};
  // The weapon's own stats and its socketed items' only.
  std::array<std::int64_t, 512> weapon_stats{};
  const Item* weapon = nullptr;
  const Item* shield = nullptr;
  std::int64_t defense = 0;            // after the items' defense percents
  std::int64_t defense_per_level = 0;  // stat 214
};

// Adds the entries into the sums by stat id; ids outside 0..511 are skipped.
void add_stat_entries(std::array<std::int64_t, 512>& sums, std::span<const StatEntry> entries);

// The difficulty played by the hero's status bytes: the first negative one, 0 when none.
std::int32_t merc_difficulty(const std::array<std::int8_t, 3>& status);

// The level of a pet's death nova: 1 above 10 percent life, else level / 2 + 1 within 1..15.
std::int32_t death_nova_level(std::int32_t skill_level, std::int32_t life_percent);

}  // namespace krv::game
