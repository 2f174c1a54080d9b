#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/object_rules.hpp"
#include "game/data/quest_flags.hpp"
#include "game/level/object_rooms.hpp"
#include "support/object_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::advanced;
using test::ObjectCells;
using test::ObjectFixture;
using Rows = std::vector<ObjectCells>;

std::uint16_t grid_at(const ObjectRooms& o, std::int32_t x, std::int32_t y) {
  return o.grid[static_cast<std::size_t>(y * o.width + x)];
}

// How many draws took `from` to `to`; -1 beyond 10,000.
int draws_between(Rng from, const Rng& to) {
  for (int n = 0; n <= 10000; ++n) {
    if (from == to) return n;
    from.next();
  }
  return -1;
}

TEST(PlaceObject, FootprintBitsAndCollisionColumn) {
  struct Case {
    const char* name;
    ObjectCells cells;
    std::uint16_t bits;  // at the object's spot
  };
  const Case kCases[] = {
      {"door blocking sight and missiles",
       {{"IsDoor", "1"}, {"BlocksVis", "1"}, {"BlockMissile", "1"}, {"HasCollision0", "1"}},
       0x0806},
      {"door blocking missiles only",
       {{"IsDoor", "1"}, {"BlockMissile", "1"}, {"HasCollision0", "1"}},
       0x0808},
      {"plain door", {{"IsDoor", "1"}, {"HasCollision0", "1"}}, 0x0400},
      {"subclass 4 wins over BlockMissile",
       {{"SubClass", "4"}, {"BlockMissile", "1"}, {"HasCollision0", "1"}},
       0x8000},
      {"object blocking missiles", {{"BlockMissile", "1"}, {"HasCollision0", "1"}}, 0x0404},
      {"no collision in its first mode", {{"HasCollision2", "1"}}, 0},
      {"starting ON reads the second column", {{"InitFn", "8"}, {"HasCollision2", "1"}}, 0x0400},
      {"starting ON ignores the first column", {{"InitFn", "8"}, {"HasCollision0", "1"}}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectCells cells = c.cells;
    cells.insert(cells.begin(), {{"Id", "9"}, {"SizeX", "2"}, {"SizeY", "1"}});
    ObjectFixture f(Rows{cells});
    f.rooms->room_index = 0x100000002u;  // the unit keeps the low 32 bits
    const Rng game = f.rooms->game_rng;
    const Rng object = f.rooms->object_rng;
    EXPECT_EQ(f.rooms->place_object(9, 20, 10, true), 0);
    EXPECT_EQ(grid_at(*f.rooms, 20, 10), c.bits);
    EXPECT_EQ(grid_at(*f.rooms, 19, 10), c.bits);  // two wide: x - 1 and x
    EXPECT_EQ(grid_at(*f.rooms, 21, 10), 0);
    EXPECT_EQ(grid_at(*f.rooms, 20, 11), 0);
    EXPECT_EQ(f.rooms->game_rng, advanced(game, 1));
    EXPECT_EQ(f.rooms->object_rng, object);
    ASSERT_EQ(f.a.level.units.size(), 1u);
    const UnitGraphics& unit = f.a.level.units[0];
    EXPECT_EQ(unit.chest_rng, Rng(Rng(game).next(), 666));
    EXPECT_EQ(unit.block_index, 2);
    EXPECT_TRUE(unit.placed_by_population);
    ASSERT_EQ(f.state().room_objects[0].objects.size(), 1u);
    EXPECT_EQ(f.state().room_objects[0].objects[0], (PlacedObject{9, 20, 10}));
  }
}

TEST(PlaceObject, WithoutRowOrRecord) {
  struct Case {
    const char* name;
    std::int32_t id;
    bool record;
    std::size_t units;
    std::size_t listed;
  };
  const Case kCases[] = {
      {"an id without a row still draws and is listed", 5, true, 0, 1},
      {"an id without a row, not recorded", 5, false, 0, 0},
      {"a row without a token makes no unit", 6, true, 0, 1},
      {"not recorded: the unit is the preset's", 9, false, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "9"}, {"HasCollision0", "1"}, {"SizeX", "3"}, {"SizeY", "3"}},
                         {{"Id", "6"}, {"Token", ""}, {"HasCollision0", "1"}, {"SizeX", "3"}}});
    const Rng game = f.rooms->game_rng;
    EXPECT_EQ(f.rooms->place_object(c.id, 20, 10, c.record), 0);
    EXPECT_EQ(f.rooms->game_rng, advanced(game, 1));
    EXPECT_EQ(f.a.level.units.size(), c.units);
    EXPECT_EQ(f.state().room_objects[0].objects.size(), c.listed);
    if (c.units == 1) {
      EXPECT_FALSE(f.a.level.units[0].placed_by_population);
    } else if (c.id == 5) {
      EXPECT_EQ(grid_at(*f.rooms, 20, 10), 0);  // HasCollision columns of no row read 0
    }
  }
}

