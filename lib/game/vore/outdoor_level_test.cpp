// The outdoor generator: grid placement, the border ring and pieces, stamps, cave and fills,
// roads and river, and the driver's cell pass, checked by cells and by generator states.
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "game/vore/outdoor_border.hpp"
#include "game/vore/outdoor_grid.hpp"
#include "game/vore/outdoor_level.hpp"
#include "game/vore/outdoor_roads.hpp"
#include "game/vore/outdoor_stamps.hpp"
#include "game/vore/outdoor_test_kit.hpp"

namespace krv::game {
namespace {

TEST(OutdoorGrid, CandidateCellsComeFromTheAreaProduct) {
  using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;
  struct Case {
    std::int32_t w;
    std::int32_t h;
    Cells unshuffled;  // (i % w, i / w), division truncating toward zero
  };
  const Case kCases[] = {
      {0, 5, {}},
      {-1, 3, {}},
      {1, 1, {{0, 0}}},
      {-1, -1, {{0, 0}}},
      {-2, -1, {{0, 0}, {1, 0}}},
      {-2, -2, {{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
      {3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.w * 100 + c.h);
    OutdoorKit kit(2, 8, 8);
    const Rng before = kit.build.rng;
    const Cells list = candidate_cells(kit.build, c.w, c.h);
    // n swaps, each of the entries two draws name, masked when n is a power of two.
    const auto n = static_cast<std::uint32_t>(c.unshuffled.size());
    Cells want = c.unshuffled;
    Rng r = before;
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::uint32_t a = r.next();
      const std::uint32_t b = r.next();
      const bool pow2 = (n & (n - 1)) == 0;
      std::swap(want[pow2 ? a & (n - 1) : a % n], want[pow2 ? b & (n - 1) : b % n]);
    }
    EXPECT_EQ(list, want);
    EXPECT_EQ(kit.build.rng, advanced(before, 2 * static_cast<int>(n)));
  }
}

TEST(OutdoorGrid, FileCyclesFromTheFirstDraw) {
  // A generator whose first draw below 3 is 1.
  OutdoorKit kit(2, 64, 64, seed_where([](Rng r) { return r.below(3) == 1; }));
  kit.add_def(40, 8, 8, 3);
  const Rng before = kit.build.rng;
  std::vector<std::int32_t> files;
  for (int i = 0; i < 3; ++i) {
    place_preset(kit.build, 2 + i, 2, 40);
    files.push_back(cell_file(kit.build.flags.at(2 + i, 2)));
  }
  EXPECT_EQ(files, (std::vector<std::int32_t>{2, 0, 1}));
  EXPECT_EQ(kit.build.rng, advanced(before, 1));
}

TEST(OutdoorGrid, PresetPlacementEdges) {
  struct Case {
    const char* name;
    std::int32_t files;  // -1: the Def is missing
    std::int32_t x;
    std::int32_t file;
    int draws;
    std::uint32_t first_cell;  // flags of (max(x, 0), 1)
    std::uint32_t def_cell;    // defs of (max(x, 0), 1)
  };
  const Case kCases[] = {
      {"one file still draws", 1, 1, -1, 1, 0x200, 41},
      {"missing def draws nothing and covers nothing", -1, 1, -1, 0, 0, 41},
      {"explicit file draws nothing", 4, 1, 3, 0, 0x30200, 41},
      {"a negative column is skipped", 2, -1, 1, 0, 0x10200, 0},
      {"a file word is shifted in whole", 2, 1, 386, 0, 0x1820200, 41},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OutdoorKit kit(2, 64, 64);
    if (c.files >= 0) kit.add_def(41, 16, 8, c.files);
    const Rng before = kit.build.rng;
    place_preset(kit.build, c.x, 1, 41, c.file);
    EXPECT_EQ(kit.build.rng, advanced(before, c.draws));
    const std::int32_t x = std::max(c.x, 0);
    EXPECT_EQ(kit.build.flags.at(x, 1), c.first_cell);
    EXPECT_EQ(kit.build.defs.at(x, 1), c.def_cell);
  }
}

TEST(OutdoorGrid, BorderMarkOnlyForBorderDefs) {
  OutdoorKit kit(2, 64, 64);
  kit.add_def(5, 8, 8, 0);
  kit.add_def(29, 16, 16, 0);
  place_preset(kit.build, 1, 1, 5, -1, true);
  place_preset(kit.build, 3, 3, 29, -1, true);
  EXPECT_EQ(kit.build.flags.at(1, 1), 0x201u);
  for (const auto& [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}})
    EXPECT_EQ(kit.build.flags.at(x, y), 0x200u);
  EXPECT_EQ(kit.build.defs.at(3, 3), 29u);
  EXPECT_EQ(kit.build.defs.at(4, 4), 0u);
  // Def 0 clears the def word only.
  place_preset(kit.build, 3, 3, 0);
  EXPECT_EQ(kit.build.defs.at(3, 3), 0u);
  EXPECT_EQ(kit.build.flags.at(3, 3), 0x200u);
}

TEST(OutdoorGrid, FreeAreaWidensBySides) {
  struct Case {
    const char* name;
    std::int32_t margin;
    unsigned sides;
    std::int32_t taken_x;
    std::int32_t taken_y;
    bool free;
  };
  const Case kCases[] = {
      {"footprint alone", 0, 15, 0, 0, true},
      {"margin all round meets the corner", 1, 15, 0, 0, false},
      {"upward only misses the left column", 1, 1, 0, 0, true},
      {"upward only meets the row above", 1, 1, 1, 0, false},
      {"rightward", 1, 2, 2, 1, false},
      {"downward", 1, 4, 1, 2, false},
      {"leftward", 1, 8, 0, 1, false},
      {"margin past the grid", 2, 15, 5, 5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OutdoorKit kit(2, 48, 48);
    kit.add_def(40, 8, 8, 0);
    kit.build.flags.set(c.taken_x, c.taken_y, 0x80);
    EXPECT_EQ(area_is_free(kit.build, 1, 1, 40, c.margin, c.sides), c.free);
  }
}

TEST(OutdoorGrid, FarPlacementOnNarrowGridsDrawsAndFails) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    int draws;
  };
  const Case kCases[] = {{16, 40, 1}, {40, 16, 1}, {8, 8, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width * 1000 + c.height);
    OutdoorKit kit(2, c.width, c.height);
    kit.add_def(52, 8, 8, 2);
    const Rng before = kit.build.rng;
    EXPECT_FALSE(place_preset_far(kit.build, ActPlacement{1, 0, 0, 8, 8}, 52, -1, 1, 15));
    EXPECT_EQ(kit.build.rng, advanced(before, c.draws));
  }
}

TEST(OutdoorGrid, FarPlacementTakesTheFarthestFreeCell) {
  OutdoorKit kit(2, 64, 48);
  kit.add_def(52, 8, 8, 0);
  const Rng before = kit.build.rng;
  // The other level lies left of the top-left corner: the farthest cell is the bottom-right one.
  ASSERT_TRUE(place_preset_far(kit.build, ActPlacement{1, -64, 0, 64, 48}, 52, 0, 0, 0));
  EXPECT_EQ(kit.build.defs.at(6, 4), 52u);
  EXPECT_EQ(kit.build.rng, advanced(before, 2));
}

TEST(OutdoorGrid, WarningsAreKeptOnce) {
  OutdoorKit kit(2, 8, 8);
  add_warning(kit.build, "vore: a");
  add_warning(kit.build, "vore: b");
  add_warning(kit.build, "vore: a");
  EXPECT_EQ(kit.warnings, (std::vector<std::string>{"vore: a", "vore: b"}));
}

// The level's ring in cells, from the head once round.
std::vector<std::pair<std::int32_t, std::int32_t>> ring_cells(const OutdoorBuild& build) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  std::int32_t p = build.border_head;
  do {
    out.emplace_back(build.border[static_cast<std::size_t>(p)].x,
                     build.border[static_cast<std::size_t>(p)].y);
    p = build.border[static_cast<std::size_t>(p)].next;
  } while (p != build.border_head && out.size() <= build.border.size());
  return out;
}

OutdoorNeighbour neighbour(std::int32_t level, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h, std::int32_t vis, bool is_preset = false) {
  OutdoorNeighbour n;
  n.placement = {level, x, y, w, h, 0, 0, 0};
  n.vis_slot = vis;
  n.is_preset = is_preset;
  return n;
}

TEST(OutdoorBorder, FourByThreeLevelWithoutNeighbours) {
  OutdoorKit kit(5, 32, 24);
  for (std::int32_t d = 4; d <= 15; ++d) kit.add_def(d, 8, 8, 3);
  collect_neighbours(kit.build);
  build_border_ring(kit.build);
  EXPECT_EQ(ring_cells(kit.build),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {0, 0}, {3, 0}, {3, 2}}));
  const Rng before = kit.build.rng;
  place_border_presets(kit.build);

  // The pieces in the order the ring places them; each Def draws once, at its first placement.
  struct Placed {
    std::int32_t def;
    std::int32_t x;
    std::int32_t y;
  };
  const Placed kOrder[] = {{5, 0, 1}, {5, 0, 0},  {9, 0, 0}, {6, 1, 0}, {6, 2, 0},
                           {6, 3, 0}, {10, 3, 0}, {7, 3, 1}, {7, 3, 2}, {11, 3, 2},
                           {4, 2, 2}, {4, 1, 2},  {4, 0, 2}, {8, 0, 2}};
  Rng rng = before;
  std::map<std::int32_t, std::int32_t> next_file;
  std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>
      cell;  // def, file
  for (const Placed& p : kOrder) {
    if (!next_file.count(p.def)) next_file[p.def] = static_cast<std::int32_t>(rng.below(3));
    next_file[p.def] = (next_file[p.def] + 1) % 3;
    cell[{p.x, p.y}] = {p.def, next_file[p.def]};
  }
  EXPECT_EQ(kit.build.rng, rng);
  EXPECT_EQ(kit.build.rng, advanced(before, 8));
  for (std::int32_t y = 0; y < 3; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      SCOPED_TRACE(x * 10 + y);
      const auto it = cell.find({x, y});
      if (it == cell.end()) {
        EXPECT_EQ(kit.build.defs.at(x, y), 0u);
        EXPECT_EQ(kit.build.flags.at(x, y), 0u);
        continue;
      }
      EXPECT_EQ(kit.build.defs.at(x, y), static_cast<std::uint32_t>(it->second.first));
      EXPECT_EQ(cell_file(kit.build.flags.at(x, y)), it->second.second);
      EXPECT_EQ(kit.build.flags.at(x, y) & 0xFFFFu, 0x201u);
    }
  }
}

