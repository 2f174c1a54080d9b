#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "game/level/object_rooms.hpp"
#include "support/ascii_level.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A 4 x 4-tile floor level with one room over it, its object rooms active, monster rows given.
struct SpotFixture {
  GameData game;
  Spawning spawning;
  test::AsciiLevel a = test::floor_level(4, 4);
  ObjectRooms* rooms = nullptr;

  explicit SpotFixture(std::size_t classes = 8) {
    game.mon_stats.resize(classes);
    for (MonStatsRow& r : game.mon_stats) r.spawn_col = 3;
    spawning = make_spawning(game, 0);
    test::add_room(a.level, 0, 0, 2, 4);
    test::add_room(a.level, 2, 0, 2, 4);
    game.current_level = &a.level;
    rooms = object_rooms_for(game, spawning, a.level);
    spawning.state_of(a.level).active_rooms = {0};
    rooms->collect_neighbours(spawning);
    rooms->room_rect = {0, 0, 10, 20};
    rooms->room_rng = rules::Rng(77);
    rooms->game_rng = rules::Rng(99);
  }
};

std::int64_t ring_of(const ObjectRooms::Point& p, std::int32_t x, std::int32_t y) {
  return std::max(std::abs(std::int64_t{p.x} - x), std::abs(std::int64_t{p.y} - y));
}

