// The act 1 thinks that keep state across decisions or stages: Arach and Vampire as scripted runs
// that feed their AI variables back, Fetish through its phases, and the staged Dodov Aviro.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "game/thinks/act1_thinks.hpp"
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
using test::seed_with_rolls;
using test::ThinkCase;
using test::ThinkFixture;
using A = ThinkAction;
using Vars4 = std::array<std::int32_t, 4>;

Think T(A action, std::int32_t arg = 0) { return test::think_of(action, arg); }
Think unit2(A action, std::int32_t arg = 0) { return test::at_second_unit(action, arg); }
std::uint8_t act(A a) { return static_cast<std::uint8_t>(a); }

// One decision of a scripted run: inputs changed before it, and what must come out.
struct Step {
  std::function<void(ThinkFixture&)> change;
  Think want;
  int draws = 0;
  Vars4 vars{};
  std::int32_t speed = 0;
  std::vector<FleeCall> flees = {};
};

// Runs the steps on one fixture and one generator, so the AI variables and the generator carry
// over; the end words must be those of the start advanced by every step's draws.
void run_script(ThinkFixture& f, ThinkFn fn, std::string_view name, Rng rng,
                const std::vector<Step>& steps) {
  const Rng start = rng;
  int total = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "decision " << i + 1);
    const Step& s = steps[i];
    if (s.change) s.change(f);
    const Rng before = rng;
    EXPECT_EQ(f.decide(fn, name, rng), s.want);
    EXPECT_EQ(rng, advanced(before, s.draws));
    EXPECT_EQ(f.vars, s.vars);
    EXPECT_EQ(f.speed, s.speed);
    EXPECT_EQ(f.flee_calls, s.flees);
    total += s.draws;
  }
  EXPECT_EQ(rng, advanced(start, total));
}

TEST(ArachThink, Decisions) {
  const std::array<std::int32_t, 8> aip = {50, 40, 30, 5, 40};
  const auto spider = [&](std::int32_t mode, std::int32_t life, bool reach, bool hit,
                          std::int32_t distance, std::function<void(ThinkFixture&)> more = {}) {
    return [=](ThinkFixture& f) {
      f.in.aip = aip;
      f.var1() = mode;
      f.in.life_percent = life;
      f.in.in_reach = reach;
      f.in.just_hit = hit;
      f.in.distance = distance;
      f.in.has_skill1 = true;
      f.in.aidel = 17;
      if (more) more(f);
    };
  };
  const auto low_aip1 = [](ThinkFixture& f) { f.in.aip[0] = 25; };
  const auto laying = [](ThinkFixture& f) { f.in.laying = true; };
  // clang-format off
  for (const ThinkCase& c : std::vector<ThinkCase>{
           {"backing off, healed, engages", "Arach", spider(1, 76, false, false, 10),
            {roll_below(30)}, T(A::approach, 0), 1, -1, -1, 0, Vars4{2, 0, 0, 0}},
           {"backing off, healed, sidesteps", "Arach", spider(1, 76, false, false, 10),
            {roll_from(30)}, T(A::sidestep, 6), 2, 1, -1, 0, Vars4{0, 0, 0, 0}},
           {"backing off strikes", "Arach", spider(1, 75, true, false, 1), {roll_below(25)},
            T(A::attack1), 1, -1, -1, 0, Vars4{1, 0, 0, 0}},
           {"backing off with aip1 25 never strikes nor rolls", "Arach",
            spider(1, 50, true, false, 1, low_aip1), {}, T(A::idle, 17), 0, -1, -1, 0,
            Vars4{1, 0, 0, 0}, {false}, {{4, false, 0}}},
           {"backing off flees when hit", "Arach", spider(1, 50, false, true, 10), {},
            T(A::nothing), 0, -1, -1, 0, Vars4{1, 0, 0, 0}, {true}, {{4, false, 0}}},
           {"backing off far turns away", "Arach", spider(1, 50, false, false, 5), {},
            T(A::sidestep, 12), 1, 0, -1, 0, Vars4{0, 0, 0, 0}},
           {"engaged strikes", "Arach", spider(2, 100, true, false, 1), {roll_below(50)},
            T(A::attack1), 1, -1, -1, 0, Vars4{2, 0, 0, 0}},
           {"engaged and hurt uses its skill", "Arach", spider(2, 39, true, false, 1),
            {roll_from(50)}, T(A::use_skill, 0), 1, -1, -1, 0, Vars4{1, 0, 0, 0}},
           {"hurt while laying flees", "Arach", spider(0, 39, true, false, 1, laying), {},
            T(A::nothing), 0, -1, -1, 0, Vars4{1, 0, 0, 0}, {true}, {{8, false, 0}}},
           {"hurt while laying, blocked, waits", "Arach", spider(0, 39, true, false, 1, laying),
            {}, T(A::idle, 17), 0, -1, -1, 0, Vars4{1, 0, 0, 0}, {false}, {{8, false, 0}}},
           {"roaming in reach sidesteps", "Arach", spider(0, 100, true, false, 1),
            {roll_below(40)}, T(A::sidestep, 4), 2, 1},
           {"roaming in reach waits", "Arach", spider(0, 100, true, false, 1), {roll_from(40)},
            T(A::idle, 15), 1},
           {"hit from afar closes in", "Arach", spider(0, 100, false, true, 20), {},
            T(A::approach, 0), 0, -1, -1, 0, Vars4{0, 1, 0, 0}},
       }) {
    // clang-format on
    expect_think_case(c);
  }
}

