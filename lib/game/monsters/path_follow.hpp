// Following a sub-tile path one step per frame: the door-aware sub-tile test, the path mover
// that moves a 16.16 position and tests every sub-tile it enters, and the follow operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

// The cell bit of doors.
inline constexpr std::uint16_t kDoorCellBit = 0x800;

// The test of a sub-tile a walking unit enters. A unit whose mask has the door bit notes a door
// cell in its motion's step_flags.
struct DoorAwareTest {
  // True when the unit may not enter sub-tile p: the level blocks the unit's shape there, or
  // else the crowd (the motion itself left out). Without a level everything is blocked.
  bool blocks(SubtilePoint p);

  UnitShape unit_shape = kDefaultShape;
  UnitShape door_shape{1, 2, kDoorCellBit};
  const Level* level = nullptr;
  const Crowd* crowd = nullptr;  // may be null: no units
  Motion* motion = nullptr;      // may be null: no door is noted
  bool blocked = false;          // the last sub-tile tested by a trace was blocked
};

// The state of one step along a path.
struct PathMover {
  // One velocity step; false when the mover cannot move, was stopped, or arrived.
  bool step(DoorAwareTest& test);
  // Tests the sub-tiles a move of (dx, dy) enters, in order, the first 10 at most; false at the
  // first blocked one, with the position on the centre of the last free sub-tile.
  bool trace(std::int32_t dx, std::int32_t dy, DoorAwareTest& test);
  // Passes the points from index on whose centre is the position and aims at the first other
  // one; false when none is left.
  bool aim_at_next_point();
  // Puts the position on its sub-tile's centre.
  void snap();

  std::int32_t x = 0;  // 16.16 fixed-point sub-tiles
  std::int32_t y = 0;
  std::int32_t vx = 0;  // unit vector in 1/4096
  std::int32_t vy = 4096;
  std::int32_t speed = 0;  // a step moves speed * 16 * v / 4096
  std::vector<SubtilePoint> path;
  std::uint64_t index = 0;
  std::vector<SubtilePoint> entered;
};

// Wants to face the first point from index on whose centre is not the motion's position.
void face_next_point(Motion& motion, std::span<const SubtilePoint> path, std::size_t index);

// One frame along the path: turns towards the next point and steps with the motion's shape
// (mask 0x3401 stepping as 0x3C01), noting doors. `blocked`, when given, tells whether a
// blocked sub-tile stopped the step. True when the motion moved.
bool follow_path(const Level& level, Motion& motion, std::span<const SubtilePoint> path,
                 std::size_t& index, std::int32_t speed, const Crowd* crowd,
                 bool* blocked = nullptr);

// follow_path along the motion's tile points (as sub-tiles); the points passed are removed.
// `was_empty`, when given, is set when the motion had no tile point.
bool follow_tile_path(const Level& level, Motion& motion, std::int32_t speed, const Crowd* crowd,
                      bool* was_empty = nullptr);

}  // namespace krv::game