TEST(SpotNear, RingsAndDraws) {
  struct Case {
    const char* name;
    std::int32_t rings;
    std::vector<std::int64_t> radii;
    int draws;
  };
  const Case kCases[] = {
      {"rings 2: radii 3 and 6", 2, {3, 6}, 8},
      {"rings -1: the centre after 3 draws", -1, {0}, 3},
      {"rings 0: nothing", 0, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SpotFixture f;
    std::vector<ObjectRooms::Point> tested;
    f.rooms->spot_filter = [&](std::int32_t x, std::int32_t y, std::int32_t) {
      tested.push_back({x, y});
      return false;
    };
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_FALSE(f.rooms->spot_near(1, 5, 9, c.rings, false, x, y));
    EXPECT_EQ(f.rooms->room_rng, test::advanced(rules::Rng(77), c.draws));
    for (const ObjectRooms::Point& p : tested) {
      EXPECT_NE(std::find(c.radii.begin(), c.radii.end(), ring_of(p, 5, 9)), c.radii.end());
      EXPECT_TRUE(f.rooms->in_room(p.x, p.y));
    }
    if (c.rings < 0) {
      EXPECT_EQ(tested, (std::vector<ObjectRooms::Point>{{5, 9}}));
    }
  }
}

TEST(SpotNear, FoundPointPassedItsTests) {
  SpotFixture f;
  f.rooms->stamp_rect(5, 9, 5, 5, 0x0100, false);
  f.game.mon_stats[1].spawn_col = 2;
  std::int32_t x = 0;
  std::int32_t y = 0;
  ASSERT_TRUE(f.rooms->spot_near(1, 5, 9, 2, false, x, y));
  EXPECT_TRUE(f.rooms->spot_ok(1, x, y));
  EXPECT_EQ(ring_of({x, y}, 5, 9) % 3, 0);
}

TEST(SpotNear, ARoomNeitherCurrentPopulatedNorActiveDrawsNothing) {
  SpotFixture f;
  f.rooms->alt_room = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  EXPECT_FALSE(f.rooms->spot_near(1, 15, 5, 2, false, x, y));
  EXPECT_EQ(f.rooms->room_rng, rules::Rng(77));
  EXPECT_EQ(f.rooms->room_rng_for(1), nullptr);
}

TEST(SpawnPointNear, OnePointOneDrawAndFailure) {
  SpotFixture f;
  f.a.level.room_floor_words = {{{1, 1, 0x2}}, {}};
  rules::Rng g(5);
  std::int32_t x = 0;
  std::int32_t y = 0;
  EXPECT_FALSE(f.rooms->spawn_point_near(0, g, x, y));
  EXPECT_EQ(g, test::advanced(rules::Rng(5), 1));
  g = rules::Rng(5);
  EXPECT_FALSE(f.rooms->spawn_point_near(1, g, x, y));
  EXPECT_FALSE(f.rooms->spawn_point_near(9, g, x, y));
  EXPECT_EQ(g, rules::Rng(5));
}

TEST(SpawnPointNear, PointsOfTheAsciiLevel) {
  // Of two points only point 1 is examined, whatever the draw.
  struct Case {
    const char* name;
    std::uint16_t word0, word1;
    bool monster_at1;
    bool found;
  };
  const Case kCases[] = {
      {"point 1 usable", 0x2, 0x2, false, true},
      {"point 1 lacks bit 0x2", 0x2, 0x1, false, false},
      {"point 1 holds a monster", 0x2, 0x2, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SpotFixture f;
    test::add_spawn_point(f.a.level, 0, 0, 0, c.word0);
    const SubtilePoint p1 = test::add_spawn_point(f.a.level, 0, 1, 2, c.word1);
    if (c.monster_at1) f.rooms->stamp_rect(p1.x, p1.y, 1, 1, 0x0100, false);
    rules::Rng g(7);
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_EQ(f.rooms->spawn_point_near(0, g, x, y), c.found);
    EXPECT_EQ(g, test::advanced(rules::Rng(7), 1));
    if (c.found) {
      EXPECT_EQ((SubtilePoint{x, y}), p1);
    }
  }
}

TEST(RegionValueAt, FirstRegionOfTheCurrentRoom) {
  SpotFixture f;
  test::add_region(f.a.level, 0, 0, 0, 2, 2, 5);
  test::add_region(f.a.level, 0, 1, 1, 2, 4, 6);
  test::add_region(f.a.level, 1, 2, 0, 4, 4, 7);
  struct Case {
    const char* name;
    std::size_t room;
    std::int32_t x, y, want;
  };
  const Case kCases[] = {
      {"first of two overlapping", 0, 7, 7, 5},
      {"second only", 0, 7, 12, 6},
      {"past x1", 0, 10, 2, -1},
      {"another room's region is not read", 0, 12, 2, -1},
      {"that room when current", 1, 12, 2, 7},
      {"room outside the lists", 9, 0, 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.rooms->room_index = c.room;
    EXPECT_EQ(f.rooms->region_value_at(c.x, c.y), c.want);
  }
}

TEST(SpawnPointNear, TwoPointsFindTheUsableOne) {
  SpotFixture f;
  f.a.level.room_floor_words = {{{0, 0, 0x2}, {1, 2, 0x2}}, {}};
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    rules::Rng g(seed);
    std::int32_t x = 0;
    std::int32_t y = 0;
    const bool d_zero = (rules::Rng(seed).next() & 1u) == 0;
    // d = 0 starts at point 1 and stops at 0; d = 1 examines 1 only.
    ASSERT_TRUE(f.rooms->spawn_point_near(0, g, x, y)) << seed << d_zero;
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 13);
  }
}

TEST(SpotOk, SizeAndMasks) {
  SpotFixture f;
  f.game.mon_stats[2].size_x = 4;
  f.game.mon_stats[3].spawn_col = 1;
  f.rooms->stamp_rect(5, 5, 1, 1, 0x0100, false);
  f.rooms->stamp_rect(5, 10, 1, 1, 0x0040, false);
  struct Case {
    const char* name;
    std::int32_t cls, x, y;
    bool want;
  };
  const Case kCases[] = {
      {"SizeX 4 never fits", 2, 3, 3, false},
      {"spawnCol 3: only 39 blocks", 1, 5, 5, true},
      {"spawnCol 3 in an inactive room", 1, 15, 5, false},
      {"unknown class: 0x3C01", 99, 5, 5, true},
      {"spawnCol 1: 0x01C0", 3, 5, 10, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.rooms->spot_ok(c.cls, c.x, c.y), c.want);
  }
}

TEST(AddSpawn, DrawsRecordAndUnitClasses) {
  SpotFixture f;
  f.game.mon_stats[1].component_choice_count = {3};
  f.game.monster_is_npc = {false, false, true};
  rules::Rng out;
  f.rooms->add_spawn(out, 1, 5, 5);
  rules::Rng game_rng(99);
  rules::Rng want(game_rng.next());
  const std::uint32_t seed = want.low;
  want.next();  // the look
  want.next();  // the closing draw
  EXPECT_EQ(out, want);
  EXPECT_EQ(f.rooms->game_rng, game_rng);
  const auto& spawns = f.spawning.state_of(f.a.level).spawns;
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].seed, seed);
  EXPECT_EQ(spawns[0].kind, MonsterRank::kNormal);
  EXPECT_EQ(spawns[0].guard_index, -1);
  EXPECT_EQ(f.rooms->cell_at(5, 5) & 0x0100, 0x0100);

  // A unit class changes the grid, the game generator and the last spawn, and adds nothing.
  f.rooms->add_spawn(out, 2, 12, 12);
  EXPECT_EQ(spawns.size(), 1u);
  EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(99), 2));
  EXPECT_EQ(f.rooms->last_spawn, (ObjectRooms::Point{12, 12}));
  EXPECT_EQ(f.rooms->grid[12 * 20 + 12] & 0x0100, 0x0100);

  f.rooms->lift_footprint(f.spawning.state_of(f.a.level).spawns[0]);
  EXPECT_EQ(f.rooms->grid[5 * 20 + 5] & 0x1100, 0);
  EXPECT_TRUE(spawns[0].footprint_lifted);
}