TEST(PlaceObject, ChestsKeepTheirOwnGenerator) {
  for (const char* init : {"3", "57"}) {
    SCOPED_TRACE(init);
    ObjectFixture f(Rows{{{"Id", "9"}, {"InitFn", init}}});
    Rng object = f.rooms->object_rng;
    const ChestState chest = roll_chest_state(1, false, object);
    f.rooms->place_object(9, 20, 10, true);
    ASSERT_EQ(f.a.level.units.size(), 1u);
    EXPECT_EQ(f.a.level.units[0].chest_rng, Rng(static_cast<std::uint32_t>(chest.seed)));
    EXPECT_EQ(f.rooms->object_rng, object);
  }
}

TEST(PlaceObject, StartOnMonsterAndGuardsPastTheIdTable) {
  struct Case {
    const char* name;
    const char* init;
    bool start_on;
    const char* mode;
    int object_draws;  // beyond make_object_unit's
  };
  // Only 8 monster ids: 366 and 534 name no class, so nothing is searched or drawn for them.
  const Case kCases[] = {
      {"InitFn 60 in a game without it", "60", false, "NU", 0},
      {"InitFn 60 starting on", "60", true, "ON", 0},
      {"InitFn 62 guards", "62", false, "NU", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{
        {{"Id", "9"}, {"InitFn", c.init}, {"HasCollision2", "1"}, {"SizeX", "1"}, {"SizeY", "1"}}});
    f.rooms->objects_start_on = c.start_on;
    const Rng game = f.rooms->game_rng;
    const Rng room = f.rooms->room_rng;
    const Rng object = f.rooms->object_rng;
    f.rooms->place_object(9, 20, 10, true);
    ASSERT_EQ(f.a.level.units.size(), 1u);
    EXPECT_EQ(f.a.level.units[0].mode, c.mode);
    EXPECT_EQ(grid_at(*f.rooms, 20, 10), c.start_on ? 0x0400 : 0);
    EXPECT_EQ(f.rooms->game_rng, advanced(game, 1));
    EXPECT_EQ(f.rooms->room_rng, room);
    EXPECT_EQ(f.rooms->object_rng, advanced(object, c.object_draws));
    EXPECT_TRUE(f.state().spawns.empty());
  }
}

TEST(PlaceGuards, SpotsAndRecords) {
  struct Case {
    const char* name;
    bool quest_done;
    std::vector<GuardSpot> spots;
    std::size_t ids;
    std::size_t spots_after;
    std::size_t records;
  };
  const Case kCases[] = {
      {"five guards at a new spot", false, {}, 600, 1, 5},
      {"quest 32 flag 15 set: nothing", true, {}, 600, 0, 0},
      {"three spots already", false, {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}}, 600, 3, 0},
      {"this spot already", false, {{0, 20, 10}}, 600, 1, 0},
      {"monster 534 past the id table: the spot only", false, {}, 8, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{});
    f.game.monster_classes.assign(c.ids, 1);
    set_quest_flag(f.rooms->quest_flags, 32, 15, c.quest_done);
    f.rooms->guard_spots = c.spots;
    const Rng room = f.rooms->room_rng;
    f.rooms->place_guards(20, 10);
    EXPECT_EQ(f.rooms->guard_spots.size(), c.spots_after);
    ASSERT_EQ(f.state().spawns.size(), c.records);
    for (const SpawnRecord& r : f.state().spawns) {
      EXPECT_EQ(r.cls, 1);
      EXPECT_EQ(r.guard_index, 0);
    }
    if (c.records == 0) {
      EXPECT_EQ(f.rooms->room_rng, room);
    }
  }
}

