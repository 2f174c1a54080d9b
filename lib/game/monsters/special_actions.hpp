// Monster actions that come from fixed rules rather than a think: the teleport of special
// monsters, the clone a boss summons and the states that aura missiles give the allies they pass.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "game/data/rng.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct Crowd;
struct GameData;
struct SpawnList;

// A unique or super unique with mod 26 may start its teleport ("S1" with the MonTeleport skill to
// a random spot of its room); true when it did. Draws only as far as the rules reach.
bool monster_teleport(const GameData& game, const Level& level, Monster& monster,
                      std::int32_t distance, const Crowd& crowd, Spawning::LevelState* level_state,
                      std::uint32_t tick);

// The weaker clone of the monster near sub-tile (x, y): two draws of the monster's generator
// place it, the given generator makes it. None when the game has no "rovoclone" class.
std::optional<Monster> summon_rovo_clone(const GameData& game, const Level& level, Monster& monster,
                                         std::int32_t x, std::int32_t y, rules::Rng& rng,
                                         std::int32_t players, SpawnList* spawn_list);

// Aura missiles of monsters (do-function 18 with a skill of do-function 68 and a state) give their
// skill's state to every other live ally of the owner they touch.
void apply_missile_skill_effects(const GameData& game, const Level& level,
                                 std::span<const Missile> missiles, std::span<Monster> monsters,
                                 std::uint32_t tick);

}  // namespace krv::game