TEST(AddSpawn, EquipmentTakesTwoGameDrawsPerKeptPick) {
  struct Case {
    const char* name;
    bool first_on_init;
    std::size_t entries;
    int game_draws;
    int own_draws;  // the monster's generator after its seed: closing draw, then the picks
  };
  const Case kCases[] = {
      {"an on-init start row: the axe is kept, the blank dropped", true, 1, 3, 3},
      {"a start row not on init picks nothing and draws nothing", false, 0, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SpotFixture f;
    MonEquipRow axe;
    axe.monster = 1;
    axe.oninit = c.first_on_init;
    axe.item = {"axe ", "    ", "    "};
    axe.loc = {4, 0, 0};
    MonEquipRow blank = axe;
    blank.oninit = true;
    blank.item = {"    ", "    ", "    "};
    blank.loc = {5, 0, 0};
    f.game.mon_equip = {axe, blank};
    f.game.mon_equip_first = {-1, 0};
    rules::Rng out;
    f.rooms->add_spawn(out, 1, 5, 5);
    const auto& spawns = f.spawning.state_of(f.a.level).spawns;
    ASSERT_EQ(spawns.size(), 1u);
    ASSERT_EQ(spawns[0].equipment.size(), c.entries);
    EXPECT_EQ(f.rooms->game_rng, test::advanced(rules::Rng(99), c.game_draws));
    EXPECT_EQ(out, test::advanced(rules::Rng(test::advanced(rules::Rng(99), 1).low), c.own_draws));
    if (c.entries == 0) continue;
    EXPECT_EQ(spawns[0].equipment[0].code, "axe");
    EXPECT_EQ(spawns[0].equipment[0].loc, 4);
    EXPECT_EQ(spawns[0].equipment[0].seed, test::advanced(rules::Rng(99), 2).low);
    EXPECT_EQ(spawns[0].equipment[0].rng, test::advanced(rules::Rng(99), 3));
  }
}

TEST(PlaceMinions, RingFormationAndBoundedCounts) {
  {
    SCOPED_TRACE("ring formation with no minions: one leader draw");
    SpotFixture f;
    f.game.monster_classes.assign(262, 0);
    f.game.monster_classes[261] = 7;
    f.game.mon_stats[1].base_id = 7;
    f.game.mon_stats[1].minion1 = 2;
    rules::Rng leader(3);
    f.rooms->place_minions(1, leader, 5, 5);
    EXPECT_EQ(leader, test::advanced(rules::Rng(3), 1));
    EXPECT_TRUE(f.spawning.state_of(f.a.level).spawns.empty());
  }
  {
    SCOPED_TRACE("PartyMax 2^31 - 1 with spawnCol 3 ends");
    SpotFixture f;
    f.game.mon_stats[1].minion1 = 2;
    f.game.mon_stats[1].party_min = 1;
    f.game.mon_stats[1].party_max = kMax;
    rules::Rng leader(3);
    f.rooms->place_minions(1, leader, 5, 5);
    EXPECT_LE(f.spawning.state_of(f.a.level).spawns.size(), 4096u);
  }
}

TEST(FindSpawnSpot, RandomSpotsInTheRoom) {
  SpotFixture f;
  for (int k = 0; k < 5; ++k) {
    std::int32_t x = -1;
    std::int32_t y = -1;
    ASSERT_TRUE(f.rooms->find_spawn_spot(1, false, x, y));
    EXPECT_TRUE(f.rooms->in_room_inner(x, y) || f.rooms->in_room(x, y));
    EXPECT_TRUE(f.rooms->spot_ok(1, x, y));
  }
  f.rooms->warp_points = {{5, 10}};
  f.rooms->warp_dist = kMax;
  std::int32_t x = 0;
  std::int32_t y = 0;
  const rules::Rng before = f.rooms->room_rng;
  EXPECT_FALSE(f.rooms->find_spawn_spot(1, true, x, y));
  EXPECT_EQ(f.rooms->room_rng, test::advanced(before, 40));
}

}  // namespace
}  // namespace krv::game
