#include "game/monsters/direct_walks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;
using test::draw_path;

constexpr UnitShape kPointShape{0, 0, 0x1C09};

Motion point_unit() {
  Motion m;
  m.x = fixed_from_subtile(-100);
  m.y = fixed_from_subtile(-100);
  m.shape = kPointShape;
  return m;
}

TEST(StepCandidates, QuantisesTheMinorDelta) {
  using Row = std::array<std::uint8_t, 3>;
  struct Case {
    const char* name;
    SubtilePoint goal;
    Row want;
  };
  const Case kCases[] = {
      {"dx 10 dy 2 uses (2, 0)", {10, 2}, {0, 1, 7}},
      {"dx 10 dy -2 uses (2, -1)", {10, -2}, {0, 7, 6}},
      {"dx 10 dy 3 uses (2, 1)", {10, 3}, {0, 1, 2}},
      {"dx 5 dy 2 uses (2, 0)", {5, 2}, {0, 1, 7}},
      {"dx 3 dy 2 uses (2, 2)", {3, 2}, {1, 0, 2}},
      {"dx -2 dy -10 uses (-1, -2)", {-2, -10}, {6, 5, 4}},
      {"dx 1 dy -1 uses (1, -1)", {1, -1}, {7, 0, 6}},
      {"dx 0 dy 1 uses (0, 1)", {0, 1}, {2, 1, 3}},
      {"dx -7 dy 7 uses (-2, 2)", {-7, 7}, {3, 4, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(step_candidates(0, 0, c.goal), c.want);
  }
}

// A wall three sub-tiles high between S and G.
constexpr const char* kThreeHighWall = R"(
..........
..........
....#.....
S...#...G.
....#.....
..........
..........)";

// A wall two sub-tiles high before G.
constexpr const char* kTwoHighWall = R"(
..........
..........
....#.....
....#...G.
..........
..........
..........)";

struct WalkCase {
  const char* name;
  const char* picture;
  SubtilePoint start;
  SubtilePoint goal;
  std::int32_t steps;
  std::int32_t near;
  SubtilePath want;
};

// Expected paths worked by an independent model of the walks.
const WalkCase kDirectCases[] = {
    {"a free line is the goal alone",
     R"(
..........
..........
..........
........G.
....#.....
..........
..........)",
     {0, 3},
     {8, 3},
     20,
     0,
     {{8, 3}}},
    {"the line's stop stands twice, and a turn onto the goal leaves the goal "
     "out",
     kTwoHighWall,
     {0, 3},
     {8, 3},
     20,
     0,
     {{3, 3}, {3, 3}, {4, 4}, {7, 4}}},
    {"a walk with no free candidate ends at the line's stop",
     R"(
..........
..........
..####....
..#.....G.
..####....
..........
..........)",
     {0, 3},
     {8, 3},
     20,
     0,
     {{1, 3}}},
    {"a stop within the near distance is the path", kTwoHighWall, {0, 3}, {8, 3}, 20, 5, {{3, 3}}},
    {"no steps allowed keeps the line's stop", kTwoHighWall, {0, 3}, {8, 3}, 0, 0, {{3, 3}}},
    {"the walk stops rather than step straight back",
     R"(
.....
.....
.....
.....
..#..
..#..
.....)",
     {2, 0},
     {2, 4},
     20,
     -1,
     {{2, 3}, {2, 3}, {3, 4}}},
};

TEST(DirectWalkPath, Table) {
  const Motion point = point_unit();
  for (const WalkCase& c : kDirectCases) {
    SCOPED_TRACE(c.name);
    const auto a = ascii_level(c.picture);
    const WalkTest walk{&a.level, nullptr, &point};
    const SubtilePath got = direct_walk_path(c.start, c.goal, c.steps, c.near, walk);
    EXPECT_EQ(got, c.want) << draw_path(a, got);
    EXPECT_EQ(step_path(c.start, c.goal, c.steps, c.near, walk), got);
  }
}

