#include "game/monsters/path_follow.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/level/collision.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;

constexpr std::int32_t kOne = 65536;
constexpr UnitShape kPoint{0, 0, 0x0C01};

// A point-shaped unit's sub-tile test on the picture, noting doors in `motion`.
DoorAwareTest point_test(const test::AsciiLevel& a, Motion* motion = nullptr,
                         UnitShape shape = kPoint) {
  DoorAwareTest t;
  t.unit_shape = shape;
  t.door_shape = {shape.shape_kind, shape.shape_size, kDoorCellBit};
  t.level = &a.level;
  t.motion = motion;
  return t;
}

// 20 x 10 sub-tiles of floor.
constexpr const char* kOpen = R"(
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................)";

TEST(PathMoverStep, SpeedAndOverflow) {
  const test::AsciiLevel a = ascii_level(kOpen);
  struct Case {
    const char* name;
    std::int32_t x, y;  // 16.16
    std::int32_t vx, vy;
    std::int32_t speed;
    bool want;
    std::int32_t want_x, want_y;
  };
  const std::int32_t c5 = fixed_from_subtile(5);
  const Case kCases[] = {
      {"speed 0 stops on the sub-tile centre", c5 + 1000, c5 - 7, 0, 4096, 0, false, c5, c5},
      {"both products in 0..4095 stop too", c5 + 1000, c5, 1, 1, 1, false, c5, c5},
      {"a negative product still moves one unit that way", c5, c5, -1, 1, 1, true, c5 - 1, c5},
      {"walk speed 1152 moves 18432 units", c5, c5, 0, 4096, 1152, true, c5, c5 + 18432},
      // The table speed's product wraps through 32 bits: -1024 >> 6 is -16.
      {"speed INT32_MAX wraps to a step of -16", c5, c5, 0, 4096, INT32_MAX, true, c5, c5 - 16},
      // 983040 * 4096 wraps to -268435456: one sub-tile backwards.
      {"d * v wraps before the shift", c5, c5, 4096, 0, 61440, true, c5 - kOne, c5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PathMover m;
    m.x = c.x;
    m.y = c.y;
    m.vx = c.vx;
    m.vy = c.vy;
    m.speed = c.speed;
    m.path = {{19, 9}};
    DoorAwareTest t = point_test(a);
    EXPECT_EQ(m.step(t), c.want);
    EXPECT_EQ(m.x, c.want_x);
    EXPECT_EQ(m.y, c.want_y);
  }
}

TEST(PathMoverTrace, TestsOnlyTheFirstTenSubtiles) {
  // Walls entered 11th, 12th and last are never tested.
  test::AsciiLevel a = ascii_level(kOpen);
  for (const std::int32_t x : {12, 13, 16}) a.level.collision[1 * 20 + x] = test::kAsciiWall;
  PathMover m;
  m.x = fixed_from_subtile(1);
  m.y = fixed_from_subtile(1);
  DoorAwareTest t = point_test(a);
  // 15 sub-tiles are walked in halved moves of 61440 units.
  EXPECT_TRUE(m.trace(15 * kOne, 0, t));
  const std::vector<SubtilePoint> want = {{2, 1}, {3, 1}, {4, 1}, {5, 1},  {6, 1},
                                          {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}};
  EXPECT_EQ(m.entered, want);
  EXPECT_FALSE(t.blocked);
  // The trace does not move the mover; step does.
  EXPECT_EQ(m.x, fixed_from_subtile(1));
}

TEST(PathMoverTrace, StopsOnTheLastFreeCentre) {
  test::AsciiLevel a = ascii_level(kOpen);
  a.level.collision[1 * 20 + 4] = test::kAsciiWall;
  PathMover m;
  m.x = fixed_from_subtile(1) + 3000;
  m.y = fixed_from_subtile(1) - 3000;
  DoorAwareTest t = point_test(a);
  EXPECT_FALSE(m.trace(5 * kOne, 0, t));
  EXPECT_TRUE(t.blocked);
  EXPECT_EQ(m.x, fixed_from_subtile(3));
  EXPECT_EQ(m.y, fixed_from_subtile(1));
  EXPECT_EQ(m.entered, (std::vector<SubtilePoint>{{2, 1}, {3, 1}}));
}

struct AlongCase {
  const char* name;
  const char* picture;
  SubtilePoint at;
  std::int32_t offset_x;  // from the sub-tile centre
  std::vector<SubtilePoint> path;
  std::uint64_t index;
  std::int32_t speed;
  bool want;
  std::int32_t want_x, want_y;
  std::uint64_t want_index;
  bool want_blocked;
};

TEST(MotionStepAlong, Edges) {
  const std::int32_t c2 = fixed_from_subtile(2);
  // clang-format off
  const AlongCase kCases[] = {
      {"a step longer than the way lands on the point's centre and goes on",
       kOpen, {2, 2}, 0, {{3, 2}, {9, 2}}, 0, 12288, true, fixed_from_subtile(3), c2, 1, false},
      {"arriving at the last point ends the walk", kOpen, {2, 2}, 0, {{3, 2}}, 0, 12288, false,
       fixed_from_subtile(3), c2, 1, false},
      {"points all on the position end at once", kOpen, {2, 2}, 0, {{2, 2}, {2, 2}}, 0, 12288,
       false, c2, c2, 2, false},
      {"an index past the path snaps the position", kOpen, {2, 2}, 777, {{9, 2}}, 5, 12288,
       false, c2, c2, 1, false},
      {"points on the position are passed over", kOpen, {2, 2}, 0, {{2, 2}, {2, 9}}, 0, 1152,
       true, c2, c2 + 18432, 1, false},
      {"the second sub-tile entered blocked: on the first's centre, blocked",
       R"(
..........
..........
....#.....
..........)",
       {2, 2}, 0, {{8, 2}}, 0, 12288, false, fixed_from_subtile(3), c2, 1, true},
  };
  // clang-format on
  for (const AlongCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const test::AsciiLevel a = ascii_level(c.picture);
    std::int32_t x = fixed_from_subtile(c.at.x) + c.offset_x;
    std::int32_t y = fixed_from_subtile(c.at.y);
    std::uint64_t index = c.index;
    bool blocked = !c.want_blocked;
    DoorAwareTest t = point_test(a);
    EXPECT_EQ(Motion::step_along(x, y, c.path, index, c.speed, t, &blocked), c.want);
    EXPECT_EQ(x, c.want_x);
    EXPECT_EQ(y, c.want_y);
    EXPECT_EQ(index, c.want_index);
    EXPECT_EQ(blocked, c.want_blocked);
  }
}

