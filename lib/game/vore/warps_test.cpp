// Neighbour links, outdoor level definitions and LvlWarp definitions.
#include "game/vore/warps.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game/vore/level_tables.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

rules::TextTable table(const std::vector<std::string>& header,
                       const std::vector<std::vector<std::string>>& rows) {
  return rules::TextTable(test::make_tsv(header, rows), false);
}

const std::vector<std::string> kVisHeader = {
    "Name",  "Id",    "Vis0",  "Warp0", "Vis1",     "Warp1",   "Vis2",
    "Warp2", "Vis3",  "Warp3", "Vis4",  "Warp4",    "Vis5",    "Warp5",
    "Vis6",  "Warp6", "Vis7",  "Warp7", "VoreType", "SubType", "LevelType"};

std::vector<std::string> vis_row(std::int32_t id, std::vector<std::pair<int, int>> slots,
                                 std::string vore_type = "3") {
  std::vector<std::string> row = {"L" + std::to_string(id), std::to_string(id)};
  for (std::size_t i = 0; i < 8; ++i) {
    const auto slot = i < slots.size() ? slots[i] : std::pair<int, int>{0, -1};
    row.push_back(std::to_string(slot.first));
    row.push_back(std::to_string(slot.second));
  }
  row.push_back(vore_type);
  row.push_back("4");
  row.push_back("");
  return row;
}

ActPlacement at(std::int32_t level, std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h) {
  return {level, x, y, w, h, -1, 0, 0};
}

TEST(PlacementsTouch, SharedEdgeOnly) {
  struct Case {
    const char* name;
    ActPlacement a;
    ActPlacement b;
    bool touch;
  };
  const Case kCases[] = {
      {"right edge", at(0, 0, 0, 10, 10), at(0, 10, 5, 10, 10), true},
      {"left edge", at(0, 10, 5, 10, 10), at(0, 0, 0, 10, 10), true},
      {"top edge", at(0, 0, 0, 10, 10), at(0, 3, -10, 4, 10), true},
      {"corner only", at(0, 0, 0, 10, 10), at(0, 10, 10, 10, 10), false},
      {"overlap", at(0, 0, 0, 10, 10), at(0, 5, 5, 10, 10), false},
      {"gap", at(0, 0, 0, 10, 10), at(0, 11, 0, 10, 10), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placements_touch(c.a, c.b), c.touch);
  }
}

TEST(ReadVisWarp, CompletesFromTheLinkTables) {
  const rules::TextTable levels =
      table(kVisHeader,
            {vis_row(2, {{3, -1}}), vis_row(17, {}), vis_row(4, {{3, 5}}),
             vis_row(6, {{1, 2}, {2, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}, {12, 8}, {13, 9}})});
  const ActLayout none;
  struct Case {
    const char* name;
    std::int32_t level;
    VisWarp want;
  };
  const Case kCases[] = {
      // Level 2's parent 3 is named already; level 1 hangs on level 2.
      {"level 2", 2, {{3, 1, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1, -1, -1}}},
      {"level 17", 17, {{3, 0, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1, -1, -1}}},
      // Level 3 is named with warp 5 and is also 4's child: the warp goes.
      {"named with a warp", 4, {{3, 0, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1, -1, -1}}},
      // All eight slots used: 7 and 5 from table 1B are dropped.
      {"full", 6, {{1, 2, 8, 9, 10, 11, 12, 13}, {2, 3, 4, 5, 6, 7, 8, 9}}},
      {"no row", 99, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_vis_warp(levels, none, c.level, false), c.want);
  }
}