TEST(OutdoorBorder, CornerKeys) {
  struct Case {
    std::int32_t key;
    std::int32_t code;
  };
  const Case kCases[] = {{34, 6}, {22, 7}, {-34, 8}, {-22, 5}, {-40, 1},
                         {40, 3}, {0, 0},  {33, 0},  {-41, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(border_corner_code(c.key), c.code);
  }
}

TEST(OutdoorBorder, SegmentWithinOneCellPlacesThatCellOnce) {
  // An 8 x 8 level: its four corners share one cell, which the merge leaves as two points.
  OutdoorKit kit(5, 8, 8);
  kit.add_def(7, 8, 8, 2);
  collect_neighbours(kit.build);
  build_border_ring(kit.build);
  ASSERT_EQ(ring_cells(kit.build).size(), 2u);
  const Rng before = kit.build.rng;
  place_border_presets(kit.build);
  EXPECT_EQ(kit.build.defs.at(0, 0), 7u);
  EXPECT_EQ(kit.build.rng, advanced(before, 1));
  Rng files = before;
  const std::int32_t first = static_cast<std::int32_t>(files.below(2));
  EXPECT_EQ(cell_file(kit.build.flags.at(0, 0)), (first + 2) % 2);
  EXPECT_EQ(kit.build.flags.at(0, 0) & 0xFFFFu, 0x201u);
}

TEST(OutdoorBorder, NeighboursJoinTheRingInOrder) {
  OutdoorKit kit(4, 48, 32);
  kit.def.neighbours = {neighbour(3, 0, -16, 16, 16, 1), neighbour(6, 16, -16, 16, 16, 2),
                        neighbour(9, 60, 60, 8, 8, 3)};
  collect_neighbours(kit.build);
  ASSERT_EQ(kit.build.neighbours.size(), 2u);
  EXPECT_EQ(kit.build.neighbours[0].placement.level, 6);
  EXPECT_EQ(kit.build.neighbours[1].placement.level, 3);
  EXPECT_EQ(kit.warnings, (std::vector<std::string>{"vore: neighbour 9 doesn't touch"}));
  build_border_ring(kit.build);
  EXPECT_EQ(ring_cells(kit.build), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                       {0, 3}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {5, 3}}));
  EXPECT_EQ(kit.build.border[1].flags, 1u);  // the corner where level 3 starts
  mark_neighbour_borders(kit.build);
  EXPECT_EQ(kit.build.links.at(0, 0), 0x20u);
  EXPECT_EQ(kit.build.links.at(1, 0), 0x20u);
  EXPECT_EQ(kit.build.links.at(2, 0), 0x40u);
  EXPECT_EQ(kit.build.links.at(3, 0), 0x40u);
  EXPECT_EQ(kit.build.links.at(4, 0), 0u);
}

