// A monster's missile damage from its combat values, and finding a monster in a
// list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/monsters/monster.hpp"

namespace krv::game {

struct MissilesRow;
struct GameData;

// The missile's damage range in 1/256 at a level: the row's own range with its
// per-level steps, shifted by HitShift, plus SrcDamage * 2 of the source's
// whole-point range a..b. Wraps as unsigned 32-bit arithmetic.
DamageRange missile_damage_range(const MissilesRow& row, std::int32_t a, std::int32_t b,
                                 std::int32_t level);

// The attack record of a missile fired by a monster: the A1, S1 (for SC or S1)
// or A2 range of the record through the row, the element entries renamed for
// the missile, the row's element part, and the extra and further damage parts
// scaled by SrcDamage / 128.
MonsterStats monster_hit_damage(const MissilesRow& row, MonsterStats stats, bool a1, bool sc,
                                bool s1, std::int32_t level);

// The foe's neutral flag, push-back chance (by the row's size) and hit weight from the monster;
// returns the hit weight.
std::int32_t foe_flags_from_monster(const GameData& game, const Monster& monster, Foe& foe);

// The number of foes that are heroes: they stand for no monster and are no
// pets.
std::size_t count_hero_foes(std::span<const Foe> foes);

// The position of the monster in the list, or the list's size when it is not
// one of its records.
std::size_t monster_index_in(std::span<const Monster> monsters, const Monster& monster);

}  // namespace krv::game