TEST(ArachThink, RoamingCounterOverTwentyTwoDecisions) {
  ThinkFixture f;
  f.in.aip = {50, 40, 0, 5, 40};  // aip3 0: the counter's roll is drawn and never passes
  f.in.distance = 30;
  Rng rng(11);
  const Rng start = rng;
  int total = 0;
  for (int decision = 1; decision <= 22; ++decision) {
    SCOPED_TRACE(decision);
    if (decision == 22) f.in.aip[2] = 100;  // the counter reads 1 again: it closes in
    const Rng before = rng;
    const Think t = f.decide(arach_think, "Arach", rng);
    const std::int32_t counter = decision <= 20 ? decision : decision - 21;
    EXPECT_EQ(f.var3(), counter);
    if (decision == 22) {
      EXPECT_EQ(t, T(A::approach, 0));
      EXPECT_EQ(f.var2(), 1);
      EXPECT_EQ(rng, advanced(before, 1));
      total += 1;
      continue;
    }
    EXPECT_EQ(f.var2(), 0);
    const int counter_roll = counter == 1 ? 1 : 0;
    ASSERT_TRUE(t == T(A::idle, 15) || t.action == act(A::walk_by));
    const int draws = counter_roll + 1 + (t.action == act(A::walk_by) ? 4 : 0);
    EXPECT_EQ(rng, advanced(before, draws));
    total += draws;
  }
  EXPECT_EQ(rng, advanced(start, total));
}

