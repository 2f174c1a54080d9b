// Monster creation from a class row and a spot, and the in-place change of a monster's class.
#pragma once

#include <cstdint>
#include <optional>

#include "game/data/rng.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;
struct SpawnList;

// A monster of the class at (x, y) tiles. The parent generator gives the monster's own one
// (unless a seed state is given), its facing and its wander time; with_stats adds the level,
// combat values, property totals and equipment draws. Empty, without a draw, for a class outside
// the monster rows or their looks.
std::optional<Monster> make_monster(const GameData& game, std::int32_t cls, float x, float y,
                                    rules::Rng& parent, std::int32_t difficulty, bool with_stats,
                                    std::int32_t players, std::int32_t level_id,
                                    std::optional<rules::Rng> seed, SpawnList* spawn_list);

// Rolls the property totals of the row's entries for the monster's difficulty, then draws the
// class's equipment picks (kept only for their draws); nothing for a class outside the rows.
void roll_monster_properties(const GameData& game, Monster& monster);

// Remakes the monster as the class at its position, from its own generator state and with stats;
// it keeps its unit id, group id, spawn mark and home point. False, with the monster unchanged,
// for a class make_monster refuses.
bool transform_monster(const GameData& game, Monster& monster, std::int32_t cls,
                       rules::Rng& fight_rng, std::int32_t players, SpawnList* spawn_list);

}  // namespace krv::game
