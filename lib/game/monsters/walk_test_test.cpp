#include "game/monsters/walk_test.hpp"

#include <gtest/gtest.h>

#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;
using test::draw_path;

constexpr UnitShape kPointShape{0, 0, 0x1C09};

Motion unit_at(SubtilePoint p, UnitShape shape) {
  Motion m;
  m.x = fixed_from_subtile(p.x);
  m.y = fixed_from_subtile(p.y);
  m.shape = shape;
  return m;
}

// One wall cell at (1, 1) of a single tile.
constexpr const char* kOneWall = R"(
.....
.#...
.....
.....
.....)";

TEST(LevelWalkable, ShapeKindsAgainstTheCollisionMap) {
  const auto a = ascii_level(kOneWall);
  struct Case {
    const char* name;
    SubtilePoint at;
    UnitShape shape;
    bool blocked;
  };
  const Case kCases[] = {
      {"point on the wall", {1, 1}, {0, 0, 0x1C09}, true},
      {"point beside the wall", {2, 1}, {0, 0, 0x1C09}, false},
      {"point mask 0x1000 counts no map bit", {1, 1}, {0, 0, 0x1000}, false},
      {"point mask 2 misses the wall's bits", {1, 1}, {0, 0, 2}, false},
      {"margin shape beside the wall", {2, 1}, {1, 2, 0x1C09}, true},
      {"margin shape diagonal to the wall", {2, 2}, {1, 2, 0x1C09}, false},
      {"kind 3 is the margin test", {1, 2}, {3, 2, 0x1C09}, true},
      {"3 x 3 body touching the wall", {2, 2}, {2, 3, 0x1C09}, true},
      {"3 x 3 body clear of the wall", {3, 3}, {2, 3, 0x1C09}, false},
      {"kind 4 body touching the wall", {0, 2}, {4, 3, 0x1C09}, true},
      {"3 x 3 body across the level edge", {3, 4}, {2, 3, 0x1C09}, true},
      {"point outside the level", {-1, 0}, {0, 0, 0x1C09}, true},
      {"margin shape at the level edge", {4, 2}, {1, 2, 0x1C09}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walkable(a.level, subtile_centre(c.at.x), subtile_centre(c.at.y), c.shape),
              c.blocked);
    EXPECT_EQ(walkable_blocked(a.level, subtile_centre(c.at.x), subtile_centre(c.at.y), c.shape),
              c.blocked);
  }
}

// The default shape's kind 1 tests a 0.2-tile margin and never reads its size.
TEST(LevelWalkable, MarginKindIgnoresTheSize) {
  const auto a = ascii_level(kOneWall);
  EXPECT_EQ(kDefaultShape.shape_kind, 1);
  EXPECT_EQ(kDefaultShape.shape_size, 2);
  EXPECT_EQ(kDefaultShape.collision_mask, 0x1C09);
  for (std::int32_t y = -1; y <= 5; ++y) {
    for (std::int32_t x = -1; x <= 5; ++x) {
      const bool two = walkable(a.level, subtile_centre(x), subtile_centre(y), {1, 2, 0x1C09});
      for (const std::uint8_t size : {0, 1, 3, 255}) {
        SCOPED_TRACE(testing::Message() << x << "," << y << " size " << int{size});
        EXPECT_EQ(walkable(a.level, subtile_centre(x), subtile_centre(y), {1, size, 0x1C09}), two);
      }
    }
  }
}

TEST(LevelWalkable, SquareBodiesLookIntoLinkedNeighbours) {
  auto a = ascii_level(".....\n.....\n.....\n.....\n.....");
  const auto free_side = ascii_level(".....\n.....\n.....\n.....\n.....");
  const auto walled_side = ascii_level(".....\n.....\n#....\n.....\n.....");
  const UnitShape body{2, 3, 0x1C09};
  EXPECT_TRUE(walkable(a.level, subtile_centre(4), subtile_centre(2), body));
  a.level.links.push_back({const_cast<Level*>(&free_side.level), 1, 0});
  EXPECT_FALSE(walkable(a.level, subtile_centre(4), subtile_centre(2), body));
  a.level.links[0].level = const_cast<Level*>(&walled_side.level);
  EXPECT_TRUE(walkable(a.level, subtile_centre(4), subtile_centre(2), body));
}