TEST(VampireThink, Decisions) {
  const auto vampire = [](std::int32_t mode, std::int32_t life, bool reach, bool hit,
                          std::int32_t distance, std::function<void(ThinkFixture&)> more = {}) {
    return [=](ThinkFixture& f) {
      f.in.aip = {50, 40, 25, 60, 1};
      f.var1() = mode;
      f.in.life_percent = life;
      f.in.in_reach = reach;
      f.in.just_hit = hit;
      f.in.distance = distance;
      f.in.velocity = 5;
      f.in.run = 9;
      if (more) more(f);
    };
  };
  const auto pace = [](std::int32_t velocity, std::int32_t run) {
    return [=](ThinkFixture& f) {
      f.in.velocity = velocity;
      f.in.run = run;
    };
  };
  const auto bits = [](std::int32_t b) { return [b](ThinkFixture& f) { f.in.aip[4] = b; }; };
  const auto hit_before = [](std::int32_t v2) { return [v2](ThinkFixture& f) { f.var2() = v2; }; };
  const auto near = [](ThinkFixture& f) {
    f.in.has_second_unit = true;
    f.in.second_distance = 20;
  };
  Think drain3 = unit2(A::use_skill, 3);
  // clang-format off
  for (const ThinkCase& c : std::vector<ThinkCase>{
           {"retreat speed with velocity 0 is 0", "Vampire", vampire(2, 50, false, false, 10,
            pace(0, 9)), {}, T(A::nothing), 0, -1, -1, 0, Vars4{2, 0, 0, 0}, {true},
            {{8, false, 0}}},
           {"retreat speed 9 x 100 / 5 - 100 = 80", "Vampire", vampire(2, 50, false, false, 10),
            {}, T(A::nothing), 0, -1, -1, 80, Vars4{2, 0, 0, 0}, {true}, {{8, false, 0}}},
           {"retreat speed is clamped to 120", "Vampire", vampire(2, 50, false, false, 10,
            pace(5, 20)), {}, T(A::nothing), 0, -1, -1, 120, Vars4{2, 0, 0, 0}, {true},
            {{8, false, 0}}},
           {"retreat speed of huge values in 64 bits", "Vampire", vampire(2, 50, false, false, 10,
            pace(1, INT_MAX)), {}, T(A::nothing), 0, -1, -1, 120, Vars4{2, 0, 0, 0}, {true},
            {{8, false, 0}}},
           {"retreat, blocked, far from its skill range waits", "Vampire",
            vampire(2, 50, false, false, 30, hit_before(35)), {}, T(A::idle, 15), 0, -1, -1, 80,
            Vars4{2, 35, 0, 0}, {false}, {{8, false, 0}}},
           {"retreat ends above 74", "Vampire", vampire(2, 75, false, false, 10), {},
            T(A::approach, 7), 0, -1, -1, 0, Vars4{1, 0, 0, 0}},
           {"life 33 does not retreat", "Vampire", vampire(1, 33, true, false, 1),
            {roll_below(50)}, T(A::attack1), 1, -1, -1, 0, Vars4{1, 0, 0, 0}},
           {"life 32 retreats", "Vampire", vampire(1, 32, true, false, 1), {}, T(A::nothing), 0,
            -1, -1, 0, Vars4{2, 0, 0, 0}, {true}, {{8, false, 0}}},
           {"life 32, blocked, fights on in mode 1", "Vampire", vampire(1, 32, true, false, 1),
            {roll_below(50)}, T(A::attack1), 1, -1, -1, 0, Vars4{1, 0, 0, 0}, {false},
            {{8, false, 0}}},
           {"hit at 40 keeps AI variable 2", "Vampire", vampire(1, 100, true, true, 40,
            hit_before(9)), {roll_from(31)}, T(A::attack1), 1, -1, -1, 0, Vars4{1, 9, 0, 0}},
           {"hit at 12 after 9 takes 12", "Vampire", vampire(0, 100, true, true, 12,
            hit_before(9)), {roll_from(31)}, T(A::attack1), 1, -1, -1, 0, Vars4{1, 12, 0, 0}},
           {"hit in reach drains", "Vampire", vampire(1, 100, true, true, 1), {test::roll_is(30),
            roll_from(50)}, T(A::use_skill, 3), 2},
           {"hit in reach without bit 0 strikes", "Vampire", vampire(1, 100, true, true, 1,
            bits(6)), {test::roll_is(0)}, T(A::attack1), 1},
           {"aip5 0 never casts", "Vampire", vampire(1, 100, false, false, 10, bits(0)),
            {roll_below(40)}, T(A::approach, 7), 1},
           {"aip5 1 drains the near second unit", "Vampire", vampire(1, 100, false, false, 10,
            [](ThinkFixture& f) {
              f.in.has_second_unit = true;
              f.in.second_distance = 20;
            }), {roll_below(40), test::roll_is(74), roll_from(50)}, drain3, 3},
           {"near but far second unit approaches", "Vampire", vampire(1, 100, false, false, 10,
            [](ThinkFixture& f) {
              f.in.has_second_unit = true;
              f.in.second_distance = 21;
            }), {roll_below(40)}, T(A::approach, 7), 1},
           {"in reach near drains the second unit", "Vampire", vampire(1, 100, true, false, 1,
            near), {roll_below(50), test::roll_is(30), roll_below(50)}, unit2(A::use_skill, 0),
            3},
           {"close and unlucky flees", "Vampire", vampire(1, 100, false, false, 8),
            {roll_from(40), roll_below(50)}, T(A::nothing), 2, -1, -1, 0, Vars4{1, 0, 0, 0},
            {true}, {{8, false, 0}}},
           {"mode 0 far waits", "Vampire", vampire(0, 100, false, false, 25), {}, T(A::idle, 15),
            0, -1, -1, 0, Vars4{}},
           {"aip5 6: the third skill when the second's roll fails", "Vampire",
            vampire(1, 100, false, false, 10, bits(6)), {roll_below(40), roll_from(60),
            roll_below(60)}, T(A::use_skill, 2), 3, -1, -1, 0, Vars4{1, 0, 11, 0}},
           {"the pause ends at this decision's step", "Vampire", vampire(1, 100, false, false, 10,
            [](ThinkFixture& f) {
              f.in.aip[4] = 2;
              f.var3() = 1;
            }), {roll_below(40), roll_below(60)}, T(A::use_skill, 1), 2, -1, -1, 0,
            Vars4{1, 0, 11, 0}},
           {"a running pause skips the pick's rolls", "Vampire", vampire(1, 100, false, false, 10,
            [](ThinkFixture& f) {
              f.in.aip[4] = 6;
              f.var3() = 2;
            }), {roll_below(40)}, T(A::approach, 7), 1, -1, -1, 0, Vars4{1, 0, 1, 0}},
       }) {
    // clang-format on
    expect_think_case(c);
  }
}