TEST(WalkLineFree, FreeLinesAndTheLastFreePoint) {
  const Motion point = point_unit();
  const auto a = ascii_level(R"(
..........
..........
.....#....
..........
..........)");
  const WalkTest walk{&a.level, nullptr, &point};
  struct Case {
    const char* name;
    SubtilePoint start;
    SubtilePoint goal;
    bool free;
    SubtilePoint last;
  };
  const Case kCases[] = {
      {"the same point", {1, 1}, {1, 1}, true, {}},
      {"a diagonal", {0, 0}, {3, 3}, true, {}},
      {"a diagonal into the wall", {3, 0}, {7, 4}, false, {4, 1}},
      {"a straight line into the wall", {0, 2}, {9, 2}, false, {4, 2}},
      {"blocked on the first step", {6, 2}, {0, 2}, false, {6, 2}},
      {"a shallow line into the wall", {0, 1}, {9, 3}, false, {4, 2}},
      {"a shallow line below the wall", {0, 3}, {9, 4}, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SubtilePoint last{-7, -7};
    EXPECT_EQ(walk_line_free(c.start, c.goal, walk, last), c.free);
    if (!c.free) {
      EXPECT_EQ(last, c.last);
    }
    SubtilePoint also{-7, -7};
    EXPECT_EQ(line_reaches(c.start, c.goal, walk, also), c.free);
    EXPECT_EQ(also, last);
  }
}

const WalkCase kDetourCases[] = {
    {"round a wall below the line",
     kThreeHighWall,
     {0, 3},
     {8, 3},
     20,
     0,
     {{3, 3}, {3, 5}, {5, 5}, {5, 3}, {8, 3}}},
    {"follower 1 finds the way back to the line",
     R"(
..........
....#.....
....#.....
S...#...G.
..........
..........
..........)",
     {0, 3},
     {8, 3},
     20,
     0,
     {{3, 3}, {4, 4}, {5, 3}, {8, 3}}},
    {"follower 2 finds the way back to the line",
     R"(
..........
..........
..........
S...#...G.
....#.....
....#.....
..........)",
     {0, 3},
     {8, 3},
     20,
     0,
     {{3, 3}, {4, 2}, {5, 3}, {8, 3}}},
    {"a wall across the level fails the detour",
     R"(
....#.....
....#.....
....#.....
S...#...G.
....#.....
....#.....
....#.....)",
     {0, 3},
     {8, 3},
     20,
     0,
     {{3, 3}}},
    {"a second obstacle ends on the better follower's trail",
     R"(
...............
...............
.....######....
S....#....#..G.
.....#.........
...............
...............)",
     {0, 3},
     {13, 3},
     30,
     0,
     {{4, 3}, {4, 5}, {6, 5}, {6, 3}, {9, 3}, {10, 4}}},
    {"a goal two sub-tiles away has no line path",
     R"(
..........
..........
..........
S.G.......
..........)",
     {0, 3},
     {2, 3},
     20,
     0,
     {}},
    {"a goal beyond the length has no line path",
     R"(
..........
..........
..........
S........G
..........)",
     {0, 3},
     {9, 3},
     9,
     0,
     {}},
    {"random map, reaching the goal",
     R"(
##..#...#....#.#..#.
...##.......###..#.#
.#..#.##..#....#....
##.#...#........#...
#.#.#.....#.#......#
.......#.....#......
.....#.......#......
..##.....#.###..#.#.
#.....#.........#S#.
....................
........#.G........#
...#......##...#.##.)",
     {17, 8},
     {10, 10},
     30,
     0,
     {{16, 9}, {15, 8}, {14, 8}, {13, 9}, {11, 9}, {10, 10}}},
    {"random map, reaching the goal",
     R"(
.#....G#.........#..
.............##..#..
#...............##.#
..#.....#...........
...#....##...#......
#.#.#...........#.#.
...#...#.#...#..#...
..#S..#.....#.......
###.#....####.#..#..
.##.#....####.#.....
..........##........
...#.........#......)",
     {3, 7},
     {6, 0},
     30,
     0,
     {{4, 6}, {5, 5}, {4, 4}, {4, 3}, {5, 2}, {5, 1}, {6, 0}}},
    {"random map, reaching the goal",
     R"(
.................#..
...##.#......#.....#
.#.......#.##..#..G#
.#.....#............
.#.##.###...........
.............##..##.
..............#....#
#...#..#..........##
.....#.....##..#....
..#..#.#..##..#.#...
.........#.#....#...
...#.#.............S)",
     {19, 11},
     {18, 2},
     30,
     0,
     {{19, 8}, {17, 8}, {17, 6}, {18, 6}, {16, 6}, {16, 4}, {19, 4}, {19, 3}, {18, 2}}},
    {"random map, ending short of the goal",
     R"(
G..#..........##.###
......#...#...#.#...
.........#.#........
#..##...###....#....
#..##...........##S.
..#.......#......#..
.........#...#..##.#
.#.....#..##..#....#
........###.........
##.#...#...#........
..#..##.......#..#..
.................#..)",
     {18, 4},
     {0, 0},
     30,
     0,
     {{17, 3}, {16, 2}, {14, 2}, {14, 4}, {13, 3}, {11, 3}}},
    {"random map, ending short of the goal",
     R"(
..........#.....#..#
.......##.#.#.......
#......#..#.....#...
...........#..#.G...
#.#...#.......#....#
#...#...#...........
....#.#..#...#......
...#..#..#........#.
.......#...#....#...
...###.......###....
S.##..#.....#.....#.
..##......#..##.#..#)",
     {0, 10},
     {16, 3},
     30,
     0,
     {{1, 10}, {2, 9}, {3, 8}, {6, 8}, {7, 7}, {8, 7}, {9, 8}, {10, 7}}},
    {"random map, ending short of the goal",
     R"(
....#....##....#....
.G..#.............#.
......#....#......#.
.......#............
.#.##.#.............
#.....#......#..#...
.........##.......S.
..#...#.....#.....#.
##.....#...#........
........#.#.#.....##
##.#.#.#.#..#..##...
.##.#...#..#..#.....)",
     {18, 6},
     {1, 1},
     30,
     0,
     {{15, 6}, {13, 4}, {12, 5}, {11, 4}, {8, 4}}},
};