TEST(OutdoorBorder, SpanEndingBeforeItsCornerAddsNoPoint) {
  // A level 3 of 2 x 1 cells. Each neighbour lies on a side's line but wholly before the corner
  // where that side starts, so the ring, its pieces and their file draws stay those of a level
  // without neighbours.
  using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;
  struct Case {
    const char* name;
    OutdoorNeighbour n;
    Cells ring;
    std::uint32_t head_flags;
  };
  const Cells bare = {{0, 0}, {1, 0}};
  const Case kCases[] = {
      {"left side, below the level", neighbour(2, -16, 8, 16, 8, 1), bare, 0},
      {"top, left of the level", neighbour(2, -24, -8, 8, 8, 1), bare, 0},
      {"right side, above the level", neighbour(2, 16, -16, 8, 8, 1), bare, 0},
      {"bottom, right of the level", neighbour(2, 24, 8, 8, 8, 1), bare, 0},
      // Reaching the corner: the corner takes the flag and the span's end is pushed after it.
      {"top, over the corner", neighbour(2, -8, -8, 16, 8, 1), {{0, 0}, {0, 0}, {1, 0}}, 1},
  };
  auto make = [](OutdoorKit& kit) {
    for (std::int32_t d = 4; d <= 15; ++d) kit.add_def(d, 8, 8, 3);
    collect_neighbours(kit.build);
    build_border_ring(kit.build);
  };
  OutdoorKit plain(3, 16, 8);
  make(plain);
  ASSERT_EQ(ring_cells(plain.build), bare);
  place_border_presets(plain.build);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OutdoorKit kit(3, 16, 8);
    kit.def.neighbours = {c.n};
    make(kit);
    ASSERT_EQ(kit.build.neighbours.size(), 1u);
    const Cells ring = ring_cells(kit.build);
    EXPECT_EQ(ring, c.ring);
    for (const auto& [x, y] : ring) EXPECT_TRUE(kit.build.flags.contains(x, y)) << x << "," << y;
    EXPECT_EQ(kit.build.border[static_cast<std::size_t>(kit.build.border_head)].flags,
              c.head_flags);
    if (ring != bare) continue;
    place_border_presets(kit.build);
    EXPECT_EQ(kit.build.rng, plain.build.rng);
    EXPECT_EQ(kit.build.defs.cells, plain.build.defs.cells);
    EXPECT_EQ(kit.build.flags.cells, plain.build.flags.cells);
  }
}

TEST(OutdoorBorder, GapsOfOutdoorNeighbours) {
  struct Case {
    const char* name;
    std::int32_t level;
    std::int32_t gap_x;
    std::int32_t gap_y;
    std::uint32_t gap_flags;
  };
  const Case kCases[] = {
      {"level 17 takes file 4", 17, 2, 0, 0x40401},
      {"another act-1 level file 3", 5, 2, 0, 0x30401},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Five cells along the top touch the neighbour.
    OutdoorKit kit(c.level, 40, 24);
    kit.def.neighbours = {neighbour(1, 0, -24, 40, 24, 0)};
    collect_neighbours(kit.build);
    build_border_ring(kit.build);
    mark_neighbour_borders(kit.build);
    place_border_presets(kit.build);
    EXPECT_EQ(kit.build.flags.at(c.gap_x, c.gap_y), c.gap_flags);
  }
  // A desert side going up with len 3 gets the pair 373, 372 at its middle.
  OutdoorKit desert(41, 40, 48);
  desert.add_def(372, 8, 8, 0);
  desert.add_def(373, 8, 8, 0);
  desert.def.neighbours = {neighbour(40, -40, 16, 40, 32, 0)};
  collect_neighbours(desert.build);
  build_border_ring(desert.build);
  place_border_presets(desert.build);
  EXPECT_EQ(desert.build.defs.at(0, 3), 373u);
  EXPECT_EQ(desert.build.defs.at(0, 4), 372u);
}

TEST(OutdoorBorder, PresetNeighbourSideGetsNoStraightPieces) {
  OutdoorKit kit(5, 32, 24);
  for (std::int32_t d = 4; d <= 15; ++d) kit.add_def(d, 8, 8, 0);
  kit.def.neighbours = {neighbour(8, 32, 0, 16, 24, 0, true)};
  collect_neighbours(kit.build);
  build_border_ring(kit.build);
  place_border_presets(kit.build);
  EXPECT_EQ(kit.build.defs.at(3, 1), 0u);
  EXPECT_EQ(kit.build.flags.at(3, 1), 0u);
}

TEST(OutdoorBorder, OpenBorderBlocksTheOutsideFromEachCorner) {
  OutdoorKit kit(5, 32, 32);
  kit.build.flags.set(2, 0, kBorderCell);
  kit.build.flags.set(0, 1, kBorderCell);
  kit.build.flags.set(3, 3, kBorderCell);
  mark_outside_cells(kit.build);
  // Each sweep runs row by row from its corner until a row starts on a border cell.
  const std::uint32_t b = kBlockedCell;
  const std::uint32_t e = kBorderCell;
  EXPECT_EQ(kit.build.flags.cells,
            (std::vector<std::uint32_t>{b, b, e, b, e, b, b, b, b, b, b, b, b, b, b, e}));
  // A closed border blocks nothing.
  OutdoorKit closed(5, 32, 32);
  for (std::int32_t i = 0; i < 4; ++i) {
    closed.build.flags.set(i, 0, e);
    closed.build.flags.set(i, 3, e);
    closed.build.flags.set(0, i, e);
    closed.build.flags.set(3, i, e);
  }
  const std::vector<std::uint32_t> before = closed.build.flags.cells;
  mark_outside_cells(closed.build);
  EXPECT_EQ(closed.build.flags.cells, before);
}

TEST(OutdoorBorder, CliffStretchUpTheLeftAndAlongTheTop) {
  OutdoorKit kit(4, 32, 24);
  collect_neighbours(kit.build);
  build_border_ring(kit.build);
  mark_cliff_stretch(kit.build);
  EXPECT_NE(kit.build.level_flags & kLevelCliff, 0u);
  EXPECT_EQ(kit.build.border[0].marked, 1);
  EXPECT_EQ(kit.build.border[1].marked, 1);
  EXPECT_EQ(kit.build.border[2].marked, 0);
  EXPECT_EQ(kit.build.border[3].marked, 0);
}

// A LvlSub map of group cells: Def d > 0 a wall naming border-family Def d, 'f' floor only, '.'
// nothing, '?' any Def.
constexpr std::int32_t kFree = -1;
constexpr std::int32_t kNone = -2;
constexpr std::int32_t kAnyDef = -3;