TEST(UnitBlocks, KindsSizesAndMaskBits) {
  const SubtilePoint u{10, 10};
  struct Case {
    const char* name;
    std::uint8_t other_kind;
    SubtilePoint p;
    UnitShape tested;
    bool want;
  };
  const Case kCases[] = {
      {"kind 0 never blocks", 0, {10, 10}, {0, 0, 0x3C09}, false},
      {"kind 5 never blocks", 5, {10, 10}, {0, 0, 0x3C09}, false},
      {"kind 1 needs bit 0x1000", 1, {10, 10}, {0, 0, 0x2C09}, false},
      {"kind 1 with bit 0x1000, point on it", 1, {10, 10}, {0, 0, 0x1000}, true},
      {"kind 1, point beside it", 1, {11, 10}, {0, 0, 0x1000}, false},
      {"kind 2 needs bit 0x1000", 2, {10, 10}, {0, 0, 0x2000}, false},
      {"kind 3 needs bit 0x2000", 3, {10, 10}, {0, 0, 0x1C09}, false},
      {"kind 3 with bit 0x2000", 3, {10, 10}, {0, 0, 0x2000}, true},
      {"kind 4 with bit 0x2000 through its neighbour cell", 4, {10, 9}, {0, 0, 0x2000}, true},
      {"margin shape one step away", 1, {11, 10}, {1, 2, 0x1C09}, true},
      {"margin shape one diagonal away", 1, {11, 11}, {1, 2, 0x1C09}, false},
      {"3-wide body over it", 1, {11, 11}, {2, 3, 0x1C09}, true},
      {"3-wide body two away", 1, {12, 10}, {2, 3, 0x1C09}, false},
      {"2-wide body covers its left cell", 1, {11, 10}, {2, 2, 0x1C09}, true},
      {"2-wide body does not cover its right cell", 1, {9, 10}, {2, 2, 0x1C09}, false},
      {"body unit blocks through its right cell", 2, {11, 10}, {0, 0, 0x1C09}, true},
      {"body unit blocks through its upper cell", 2, {10, 9}, {0, 0, 0x1C09}, true},
      {"body unit's diagonal cell is free", 2, {11, 11}, {0, 0, 0x1C09}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Motion other = unit_at(u, {c.other_kind, 2, 0x1C09});
    EXPECT_EQ(unit_blocks(other, c.p, c.tested, nullptr), c.want);
    EXPECT_FALSE(unit_blocks(other, c.p, c.tested, &other));
  }
}

// Both crowd tests and the level test answer true for a blocked point.
TEST(CrowdWalkable, AnswersTrueWhenBlocked) {
  const Motion a = unit_at({3, 3}, kDefaultShape);
  const Motion b = unit_at({8, 8}, kDefaultShape);
  bool b_present = false;
  Crowd crowd;
  crowd.units = {&a};
  crowd.flagged = {{&b, &b_present}};
  const float ax = subtile_centre(3);
  const float bx = subtile_centre(8);
  EXPECT_TRUE(crowd.walkable(ax, ax, nullptr));
  EXPECT_TRUE(crowd.walkable_blocked(ax, ax, nullptr));
  EXPECT_TRUE(crowd.walkable_shape_blocked(ax, ax, kPointShape, nullptr));
  EXPECT_FALSE(crowd.walkable(ax, ax, &a));
  EXPECT_FALSE(crowd.walkable(bx, bx, nullptr));
  b_present = true;
  EXPECT_TRUE(crowd.walkable(bx, bx, nullptr));
  const Motion* const leave[] = {&a, &b};
  const Crowd without = crowd.without(leave);
  EXPECT_FALSE(without.walkable(ax, ax, nullptr));
  EXPECT_FALSE(without.walkable(bx, bx, nullptr));
  const Motion* const add[] = {&a};
  EXPECT_TRUE(without.with(add).walkable(ax, ax, nullptr));
  // A unit without the crowd bit in its mask walks through others.
  const Motion ghost = unit_at({0, 0}, {1, 2, 0x0C09});
  EXPECT_FALSE(crowd.walkable(ax, ax, &ghost));

  const auto level = ascii_level(kOneWall);
  const WalkTest walk{&level.level, &crowd, nullptr};
  EXPECT_TRUE(walk_blocked(walk, 3, 3));
  EXPECT_TRUE(walk_blocked(walk, 1, 1));
  EXPECT_FALSE(walk_blocked(walk, 3, 1));
  EXPECT_FALSE(walk_free(walk, 3, 3, kPointShape));
  EXPECT_TRUE(walk_free(WalkTest{&level.level, &crowd, &a}, 3, 3, kPointShape));
  EXPECT_TRUE(walk_free(walk, 3, 3, {0, 0, 0x0C09}));
  EXPECT_FALSE(walk_free(walk, 1, 1, {0, 0, 0x0C09}));
}

// A goal inside a closed ring of walls.
constexpr const char* kWalledGoal = R"(
..........
.#####....
.#...#....
.#.G.#....
.#...#..S.
.#####....
..........
..........
..........
..........)";

struct AstarCase {
  const char* name;
  const char* picture;
  bool check_goal;
  SubtilePath want;
};