TEST(LinePathWithDetours, Table) {
  const Motion point = point_unit();
  for (const WalkCase& c : kDetourCases) {
    SCOPED_TRACE(c.name);
    const auto a = ascii_level(c.picture);
    const SubtilePath got =
        line_path_with_detours(c.start, c.goal, c.steps, false, {&a.level, nullptr, &point});
    EXPECT_EQ(got, c.want) << draw_path(a, got);
  }
}

TEST(LinePathWithDetours, LongFlagStretchesTheLengthTo40) {
  const Motion point = point_unit();
  const auto a = ascii_level(std::string(40, '.'));
  const WalkTest walk{&a.level, nullptr, &point};
  EXPECT_TRUE(line_path_with_detours({0, 0}, {30, 0}, 10, false, walk).empty());
  EXPECT_EQ(line_path_with_detours({0, 0}, {30, 0}, 10, true, walk), (SubtilePath{{30, 0}}));
  EXPECT_TRUE(line_path_with_detours({0, 0}, {39, 0}, 10, false, walk).empty());
}

std::string tall_wall(std::int32_t rows, std::int32_t from, std::int32_t to, std::int32_t line) {
  std::string picture;
  for (std::int32_t y = 0; y < rows; ++y) {
    std::string row = y >= from && y <= to ? "....#....." : "..........";
    if (y == line) row = "S...#...G.";
    picture += row + "\n";
  }
  return picture;
}

