// The collision map, object footprints, the collision and free-spot queries and the direction
// tables.
#include "game/level/collision.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace krv::game {
namespace {

Dt1TileImage tile_with_flags(int orientation, int main, int sub,
                             std::initializer_list<std::pair<int, std::uint8_t>> flags) {
  Dt1TileImage t;
  t.orientation = orientation;
  t.main_index = main;
  t.sub_index = sub;
  for (const auto& [i, v] : flags) t.subtile_flags[static_cast<std::size_t>(i)] = v;
  return t;
}

// A level of the given size in tiles with an empty (all-free) collision map.
Level open_level(int width, int height) {
  Level level;
  level.map = Ds1::blank(width, height, 1, 1);
  level.build_collision_map();
  return level;
}

std::uint16_t at(const Level& level, int sx, int sy) {
  return level.collision[static_cast<std::size_t>(sy * level.width() * 5 + sx)];
}

TEST(LevelCollisionMap, PickedTilesFlagsAndOverrides) {
  Level level;
  level.map = Ds1::blank(2, 2, 1, 1);
  level.tile_sets.push_back(
      {tile_with_flags(1, 1, 0, {{0, 0x01}, {24, 0x02}}), tile_with_flags(13, 1, 0, {{0, 0x08}}),
       tile_with_flags(0, 2, 0, {{12, 0x40}}), tile_with_flags(1, 3, 0, {{0, 0x04}})});
  const TileSet& set = level.tile_sets[0];
  level.picked.assign(4, {});
  // Cell (0, 0): a wall whose flag 0 lands on its bottom-left sub-tile, flag 24 top-right.
  level.picked[0].push_back({0, 1, &set[0], 0, 0, &set[0]});
  // Cell (1, 0): a wall of orientation 13 gives nothing, its extra flags still count.
  level.picked[1].push_back({0, 13, &set[1], 0, 0x10, &set[1]});
  // Cell (0, 1): a floor always contributes; an entry without a collision tile does not, not
  // even its extra flags.
  level.picked[2].push_back({1, 0, &set[2], 0, 0, &set[2]});
  level.picked[2].push_back({0, 1, &set[0], 0, 0x04, nullptr});
  // Cell (1, 1): an override clears the old tile's bits and all above bit 7, then sets the new.
  level.picked[3].push_back({0, 1, &set[0], 0, 0, &set[0]});
  level.overrides.push_back({1, 1, &set[0], &set[3]});
  level.build_collision_map();

  ASSERT_EQ(level.collision.size(), 100u);
  EXPECT_EQ(at(level, 0, 4), 0x01);  // bottom-left of cell (0, 0)
  EXPECT_EQ(at(level, 4, 0), 0x02);  // top-right
  for (int sy = 0; sy < 5; ++sy) {
    for (int sx = 5; sx < 10; ++sx) EXPECT_EQ(at(level, sx, sy), 0x10) << sx << "," << sy;
  }
  EXPECT_EQ(at(level, 2, 7), 0x40);  // flag 12: the centre of cell (0, 1)
  EXPECT_EQ(at(level, 0, 9), 0x00);
  EXPECT_EQ(at(level, 5, 9), 0x04);  // the new tile's flag 0
  EXPECT_EQ(at(level, 9, 5), 0x00);  // the old tile's flag 24, cleared
  EXPECT_EQ(level.base_collision, level.collision);
}

TEST(LevelCollisionMap, OverrideDropsTheHighBitsOfObjects) {
  Level level;
  level.map = Ds1::blank(1, 1, 1, 1);
  level.tile_sets.push_back({tile_with_flags(1, 1, 0, {{0, 0x01}}), tile_with_flags(1, 2, 0, {})});
  level.picked.assign(1, {});
  level.picked[0].push_back({1, 0, &level.tile_sets[0][0], 0, 0x10, &level.tile_sets[0][0]});
  level.overrides.push_back({0, 0, &level.tile_sets[0][1], nullptr});
  level.build_collision_map();
  // Extra flags 0x10 stay; an old tile without flags clears nothing of the low byte.
  EXPECT_EQ(at(level, 0, 4), 0x11);
}

TEST(LevelCollisionMap, Ds1CellsWithoutPickedTiles) {
  Level level;
  level.map = Ds1::blank(3, 1, 2, 1);
  // The earlier tile set wins a key; the orientation-3 wall adds orientation 4's flags.
  level.tile_sets.push_back(
      {tile_with_flags(3, 5, 1, {{0, 0x01}}), tile_with_flags(4, 5, 1, {{1, 0x02}})});
  level.tile_sets.push_back({tile_with_flags(3, 5, 1, {{2, 0x80}}),
                             tile_with_flags(0, 6, 0, {{3, 0x08}}),
                             tile_with_flags(13, 5, 1, {{4, 0x20}})});
  Ds1Cell& wall = level.map.walls[0][0];
  wall.bits20_25 = 5;
  wall.bits8_13 = 1;
  wall.orientation = 3;
  Ds1Cell& floor = level.map.floors[0][1];
  floor.bits0_7 = 2;
  floor.bits20_25 = 6;
  Ds1Cell& skipped = level.map.walls[1][2];
  skipped.bits20_25 = 5;
  skipped.bits8_13 = 1;
  skipped.orientation = 13;
  level.build_collision_map();
  EXPECT_EQ(at(level, 0, 4), 0x01);
  EXPECT_EQ(at(level, 1, 4), 0x02);
  EXPECT_EQ(at(level, 2, 4), 0x00);   // the later set's tile of the same key gives nothing
  EXPECT_EQ(at(level, 8, 4), 0x08);   // the floor of cell 1
  EXPECT_EQ(at(level, 14, 4), 0x00);  // orientation 13 is skipped
  EXPECT_EQ(level.tile_index.size(), 4u);
}

TEST(LevelObjectCollision, FootprintsModesAndFolders) {
  struct Case {
    const char* name;
    const char* folder;
    const char* mode;
    std::uint8_t modes;
    bool expect_set;
  };
  const Case kCases[] = {
      {"NU blocks with bit 0", "objects", "NU", 0x01, true},
      {"OP uses bit 1", "objects", "OP", 0x01, false},
      {"unknown mode uses bit 0", "objects", "XX", 0x01, true},
      {"mode tokens are case-sensitive", "objects", "op", 0x02, false},
      {"only objects", "monsters", "NU", 0x01, false},
      {"folder compared exactly", "Objects", "NU", 0x01, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Level level = open_level(20, 10);
    UnitGraphics unit;
    unit.folder = c.folder;
    unit.mode = c.mode;
    unit.collision_modes = c.modes;
    unit.x = 10.5f;
    unit.y = 4.0f;
    unit.size_x = 3;
    unit.size_y = 2;
    unit.object_collision_mask = 0x0400;
    level.apply_object_collision(unit);
    int covered = 0;
    for (int sy = 0; sy < 50; ++sy) {
      for (int sx = 0; sx < 100; ++sx) {
        if (at(level, sx, sy) == 0) continue;
        ++covered;
        EXPECT_TRUE(sx >= 51 && sx <= 53 && sy >= 19 && sy <= 20) << sx << "," << sy;
      }
    }
    EXPECT_EQ(covered, c.expect_set ? 6 : 0);
  }
}

TEST(LevelObjectCollision, ClearingEdgesAndHostilePositions) {
  Level level = open_level(4, 4);
  UnitGraphics unit;
  unit.folder = "objects";
  unit.object_collision_mask = 0x0C00;
  unit.size_x = 6;
  unit.size_y = 6;
  unit.x = 0.1f;  // the footprint hangs off the top-left corner
  unit.y = 0.1f;
  level.set_object_collision(unit, true);
  EXPECT_EQ(at(level, 0, 0), 0x0C00);
  EXPECT_EQ(at(level, 2, 2), 0x0C00);
  EXPECT_EQ(at(level, 3, 3), 0x0000);
  level.collision[0] |= 0x1;
  level.set_object_collision(unit, false);
  EXPECT_EQ(at(level, 0, 0), 0x0001);  // only the unit's own flags go
  EXPECT_EQ(at(level, 2, 2), 0x0000);
  const std::vector<std::uint16_t> before = level.collision;
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
    unit.x = bad;
    level.set_object_collision(unit, true);
  }
  EXPECT_EQ(level.collision, before);
  // A map that was never built is left alone.
  Level unbuilt;
  unbuilt.map = Ds1::blank(4, 4, 1, 1);
  unit.x = 1.0f;
  unbuilt.set_object_collision(unit, true);
  EXPECT_TRUE(unbuilt.collision.empty());
}

TEST(LevelCollides, InsideOutsideAndLinks) {
  Level level = open_level(4, 2);
  level.collision[static_cast<std::size_t>(3 * 20 + 7)] = 0x0004;  // sub-tile (7, 3)
  Level neighbour = open_level(2, 2);
  neighbour.collision.assign(neighbour.collision.size(), 0x0001);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    bool linked;
    float x;
    float y;
    std::uint16_t mask;
    bool blocked;
  };
  const Case kCases[] = {
      {"free inside", false, 0.5f, 0.5f, 0xFFFF, false},
      {"flag under the mask", false, 1.45f, 0.65f, 0x0004, true},
      {"flag outside the mask", false, 1.45f, 0.65f, 0x0001, false},
      {"x = width without links", false, 4.0f, 0.5f, 0xFFFF, true},
      {"x = -0.01 without links", false, -0.01f, 0.5f, 0xFFFF, true},
      {"NaN", false, nan, 0.5f, 0xFFFF, true},
      {"1e30", false, 1e30f, 0.5f, 0xFFFF, true},
      {"-1e30", false, 0.5f, -1e30f, 0xFFFF, true},
      {"infinity", false, std::numeric_limits<float>::infinity(), 0.5f, 0xFFFF, true},
      {"x = width into the neighbour", true, 4.0f, 0.5f, 0x0001, true},
      {"neighbour flag outside the mask", true, 4.0f, 0.5f, 0x0002, false},
      {"beyond the neighbour too", true, 6.0f, 0.5f, 0x0000, true},
      {"NaN never enters a neighbour", true, nan, 0.5f, 0x0000, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    level.links.clear();
    if (c.linked) level.links.push_back({&neighbour, 4, 0});
    EXPECT_EQ(level.collides(c.x, c.y, c.mask), c.blocked);
  }
  // The second form never looks at links; an empty map blocks everywhere.
  level.links = {{&neighbour, 4, 0}};
  EXPECT_TRUE(level.collides_here(4.0f, 0.5f, 0x0000));
  Level empty;
  empty.map = Ds1::blank(4, 4, 1, 1);
  EXPECT_TRUE(empty.collides(1.0f, 1.0f, 0));
}

TEST(LevelCollides, NeighboursOwnLinksAreNotFollowed) {
  Level a = open_level(2, 2);
  Level b = open_level(2, 2);
  Level c = open_level(2, 2);
  a.links.push_back({&b, 2, 0});
  b.links.push_back({&c, 2, 0});
  // (4.5, 0.5) of a lies in c, reached only through b's link.
  EXPECT_TRUE(a.collides(4.5f, 0.5f, 0));
  EXPECT_FALSE(a.collides(2.5f, 0.5f, 0xFFFF));
}

TEST(LevelCollidesNear, LowTwelveBitsAndFivePoints) {
  Level level = open_level(4, 4);
  level.collision[static_cast<std::size_t>(10 * 20 + 11)] = 0xF000;
  EXPECT_FALSE(level.collides_near(2.2f, 2.0f, 0xF000));
  level.collision[static_cast<std::size_t>(10 * 20 + 11)] = 0x0001;
  // (2.2, 2.0) is sub-tile (11, 10); each of the five points finds it.
  EXPECT_TRUE(level.collides_near(2.2f, 2.0f, 0x1));
  EXPECT_TRUE(level.collides_near(2.4f, 2.05f, 0x1));   // x - 0.2
  EXPECT_TRUE(level.collides_near(2.05f, 2.05f, 0x1));  // x + 0.2
  EXPECT_FALSE(level.collides_near(2.6f, 2.6f, 0x1));
}

TEST(LevelNearestFreeSpot, FirstCandidateOfTheFirstRing) {
  Level level = open_level(8, 8);
  EXPECT_EQ(level.nearest_free_spot(3.0f, 3.0f), (LevelPoint{3.0f, 3.0f}));
  // Block the point's own sub-tile: ring 1 starts at (x - 0.2, y - 0.2).
  level.collision[static_cast<std::size_t>(15 * 40 + 15)] = 0x0001;
  const LevelPoint p = level.nearest_free_spot(3.1f, 3.1f);
  EXPECT_EQ(p.x, -1 * 0.2f + 3.1f);
  // Every candidate of ring 1 that keeps 0.2 off the blocked sub-tile: the first one is below.
  EXPECT_FALSE(level.collides_near(p.x, p.y, 0xC09));
  // A level that blocks everywhere answers the point itself.
  Level blocked;
  blocked.map = Ds1::blank(2, 2, 1, 1);
  EXPECT_EQ(blocked.nearest_free_spot(1.0f, 1.0f), (LevelPoint{1.0f, 1.0f}));
}

TEST(LevelFindFreeSpot, CandidateOrderAndWindow) {
  Level level = open_level(20, 20);
  std::vector<std::pair<int, int>> tried;
  const auto record = [&](const int& sx, const int& sy) -> std::uint16_t {
    tried.emplace_back(sx, sy);
    return 0xF000;
  };
  EXPECT_FALSE(level.find_free_spot(50, 50, 0, 0xF000, 3, record));
  ASSERT_GE(tried.size(), 5u);
  tried.resize(5);
  // Size 0 tests one sub-tile per candidate: (x - 1, y + 1) first; (x, y) only at r = 2, after
  // (x - 2, y + 2), (x, y + 2) and (x - 2, y).
  const std::vector<std::pair<int, int>> want = {{49, 51}, {48, 52}, {50, 52}, {48, 50}, {50, 50}};
  EXPECT_EQ(tried, want);

  // Without the extra predicate the first candidate passes.
  EXPECT_EQ(level.find_free_spot(50, 50, 0, 0x100, 3, {}), (SubtilePoint{49, 51}));
  // A blocked sub-tile under the low 12 bits of the mask fails the candidate before the
  // predicate is asked; the high bits never test the map.
  level.collision[static_cast<std::size_t>(51 * 100 + 49)] = 0x0100;
  EXPECT_EQ(level.find_free_spot(50, 50, 0, 0x100, 3, {}), (SubtilePoint{48, 52}));
  level.collision[static_cast<std::size_t>(51 * 100 + 49)] = 0x1000;
  EXPECT_EQ(level.find_free_spot(50, 50, 0, 0xF100, 3, {}), (SubtilePoint{49, 51}));
  // A size-1 window is 3 x 3 sub-tiles, starting at (x - 0 - 1 + dx, y - 0 - 1 + dy).
  tried.clear();
  EXPECT_FALSE(level.find_free_spot(50, 50, 1, 0xF000, 2, record));
  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(tried.front(), (std::pair<int, int>{48, 50}));
  // Limits of 1 or less find nothing; a negative size has an empty window and passes at once.
  EXPECT_FALSE(level.find_free_spot(50, 50, 0, 0, 1, {}));
  EXPECT_EQ(level.find_free_spot(50, 50, -1, 0, 2, {}), (SubtilePoint{49, 51}));
}

TEST(NearestWalkableCell, StartRingsAndReachability) {
  // A 9 x 9 grid: 0 is open, 39 outside, 0x800 a wall.
  std::vector<std::uint16_t> cells(81, 0);
  const CellGridView grid{9, 9, cells};
  const std::vector<std::uint8_t> none;
  // (x + 2, y + 3) is open: the answer.
  EXPECT_EQ(nearest_walkable_cell(none, 1, 1, grid), (SubtilePoint{3, 4}));
  // Outside the grid: the start is (x, y) itself, and without an acceptable cell nearby ...
  cells.assign(81, kOutsideCell);
  EXPECT_EQ(nearest_walkable_cell(none, 7, 7, grid), (SubtilePoint{7, 7}));
  // ... a grid of 39 answers (x, y).
  EXPECT_EQ(nearest_walkable_cell(none, 2, 2, grid), (SubtilePoint{2, 2}));
  // Around s = (3, 4) the first ring holding an acceptable cell decides, by distance: (2, 5)
  // is visited before (3, 3) but lies farther; (6, 4) lies on ring 3.
  cells.assign(81, 0x0001);
  cells[4 * 9 + 6] = 0x0000;
  cells[3 * 9 + 3] = 0x0000;
  cells[5 * 9 + 2] = 0x0000;
  EXPECT_EQ(nearest_walkable_cell(none, 1, 1, grid), (SubtilePoint{3, 3}));
}

TEST(NearestWalkableCell, DirectionMapsThatNeverArrive) {
  std::vector<std::uint16_t> cells(25, 0);
  const CellGridView grid{5, 5, cells};
  // Start (0, 0), so s = (2, 3). Direction maps are centred on (0, 0).
  const auto index = [](int x, int y) {
    return static_cast<std::size_t>((y + 128) * 256 + (x + 128));
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> steps;
    SubtilePoint want;
  };
  const Case kCases[] = {
      // s steps left to (1, 3), which is the start mark: reachable.
      {"reaches the mark", {{index(2, 3), 6}, {index(1, 3), 8}}, {2, 3}},
      // s and (1, 3) point at each other: the walk ends after its step cap, unreached; so does
      // every other cell, and the answer falls back to s.
      {"cycle", {{index(2, 3), 6}, {index(1, 3), 2}}, {2, 3}},
      {"value above 8", {{index(2, 3), 9}}, {2, 3}},
      {"step off the grid", {{index(2, 3), 4}, {index(2, 4), 4}}, {2, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> map(256 * 256, 0);  // 0 steps up; row 0 walks off the grid
    for (const auto& [i, v] : c.steps) map[i] = v;
    EXPECT_EQ(nearest_walkable_cell(map, 0, 0, grid), c.want);
  }
  // A walk that leaves the 256 x 256 map is unreached rather than read past the map: nothing
  // is acceptable, and s, here (x, y) as (2, 3) is outside, is the answer.
  std::vector<std::uint16_t> wide(600 * 3, 0);
  const CellGridView long_grid{600, 3, wide};
  std::vector<std::uint8_t> map(256 * 256, 2);  // every cell steps right, forever
  EXPECT_EQ(nearest_walkable_cell(map, 0, 0, long_grid), (SubtilePoint{0, 0}));
  // A short map counts as off the map as well.
  const std::vector<std::uint8_t> short_map(10, 8);
  EXPECT_EQ(nearest_walkable_cell(short_map, 0, 0, grid), (SubtilePoint{2, 3}));
}

TEST(FacingOf, Table) {
  struct Case {
    float dx;
    float dy;
    std::int32_t want;
  };
  const Case kCases[] = {
      // atan2(-(dx - dy) * 80, (dx + dy) * 40) in sixteenths of a turn, then the facing table.
      {0.0f, 0.0f, 4},   {1.0f, 1.0f, 4},
      {1.0f, 0.0f, 14},  {0.0f, 1.0f, 9},
      {-1.0f, -1.0f, 6}, {1.0f, -1.0f, 7},
      {-1.0f, 1.0f, 5},  {std::numeric_limits<float>::quiet_NaN(), 0.0f, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    EXPECT_EQ(facing_of(c.dx, c.dy), c.want);
  }
}

TEST(AnimDirection, Table) {
  struct Case {
    std::uint32_t direction;
    std::int32_t directions;
    std::uint8_t want;
  };
  const Case kCases[] = {
      {17, 1, 0}, {17, 2, 0}, {63, 16, 4},    {0, 16, 4}, {4, 16, 8}, {2, 32, 16},   {63, 32, 4},
      {8, 8, 0},  {16, 8, 5}, {64 + 8, 8, 0}, {5, 4, 0},  {10, 5, 1}, {40, 100, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.direction << " of " << c.directions);
    EXPECT_EQ(anim_direction(c.direction, c.directions), c.want);
  }
}

TEST(LevelSpecialTiles, FirstCellOfEachKindStays) {
  Level level;
  level.map = Ds1::blank(4, 2, 2, 1);
  const auto set = [&](int layer, int x, int y, int orientation, int main, int sub) {
    Ds1Cell& c =
        level.map.walls[static_cast<std::size_t>(layer)][static_cast<std::size_t>(y * 4 + x)];
    c.orientation = static_cast<std::uint8_t>(orientation);
    c.bits20_25 = static_cast<std::uint8_t>(main);
    c.bits8_13 = static_cast<std::uint8_t>(sub);
  };
  set(0, 1, 0, 10, 30, 2);  // start, special 2
  set(0, 2, 0, 11, 33, 0);  // second, special 11
  set(0, 3, 0, 12, 30, 1);  // orientation 12: ignored
  set(0, 0, 1, 10, 31, 1);  // special 6
  set(1, 1, 1, 10, 30, 2);  // a later start never replaces the first
  set(1, 2, 1, 11, 32, 0);  // special 10
  level.locate_special_tiles();
  const float c0 = (0 * 5.0f + 3.0f + 0.5f) / 5.0f;
  const float c1 = (1 * 5.0f + 3.0f + 0.5f) / 5.0f;
  const float c2 = (2 * 5.0f + 3.0f + 0.5f) / 5.0f;
  EXPECT_EQ(level.start_x, c1);
  EXPECT_EQ(level.start_y, c0);
  EXPECT_EQ(level.second_x, c2);
  EXPECT_EQ(level.special_tiles[2], (LevelPoint{c1, c0}));
  EXPECT_EQ(level.special_tiles[6], (LevelPoint{c0, c1}));
  EXPECT_EQ(level.special_tiles[10], (LevelPoint{c2, c1}));
  EXPECT_EQ(level.special_tiles[11], (LevelPoint{c2, c0}));
  EXPECT_EQ(level.special_tiles[1], LevelPoint{});
  Level plain;
  plain.map = Ds1::blank(3, 3, 1, 1);
  plain.locate_special_tiles();
  EXPECT_EQ(plain.start_x, -1.0f);
  EXPECT_EQ(plain.special_tiles[0], LevelPoint{});
}

}  // namespace
}  // namespace krv::game