Ds1 group_map(const std::vector<std::vector<std::int32_t>>& rows, std::vector<Ds1Group> groups) {
  Ds1 d = Ds1::blank(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 1, 1);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const std::int32_t code = rows[y][x];
      const std::size_t i = y * rows[y].size() + x;
      if (code == kFree) d.floors[0][i].bits0_7 = 0x2;
      if (code == kAnyDef || code > 0) {
        d.walls[0][i].bits0_7 = 0x1;
        d.walls[0][i].bits8_13 = static_cast<std::uint8_t>(code == kAnyDef ? 63 : code - 3);
      }
    }
  }
  d.groups = std::move(groups);
  return d;
}

TEST(OutdoorStamps, GroupFitAndStamp) {
  // Pattern: border Def 5, then a free cell; variant 1: a '?' keeps the piece, Def 40 beside it.
  const Ds1 map = group_map({{5, kFree, kNone, 5, kNone, kNone, kAnyDef, 40}}, {{0, 0, 2, 1, 2}});
  const Ds1Group& g = map.groups[0];
  OutdoorKit kit(4, 40, 24);
  kit.add_def(40, 8, 8, 3);
  kit.build.defs.set(0, 1, 5);
  kit.build.flags.set(0, 1, 0x201);
  EXPECT_TRUE(grid_group_fits(kit.build, map, g, 0, 1, 1, false));
  EXPECT_FALSE(grid_group_fits(kit.build, map, g, 1, 1, 1, false));
  kit.build.flags.set(1, 1, 0x80);  // a road makes the free cell taken
  EXPECT_FALSE(grid_group_fits(kit.build, map, g, 0, 1, 1, false));
  kit.build.flags.set(1, 1, 0);
  kit.build.flags.set(0, 1, 0x601);  // a border gap refuses even a matching wall
  EXPECT_FALSE(grid_group_fits(kit.build, map, g, 0, 1, 1, false));
  kit.build.flags.set(0, 1, 0x201);

  const Rng before = kit.build.rng;
  stamp_grid_group(kit.build, map, g, 0, 1, 6, 1, false);
  EXPECT_EQ(kit.build.defs.at(0, 1), 5u);  // '?' writes nothing
  EXPECT_EQ(kit.build.defs.at(1, 1), 40u);
  EXPECT_EQ(kit.build.flags.at(1, 1), 0x200u);  // file 0, no draw
  EXPECT_EQ(kit.build.rng, before);
  // Variant 0: the same piece, which marks its cell as border, and a '.' cell that blocks.
  kit.add_def(5, 8, 8, 0);
  kit.build.flags.set(0, 1, 0x200);
  kit.build.flags.set(1, 1, 0x1281);
  stamp_grid_group(kit.build, map, g, 0, 1, 3, 1, false);
  EXPECT_EQ(kit.build.defs.at(0, 1), 5u);
  EXPECT_EQ(kit.build.flags.at(0, 1), 0x201u);
  EXPECT_EQ(kit.build.defs.at(1, 1), 0u);
  EXPECT_EQ(kit.build.flags.at(2, 1), 0u);
  EXPECT_EQ(kit.build.flags.at(1, 1), 0x100u);
  // A floor-only variant cell clears the whole word.
  const Ds1 floor = group_map({{kFree, kNone, kFree}}, {{0, 0, 1, 1, 1}});
  kit.build.flags.set(3, 1, 0x1281);
  stamp_grid_group(kit.build, floor, floor.groups[0], 3, 1, 2, 1, false);
  EXPECT_EQ(kit.build.flags.at(3, 1), 0u);
}

TEST(OutdoorStamps, GroupCellsByTable) {
  struct Case {
    std::uint32_t main;
    std::uint32_t sub;
    std::int32_t level;
    std::int32_t def;  // -5: skipped
  };
  const Case kCases[] = {{49, 1, 111, 915}, {49, 46, 111, 930}, {49, 20, 111, -6},
                         {48, 3, 111, 882}, {48, 3, 117, 958},  {48, 30, 111, 0},
                         {48, 31, 117, -5}, {0, 0, 111, -6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.main * 100 + c.sub);
    Ds1 map = Ds1::blank(1, 1, 1, 1);
    map.walls[0][0].bits0_7 = 0x1;
    map.walls[0][0].bits8_13 = static_cast<std::uint8_t>(c.sub);
    map.walls[0][0].bits20_25 = static_cast<std::uint8_t>(c.main);
    map.groups = {{0, 0, 1, 1, 0}};
    OutdoorKit kit(c.level, 24, 24);
    if (c.def == -5) {
      EXPECT_TRUE(grid_group_fits(kit.build, map, map.groups[0], 1, 1, 1, true));
      continue;
    }
    EXPECT_EQ(grid_group_fits(kit.build, map, map.groups[0], 1, 1, 1, true), c.def == 0);
    kit.build.defs.set(1, 1, static_cast<std::uint32_t>(c.def));
    EXPECT_TRUE(grid_group_fits(kit.build, map, map.groups[0], 1, 1, 1, true));
  }
}

LvlSubRow sub_row(std::int32_t type, std::int32_t bord_type, const Ds1* map) {
  LvlSubRow row;
  row.type = type;
  row.bord_type = bord_type;
  row.ds1 = map;
  return row;
}

TEST(OutdoorStamps, LvlSubTypeDrawsAndStops) {
  // Two free-pair groups; bord type 0 draws the start group and stamps once.
  const Ds1 map = group_map({{kFree, kFree, kNone, 40, 41, kNone, kNone, kNone},
                             {kFree, kNone, 42, kNone, kNone, kNone, kNone, kNone}},
                            {{0, 0, 2, 1, 1}, {0, 1, 1, 1, 1}});
  OutdoorKit kit(9, 48, 48);
  kit.add_def(40, 8, 8, 0);
  kit.add_def(41, 8, 8, 0);
  kit.add_def(42, 8, 8, 0);
  kit.tables.lvl_subs = {sub_row(0, 0, &map)};
  stamp_lvlsub_type(kit.build, 0);
  std::size_t stamped = 0;
  for (std::uint32_t d : kit.build.defs.cells) stamped += d >= 40 && d <= 42;
  EXPECT_TRUE(stamped == 1 || stamped == 2);
  const bool pair = std::count(kit.build.defs.cells.begin(), kit.build.defs.cells.end(), 40u) == 1;
  EXPECT_EQ(stamped, pair ? 2u : 1u);

  // Bord type 2 stamps every position that fits.
  OutdoorKit all(9, 48, 48);
  all.add_def(42, 8, 8, 0);
  all.tables.lvl_subs = {sub_row(0, 2, &map)};
  stamp_lvlsub_type(all.build, 0);
  EXPECT_EQ(std::count(all.build.defs.cells.begin(), all.build.defs.cells.end(), 42u), 36);
}

