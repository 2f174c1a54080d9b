// The built-in thinks, the home-room guard and the shared steps of the act-thinks objects.
#include "game/thinks/built_in_thinks.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/thinks/act_thinks.hpp"
#include "support/rng_steps.hpp"
#include "support/think_fixture.hpp"

namespace krv::rules {
namespace {

using test::advanced;

Think think_of(ThinkAction action, std::int32_t arg = 0) { return make_think(action, arg); }

// The first seed from 1 whose first draw, modulo 100, satisfies the test.
template <typename Test>
std::uint32_t seed_where(Test test) {
  for (std::uint32_t seed = 1;; ++seed) {
    Rng rng(seed);
    if (test(rng.next() % 100u)) return seed;
  }
}

// A ThinkIn that owns what its pointers point to.
using Fixture = test::ThinkFixture;

TEST(IdleOrWander, AttacksInReachElseRollsWanderOrIdle) {
  Fixture f;
  f.in.in_reach = true;
  Rng rng(5);
  EXPECT_EQ(idle_or_wander(f.in, rng), think_of(ThinkAction::attack1));
  EXPECT_EQ(rng, Rng(5));

  f.in.can_attack = false;
  const std::uint32_t wander = seed_where([](std::uint32_t r) { return r < 20; });
  Rng a(wander);
  const Think walk = idle_or_wander(f.in, a);
  EXPECT_EQ(walk.action, static_cast<std::uint8_t>(ThinkAction::walk_by));
  EXPECT_EQ(walk.arg, 3);
  EXPECT_EQ(a, advanced(Rng(wander), 5));  // the roll, then the random walk's four

  const std::uint32_t stay = seed_where([](std::uint32_t r) { return r >= 20; });
  Rng b(stay);
  EXPECT_EQ(idle_or_wander(f.in, b), think_of(ThinkAction::idle, 10));
  EXPECT_EQ(b, advanced(Rng(stay), 1));
}

TEST(SpecialThinkChoice, CasesOfTheEdgeList) {
  struct Case {
    std::string_view name;
    bool timed = false;
    bool s4 = false;
    std::int32_t var1 = 0;
    std::int32_t var3 = 0;
    std::int32_t slot = 0;
    bool skill1 = false;
    Think result;
    std::vector<ThinkEffect> effects;
    std::int32_t var1_after = 0;
    std::int32_t var3_after = 0;
    std::int32_t slot_after = 0;
  };
  Think nothing_wait1 = think_of(ThinkAction::nothing);
  nothing_wait1.wait = 1;
  Think nothing_max1 = think_of(ThinkAction::nothing);
  nothing_max1.wait_max = 1;
  Think skill3 = think_of(ThinkAction::skill3);
  skill3.unit = 1;
  Think maggot_skill = think_of(ThinkAction::use_skill, 0);
  maggot_skill.wait_max = 30;
  Think frog_skill = think_of(ThinkAction::use_skill, 0);
  frog_skill.wait = 12;
  const Think idle1 = think_of(ThinkAction::idle, 1);
  const std::vector<Case> cases = {
      {"Korvan", true, false, 0, 0, 0, false, idle1, {{0, 12, 0}, {9, 0, 0}}},
      {"Hireable", false, false, 0, 0, 0, false, idle1, {{9, 0, 0}}},
      {"FetishShaman", true, false, 0, 0, 0, false, idle1, {{0, 12, 0}, {9, 0, 0}}},
      {"BatDemon", false, true, 4, 0, 0, false, nothing_wait1, {}, 1},
      {"BatDemon", false, false, 4, 0, 0, false, skill3, {}, 1},
      {"BatDemon", false, false, 2, 0, 0, false, idle1, {{9, 0, 0}}, 2},
      {"SandMaggot", false, false, 0, 0, 1, true, maggot_skill, {}, 0, 0, 0},
      {"SandMaggot", false, false, 0, 0, 1, false, nothing_max1, {{9, 0, 1}}, 0, 0, 1},
      {"FrogDemon", false, false, 0, 2, 0, true, frog_skill, {{8, 0, 0}}, 0, 1},
      {"FrogDemon", false, false, 0, 1, 0, true, nothing_wait1, {{9, 0, 0}}, 0, 1},
      {"Skeleton", true, false, 3, 3, 1, true, Think{}, {}, 3, 3, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.in.timed_skill_on = c.timed;
    f.in.mode_s4 = c.s4;
    f.vars[0] = c.var1;
    f.vars[2] = c.var3;
    f.special_slot = c.slot;
    f.in.has_skill1 = c.skill1;
    EXPECT_EQ(special_think_choice(c.name, f.in), c.result) << c.name;
    EXPECT_EQ(f.effects, c.effects) << c.name;
    EXPECT_EQ(f.vars[0], c.var1_after) << c.name;
    EXPECT_EQ(f.vars[2], c.var3_after) << c.name;
    EXPECT_EQ(f.special_slot, c.slot_after) << c.name;
  }
}

TEST(SpecialThinkChoice, WithoutListsNothingIsAppended) {
  ThinkIn in;
  in.timed_skill_on = true;
  EXPECT_EQ(special_think_choice("Korvan", in), think_of(ThinkAction::idle, 1));
  EXPECT_EQ(special_think_choice("BatDemon", in), think_of(ThinkAction::idle, 1));
}

TEST(IsSpecialBossAi, ExactNamesOnly) {
  for (std::string_view name :
       {"Korvan", "UberKorvan", "RovoCrab", "RovoCrabClone", "UberRovo", "Hireable", "Riderevaz"}) {
    EXPECT_TRUE(is_special_boss_ai(name)) << name;
  }
  for (std::string_view name : {"korvan", "Korvan ", "", "FetishShaman", "Rovo"}) {
    EXPECT_FALSE(is_special_boss_ai(name)) << name;
  }
}

TEST(NamedAiWait, Answers) {
  struct Case {
    std::string_view name;
    bool w, h, b;
    std::int32_t d;
    NamedAiWait answer;
  };
  const Case cases[] = {
      {"SandMaggot", true, true, false, 0, {false, 20, true}},
      {"Zombie", true, true, false, 0, {true, 0, false}},
      {"FrogDemon", true, false, true, 0, {true, 0, false}},
      {"FrogDemon", false, true, true, 0, {false, 20, true}},
      {"Zombie", false, true, true, 24, {false, 10, false}},
      {"Zombie", true, false, false, 25, {false, 15, false}},
      {"Zombie", true, false, false, 34, {false, 24, false}},
      {"Zombie", true, false, false, 35, {false, 25, false}},
      {"Zombie", true, false, false, 0x7FFFFFFF, {false, 25, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(named_ai_wait(c.name, c.w, c.h, c.b, c.d), c.answer) << c.name << " " << c.d;
  }
}

TEST(MargravineThink, HomeWalkQueuesOneContinuationWithoutDraw) {
  Fixture f;
  const std::vector<IntPair> route = {{3, 4}};
  Rng rng(11);
  const MargravineIn away{true, false, false, false};
  EXPECT_EQ(margravine_think(f.in, away, route, rng), think_of(ThinkAction::walk_home));
  EXPECT_EQ(rng, Rng(11));
  ASSERT_EQ(f.pending.size(), 1u);

  // The continuation decides again as resumed: inside home_distance 40 it patrols.
  Think point = think_of(ThinkAction::skill1_at);
  point.x = 3;
  point.y = 4;
  f.in.frame = 77;
  EXPECT_EQ(f.pending[0](), point);
  EXPECT_EQ(f.vars[0], 1);
  EXPECT_EQ(f.vars[1], 77);
  EXPECT_EQ(rng, Rng(11));
  EXPECT_EQ(f.pending.size(), 1u);

  ThinkIn bare;
  EXPECT_EQ(margravine_think(bare, away, route, rng), think_of(ThinkAction::walk_home));
}

TEST(MargravineThink, ResumedOutsideWithTargetInsideFightsOnTheWayBack) {
  Fixture f;
  f.in.home_distance = 41;
  f.in.in_reach = true;
  f.in.aip[2] = 95;  // r < 105 always
  const MargravineIn resumed{true, false, false, true};
  Rng rng(3);
  EXPECT_EQ(margravine_think(f.in, resumed, {}, rng), think_of(ThinkAction::attack1));
  EXPECT_EQ(rng, advanced(Rng(3), 1));
  EXPECT_TRUE(f.pending.empty());

  // Not resumed, the same place walks home.
  const MargravineIn first{false, true, false, false};
  Rng other(3);
  EXPECT_EQ(margravine_think(f.in, first, {}, other), think_of(ThinkAction::walk_home));
  EXPECT_EQ(other, Rng(3));
}

TEST(MargravineThink, RouteStepsDrawNothingAndAnEmptyRouteRolls) {
  const std::vector<IntPair> route = {{1, 2}, {5, 6}};
  Fixture f;
  const MargravineIn inside{};
  Rng rng(9);
  for (std::int32_t i = 0; i < 2; ++i) {
    f.in.frame = 100 + i;
    const Think t = margravine_think(f.in, inside, route, rng);
    EXPECT_EQ(t.action, static_cast<std::uint8_t>(ThinkAction::skill1_at));
    EXPECT_EQ(t.x, route[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(rng, Rng(9));
  }
  EXPECT_EQ(f.vars[0], 2);
  EXPECT_EQ(f.vars[1], 101);

  // Exhausted: one roll; 700 frames later the route is kept, 701 starts it over.
  f.in.aip[0] = 0;  // never runs
  f.in.aip[1] = 6;
  f.in.frame = 801;
  EXPECT_EQ(margravine_think(f.in, inside, route, rng), think_of(ThinkAction::idle, 6));
  EXPECT_EQ(rng, advanced(Rng(9), 1));
  EXPECT_EQ(f.vars[0], 2);
  f.in.frame = 802;
  EXPECT_EQ(margravine_think(f.in, inside, route, rng), think_of(ThinkAction::idle, 6));
  EXPECT_EQ(f.vars[0], 0);
  EXPECT_EQ(rng, advanced(Rng(9), 2));
}

TEST(MargravineThink, AtHomeWithTargetOutside) {
  Fixture f;
  const MargravineIn at_home{false, true, true, false};
  Rng rng(4);
  // An empty route stands 10 frames, near or far.
  f.in.distance = 3;
  EXPECT_EQ(margravine_think(f.in, at_home, {}, rng), think_of(ThinkAction::idle, 10));
  const std::vector<IntPair> route = {{8, 9}};
  f.in.distance = 25;
  EXPECT_EQ(margravine_think(f.in, at_home, route, rng), think_of(ThinkAction::idle, 10));
  EXPECT_EQ(f.vars[0], 0);
  f.in.distance = 24;
  EXPECT_EQ(margravine_think(f.in, at_home, route, rng).action,
            static_cast<std::uint8_t>(ThinkAction::skill1_at));
  EXPECT_EQ(rng, Rng(4));
}

TEST(ActThinks, PreparedThinks) {
  ThinkIn in;
  in.aip[1] = 17;
  Rng rng(1);
  const ActThinks a("Zombie", in, rng, nullptr);
  EXPECT_EQ(a.idle_think, think_of(ThinkAction::idle, 17));
  EXPECT_EQ(a.approach_think, think_of(ThinkAction::approach, 7));
  EXPECT_EQ(a.approach_plain_think, think_of(ThinkAction::approach, 0));
  EXPECT_FALSE(a.answer);
  EXPECT_EQ(a.params, &in.aip);
  EXPECT_EQ(a.name, "Zombie");
}

TEST(ActThinks, SidestepDrawsOnceBeforeTheHook) {
  ThinkIn in;
  Rng rng(21);
  std::vector<std::pair<std::int32_t, bool>> calls;
  Rng seen;
  const FleeHook refuse = [&](std::int32_t step, bool run) {
    calls.emplace_back(step, run);
    seen = rng;
    return false;
  };
  ActThinks a("VileDog", in, rng, &refuse);
  const Think t = a.sidestep_and_flee(6, 0, a.answer);
  Rng expect(21);
  const std::uint32_t d = expect.next();
  EXPECT_EQ(t.action, static_cast<std::uint8_t>(ThinkAction::sidestep));
  EXPECT_EQ(t.arg, 6);
  EXPECT_EQ(t.x, static_cast<std::int32_t>((d >> 7) & 1u));
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, bool>>{{6, false}}));
  EXPECT_EQ(seen, expect);  // the draw came before the call
  EXPECT_FALSE(a.answer);

  // A missing or empty hook refuses without throwing; the draw is still made.
  const FleeHook empty;
  for (const FleeHook* hook : {static_cast<const FleeHook*>(nullptr), &empty}) {
    Rng r(21);
    ActThinks b("VileDog", in, r, hook);
    b.answer = true;
    EXPECT_EQ(b.sidestep_and_flee(6, 0, b.answer), t);
    EXPECT_FALSE(b.answer);
    EXPECT_EQ(r, advanced(Rng(21), 1));
  }
}

TEST(ActThinks, PushEffectAndSkillNearSelf) {
  ThinkIn in;
  Rng rng(2);
  ActThinks a("Imp", in, rng, nullptr);
  a.push_effect(3, 1, 2);  // no list: nothing happens
  std::vector<ThinkEffect> effects;
  in.effects = &effects;
  a.push_effect(3, 1, 2);
  a.push_effect(0, 90, 1);
  EXPECT_EQ(effects, (std::vector<ThinkEffect>{{3, 1, 2}, {0, 90, 1}}));

  in.own_x = 40;
  in.own_y = 50;
  Think own = think_of(ThinkAction::use_skill, 0);
  own.x = 40;
  own.y = 50;
  own.unit = 1;
  EXPECT_EQ(a.skill_near_self(), own);
  EXPECT_EQ(rng, Rng(2));

  in.extra_aip[0][1] = 3;
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    Rng r(seed);
    ActThinks b("Imp", in, r, nullptr);
    const Think t = b.skill_near_self();
    EXPECT_GE(t.x, 37);
    EXPECT_LE(t.x, 42);
    EXPECT_GE(t.y, 47);
    EXPECT_LE(t.y, 52);
    Rng expect(seed);
    const std::int32_t x = 37 + static_cast<std::int32_t>(expect.next() % 6u);
    const std::int32_t y = 47 + static_cast<std::int32_t>(expect.next() % 6u);
    EXPECT_EQ(t.x, x);
    EXPECT_EQ(t.y, y);
    EXPECT_EQ(r, expect);
  }
}

}  // namespace
}  // namespace krv::rules