TEST(VampireThink, MeetingSkillPauseAndRetreat) {
  ThinkFixture f;
  // aip2 and aip4 at 100: every roll passes, so the draws do not depend on the seed.
  f.in.aip = {50, 100, 25, 100, 6};
  f.in.velocity = 5;
  f.in.run = 9;
  f.in.distance = 40;
  f.script_flee({true, true, false});
  // clang-format off
  std::vector<Step> steps = {
      {{}, T(A::idle, 15), 0, {0, 0, 0, 0}},
      {[](ThinkFixture& g) {
         g.in.just_hit = true;
         g.in.distance = 20;
       },
       T(A::use_skill, 1), 2, {1, 20, 11, 0}},
  };
  // clang-format on
  for (std::int32_t pause = 10; pause >= 1; --pause) {
    steps.push_back(
        {[](ThinkFixture& g) { g.in.just_hit = false; }, T(A::approach, 7), 1, {1, 20, pause, 0}});
  }
  steps.push_back({{}, T(A::use_skill, 1), 2, {1, 20, 11, 0}});
  // clang-format off
  steps.push_back({[](ThinkFixture& g) { g.in.life_percent = 32; }, T(A::nothing), 0,
                   {2, 20, 10, 0}, 0, {{8, false, 0}}});
  // clang-format on
  // clang-format off
  steps.push_back({[](ThinkFixture& g) { g.in.distance = 10; }, T(A::nothing), 0, {2, 20, 9, 0},
                   80, {{8, false, 0}}});
  // clang-format on
  Step blocked{{}, T(A::sidestep, 4), 2, {2, 20, 8, 0}, 80, {{8, false, 0}}};
  steps.push_back(blocked);
  steps.push_back(
      {[](ThinkFixture& g) { g.in.life_percent = 75; }, T(A::approach, 7), 0, {1, 20, 7, 0}});
  const std::uint32_t seed = 21;
  // The sidestep's side is the last draw of the run.
  Rng side = advanced(Rng(seed), 2 + 10 + 2 + 1);
  steps[steps.size() - 2].want.x = static_cast<std::int32_t>((side.next() >> 7) & 1u);
  run_script(f, vampire_think, "Vampire", Rng(seed), steps);
}

