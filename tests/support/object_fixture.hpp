// A floor level with one room, its object rooms and spawning state, and an objects table made
// from given rows: the fixture of the object placement and preset pass tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/spawning.hpp"
#include "support/ascii_level.hpp"

namespace krv::test {

// One objects row by column name; "Id" names the object, "Token" is "tk" unless given.
using ObjectCells = std::vector<std::pair<std::string, std::string>>;

struct ObjectFixture {
  game::GameData game;
  game::Spawning spawning;
  AsciiLevel a;
  game::ObjectRooms* rooms = nullptr;

  // A level of tiles_w x tiles_h floor tiles, one room over all of it (room 0, current and
  // active, its rectangle in sub-tiles); `classes` monster rows that stack (spawnCol 3), monster
  // id k naming class k; object generator {11, 666}, room generator {77, 666}, game generator
  // {99, 666}; spawns, gold piles and the room's object list go to the level's state.
  // The level's id is `level_id`.
  explicit ObjectFixture(const std::vector<ObjectCells>& objects, std::int32_t tiles_w = 8,
                         std::int32_t tiles_h = 8, std::size_t classes = 8,
                         std::int32_t level_id = 0);

  game::Spawning::LevelState& state() { return spawning.state_of(a.level); }
  // The merged cell of this level at (x, y).
  std::uint16_t cell(std::int32_t x, std::int32_t y) const { return rooms->own_cell(x, y); }
};

}  // namespace krv::test
