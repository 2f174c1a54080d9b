// The act 5 thinks: draw counts and results by case, and the turret, spotter and tower runs
// over several decisions.
#include "game/thinks/act5_thinks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/monsters/rules_helpers.hpp"
#include "game/thinks/think_registry.hpp"
#include "support/rng_steps.hpp"
#include "support/think_fixture.hpp"

namespace krv::rules {
namespace {

using test::advanced;
using test::expect_think_case;
using test::FleeCall;
using test::kAnyRoll;
using test::roll_below;
using test::roll_from;
using test::roll_is;
using test::ThinkCase;
using test::ThinkFixture;
using A = ThinkAction;
using Vars4 = std::array<std::int32_t, 4>;

Think T(A action, std::int32_t arg = 0, std::uint8_t unit = 0) {
  return with_unit(make_think(action, arg), unit);
}
Think at(Think t, std::int32_t x, std::int32_t y) { return with_point(t, x, y); }

TEST(Act5Thinks, EveryRowDecides) {
  const std::span<const ThinkEntry> table = think_table(5);
  ASSERT_EQ(table.size(), 33u);
  for (const ThinkEntry& row : table) {
    SCOPED_TRACE(row.name);
    ThinkFixture f;
    Rng rng(7);
    EXPECT_NE(f.decide(row.fn, row.name, rng).action, static_cast<std::uint8_t>(A::none));
  }
}

TEST(Act5Thinks, CaseTable) {
  const auto set = [](std::function<void(ThinkFixture&)> fn) { return fn; };
  // clang-format off
  const std::vector<ThinkCase> cases = {
      {"overseer retreats by the low byte of aip4 - distance", "Overseer", set([](ThinkFixture& f) {
         f.in.kin_count = 1;
         f.in.aip = {0, 0, 0, 10, 0, 0, 0, 0};
         f.in.distance = 3;
       }),
       {}, T(A::nothing), 0, -1, -1, 0, {}, {true}, {{7, false, 0}}},
      {"overseer retreat step wraps in 8 bits", "Overseer", set([](ThinkFixture& f) {
         f.in.kin_count = 1;
         f.in.aip = {0, 0, 0, 300, 0, 0, 0, 0};
         f.in.distance = 3;
       }),
       {}, T(A::nothing), 0, -1, -1, 0, {}, {true}, {{297 & 0xFF, false, 0}}},
      {"trap-leftarrow compares y even at x offset 0", "Trap-LeftArrow", set([](ThinkFixture& f) {
         f.in.aip = {0, 50, 9, 0, 0, 0, 0, 0};
         f.in.distance = 5;
         f.in.target_y = 5;
         f.in.frame = 100;
       }),
       {}, T(A::idle, 30), 0, -1, -1, 0, Vars4{0, 0, 0, 0}},
      {"trap-rightarrow fires on the x offset", "Trap-RightArrow", set([](ThinkFixture& f) {
         f.in.aip = {0, 50, 9, 4, 0, 0, 0, 0};
         f.in.distance = 5;
         f.in.target_y = 5;
         f.in.frame = 100;
       }),
       {}, T(A::attack1), 0, -1, -1, 0, Vars4{109, 0, 0, 0}},
      {"arrow trap with roll 1 uses its skill", "Trap-RightArrow", set([](ThinkFixture& f) {
         f.in.aip = {0, 50, 9, 4, 0, 0, 0, 0};
         f.in.distance = 5;
         f.in.frame = 100;
         f.in.trap_roll = 1;
         f.in.has_skill1 = true;
       }),
       {}, T(A::use_skill, 0), 0, -1, -1, 0, Vars4{109, 0, 104, 0}},
      {"putrid defiler flees by aip2 read as an unsigned byte", "PutridDefiler",
       set([](ThinkFixture& f) {
         f.in.aip = {10, 260, 0, 0, 0, 0, 0, 0};
         f.in.distance = 3;
       }),
       {}, T(A::nothing), 0, -1, -1, 0, {}, {false}, {{4, false, 0}}},
      {"putrid defiler casts at a close unit in reach", "PutridDefiler", set([](ThinkFixture& f) {
         f.in.picked_close = true;
         f.in.in_reach_copy = true;
       }),
       {}, T(A::use_skill, 300, 3), 0},
      {"rovo tentacle with aip3 0 ends now and dies next", "RovoTentacle",
       set([](ThinkFixture& f) {
         f.in.partner_found = true;
         f.in.frame = 50;
         f.in.aip = {0, 7, 0, 0, 0, 0, 0, 0};
       }),
       {}, T(A::idle, 7), 0, -1, -1, 0, Vars4{0, 0, 50, 0}},
      {"rovo tentacle without its crab dies", "RovoTentacle", {}, {}, T(A::die), 0},
      {"succubus without a real target uses its third skill", "Succubus",
       set([](ThinkFixture& f) {
         f.in.has_real_target = false;
         f.in.has_skill3 = true;
         f.in.target_not_merc = true;
         f.in.target_max_mana = 50;
         f.in.target_max_life = 10;
         f.in.aip = {0, 0, 50, 20, 0, 0, 101, 0};
         f.in.distance = 5;
       }),
       {roll_below(50)}, T(A::use_skill, 2), 1},
      {"witch in reach flees by the low byte of aip4", "SuccubusWitch", set([](ThinkFixture& f) {
         f.in.in_reach = true;
         f.in.has_real_target = false;
         f.in.aip = {0, 0, 50, 258, 0, 0, 0, 0};
       }),
       {roll_below(50)}, T(A::nothing), 1, -1, -1, 0, {}, {true}, {{2, true, 0}}},
      {"witch sidesteps on the bit 7 of its raw draw", "SuccubusWitch", set([](ThinkFixture& f) {
         f.in.has_real_target = false;
         f.in.distance = 50;
       }),
       {roll_is(0), roll_is(10), kAnyRoll}, at(T(A::sidestep, 6), 0, 1), 3, 2, -1, 0, {}, {true},
       {{6, false, 0}}},
      {"ancient 1 approaches by a signed byte", "Ancient", set([](ThinkFixture& f) {
         f.in.ancient_index = 1;
         f.in.ancient_engaged = true;
         f.in.aip = {10, 0, 0, 0, 0, 0, 0, 0};
         f.in.target_size = 0;
         f.in.own_size = 0;
         f.in.target_x = 210;
       }),
       {}, T(A::approach_plain, -56), 0},
      {"ancient idles while busy", "Ancient",
       set([](ThinkFixture& f) { f.in.ancient_busy = true; }),
       {}, T(A::idle, 25), 0},
      {"ancient 0 leaps aip4 beyond the target", "Ancient", set([](ThinkFixture& f) {
         f.in.has_skill1 = true;
         f.in.aip = {100, 100, 0, 6, 0, 0, 0, 0};
         f.in.target_x = 10;
         f.in.target_y = 0;
       }),
       {roll_below(100)}, at(T(A::use_skill, 0, 1), 16, 0), 1},
      {"ancient 0 on the target's own spot leaps to it", "Ancient", set([](ThinkFixture& f) {
         f.in.has_skill1 = true;
         f.in.aip = {100, 100, 0, 6, 0, 0, 0, 0};
         f.in.own_x = f.in.target_x = 4;
         f.in.own_y = f.in.target_y = 9;
       }),
       {roll_below(100)}, at(T(A::use_skill, 0, 1), 4, 9), 1},
      {"spirit stands 50 after its attack", "Spirit", set([](ThinkFixture& f) {
         f.var1() = 1;
         f.in.in_reach = true;
       }),
       {}, T(A::idle, 50), 0},
      {"suicide minion sets its end frame in 64 bits", "SuicideMinion", set([](ThinkFixture& f) {
         f.in.in_reach = true;
         f.in.frame = INT32_MAX - 1;
         f.in.aip = {0, 3, 0, 0, 100, 0, 0, 0};
       }),
       {}, T(A::idle, 3), 0, -1, -1, 0, Vars4{INT32_MAX, 0, 0, 0}},
      {"minion spawner at its limit does nothing", "MinionSpawner", set([](ThinkFixture& f) {
         f.var2() = 4;
         f.in.aip = {4, 0, 0, 0, 0, 0, 0, 0};
       }),
       {}, T(A::nothing), 0},
      {"generic spawner spawns and counts", "GenericSpawner", set([](ThinkFixture& f) {
         f.in.distance = 5;
         f.in.frame = 100;
         f.in.aip = {10, 0, 3, 0, 0, 0, 0, 0};
       }),
       {}, T(A::use_skill2, 167), 0, -1, -1, 0, Vars4{100, 1, 0, 0}},
      {"generic spawner waits aip1 frames", "GenericSpawner", set([](ThinkFixture& f) {
         f.in.distance = 5;
         f.in.frame = 100;
         f.var1() = 95;
         f.in.aip = {10, 0, 3, 0, 0, 0, 0, 0};
       }),
       {}, T(A::idle, 20), 0},
      {"sarcophagus idles 20 plus a draw's last digit", "Sarcophagus", {}, {roll_is(37)},
       T(A::idle, 27), 1},
      {"npc barb's first try keeps its offset of -40", "NpcBarb", set([](ThinkFixture& f) {
         f.in.has_real_target = false;
         f.in.own_x = 100;
         f.in.own_y = 100;
       }),
       {roll_is(5), roll_is(13)}, at(T(A::walk_to_point2, 0, 1), 65, 103), 2, -1, -1, 0, {},
       {true}, {{-1, false, 0}}},
      {"npc barb with no way found idles after seven draws", "NpcBarb",
       set([](ThinkFixture& f) { f.in.has_real_target = false; }), {}, T(A::idle, 15), 7, -1, -1,
       0, {}, {false, false, false}, {{-1, false, 0}, {-1, false, 0}, {-1, false, 0}}},
      {"npc barb in reach stays at wait aip1", "NpcBarb", set([](ThinkFixture& f) {
         f.in.in_reach = true;
         f.in.aip = {12, 0, 0, 0, 0, 0, 0, 0};
       }),
       {}, with_wait(T(A::attack1), 12), 0},
      {"rovo minion waits aip4 on every result", "RovoMinion", set([](ThinkFixture& f) {
         f.in.aip = {0, 0, 0, 9, 0, 0, 0, 0};
       }),
       {kAnyRoll}, with_wait(T(A::nothing), 9), 1},
      {"claw viper clears its flag bit first", "ClawViperEx", set([](ThinkFixture& f) {
         f.var1() = 1;
         f.in.aip = {0, 0, 0, 0, 4, 2, 0, 0};
         f.in.in_reach = true;
       }),
       {roll_is(0)}, T(A::idle, 4), 1, -1, -1, 0, {}, {}, {}, {{0, 91, 0}}},
      {"hell meteor draws x then y around itself", "HellMeteor", set([](ThinkFixture& f) {
         f.in.has_skill1 = true;
         f.in.aip = {100, 0, 0, 0, 0, 0, 0, 0};
         f.in.own_x = 7;
         f.in.own_y = 8;
       }),
       {roll_below(100)}, at(T(A::use_skill, 0, 1), 7, 8), 1},
      {"frozen horror ends its timed skill then rolls", "FrozenHorror", set([](ThinkFixture& f) {
         f.in.timed_skill_on = true;
         f.in.aip = {0, 100, 0, 6, 0, 0, 0, 0};
       }),
       {roll_below(100)}, T(A::walk_to_target), 1, -1, -1, 0, {}, {}, {}, {{0, 12, 0}}},
      {"siege tower tags free kin and idles", "SiegeTower", set([](ThinkFixture& f) {
         f.in.free_kin_found = true;
         f.in.aip = {8, 0, 0, 0, 0, 0, 0, 0};
       }),
       {}, T(A::idle, 8), 0, -1, -1, 0, {}, {}, {}, {{15, 0, 0}}},
      {"siege beast keeps distance with its speed", "SiegeBeast", set([](ThinkFixture& f) {
         f.in.aip = {0, 0, 0, 0, 0, 100, 500, 0};
       }),
       {roll_below(100)}, at(T(A::keep_distance, 12), 0, 2), 1, -1, -1, 127},
      {"imp ride without its mount goes back to mode 0", "ImpRide", {}, {},
       T(A::idle, 1), 0, -1, -1, 0, {}, {}, {}, {{9, 0, 0}}},
  };
  // clang-format on
  for (const ThinkCase& c : cases) expect_think_case(c);
}

TEST(Act5Thinks, ImpForgetsAGoneMountInTheSameDecision) {
  ThinkFixture f;
  f.var1() = 12;
  f.in.ai_var4_is_1 = false;
  f.in.has_skill1 = true;
  f.in.in_reach = true;
  f.in.life_percent = 10;
  f.in.extra_aip[0] = {50, 0, 0, 0, 0, 0, 0, 0};
  Rng rng(5);
  EXPECT_EQ(f.decide(imp_think, "Imp", rng), at(T(A::use_skill, 0, 1), 0, 0));
  EXPECT_EQ(f.var1(), -1);
  EXPECT_EQ(rng, Rng(5));  // R = 0 draws nothing
}

TEST(Act5Thinks, AncientLeapNearTheLimitsSaturates) {
  ThinkFixture f;
  f.in.has_skill1 = true;
  f.in.aip = {INT32_MAX, 100, 0, INT32_MAX, 0, 0, 0, 0};
  f.in.own_x = -100000;
  f.in.target_x = 100000;
  Rng rng(2);
  EXPECT_EQ(f.decide(ancient_think, "Ancient", rng), at(T(A::use_skill, 0, 1), INT32_MAX, 0));
}

TEST(Act5Thinks, ImpReachSquareStaysDefinedAtTheLimits) {
  ThinkFixture f;
  f.var1() = 3;
  f.in.ai_var4_is_1 = true;
  f.in.extra_aip[1][0] = INT32_MIN;
  f.in.own_x = INT32_MAX;
  f.in.picked_x = INT32_MIN;
  Rng rng(5);
  EXPECT_EQ(f.decide(imp_think, "Imp", rng), T(A::approach, 0, 3));
}

TEST(Act5Thinks, DesertTurretWalksItsAimAndFiresABurst) {
  ThinkFixture f;
  f.in.has_skill1 = true;
  f.in.aip = {4, 1, 30, 20, 3, 0, 0, 0};
  f.in.fire_lines = {false, false, false, false, true, false, false, false};
  f.in.distance = 10;
  f.in.own_x = 50;
  f.in.own_y = 50;
  // A target in sector 4 of the turret's eight.
  bool found = false;
  for (std::int32_t dx = -10; dx <= 10 && !found; ++dx) {
    for (std::int32_t dy = -10; dy <= 10 && !found; ++dy) {
      if (((direction_to(50, 50, 50 + dx, 50 + dy) + 4) >> 3 & 7) != 4) continue;
      f.in.target_x = 50 + dx;
      f.in.target_y = 50 + dy;
      found = true;
    }
  }
  ASSERT_TRUE(found);
  Rng rng(1);
  f.in.frame = 1;
  EXPECT_EQ(f.decide(desert_turret_think, "DesertTurret", rng), T(A::use_skill, 0, 1));
  EXPECT_EQ(f.var1(), 1);
  for (const std::int32_t aim : {1, 2, 3}) {
    f.in.frame += 1;
    EXPECT_EQ(f.decide(desert_turret_think, "DesertTurret", rng), T(A::idle, 10));
    EXPECT_EQ(f.var3(), aim);
  }
  f.in.frame = 10;
  EXPECT_EQ(f.decide(desert_turret_think, "DesertTurret", rng), at(T(A::use_skill, 0, 1), 47, 47));
  EXPECT_EQ(f.var3(), 4);
  EXPECT_EQ(f.var2(), 1);
  EXPECT_EQ(f.var1(), 14);
  f.in.frame = 14;  // the second shot passes aip2: the burst ends with the long wait
  EXPECT_EQ(f.decide(desert_turret_think, "DesertTurret", rng), at(T(A::use_skill, 0, 1), 47, 47));
  EXPECT_EQ(f.var2(), 0);
  EXPECT_EQ(f.var1(), 44);
  f.in.frame = 44;  // a blocked line holds fire
  f.in.way_clear = false;
  f.var2() = 2;
  EXPECT_EQ(f.decide(desert_turret_think, "DesertTurret", rng), T(A::idle, 10));
  EXPECT_EQ(f.var2(), 1);
  f.in.distance = 21;
  EXPECT_EQ(f.decide(desert_turret_think, "DesertTurret", rng), T(A::idle, 15));
  EXPECT_EQ(rng, Rng(1));
}

TEST(Act5Thinks, TurretAimTable) {
  EXPECT_EQ(turret_aim(4, 0), 1);
  EXPECT_EQ(turret_aim(0, 4), 5);
  EXPECT_EQ(turret_aim(7, 7), 7);
  EXPECT_EQ(turret_aim(5, 0), 7);
  EXPECT_EQ(turret_aim(12, -1), turret_aim(4, 7));
}

TEST(Act5Thinks, CatapultSpotterKeepsItsMissileForAip5Shots) {
  ThinkFixture f;
  f.in.may_fire = true;
  f.in.aip = {100, 0, 0, 2, 2, 0, 0, 0};
  f.in.target_x = 20;
  f.in.target_y = 30;
  f.in.frame = 10;
  // First decision: AI var 3 is 0, so no 2-percent roll; roll aip1, k, dx, dy.
  const std::uint32_t seed = test::first_seed([](Rng& r) {
    r.next();
    return r.next() % 5 == 3;
  });
  Rng rng(seed);
  Rng expect(seed);
  expect.next();
  expect.next();
  const std::int32_t dx = static_cast<std::int32_t>(expect.below(4));
  const std::int32_t dy = static_cast<std::int32_t>(expect.below(4));
  EXPECT_EQ(f.decide(catapult_spotter_think, "CatapultSpotter", rng),
            at(T(A::use_skill, 304, 1), 18 + dx, 28 + dy));
  EXPECT_EQ(rng, expect);
  EXPECT_EQ(f.var1(), 3);
  EXPECT_EQ(f.var2(), 2);
  EXPECT_EQ(f.var3(), 10);
  // Two more shots keep k and draw the 2-percent roll, aip1, dx, dy; then a new k.
  for (const std::int32_t left : {1, 0}) {
    const Rng before = rng;
    EXPECT_EQ(f.decide(catapult_spotter_think, "CatapultSpotter", rng).arg, 304);
    EXPECT_EQ(rng, advanced(before, 4));
    EXPECT_EQ(f.var2(), left);
  }
  const Rng before = rng;
  f.decide(catapult_spotter_think, "CatapultSpotter", rng);
  EXPECT_EQ(rng, advanced(before, 5));
  EXPECT_EQ(f.var2(), 2);
}

TEST(Act5Thinks, CatapultSpotterDiesOnlyWhenAllowed) {
  ThinkFixture f;
  f.in.aip = {0, 5, 0, 0, 0, 0, 0, 0};
  f.in.has_real_target = false;
  Rng rng(3);
  EXPECT_EQ(f.decide(catapult_spotter_think, "CatapultSpotter", rng), T(A::idle, 5));
  EXPECT_EQ(rng, Rng(3));  // AI var 3 was 0: no draw
  f.in.may_die = true;
  f.var3() = 0;
  EXPECT_EQ(f.decide(catapult_spotter_think, "CatapultSpotter", rng), T(A::die));
}

TEST(Act5Thinks, ArcaneTowerUsesItsSkillThenAttacks) {
  ThinkFixture f;
  f.in.has_skill1 = true;
  f.in.aip = {3, 5, 9, 2, 7, 4, 0, 0};
  Rng rng(1);
  std::vector<std::pair<A, std::int32_t>> got;
  for (int i = 0; i < 6; ++i) {
    f.in.frame = f.var3();
    const Think t = f.decide(arcane_tower_think, "ArcaneTower", rng);
    got.emplace_back(static_cast<A>(t.action), f.var3() - f.in.frame);
  }
  const std::vector<std::pair<A, std::int32_t>> want = {{A::use_skill, 5}, {A::use_skill, 5},
                                                        {A::use_skill, 9}, {A::attack1, 4},
                                                        {A::attack1, 7},   {A::use_skill, 5}};
  EXPECT_EQ(got, want);
  f.in.frame = f.var3() - 1;
  EXPECT_EQ(f.decide(arcane_tower_think, "ArcaneTower", rng), T(A::idle, 10));
  EXPECT_EQ(rng, Rng(1));
}

TEST(Act5Thinks, NpcBarbTriesOppositeSidesByOneBit) {
  for (const bool odd : {false, true}) {
    SCOPED_TRACE(odd);
    const std::uint32_t seed = test::first_seed([odd](Rng& r) {
      r.next();
      r.next();
      return (r.next() & 1u) == (odd ? 1u : 0u);
    });
    ThinkFixture f;
    f.in.has_real_target = false;
    f.script_flee({false, false, true});
    Rng rng(seed);
    Rng e(seed);
    e.next();
    e.next();
    e.next();
    e.next();  // the second try's x and y
    e.next();
    const std::int32_t g = static_cast<std::int32_t>(e.next() % 20);
    const std::int32_t h = static_cast<std::int32_t>(e.next() % 20);
    const std::int32_t s = odd ? -30 : 30;
    EXPECT_EQ(f.decide(npc_barb_think, "NpcBarb", rng),
              at(T(A::walk_to_point2, 0, 1), g - 10, -s + h - 10));
    EXPECT_EQ(rng, e);
  }
}

TEST(Act5Thinks, RovoTentacleFixesItsEndOnce) {
  ThinkFixture f;
  f.in.partner_found = true;
  f.in.aip = {0, 6, 4, 0, 0, 0, 0, 0};
  f.in.frame = 100;
  Rng rng(9);
  Rng e(9);
  const std::int32_t b = static_cast<std::int32_t>(e.below(4));
  EXPECT_EQ(f.decide(rovo_tentacle_think, "RovoTentacle", rng), T(A::idle, 6));
  EXPECT_EQ(f.var3(), (4 + b) * 25 + 100);
  EXPECT_EQ(rng, e);
  f.in.frame = f.var3() + 1;
  EXPECT_EQ(f.decide(rovo_tentacle_think, "RovoTentacle", rng), T(A::die));
  EXPECT_EQ(rng, e);
  f.var3() = 0;
  f.in.aip[2] = INT32_MAX;
  f.decide(rovo_tentacle_think, "RovoTentacle", rng);
  EXPECT_EQ(f.var3(), INT32_MAX);
}

}  // namespace
}  // namespace krv::rules