TEST(OutdoorStamps, GroupsLargerThanTheGridAreSkippedWithoutDraws) {
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case kCases[] = {
      {"both sides negative", 0x80000000u, 0x80000000u},
      {"too wide", 7, 1},
      {"too high", 1, 7},
      {"past 32 bits", 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Ds1 map = Ds1::blank(1, 1, 1, 1);
    map.groups = {{0, 0, c.width, c.height, 3}};
    OutdoorKit kit(9, 48, 48);
    kit.tables.lvl_subs = {sub_row(0, 1, &map)};
    const Rng before = kit.build.rng;
    const std::vector<std::uint32_t> flags = kit.build.flags.cells;
    stamp_lvlsub_type(kit.build, 0);
    EXPECT_EQ(kit.build.rng, before);
    EXPECT_EQ(kit.build.flags.cells, flags);
  }
}

TEST(OutdoorStamps, GroupPastTheLevelOnBothSidesStillHasItsArea) {
  // An 8 x 8 group on a 6 x 6-cell level: e = d = -1, whose product 1 gives the one position
  // (0, 0). The group's cells lie outside its one-cell map, so it fits and blocks its cells.
  Ds1 map = Ds1::blank(1, 1, 1, 1);
  map.groups = {{0, 0, 8, 8, 1}};
  OutdoorKit kit(9, 48, 48);
  kit.tables.lvl_subs = {sub_row(0, 1, &map)};
  const Rng before = kit.build.rng;
  stamp_lvlsub_type(kit.build, 0);
  // Two for the position, one for the variant.
  EXPECT_EQ(kit.build.rng, advanced(before, 3));
  EXPECT_EQ(kit.build.flags.cells, std::vector<std::uint32_t>(36, kBlockedCell));
  EXPECT_TRUE(kit.warnings.empty());

  // Far past the level on both sides the area is refused with a warning, before any draw.
  map.groups = {{0, 0, 0x80000000u, 0x80000000u, 1}};
  OutdoorKit far(9, 48, 48);
  far.tables.lvl_subs = {sub_row(0, 1, &map)};
  const Rng far_before = far.build.rng;
  stamp_lvlsub_type(far.build, 0);
  EXPECT_EQ(far.build.rng, far_before);
  EXPECT_EQ(far.warnings,
            (std::vector<std::string>{"vore: LvlSub group far larger than the level"}));
}

TEST(OutdoorStamps, TypeOneNeverStampsTwoTwoOnSmallAct1Areas) {
  // A 1 x 1 group on a 5 x 5-cell level gives a 5 x 5 area; (2, 2) is passed over.
  const Ds1 map = group_map({{kFree, kNone, 40}}, {{0, 0, 1, 1, 1}});
  OutdoorKit kit(2, 40, 32);
  kit.add_def(40, 8, 8, 0);
  kit.tables.lvl_subs = {sub_row(1, 2, &map)};
  stamp_lvlsub_type(kit.build, 1);
  EXPECT_EQ(kit.build.defs.at(2, 2), 0u);
  EXPECT_EQ(kit.build.defs.at(1, 1), 40u);
  EXPECT_EQ(kit.build.defs.at(3, 3), 40u);
}

TEST(OutdoorStamps, CliffCaveWithOnlyTheCliffFlagDrawsOnce) {
  OutdoorKit kit(4, 48, 48, 1, kLevelCliff);
  kit.build.defs.set(2, 0, 17);
  const Rng before = kit.build.rng;
  place_cliff_cave(kit.build);
  EXPECT_EQ(kit.build.rng, advanced(before, 1));
  EXPECT_EQ(kit.build.defs.at(2, 0), 24u);
  EXPECT_EQ(kit.build.level_flags, kLevelCliff | kLevelCave);
  EXPECT_TRUE(kit.warnings.empty());

  OutdoorKit none(4, 48, 48, 1, kLevelCliff);
  const Rng none_before = none.build.rng;
  place_cliff_cave(none.build);
  EXPECT_EQ(none.build.rng, advanced(none_before, 1));
  EXPECT_EQ(none.warnings,
            (std::vector<std::string>{"vore: no cliff for the cliff cave (game.exe stops here)"}));
}

TEST(OutdoorStamps, OddCliffScanReadsPastTheRowThroughTheLinearIndex) {
  // 6 cells wide, 10 high: an odd draw scans column 0-9 by row 0-5, reaching (0, 6) only as (6, 5).
  const std::uint32_t seed = seed_where([](Rng r) { return (r.next() & 1u) != 0; });
  OutdoorKit kit(4, 48, 80, seed, kLevelCliff);
  kit.add_def(24, 8, 8, 2);
  kit.build.defs.set(0, 6, 17);
  const Rng before = kit.build.rng;
  const std::vector<std::uint32_t> defs = kit.build.defs.cells;
  const std::vector<std::uint32_t> flags = kit.build.flags.cells;
  place_cliff_cave(kit.build);
  EXPECT_EQ(kit.build.rng, advanced(before, 2));  // the scan draw and Def 24's file draw
  EXPECT_EQ(kit.build.defs.cells, defs);
  EXPECT_EQ(kit.build.flags.cells, flags);
  EXPECT_EQ(kit.build.level_flags & kLevelCave, kLevelCave);
  EXPECT_TRUE(kit.warnings.empty());
}

TEST(OutdoorStamps, CornerCaveByTheFlags) {
  struct Case {
    std::uint32_t flags;
    std::int32_t level;
    std::int32_t def;
    std::int32_t east_x;  // x when the draw's low bit is clear
  };
  const Case kCases[] = {{0x10, 5, 51, 6}, {0x10, 2, 52, 6}, {0x8, 5, 51, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags * 1000 + static_cast<std::uint32_t>(c.level));
    const std::uint32_t seed = seed_where([](Rng r) { return (r.next() & 3u) == 0; });
    OutdoorKit kit(c.level, 80, 80, seed, c.flags);
    place_cliff_cave(kit.build);
    EXPECT_EQ(kit.build.defs.at(c.east_x, 6), static_cast<std::uint32_t>(c.def));
    EXPECT_NE(kit.build.level_flags & kLevelCave, 0u);
  }
}

TEST(OutdoorStamps, FillsByLevel) {
  OutdoorKit other(26, 48, 48);
  place_fills(other.build);
  EXPECT_EQ(other.warnings, (std::vector<std::string>{"vore: fills for level 26 not implemented"}));
  // Level 17 places Def 108 at (1, 1); it draws only for its file.
  OutdoorKit l17(17, 48, 48);
  const Rng before = l17.build.rng;
  place_fills(l17.build);
  EXPECT_EQ(l17.build.defs.at(1, 1), 108u);
  EXPECT_EQ(l17.build.rng, before);
}

TEST(OutdoorStamps, NearRoadTriesTheEightNeighboursInOrder) {
  OutdoorKit kit(4, 48, 48);
  kit.add_def(45, 8, 8, 0);
  kit.build.flags.set(2, 2, kRoadCell);
  kit.build.flags.set(1, 2, kBorderCell);  // (-1, 0) is taken, (0, -1) is next
  EXPECT_TRUE(place_near_road(kit.build, 45, -1));
  EXPECT_EQ(kit.build.defs.at(2, 1), 45u);
}

TEST(OutdoorStamps, ShrineAndWaypointCells) {
  OutdoorKit kit(4, 32, 32);
  const Rng before = kit.build.rng;
  mark_shrine_cells(kit.build, 5);
  // Four inner cells, one draw for k and two per candidate.
  EXPECT_EQ(kit.build.rng, advanced(before, 9));
  std::uint32_t links = 0;
  for (const auto& [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
    EXPECT_EQ(kit.build.flags.at(x, y), kShrineCell);
    links |= kit.build.links.at(x, y);
  }
  EXPECT_EQ(links, 0xF000u);

  OutdoorKit small(4, 16, 16);
  const Rng small_before = small.build.rng;
  mark_shrine_cells(small.build, 5);
  EXPECT_EQ(small.build.rng, advanced(small_before, 1));

  // Level 3: the gap cell toward level 2 at the corner gives the waypoint cell (1, 1).
  OutdoorKit l3(3, 48, 48);
  l3.def.neighbours = {neighbour(2, 0, -48, 48, 48, 3)};
  l3.build.links.set(0, 0, 0x80);
  l3.build.flags.set(0, 0, kBorderGap);
  const Rng l3_before = l3.build.rng;
  mark_waypoint_cell(l3.build);
  EXPECT_EQ(l3.build.links.at(1, 1), 0x20000u);
  EXPECT_EQ(l3.build.flags.at(1, 1), kWaypointCell);
  EXPECT_EQ(l3.build.rng, l3_before);
}

TEST(OutdoorStamps, WaypointBesideTheGapOnNarrowGrids) {
  // The gap cell toward level 2 clamps into 1 .. cells - 2, the upper bound last: a side of two
  // cells gives 0, a side of one cell -1, and then nothing is marked.
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int32_t gap_x;
    std::int32_t gap_y;
    bool marked;
    std::int32_t x;
    std::int32_t y;
  };
  const Case kCases[] = {
      {80, 16, 2, 0, true, 2, 0}, {16, 80, 0, 3, true, 0, 3}, {16, 16, 0, 1, true, 0, 0},
      {80, 8, 2, 0, false, 0, 0}, {8, 8, 0, 0, false, 0, 0},  {48, 48, 5, 0, true, 4, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width * 1000 + c.height);
    OutdoorKit kit(3, c.width, c.height);
    kit.def.neighbours = {neighbour(2, 0, -8, 8, 8, 3)};
    kit.build.links.set(c.gap_x, c.gap_y, 0x80);
    kit.build.flags.set(c.gap_x, c.gap_y, kBorderGap);
    const std::vector<std::uint32_t> links = kit.build.links.cells;
    const std::vector<std::uint32_t> flags = kit.build.flags.cells;
    const Rng before = kit.build.rng;
    mark_waypoint_cell(kit.build);
    EXPECT_EQ(kit.build.rng, before);
    if (!c.marked) {
      EXPECT_EQ(kit.build.links.cells, links);
      EXPECT_EQ(kit.build.flags.cells, flags);
      continue;
    }
    EXPECT_NE(kit.build.links.at(c.x, c.y) & 0x20000u, 0u);
    EXPECT_NE(kit.build.flags.at(c.x, c.y) & kWaypointCell, 0u);
  }
}

TEST(OutdoorStamps, InnerAreaOfTinyGridsDrawsButNeverWrites) {
  // cells - 2 is -1 on a grid of one cell and -2 on one of none: the product still makes
  // candidates, whose cells (x + 1, y + 1) lie outside and read as free.
  struct Case {
    const char* name;
    std::int32_t size;  // tiles on each side
    std::function<bool(OutdoorBuild&)> run;
    int draws;
    bool result;
  };
  const auto shrines = [](OutdoorBuild& b) { return mark_shrine_cells(b, 5), true; };
  const auto waypoint = [](OutdoorBuild& b) { return mark_waypoint_cell(b), true; };
  const auto random_def = [](std::int32_t def) {
    return [def](OutdoorBuild& b) { return place_preset_randomly(b, def, -1, 0, 15); };
  };
  const Case kCases[] = {
      {"shrines on one cell", 8, shrines, 1 + 2, true},
      {"shrines on no cell", 4, shrines, 1 + 8, true},
      {"waypoint on one cell", 8, waypoint, 2, true},
      {"waypoint on no cell", 4, waypoint, 8, true},
      {"a preset finds no room", 8, random_def(40), 2, false},
      // No footprint: the area test has no cell to refuse; the def goes nowhere.
      {"a missing def is placed nowhere", 8, random_def(77), 2, true},
      {"near a road, then at random", 8, [](OutdoorBuild& b) { return place_near_road(b, 40, -1); },
       4, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OutdoorKit kit(4, c.size, c.size);
    kit.add_def(40, 8, 8, 3);
    const Rng before = kit.build.rng;
    const std::vector<std::uint32_t> defs = kit.build.defs.cells;
    const std::vector<std::uint32_t> links = kit.build.links.cells;
    const std::vector<std::uint32_t> flags = kit.build.flags.cells;
    EXPECT_EQ(c.run(kit.build), c.result);
    EXPECT_EQ(kit.build.rng, advanced(before, c.draws));
    EXPECT_EQ(kit.build.defs.cells, defs);
    EXPECT_EQ(kit.build.links.cells, links);
    EXPECT_EQ(kit.build.flags.cells, flags);
    EXPECT_TRUE(kit.build.file_counters.empty());
  }
}

TEST(OutdoorStamps, ScatterDrawsOncePerCandidate) {
  OutdoorKit kit(76, 24, 16);
  kit.add_def(615, 8, 8, 0);
  const Rng before = kit.build.rng;
  scatter_presets(kit.build, 615, 615, 0);
  EXPECT_EQ(kit.build.rng, advanced(before, 6 * 2 + 6));
  EXPECT_EQ(std::count(kit.build.defs.cells.begin(), kit.build.defs.cells.end(), 615u), 6);
}

TEST(OutdoorStamps, CellWordsOfAMap) {
  Ds1 map = Ds1::blank(3, 2, 1, 1);
  map.floors[0][4].bits0_7 = 0x2;
  map.floors[0][4].bits8_13 = 5;
  map.floors[0][4].bits20_25 = 7;
  map.floors[0][4].bit31 = 1;
  EXPECT_EQ(ds1_cell_word(map, map.floors, 1, 1), 0x80700502u);
  EXPECT_EQ(ds1_cell_word(map, map.floors, 3, 0), 0u);
  EXPECT_EQ(ds1_cell_word(map, map.floors, -1, 0), 0u);
  EXPECT_EQ(ds1_cell_word(map, map.shadows, 1, 1), 0u);
  EXPECT_EQ(ds1_cell_word(map, {}, 1, 1), 0u);
}

TEST(OutdoorRoads, PathOfFiveCellsCostsSevenDraws) {
  // A cave entrance at (1, 1) leaves east; the hub is the middle cell (6, 1).
  OutdoorKit kit(5, 96, 24);
  kit.build.defs.set(1, 1, 51);
  const Rng before = kit.build.rng;
  const std::vector<Road> roads = build_roads(kit.build);
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(kit.build.rng, advanced(before, 7));
  for (std::int32_t x = 2; x <= 6; ++x) EXPECT_EQ(kit.build.flags.at(x, 1), kRoadCell);
  EXPECT_EQ(kit.build.flags.at(1, 1), 0u);
  // Hub target, three jittered points, the start, the end.
  ASSERT_EQ(roads[0].size(), 6u);
  EXPECT_EQ(roads[0].front().x, 6 * 8 + 3);
  EXPECT_EQ(roads[0][4].x, 19);
  EXPECT_EQ(roads[0][5].x, 11);
  EXPECT_EQ(roads[0][5].y, 11);
  EXPECT_TRUE(kit.warnings.empty());
}

TEST(OutdoorRoads, SevenEndsWarnOnceAndMakeSixRoads) {
  OutdoorKit kit(5, 128, 40);
  for (std::int32_t x = 1; x <= 13; x += 2) kit.build.defs.set(x, 2, 51);
  const std::vector<Road> roads = build_roads(kit.build);
  EXPECT_EQ(kit.build.road_ends.count, 6);
  EXPECT_EQ(roads.size(), 6u);
  EXPECT_EQ(kit.warnings, (std::vector<std::string>{"vore: more than 6 road ends"}));
  // The first six ends, column by column: the seventh at column 13 gets none.
  EXPECT_EQ(kit.build.road_ends.ends[5].x, 11 * 8 + 3);
}

TEST(OutdoorRoads, NeighbourEndsComeFirst) {
  OutdoorKit kit(3, 64, 64);
  kit.def.neighbours = {neighbour(1, -56, 0, 56, 40, 0), neighbour(26, 0, -40, 64, 40, 1)};
  collect_neighbours(kit.build);
  kit.build.defs.set(2, 2, 52);
  kit.build.flags.set(2, 2, 0x10200);
  collect_road_ends(kit.build);
  ASSERT_EQ(kit.build.road_ends.count, 3);
  const RoadEnds& e = kit.build.road_ends;
  EXPECT_EQ(e.ends[0].x, -56 + 59);
  EXPECT_EQ(e.ends[0].y, 19);
  EXPECT_EQ(e.ends[0].dir, 0);
  EXPECT_EQ(e.ends[1].x, 27);
  EXPECT_EQ(e.ends[1].y, -40 + 13);
  EXPECT_EQ(e.ends[2].dir, 1);  // a cave entrance of a file above 0 leaves south
  EXPECT_EQ(e.starts[0].x, 11);
  EXPECT_EQ(e.starts[2].y, 2 * 8 + 11);
}

TEST(OutdoorRoads, CellPathEdges) {
  OutdoorKit kit(5, 64, 64);
  // Neighbouring cells: the two of them, start first.
  EXPECT_EQ(find_cell_path(kit.build, 2, 2, 3, 2),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 2}, {3, 2}}));
  // A target walled in by presets is still reached from a cell beside it when that is the start.
  for (const auto& [x, y] : {std::pair{4, 3}, {6, 3}, {5, 2}, {5, 4}})
    kit.build.flags.set(x, y, kPresetCell);
  EXPECT_EQ(find_cell_path(kit.build, 5, 2, 5, 3).size(), 2u);
  EXPECT_TRUE(find_cell_path(kit.build, 1, 3, 5, 3).empty());
  // A straight way around nothing runs from the target back to the start.
  const auto path = find_cell_path(kit.build, 0, 0, 3, 0);
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path.front(), std::make_pair(3, 0));
  EXPECT_EQ(path.back(), std::make_pair(0, 0));
}

