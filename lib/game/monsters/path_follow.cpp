// Following a sub-tile path one step per frame.
#include "game/monsters/path_follow.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "game/data/line_geometry.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/turning.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSpriteFacings = 16;
constexpr std::int32_t kTraceLimit = 65536;
constexpr std::size_t kEnteredRecorded = 10;
constexpr std::uint16_t kPlainWalkMask = 0x3401;
constexpr std::uint16_t kSteppingWalkMask = 0x3C01;

// Positions wrap like the game's 32-bit ones instead of overflowing.
std::int32_t wrapped_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapped_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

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

bool PathMover::aim_at_next_point() {
  const auto next = next_differing(path, index, x, y);
  if (!next) {
    index = path.size();
    return false;
  }
  index = *next;
  const auto [cx, cy] = fixed_from_subtile(path[*next]);
  const rules::UnitStep v = rules::direction_step(x, y, cx, cy);
  vx = v.x;
  vy = v.y;
  return true;
}

bool PathMover::step(DoorAwareTest& test) {
  entered.clear();
  // Table speeds and directions may be anything: the products wrap through 32 bits and are then
  // shifted arithmetically, as the game's are.
  const std::int32_t d = wrapped_mul(speed, 1024) >> 6;
  const std::int32_t px = wrapped_mul(d, vx);
  const std::int32_t py = wrapped_mul(d, vy);
  if (((px | py) >> 12) == 0) {
    snap();
    return false;
  }
  std::int32_t sx = px >> 12;
  std::int32_t sy = py >> 12;
  bool reached = false;
  if (index < path.size()) {
    const auto [cx, cy] = fixed_from_subtile(path[index]);
    const std::int64_t l = std::max(std::llabs(sx), std::llabs(sy));
    const std::int64_t ox = std::int64_t{cx} - x;
    const std::int64_t oy = std::int64_t{cy} - y;
    if (l >= std::llabs(ox) && l >= std::llabs(oy)) {
      sx = static_cast<std::int32_t>(ox);
      sy = static_cast<std::int32_t>(oy);
      reached = true;
    }
  }
  if (!trace(sx, sy, test)) return false;
  x = wrapped_add(x, sx);
  y = wrapped_add(y, sy);
  if (!reached) return true;
  ++index;
  if (index < path.size() && aim_at_next_point()) return true;
  index = path.size();
  snap();
  return false;
}

bool PathMover::trace(std::int32_t dx, std::int32_t dy, DoorAwareTest& test) {
  std::int32_t ux = dx;
  std::int32_t uy = dy;
  while (ux < -kTraceLimit || ux > kTraceLimit || uy < -kTraceLimit || uy > kTraceLimit) {
    ux >>= 1;
    uy >>= 1;
  }
  const SubtilePoint end{subtile_of_fixed(wrapped_add(x, dx)), subtile_of_fixed(wrapped_add(y, dy))};
  std::int32_t cx = x;
  std::int32_t cy = y;
  // Ends: a halved step (largest part at least 32768) enters a sub-tile every second move, and
  // the tenth entered one ends the trace; an unhalved one lands on the end in one move.
  while (SubtilePoint{subtile_of_fixed(cx), subtile_of_fixed(cy)} != end) {
    const std::int32_t nx = wrapped_add(cx, ux);
    const std::int32_t ny = wrapped_add(cy, uy);
    const SubtilePoint cell{subtile_of_fixed(nx), subtile_of_fixed(ny)};
    if (cell != SubtilePoint{subtile_of_fixed(cx), subtile_of_fixed(cy)}) {
      if (test.blocks(cell)) {
        test.blocked = true;
        x = centre_of_fixed(cx);
        y = centre_of_fixed(cy);
        return false;
      }
      test.blocked = false;
      entered.push_back(cell);
      if (entered.size() == kEnteredRecorded) return true;
    }
    cx = nx;
    cy = ny;
  }
  return true;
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
  if (test.unit_shape.collision_mask == kPlainWalkMask) test.unit_shape.collision_mask = kSteppingWalkMask;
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
