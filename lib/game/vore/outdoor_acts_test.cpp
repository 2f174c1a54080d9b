// The act 2-5 outdoor scripts and the outdoor cell tiles, checked by cells and generator states.
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "game/vore/level_tile_sets.hpp"
#include "game/vore/outdoor_acts.hpp"
#include "game/vore/outdoor_border.hpp"
#include "game/vore/outdoor_cell_tiles.hpp"
#include "game/vore/outdoor_level.hpp"
#include "game/vore/outdoor_test_kit.hpp"

namespace krv::game {
namespace {

// Every (x, y, file) whose cell holds `def` as a preset's top-left cell, in row order.
std::vector<std::array<std::int32_t, 3>> placed(const OutdoorBuild& build, std::int32_t def) {
  std::vector<std::array<std::int32_t, 3>> out;
  for (std::int32_t y = 0; y < build.cells_y; ++y) {
    for (std::int32_t x = 0; x < build.cells_x; ++x) {
      if (build.defs.at(x, y) == static_cast<std::uint32_t>(def))
        out.push_back({x, y, cell_file(build.flags.at(x, y))});
    }
  }
  return out;
}

TEST(OutdoorJungle, SpecialBlocksOfLevel77TakeTheVariantsFiles) {
  // u = 3 with three big cells: the files of row 3, (1, 2, 0).
  OutdoorKit kit(77, 96, 32, seed_where([](Rng r) { return r.next() % 6 == 3; }));
  kit.def.jungle_cells = {575, 580, 590};
  kit.def.jungle_big_cells = 3;
  for (std::int32_t d : {585, 590, 600}) kit.add_def(d, 32, 32, 3);
  const Rng before = kit.build.rng;
  place_jungle(kit.build);
  EXPECT_EQ(kit.build.rng, advanced(before, 1));
  EXPECT_EQ(placed(kit.build, 585), (std::vector<std::array<std::int32_t, 3>>{{0, 0, 1}}));
  EXPECT_EQ(placed(kit.build, 590), (std::vector<std::array<std::int32_t, 3>>{{4, 0, 2}}));
  EXPECT_EQ(placed(kit.build, 600), (std::vector<std::array<std::int32_t, 3>>{{8, 0, 0}}));
}

TEST(OutdoorJungle, ShortListsAndNarrowLevels) {
  struct Case {
    const char* what;
    std::int32_t level;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::int32_t> cells;
    std::int32_t def;  // expected at (0, 0) or (0, 4)
    std::int32_t y;
    std::int32_t file;
    bool warned;
  };
  // clang-format off
  const Case kCases[] = {
      {"level 78's first row reads entry 1 past a one-entry list as 0", 78, 32, 32, {7}, 574, 0, 1,
       false},
      {"level 76 with one block across reads the special row past the list", 76, 32, 64, {9, 9},
       573, 4, 0, false},
      {"a list shorter than the blocks", 76, 64, 64, {9}, 0, 0, 0, true},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OutdoorKit kit(c.level, c.width, c.height);
    kit.def.jungle_cells = c.cells;
    kit.add_def(573, 32, 32, 2);
    kit.add_def(574, 32, 32, 2);
    const Rng before = kit.build.rng;
    place_jungle(kit.build);
    EXPECT_EQ(kit.build.rng, advanced(before, c.warned ? 0 : 1));
    EXPECT_EQ(!kit.warnings.empty(), c.warned);
    if (c.def != 0) {
      EXPECT_EQ(placed(kit.build, c.def),
                (std::vector<std::array<std::int32_t, 3>>{{0, c.y, c.file}}));
    }
  }
  // The variant is drawn also on a level without block rows.
  OutdoorKit flat(77, 96, 16);
  const Rng before = flat.build.rng;
  place_jungle(flat.build);
  EXPECT_EQ(flat.build.rng, advanced(before, 1));
}

TEST(OutdoorVelmoor, WideGateSkipsTheCellAfterIt) {
  OutdoorKit kit(81, 64, 48);
  for (std::int32_t d = 636; d <= 645; ++d) kit.add_def(d, 8, 8, 0);
  place_velmoor_walls(kit.build, 636, 3, 100, true, false, false);
  std::vector<std::uint32_t> top;
  for (std::int32_t x = 0; x < 8; ++x) top.push_back(kit.build.defs.at(x, 0));
  EXPECT_EQ(top, (std::vector<std::uint32_t>{641, 636, 636, 644, 0, 636, 636, 640}));
  EXPECT_EQ(kit.build.defs.at(0, 3), 639u);
  EXPECT_EQ(kit.build.defs.at(7, 3), 638u);
  EXPECT_EQ(kit.build.defs.at(0, 5), 643u);
  EXPECT_EQ(kit.build.defs.at(7, 5), 642u);
}

TEST(OutdoorVelmoor, FirstUseOfEachDefDraws) {
  struct Case {
    std::int32_t level;
    int draws;
  };
  // Level 82's one piece has an explicit file; 83 draws once per Def with files (five of six).
  const Case kCases[] = {{82, 0}, {83, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    OutdoorKit kit(c.level, 64, 64);
    kit.add_def(652, 64, 64, 2);
    for (std::int32_t d = 653; d <= 658; ++d) kit.add_def(d, 16, 16, d == 655 ? 0 : 2);
    const Rng before = kit.build.rng;
    place_velmoor(kit.build);
    EXPECT_EQ(kit.build.rng, advanced(before, c.draws));
  }
}

TEST(OutdoorDesert, RotatingListsStartAtTheirDraw) {
  // [396, 397] with a first draw of 1 places 397 first.
  OutdoorKit kit(43, 80, 80, seed_where([](Rng r) { return r.below(2) == 1; }));
  kit.add_def(396, 8, 8, 0);
  kit.add_def(397, 8, 8, 0);
  place_rotating(kit.build, {396, 397}, false);
  ASSERT_EQ(placed(kit.build, 396).size(), 1u);
  ASSERT_EQ(placed(kit.build, 397).size(), 1u);
  // Both are placed at the first free candidate of fresh shuffles: replay them.
  OutdoorKit replay(43, 80, 80, seed_where([](Rng r) { return r.below(2) == 1; }));
  replay.build.rng.next();
  const auto first = candidate_cells(replay.build, 8, 8).front();
  EXPECT_EQ(placed(kit.build, 397)[0][0], first.first + 1);
  EXPECT_EQ(placed(kit.build, 397)[0][1], first.second + 1);

  // Every file of one Def after one start draw: PF([395]) with three files.
  OutdoorKit every(43, 80, 80);
  every.add_def(395, 8, 8, 3);
  const Rng before = every.build.rng;
  place_rotating(every.build, {395}, true);
  std::vector<std::int32_t> files;
  for (const auto& p : placed(every.build, 395)) files.push_back(p[2]);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(every.build.rng, advanced(before, 1 + 3 * 2 * 64));

  // A Def with more files than the file field holds places 16 and warns.
  OutdoorKit wide(43, 80, 80);
  wide.add_def(395, 8, 8, 40);
  place_rotating(wide.build, {395}, true);
  EXPECT_EQ(placed(wide.build, 395).size(), 16u);
  EXPECT_EQ(wide.warnings,
            (std::vector<std::string>{"vore: LvlPrest def 395 has more than 16 files"}));
  // An empty list draws nothing.
  const Rng still = wide.build.rng;
  place_rotating(wide.build, {}, true);
  EXPECT_EQ(wide.build.rng, still);
}

TEST(OutdoorDesert, RiverTemplateIsOneDraw) {
  OutdoorKit kit(42, 80, 80, seed_where([](Rng r) { return (r.next() & 7u) == 5; }));
  kit.add_def(379, 16, 16, 3);
  kit.add_def(380, 16, 16, 2);
  kit.add_def(381, 16, 16, 2);
  const Rng before = kit.build.rng;
  place_river_template(kit.build);
  EXPECT_EQ(placed(kit.build, 379),
            (std::vector<std::array<std::int32_t, 3>>{{4, 0, 1}, {4, 8, 2}}));
  EXPECT_EQ(placed(kit.build, 381).size(), 1u);
  EXPECT_EQ(placed(kit.build, 380).size(), 2u);
  // The template's draw, then one first-use draw each for 381 and 380.
  EXPECT_EQ(kit.build.rng, advanced(before, 3));
}

TEST(OutdoorPlains, Level104PlacesItsCornerByTheFlags) {
  struct Case {
    std::uint32_t flags;
    std::vector<std::array<std::int32_t, 3>> at;
  };
  const Case kCases[] = {
      {0, {}}, {0x400000, {{0, 1, 0}}}, {0x800000, {{0, 4, 0}}}, {0xC00000, {{0, 1, 0}}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    OutdoorKit kit(104, 80, 80, 1, c.flags);
    kit.add_def(798, 8, 8, 1);
    place_act4_plains(kit.build);
    EXPECT_EQ(placed(kit.build, 798), c.at);
  }
}

TEST(OutdoorSanctum, FirstUsesDraw) {
  OutdoorKit kit(108, 128, 128);
  for (std::int32_t d : {836, 857, 858, 859, 860, 861, 862}) kit.add_def(d, 24, 24, 2);
  const Rng before = kit.build.rng;
  place_sanctum(kit.build);
  EXPECT_EQ(kit.build.rng, advanced(before, 7));
  EXPECT_EQ(kit.build.defs.at(6, 6), 862u);
  EXPECT_EQ(placed(kit.build, 836).size(), 19u);
}

TEST(OutdoorAct5, SiegeStripsRunOutOnTwelveCells) {
  OutdoorKit kit(110, 96, 64);
  for (std::int32_t d = 865; d < 880; ++d) kit.add_def(d, 16, 64, 1);
  const Rng before = kit.build.rng;
  place_siege_strips(kit.build);
  EXPECT_EQ(kit.build.rng, before);
  for (std::int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kit.build.defs.at(10 - 2 * i, 0), static_cast<std::uint32_t>(865 + i));
    EXPECT_EQ(kit.build.flags.at(10 - 2 * i, 7), kPresetCell);
  }
  EXPECT_EQ(kit.warnings, (std::vector<std::string>{"vore: the siege strips don't fit"}));

  OutdoorKit missing(110, 96, 64);
  missing.add_def(865, 4, 64, 1);  // narrower than a cell
  place_siege_strips(missing.build);
  EXPECT_EQ(missing.warnings, (std::vector<std::string>{"vore: siege strip 865 missing"}));
}

TEST(OutdoorAct5, DoorsDrawTheirSecondPairWhateverTheFirstPlaced) {
  struct Case {
    const char* what;
    std::int32_t width;
    std::int32_t doors;  // door stamps on the grid
    int draws;
  };
  const Case kCases[] = {
      // Three doors in step 1 on a grid of only door cells: the first 3 pairs, then step 2's pair.
      {"full", 32, 64, 3 * 2 + 2},
      // No door cell at all: 90 pairs, then step 2's pair, and the warning.
      {"none", 32, 0, 90 * 2 + 2},
      // One cell across: no draws for bx.
      {"narrow", 8, 0, 90 + 1},
  };
  // A generator whose first three pairs name three different cells of a 2 x 2 half grid.
  const std::uint32_t seed = seed_where([](Rng r) {
    std::vector<std::uint32_t> cells;
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t bx = r.below(2);
      cells.push_back(bx * 2 + r.below(2));
    }
    std::sort(cells.begin(), cells.end());
    return std::unique(cells.begin(), cells.end()) == cells.end();
  });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OutdoorKit kit(111, c.width, 32, seed);
    kit.add_def(915, 8, 8, 0);
    kit.add_def(931, 8, 8, 0);
    for (std::int32_t k = 0; k < c.doors && k < kit.build.cells_x * kit.build.cells_y; ++k) {
      place_preset(kit.build, k % kit.build.cells_x, k / kit.build.cells_x, 915, 0, false);
    }
    const Rng before = kit.build.rng;
    place_highland_doors(kit.build);
    EXPECT_EQ(kit.build.rng, advanced(before, c.draws));
    EXPECT_EQ(placed(kit.build, 931).size(), c.doors > 0 ? 3u : 0u);
    EXPECT_EQ(kit.warnings.empty(), c.doors > 0);
  }
}

TEST(OutdoorAct5, BarricadeRingLinedFromInside) {
  OutdoorKit kit(112, 64, 48);
  for (std::int32_t d = 881; d <= 914; ++d) kit.add_def(d, 16, 16, 0);
  build_border_ring(kit.build);
  place_barricade_border(kit.build);
  // An 8 x 6-cell ring on the even cells below its points: corners by code, straights by
  // direction; the cells within a piece's footprint keep no def of their own.
  const std::vector<std::vector<std::uint32_t>> ring = {
      {886, 0, 883, 0, 883, 0, 887, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
      {882, 0, 0, 0, 0, 0, 884, 0},     {0, 0, 0, 0, 0, 0, 0, 0},
      {885, 0, 881, 0, 881, 0, 888, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
  for (std::int32_t y = 0; y < 6; ++y) {
    for (std::int32_t x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(kit.build.defs.at(x, y),
                ring[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
      if (ring[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != 0) {
        EXPECT_EQ(kit.build.flags.at(x, y) & (kPresetCell | kBorderCell),
                  kPresetCell | kBorderCell);
      }
    }
  }
  // The lining walks down the right side and along the bottom to (0, 4).
  line_barricade(kit.build);
  EXPECT_TRUE(kit.warnings.empty());
  EXPECT_EQ(kit.build.defs.at(6, 0), 906u);
  EXPECT_EQ(kit.build.defs.at(6, 2), 884u + 12);
  EXPECT_EQ(kit.build.defs.at(6, 4), 888u + 12);
  EXPECT_EQ(kit.build.defs.at(2, 4), 881u + 12);
  EXPECT_EQ(kit.build.defs.at(0, 4), 905u);
  EXPECT_EQ(kit.build.defs.at(2, 0), 883u);

  // A ring without pieces stops the walk at once; the two end pieces are still placed.
  OutdoorKit bare(112, 64, 48);
  build_border_ring(bare.build);
  line_barricade(bare.build);
  EXPECT_EQ(bare.warnings, (std::vector<std::string>{"vore: barricade walk off its border"}));
  EXPECT_EQ(bare.build.defs.at(6, 0), 906u);
  EXPECT_EQ(bare.build.defs.at(0, 4), 905u);
}

// A LvlSub map whose one floor layer has floor cells, whose shadow layer has shadow words where
// `shadows` says, and whose groups are given.
Ds1 stamp_map(std::int32_t width, std::int32_t height, std::vector<Ds1Group> groups,
              bool shadows = false) {
  Ds1 d = Ds1::blank(width, height, 1, 1);
  for (Ds1Cell& c : d.floors[0]) c.bits0_7 = 0x2;
  if (shadows) {
    for (Ds1Cell& c : d.shadows[0]) {
      c.bits26_30 = 0x2;  // bit 0x8000000 of the word
      c.bits8_13 = 3;
    }
  }
  d.groups = std::move(groups);
  return d;
}

struct CellKit {
  CellKit() {
    cell.seed = 77;
    for (std::size_t r = 0; r < 8; ++r) {
      for (std::size_t c = 0; c < 8; ++c) cell.floor[r * 9 + c] = 0x40002;
    }
  }
  LvlSubRow& add_row(const Ds1* map, std::int32_t trials, std::int32_t max,
                     std::int32_t check_all = 0) {
    LvlSubRow row;
    row.type = 5;
    row.check_all = check_all;
    row.ds1 = map;
    row.trials.fill(trials);
    row.max.fill(max);
    tables.lvl_subs.push_back(row);
    return tables.lvl_subs.back();
  }
  LevelTables tables;
  OutdoorCell cell;
  std::vector<std::string> warnings;
};

TEST(OutdoorCellTiles, RoadSegmentsAndCorners) {
  // A cell at tiles (8, 0): the grid covers tiles 7 to 17 and -1 to 9.
  RoadGrid grid;
  grid.x = 7;
  grid.y = -1;
  mark_road_segment(grid, {10, 4}, {12, 9});
  std::vector<std::pair<std::int32_t, std::int32_t>> marked;
  for (std::int32_t gy = 0; gy < 11; ++gy) {
    for (std::int32_t gx = 0; gx < 11; ++gx) {
      if (grid.at(gx, gy)) marked.emplace_back(gx + 7, gy - 1);
    }
  }
  const std::vector<std::pair<std::int32_t, std::int32_t>> want = {
      {10, 4}, {11, 4}, {10, 5}, {11, 5}, {10, 6}, {11, 6},
      {11, 7}, {12, 7}, {11, 8}, {12, 8}, {11, 9}, {12, 9}};
  EXPECT_EQ(marked, want);
  // A long flat segment far to the left still marks its two rows where it crosses the grid.
  RoadGrid flat;
  flat.x = 0;
  flat.y = 0;
  mark_road_segment(flat, {-100000, 3}, {5, 3});
  for (std::int32_t gx = 0; gx < 11; ++gx) {
    SCOPED_TRACE(gx);
    EXPECT_EQ(flat.at(gx, 3), gx <= 5);
    EXPECT_EQ(flat.at(gx, 4), gx <= 5);
    EXPECT_FALSE(flat.at(gx, 2));
  }
  EXPECT_EQ(road_shape(0x40), 13u);
  EXPECT_EQ(road_shape(0), 0u);
  EXPECT_EQ(road_shape(0xFF), 1u);
}

TEST(OutdoorCellTiles, FillFloorsRoadsDefaultsAndMergeBits) {
  struct Case {
    const char* what;
    std::int32_t level;
    std::int32_t level_type;
    std::uint32_t corner;  // floor word at (4, 4) of the cell
    std::uint32_t plain;   // floor word at (1, 1)
  };
  // Corner (4, 4) has road neighbours right, below and below right: mask 0x68, sub index 23.
  constexpr std::uint32_t kRoadCorner = 23u << 8 | 0x82;
  const Case kCases[] = {
      {"act 1 road", 4, 2, kRoadCorner, 0x40002},
      {"desert levels draw no roads", 41, 6, 0x40002, 0x40002},
      {"jungle default floor", 77, 16, kRoadCorner, 0x40102},
      {"highlands default only on 117", 111, 31, kRoadCorner, 0x40002},
      // A road word has sub-index bits, so it takes no default floor.
      {"level 117 default", 117, 31, kRoadCorner, 0x640002},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    LevelTables tables;
    OutdoorLevelDef def = level_def(c.level, 64, 64, 0);
    def.level_type = c.level_type;
    def.placement.x = 100;
    OutdoorCell cell;
    cell.x = 8;
    cell.seed = 5;
    // A road running right from the cell's (4, 4), two tiles wide.
    const std::vector<Road> roads = {{{112, 4}, {200, 4}}};
    std::vector<std::string> warnings;
    fill_outdoor_cell(cell, tables, def, roads, warnings);
    EXPECT_EQ(cell.floor[4 * 9 + 4], c.corner);
    EXPECT_EQ(cell.floor[1 * 9 + 1], c.plain);
    EXPECT_EQ(cell.floor[0] & 0x4u, 0x4u);
    EXPECT_EQ(cell.wall[8 * 9 + 3], 0x4u);
    EXPECT_EQ(cell.rng, Rng(5, 666));
    EXPECT_TRUE(warnings.empty());
  }
}

TEST(OutdoorCellTiles, StampDrawsByTrials) {
  const Ds1 narrow = stamp_map(8, 2, {{0, 0, 2, 1, 0}});
  const Ds1 full_width = stamp_map(8, 2, {{0, 0, 8, 1, 0}});
  const Ds1 no_groups = stamp_map(8, 2, {});
  struct Case {
    const char* what;
    const Ds1* map;
    std::int32_t trials;
    std::int32_t max;
    int draws;
    bool stamped;
  };
  const Case kCases[] = {
      // t = -1 on an 8-wide group: the group draw only, each repetition.
      {"full width shuffle", &full_width, -1, 2, 2, false},
      // t = -1: the group draw, then the 6 x 7 shuffle, stamped at its first free position.
      {"shuffle", &narrow, -1, 1, 1 + 2 * 42, true},
      // t > 0: the group draw and one pair per trial; the first fits.
      {"trials", &narrow, 5, 1, 1 + 2, true},
      {"zero trials", &narrow, 0, 1, 1, false},
      {"no groups stamps and draws nothing", &no_groups, 3, 4, 0, false},
      {"max below one", &narrow, 3, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CellKit kit;
    kit.add_row(c.map, c.trials, c.max);
    Rng rng(9);
    stamp_cell_lvlsub(kit.cell, kit.tables, rng, 5, 0, 0x1, kit.warnings);
    EXPECT_EQ(rng, advanced(Rng(9), c.draws));
    const bool any = std::any_of(kit.cell.floor.begin(), kit.cell.floor.end(),
                                 [](std::uint32_t w) { return (w & 0x80) != 0; });
    EXPECT_EQ(any, c.stamped);
    EXPECT_TRUE(kit.warnings.empty());
  }
  // Types below 0 and themes outside 0-4 do nothing.
  CellKit kit;
  kit.add_row(&narrow, 5, 1);
  Rng rng(9);
  for (const auto& [type, theme] : {std::pair{-1, 0}, {5, 5}, {5, -1}}) {
    stamp_cell_lvlsub(kit.cell, kit.tables, rng, type, theme, 0x1, kit.warnings);
  }
  EXPECT_EQ(rng, Rng(9));
}

TEST(OutdoorCellTiles, CheckAllWarnsOnceAndHugeCountsAreCut) {
  const Ds1 map = stamp_map(8, 2, {{0, 0, 2, 1, 0}});
  CellKit kit;
  kit.add_row(&map, 5, 1, 1);
  Rng rng(9);
  for (int i = 0; i < 3; ++i) stamp_cell_lvlsub(kit.cell, kit.tables, rng, 5, 0, 0x1, kit.warnings);
  EXPECT_EQ(rng, Rng(9));
  EXPECT_EQ(kit.warnings,
            (std::vector<std::string>{"vore: LvlSub CheckAll stamps not implemented"}));

  // Counts far past the game's: 1,000 repetitions, 10,000 trials, each with its warning.
  const Ds1 big = stamp_map(8, 2, {{0, 0, 7, 7, 0}});
  CellKit huge;
  huge.add_row(&big, 2000000000, 2000000000);
  huge.cell.floor.fill(0x40102);  // nothing fits
  Rng r(9);
  stamp_cell_lvlsub(huge.cell, huge.tables, r, 5, 0, 0x1, huge.warnings);
  EXPECT_EQ(r, advanced(Rng(9), 1000 * (1 + 2 * 10000)));
  EXPECT_EQ(huge.warnings, (std::vector<std::string>{"vore: LvlSub max cut to 1000",
                                                     "vore: LvlSub trials cut to 10000"}));
}

TEST(OutdoorCellTiles, ShadowStampPicksOnlyWithTileSets) {
  const Ds1 map = stamp_map(8, 2, {{0, 0, 1, 1, 0}}, true);
  Dt1 shadows;
  shadows.name = "shadow.dt1";
  shadows.tiles = {{13, 0, 3, 1, 0}, {13, 0, 3, 2, 0}};
  LevelTileSets sets;
  sets.files[kBlankTileSlot] = &shadows;
  for (const bool with_sets : {false, true}) {
    SCOPED_TRACE(with_sets);
    CellKit kit;
    kit.add_row(&map, 1, 1);
    const BuildTileFilesScope scope(kit.tables, with_sets ? &sets : nullptr);
    Rng rng(9);
    stamp_cell_lvlsub(kit.cell, kit.tables, rng, 5, 0, 0x1, kit.warnings);
    // The group, one trial's pair, and the pick's draw with tile sets.
    EXPECT_EQ(rng, advanced(Rng(9), with_sets ? 4 : 3));
    const std::size_t shadow_cells = static_cast<std::size_t>(std::count_if(
        kit.cell.shadow.begin(), kit.cell.shadow.end(), [](std::uint32_t w) { return w != 0; }));
    EXPECT_EQ(shadow_cells, with_sets ? 0u : 1u);
    ASSERT_EQ(kit.cell.picked.size(), with_sets ? 1u : 0u);
    if (with_sets) {
      EXPECT_EQ(kit.cell.picked[0].orientation, 13);
      EXPECT_EQ(kit.cell.picked[0].tile.file, &shadows);
    }
  }
}

TEST(OutdoorCellTiles, GroupUnitsMoveWithTheStamp) {
  Ds1 map = stamp_map(8, 4, {{2, 1, 2, 2, 0}});
  map.objects = {{1, 7, 12, 8, 0, {}}, {1, 8, 10, 8, 0, {}}, {2, 9, 14, 12, 0, {}}};
  LevelTables tables;
  OutdoorCell cell;
  Rng rng(1);
  stamp_lvlsub_group(cell, map, map.groups[0], 1, 1, tables, rng);
  // Units strictly inside the group's sub-tiles (10 < x < 20, 5 < y < 15), moved by (1 - 2, 1 - 1)
  // tiles; the map's unit list runs last object first and each goes to the front.
  ASSERT_EQ(cell.units.size(), 2u);
  EXPECT_EQ(cell.units[0].x, 12 - 5);
  EXPECT_EQ(cell.units[0].y, 8);
  EXPECT_EQ(cell.units[1].x, 14 - 5);
  EXPECT_EQ(cell.units[1].y, 12);
  EXPECT_TRUE(cell.units[1].path.empty());
  // A group origin from the top of the word range is sized in 64 bits: no unit lies inside it.
  Ds1Group far = {0xFFFFFFF0u, 0, 1, 1, 0};
  OutdoorCell wrapped;
  stamp_lvlsub_group(wrapped, map, far, 1, 1, tables, rng);
  EXPECT_TRUE(wrapped.units.empty());
}

TEST(OutdoorCellTiles, CellTilesCopyIntoTheMap) {
  OutdoorCell cell;
  cell.x = 8;
  cell.floor[0] = 0x40002;
  cell.wall[9 * 1 + 2] = 0x00100105;
  cell.wall_orientation[9 * 1 + 2] = 0x1203;
  cell.shadow[9 * 7 + 7] = 0x8000301;
  cell.floor[8] = 0x1234;  // column 8 is not copied
  Ds1 map = Ds1::blank(12, 12, 4, 2);
  copy_cell_tiles(map, cell);
  EXPECT_EQ(pack_ds1_cell(map.floors[0][8]), 0x40002u);
  const Ds1Cell& wall = map.walls[0][12 * 1 + 10];
  EXPECT_EQ(pack_ds1_cell(wall), 0x00100105u);
  EXPECT_EQ(wall.orientation, 3);
  EXPECT_EQ(wall.orientation_high, 0x12u);
  // Column 7 of the cell is tile 15, past the 12-tile map: dropped.
  EXPECT_EQ(pack_ds1_cell(map.shadows[0][12 * 7 + 11]), 0u);
  EXPECT_EQ(pack_ds1_cell(map.floors[0][12 * 0 + 0]), 0u);
}

TEST(OutdoorLevel, EveryStageRowBuildsAndRoomSeedsComeFirst) {
  // The room seeds of a build do not depend on the cell tiles' draws.
  LevelTables tables;
  for (const std::int32_t level : {41, 42, 43,  44,  45,  46,  76,  77,  78,  79,  80, 81,
                                   82, 83, 104, 105, 106, 108, 110, 111, 112, 117, 134}) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(has_outdoor_stages(level));
    const OutdoorLayout out = build_outdoor_level(tables, level_def(level, 64, 64, 0), 7);
    EXPECT_EQ(out.cells_x, 8);
    EXPECT_EQ(std::count(out.warnings.begin(), out.warnings.end(),
                         "vore: outdoor level " + std::to_string(level) + " not implemented"),
              0);
    EXPECT_EQ(out.rooms.size(), out.cells.size());
  }
}

}  // namespace
}  // namespace krv::game
