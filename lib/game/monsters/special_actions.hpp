// Monster actions that come from fixed rules rather than a think: the teleport of monsters
// that carry the teleport modifier.
#pragma once

#include <cstdint>

#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// The teleport test of rank 2 and 3 monsters with modifier 26, the distance in sub-tiles; true
// when the monster started its teleport.
bool monster_teleport(const GameData& game, const Level& level, Monster& monster,
                      std::int32_t distance, const Crowd* crowd,
                      Spawning::LevelState* room_states, std::uint32_t tick);

// The frame code's name for monster_teleport.
inline bool try_teleport(const GameData& game, const Level& level, Monster& monster,
                         std::int32_t distance, const Crowd* crowd,
                         Spawning::LevelState* room_states, std::uint32_t tick) {
  return monster_teleport(game, level, monster, distance, crowd, room_states, tick);
}

}  // namespace krv::game