TEST(FetishThink, PhasesZeroOneTwoZero) {
  ThinkFixture f;
  f.in.aip = {100, 8, 2, 0};
  f.in.distance = 10;
  // Draws 0 to 2 are the three attacks; 3 and 4 the two fall-back rolls, 5 a side bit.
  const std::uint32_t seed =
      seed_with_rolls({kAnyRoll, kAnyRoll, kAnyRoll, roll_from(20), roll_below(20)});
  Rng side = advanced(Rng(seed), 5);
  Think step_aside = T(A::sidestep, 4);
  step_aside.x = static_cast<std::int32_t>((side.next() >> 7) & 1u);
  const auto reach = [](bool r, std::int32_t distance) {
    return [=](ThinkFixture& g) {
      g.in.in_reach = r;
      g.in.distance = distance;
    };
  };
  run_script(f, fetish_think, "Fetish", Rng(seed),
             {
                 {{}, T(A::approach, 7), 0, {0, 0, 0, 0}, 50},
                 {reach(true, 1), T(A::attack1), 1, {1, 0, 0, 0}},
                 {{}, T(A::attack1), 1, {1, 1, 0, 0}},
                 {{}, T(A::attack1), 1, {1, 2, 0, 0}},
                 {{}, T(A::nothing), 0, {2, 0, 0, 0}, 50, {{14, false, 0}}},
                 {reach(false, 20), T(A::idle, 10), 1, {2, 1, 0, 0}},
                 {{}, step_aside, 2, {0, 0, 0, 0}},
                 {{}, T(A::approach, 7), 0, {0, 0, 0, 0}, 50},
             });
}

// The executor's side of the stages: every walk fails, so each queued stage runs in turn.
std::vector<Think> run_failing_walks(ThinkFixture& f, Rng& rng) {
  std::vector<Think> seen = {f.decide(dodov_aviro_think, "DodovAviro", rng)};
  const auto walks = [](const Think& t) {
    return t.action == act(A::walk_home) || t.action == act(A::walk_near_target) ||
           t.action == act(A::sidestep) || t.action == act(A::keep_distance);
  };
  for (std::size_t taken = 0; walks(seen.back()) && taken < f.pending.size(); ++taken) {
    seen.push_back(f.pending[taken]());
  }
  return seen;
}

void dodov_inputs(ThinkFixture& f) {
  f.in.distance = 30;
  f.in.home_distance = 51;
  f.in.target_home_distance = 10;
  f.in.has_second_unit = true;
  f.in.second_distance = 30;
}

TEST(DodovAviroThink, AllStagesInOneDecisionWhenEveryWalkFails) {
  ThinkFixture f;
  dodov_inputs(f);
  // Stage 2's walk takes draws 0 to 3; stage 3 rolls 4 (>= 5) and 5 (>= 80) and draws a side
  // bit; stage 4 rolls once.
  const std::uint32_t seed =
      seed_with_rolls({kAnyRoll, kAnyRoll, kAnyRoll, kAnyRoll, roll_from(5), roll_from(80)});
  Rng walk_rng(seed);
  Think near = random_walk(walk_rng, 15);  // d 30 becomes 15
  near.action = act(A::walk_near_target);
  Think aside = T(A::sidestep, 4);
  Rng side = advanced(Rng(seed), 6);
  aside.x = static_cast<std::int32_t>((side.next() >> 7) & 1u);

  Rng rng(seed);
  const std::vector<Think> seen = run_failing_walks(f, rng);
  EXPECT_EQ(seen,
            (std::vector<Think>{T(A::walk_home), T(A::walk_home), near, aside, T(A::attack1)}));
  EXPECT_EQ(f.pending.size(), 4u);
  EXPECT_EQ(rng, advanced(Rng(seed), 8));
  EXPECT_EQ(f.vars, (Vars4{3, 0, 0, 0}));  // going home was set and cleared
  EXPECT_EQ(f.speed, 50);
  EXPECT_TRUE(f.flee_calls.empty());
}

