// The town dumps' pieces: camp cells and lines, the town's tile mask and the placed-tile lines,
// on records made by hand and on the sample's town.
#include "levelscope/town_dump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/error.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/town_layout.hpp"
#include "game/vore/act_layouts.hpp"
#include "support/log_capture.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"

namespace krv::game {
namespace {

TEST(CampCells, EveryEighthTileBelowTheLastRowAndColumn) {
  struct Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::size_t count;
    CampCell last;
  };
  const Case kCases[] = {
      {"64 wide: x 0 to 56", 64, 10, 16, {56, 8}},
      {"56 x 40", 56, 40, 35, {48, 32}},
      {"9 wide: x 8 is not below 8", 9, 9, 1, {0, 0}},
      {"10 wide", 10, 2, 2, {8, 0}},
      {"one tile", 1, 1, 0, {}},
      {"empty", 0, 0, 0, {}},
      {"negative", -5, -5, 0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<CampCell> cells = camp_cells(c.width, c.height);
    ASSERT_EQ(cells.size(), c.count);
    if (cells.empty()) continue;
    EXPECT_EQ(cells.front(), (CampCell{0, 0}));
    EXPECT_EQ(cells.back(), c.last);
    for (std::size_t i = 1; i < cells.size(); ++i) {
      EXPECT_TRUE(cells[i - 1].y < cells[i].y ||
                  (cells[i - 1].y == cells[i].y && cells[i - 1].x < cells[i].x));
    }
  }
}

TEST(CampText, CellsByYThenXAndMissingSeedsAreZero) {
  const std::vector<CampCell> cells = {{8, 8}, {0, 8}, {8, 0}, {0, 0}};
  const std::vector<std::uint32_t> seeds = {0xA, 0xB, 0xC, 0xDEADBEEF};
  EXPECT_EQ(camp_text(cells, seeds),
            "room1 0,0 seed deadbeef\n"
            "room1 8,0 seed 0000000c\n"
            "room1 0,8 seed 0000000b\n"
            "room1 8,8 seed 0000000a\n");
  // A town without a LvlPrest Def has cells but no seeds.
  EXPECT_EQ(camp_text(cells, std::vector<std::uint32_t>{0x1}),
            "room1 0,0 seed 00000000\n"
            "room1 8,0 seed 00000000\n"
            "room1 0,8 seed 00000000\n"
            "room1 8,8 seed 00000001\n");
  EXPECT_EQ(camp_text({}, seeds), "");
}

TEST(TownTileMask, SmallestDefOfTheTown) {
  struct Def {
    std::int32_t def;
    std::int32_t level;
    std::uint32_t mask;
  };
  struct Case {
    const char* name;
    std::vector<Def> defs;
    std::uint32_t mask;
    bool throws;
  };
  const Case kCases[] = {
      {"smallest of the town's", {{5, 1, 0x5}, {3, 1, 0x3}, {2, 2, 0x2}, {9, 1, 0x9}}, 0x3, false},
      {"0 counts only alone", {{0, 1, 0x10}, {7, 1, 0x7}}, 0x7, false},
      {"only 0", {{0, 1, 0x10}}, 0x10, false},
      {"negative Def", {{-4, 1, 0x4}, {6, 1, 0x6}}, 0x4, false},
      {"none of the town's: Def 0 of another level is looked up", {{0, 2, 0x20}}, 0x20, false},
      {"none at all", {{4, 2, 0x2}}, 0, true},
      {"no definitions", {}, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LevelTables tables;
    for (const Def& d : c.defs) {
      tables.prest_defs[d.def].level_id = d.level;
      tables.prest_defs[d.def].dt1_mask = d.mask;
    }
    if (c.throws) {
      try {
        town_tile_mask(tables, 1);
        ADD_FAILURE() << "no exception";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
      }
    } else {
      EXPECT_EQ(town_tile_mask(tables, 1), c.mask);
    }
  }
}

TEST(CamptilesText, SortedUniqueLinesWithFileAndIndex) {
  Level town;
  town.map.width = 3;
  town.map.height = 1;
  town.tile_sets = {TileSet(2), TileSet(3), TileSet(1)};
  Dt1 floor_file{"floor.dt1", {}, {}};
  Dt1 wall_file{std::string(100, 'w') + ".dt1", {}, {}};
  const TileFileList files = {&floor_file, &wall_file};  // the third set has no file
  const Dt1TileImage stray;
  const auto entry = [](std::uint8_t kind, std::uint8_t orientation, const Dt1TileImage* tile) {
    PickedTile e;
    e.kind = kind;
    e.orientation = orientation;
    e.tile = tile;
    return e;
  };
  town.picked = {
      {entry(1, 0, &town.tile_sets[0][1]), entry(0, 5, &town.tile_sets[1][2])},
      {entry(1, 0, &town.tile_sets[0][1]), entry(7, 13, &stray)},
      {entry(2, 13, &town.tile_sets[2][0]), entry(1, 0, &town.tile_sets[0][1])},
  };
  const std::string wall_line = " wall 0,0 o5 " + std::string(82, 'w');  // cut at 95
  ASSERT_EQ(wall_line.size(), 95u);
  EXPECT_EQ(camptiles_text(town, files),
            " floor 0,0 o0 floor.dt1:1\n"
            " floor 1,0 o0 floor.dt1:1\n"
            " floor 2,0 o0 floor.dt1:1\n"
            " shadow 1,0 o13 ?:-1\n"
            " shadow 2,0 o13 ?:-1\n" +
                wall_line + "\n");

  // The same cell listed twice prints once.
  town.picked[0].push_back(town.picked[0][0]);
  EXPECT_EQ(camptiles_text(town, files).find(" floor 0,0 o0 floor.dt1:1\n floor 0,0"),
            std::string::npos);
}

class SampleTownDump : public test::SampleSuite {
 protected:
  static GameData town(std::uint32_t seed) {
    test::StreamCapture quiet(1);
    GameData game = test::make_town_world(folder(), seed);
    lay_town(game, *game.level_builder->tables, {});
    return game;
  }
};

TEST_F(SampleTownDump, EveryPlacedTileResolves) {
  const GameData game = town(3);
  const Level& level = *game.current_level;
  const LevelTables& tables = *game.level_builder->tables;
  const TileFileList files = level_type_tile_files(town_tile_mask(tables, level.id),
                                                   game.act_layouts->level_type_files.at(level.id));
  const std::string text = camptiles_text(level, files);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('?'), std::string::npos);
  EXPECT_EQ(text.find(":-1\n"), std::string::npos);
}

TEST_F(SampleTownDump, OneSeedPerCampCell) {
  const GameData game = town(3);
  const Level& level = *game.current_level;
  const LevelTables& tables = *game.level_builder->tables;
  const std::vector<CampCell> cells = camp_cells(level.width(), level.height());
  const std::vector<std::uint32_t> seeds =
      town_room_seeds(game, level, tables, town_preset_layout(game, tables), {});
  EXPECT_EQ(seeds.size(), cells.size());
  const std::string text = camp_text(cells, seeds);
  EXPECT_EQ(text.substr(0, 10), "room1 0,0 ");
  EXPECT_NE(text.find("room1 48,32 seed "), std::string::npos);
}

TEST_F(SampleTownDump, CampOfTheTown) {
  const GameData game = town(3);
  const std::optional<std::string> text = dump_camp(game, 3, "shuffle");
  ASSERT_TRUE(text);
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 35);
  EXPECT_EQ(text->find("seed 00000000"), std::string::npos);
  // The seeds follow the order the rooms are laid in, which the word and the seed pick.
  EXPECT_EQ(*dump_camp(game, 3, "shuffle"), *text);
  EXPECT_NE(*dump_camp(game, 3, "list"), *text);
}

TEST_F(SampleTownDump, CampWithoutTheTablesItNeeds) {
  GameData game = town(3);
  std::erase_if(game.level_builder->tables->prest_defs,
                [](const auto& entry) { return entry.second.level_id == 1; });
  // No LvlPrest Def of the town: cells but no seeds.
  const std::optional<std::string> no_def = dump_camp(game, 3, "shuffle");
  ASSERT_TRUE(no_def);
  EXPECT_EQ(std::count(no_def->begin(), no_def->end(), '\n'), 35);
  for (std::size_t at = no_def->find("seed "); at != std::string::npos;
       at = no_def->find("seed ", at + 1)) {
    EXPECT_EQ(no_def->compare(at, 14, "seed 00000000\n"), 0);
  }
  // No Levels table: no row for level 1.
  game.level_builder->tables->levels = rules::TextTable();
  EXPECT_FALSE(dump_camp(game, 3, "shuffle"));
  game.level_builder->tables.reset();
  EXPECT_FALSE(dump_camp(game, 3, "shuffle"));
  game.level_builder.reset();
  EXPECT_FALSE(dump_camp(game, 3, "shuffle"));
}

TEST_F(SampleTownDump, CamptilesLaysAgainOnlyWithAnOrder) {
  GameData game = town(3);
  const std::vector<std::uint64_t> laid_order = game.current_level->room_order;
  const std::string as_laid = *dump_camptiles(game, 3, std::nullopt);
  EXPECT_EQ(game.current_level->room_order, laid_order);
  const std::string reversed = *dump_camptiles(game, 3, std::string("reverse"));
  EXPECT_NE(game.current_level->room_order, laid_order);        // laid again
  EXPECT_EQ(*dump_camptiles(game, 3, std::nullopt), reversed);  // kept as last laid
  EXPECT_EQ(*dump_camptiles(game, 3, std::string("list")),
            *dump_camptiles(game, 3, std::string("list")));
  EXPECT_FALSE(as_laid.empty());
}

TEST_F(SampleTownDump, CamptilesWithoutTheTablesItNeeds) {
  GameData game = town(3);
  game.act_layouts->level_type_files.erase(1);
  EXPECT_FALSE(dump_camptiles(game, 3, std::nullopt));
  GameData other = town(3);
  std::erase_if(other.level_builder->tables->prest_defs,
                [](const auto& entry) { return entry.second.level_id == 1; });
  try {
    dump_camptiles(other, 3, std::nullopt);
    ADD_FAILURE() << "no exception";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
  }
  other.level_builder->tables.reset();
  EXPECT_FALSE(dump_camptiles(other, 3, std::string("list")));
}

}  // namespace
}  // namespace krv::game
