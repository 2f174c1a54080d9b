// The town NPC tick on an open map: the first tick only starts an NPC, hero facing draws, a
// fighter's strike reported once, a failed walk deciding again, the next-tick wait.
#include "game/thinks/town_npcs.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 2000;

struct Town {
  explicit Town(std::int32_t kind) : level(test::floor_level(12, 12)) {
    UnitGraphics npc;
    npc.x = 6.5f;
    npc.y = 6.5f;
    npc.npc_kind = kind;
    npc.speed = 3.0f;
    level.level.units.push_back(npc);
    test::add_room(level.level, 0, 0, 12, 12, 0, 99);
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