TEST(OutdoorRoads, WalledInTargetOnALargeGridEnds) {
  OutdoorKit kit(5, 4096, 4096);
  for (std::int32_t x = 299; x <= 301; ++x) {
    for (std::int32_t y = 299; y <= 301; ++y) {
      if (x != 300 || y != 300) kit.build.flags.set(x, y, kPresetCell);
    }
  }
  EXPECT_TRUE(find_cell_path(kit.build, 100, 300, 300, 300).empty());
  const Rng before = kit.build.rng;
  kit.build.road_ends.count = 0;
  kit.build.defs.set(99, 300, 51);
  kit.build.defs.set(299, 300, 0);
  // The hub lands on a free cell; a road that finds no way makes no draws.
  EXPECT_TRUE(find_cell_path(kit.build, 301, 305, 300, 300).empty());
  EXPECT_EQ(kit.build.rng, before);
}

TEST(OutdoorRoads, RiverFileTableAsGiven) {
  struct Case {
    std::uint32_t left_def;
    std::uint32_t right_def;
    std::uint32_t left_flags;
    std::uint32_t right_flags;
  };
  // Rows 1 to 3 of the table: 386 is shifted in whole, 6 and 8 are files no map has.
  const Case kCases[] = {{1, 1, 0x200, 0x60200}, {2, 2, 0x1820200, 0x200}, {3, 3, 0x200, 0x80200}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.left_def);
    OutdoorKit kit(5, 32, 24);
    kit.add_def(26, 8, 8, 4);
    kit.add_def(27, 8, 8, 4);
    for (std::int32_t y = 0; y < 3; ++y) {
      kit.build.defs.set(1, y, c.left_def);
      kit.build.defs.set(2, y, c.right_def);
    }
    const Rng before = kit.build.rng;
    place_river(kit.build, 1);
    EXPECT_EQ(kit.build.rng, before);
    EXPECT_EQ(kit.build.flags.at(1, 1), c.left_flags);
    EXPECT_EQ(kit.build.flags.at(2, 1), c.right_flags);
    EXPECT_EQ(kit.build.defs.at(1, 1), 26u);
    EXPECT_EQ(kit.build.defs.at(2, 1), 27u);
  }
}

