// A floor level of two rooms with its object rooms and spawning state, for the population tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/game_data.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/spawning.hpp"
#include "support/ascii_level.hpp"

namespace krv::test {

// A 4 x 4-tile floor level, rooms 0 (tiles 0-1) and 1 (tiles 2-3), room 0 current and active;
// `classes` monster rows that stack (spawnCol 3); room generator {77, 666}, game generator
// {99, 666}; no warp points.
struct RoomFixture {
  game::GameData game;
  game::Spawning spawning;
  AsciiLevel a = floor_level(4, 4);
  game::ObjectRooms* rooms = nullptr;

  explicit RoomFixture(std::size_t classes = 8);

  // The monster id table naming class i for id i, `ids` entries long.
  void name_ids(std::size_t ids);
};

}  // namespace krv::test
