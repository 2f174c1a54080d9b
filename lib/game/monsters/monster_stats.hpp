// A monster's combat values from its row and MonLvl, its rolled property totals, and what its
// equipment and unique mod 23 add to them.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/items/equipment_stats.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// The largest maximum life in whole points.
inline constexpr std::int32_t kMaxMonsterLife = 0x7FFFFF;

// The values of a class at the difficulty (clamped), its level raised by level_offset: life drawn
// once from the row's range (no draw when the range is empty) and raised for the players. HP and
// AC scale by the MonLvl row of the row's level, the rest by that of the raised level, unless the
// row has noRatio or there are no MonLvl rows. A class outside the rows gives the defaults.
MonsterStats monster_stats_at(const GameData& game, std::int32_t cls, std::int32_t difficulty,
                              rules::Rng& rng, std::int32_t level_offset, std::int32_t players,
                              std::int32_t area_level);

// The life range monster_stats_at draws from, before the player raise: the row's hit points for
// the difficulty (clamped) scaled by the MonLvl row of the row's level at area_level (unscaled
// for noRatio or without MonLvl rows); {0, 0} for a class outside the rows.
DamageRange monster_range_at_level(const GameData& game, std::int32_t cls, std::int32_t difficulty,
                                   std::int32_t area_level);

// Sums of the stats 93, 105, 99, 136, 81, 78, 113, 329 and 181 of the row's property entries for
// the difficulty (clamped): an entry with a chance takes one draw and applies below it.
std::array<std::int32_t, 9> roll_listed_entries(const ItemTables& items, const MonStatsRow& row,
                                                std::int32_t difficulty, rules::Rng& rng);

// The equipment's damage range onto the A1, A2 and S1 ranges and its defence onto the defence.
void apply_equipment_to_stats(MonsterStats& stats, const EquipmentStatArray& worn);

// The equipment's life (flat and percent, in 1/256 with the life fractions) and its resistances
// (stats 36, 37, 39, 41, 43, 45) onto the monster.
void apply_equipment_totals(Monster& monster, const EquipmentStatArray& worn);

// The extra damage range and length of unique mod 23 from the MonLvl damage percent of the
// monster's level (limited to the table) and the constants of uniques or of minions; nothing
// without MonLvl rows.
void set_mod_damage(const GameData& game, Monster& monster, std::int32_t difficulty, bool unique);

}  // namespace krv::game