TEST(OutdoorRoads, RiverAndBridge) {
  // Flags 0x10: a river down the middle columns and a bridge on a row whose sides are free.
  OutdoorKit kit(5, 64, 48, 1, 0x10);
  kit.add_def(26, 8, 8, 4);
  kit.add_def(27, 8, 8, 4);
  kit.add_def(28, 8, 8, 4);
  const Rng before = kit.build.rng;
  place_fixed_presets(kit.build);
  std::int32_t bridges = 0;
  for (std::int32_t y = 0; y < 6; ++y) {
    SCOPED_TRACE(y);
    const bool bridge = kit.build.defs.at(3, y) == 28;
    bridges += bridge;
    EXPECT_EQ(kit.build.defs.at(4, y), bridge ? 28u : 27u);
    if (bridge) {
      EXPECT_EQ(cell_file(kit.build.flags.at(3, y)), 1);
      EXPECT_EQ(cell_file(kit.build.flags.at(4, y)), 2);
    }
  }
  EXPECT_EQ(bridges, 1);
  EXPECT_NE(kit.build.level_flags & kLevelCave, 0u);
  // The bridge row draw, then the cave entrance's candidate list (6 x 4 inner cells).
  EXPECT_EQ(kit.build.rng, advanced(before, 1 + 6 * 4 * 2));
  EXPECT_TRUE(kit.warnings.empty());

  // A cliff border cell in the river columns: no river and no bridge draw.
  OutdoorKit cliff(5, 64, 48, 1, 0x10 | kLevelCave);
  cliff.build.flags.set(4, 0, kCliffBorder);
  const Rng cliff_before = cliff.build.rng;
  place_fixed_presets(cliff.build);
  EXPECT_EQ(cliff.build.rng, cliff_before);
  EXPECT_EQ(cliff.build.defs.at(3, 2), 0u);
}