TEST(PlaceNestPacks, BudgetAndRounds) {
  struct Case {
    const char* name;
    std::array<std::int32_t, 4> rect;
    int object_draws;
  };
  // 8 monster ids: the packs' monsters name no class, so no round spawns.
  const Case kCases[] = {
      {"budget 0: no draw", {0, 0, 10, 10}, 0},
      {"four wide: twelve rounds of one draw, each failing", {0, 0, 4, 400}, 12},
      {"five wide but too short for a spot: two draws a round", {0, 0, 5, 400}, 24},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{}, 8, 80);
    f.rooms->room_rect = c.rect;
    const Rng object = f.rooms->object_rng;
    EXPECT_TRUE(f.rooms->place_nest_packs(2, 2).empty());
    EXPECT_EQ(f.rooms->object_rng, advanced(object, c.object_draws));
  }
}

TEST(ScatterGold, CandidatesCostTwoDrawsOfTheCopy) {
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    ObjectFixture f(Rows{});
    const Rng saved(seed);
    const Rng game = f.rooms->game_rng;
    const Rng object = f.rooms->object_rng;
    f.rooms->scatter_gold(saved, 20, 20);
    const std::uint32_t candidates = Rng(saved).next() % 9 + 1;
    const auto& piles = f.state().gold_piles;
    EXPECT_GE(piles.size(), 1u);
    EXPECT_LE(piles.size(), candidates);
    EXPECT_EQ(f.rooms->game_rng, advanced(game, 2 * static_cast<int>(piles.size())));
    EXPECT_EQ(f.rooms->object_rng, object);
    Rng g = game;
    for (const auto& pile : piles) {
      Rng gold(g.next());
      g.next();
      EXPECT_EQ(pile.amount, roll_gold_amount(1, 0, gold));
      EXPECT_NE(grid_at(*f.rooms, pile.x, pile.y) & 0x0200, 0);
    }
  }
}

TEST(ScatterGold, CandidatesOutsideTheRoomMakeNoPile) {
  ObjectFixture f(Rows{});
  f.rooms->room_rect = {0, 0, 10, 10};
  const Rng game = f.rooms->game_rng;
  f.rooms->scatter_gold(Rng(5), 30, 30);
  EXPECT_TRUE(f.state().gold_piles.empty());
  EXPECT_EQ(f.rooms->game_rng, game);
}