TEST(ReadVisWarp, TouchingActPlacements) {
  const rules::TextTable levels =
      table(kVisHeader, {vis_row(80, {}), vis_row(111, {}), vis_row(110, {})});
  const ActLayout act3 = {at(75, 0, 0, 10, 10), at(80, 0, 10, 10, 10), at(81, 10, 10, 10, 10),
                          at(82, 10, 20, 10, 10), at(83, 0, 20, 10, 10)};
  // 81 and 83 share edges with 80, 82 only a corner.
  EXPECT_EQ(read_vis_warp(levels, act3, 80, false).vis,
            (std::array<std::int32_t, 8>{75, 81, 83, 0, 0, 0, 0, 0}));

  const ActLayout act5 = {at(110, 0, 0, 10, 10), at(111, 10, 0, 10, 10), at(112, 20, 0, 10, 10)};
  EXPECT_EQ(read_vis_warp(levels, act5, 111, true).vis,
            (std::array<std::int32_t, 8>{112, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(read_vis_warp(levels, act5, 111, false).vis,
            (std::array<std::int32_t, 8>{112, 110, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(read_vis_warp(levels, act5, 110, true).vis,
            (std::array<std::int32_t, 8>{111, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(OutdoorLevelDef, RowNeighboursAndTown) {
  const rules::TextTable levels = table(kVisHeader, {vis_row(80, {{81, -1}, {82, 3}, {79, -1}}),
                                                     vis_row(81, {}, "2"), vis_row(79, {})});
  const ActLayout act3 = {at(75, 0, 0, 10, 10), at(80, 0, 10, 10, 10), at(81, 10, 10, 10, 10),
                          at(82, 30, 30, 10, 10)};
  const OutdoorLevelDef def = outdoor_level_def(levels, act3, 80);
  EXPECT_EQ(def.placement, act3[1]);
  EXPECT_EQ(def.town, act3[0]);
  EXPECT_EQ(def.sub_type, 4);
  EXPECT_EQ(def.sub_theme, -1);
  EXPECT_EQ(def.level_type, 2);
  // 82 is reached by a warp, 79 is not placed; 75 comes from touching.
  ASSERT_EQ(def.neighbours.size(), 2u);
  EXPECT_EQ(def.neighbours[0], (OutdoorNeighbour{act3[2], 0, true}));
  EXPECT_EQ(def.neighbours[1], (OutdoorNeighbour{act3[0], 3, false}));

  const OutdoorLevelDef absent = outdoor_level_def(levels, act3, 82);
  EXPECT_EQ(absent.placement, act3[3]);
  EXPECT_EQ(absent.town, act3[0]);
  EXPECT_EQ(absent.sub_type, -1);
  EXPECT_EQ(absent.sub_shrine, -1);
  EXPECT_EQ(absent.level_type, 2);
  EXPECT_TRUE(absent.neighbours.empty());

  const ActLayout act1 = {at(1, 5, 5, 10, 10), at(39, 50, 50, 10, 10)};
  EXPECT_EQ(outdoor_level_def(levels, act1, 39).town, act1[0]);
  EXPECT_EQ(outdoor_level_def(levels, act1, 0).town, act1[0]);
}

TEST(OutdoorLevelDef, Act3CarriesItsJungleCells) {
  Act3Layout act3;
  act3.placements = {at(75, 0, 0, 10, 10), at(76, 0, -10, 10, 10), at(77, 0, -20, 10, 10)};
  act3.parity = 1;
  act3.jungle[1] = {{575, 530, 584}, 2};
  const rules::TextTable levels = table(kVisHeader, {});
  const OutdoorLevelDef def = act3_outdoor_level_def(levels, act3, 77);
  EXPECT_EQ(def.placement, act3.placements[2]);
  EXPECT_EQ(def.jungle_cells, (std::vector<std::int32_t>{575, 530, 584}));
  EXPECT_EQ(def.jungle_big_cells, 2);
  EXPECT_EQ(def.parity, 1);
  EXPECT_TRUE(act3_outdoor_level_def(levels, act3, 80).jungle_cells.empty());
}

TEST(ReadLvlwarp, FirstRowOffsetsAndTheLastLowerCaseR) {
  LevelTables tables;
  tables.levels = table({"Id", "Warp0", "Warp1", "Warp2"}, {{"5", "7", "-1", "9"}});
  tables.lvl_warp = table({"Name", "Id", "OffsetX", "OffsetY", "LitVersion", "Tiles", "Direction"},
                          {{"a", "7", "1", "2", "1", "4", "l"},
                           {"b", "7", "3", "4", "0", "8", "r"},
                           {"c", "7", "5", "6", "0", "8", "R"},
                           {"d", "9", "7", "8", "0", "2", "b"}});
  const LevelWarps warps = read_lvlwarp(tables, 5);
  EXPECT_EQ(warps[0], (LevelWarpDef{7, true, 1, 2, 4, 3, 4}));
  EXPECT_EQ(warps[1], LevelWarpDef{});
  EXPECT_EQ(warps[2], (LevelWarpDef{9, false, 7, 8, 2, 7, 8}));
  EXPECT_EQ(warps[3], LevelWarpDef{});
  EXPECT_EQ(read_lvlwarp(tables, 6), LevelWarps{});
}

}  // namespace
}  // namespace krv::game
