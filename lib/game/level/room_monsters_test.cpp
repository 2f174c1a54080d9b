#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "game/level/object_rooms.hpp"
#include "support/object_fixture.hpp"
#include "support/rng_steps.hpp"
#include "support/room_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One usable class of weight 1 in the room's spawn list.
void list_one(ObjectRooms& rooms, std::int32_t cls) {
  rooms.spawn_list.entries = {{cls, 1}};
  rooms.spawn_list.presets = {{}};
  rooms.spawn_list.usable = 1;
  rooms.spawn_list.total_weight = 1;
}

// A region over the whole of room 0 (2 x 4 tiles, label 1): 3 x 6 tries.
void one_region(Level& level) {
  RoomRegion r;
  r.x0 = 0;
  r.y0 = 0;
  r.x1 = 2;
  r.y1 = 4;
  r.label = 1;
  level.room_regions = {{r}, {}};
}

std::size_t records(const test::RoomFixture& f) { return f.rooms->spawns->size(); }

// The tries of 18 density draws that pass (a draw % 100000 not above the capped density).
std::vector<bool> passing(rules::Rng game, std::int32_t density) {
  std::vector<bool> out;
  for (int i = 0; i < 18; ++i)
    out.push_back(game.next() % 100000 <= static_cast<std::uint32_t>(std::min(density, 10000)));
  return out;
}

TEST(PlaceRoomMonsters, DrawsPerTry) {
  struct Case {
    const char* name;
    std::int32_t density;
    bool excluded;
    std::int32_t unique_min;
    std::int32_t unique_max;
    bool list;
    int room_draws_per_pass;
  };
  // 18 tries; the class's MinGrp is 0, so no group is placed and only the pass draws.
  const Case kCases[] = {
      {"MonDen 0 only counts the room", 0, false, 0, 0, true, 0},
      {"an excluded room only counts", 20000, true, 0, 0, true, 0},
      {"a passing try: the pick and the unused draw", 20000, false, 0, 0, true, 2},
      {"no usable class ends the pass at the first passing try", 20000, false, 0, 0, false, 0},
      {"a failed first unique test and unique_max reached: no second draw", 20000, false, 1, 0,
       true, 3},
      {"a failed first unique test below unique_max: a second draw", 20000, false, 1, 1, true, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
      SCOPED_TRACE(seed);
      test::RoomFixture f;
      one_region(f.a.level);
      f.a.level.density.mon_den = {c.density, c.density, c.density};
      f.rooms->game_rng = rules::Rng(seed);
      f.rooms->monster_rooms = 1000;  // the first unique test always fails
      f.rooms->unique_min = c.unique_min;
      f.rooms->unique_max = c.unique_max;
      if (c.list) list_one(*f.rooms, 1);
      const std::vector<bool> pass = passing(rules::Rng(seed), c.density);
      int game_draws = c.density > 0 && !c.excluded ? 18 : 0;
      int passes = static_cast<int>(std::count(pass.begin(), pass.end(), true));
      if (!c.list && c.density > 0) {
        const auto first = std::find(pass.begin(), pass.end(), true);
        if (first != pass.end()) game_draws = static_cast<int>(first - pass.begin()) + 1;
        passes = 0;
      }
      if (c.density <= 0 || c.excluded) passes = 0;
      // A second unique test that passes would place a pack: those seeds are left out.
      if (c.unique_max > 0) {
        rules::Rng probe(77);
        bool second_passes = false;
        for (int p = 0; p < passes; ++p) {
          probe.next();
          probe.next();
          second_passes = second_passes || probe.next() % 100 < 6;
          probe.next();
        }
        if (second_passes) continue;
      }
      f.rooms->place_room_monsters(c.excluded);
      EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(seed), game_draws));
      EXPECT_EQ(f.rooms->room_rng, test::advanced(rules::Rng(77), passes * c.room_draws_per_pass));
      EXPECT_EQ(f.rooms->monster_rooms_seen, 1);
      EXPECT_EQ(f.rooms->region, (std::array<std::int32_t, 4>{}));
      EXPECT_EQ(f.rooms->region_value, 0);
      EXPECT_EQ(records(f), 0u);
    }
  }
}

TEST(PlaceRoomMonsters, GroupsStayInTheirRegion) {
  std::size_t placed = 0;
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    test::RoomFixture f;
    one_region(f.a.level);
    f.a.level.density.mon_den = {20000, 0, 0};
    f.rooms->game_rng = rules::Rng(seed);
    f.rooms->monster_rooms = 2;
    f.game.mon_stats[1].min_grp = 1;
    f.game.mon_stats[1].max_grp = 2;
    list_one(*f.rooms, 1);
    f.rooms->place_room_monsters(false);
    placed += records(f);
    for (const SpawnRecord& r : *f.rooms->spawns) {
      EXPECT_EQ(r.cls, 1);
      EXPECT_TRUE(f.rooms->in_room(r.x, r.y));
    }
  }
  EXPECT_GT(placed, 0u);
}