TEST(PopulateFns, GatesDrawOnTheirGenerator) {
  enum Fn { kClusters, kScatter, kFree, kOne, kSpaced, kProbe, kSpread };
  struct Case {
    const char* name;
    Fn fn;
    std::int32_t chance;
    int object_draws;
    int room_draws;
  };
  // A 40 x 40 room: its room count is 0 for density 1, so a passing gate ends the call too.
  const Case kCases[] = {
      {"clusters: a failing gate", kClusters, -1, 1, 0},
      {"clusters: a passing gate, no object", kClusters, 100, 1, 0},
      {"scatter: a failing gate", kScatter, -1, 1, 0},
      {"scatter: a passing gate, no object", kScatter, 100, 1, 0},
      {"free: a failing gate", kFree, -1, 1, 0},
      {"free: a passing gate, no object", kFree, 100, 1, 0},
      {"one: gate on the room generator", kOne, -1, 0, 1},
      {"one: a passing gate, no object", kOne, 100, 0, 1},
      {"spaced: gate on the room generator", kSpaced, -1, 0, 1},
      {"probe: a failing gate", kProbe, -1, 1, 0},
      {"spread: gate on the room generator", kSpread, -1, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "1"}}, {{"Id", "7"}}});
    const Rng object = f.rooms->object_rng;
    const Rng room = f.rooms->room_rng;
    // clang-format off
    switch (c.fn) {
      case kClusters: f.rooms->populate_clusters(1, 1, c.chance); break;
      case kScatter: f.rooms->populate_scatter(1, c.chance); break;
      case kFree: EXPECT_FALSE(f.rooms->populate_free(1, 1, c.chance).placed); break;
      case kOne: f.rooms->populate_one(1, 1, c.chance); break;
      case kSpaced: f.rooms->populate_spaced(1, c.chance); break;
      case kProbe: f.rooms->populate_probe(1, c.chance); break;
      case kSpread: populate_spread(*f.rooms, 1, c.chance); break;
    }
    // clang-format on
    EXPECT_EQ(f.rooms->object_rng, advanced(object, c.object_draws));
    EXPECT_EQ(f.rooms->room_rng, advanced(room, c.room_draws));
    EXPECT_TRUE(f.a.level.units.empty());
  }
}

TEST(PopulateProbe, DrawsAndPlacesNothing) {
  struct Case {
    const char* name;
    std::array<std::int32_t, 4> rect;
    const char* size_x;
    int draws;  // beyond the gate and the extra draw
  };
  const Case kCases[] = {
      {"a room 6 wide fails all eight tries", {0, 0, 6, 40}, "0", 16},
      {"a spot at the room's edge always", {0, 0, 20, 40}, "18", 16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "9"}, {"SizeX", c.size_x}}});
    f.rooms->room_rect = c.rect;
    const Rng object = f.rooms->object_rng;
    f.rooms->populate_probe(9, 100);
    EXPECT_EQ(f.rooms->object_rng, advanced(object, 2 + c.draws));
    EXPECT_TRUE(f.a.level.units.empty());
  }
  // In an open room the first good spot ends the tries: at least the gate, the extra draw and
  // one spot.
  ObjectFixture f(Rows{{{"Id", "9"}}}, 16, 16);
  const Rng object = f.rooms->object_rng;
  f.rooms->populate_probe(9, 100);
  const int n = draws_between(object, f.rooms->object_rng);
  EXPECT_GE(n, 4);
  EXPECT_LE(n, 18);
  EXPECT_EQ(n % 2, 0);
  EXPECT_TRUE(f.a.level.units.empty());
}

// A room where an object's spot comes from two draws below 2: the try passes when both are odd.
struct CoinRoom {
  ObjectFixture f{Rows{{{"Id", "9"}, {"SizeX", "397"}, {"SizeY", "7"}}}, 100, 10};
  CoinRoom() { f.rooms->room_rect = {220, 20, 400, 10}; }  // density 25: three rounds
};

struct Round {
  bool placed = false;
  ObjectRooms::Point spot;
};

std::vector<Round> coin_rounds(Rng rng, int rounds) {
  std::vector<Round> out;
  for (int r = 0; r < rounds; ++r) {
    Round round;
    for (int t = 0; t < 5 && !round.placed; ++t) {
      const std::uint32_t a = rng.next() & 1;
      const std::uint32_t b = rng.next() & 1;
      if (a == 1 && b == 1) round = {true, {221, 21}};
    }
    out.push_back(round);
  }
  return out;
}

