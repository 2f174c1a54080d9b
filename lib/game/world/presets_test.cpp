#include "game/world/presets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "support/mpq_writer.hpp"
#include "support/rng_steps.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kExcel = "data\\global\\excel\\";

struct Table {
  std::string name;
  std::vector<std::string> header;
  Rows rows;
};

// The act-1 presets 0 to 4 are npc_a, critter_c, nobody, blank_d and npc_b; an act-2 row sits
// between them.
// clang-format off
const std::vector<Table> kTables = {
    {"MonPreset",
     {"Act", "Place"},
     {{"1", "npc_a"}, {"2", "npc_b"}, {"1", "critter_c"}, {"1", "nobody"}, {"1", "blank_d"},
      {"1", "npc_b"}}},
    {"MonStats",
     {"Id", "Code", "hcIdx", "MonStatsEx"},
     {{"npc_a", "NA", "10", "npc_a2"},
      {"npc_b", "NB", "265", "no_such_row"},
      {"critter_c", "CC", "11", "crit2"},
      {"blank_d", "", "12", ""},
      {"merc", "ME", "30", ""},
      {"merc2", "M2", "30", ""},
      {"guide", "GD", "265", ""}}},
    {"MonStats2", {"Id", "critter"}, {{"npc_a2", "0"}, {"crit2", "1"}}},
    {"hireling",
     {"Hireling", "Version", "Id", "Class", "NameFirst", "HireDesc"},
     {{"a", "100", "1", "30", "Aly", "r"},
      {"b", "100", "1", "10", "Dup", "q"},
      {"c", "1", "2", "30", "Old", "r"},
      {"d", "0", "3", "30", "Older", "r"},
      {"e", "100x", "4", "30", "Odd", "r"},
      {"f", "100", "5", "99", "Lost", "r"},
      {"g", "100", "6", "12", "Blank", "r"},
      {"h", "100", "7", "10", "Nodesc", "zz"}}},
    {"hiredesc", {"Code"}, {{"q"}, {"r"}, {"r"}}},
    {"MonSeq",
     {"sequence", "mode", "frame", "event"},
     {{"s1", "A1", "0", "0"}, {"s2", "A2", "1", "1"}, {"s1", "S1", "2", "4"}}},
    {"objects",
     {"Id", "Token", "InitFn", "PreOperate", "HasCollision0", "SizeX", "SizeY"},
     {{"162", "L0", "27", "", "", "", ""},
      {"160", "L1", "", "", "", "", ""},
      {"131", "L2", "34", "", "", "", ""},
      {"59", "L3", "58", "", "", "", ""},
      {"60", "L4", "", "", "", "", ""},
      {"189", "L6", "", "", "", "", ""},
      {"385", "WELL", "", "1", "1", "2", "2"},
      {"1", "LAST", "58", "", "", "", ""}}},
    {"Shrines",
     {"Code", "Arg0", "Arg1", "Duration in frames", "reset time in minutes", "effectclass",
      "LevelMin"},
     {{"1", "2", "3", "4", "5", "6", "7"}, {"-1", "x", "", "9", "10", "11", "12"}}},
    {"Levels",
     {"Id", "MonLvl1", "MonLvl1Ex", "MonLvl2Ex", "MonLvl3Ex"},
     {{"5", "9", "1", "2", "3"}, {"1001", "1", "1", "1", "1"}, {"-1", "1", "1", "1", "1"},
      {"5", "16", "4", "5", "6"}}},
    {"SoundEnviron", {"Handle", "Index"}, {{"town", "1"}}},
};
// clang-format on

Ds1Object unit(std::int32_t type, std::int32_t id, std::int32_t x, std::int32_t y) {
  Ds1Object u;
  u.type = static_cast<std::uint32_t>(type);
  u.id = static_cast<std::uint32_t>(id);
  u.x = static_cast<std::uint32_t>(x);
  u.y = static_cast<std::uint32_t>(y);
  return u;
}

class Presets : public ::testing::Test {
 protected:
  // The stack of the tables, with the named tables left out or replaced.
  mpq::Stack stack(const std::vector<Table>& replaced = {}) {
    std::vector<test::MpqEntry> files;
    for (const Table& base : kTables) {
      const Table* t = &base;
      for (const Table& r : replaced) {
        if (r.name == base.name) t = &r;
      }
      files.push_back(
          {kExcel + t->name + ".txt", test::to_bytes(test::make_tsv(t->header, t->rows))});
    }
    mpq::Stack s;
    s.add_mpq(test::mpq_with(dir_ / ("p" + std::to_string(++archives_) + ".mpq"), files));
    return s;
  }