TEST(DodovAviroThink, NullPendingListReturnsTheFirstThink) {
  ThinkFixture f;
  dodov_inputs(f);
  f.in.pending = nullptr;
  Rng rng(5);
  EXPECT_EQ(f.decide(dodov_aviro_think, "DodovAviro", rng), T(A::walk_home));
  EXPECT_EQ(f.var4(), 1);
  EXPECT_EQ(f.speed, 100);
  EXPECT_TRUE(f.pending.empty());
  EXPECT_EQ(rng, Rng(5));
}

TEST(DodovAviroThink, StageCases) {
  struct Case {
    const char* label;
    std::int32_t step;
    std::int32_t d;
    std::function<void(ThinkFixture&)> setup;
    std::vector<test::Roll> rolls;
    Think want;
    int draws;
    int walk_at;
    std::int32_t speed;
    std::size_t queued;
    std::vector<FleeCall> flees;
  };
  const auto far_target = [](ThinkFixture& f) { f.in.distance = 46; };
  const auto thd = [](std::int32_t v) {
    return [v](ThinkFixture& f) {
      f.in.target_home_distance = v;
      f.in.has_second_unit = true;
    };
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"target 46 away stands 5", 0, 46, far_target, {}, T(A::idle, 5), 0, -1, 0, 0, {}},
      {"a step below 0 is stage 0", -7, 46, far_target, {}, T(A::idle, 5), 0, -1, 0, 0, {}},
      {"the target strays from home", 0, 10, thd(50), {}, T(A::walk_home), 0, -1, 100, 1, {}},
      {"d 22 walks 12 near the target", 2, 22, thd(10), {}, T(A::walk_near_target, 12), 4,
       0, 100, 1, {}},
      {"d 30 walks 15", 2, 30, thd(10), {}, T(A::walk_near_target, 15), 4, 0, 100, 1, {}},
      {"d 21 with the target far from home goes on", 2, 21, thd(50),
       {roll_from(80), roll_below(80)}, unit2(A::attack1), 2, -1, 0, 0, {}},
      {"the rare wander queues nothing", 3, 20, thd(10), {roll_below(5)},
       T(A::walk_near_target, 12), 5, 1, 100, 0, {}},
      {"stage 4 with d 12 never flees", 4, 12, {}, {roll_below(30)}, T(A::attack1), 1, -1, 0,
       0, {}},
      {"stage 4 with d 11 flees 1, running", 4, 11, {}, {roll_below(30)}, T(A::nothing), 1,
       -1, 100, 0, {{1, true, 0}}},
      {"a step above 4 is stage 4", 9, 11, {}, {roll_from(30)}, T(A::attack1), 1, -1, 0, 0,
       {}},
      {"stage 4 with the lowest d flees in range", 4, INT_MIN, {}, {roll_below(30)},
       T(A::nothing), 1, -1, 100, 0, {{INT_MAX, true, 0}}},
      {"stage 3 below 6 goes to stage 4", 3, 5, {}, {roll_below(30)}, T(A::nothing), 1, -1,
       100, 0, {{7, true, 0}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ThinkFixture f;
    if (c.setup) c.setup(f);
    f.script_flee({true});
    const std::uint32_t seed = c.rolls.empty() ? 1u : seed_with_rolls(c.rolls);
    Think want = c.want;
    if (c.walk_at >= 0) {
      Rng w = advanced(Rng(seed), c.walk_at);
      want = random_walk(w, c.want.arg);
      want.action = c.want.action;
    }
    Rng rng(seed);
    f.next_decision();
    Act1Thinks a("DodovAviro", f.in, rng, &f.flee);
    EXPECT_EQ(a.dodov_aviro_from(c.step, c.d), want);
    EXPECT_EQ(rng, advanced(Rng(seed), c.draws));
    EXPECT_EQ(f.speed, c.speed);
    EXPECT_EQ(f.pending.size(), c.queued);
    EXPECT_EQ(f.flee_calls, c.flees);
  }
}

TEST(DodovAviroThink, QueuedStageCarriesItsDistance) {
  ThinkFixture f;
  f.in.has_second_unit = true;
  f.script_flee({true});
  // Stage 3 with d 11: no wander (roll >= 5), the sidestep (roll >= 80, side bit); stage 4 rolls.
  const std::uint32_t seed =
      seed_with_rolls({roll_from(5), roll_from(80), kAnyRoll, roll_below(30)});
  Rng rng(seed);
  Act1Thinks a("DodovAviro", f.in, rng, &f.flee);
  EXPECT_EQ(a.dodov_aviro_from(3, 11).action, act(A::sidestep));
  ASSERT_EQ(f.pending.size(), 1u);
  EXPECT_EQ(f.pending[0](), T(A::nothing));
  EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{1, true, 0}}));
  EXPECT_EQ(rng, advanced(Rng(seed), 4));
}