TEST(PickSpawnClass, PlaceSpawnClass) {
  struct Case {
    const char* name;
    std::int32_t place_spawn;
    std::int32_t keep;
    int draws;
  };
  const Case kCases[] = {
      {"no placespawn class: the pick's draw only", -1, 0, 1},
      {"keep 100 keeps the class after a second draw", 2, 100, 2},
      {"keep 0 takes the placespawn class unless the draw is 0 mod 100", 2, 0, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f;
    f.game.mon_stats[1].place_spawn_class = c.place_spawn;
    list_one(*f.rooms, 1);
    rules::Rng probe = test::advanced(rules::Rng(77), 1);
    const bool switches =
        c.place_spawn >= 0 && static_cast<std::uint32_t>(c.keep) < probe.next() % 100;
    EXPECT_EQ(f.rooms->pick_spawn_class(c.keep), switches ? c.place_spawn : 1);
    EXPECT_EQ(f.rooms->room_rng, test::advanced(rules::Rng(77), c.draws));
  }
}

TEST(PlaceMonsterGroup, GroupSizesFromTheTable) {
  struct Case {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::int32_t base;
    std::int32_t sparse;
    std::size_t at_least;
    std::size_t at_most;
  };
  const Case kCases[] = {
      {"MinGrp 0 places nothing", 0, 4, -1, 0, 0, 0},
      {"MaxGrp below MinGrp places nothing", 3, 2, -1, 0, 0, 0},
      {"2 to 4", 2, 4, -1, 0, 2, 4},
      {"base 19 is a single monster", 3, 9, 19, 0, 1, 1},
      {"MinGrp -5 to 2^31 - 1: a span past 32 bits, 4,096 extras at most", -5, kMax, -1, 0, 1,
       4097},
      {"MaxGrp 2^31 - 1 stacked: 4,096 extras at most", 1, kMax, -1, 0, 2, 4097},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f;
    f.game.mon_stats[1].min_grp = c.min;
    f.game.mon_stats[1].max_grp = c.max;
    f.game.mon_stats[1].base_id = c.base;
    f.game.mon_stats[1].sparse_populate = c.sparse;
    f.rooms->place_monster_group(1);
    EXPECT_GE(records(f), c.at_least);
    EXPECT_LE(records(f), c.at_most);
    if (c.at_most == 0) {
      EXPECT_EQ(f.rooms->room_rng, rules::Rng(77));
      EXPECT_EQ(f.rooms->game_rng, rules::Rng(99));
    }
  }
}

TEST(PlaceMonsterGroup, TheNestMonstersGroupBringsItsObject) {
  struct Case {
    const char* name;
    std::int32_t cls;
    bool nest;
  };
  const Case kCases[] = {
      {"the class of monster id 528: object 562 at the leader's spot", 1, true},
      {"another class: no object", 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ObjectFixture f(std::vector<test::ObjectCells>{
        {{"Id", "562"}, {"HasCollision0", "1"}, {"SizeX", "1"}, {"SizeY", "1"}}});
    f.game.monster_classes.resize(529, 0);
    f.game.monster_classes[528] = 1;
    f.game.mon_stats[static_cast<std::size_t>(c.cls)].min_grp = 1;
    f.game.mon_stats[static_cast<std::size_t>(c.cls)].max_grp = 1;
    f.rooms->place_monster_group(c.cls);
    const std::vector<SpawnRecord>& spawns = f.state().spawns;
    ASSERT_EQ(spawns.size(), 1u);
    ASSERT_EQ(f.a.level.units.size(), c.nest ? 1u : 0u);
    // Not one of the room's recorded objects.
    EXPECT_TRUE(f.state().room_objects[0].objects.empty());
    if (!c.nest) continue;
    const UnitGraphics& u = f.a.level.units.front();
    EXPECT_EQ(u.object_id, 562);
    EXPECT_FALSE(u.placed_by_population);
    EXPECT_EQ(f.cell(spawns[0].x, spawns[0].y) & 0x0400, 0x0400);
  }
}

TEST(PlaceMonsterGroup, SparsePopulateGateDrawsTheGameGenerator) {
  struct Case {
    const char* name;
    std::int32_t sparse;
    bool stops;  // whatever the draw
    bool passes;
  };
  // The gate's draw is the first of Rng(99): its value % 100 decides the cases in between.
  const std::uint32_t d = test::advanced(rules::Rng(99), 1).low % 100;
  const Case kCases[] = {
      {"sparsePopulate 100 always passes", 100, false, true},
      {"sparsePopulate -1 compares signed and always stops", -1, true, false},
      {"sparsePopulate -2^31 always stops", std::numeric_limits<std::int32_t>::min(), true, false},
      {"sparsePopulate at the draw passes", static_cast<std::int32_t>(d), false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f;
    f.game.mon_stats[1].min_grp = 1;
    f.game.mon_stats[1].max_grp = 1;
    f.game.mon_stats[1].sparse_populate = c.sparse;
    f.rooms->place_monster_group(1);
    if (c.stops) {
      EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(99), 1));
      EXPECT_EQ(f.rooms->room_rng, rules::Rng(77));
      EXPECT_EQ(records(f), 0u);
    }
    if (c.passes) {
      EXPECT_EQ(records(f), 1u);
    }
  }
  test::RoomFixture f;
  f.game.mon_stats[1].min_grp = 0;  // stops right after the gate
  f.game.mon_stats[1].sparse_populate = 50;
  f.rooms->place_monster_group(1);
  EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(99), 1));
  f.rooms->place_monster_group(99);  // no row: nothing
  EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(99), 1));
}