  // A free 16 x 16 town with its start at (2, 2) and the given map objects.
  static void lay(GameData& game, std::vector<Ds1Object> units) {
    Level& town = *game.current_level;
    town.id = 1;
    town.map = Ds1::blank(16, 16, 1, 1);
    town.build_collision_map();
    town.start_x = 2.0f;
    town.start_y = 2.0f;
    town.map.objects = std::move(units);
  }

  test::TempDir dir_;
  int archives_ = 0;
};

TEST_F(Presets, PlacesTownNpcsObjectsAndTheExtraNpc) {
  GameData game;
  game.map_seed = 77;
  game.level_builder = std::make_shared<GameData::LevelBuilder>();
  Ds1Object walker = unit(1, 0, 10, 20);
  walker.path = {{15, 20, 2}, {10, 25, 3}};
  lay(game, {walker, unit(1, 1, 1, 1), unit(1, 2, 1, 1), unit(1, 3, 1, 1), unit(1, 4, 30, 40),
             unit(1, 5, 1, 1), unit(1, -1, 1, 1), unit(2, 110, 35, 45), unit(2, 45, 50, 50),
             unit(2, 150, 1, 1), unit(3, 0, 1, 1), unit(2, 93, 200, 5)});
  auto s = stack();
  load_presets(game, s);

  const Level& town = *game.current_level;
  std::vector<std::string> tokens;
  for (const UnitGraphics& u : town.units) tokens.push_back(u.token);
  // Preset NPCs skip the act-1 index 5 and -1, the critter, the unknown place and the look
  // without a code; objects skip ids from 150 up.
  EXPECT_EQ(tokens, (std::vector<std::string>{"NA", "NB", "WELL", "L0", "LAST", "NB"}));
  ASSERT_EQ(town.units.size(), 6u);

  const UnitGraphics& a = town.units[0];
  EXPECT_EQ(a.x, 10.5f / 5.0f);
  EXPECT_EQ(a.y, 20.5f / 5.0f);
  EXPECT_EQ(a.path_points, (std::vector<std::pair<float, float>>{{15.5f / 5.0f, 20.5f / 5.0f},
                                                                 {10.5f / 5.0f, 25.5f / 5.0f}}));
  EXPECT_EQ(a.path_actions, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(a.npc_state, 0);
  // Blocks of 8 x 8 tiles over (16 + 6) / 8 = 2 blocks a row.
  EXPECT_EQ(a.block_index, 2 * (4 / 8) + 2 / 8);
  EXPECT_EQ(town.units[1].block_index, 2 * (8 / 8) + 6 / 8);
  EXPECT_EQ(town.units[4].block_index, -1);  // (200, 5) sub-tiles lies outside the town
  // The extra NPC: the first hcIdx 265 row, next to the well, after the block pass.
  const UnitGraphics& extra = town.units[5];
  EXPECT_EQ(extra.npc_state, 4);
  EXPECT_EQ(extra.x, (35.0f - 1.0f + 0.5f) / 5.0f);
  EXPECT_EQ(extra.y, (45.0f + 1.0f + 0.5f) / 5.0f);
  EXPECT_EQ(extra.block_index, -1);
  // The well's footprint went into the collision map.
  EXPECT_TRUE(town.collides(town.units[2].x, town.units[2].y, 0x0400));

  // Looks 0 to 6 and the town's objects draw from one generator, in that order: 162, 131, 59,
  // then the well's PreOperate and 162 again, then the last object's own draw.
  EXPECT_EQ(game.object_looks[0].token, "L0");
  EXPECT_EQ(game.object_looks[1].token, "L1");
  EXPECT_EQ(game.object_looks[2].token, "L2");
  EXPECT_EQ(game.object_looks[2].mode, "OP");
  EXPECT_EQ(game.object_looks[3].token, "L3");
  EXPECT_EQ(game.object_looks[4].token, "L4");
  EXPECT_EQ(game.object_looks[5].token, "");  // object 100 has no row: the look keeps its value
  EXPECT_EQ(game.object_looks[6].token, "L6");
  rules::Rng looks = rules::second_draw_rng(77);
  looks = test::advanced(looks, 2);
  EXPECT_EQ(game.object_looks[3].initfn_58_value,
            static_cast<std::int32_t>(looks.next() % 250) + 25);
  rules::Rng after = test::advanced(rules::second_draw_rng(77), 5);
  EXPECT_EQ(town.units[4].initfn_58_value, static_cast<std::int32_t>(after.next() % 250) + 25);

  // Hirelings: the first row of an Id stays; only Version "100" counts.
  EXPECT_EQ(game.hireling_looks.size(), 2u);
  EXPECT_EQ(game.hireling_looks.at(1).look.token, "ME");
  EXPECT_EQ(game.hireling_looks.at(1).name_first, "Aly");
  EXPECT_EQ(game.hireling_looks.at(1).hiredesc, 1);
  EXPECT_EQ(game.hireling_looks.at(7).look.token, "NA");
  EXPECT_EQ(game.hireling_looks.at(7).hiredesc, 0);

  ASSERT_EQ(game.monster_sequences.at("s1").size(), 2u);
  EXPECT_EQ(game.monster_sequences.at("s1")[1].mode, "S1");
  EXPECT_EQ(game.monster_sequences.at("s1")[1].frame, 2);
  EXPECT_EQ(game.monster_sequences.at("s1")[1].event, 4);
  EXPECT_EQ(game.monster_sequences.at("s2").size(), 1u);

  ASSERT_EQ(game.shrines.size(), 2u);
  EXPECT_EQ(game.shrines[0].code, 1);
  EXPECT_EQ(game.shrines[0].level_min, 7);
  EXPECT_EQ(game.shrines[1].arg0, 0);
  EXPECT_EQ(game.shrines[1].effectclass, 11);

  ASSERT_EQ(game.level_monster_levels.size(), 6u);
  EXPECT_EQ(game.level_monster_levels[4].mon_lvl1, 0);
  EXPECT_EQ(game.level_monster_levels[5].mon_lvl1, 16);
  EXPECT_EQ(game.level_monster_levels[5].mon_lvl1_ex, 4);
  EXPECT_EQ(game.level_monster_levels[5].mon_lvl3_ex, 6);

  const GameData::LevelBuilder& builder = *game.level_builder;
  EXPECT_EQ(builder.objects.row_count(), 8u);
  EXPECT_EQ(builder.object_rows.at("385"), 6u);
  EXPECT_EQ(builder.levels.row_count(), 4u);
  EXPECT_EQ(builder.sounds.row_count(), 1u);

  // Again: sequences are read anew, hirelings already known stay.
  game.hireling_looks.at(1).name_first = "kept";
  load_presets(game, s);
  EXPECT_EQ(game.monster_sequences.at("s1").size(), 2u);
  EXPECT_EQ(game.hireling_looks.at(1).name_first, "kept");
}

TEST_F(Presets, WithoutTheWellTheExtraNpcStandsBesideTheStart) {
  GameData game;
  lay(game, {unit(2, 45, 50, 50)});
  auto s = stack();
  load_presets(game, s);
  const Level& town = *game.current_level;
  ASSERT_EQ(town.units.size(), 2u);
  EXPECT_EQ(town.units[1].token, "NB");
  EXPECT_EQ(town.units[1].x, 2.0f + 0.6f);
  EXPECT_EQ(town.units[1].y, 2.0f + 0.6f);
}

TEST_F(Presets, GuardsAndSkips) {
  struct Case {
    const char* name;
    std::vector<Table> replaced;
    float start_x;
    std::size_t units;
    std::size_t shrines;
  };
  // clang-format off
  const Case kCases[] = {
      {"no MonPreset rows: nothing happens", {{"MonPreset", {"Act", "Place"}, {}}}, 2.0f, 0, 0},
      {"no MonStats2 rows: nothing happens", {{"MonStats2", {"Id"}, {}}}, 2.0f, 0, 0},
      {"no start position: no extra NPC", {}, -1.0f, 2, 2},
      {"no MonStats rows: no NPCs", {{"MonStats", {"Id"}, {}}}, 2.0f, 1, 2},
      {"no hcIdx 265: no extra NPC",
       {{"MonStats", {"Id", "Code", "hcIdx"}, {{"npc_a", "NA", "265 "}}}}, 2.0f, 2, 2},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game;
    lay(game, {unit(1, 0, 5, 5), unit(2, 45, 50, 50)});
    game.current_level->start_x = c.start_x;
    auto s = stack(c.replaced);
    load_presets(game, s);
    EXPECT_EQ(game.current_level->units.size(), c.units);
    EXPECT_EQ(game.shrines.size(), c.shrines);
  }
}

TEST(BlockIndex, CountsEightTileBlocks) {
  struct Case {
    std::int32_t width, height;
    float x, y;
    std::int32_t block;
  };
  const Case kCases[] = {
      {16, 16, 0.0f, 0.0f, 0},   {16, 16, 15.9f, 15.9f, 3},
      {10, 16, 9.0f, 8.0f, 3},   {16, 16, -0.1f, 1.0f, -1},
      {16, 16, 16.0f, 1.0f, -1}, {16, 16, 1.0f, 16.0f, -1},
      {16, 16, NAN, 1.0f, -1},   {16, 16, 1.0f, INFINITY, -1},
      {0, 0, 0.0f, 0.0f, -1},    {2000000000, 2000000000, 1.9e9f, 1.9e9f, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(block_index_of(c.width, c.height, c.x, c.y), c.block);
  }
}

}  // namespace
}  // namespace krv::game
