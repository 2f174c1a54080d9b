// The town NPC tick on an open map: the first tick only starts an NPC, hero facing draws, a
// fighter's strike reported once, a failed walk deciding again, the next-tick wait, the first
// facing toward a near hero.
#include "game/thinks/town_npcs.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 2000;

struct Town {
  explicit Town(std::int32_t kind, std::uint32_t room_seed = 99)
      : level(test::floor_level(12, 12)) {
    UnitGraphics npc;
    npc.x = 6.5f;
    npc.y = 6.5f;
    npc.npc_kind = kind;
    npc.speed = 3.0f;
    level.level.units.push_back(npc);
    test::add_room(level.level, 0, 0, 12, 12, 0, room_seed);
    motions = make_npc_motions(level.level);
  }
  UnitGraphics& unit() { return level.level.units[0]; }
  NpcMotion& npc() { return motions[0]; }
  void tick(std::uint32_t t, std::optional<TileSpot> hero = std::nullopt,
            std::array<std::int32_t, 3> listed = {-1, -1, -1}) {
    town_npc_tick(game, level.level, motions, listed, t, 0, crowd, {}, false, monsters, hero,
                  &strikes);
  }

  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  std::vector<NpcMotion> motions;
  std::vector<Monster> monsters;
  std::vector<NpcStrike> strikes;
};

TEST(TownNpcTick, MotionsStartAtTheUnitsAndTheFirstTickOnlyStarts) {
  Town t(3);
  EXPECT_EQ(t.npc().motion.x, to_subtile_fixed(6.5f));
  EXPECT_EQ(t.npc().motion.rng, (rules::Rng{0, 666}));
  EXPECT_EQ(t.npc().attack_target, -1);
  t.tick(kTick);
  EXPECT_TRUE(t.npc().started);
  EXPECT_EQ(t.npc().motion.wander_tick, kTick + 80);
  EXPECT_EQ(t.npc().motion.rng, (rules::Rng{0, 666}));
  EXPECT_EQ(t.npc().motion.updated, 1);
  // Due at 80 ms: the fidget step draws once.
  t.tick(kTick + 80);
  EXPECT_NE(t.npc().motion.rng, (rules::Rng{0, 666}));
}

TEST(TownNpcTick, SkippedNpcs) {
  Town none(0);
  none.tick(kTick);
  EXPECT_FALSE(none.npc().started);
  Town walker(1);  // no path points
  walker.tick(kTick);
  EXPECT_FALSE(walker.npc().started);
}

TEST(TownNpcTick, HeroFacingDrawsOnlyWhileIdleAndNear) {
  Town t(4);
  t.unit().faces_heroes = true;
  // Far: no draw, no seed.
  t.tick(kTick, TileSpot{2.0f, 2.0f});
  EXPECT_FALSE(t.npc().seeded);
  // Near: seeded from the room, then one draw per tick.
  Town n(4);
  n.unit().faces_heroes = true;
  rules::Rng room = n.level.level.next_room_seed(room_index_at(n.level.level, 6.5f, 6.5f));
  Town m(4);
  m.unit().faces_heroes = true;
  m.tick(kTick, TileSpot{6.9f, 6.5f});
  EXPECT_TRUE(m.npc().seeded);
  room.next();
  EXPECT_EQ(m.npc().motion.rng, room);
  // In a mode: no draw.
  m.npc().mode = "S1";
  m.npc().motion.wander_tick = kTick + 100000;
  const rules::Rng before = m.npc().motion.rng;
  m.tick(kTick + 40, TileSpot{6.9f, 6.5f});
  EXPECT_EQ(m.npc().motion.rng, before);
  // Without the flag: no draw either.
  Town f(4);
  f.tick(kTick, TileSpot{6.9f, 6.5f});
  EXPECT_FALSE(f.npc().seeded);
}

// A room seed word whose first NPC generator (the room's first child) draws below 10, or not.
std::uint32_t room_seed_for_face_draw(bool faces) {
  return test::first_seed([faces](rules::Rng& room) {
    rules::Rng npc = room.child();
    return (npc.next() % 100 < 10) == faces;
  });
}