TEST(PlaceUniqueGroup, PacksAndKinds) {
  test::RoomFixture f;
  f.game.mon_stats[0].minion1 = 2;
  f.rooms->place_unique_group();  // difficulty 0, empty umon list: class 0
  ASSERT_GE(records(f), 1u);
  const std::vector<SpawnRecord>& s = *f.rooms->spawns;
  EXPECT_EQ(s[0].cls, 0);
  const auto champions = std::count_if(
      s.begin(), s.end(), [](const SpawnRecord& r) { return r.kind == MonsterRank::kChampion; });
  EXPECT_EQ(f.rooms->unique_count, s[0].kind == MonsterRank::kChampion ? champions : 1);
  if (s[0].kind == MonsterRank::kUnique) {
    EXPECT_GE(s.size(), 1u);
    EXPECT_LE(s.size(), 7u);
    for (std::size_t i = 1; i < s.size(); ++i) {
      EXPECT_EQ(s[i].cls, 2);
      EXPECT_EQ(s[i].kind, MonsterRank::kMinion);
      EXPECT_EQ(s[i].modifiers, s[0].modifiers);
    }
  }
}

TEST(SpawnMonster, SuperUniques) {
  struct Case {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::int32_t difficulty;
    bool stacks;
    std::size_t first_call;
    std::size_t second_call;
  };
  const Case kCases[] = {
      {"no minions and no difficulty bonus with 0 and 0", 0, 0, 2, false, 1, 0},
      {"one minion plus the difficulty", 1, 1, 2, false, 4, 0},
      {"a repeatable row is placed again", 0, 0, 0, true, 1, 1},
      {"maximum 2^31 - 1: 4,096 minions at most", 0, kMax, 0, false, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f;
    f.game.mon_stats[3].minion1 = 4;
    SuperUniquesRow row;
    row.monster_class = 3;
    row.min_grp = c.min;
    row.max_grp = c.max;
    row.stacks = c.stacks;
    f.game.super_uniques.assign(300, SuperUniquesRow{});
    f.game.super_uniques[200] = row;
    f.rooms->placed_superuniques.assign(300, false);
    f.rooms->difficulty = c.difficulty;
    f.rooms->spawn_monster(-1, 5, 9, 0, 200, 0);
    const std::size_t after_first = records(f);
    if (c.max == kMax) {
      EXPECT_GT(after_first, 1u);
      EXPECT_LE(after_first, 4097u);
    } else {
      EXPECT_EQ(after_first, c.first_call);
    }
    ASSERT_GE(after_first, 1u);
    const SpawnRecord& boss = f.rooms->spawns->front();
    EXPECT_EQ(boss.cls, 3);
    EXPECT_EQ(boss.kind, MonsterRank::kSuperUnique);
    EXPECT_EQ(boss.super_unique, 200);
    ASSERT_FALSE(boss.modifiers.empty());
    EXPECT_EQ(boss.modifiers.back(), 22);
    EXPECT_TRUE(f.rooms->placed_superuniques[200]);
    f.rooms->spawn_monster(-1, 5, 9, 0, 200, 0);
    EXPECT_EQ(records(f) - after_first, c.second_call);
  }
}

TEST(SpawnMonster, RowsPastTheTablesPlaceNothing) {
  test::RoomFixture f;
  f.game.super_uniques.resize(2);
  f.game.super_uniques[1].monster_class = -1;
  f.rooms->placed_superuniques.assign(2, false);
  f.rooms->spawn_monster(-1, 5, 9, 0, 7, 0);    // no such row
  f.rooms->spawn_monster(-1, 5, 9, 0, 1, 0);    // a row without a class
  f.rooms->spawn_monster(500, 5, 9, 0, -1, 0);  // no such class
  EXPECT_EQ(records(f), 0u);
  EXPECT_EQ(f.rooms->room_rng, rules::Rng(77));
  EXPECT_EQ(f.rooms->game_rng, rules::Rng(99));
}

TEST(SpawnMonster, EscortsOfMonsterIdsPastTheTableAreLeftOut) {
  struct Case {
    const char* name;
    std::size_t ids;
    std::size_t records;
  };
  // Row 42 brings twenty of monster id 453's class.
  const Case kCases[] = {
      {"id 453 in the table: twenty escorts", 454, 21},
      {"id 453 past the table: none", 400, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f(500);
    f.name_ids(c.ids);
    f.game.super_uniques.assign(43, SuperUniquesRow{});
    f.game.super_uniques[42].monster_class = 3;
    f.rooms->placed_superuniques.assign(43, false);
    f.rooms->spawn_monster(-1, 5, 9, 0, 42, 0);
    EXPECT_EQ(records(f), c.records);
  }
}

TEST(SpawnMonster, ChampionPack) {
  test::RoomFixture f;
  f.rooms->spawn_monster(1, 5, 9, 0, -1, 3);
  ASSERT_GE(records(f), 2u);
  ASSERT_LE(records(f), 4u);
  for (const SpawnRecord& r : *f.rooms->spawns) {
    EXPECT_EQ(r.kind, MonsterRank::kChampion);
    EXPECT_EQ(r.modifiers, std::vector<std::int32_t>{16});
  }
  EXPECT_EQ(f.rooms->unique_count, static_cast<std::int32_t>(records(f)));
}

TEST(PlaceWanderer, MonsterIdPastTheTable) {
  struct Case {
    const char* name;
    std::size_t ids;
    bool placed;
  };
  const Case kCases[] = {
      {"id 270 names a class", 271, true},
      {"id 270 past the table: the first draw only", 10, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f(300);
    f.name_ids(c.ids);
    f.rooms->region = {1, 2, 3, 4};
    f.rooms->region_value = 5;
    f.rooms->place_wanderer();
    EXPECT_EQ(records(f), c.placed ? 1u : 0u);
    EXPECT_EQ(f.rooms->wanderer_count, c.placed ? 1 : 0);
    EXPECT_EQ(f.rooms->region, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(f.rooms->region_value, 5);
    if (!c.placed) {
      EXPECT_EQ(f.rooms->room_rng, test::advanced(rules::Rng(77), 1));
      EXPECT_EQ(f.rooms->game_rng, rules::Rng(99));
    }
  }
}

TEST(PlaceClassGroup, ClearsTheRegionAndPlacesALeader) {
  test::RoomFixture f;
  f.rooms->region = {0, 0, 5, 5};
  f.rooms->alt_room = 1;
  f.rooms->place_class_group(-1);
  EXPECT_EQ(f.rooms->region, (std::array<std::int32_t, 4>{0, 0, 5, 5}));
  f.rooms->place_class_group(2);
  EXPECT_EQ(f.rooms->region, (std::array<std::int32_t, 4>{}));
  EXPECT_FALSE(f.rooms->alt_room);
  ASSERT_GE(records(f), 1u);
  EXPECT_TRUE(f.rooms->spawns->front().kind == MonsterRank::kChampion ||
              f.rooms->spawns->front().kind == MonsterRank::kUnique);
}

// The unit class 2 with a template, recorded for a preset monster.
TEST(RecordUnit, CopiesTheTemplate) {
  struct Case {
    const char* name;
    std::int32_t cls;
    bool with_template;
    bool spawned;
    std::size_t units;
  };
  const Case kCases[] = {
      {"not a unit class", 1, true, false, 0},
      {"a unit class without its template", 2, false, false, 0},
      {"at the preset's spot", 2, true, false, 1},
      {"at the last spawn, with its generator", 2, true, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f;
    f.game.monster_is_npc = {false, false, true};
    if (c.with_template) {
      f.game.monster_looks.resize(3);
      f.game.monster_looks[2].folder = "monsters";
    }
    PresetUnit unit;
    unit.x = 12;
    unit.y = 7;
    unit.path = {{1, 2}, {3, 4}};
    unit.path_actions = {9};
    if (c.spawned) {
      f.rooms->last_spawn_rng = rules::Rng(5);
      f.rooms->last_spawn = {20, 30};
    }
    const std::size_t before = f.a.level.units.size();
    f.rooms->record_unit(c.cls, unit, true);
    ASSERT_EQ(f.a.level.units.size() - before, c.units);
    if (c.units == 0) continue;
    const UnitGraphics& u = f.a.level.units.back();
    const float x = c.spawned ? 20.5f / 5.0f : 12.5f / 5.0f;
    EXPECT_FLOAT_EQ(u.x, x);
    ASSERT_EQ(u.path_points.size(), 2u);
    EXPECT_FLOAT_EQ(u.path_points[1].first, 15.5f / 5.0f);
    EXPECT_FLOAT_EQ(u.path_points[1].second, 11.5f / 5.0f);
    EXPECT_EQ(u.path_actions, (std::vector<std::int32_t>{9, 0}));
    EXPECT_EQ(u.chest_rng, c.spawned ? rules::Rng(5) : rules::Rng());
  }
}

// A second level west of the fixture's, with its own object rooms in the same game.
TEST(PlaceGroupInLevel, SpawnsInTheOtherLevel) {
  test::RoomFixture f;
  auto owned = std::make_unique<Level>(std::move(test::floor_level(4, 4).level));
  Level& west = *owned;
  west.id = 3;
  west.origin_x = -4;
  test::add_room(west, 0, 0, 4, 4);
  f.game.built_levels[3] = std::move(owned);
  ObjectRooms* other = object_rooms_for(f.game, f.spawning, west);
  f.spawning.state_of(west).active_rooms = {0};
  other->game_rng = rules::Rng(1234);
  f.spawning.spawn_lists.resize(4);
  other->spawn_list.entries = {{1, 3}};
  const ObjectRooms::Place place{&west, 0};
  ASSERT_TRUE(f.rooms->place_group_at(1, place, -10, 9, -1));
  const std::vector<SpawnRecord>& there = f.spawning.state_of(west).spawns;
  ASSERT_EQ(there.size(), 1u);
  EXPECT_EQ(there[0].x, 10);  // -10 here is 10 in the western level
  EXPECT_EQ(records(f), 0u);
  EXPECT_EQ(other->game_rng, rules::Rng(1234));
  EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(99), 1));
  ASSERT_TRUE(f.rooms->other_level);
  EXPECT_EQ(f.rooms->other_level->rooms, other);
  EXPECT_EQ(f.rooms->other_level->offset, (ObjectRooms::Point{20, 0}));
  EXPECT_EQ(f.rooms->last_spawn, (ObjectRooms::Point{-10, 9}));
  EXPECT_EQ(other->room_index, 0u);
  EXPECT_FALSE(other->alt_room);
  EXPECT_EQ(f.spawning.spawn_lists[3].entries, other->spawn_list.entries);

  // The next recorded unit goes to that level.
  f.game.monster_is_npc = {false, true};
  f.game.monster_looks.resize(2);
  f.game.monster_looks[1].folder = "monsters";
  f.rooms->record_unit(1, PresetUnit{}, false);
  EXPECT_EQ(west.units.size(), 1u);
  EXPECT_FLOAT_EQ(west.units.back().x, 10.5f / 5.0f);
  EXPECT_FALSE(f.rooms->other_level);

  // A level without object rooms in this game takes nothing.
  test::AsciiLevel lone = test::floor_level(2, 2);
  EXPECT_FALSE(f.rooms->place_group_at(1, {&lone.level, 0}, 1, 1, -1));
}

TEST(LocateInLevel, RoomsOfThisLevel) {
  struct Case {
    const char* name;
    std::size_t room;
    std::int32_t x;
    std::int32_t y;
    std::optional<std::size_t> found;
  };
  const Case kCases[] = {
      {"inside room 0", 0, 3, 3, 0},
      {"inside room 1 seen from room 1", 1, 12, 3, 1},
      {"a room the level does not have", 5, 3, 3, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::RoomFixture f;
    const auto got = f.rooms->locate_in_level({&f.a.level, c.room}, c.x, c.y);
    ASSERT_EQ(got.has_value(), c.found.has_value());
    if (got) {
      EXPECT_EQ(got->level, &f.a.level);
      EXPECT_EQ(got->room, *c.found);
    }
  }
}

}  // namespace
}  // namespace krv::game