TEST(OutdoorLevel, ThirteenWidePresetMakesTwoChunksARow) {
  LevelTables tables;
  LvlPrestDef wide;
  wide.size_x = 13;
  wide.size_y = 8;
  tables.prest_defs[108] = wide;
  const OutdoorLevelDef def = level_def(17, 48, 32, 0);
  const OutdoorLayout out = build_outdoor_level(tables, def, 5);
  std::vector<const LayoutRoom*> chunks;
  for (const LayoutRoom& r : out.rooms) {
    if (r.kind == kPresetRoom && r.def == 108) chunks.push_back(&r);
  }
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0]->x, 8);
  EXPECT_EQ(chunks[1]->x, 16);
  EXPECT_EQ(chunks[1]->width, 8);
  EXPECT_EQ(chunks[1]->origin_x, 8);
  EXPECT_NE(
      std::find(out.warnings.begin(), out.warnings.end(), "vore: preset 108 file 0 not loaded"),
      out.warnings.end());
}

TEST(OutdoorLevel, ChunkRoomsStopAtTheLargestLevelSide) {
  LevelTables tables;
  LvlPrestDef huge;
  huge.size_x = 1 << 30;
  huge.size_y = 8;
  tables.prest_defs[108] = huge;
  const OutdoorLayout out = build_outdoor_level(tables, level_def(17, 48, 32, 0), 5);
  const auto chunks = std::count_if(out.rooms.begin(), out.rooms.end(),
                                    [](const LayoutRoom& r) { return r.def == 108; });
  EXPECT_EQ(chunks, kMaxLevelTiles / 8);
}

TEST(OutdoorLevel, LvlSubWalkOfAPlainCell) {
  struct Case {
    const char* name;
    std::int32_t theme;
    std::uint32_t mask;
  };
  const Case kCases[] = {{"rows of the type until another type", 0, 0x3},
                         {"a theme past the five", 7, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LevelTables tables;
    LvlSubRow row;
    row.prob = {100, 100, 100, 100, 100};
    row.dt1_mask = 0x10;
    for (std::int32_t type : {5, 5, 7, 5}) {
      row.type = type;
      tables.lvl_subs.push_back(row);
    }
    tables.lvl_subs[3].dt1_mask = 0x20;
    OutdoorLevelDef def = level_def(17, 8, 8, 0);
    def.sub_type = 5;
    def.sub_theme = c.theme;
    def.level_type = 2;
    const OutdoorLayout out = build_outdoor_level(tables, def, 9);
    ASSERT_EQ(out.cells.size(), 1u);
    EXPECT_EQ(out.cells[0].sub_mask, c.mask);
    EXPECT_EQ(out.cells[0].dt1_mask, c.mask != 0 ? 0x44113u : 0x44103u);
  }
}

TEST(OutdoorLevel, PlainCellsDrawOnceEach) {
  // Level 17 without pieces: 2 x 1 cells, the fill outside the grid; only the rooms draw.
  LevelTables tables;
  const OutdoorLevelDef def = level_def(17, 16, 8, 0);
  const OutdoorLayout out = build_outdoor_level(tables, def, 0x0000029A00001234ull);
  ASSERT_EQ(out.rooms.size(), 2u);
  Rng rng(0x1234, 666);
  for (const LayoutRoom& r : out.rooms) {
    std::uint32_t seed = 0;
    std::uint32_t high = 0;
    draw_room_seed(rng, seed, high);
    EXPECT_EQ(r.seed, seed);
    EXPECT_EQ(r.seed_high, 666u);
    EXPECT_EQ(r.kind, kPlainRoom);
  }
  EXPECT_EQ(out.cells.size(), 2u);
  EXPECT_EQ(out.cells[1].x, 8);
}

TEST(OutdoorLevel, LevelsWithoutStagesOfTheirOwn) {
  LevelTables tables;
  const OutdoorLayout out = build_outdoor_level(tables, level_def(1, 32, 24, 0), 1);
  EXPECT_EQ(out.warnings, (std::vector<std::string>{"vore: outdoor level 1 not implemented",
                                                    "vore: fills for level 1 not implemented"}));
  EXPECT_NE(out.level_flags & kLevelCliff, 0u);
  EXPECT_FALSE(has_outdoor_stages(1));
  EXPECT_TRUE(has_outdoor_stages(39));
  // Hostile placements are bounded before any grid is made.
  OutdoorLevelDef wild = level_def(4, 1 << 30, -5, 0);
  wild.placement.x = INT32_MAX;
  wild.neighbours = {neighbour(1, INT32_MIN, 0, INT32_MAX, 8, 9)};
  const OutdoorLayout bounded = build_outdoor_level(tables, wild, 1);
  EXPECT_EQ(bounded.cells_x, kMaxLevelTiles / 8);
  EXPECT_EQ(bounded.cells_y, 0);
}

TEST(OutdoorLevel, TileFilesScopeClearsThePointer) {
  LevelTables tables;
  auto* sets = reinterpret_cast<LevelTileSets*>(&tables);
  {
    const BuildTileFilesScope scope(tables, sets);
    EXPECT_EQ(tables.build_tile_files, sets);
  }
  EXPECT_EQ(tables.build_tile_files, nullptr);
}

}  // namespace
}  // namespace krv::game
