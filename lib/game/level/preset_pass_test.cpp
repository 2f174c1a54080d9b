#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/object_rules.hpp"
#include "game/data/quest_flags.hpp"
#include "game/level/object_rooms.hpp"
#include "game/vore/act_layouts.hpp"
#include "support/object_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::advanced;
using test::ObjectCells;
using test::ObjectFixture;
using Rows = std::vector<ObjectCells>;

// Preset units of room 0 at (x, y) = (10 + 5i, 10).
void add_units(Level& level, const std::vector<std::pair<std::int32_t, std::int32_t>>& units) {
  for (const auto& [type, id] : units) {
    PresetUnit u;
    u.type = type;
    u.id = id;
    u.x = 10 + 5 * static_cast<std::int32_t>(level.preset_units.size());
    u.y = 10;
    level.preset_units.push_back(u);
    level.preset_unit_rooms.push_back(0);
  }
}

std::vector<std::int32_t> unit_ids(const Level& level) {
  std::vector<std::int32_t> ids;
  for (const UnitGraphics& u : level.units) ids.push_back(u.object_id);
  return ids;
}

TEST(PlaceRoomPresets, LevelSkipRules) {
  struct Case {
    const char* name;
    std::int32_t level;
    std::uint32_t map_seed;
    std::vector<std::int32_t> presets;
    std::vector<std::int32_t> placed;
  };
  // Seed 7: the unit counted as 3 (7 % 3 + 2) is skipped; 402 is never placed or counted.
  const Case kCases[] = {
      {"level 134, seed 7", 134, 7, {9, 402, 9, 9, 10, 9}, {9, 9, 9, 9}},
      {"level 134, seed 6: the third", 134, 6, {9, 9, 10, 9}, {9, 9, 9}},
      {"levels 133 and 135 skip 397", 133, 0, {397, 9}, {9}},
      {"level 135", 135, 0, {397, 9}, {9}},
      {"level 136 skips 26, 268 and 269", 136, 0, {26, 268, 269, 9}, {9}},
      {"573 never", 2, 0, {573, 9}, {9}},
      {"other levels keep 397 and 402", 2, 0, {397, 402}, {397, 402}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rows rows;
    for (const char* id : {"9", "10", "26", "268", "269", "397", "402", "573"})
      rows.push_back({{"Id", id}});
    ObjectFixture f(rows, 8, 8, 8, c.level);
    f.game.map_seed = c.map_seed;
    std::vector<std::pair<std::int32_t, std::int32_t>> units;
    for (const std::int32_t id : c.presets) units.push_back({2, id});
    add_units(f.a.level, units);
    f.rooms->place_room_presets(0);
    std::vector<std::int32_t> placed = unit_ids(f.a.level);
    placed.erase(std::remove(placed.begin(), placed.end(), 10), placed.end());
    EXPECT_EQ(placed, c.placed);
    EXPECT_FALSE(f.rooms->in_presets);
    // Preset objects are not the room's recorded objects.
    EXPECT_TRUE(f.state().room_objects[0].objects.empty());
  }
}

TEST(PlaceRoomPresets, UnitsOfOtherRoomsOrFlaggedStay) {
  ObjectFixture f(Rows{{{"Id", "9"}}});
  add_units(f.a.level, {{2, 9}, {2, 9}, {2, 9}, {5, 0}, {5, 0}});
  f.a.level.preset_unit_rooms[1] = 1;
  f.a.level.preset_units[2].flags = 1;
  f.a.level.preset_unit_rooms[4] = -1;
  const Rng game = f.rooms->game_rng;
  f.rooms->place_room_presets(0);
  EXPECT_EQ(f.a.level.units.size(), 1u);
  // One place_object draw, and one for the type-5 unit of this room.
  EXPECT_EQ(f.rooms->game_rng, advanced(game, 2));
}

TEST(ActObjectVariant, StandInsByActAndLevel) {
  struct Case {
    const char* name;
    std::int32_t level;
    std::int32_t id;
    int draws;
    std::vector<std::int32_t> choices;
  };
  const Case kCases[] = {
      {"574 to 579: 136 without a draw", 2, 577, 0, {136}},
      {"act 1", 2, 581, 1, {5, 6, 139, 140, 141, 144, 176, 177, 198, 240, 241, 242, 243}},
      {"580 in level 25 after its draw", 25, 580, 1, {371}},
      {"act 2", 45, 583, 1, {87, 88}},
      {"level 74", 74, 583, 1, {387, 389, 390, 391}},
      {"act 3", 80, 580, 1, {181, 183}},
      {"level 83", 83, 580, 1, {329, 330, 331, 332}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 8; ++seed) {
      ObjectFixture f({}, 8, 8, 8, c.level);
      f.rooms->object_rng = Rng(seed);
      const std::int32_t v = f.rooms->act_object_variant(c.id);
      EXPECT_NE(std::find(c.choices.begin(), c.choices.end(), v), c.choices.end()) << v;
      EXPECT_EQ(f.rooms->object_rng, advanced(Rng(seed), c.draws));
    }
  }
}

TEST(ActObjectVariant, TombObjectsTakeTurns) {
  std::uint32_t seed = 0;
  for (; seed < 1000; ++seed) {
    Rng act = rules::act_rng(seed);
    if (pick_tomb_levels(act).first == 66) break;
  }
  ASSERT_LT(seed, 1000u);
  ObjectFixture f({});
  f.game.map_seed = seed;
  f.rooms->tomb_object_count = 0;
  const Rng object = f.rooms->object_rng;
  std::vector<std::int32_t> got;
  for (int i = 0; i < 7; ++i) got.push_back(f.rooms->act_object_variant(582));
  EXPECT_EQ(got, (std::vector<std::int32_t>{312, 308, 310, 311, 309, 307, 312}));
  EXPECT_EQ(f.rooms->tomb_object_count, 7);
  EXPECT_EQ(f.rooms->object_rng, object);
}

TEST(PlaceRoomPresets, StandInsAndChests) {
  struct Case {
    const char* name;
    std::int32_t level;
    std::int32_t preset;
    int object_draws;
  };
  const Case kCases[] = {
      {"575 stands as 136 with its variant", 2, 575, 0},
      {"578's variant", 2, 578, 0},
      {"580 sets the content flag", 2, 580, 1},
      {"580 in level 63 draws for it", 63, 580, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 6; ++seed) {
      // clang-format off
      ObjectFixture f(Rows{{{"Id", "136"}}, {{"Id", "5"}}, {{"Id", "6"}}, {{"Id", "139"}},
                           {{"Id", "140"}}, {{"Id", "141"}}, {{"Id", "144"}}, {{"Id", "176"}},
                           {{"Id", "177"}}, {{"Id", "198"}}, {{"Id", "240"}}, {{"Id", "241"}},
                           {{"Id", "242"}}, {{"Id", "243"}}, {{"Id", "87"}}, {{"Id", "88"}}},
                      8, 8, 8, c.level);
      // clang-format on
      f.rooms->object_rng = Rng(seed);
      add_units(f.a.level, {{2, c.preset}});
      const Rng game = f.rooms->game_rng;
      f.rooms->place_room_presets(0);
      ASSERT_EQ(f.a.level.units.size(), 1u);
      const UnitGraphics& u = f.a.level.units[0];
      EXPECT_EQ(f.rooms->object_rng, advanced(Rng(seed), c.object_draws));
      if (c.preset != 580) {
        EXPECT_EQ(u.object_id, 136);
        Rng own(Rng(game).next());
        EXPECT_EQ(u.shrine, random_object_variant(c.preset, own));
        EXPECT_EQ(u.chest_rng, own);  // the variant drew from the unit's own generator
      } else {
        Rng r(seed);
        r.next();
        const bool set = c.level != 63 || r.next() % 100 <= 50;
        EXPECT_EQ(u.contents_flag, set ? 1 : 0);
      }
    }
  }
}

TEST(PlaceRoomPresets, PresetMonsters) {
  struct Case {
    const char* name;
    std::int32_t id;
    bool quest_32_15;
    std::size_t records;
    bool lifted;
  };
  // 600 monster ids: id k names class k % 8; classes 1 to 7 stack; class 3 is a critter.
  const Case kCases[] = {
      {"a monster id", 9, false, 1, false},
      {"a critter", 11, false, 0, false},
      {"434 beside its spot", 434, false, 1, false},
      {"434 with quest 32 flag 15: no footprint", 434, true, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f({}, 8, 8, 8);
    f.game.monster_classes.resize(600);
    for (std::size_t k = 0; k < 600; ++k) f.game.monster_classes[k] = k % 8;
    f.game.mon_stats[3].critter = true;
    set_quest_flag(f.rooms->quest_flags, 32, 15, c.quest_32_15);
    add_units(f.a.level, {{1, c.id}});
    f.rooms->place_room_presets(0);
    ASSERT_EQ(f.state().spawns.size(), c.records);
    if (c.records == 0) continue;
    const SpawnRecord& r = f.state().spawns[0];
    EXPECT_EQ(r.footprint_lifted, c.lifted);
    EXPECT_EQ((f.rooms->own_cell(r.x, r.y) & 0x0100) != 0, !c.lifted);
  }
}

TEST(PlaceRoomPresets, IdsPastTheTablesPlaceNothing) {
  struct Case {
    const char* name;
    std::int32_t id;
    std::vector<std::int32_t> umon;
    int room_draws;
  };
  // 8 monster ids, no super-uniques: ids from 8 are place codes id - 8.
  const Case kCases[] = {
      {"code 2 without umon", 10, {}, 0},
      {"code 3 with a umon class without a row: the pick draws", 11, {50}, 1},
      {"code 5: monster 267 past the table", 13, {}, 0},
      {"code 10: monster 261 past the table", 18, {}, 0},
      {"code 17: monster 19 past the table", 25, {}, 0},
      {"code 24", 32, {}, 0},
      {"code 29", 37, {}, 0},
      {"an unused code", 14, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f({});
    f.a.level.density.umon = c.umon;
    add_units(f.a.level, {{1, c.id}});
    const Rng game = f.rooms->game_rng;
    const Rng room = f.rooms->room_rng;
    f.rooms->place_room_presets(0);
    EXPECT_EQ(f.rooms->game_rng, game);
    EXPECT_EQ(f.rooms->room_rng, advanced(room, c.room_draws));
    for (const SpawnRecord& r : f.state().spawns) EXPECT_GE(r.cls, 0);
  }
}

TEST(PlaceRoomPresets, GroupCodeExtrasEnd) {
  struct Case {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::int32_t difficulty;
    std::size_t at_least;
    std::size_t at_most;
  };
  // Class 1 stacks (spawnCol 3), so only the round limit ends a group of 2^31 - 1.
  const Case kCases[] = {
      {"MaxGrp 2^31 - 1 ends after 4,096 extras", 1, 2147483647, 0, 2, 1 + 4096},
      {"MinGrp 0 places nothing", 0, 3, 0, 0, 0},
      {"MaxGrp below MinGrp places nothing", 3, 2, 0, 0, 0},
      {"difficulty 1 places nothing", 1, 3, 1, 0, 0},
      {"one to three", 1, 3, 0, 1, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f({}, 8, 8, 8, 2);
    f.game.monster_classes.assign(600, 1);
    f.game.mon_stats[1].min_grp = c.min;
    f.game.mon_stats[1].max_grp = c.max;
    f.rooms->difficulty = c.difficulty;
    add_units(f.a.level, {{1, 600 + 24}});
    f.rooms->place_room_presets(0);
    EXPECT_GE(f.state().spawns.size(), c.at_least);
    EXPECT_LE(f.state().spawns.size(), c.at_most);
  }
}

TEST(PlaceRoomPresets, SuperUniqueTakesThePath) {
  ObjectFixture f({});
  f.game.monster_classes.resize(4);
  SuperUniquesRow boss;
  boss.monster_class = 2;
  f.game.super_uniques = {boss};
  f.rooms->placed_superuniques.assign(1, false);
  add_units(f.a.level, {{1, 4}});
  f.a.level.preset_units[0].path = {{3, 4}, {-1, 0}};
  f.rooms->place_room_presets(0);
  ASSERT_FALSE(f.state().spawns.empty());
  const SpawnRecord& r = f.state().spawns[0];
  EXPECT_EQ(r.kind, MonsterRank::kSuperUnique);
  EXPECT_EQ(r.path, (std::vector<SubtilePoint>{{13, 14}, {9, 10}}));
}

TEST(SpawnQuestMonster, MovesTaggedUnits) {
  ObjectFixture f({});
  f.game.monster_classes = {0, 1, 2};
  UnitGraphics npc;
  npc.npc_state_extra = 4;
  UnitGraphics other;
  other.npc_state_extra = 3;
  f.a.level.units = {npc, other};
  f.rooms->spawn_quest_monster(2, 4, 20, 20, 0, false);
  ASSERT_EQ(f.state().spawns.size(), 1u);
  const SpawnRecord& r = f.state().spawns[0];
  EXPECT_FLOAT_EQ(f.a.level.units[0].x, (static_cast<float>(r.x) + 0.5f) / 5.0f);
  EXPECT_FLOAT_EQ(f.a.level.units[0].y, (static_cast<float>(r.y) + 0.5f) / 5.0f);
  EXPECT_NE(f.a.level.units[0].chest_rng, Rng());
  EXPECT_EQ(f.a.level.units[1].x, 0.0f);
  EXPECT_FALSE(f.rooms->alt_room);
  // An id past the table: nothing at all.
  const Rng room = f.rooms->room_rng;
  f.rooms->spawn_quest_monster(3, 4, 20, 20, 2, true);
  EXPECT_EQ(f.state().spawns.size(), 1u);
  EXPECT_EQ(f.rooms->room_rng, room);
}

TEST(PlaceRoomPresets, QuestObjectsByState) {
  struct Case {
    const char* name;
    const char* init;
    std::vector<std::int32_t> done;  // quests with flag 13
    std::size_t records;
  };
  // 400 monster ids naming class 1.
  const Case kCases[] = {
      {"InitFn 49 before quest 16", "49", {}, 1},
      {"InitFn 49 after quest 16", "49", {16}, 0},
      {"InitFn 50 after quest 16", "50", {16}, 1},
      {"InitFn 50 before quest 16", "50", {}, 0},
      {"InitFn 52 before quest 22", "52", {}, 1},
      {"InitFn 18, not eligible: low byte clear", "18", {}, 0},
      {"InitFn 43", "43", {}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "9"}, {"InitFn", c.init}}}, 8, 8, 8);
    f.game.monster_classes.assign(400, 1);
    for (const std::int32_t q : c.done) set_quest_flag(f.rooms->quest_flags, q, 13, true);
    add_units(f.a.level, {{2, 9}});
    f.rooms->place_room_presets(0);
    EXPECT_EQ(f.state().spawns.size(), c.records);
  }
}

TEST(PlaceNearObject, WalksIntoTheRoom) {
  struct Case {
    const char* name;
    std::int32_t x;
    std::int32_t y;
  };
  // The room is the level's top-left 20 x 20 sub-tiles; a unit right of and below it never
  // enters it and starts its search at (y, y + 21); one inside starts where it is.
  const Case kCases[] = {{"inside", 5, 5}, {"left above", -3, -3}, {"right below", 30, 25}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f({});
    f.game.monster_classes.assign(600, 1);
    f.rooms->room_rect = {0, 0, 20, 20};
    PresetUnit unit;
    unit.x = c.x;
    unit.y = c.y;
    EXPECT_TRUE(f.rooms->place_near_object(1, unit));
    ASSERT_FALSE(f.state().spawns.empty());
  }
  ObjectFixture f({});
  PresetUnit unit;
  EXPECT_FALSE(f.rooms->place_near_object(-1, unit));
  EXPECT_TRUE(f.state().spawns.empty());
}

}  // namespace
}  // namespace krv::game
