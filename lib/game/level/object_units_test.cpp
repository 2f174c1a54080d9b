#include "game/level/object_units.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/data/utilities.hpp"
#include "game/level/level.hpp"
#include "support/rng_steps.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::advanced;
using Cells = std::vector<std::pair<std::string, std::string>>;

// clang-format off
const std::vector<std::string> kHeader = {
    "Name", "Id", "Token", "InitFn", "Parm0", "Lockable", "PreOperate", "Mode0", "Mode1", "Mode2",
    "FrameCnt1", "FrameCnt3", "OperateFn", "IsDoor", "BlocksVis", "BlockMissile", "SubClass",
    "Selectable0", "Selectable3", "HasCollision1", "CycleAnim0", "CycleAnim7", "Start2",
    "FrameDelta4", "Sync", "SizeX", "SizeY", "TR", "S8", "Lit5", "EnvEffect", "NameOffset",
    "AutoMap", "MonsterOK", "Parm7"};
// clang-format on

// An objects table with one row of the given cells (id 7, token "tk" unless given) and the
// index of its "Id" column.
struct Objects {
  explicit Objects(const Cells& cells) {
    std::map<std::string, std::string> row = {{"Id", "7"}, {"Token", "tk"}, {"Name", "crate"}};
    for (const auto& [column, value] : cells) row[column] = value;
    std::vector<std::string> line;
    for (const std::string& column : kHeader) line.push_back(row[column]);
    table = rules::TextTable(test::make_tsv(kHeader, {line}), false);
    index = make_row_index(table);
  }
  rules::TextTable table;
  ObjectIndex index;
};

GameData game_with_texts() {
  GameData game;
  game.strings.by_key["lockedchest"] = u"Locked Chest";
  game.strings.by_key["crate"] = u"Crate";
  // Level 5 has monster level 16; ids from 6 up lie past the list.
  game.level_monster_levels.resize(6);
  game.level_monster_levels[5].mon_lvl1 = 16;
  game.shrines.resize(3);
  return game;
}

TEST(ObjectUnit, RollsByInitFnInOrder) {
  struct Case {
    const char* name;
    Cells cells;
    std::int32_t level_id;
    std::uint32_t seed;
    int draws;
    void (*check)(const UnitGraphics&);
  };
  // clang-format off
  const Case kCases[] = {
      {"no draw-taking InitFn and no PreOperate", {{"InitFn", "0"}}, 0, 1, 0,
       [](const UnitGraphics& u) {
         EXPECT_EQ(u.mode, "NU");
         EXPECT_EQ(u.object_state, 0);
         EXPECT_EQ(u.initfn_58_value, -1);
       }},
      {"1 picks a shrine from Parm0's type", {{"InitFn", "1"}, {"Parm0", "0"}}, 0, 1, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.shrine, 2); }},
      {"3 rolls a lockable chest: locked, with the locked-chest name",
       {{"InitFn", "3"}, {"Lockable", "1"}}, 0, 8, 3,
       [](const UnitGraphics& u) {
         EXPECT_EQ(u.object_state, 0);
         EXPECT_TRUE(u.locked);
         EXPECT_FALSE(u.initfn_57);
         EXPECT_EQ(u.chest_rng, Rng(16845, 666));
         EXPECT_EQ(u.select_name, "Locked Chest");
       }},
      {"57 rolls a trapped chest and marks itself", {{"InitFn", "57"}, {"Lockable", "1"}}, 0, 42,
       4,
       [](const UnitGraphics& u) {
         EXPECT_EQ(u.object_state, 6);
         EXPECT_FALSE(u.locked);
         EXPECT_TRUE(u.initfn_57);
         EXPECT_EQ(u.chest_rng, Rng(42827, 666));
         EXPECT_EQ(u.select_name, "");
       }},
      {"a locked chest with a selectable mode shows its own name",
       {{"InitFn", "3"}, {"Lockable", "1"}, {"Selectable3", "1"}}, 0, 8, 3,
       [](const UnitGraphics& u) {
         EXPECT_TRUE(u.locked);
         EXPECT_EQ(u.selectable_modes, 0x08);
         EXPECT_EQ(u.select_name, "Crate");
       }},
      {"2 at monster level 16: draw mod 100 of 6 is below 7", {{"InitFn", "2"}}, 5, 12, 2,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 4); }},
      {"2 past the monster level list: 6 is not below 5", {{"InitFn", "2"}}, 6, 12, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 0); }},
      {"2 with a negative level id uses 1", {{"InitFn", "2"}}, -3, 12, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 0); }},
      {"27 hits below 333", {{"InitFn", "27"}}, 0, 10, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 3); }},
      {"27 misses", {{"InitFn", "27"}}, 0, 1, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 0); }},
      {"28 with below(9) of 0 takes two draws and starts on", {{"InitFn", "28"}}, 0, 8, 2,
       [](const UnitGraphics& u) { EXPECT_EQ(u.mode, "ON"); }},
      {"28 with below(9) of 4 drops five more draws", {{"InitFn", "28"}}, 0, 5, 6,
       [](const UnitGraphics& u) { EXPECT_EQ(u.mode, "ON"); }},
      {"34 odd draw opens", {{"InitFn", "34"}}, 0, 1, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.mode, "OP"); }},
      {"34 even draw stays neutral", {{"InitFn", "34"}}, 0, 2, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.mode, "NU"); }},
      {"26 with PreOperate missing starts open", {{"InitFn", "26"}, {"PreOperate", "1"}}, 0, 1, 1,
       [](const UnitGraphics& u) {
         EXPECT_FALSE(u.pre_operated);
         EXPECT_EQ(u.mode, "OP");
       }},
      {"26 with PreOperate hitting starts on", {{"InitFn", "26"}, {"PreOperate", "1"}}, 0, 12, 1,
       [](const UnitGraphics& u) {
         EXPECT_TRUE(u.pre_operated);
         EXPECT_EQ(u.mode, "ON");
       }},
      {"58 keeps draw mod 250 + 25", {{"InitFn", "58"}}, 0, 1, 1,
       [](const UnitGraphics& u) { EXPECT_EQ(u.initfn_58_value, 26); }},
      {"22 with Mode2 and not Mode0 starts on", {{"InitFn", "22"}, {"Mode2", "1"}}, 0, 1, 0,
       [](const UnitGraphics& u) {
         EXPECT_EQ(u.mode, "ON");
         EXPECT_TRUE(u.mode2_enabled);
       }},
      {"22 with Mode0 as well stays neutral", {{"InitFn", "22"}, {"Mode2", "1"}, {"Mode0", "1"}},
       0, 1, 0, [](const UnitGraphics& u) { EXPECT_EQ(u.mode, "NU"); }},
      {"the InitFn roll comes before the PreOperate draw",
       {{"InitFn", "27"}, {"PreOperate", "1"}}, 0, 10, 2,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 3); }},
      {"an InitFn with trailing text rolls nothing", {{"InitFn", "27x"}}, 0, 10, 0,
       [](const UnitGraphics& u) { EXPECT_EQ(u.object_state, 0); }},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const GameData game = game_with_texts();
    const Objects objects(c.cells);
    Level level;
    level.id = c.level_id;
    Rng rng(c.seed);
    make_object_unit(game, objects.table, objects.index, level, 7, 3, 4, rng);
    EXPECT_EQ(rng, advanced(Rng(c.seed), c.draws));
    ASSERT_EQ(level.units.size(), 1u);
    c.check(level.units[0]);
  }
}

