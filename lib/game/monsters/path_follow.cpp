// Following a sub-tile path one step per frame.
#include "game/monsters/path_follow.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "game/data/line_geometry.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/turning.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSpriteFacings = 16;
constexpr std::uint16_t kPlainWalkMask = 0x3401;
constexpr std::uint16_t kSteppingWalkMask = 0x3C01;

using line_walk::wrap_mul;

std::int32_t centre_of_fixed(std::int32_t v) { return fixed_from_subtile(subtile_of_fixed(v)); }

// The first point from index on whose centre is not (x, y).
std::optional<std::size_t> next_differing(std::span<const SubtilePoint> path, std::uint64_t index,
                                          std::int32_t x, std::int32_t y) {
  for (std::uint64_t i = index; i < path.size(); ++i) {
    if (fixed_from_subtile(path[i]) != std::array<std::int32_t, 2>{x, y}) return i;
  }
  return std::nullopt;
}

}  // namespace

bool DoorAwareTest::blocks(SubtilePoint p) {
  if (level == nullptr) return true;
  const float cx = subtile_centre(p.x);
  const float cy = subtile_centre(p.y);
  if ((unit_shape.collision_mask & kDoorCellBit) != 0 && motion != nullptr &&
      walkable(*level, cx, cy, door_shape)) {
    motion->step_flags |= kDoorCellBit;
  }
  if (walkable(*level, cx, cy, unit_shape)) return true;
  return crowd != nullptr && crowd->walkable(cx, cy, motion);
}

void PathMover::snap() {
  x = centre_of_fixed(x);
  y = centre_of_fixed(y);
}

bool PathMover::aim_at_next_point() { return line_walk::aim_along_path(x, y, path, index, vx, vy); }

namespace {

// The door-aware test as the line walk's cell test: true when the cell may be entered.
auto passes_of(DoorAwareTest& test) {
  return [&test](SubtilePoint cell) {
    test.blocked = test.blocks(cell);
    return !test.blocked;
  };
}

}  // namespace

bool PathMover::step(DoorAwareTest& test) {
  entered.clear();
  // Table speeds may be anything: the product wraps through 32 bits and is then shifted
  // arithmetically, as the game's is.
  const std::int32_t d = wrap_mul(speed, 1024) >> 6;
  return line_walk::move_along_line(x, y, vx, vy, d, path, index, entered, passes_of(test));
}

bool PathMover::trace(std::int32_t dx, std::int32_t dy, DoorAwareTest& test) {
  return line_walk::walk_cells_from(x, y, dx, dy, entered, passes_of(test));
}

bool Motion::step_along(std::int32_t& x, std::int32_t& y, std::span<const SubtilePoint> path,
                        std::uint64_t& index, std::int32_t speed, DoorAwareTest& test,
                        bool* blocked) {
  PathMover mover;
  mover.x = x;
  mover.y = y;
  mover.speed = speed;
  mover.path.assign(path.begin(), path.end());
  mover.index = index;
  test.blocked = false;
  bool moving = mover.aim_at_next_point() && mover.step(test) && mover.aim_at_next_point();
  if (!moving) {
    // Arrived, nothing left, or stopped: the unit stands on a centre with the path used up.
    mover.snap();
    mover.index = path.size();
  }
  x = mover.x;
  y = mover.y;
  index = mover.index;
  if (blocked != nullptr) *blocked = test.blocked;
  return moving;
}

void face_next_point(Motion& motion, std::span<const SubtilePoint> path, std::size_t index) {
  const auto next = next_differing(path, index, motion.x, motion.y);
  if (!next) return;
  const auto [cx, cy] = fixed_from_subtile(path[*next]);
  set_turn_target(motion, direction_of(motion.x, motion.y, cx, cy));
}

bool follow_path(const Level& level, Motion& motion, std::span<const SubtilePoint> path,
                 std::size_t& index, std::int32_t speed, const Crowd* crowd, bool* blocked) {
  if (anim_direction(motion.facing, kSpriteFacings) != motion.direction) {
    motion.set_direction(motion.direction);
  }
  const std::uint8_t previous_wanted = motion.wanted_facing;
  face_next_point(motion, path, index);

  DoorAwareTest test;
  test.unit_shape = motion.shape;
  if (test.unit_shape.collision_mask == kPlainWalkMask)
    test.unit_shape.collision_mask = kSteppingWalkMask;
  test.door_shape = {motion.shape.shape_kind, motion.shape.shape_size, kDoorCellBit};
  test.level = &level;
  test.crowd = crowd;
  test.motion = &motion;

  std::uint64_t i = index;
  const bool moved = Motion::step_along(motion.x, motion.y, path, i, speed, test, blocked);
  index = static_cast<std::size_t>(i);
  if (moved) face_next_point(motion, path, index);
  turn_step(motion);
  if (!moved && motion.updated == 0) motion.wanted_facing = previous_wanted;
  motion.direction = anim_direction(motion.facing, kSpriteFacings);
  return moved;
}

bool follow_tile_path(const Level& level, Motion& motion, std::int32_t speed, const Crowd* crowd,
                      bool* was_empty) {
  if (motion.tile_points.empty() && was_empty != nullptr) *was_empty = true;
  std::vector<SubtilePoint> points;
  points.reserve(motion.tile_points.size());
  for (const TileSpot& t : motion.tile_points) {
    points.push_back({subtile_of_tile(t.x), subtile_of_tile(t.y)});
  }
  std::size_t passed = 0;
  const bool moved = follow_path(level, motion, points, passed, speed, crowd);
  const auto n = static_cast<std::ptrdiff_t>(std::min(passed, motion.tile_points.size()));
  motion.tile_points.erase(motion.tile_points.begin(), motion.tile_points.begin() + n);
  return moved;
}

}  // namespace krv::game
