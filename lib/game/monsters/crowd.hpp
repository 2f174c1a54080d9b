// The units of a level that block walking, and the blocked tests of a point for a unit shape.
//
// Both `walkable` tests answer true when the point is BLOCKED; the `_blocked` aliases say so.
#pragma once

#include <span>
#include <vector>

#include "game/data/unit_graphics.hpp"
#include "game/level/level.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

// True when unit `other` blocks the sub-tile p for a unit of `shape`; never for `self`.
bool unit_blocks(const Motion& other, SubtilePoint p, UnitShape shape, const Motion* self);

struct Crowd {
  // A unit that takes part only while its flag is set.
  struct Flagged {
    const Motion* motion = nullptr;
    const bool* present = nullptr;
  };

  // A copy without the given units, from either list.
  Crowd without(std::span<const Motion* const> left_out) const;
  // A copy with the given units added to the plain list.
  Crowd with(std::span<const Motion* const> added) const;

  // True when a unit blocks the point (tiles) for the shape.
  bool walkable_shape(float x, float y, UnitShape shape, const Motion* self) const;
  // walkable_shape with the unit's own shape, or the default shape without a unit.
  bool walkable(float x, float y, const Motion* unit) const;

  bool walkable_shape_blocked(float x, float y, UnitShape shape, const Motion* self) const {
    return walkable_shape(x, y, shape, self);
  }
  bool walkable_blocked(float x, float y, const Motion* unit) const { return walkable(x, y, unit); }

  std::vector<const Motion*> units;
  std::vector<Flagged> flagged;
};

// True when the shape is blocked at the point (tiles) by the level's collision map: kind 0 tests
// the cell, kinds 2 and 4 the 3 x 3 cells around it, any other kind the cell and 0.2 tiles around
// it. Only the mask's low 12 bits count; outside the level (and its built neighbours) is blocked.
bool walkable(const Level& level, float x, float y, UnitShape shape);
inline bool walkable_blocked(const Level& level, float x, float y, UnitShape shape) {
  return walkable(level, x, y, shape);
}

// The centre of a sub-tile in tiles.
constexpr float subtile_centre(std::int64_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

}  // namespace krv::game