TEST(ObjectUnit, StartingModesByInitFnAndLevel) {
  struct Case {
    const char* init;
    std::int32_t level_id;
    const char* mode;
  };
  const Case kCases[] = {
      {"8", 0, "ON"},    {"10", 1, "NU"}, {"10", 2, "ON"},  {"12", 0, "OP"},  {"14", 0, "OP"},
      {"59", 0, "OP"},   {"17", 1, "ON"}, {"17", 40, "ON"}, {"17", 75, "ON"}, {"17", 103, "ON"},
      {"17", 109, "ON"}, {"17", 2, "NU"}, {"17", 0, "NU"},  {"0", 1, "NU"},   {"", 1, "NU"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.init) + " in level " + std::to_string(c.level_id));
    const GameData game;
    const Objects objects(Cells{{"InitFn", c.init}});
    Level level;
    level.id = c.level_id;
    Rng rng(1);
    make_object_unit(game, objects.table, objects.index, level, 7, 0, 0, rng);
    ASSERT_EQ(level.units.size(), 1u);
    EXPECT_EQ(level.units[0].mode, c.mode);
  }
}

TEST(ObjectUnit, CollisionMasks) {
  struct Case {
    const char* name;
    Cells cells;
    std::uint16_t mask;
  };
  // clang-format off
  const Case kCases[] = {
      {"door blocking sight and missiles",
       {{"IsDoor", "1"}, {"BlocksVis", "1"}, {"BlockMissile", "1"}},
       0x0806},
      {"door blocking missiles", {{"IsDoor", "1"}, {"BlockMissile", "1"}}, 0x0804},
      {"plain door", {{"IsDoor", "1"}}, 0x0400},
      {"SubClass with bit 4, whatever BlockMissile says",
       {{"SubClass", "5"}, {"BlockMissile", "1"}},
       0x8000},
      {"object blocking missiles", {{"SubClass", "3"}, {"BlockMissile", "1"}}, 0x0404},
      {"plain object", {}, 0x0400},
      {"BlocksVis alone does nothing for an object", {{"BlocksVis", "1"}}, 0x0400},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const GameData game;
    const Objects objects(c.cells);
    Level level;
    Rng rng(1);
    make_object_unit(game, objects.table, objects.index, level, 7, 0, 0, rng);
    ASSERT_EQ(level.units.size(), 1u);
    EXPECT_EQ(level.units[0].object_collision_mask, c.mask);
  }
}

