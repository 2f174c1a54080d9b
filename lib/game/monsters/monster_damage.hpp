// Damage, healing and hit reactions of monsters: life changes with the death and hit-recovery
// decisions, blocks, the damageable test, the curse and element of unique mods, the Margravine's
// firewall and the cold effect of a class.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// Takes whole points plus a 1/256 fraction off the monster's life. Refused (false, nothing
// changed) for a monster that cannot take damage or a hit of nothing. A hit that leaves less
// than one point (or exactly one with a fraction missing) kills ("DT"); else, with the flag, a
// stun or the hit-recovery roll puts the monster into "GH". True when the damage was applied
// and the monster is dead or removed afterwards.
bool damage_monster(const GameData& game, Monster& monster, std::int32_t whole, std::uint32_t tick,
                    std::int32_t fraction, std::int32_t hit_class, bool player_hit,
                    std::int32_t reduction, bool hit_recovery);

// Applies a hit record: the absorb pool first, then damage_monster. Answers damage_monster's
// result.
bool monster_take_hit(const GameData& game, Monster& monster, const rules::HitResult& hit,
                      std::uint32_t tick, bool hit_recovery);

// Enters "BL" when the monster has a block animation; never while dead, removed or attacking.
void monster_block(const GameData& game, Monster& monster, std::uint32_t tick);

// The monster may be targeted: its row's walk-target rule on the monster's state.
bool monster_damageable(const GameData& game, const Monster& monster);

// The curse of unique mod 7: three draws of four put skill 66 on the living hero-side foes
// within the skill's radius of the point (tiles).
void monster_mod_on_hit(const GameData& game, Monster& monster, std::span<Foe> foes,
                        TileSpot point);

// The monster row's "coldeffect" for the monster's difficulty (clamped to 0..2); 0 for a class
// outside the monster rows.
std::int32_t cold_effect(const GameData& game, const Monster& monster);

// Unique mod 27: one draw picks the element of the third elemental attack, sized by the
// monster level's damage percent, for the mode token.
void roll_attack_element(const GameData& game, Monster& monster, std::string_view mode);

// Two wall-makers of the named missile row running both ways across the line to the skill
// target, then the base missile of their follow-up row there.
void margravine_firewall(const GameData& game, const Monster& monster, std::uint32_t tick,
                         std::vector<Missile>& missiles, std::string_view name);

}  // namespace krv::game
