// The collision and crc dumps: a built level's sub-tile collision cells, room by room, as hex
// text or as one hash per level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/level/level.hpp"

namespace krv::game {

// Every layout room by y, then x: a "col x,y" line, then one line per sub-tile row of the room,
// one blank and each cell as "%02x". Cells outside the collision map read 0.
std::string collision_text(const Level& level);

struct CollisionCrc {
  std::uint32_t crc = 0;
  std::size_t cells = 0;

  friend bool operator==(const CollisionCrc&, const CollisionCrc&) = default;
};

// The sum over the rooms, in list order, of a hash of the room's world rectangle and its cells.
CollisionCrc collision_crc(const Level& level);

// The crc mode's JSON line of one level.
std::string crc_line(std::uint32_t seed, int diff, const Level& level, const CollisionCrc& crc);

}  // namespace krv::game
