// Rooms kept active around the heroes: populating the rooms near a hero as it moves, releasing
// rooms far from every viewer and laying the outer ring's levels again now and then.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/level/spawning.hpp"

namespace krv::game {

// A level that got new spawn records, and how many it had before.
struct NewSpawns {
  const Level* level = nullptr;
  std::uint64_t first = 0;

  friend bool operator==(const NewSpawns&, const NewSpawns&) = default;
};

// Activates and populates the rooms around (x, y) (level tiles) and lays their levels again;
// nothing for a point outside every room, or in the room seen last unless forced.
std::vector<NewSpawns> populate_rooms_near(const GameData& game, Spawning& sp, Level& level,
                                           float x, float y, bool force);

// A hero's position; an entry without a level is skipped.
struct Viewer {
  const Level* level = nullptr;
  float x = 0.0f;  // level tiles
  float y = 0.0f;
};

// Every twelfth call: one release pass of every active room; returns the rooms released.
std::vector<RoomRef> release_far_rooms(const GameData& game, Spawning& sp,
                                       std::span<const Viewer> viewers);

// Follows each act's outer ring around the viewers and lays one ring room's level again on every
// fifth pass.
void relay_ring_rooms(const GameData& game, Spawning& sp, std::span<const Viewer> viewers);

}  // namespace krv::game