TEST(ObjectUnit, CopiesTheRowsColumns) {
  const GameData game = game_with_texts();
  const Objects objects(Cells{{"FrameCnt3", "300"},
                              {"FrameCnt1", "9"},
                              {"Mode1", "1"},
                              {"OperateFn", "14"},
                              {"HasCollision1", "1"},
                              {"Selectable0", "1"},
                              {"CycleAnim0", "1"},
                              {"Start2", "258"},
                              {"FrameDelta4", "65537"},
                              {"Sync", "1"},
                              {"SizeX", "2"},
                              {"SizeY", "3"},
                              {"TR", "1"},
                              {"S8", "2"},
                              {"Lit5", "257"},
                              {"EnvEffect", "1"},
                              {"NameOffset", "-4"},
                              {"AutoMap", "310"},
                              {"MonsterOK", "1"},
                              {"Parm7", "-9"}});
  Level level;
  Rng rng(1);
  make_object_unit(game, objects.table, objects.index, level, 7, 12, -3, rng);
  ASSERT_EQ(level.units.size(), 1u);
  const UnitGraphics& u = level.units[0];
  EXPECT_EQ(u.folder, "objects");
  EXPECT_EQ(u.token, "tk");
  EXPECT_EQ(u.weapon_class, "hth");
  EXPECT_EQ(u.object_id, 7);
  EXPECT_EQ(u.x, 12.5f / 5.0f);
  EXPECT_EQ(u.y, -2.5f / 5.0f);
  EXPECT_EQ(u.frame_counts[3], 44);  // 300 keeps its low 8 bits
  EXPECT_EQ(u.frame_counts[1], 9);   // "FrameCnt1" is both
  EXPECT_EQ(u.mode1_frame_count, 9);
  EXPECT_EQ(u.operate_fn, 14);
  EXPECT_EQ(u.collision_modes, 0x02);
  EXPECT_EQ(u.selectable_modes, 0x01);
  EXPECT_EQ(u.cycle_modes, 0x01);
  EXPECT_EQ(u.start_frames[2], 2);
  EXPECT_EQ(u.frame_deltas[4], 1);
  EXPECT_TRUE(u.sync);
  EXPECT_EQ(u.size_x, 2);
  EXPECT_EQ(u.size_y, 3);
  EXPECT_EQ(u.components[0], "");  // the table has no HD column
  EXPECT_EQ(u.components[1], "lit");
  EXPECT_EQ(u.components[15], "");  // only "1" lights a component
  EXPECT_EQ(u.lights[5], 1);
  EXPECT_TRUE(u.env_effect);
  EXPECT_EQ(u.name_offset, -4);
  EXPECT_EQ(u.automap, 310);
  EXPECT_TRUE(u.monster_ok);
  EXPECT_EQ(u.parms[7], -9);
  EXPECT_EQ(u.select_name, "Crate");
}

TEST(ObjectUnit, UnknownIdsAddNothingAndDrawNothing) {
  const GameData game;
  const Objects objects(Cells{{"InitFn", "27"}});
  for (const std::int32_t id : {0, 8, -7}) {
    SCOPED_TRACE(id);
    Level level;
    Rng rng(1);
    make_object_unit(game, objects.table, objects.index, level, id, 0, 0, rng);
    EXPECT_TRUE(level.units.empty());
    EXPECT_EQ(rng, Rng(1));
  }
  // Id 0 is no object even when a row has that id.
  const Objects zero(Cells{{"Id", "0"}, {"InitFn", "27"}});
  Level level;
  Rng rng(1);
  make_object_unit(game, zero.table, zero.index, level, 0, 0, 0, rng);
  EXPECT_TRUE(level.units.empty());
  EXPECT_EQ(rng, Rng(1));
}

TEST(ObjectUnit, WithoutATokenStillDraws) {
  const GameData game;
  const Objects objects(Cells{{"Token", ""}, {"InitFn", "58"}, {"PreOperate", "1"}});
  Level level;
  Rng rng(1);
  make_object_unit(game, objects.table, objects.index, level, 7, 0, 0, rng);
  EXPECT_TRUE(level.units.empty());
  EXPECT_EQ(rng, advanced(Rng(1), 2));
}

TEST(ObjectLook, CopiesTheUnitOrKeepsTheOldLook) {
  const GameData game;
  const Objects objects(Cells{{"InitFn", "27"}});
  UnitGraphics look;
  look.token = "old";
  Rng rng(1);
  make_object_look(game, objects.table, objects.index, 8, rng, look);
  EXPECT_EQ(look.token, "old");
  EXPECT_EQ(rng, Rng(1));
  make_object_look(game, objects.table, objects.index, 7, rng, look);
  EXPECT_EQ(look.token, "tk");
  EXPECT_EQ(look.x, 0.1f);
  EXPECT_EQ(rng, advanced(Rng(1), 1));
}

TEST(ObjectPresetsAct1, MapsPresetIdsToObjects) {
  struct Case {
    std::int32_t preset;
    std::uint16_t object;
  };
  const Case kCases[] = {{0, 12},  {9, 20},  {38, 580}, {45, 162}, {110, 385}, {112, 321},
                         {113, 0}, {149, 0}, {150, 0},  {-1, 0},   {93, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.preset);
    EXPECT_EQ(object_presets_act1(c.preset), c.object);
  }
}

}  // namespace
}  // namespace krv::game