TEST(TownNpcTick, ARoamerThatDrawsFaceTurnsTowardTheHeroOnItsFirstTick) {
  // The NPC stands on sub-tile (32, 32) with direction 0, that is facing 8 of 64; the face draw
  // asks for the hero's direction and the same tick turns one step toward it.
  struct Case {
    const char* name;
    std::int32_t dx;  // hero's sub-tile less the NPC's
    std::int32_t dy;
    bool faces;
    std::uint8_t want_wanted;
    std::uint8_t want_facing;
    std::int32_t want_direction;
  };
  const Case kCases[] = {
      {"east: four back", 2, 0, true, 56, 4, 8},
      {"south-east: one back", 2, 2, true, 0, 7, 0},
      {"west: four on", -2, 0, true, 23, 12, 9},
      {"north: eight back", 0, -2, true, 40, 0, 4},
      {"draw of 10 or more: keeps its start", 2, 0, false, 8, 8, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Town t(4, room_seed_for_face_draw(c.faces));
    t.unit().faces_heroes = true;
    EXPECT_EQ(t.npc().motion.direction, 0);
    EXPECT_EQ(t.npc().motion.facing, 8);
    const auto tile = [](std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; };
    t.tick(kTick, TileSpot{tile(32 + c.dx), tile(32 + c.dy)});
    ASSERT_TRUE(t.npc().seeded);
    EXPECT_EQ(t.npc().motion.wanted_facing, c.want_wanted);
    EXPECT_EQ(t.npc().motion.facing, c.want_facing);
    EXPECT_EQ(t.npc().motion.direction, c.want_direction);
  }
}

TEST(TownNpcTick, AFightersStrikeIsReportedOnce) {
  Town t(5);
  Monster target;
  target.id = 42;
  target.motion.x = to_subtile_fixed(7.0f);
  target.motion.y = to_subtile_fixed(6.5f);
  t.monsters.push_back(target);
  // Action frame 4 of 8 at full speed: the strike is due 160 ms into the mode.
  test::set_unit_cof(t.game, t.unit(), "A1", 256, 8, 4);
  t.npc().started = true;
  t.npc().mode = "A1";
  t.npc().attack_target = 42;
  t.npc().motion.mode_start_tick = kTick;
  t.npc().motion.wander_tick = kTick + 100000;
  std::uint32_t now = kTick;
  for (int i = 0; i < 4; ++i, now += 40) t.tick(now);
  EXPECT_TRUE(t.strikes.empty());
  for (int i = 0; i < 50; ++i, now += 40) t.tick(now);
  ASSERT_EQ(t.strikes.size(), 1u);
  EXPECT_EQ(t.strikes[0].npc, 0);
  EXPECT_EQ(t.strikes[0].monster_id, 42);
  EXPECT_FLOAT_EQ(t.strikes[0].x, 7.0f);
  EXPECT_EQ(t.npc().attack_target, -1);
}

TEST(TownNpcTick, ModesEndAtTheirDecisionAndListedNpcsStop) {
  Town t(3);
  t.npc().started = true;
  t.npc().mode = "S2";
  t.npc().motion.wander_tick = kTick;
  t.tick(kTick);
  EXPECT_TRUE(t.npc().mode.empty());
  EXPECT_EQ(t.npc().motion.wander_tick, kTick + 600);

  Town l(3);
  l.npc().started = true;
  l.npc().motion.moving = true;
  l.tick(kTick, std::nullopt, {0, -1, -1});
  EXPECT_TRUE(l.npc().listed);
  EXPECT_FALSE(l.npc().motion.moving);
  EXPECT_EQ(l.npc().motion.wander_tick, kTick + 40);
  l.tick(kTick + 40, std::nullopt, {-1, -1, -1});
  EXPECT_FALSE(l.npc().listed);
}

TEST(TownNpcTick, AMoverThatCannotAdvanceDecidesAgainAtOnce) {
  Town t(3);
  t.npc().started = true;
  t.npc().motion.moving = true;  // with no path at all
  t.npc().motion.wander_tick = kTick + 5000;
  t.tick(kTick);
  EXPECT_FALSE(t.npc().motion.moving);
  EXPECT_EQ(t.npc().motion.wander_tick, kTick);
  EXPECT_EQ(t.npc().motion.mode_start_tick, kTick);
}

TEST(TownNpcTick, ABusyNpcsNegativeWaitAsksAgainOnTheNextTick) {
  Town t(1);
  t.unit().path_points = {{6.5f, 6.5f}, {8.5f, 6.5f}};
  t.npc().started = true;
  t.npc().step.started = 1;
  t.tick(kTick, std::nullopt, {0, -1, -1});
  EXPECT_EQ(t.npc().motion.wander_tick, kTick + 40);
  // Busy while listed: the walk step answers -1, which is not "never".
  t.tick(kTick + 40, std::nullopt, {0, -1, -1});
  EXPECT_EQ(t.npc().motion.wander_tick, kTick + 40);
  t.tick(kTick + 80, std::nullopt, {0, -1, -1});
  EXPECT_LE(t.npc().motion.wander_tick, kTick + 80 + 15 * 40);
  EXPECT_NE(t.npc().motion.wander_tick, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace krv::game
