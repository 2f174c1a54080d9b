// A fight scene for monster decisions: the monster game with walking, running and attack
// animations, a floor level with rooms and their generators, heroes as foes and monsters placed
// in the rooms.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "support/ascii_level.hpp"

namespace krv::test {

// The monster game whose classes all have the AI of the registered name; a floor level of tiles_w x
// tiles_h with square rooms of room_tiles (each populated, with its own generator {room + 1, 666})
// and level id 0.
struct ThinkScene {
  ThinkScene(std::int32_t tiles_w, std::int32_t tiles_h, std::int32_t room_tiles,
             std::string_view ai);
  ThinkScene(const ThinkScene&) = delete;

  game::GameData game;
  AsciiLevel map;
  game::Crowd crowd;
  game::Spawning::LevelState state;
  std::vector<game::Foe> foes;
  std::vector<game::Monster> monsters;
};

// A hero foe at the centre of the sub-tile.
game::Foe hero_foe_at(std::int32_t sx, std::int32_t sy);

// A monster of the class at the centre of the sub-tile, its own generator {seed, 666}, made
// from a parent {seed, 666} with stats at difficulty 0, with "NU", "WL", "RN" and "A1"
// animations; its id is its index in the scene.
game::Monster& add_scene_monster(ThinkScene& scene, std::int32_t cls, std::int32_t sx,
                                 std::int32_t sy, std::uint32_t seed);

}  // namespace krv::test