// Past a budget of 80 the followers stop at 80 points: a way back to the line
// that needs a longer trail is not walked. Up to 80 nothing changes.
TEST(FollowWallDetour, TrailsStopAt80PointsAboveABudgetOf80) {
  const Motion point = point_unit();
  const auto tall = ascii_level(tall_wall(100, 5, 95, 50));
  EXPECT_EQ(line_path_with_detours(tall.at('S'), tall.at('G'), 1000000000, false,
                                   {&tall.level, nullptr, &point}),
            (SubtilePath{{3, 50}}));
  const auto short_wall = ascii_level(tall_wall(30, 10, 19, 15));
  const SubtilePath around{{3, 15}, {3, 20}, {5, 20}, {5, 15}, {8, 15}};
  for (const std::int32_t length : {80, 81, 84}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(line_path_with_detours(short_wall.at('S'), short_wall.at('G'), length, false,
                                     {&short_wall.level, nullptr, &point}),
              around);
  }
}

TEST(FollowWallDetour, IndexPastThePathFails) {
  const Motion point = point_unit();
  const auto a = ascii_level(".....");
  SubtilePath path{{1, 0}, {2, 0}};
  std::size_t index = 2;
  EXPECT_FALSE(
      follow_wall_detour(path, index, {0, 0}, 10, 1, {3, 0}, {0, 0}, {&a.level, nullptr, &point}));
}

TEST(ShortPaths, DistanceLimitsAndFallbacks) {
  const Motion point = point_unit();
  const auto a = ascii_level(kThreeHighWall);
  const WalkTest walk{&a.level, nullptr, &point};
  const SubtilePoint s = a.at('S');
  const SubtilePoint g = a.at('G');
  // The direct walk cannot get round the wall; the goal is near enough for the
  // search.
  EXPECT_EQ(direct_walk_path(s, g, 20, 0, walk), (SubtilePath{{3, 3}}));
  EXPECT_EQ(find_short_path(s, g, 0, false, walk, 20), astar_path(s, g, false, walk));
  EXPECT_FALSE(find_short_path(s, g, 0, false, walk, 20).empty());
  EXPECT_EQ(short_walk_path(s, g, false, walk, 20), (SubtilePath{{3, 3}}));
  EXPECT_TRUE(has_path(s, g, 20, walk));
  EXPECT_TRUE(step_path_moves(s, g, 20, walk));
  EXPECT_FALSE(has_path(s, s, 20, walk));
  EXPECT_FALSE(has_path(s, {s.x + 101, s.y}, 20, walk));
  EXPECT_FALSE(step_path_moves(s, {s.x, s.y - 101}, 20, walk));
  EXPECT_TRUE(short_walk_path(s, s, false, walk, 20).empty());
  EXPECT_TRUE(short_walk_path(s, {s.x - 101, s.y}, false, walk, 20).empty());
}

TEST(FindShortPath, NoSearchAtSquaredDistance325) {
  const Motion point = point_unit();
  // A wall right before the goal; the direct walk stops at the wall.
  const auto a = ascii_level(R"(
.........................
.........................
.................#.......
S................#.G.....
.................#.......
.........................
.........................)");
  const WalkTest walk{&a.level, nullptr, &point};
  const SubtilePoint s = a.at('S');
  // 19 apart on x: 361 >= 325, so the direct walk's answer stands.
  const SubtilePoint far_goal = a.at('G');
  EXPECT_EQ(find_short_path(s, far_goal, 0, false, walk, 0), (SubtilePath{{16, 3}}));
  // 18 apart and one down: 325, still no search.
  EXPECT_EQ(find_short_path(s, {18, 4}, 0, false, walk, 0),
            direct_walk_path(s, {18, 4}, 0, 0, walk));
  // From one step nearer the search runs and finds a way round.
  const SubtilePath near = find_short_path({1, 3}, far_goal, 0, false, walk, 0);
  EXPECT_EQ(near, astar_path({1, 3}, far_goal, false, walk)) << draw_path(a, near);
  EXPECT_EQ(near.back(), far_goal);
}

}  // namespace
}  // namespace krv::game
