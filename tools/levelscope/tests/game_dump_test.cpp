// The game dump's pieces: chest classes, the short and rolled "open" lines, room lines of rooms
// without records, and positions as sub-tiles.
#include "levelscope/game_dump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "fmt/format.h"
#include "game/level/level_builder.hpp"
#include "levelscope/subtiles.hpp"
#include "support/item_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using rules::Rng;

TEST(Subtiles, TruncatedAndSaturated) {
  struct Case {
    float tiles;
    std::int32_t want;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case kCases[] = {
      {0.0f, 0},           {1.99f, 9},
      {-0.3f, -1},         {-0.1f, 0},
      {12.5f, 62},         {1e30f, INT32_MAX},
      {-1e30f, INT32_MIN}, {inf, INT32_MAX},
      {-inf, INT32_MIN},   {429496729.6f, INT32_MAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tiles);
    EXPECT_EQ(subtiles_of(c.tiles), c.want);
  }
  EXPECT_EQ(subtiles_of(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(LevelChestClass, ActBoundsAtNormalDifficulty) {
  GameData game;
  game.level_monster_levels.resize(137);
  // Normal, nightmare and hell levels; only the first is read.
  const auto set = [&](std::int32_t id, std::int32_t level) {
    game.level_monster_levels[static_cast<std::size_t>(id)] = {level, level + 30, level + 60, 0};
  };
  set(2, 1);
  set(37, 10);
  set(8, 9);
  set(5, 4);
  set(41, 12);
  set(73, 24);
  set(60, 18);
  set(109, 40);
  set(136, 49);
  set(120, 44);
  game.difficulty = 2;
  struct Case {
    std::int32_t level;
    const char* want;
  };
  const Case kCases[] = {{2, "Act 1 Chest A"},   {5, "Act 1 Chest B"},   {8, "Act 1 Chest C"},
                         {41, "Act 2 Chest A"},  {60, "Act 2 Chest B"},  {73, "Act 2 Chest C"},
                         {109, "Act 5 Chest A"}, {120, "Act 5 Chest B"}, {136, "Act 5 Chest C"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(level_chest_class(game, c.level), c.want);
  }
}

TEST(RollsContents, OnlyTheChestFunctions) {
  for (std::int32_t fn = -1; fn < 40; ++fn) {
    SCOPED_TRACE(fn);
    const bool want = fn == 1 || fn == 3 || fn == 4 || fn == 5 || fn == 14 || fn == 26;
    EXPECT_EQ(rolls_contents(fn), want);
  }
}

// Game data whose Objects rows give object 28's InitFn, and whose chest class drops gold.
GameData make_open_game() {
  GameData game;
  game.items = test::make_item_tables();
  TreasureClass gold;
  gold.picks = -1;
  gold.entries = {{"gld,mul=1280", 1}};
  game.items.treasure_classes["Gold A"] = gold;
  auto builder = std::make_shared<GameData::LevelBuilder>();
  builder->objects =
      rules::TextTable(std::string_view("Id\tinitfn\n28\t28\n29\t28 \n30\t5\n31\t\n"), false);
  builder->object_rows = {{"28", 0}, {"29", 1}, {"30", 2}, {"31", 3}};
  game.level_builder = std::move(builder);
  return game;
}

TEST(OpensEmpty, InitFnTwentyEightByRow) {
  const GameData game = make_open_game();
  struct Case {
    std::int32_t object;
    bool want;
  };
  const Case kCases[] = {{28, true}, {29, false}, {30, false}, {31, false}, {32, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(opens_empty(game, c.object), c.want);
  }
  EXPECT_FALSE(opens_empty(GameData(), 28));
}

TEST(OpenLine, ShortAndRolledForms) {
  const GameData game = make_open_game();
  struct Case {
    const char* name;
    const char* folder;
    std::int32_t object;
    std::int32_t operate_fn;
    std::uint8_t contents_flag;
    const char* chest_class;
    int region_draws;
    int game_draws;
    int chest_draws;
    const char* line;
  };
  const Case kCases[] = {
      {"operate function 2 prints nothing", "objects", 30, 2, 0, "Gold A", 0, 0, 0, ""},
      {"a monster unit prints nothing", "monsters", 30, 14, 0, "Gold A", 0, 0, 0, ""},
      {"the contents flag gives the short form, shut for 1", "objects", 30, 1, 1, "Gold A", 0, 0, 0,
       "open 30@7,12: | shut -> 00000009 00000005\n"},
      {"InitFn 28 gives the short form", "objects", 28, 4, 0, "Gold A", 0, 0, 0,
       "open 28@7,12: | -> 00000009 00000005\n"},
      {"a drop with its multiplier, two game steps", "objects", 30, 14, 0, "Gold A", 0, 2, 0,
       "open 30@7,12: gld:2*1280 | -> 00000009 00000005\n"},
      {"nothing dropped from 1: shut in the rolled form", "objects", 31, 1, 0, "none", 0, 0, 0,
       "open 31@7,12: | shut -> 00000009 00000005\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Spawning spawning;
    spawning.rng = Rng(7);
    spawning.object_rng = Rng(9);
    UnitGraphics unit;
    unit.folder = c.folder;
    unit.object_id = c.object;
    unit.operate_fn = c.operate_fn;
    unit.contents_flag = c.contents_flag;
    unit.x = 1.5f;
    unit.y = 2.5f;
    unit.chest_rng = Rng(5);
    EXPECT_EQ(open_line(game, spawning, unit, c.chest_class), c.line);
    EXPECT_EQ(spawning.object_rng, test::advanced(Rng(9), c.region_draws));
    EXPECT_EQ(spawning.rng, test::advanced(Rng(7), c.game_draws));
    EXPECT_EQ(unit.chest_rng, test::advanced(Rng(5), c.chest_draws));
  }
  {
    SCOPED_TRACE("26: two region draws, one code, two game steps");
    Spawning spawning;
    spawning.rng = Rng(7);
    spawning.object_rng = Rng(18);
    UnitGraphics unit;
    unit.folder = "objects";
    unit.object_id = 30;
    unit.operate_fn = 26;
    const std::string line = open_line(game, spawning, unit, "Gold A");
    EXPECT_EQ(line, fmt::format("open 30@0,0: | isc -> {:08x} 00000000\n",
                                test::advanced(Rng(18), 2).low));
    EXPECT_EQ(spawning.rng, test::advanced(Rng(7), 2));
  }
}

TEST(RoomLine, WordsOfRoomsWithoutRecordsReadZero) {
  Level level;
  level.layout.resize(3);
  level.layout[2].x = 16;
  level.layout[2].y = 24;
  level.room_seeds = {0x11, 0x22};
  Spawning::LevelState state;
  state.room_objects.resize(1);
  state.room_objects[0].seed = 0xAB;
  state.room_objects[0].post = 0xCD;
  Spawning spawning;
  spawning.object_rng = Rng(0x1234);
  spawning.rng = Rng(0x5678);
  struct Case {
    const char* name;
    std::uint64_t room;
    bool town;
    const char* line;
  };
  const Case kCases[] = {
      {"every record", 0, false,
       "room 0,0 r1 00000011 seed 000000ab post 000000cd rgn 00001234 game 00005678"},
      {"past the room records", 1, false,
       "room 0,0 r1 00000022 seed 00000000 post 00000000 rgn 00001234 game 00005678"},
      {"past the room seeds too", 2, false,
       "room 16,24 r1 00000000 seed 00000000 post 00000000 rgn 00001234 game 00005678"},
      {"a town's room", 2, true, "room 16,24 rgn 00001234 game 00005678"},
      {"past the layout", 7, false,
       "room 0,0 r1 00000000 seed 00000000 post 00000000 rgn 00001234 game 00005678"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(room_line(level, state, c.room, spawning, c.town), c.line);
  }
}

}  // namespace
}  // namespace krv::game