TEST(DoorAwareTest, NotesDoorsForDoorMasks) {
  const test::AsciiLevel a = ascii_level(R"(
..D..
.....)");
  struct Case {
    const char* name;
    std::uint16_t mask;
    SubtilePoint p;
    bool want_blocked;
    std::uint16_t want_flags;
  };
  const Case kCases[] = {
      {"a door mask notes the door and is stopped by it", 0x0C01, {2, 0}, true, 0x800},
      {"a mask without the door bit walks through unnoted", 0x0401, {2, 0}, false, 0},
      {"floor is free and noted nothing", 0x0C01, {1, 1}, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Motion m;
    DoorAwareTest t = point_test(a, &m, {0, 0, c.mask});
    EXPECT_EQ(t.blocks(c.p), c.want_blocked);
    EXPECT_EQ(m.step_flags, c.want_flags);
  }
}

TEST(DoorAwareTest, CrowdLeavesTheWalkerOut) {
  const test::AsciiLevel a = ascii_level(kOpen);
  Motion walker;
  walker.x = fixed_from_subtile(3);
  walker.y = fixed_from_subtile(3);
  Motion other = walker;
  other.x = fixed_from_subtile(6);
  Crowd crowd;
  crowd.units = {&walker, &other};
  DoorAwareTest t = point_test(a, &walker, kDefaultShape);
  t.crowd = &crowd;
  EXPECT_FALSE(t.blocks({3, 3}));
  EXPECT_TRUE(t.blocks({6, 3}));
  EXPECT_TRUE(t.blocks({5, 3}));
  DoorAwareTest no_level;
  EXPECT_TRUE(no_level.blocks({3, 3}));
}

TEST(FollowPath, SteppingMaskMeetsDoors) {
  // 0x3401 walkers step as 0x3C01, which doors block.
  const test::AsciiLevel a = ascii_level(R"(
..........
...D......
..........)");
  struct Case {
    const char* name;
    std::uint16_t mask;
    bool want_moved;
    std::uint16_t want_flags;
  };
  const Case kCases[] = {
      {"0x3401 is stopped by the door and notes it", 0x3401, false, 0x800},
      {"0x3001 walks through", 0x3001, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Motion m;
    m.shape = {0, 0, c.mask};
    m.x = fixed_from_subtile(2);
    m.y = fixed_from_subtile(1);
    const std::vector<SubtilePoint> path = {{8, 1}};
    std::size_t index = 0;
    EXPECT_EQ(follow_path(a.level, m, path, index, 12288, nullptr), c.want_moved);
    EXPECT_EQ(m.step_flags, c.want_flags);
  }
}

TEST(FollowPath, TurnsTowardsTheNextPoint) {
  const test::AsciiLevel a = ascii_level(R"(
..........
....#.....
..........)");
  struct Case {
    const char* name;
    std::vector<SubtilePoint> path;
    std::uint8_t updated;
    bool want_moved;
    std::uint8_t want_wanted;
    std::uint8_t want_facing;
  };
  // Facing +y (7); the way is +x (56): steps of -4.
  const Case kCases[] = {
      {"moving turns one step", {{9, 0}}, 1, true, 56, 3},
      {"stopped, an updated motion keeps the new target", {{9, 1}}, 1, false, 56, 3},
      {"stopped, a motion not updated takes its old target back", {{9, 1}}, 0, false, 7, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Motion m;
    m.shape = kPoint;
    m.x = fixed_from_subtile(3);
    m.y = fixed_from_subtile(c.path[0].y);
    m.facing = 7;
    m.wanted_facing = 7;
    m.direction = anim_direction(7, 16);
    m.updated = c.updated;
    std::size_t index = 0;
    EXPECT_EQ(follow_path(a.level, m, c.path, index, 12288, nullptr), c.want_moved);
    EXPECT_EQ(m.wanted_facing, c.want_wanted);
    EXPECT_EQ(m.facing, c.want_facing);
    EXPECT_EQ(m.direction, anim_direction(m.facing, 16));
  }
}

TEST(FollowPath, ATurnOutOfStepIsTakenBackFirst) {
  const test::AsciiLevel a = ascii_level(kOpen);
  Motion m;
  m.shape = kPoint;
  m.x = fixed_from_subtile(3);
  m.y = fixed_from_subtile(3);
  m.set_direction(4);  // facing 0
  m.facing = 40;       // out of step with direction 4
  const std::vector<SubtilePoint> path = {{3, 9}};
  std::size_t index = 0;
  EXPECT_TRUE(follow_path(a.level, m, path, index, 1152, nullptr));
  // Back to facing 0, then one +1 step towards +y (7).
  EXPECT_EQ(m.facing, 1);
  EXPECT_EQ(m.wanted_facing, 7);
}

TEST(FollowTilePath, RemovesThePointsPassed) {
  const test::AsciiLevel a = ascii_level(kOpen);
  struct Case {
    const char* name;
    std::vector<TileSpot> points;
    bool want_moved;
    std::size_t want_left;
    bool want_empty_flag;
  };
  const Case kCases[] = {
      {"the first point reached is removed", {{0.7f, 0.5f}, {1.9f, 0.5f}}, true, 1, false},
      {"no point reached keeps them", {{1.9f, 0.5f}}, true, 1, false},
      {"the last point reached empties the list", {{0.7f, 0.5f}}, false, 0, false},
      {"an empty list sets the flag", {}, false, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Motion m;
    m.shape = kPoint;
    m.x = fixed_from_subtile(2);
    m.y = fixed_from_subtile(2);
    m.tile_points = c.points;
    bool empty = false;
    EXPECT_EQ(follow_tile_path(a.level, m, 12288, nullptr, &empty), c.want_moved);
    EXPECT_EQ(m.tile_points.size(), c.want_left);
    EXPECT_EQ(empty, c.want_empty_flag);
  }
}

}  // namespace
}  // namespace krv::game