TEST(DodovAviroThink, FirstSkillUsesAndTheirOffsets) {
  const auto use = [](std::int32_t difficulty, std::int32_t uses, std::int32_t chance) {
    return [=](ThinkFixture& f) {
      f.in.has_skill1 = true;
      f.in.difficulty = difficulty;
      f.var2() = uses;
      f.var1() = chance;
    };
  };
  struct Case {
    const char* label;
    std::int32_t difficulty, uses;
    bool used;
  };
  for (const Case& c : {Case{"difficulty 0, eighth use", 0, 7, true},
                        Case{"difficulty 0 after 8 uses", 0, 8, false},
                        Case{"difficulty 2, twelfth use", 2, 11, true},
                        Case{"difficulty 2 after 12 uses", 2, 12, false}}) {
    SCOPED_TRACE(c.label);
    ThinkFixture f;
    use(c.difficulty, c.uses, 97)(f);
    f.in.pending = nullptr;
    Rng rng(seed_with_rolls({roll_below(5)}));
    Act1Thinks a("DodovAviro", f.in, rng, &f.flee);
    const Think t = a.dodov_aviro_from(3, 20);
    EXPECT_EQ(t.action == act(A::use_skill), c.used);
    EXPECT_EQ(f.var1(), c.used ? 0 : 100);
    EXPECT_EQ(f.var2(), c.used ? c.uses + 1 : c.uses);
  }
  // The chance grows by 3 a decision: 0 + 3 fails a roll of 3, 3 + 3 passes it.
  for (const std::int32_t before : {0, 3}) {
    ThinkFixture f;
    use(0, 0, before)(f);
    f.in.pending = nullptr;
    Rng rng(seed_with_rolls({test::roll_is(3)}));
    Act1Thinks a("DodovAviro", f.in, rng, &f.flee);
    EXPECT_EQ(a.dodov_aviro_from(3, 20).action == act(A::use_skill), before == 3);
  }
  // One axis 5 to 19 away, the other below it, each with its own sign; six draws.
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    ThinkFixture f;
    use(1, 0, 97)(f);
    Rng rng(seed);
    Act1Thinks a("DodovAviro", f.in, rng, &f.flee);
    const Think t = a.dodov_aviro_from(3, 20);
    ASSERT_EQ(t.action, act(A::use_skill));
    EXPECT_EQ(rng, advanced(Rng(seed), 6));
    Rng r = advanced(Rng(seed), 1);
    const std::int32_t e = static_cast<std::int32_t>(r.next() % 15u) + 5;
    const bool x_long = (r.next() & 1u) != 0;
    const std::int32_t longer = x_long ? std::abs(t.x) : std::abs(t.y);
    const std::int32_t shorter = x_long ? std::abs(t.y) : std::abs(t.x);
    EXPECT_EQ(longer, e);
    EXPECT_LT(shorter, e);
    EXPECT_EQ(t.x < 0, (advanced(Rng(seed), 4).next() & 1u) != 0 && t.x != 0);
  }
}

}  // namespace
}  // namespace krv::rules