// Expected corners worked by an independent model of the search.
const AstarCase kAstarCases[] = {
    {"round a U-shaped wall",
     R"(
....................
....................
....#.........#.....
....#....G....#.....
....#.........#.....
....###########.....
....................
.........S..........
....................
....................)",
     false,
     {{8, 6}, {4, 6}, {3, 5}, {3, 2}, {4, 1}, {7, 1}, {9, 3}}},
    {"a wall too wide for 200 nodes leads to the best node",
     R"(
............................................................
..............................G.............................
.....##################################################.....
............................................................
..............................S.............................
............................................................
............................................................
............................................................
............................................................
............................................................)",
     false,
     {{30, 3}}},
    {"straight line is one corner",
     R"(
..........
..........
.S......G.
..........
..........)",
     false,
     {{8, 2}}},
    {"one step away",
     R"(
..........
..........
...SG.....
..........
..........)",
     false,
     {{4, 2}}},
    {"start on the goal",
     R"(
..........
..........
....S.....
..........
..........)",
     false,
     {}},
    {"enclosed goal with the goal check", kWalledGoal, true, {}},
    {"enclosed goal without the goal check leads to the best node",
     kWalledGoal,
     false,
     {{7, 4}, {5, 6}, {1, 6}, {0, 5}, {0, 3}}},
    {"random map, 54 nodes, a closed node improved",
     R"(
....#..#.#..#..#...G
#.....#.......##.##.
..##..#.#.....#..#..
.#......#.......#.#.
##..##.#........#.##
#.#...#.#..#..#.#...
.......#...##..#..#.
..#S.....#.#....#.#.
###..#...#..........
...#.....####.#..#..)",
     false,
     {{8, 7}, {11, 4}, {13, 4}, {17, 0}, {19, 0}}},
    {"random map, 74 nodes, a closed node improved",
     R"(
....##..#.#..#...#.S
..#.#....###...#.#..
.#....#..#.#.......#
.##....#.#.#..#.#...
##...#.#.##....##.#.
.......#.#.##...##.#
#..G...#.##...#..###
.#.....#..#....#..##
#....#.....#....#...
...##......#..#....#)",
     false,
     {{17, 2}, {16, 2}, {10, 8}, {6, 8}, {5, 7}, {4, 7}, {3, 6}}},
    {"random map, 96 nodes, a closed node improved",
     R"(
.#..###....#.#.G#.#.
.##........#.###.#..
.###...###....###...
..##.#..#......#..#.
.#..#.#....#.......#
.#..##.......#.#....
.#.#..#.##..##.#...#
...####..#.#..##....
..S.#....#..##.#.#..
..###..#.#....#.....)",
     false,
     {{2, 6}, {3, 5}, {4, 6}, {5, 6}, {6, 5}, {12, 5}, {13, 4}, {15, 4}, {17, 2}, {15, 0}}},
    {"random map, 44 nodes, a closed node improved",
     R"(
...#...#...######.#.
#.........#....#...#
..#.#...#..#..S#....
#.###..#.###..#....#
.#........#..#.....#
.#..##........###...
..#..#.#............
..#.##.##....#.#####
...###....#.....#...
.#...G.#.###..#.....)",
     false,
     {{8, 8}, {6, 8}, {5, 9}}},
    {"random map, 75 nodes, 3 closed nodes improved",
     R"(
....##.#..#.........
##....G#............
.#...#####..#..#..#.
#.#.......#..#####..
.#.#...#...#.##.....
.#...#...#......#...
#........#....#..#.#
.#..#..###...S.#..#.
#.#.##..#....##...#.
#......#......#..#..)",
     false,
     {{12, 7}, {8, 3}, {5, 3}, {4, 2}, {5, 1}, {6, 1}}},
    {"random map, 56 nodes, no closed node improved",
     R"(
#.....##...#..#.....
......#.......##.#..
.#.....##.###...#...
....##...##.#..#..##
.......#..#.##.....#
S.#.....#....#......
#.#.#......#.#.#....
....##..#.#...#.#...
##..###..#.G.....#..
..#......#.##...#.##)",
     false,
     {{1, 5}, {2, 4}, {6, 4}, {8, 6}, {10, 6}, {11, 7}, {11, 8}}},
};

TEST(AstarPath, CornersTable) {
  const Motion point = unit_at({-100, -100}, kPointShape);
  for (const AstarCase& c : kAstarCases) {
    SCOPED_TRACE(c.name);
    const auto a = ascii_level(c.picture);
    const SubtilePoint start = a.at('S');
    const SubtilePoint goal = a.all('G').empty() ? start : a.at('G');
    const SubtilePath got = astar_path(start, goal, c.check_goal, {&a.level, nullptr, &point});
    EXPECT_EQ(got, c.want) << draw_path(a, got);
  }
}

}  // namespace
}  // namespace krv::game