TEST(PopulateFree, LastRoundDecides) {
  int found = 0;
  for (std::uint32_t seed = 0; seed < 400 && found < 3; ++seed) {
    const std::vector<Round> rounds = coin_rounds(advanced(Rng(seed), 1), 3);
    if (!(rounds[0].placed && rounds[1].placed && !rounds[2].placed)) continue;
    SCOPED_TRACE(seed);
    ++found;
    CoinRoom room;
    room.f.rooms->object_rng = Rng(seed);
    const ObjectRooms::PlacedSpot result = room.f.rooms->populate_free(9, 25, 100);
    EXPECT_FALSE(result.placed);
    EXPECT_EQ(result.spot, (ObjectRooms::Point{221, 21}));
    EXPECT_EQ(room.f.a.level.units.size(), 2u);
    // The gate, two rounds of successes and one of five failed tries.
    Rng expect(seed);
    expect.next();
    for (int r = 0; r < 3; ++r) {
      for (int t = 0; t < 5; ++t) {
        const bool a = (expect.next() & 1) != 0;
        const bool b = (expect.next() & 1) != 0;
        if (a && b) break;
      }
    }
    EXPECT_EQ(room.f.rooms->object_rng, expect);
  }
  EXPECT_EQ(found, 3);
}

TEST(PopulateOne, FirstSuccessEnds) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    CoinRoom room;
    room.f.rooms->object_rng = Rng(seed);
    const Rng gate = room.f.rooms->room_rng;
    room.f.rooms->populate_one(9, 25, 100);
    const std::vector<Round> rounds = coin_rounds(Rng(seed), 3);
    const bool any = rounds[0].placed || rounds[1].placed || rounds[2].placed;
    EXPECT_EQ(room.f.a.level.units.size(), any ? 1u : 0u);
    EXPECT_EQ(room.f.rooms->room_rng, advanced(gate, 1));
  }
}

TEST(PlaceInRoom, FreeSpotOrNone) {
  struct Case {
    const char* name;
    std::array<std::int32_t, 4> rect;
    bool placed;
    int draws;
  };
  const Case kCases[] = {
      {"one wide: no try", {0, 0, 1, 40}, false, 0},
      {"spots always at the edge: five tries", {5, 5, 10, 10}, false, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "9"}}});
    f.rooms->room_rect = c.rect;
    const Rng object = f.rooms->object_rng;
    // Size 8 in a room 10 wide: each coordinate is X0 + a draw below 1, on the room's edge.
    EXPECT_EQ(f.rooms->place_in_room(9, 8, 8).placed, c.placed);
    EXPECT_EQ(f.rooms->object_rng, advanced(object, c.draws));
  }
  ObjectFixture f(Rows{{{"Id", "9"}}}, 16, 16);
  const ObjectRooms::PlacedSpot spot = f.rooms->place_in_room(9, 2, 2);
  ASSERT_TRUE(spot.placed);
  EXPECT_TRUE(f.rooms->in_room_inner(spot.spot.x, spot.spot.y));
  EXPECT_EQ(f.a.level.units.size(), 1u);
}

TEST(PopulateSpread, NarrowRoomDrawsOnce) {
  ObjectFixture f(Rows{{{"Id", "9"}, {"SizeX", "40"}}});
  const Rng room = f.rooms->room_rng;
  populate_spread(*f.rooms, 9, 100);
  EXPECT_EQ(f.rooms->room_rng, advanced(room, 1));
  EXPECT_TRUE(f.a.level.units.empty());
}

TEST(PopulateSpread, ForcedShrinePicks) {
  struct Case {
    const char* name;
    std::vector<std::array<std::int32_t, 2>> shrines;  // effectclass, LevelMin
    int object_draws;
  };
  const Case kCases[] = {
      {"one row: row 1 is missing, eight picks", {{2, 0}}, 8},
      {"row 1 of low level ends the picks", {{0, 0}, {2, 0}}, 1},
      {"rows of a high level: eight picks", {{2, 5}, {2, 5}}, 8},
      {"no row of effect class 2: no pick", {{0, 0}, {1, 0}}, 0},
      {"no rows", {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "9"}, {"Orientation", "1"}}});
    for (const auto& [effect, min] : c.shrines) {
      ShrineRow row;
      row.effectclass = effect;
      row.level_min = min;
      f.game.shrines.push_back(row);
    }
    f.rooms->eligible_rooms = 8;
    f.rooms->theme_rooms = 7;  // 7 * 128 / 8 = 112 > 96
    f.rooms->room_rect = {10, 10, 20, 20};
    const Rng object = f.rooms->object_rng;
    const Rng room = f.rooms->room_rng;
    populate_spread(*f.rooms, 9, -1);  // forced: the chance is not asked
    ASSERT_EQ(f.a.level.units.size(), 1u);
    EXPECT_EQ(f.a.level.units[0].shrine, 2);
    EXPECT_EQ(f.rooms->marked_objects, 1);
    // Orientation 1: x from a draw below 10, an unused draw, y one below the top.
    Rng r = room;
    r.next();
    const std::int32_t x = 10 + 5 + static_cast<std::int32_t>(r.below(10));
    r.next();
    ASSERT_EQ(f.rooms->spread_points.size(), 1u);
    EXPECT_EQ(f.rooms->spread_points[0], (ObjectRooms::Point{x, 11}));
    EXPECT_EQ(f.rooms->room_rng, r);
    EXPECT_EQ(f.rooms->object_rng, advanced(object, c.object_draws));
  }
}

