#include "game/level/population.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/log/log.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/room_queries.hpp"
#include "support/ascii_level.hpp"
#include "support/log_capture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

// A floor level of four 2 x 2-tile rooms in a row, the town of a game with a level builder.
struct Rooms4 {
  GameData game;
  test::AsciiLevel a = test::floor_level(8, 2);
  Spawning sp;

  Rooms4() {
    for (std::int32_t i = 0; i < 4; ++i)
      test::add_room(a.level, i * 2, 0, 2, 2, 0, 100 + static_cast<std::uint32_t>(i));
    a.level.name = "Field";
    a.level.id = 2;
    game.current_level = &a.level;
    game.level_builder = std::make_shared<GameData::LevelBuilder>();
    game.level_monsters.resize(3);
    sp = make_spawning(game, 0);
  }
};

TEST(PopulateLevel, RoomOrder) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> order;
    std::vector<std::uint64_t> populated;
  };
  const Case kCases[] = {
      {"no order: descending activation, ascending population", {}, {0, 1, 2, 3}},
      {"order {2, 0}", {2, 0}, {1, 3, 0, 2}},
      {"an index past the rooms is passed on and ignored", {9}, {0, 1, 2, 3, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rooms4 f;
    std::vector<std::uint64_t> heard;
    const std::vector<PopulatedRoom> got = populate_level(
        f.game, f.sp, f.a.level, c.order, [&](std::uint64_t r) { heard.push_back(r); });
    EXPECT_EQ(heard, c.populated);
    ASSERT_EQ(got.size(), c.populated.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].room, c.populated[i]);
    const Spawning::LevelState& s = f.sp.state_of(f.a.level);
    EXPECT_EQ(s.populated, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(f.sp.active_rooms.size(), c.populated.size());
    EXPECT_TRUE(s.active_mask.empty());
    EXPECT_TRUE(s.relaid_rooms.empty());
  }
}

TEST(PopulateRoomMonsters, OncePerRoomAndOnlyBuiltLevels) {
  Rooms4 f;
  populate_room_monsters(f.game, f.sp, f.a.level, 1);
  const Spawning afterwards = f.sp;
  populate_room_monsters(f.game, f.sp, f.a.level, 1);  // populated already
  populate_room_monsters(f.game, f.sp, f.a.level, 4);  // no such room
  EXPECT_EQ(f.sp.rng, afterwards.rng);
  EXPECT_EQ(f.sp.object_rng, afterwards.object_rng);
  EXPECT_EQ(f.sp.state_of(f.a.level).populated, (std::vector<bool>{false, true, false, false}));

  Rooms4 unbuilt;
  unbuilt.a.level.collision.clear();
  populate_room_monsters(unbuilt.game, unbuilt.sp, unbuilt.a.level, 1);
  EXPECT_EQ(unbuilt.sp.state_of(unbuilt.a.level).populated, (std::vector<bool>(4, false)));
}

TEST(PopulateRoomMonsters, LogLineTags) {
  struct Case {
    const char* name;
    std::int32_t difficulty;
    const char* tag;
  };
  const Case kCases[] = {
      {"normal: a blank before the colon", 0, ""},
      {"nightmare", 1, "(N)"},
      {"hell", 2, "(H)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool logged = false;
    for (std::uint32_t seed = 0; seed < 40 && !logged; ++seed) {
      Rooms4 f;
      f.game.mon_stats.resize(2);
      f.game.mon_stats[1].spawn_col = 3;
      f.game.mon_stats[1].min_grp = 1;
      f.game.mon_stats[1].max_grp = 1;
      f.sp = make_spawning(f.game, c.difficulty);
      f.sp.rng = rules::Rng(seed);
      f.sp.spawn_lists[2].entries = {{1, 1}};
      f.sp.spawn_lists[2].presets = {{}};
      f.sp.spawn_lists[2].usable = 1;
      f.sp.spawn_lists[2].total_weight = 1;
      f.a.level.density.mon_den = {20000, 20000, 20000};
      test::add_region(f.a.level, 1, 2, 0, 4, 2, 1);
      f.sp.state_of(f.a.level).active_rooms = {1};  // cells of inactive rooms block every spot
      test::StreamCapture out(1);
      populate_room_monsters(f.game, f.sp, f.a.level, 1);
      const std::string text = out.finish();
      const std::size_t n = f.sp.state_of(f.a.level).spawns.size();
      if (n == 0) {
        EXPECT_EQ(text.find("room ("), std::string::npos);
        continue;
      }
      logged = true;
      const std::vector<std::string> lines = test::unstamped_lines(text);
      const std::string expected =
          "  room (2, 0) of Field " + std::string(c.tag) + ": " + std::to_string(n) + " monsters";
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << text;
    }
    EXPECT_TRUE(logged);
  }
}

TEST(PopulateRoomMonsters, TownBlockSeedsObjectsThenMonstersFromTheLast) {
  GameData game;
  test::AsciiLevel a = test::floor_level(24, 24);
  game.current_level = &a.level;
  Spawning sp = make_spawning(game, 0);
  struct Unit {
    const char* folder;
    std::int32_t block;
    std::int32_t npc_state;
    std::int32_t npc_kind;
  };
  const Unit kUnits[] = {
      {"monsters", 3, 0, 2},  // 0: seeded fourth, then two more steps
      {"objects", 3, 0, 0},   // 1: seeded second
      {"objects", 2, 0, 0},   // 2: another block
      {"monsters", 3, 4, 0},  // 3: tagged, left alone
      {"objects", 3, 0, 0},   // 4: seeded first
      {"monsters", 3, 0, 0},  // 5: seeded third
      {"items", 3, 0, 0},     // 6: neither kind
  };
  for (const Unit& u : kUnits) {
    UnitGraphics g;
    g.folder = u.folder;
    g.block_index = u.block;
    g.npc_state = u.npc_state;
    g.npc_kind = u.npc_kind;
    a.level.units.push_back(g);
  }
  rules::Rng draws = sp.rng;
  const rules::Rng first(draws.next());
  const rules::Rng second(draws.next());
  const rules::Rng third(draws.next());
  const rules::Rng fourth = test::advanced(rules::Rng(draws.next()), 2);
  const rules::Rng after = draws;
  populate_room_monsters(game, sp, a.level, 3);
  EXPECT_EQ(a.level.units[4].chest_rng, first);
  EXPECT_EQ(a.level.units[1].chest_rng, second);
  EXPECT_EQ(a.level.units[5].chest_rng, third);
  EXPECT_EQ(a.level.units[0].chest_rng, fourth);
  for (const std::size_t untouched : {2u, 3u, 6u})
    EXPECT_EQ(a.level.units[untouched].chest_rng, rules::Rng());
  EXPECT_EQ(sp.rng, after);
  // Once per block.
  populate_room_monsters(game, sp, a.level, 3);
  EXPECT_EQ(sp.rng, after);
  EXPECT_FALSE(sp.state_of(a.level).object_rooms);
}

TEST(PopulateRoom, NothingForARoomPastTheLevel) {
  Rooms4 f;
  EXPECT_EQ(populate_room(f.game, f.sp, f.a.level, 4), rules::Rng());
  EXPECT_FALSE(f.sp.state_of(f.a.level).object_rooms);
  f.game.level_builder.reset();
  EXPECT_EQ(populate_room(f.game, f.sp, f.a.level, 0), rules::Rng());
}

TEST(PopulateRoom, RoomWordsAndGroupGate) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    bool room_bit;
    int group_draws;  // room generator draws of the object groups
  };
  // Eight slots of group 0: one draw each.
  const Case kCases[] = {
      {"groups: one draw per slot", 0, false, 8},
      {"near the town: no groups", 0x800000, false, 0},
      {"a room bit: no groups", 0, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rooms4 f;
    f.a.level.room_flags[1] = c.flags;
    f.a.level.room_bits.assign(4, false);
    f.a.level.room_bits[1] = c.room_bit;
    const rules::Rng rng = populate_room(f.game, f.sp, f.a.level, 1);
    // The wanderer's draw, then the groups.
    EXPECT_EQ(rng, test::advanced(rules::Rng(101), 1 + c.group_draws));
    const Spawning::LevelState& s = f.sp.state_of(f.a.level);
    EXPECT_EQ(s.room_objects[1].seed, test::advanced(rules::Rng(101), 1).low);
    EXPECT_EQ(s.room_objects[1].post, rng.low);
    EXPECT_EQ(s.room_rngs[1], rng);
    EXPECT_EQ(s.object_rooms->monster_rooms_seen, 1);
  }
}

TEST(PlaceObjectGroups, MembersByChance) {
  struct Case {
    const char* name;
    std::uint8_t prob;
    std::array<std::uint8_t, 8> member_probs;
    int draws;
  };
  const Case kCases[] = {
      {"a slot whose chance fails: one draw", 0, {100}, 1},
      {"chances adding up below the draw: two draws", 100, {0, 0}, 2},
      {"a member: two draws", 100, {100}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rooms4 f;
    f.game.object_groups.resize(2);
    f.game.object_groups[1].id = {7, 8};
    f.game.object_groups[1].prob = c.member_probs;
    f.a.level.density.obj_grp = {1};
    f.a.level.density.obj_prb = {c.prob};
    ObjectRooms& o = *object_rooms_for(f.game, f.sp, f.a.level);
    o.begin_room(f.sp, 0);
    o.room_rng = rules::Rng(5);
    // Slot 0 with the group; the seven others of group 0 one draw each. A failing chance
    // (prob 0) passes only when the draw is 0 mod 100, which seed 5's first draw is not.
    o.place_object_groups();
    EXPECT_EQ(o.room_rng, test::advanced(rules::Rng(5), c.draws + 7));
  }
}

TEST(LevelFullyPopulated, EveryRoomPopulatedOrExcluded) {
  Rooms4 f;
  EXPECT_FALSE(level_fully_populated(f.sp, f.a.level));
  f.a.level.unpopulated[3] = true;
  f.a.level.room_flags[2] = 0x800000;
  Spawning::LevelState& s = f.sp.state_of(f.a.level);
  s.populated = {true, false, false, false};
  EXPECT_FALSE(level_fully_populated(f.sp, f.a.level));
  s.populated[1] = true;
  EXPECT_TRUE(level_fully_populated(f.sp, f.a.level));
}

TEST(PlaceClassInRoom, OwnListAndMergedGrid) {
  Rooms4 f;
  f.game.mon_stats.resize(2);
  f.game.mon_stats[1].spawn_col = 3;
  const auto anywhere = [](std::int32_t, std::int32_t, std::int32_t) { return true; };
  EXPECT_TRUE(place_class_in_room(f.game, f.sp, f.a.level, 1, 1, anywhere).empty());  // unpopulated
  populate_level(f.game, f.sp, f.a.level, {}, {});
  const std::size_t before = f.sp.state_of(f.a.level).spawns.size();
  const std::vector<SpawnRecord> got = place_class_in_room(f.game, f.sp, f.a.level, 1, 1, anywhere);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(f.sp.state_of(f.a.level).spawns.size(), before);
  const ObjectRooms& o = *f.sp.state_of(f.a.level).object_rooms;
  EXPECT_NE(o.grid[static_cast<std::size_t>(got[0].y) * static_cast<std::size_t>(o.width) +
                   static_cast<std::size_t>(got[0].x)] &
                0x0100,
            0);
  EXPECT_FALSE(o.spot_filter);
  const auto nowhere = [](std::int32_t, std::int32_t, std::int32_t) { return false; };
  EXPECT_TRUE(place_class_in_room(f.game, f.sp, f.a.level, 2, 1, nowhere).empty());
}

TEST(ActOfLevel, ByTheActStartIds) {
  struct Case {
    std::int32_t id;
    std::int32_t act;
  };
  const Case kCases[] = {{0, 0},   {1, 0},   {39, 0},  {40, 1}, {75, 2},
                         {102, 2}, {103, 3}, {109, 4}, {500, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(act_of_level(c.id), c.act);
  }
}

}  // namespace
}  // namespace krv::game