TEST(PopulateSpread, PointsKeepApart) {
  ObjectFixture f(Rows{{{"Id", "9"}, {"Orientation", "1"}}});
  f.rooms->room_rect = {10, 10, 20, 20};
  f.rooms->eligible_rooms = 80;
  f.rooms->spread_points = {{20, 500}};
  const Rng room = f.rooms->room_rng;
  populate_spread(*f.rooms, 9, 100);  // every try lies within 50 of x = 20
  EXPECT_TRUE(f.a.level.units.empty());
  EXPECT_EQ(f.rooms->room_rng, advanced(room, 1 + 3 * 5 * 2));
}

TEST(PopulateClusters, HugeSizesEndTheRound) {
  struct Case {
    const char* name;
    const char* size;
  };
  const Case kCases[] = {{"SizeX 2^31 - 1", "2147483647"}, {"SizeX -2^31", "-2147483648"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ObjectFixture f(Rows{{{"Id", "1"}, {"SizeX", c.size}, {"SizeY", c.size}},
                         {{"Id", "7"}, {"SizeX", c.size}, {"Xspace", c.size}, {"Yspace", c.size}}});
    f.rooms->populate_clusters(1, 255, 100);
    f.rooms->populate_scatter(255, 100);
    f.rooms->populate_free(1, 255, 100);
    f.rooms->populate_spaced(1, 100);
    f.rooms->populate_probe(1, 100);
    populate_spread(*f.rooms, 1, 100);
    f.rooms->place_object(1, 20, 20, true);
    if (c.size[0] != '-') {
      EXPECT_EQ(f.a.level.units.size(), 1u);  // only the direct one
    }
  }
}

TEST(PopulateClusters, MembersAndRounds) {
  // Object 4 is a tight cluster of five members; each placed object lies inside the room.
  ObjectFixture f(
      Rows{{{"Id", "4"}}, {{"Id", "9"}}, {{"Id", "52"}}, {{"Id", "94"}}, {{"Id", "95"}}}, 16, 16);
  f.rooms->populate_clusters(4, 255, 100);
  ASSERT_FALSE(f.a.level.units.empty());
  for (const PlacedObject& o : f.state().room_objects[0].objects) {
    EXPECT_TRUE(o.id == 4 || o.id == 9 || o.id == 52 || o.id == 94 || o.id == 95) << o.id;
    EXPECT_TRUE(f.rooms->in_room_inner(o.x, o.y));
  }
}

TEST(PopulateScatter, AtMostEightObjects) {
  ObjectFixture f(Rows{{{"Id", "7"}, {"Xspace", "3"}, {"Yspace", "3"}}, {{"Id", "11"}}}, 16, 16);
  f.rooms->populate_scatter(255, 100);
  const auto& objects = f.state().room_objects[0].objects;
  EXPECT_GE(objects.size(), 1u);
  EXPECT_LE(objects.size(), 8u);
  for (const PlacedObject& o : objects) EXPECT_TRUE(o.id == 7 || o.id == 11) << o.id;
}

}  // namespace
}  // namespace krv::game
