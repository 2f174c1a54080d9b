// The act 3 thinks: case tables with forced draws, the wisps' dance as a scripted run of a group
// of four, and the zerezero's combo with its continuations.
#include "game/thinks/act3_thinks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/thinks/think_registry.hpp"
#include "support/think_cases.hpp"

namespace krv::rules {
namespace {

using test::advanced;
using test::kAnyRoll;
using test::roll_below;
using test::roll_from;
using test::run_think_cases;
using test::seed_with_picks;
using test::side;
using test::walk_after;
using test::ThinkFixture;
using A = ThinkAction;
using Vars = std::array<std::int32_t, 4>;
using Effects = std::vector<ThinkEffect>;
using Walk = std::array<std::int32_t, 3>;

Think T(A action, std::int32_t arg = 0) { return make_think(action, arg); }
constexpr std::int32_t W(A a) { return static_cast<std::int32_t>(a); }

void aips(ThinkFixture& f, std::array<std::int32_t, 8> values) { f.in.aip = values; }

TEST(Act3Thinks, EveryNameOfTheTableGivesAThink) {
  const auto table = think_table(3);
  ASSERT_EQ(table.size(), 13u);
  for (const ThinkEntry& row : table) {
    SCOPED_TRACE(std::string(row.name));
    for (const bool reach : {false, true}) {
      ThinkFixture f;
      f.in.in_reach = reach;
      f.in.distance = reach ? 1 : 9;
      f.in.has_leader = true;
      f.var1() = 5;  // keeps the hydra
      Rng rng(7);
      EXPECT_NE(f.decide(row.fn, row.name, rng).action, W(A::none));
    }
  }
}

TEST(Act3Thinks, HydraMosquitoAndThornHulk) {
  // clang-format off
  run_think_cases(
      hydra_think, "Hydra",
      [](ThinkFixture& f) {
        f.in.frame = 40;
        f.var1() = 40;
        f.in.distance = 24;
      },
      {
          {"expiry frame itself does not vanish",
           [](ThinkFixture& f) { f.in.has_real_target = false; },
           {}, 0, T(A::idle, 10)},
          {"a frame later vanishes without a draw", [](ThinkFixture& f) { f.in.frame = 41; }, {}, 0,
           T(A::vanish)},
          {"a near target is shot", {}, {roll_below(60)}, 1, T(A::use_skill, 0)},
          {"or not", {}, {roll_from(60)}, 1, T(A::idle, 10)},
      });
  // clang-format on
  // clang-format off
  run_think_cases(
      mosquito_think, "Mosquito", [](ThinkFixture& f) { aips(f, {0, 0, 30, 40, 2}); },
      {
          {"first strike whatever the roll", [](ThinkFixture& f) { f.in.in_reach = true; },
           {roll_from(99)}, 1, T(A::attack1), Vars{0, 1, 0, 0}},
          {"its skill on the second roll",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill1 = true;
             f.var2() = 3;
           },
           {roll_below(30), roll_below(40)}, 2, T(A::use_skill, 0), Vars{0, 4, 0, 0}},
          {"after strikes it may rest",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.var2() = 3;
           },
           {roll_from(30), roll_from(21)}, 2, T(A::idle, 15)},
          {"or fly off at once",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.var2() = 3;
           },
           {roll_from(30), roll_below(21)}, 2, T(A::nothing), Vars{1, 0, 0, 0}},
          {"out of reach comes", {}, {}, 0, T(A::approach, 0)},
          {"wandering ends past aip5",
           [](ThinkFixture& f) {
             f.var1() = 1;
             f.var2() = 2;
           },
           {}, 4, {}, Vars{0, 0, 0, 0}, {}, Walk{0, 4, W(A::walk_by)}},
          {"any other state rests", [](ThinkFixture& f) { f.var1() = 7; }, {}, 0, T(A::idle, 10),
           Vars{0, 0, 0, 0}},
      });
  // clang-format on
  const auto reach = [](std::int32_t end, std::int32_t frame) {
    return [=](ThinkFixture& f) {
      f.in.in_reach = true;
      f.in.mode_end_frame = end;
      f.in.frame = frame;
    };
  };
  // clang-format off
  run_think_cases(
      thorn_hulk_think, "ThornHulk", [](ThinkFixture& f) { aips(f, {50, 40, 30, 20, 5, 4}); },
      {
          {"out of reach runs and ends the frenzy", [](ThinkFixture& f) { f.var1() = 2; }, {}, 0,
           T(A::run_to, 7), Vars{0, 0, 0, 0}},
          {"the frenzy's last blow sets the pause",
           [&reach](ThinkFixture& f) {
             reach(20, 10)(f);
             f.var1() = 1;
           },
           {}, 0, with_wait(T(A::use_skill, 0), 15), Vars{0, 3, 0, 0}},
          {"a frenzy starts with its wait zero past the mode's end", reach(20, 20),
           {roll_below(50), roll_below(20)}, 2, T(A::use_skill, 0), Vars{4, 0, 0, 0}},
          {"the pause counts down below zero",
           [&reach](ThinkFixture& f) {
             reach(0, 0)(f);
             f.var2() = 0;
           },
           {roll_below(50), roll_from(20), roll_below(40)}, 3, T(A::attack2), Vars{0, -1, 0, 0}},
          {"sidesteps and flees 4", reach(0, 0), {roll_from(50), roll_below(30), side(1)}, 3,
           with_point(T(A::sidestep, 4), 1, 0)},
          {"a huge wait saturates",
           [&reach](ThinkFixture& f) {
             reach(INT_MAX, 0)(f);
             f.var1() = 2;
             f.in.aip[4] = INT_MAX;
           },
           {}, 0, with_wait(T(A::use_skill, 0), INT_MAX), Vars{1, 0, 0, 0}},
      });
  // clang-format on
}

TEST(Act3Thinks, TentaclesRiseAndSink) {
  const auto body = [](std::int32_t linked) {
    return [linked](ThinkFixture& f) {
      f.in.has_leader = true;
      f.in.linked_mode = linked;
    };
  };
  // clang-format off
  run_think_cases(
      tentacle_think, "Tentacle",
      [](ThinkFixture& f) {
        aips(f, {50, 40, 2, 3, 9, 12});
        f.in.frame = 100;
        f.in.distance = 8;
      },
      {
          {"without a leader dies without a draw", {}, {}, 0, T(A::die)},
          {"a dead leader takes it with it", body(12), {roll_below(40)}, 1, T(A::die)},
          {"or not yet", body(12), {roll_from(40)}, 1, T(A::idle, 9)},
          {"rises first, aimed at nothing without a real target",
           [&body](ThinkFixture& f) {
             body(1)(f);
             f.in.has_skill1 = true;
             f.in.has_real_target = false;
           },
           {}, 0, with_wait(with_unit(T(A::use_skill, 0), 1), 8), Vars{0, 150, 1, 0}},
          {"sinks when the foe is close",
           [&body](ThinkFixture& f) {
             body(1)(f);
             f.in.has_skill2 = true;
             f.var3() = 1;
             f.var2() = 99;
           },
           {}, 0, with_unit(T(A::use_skill, 1), 5), Vars{0, 175, 2, 0}},
          {"risen waits aip5",
           [&body](ThinkFixture& f) {
             body(1)(f);
             f.var3() = 1;
             f.var2() = 100;
           },
           {}, 0, with_wait(T(A::nothing), 9)},
          {"sunk rises again when the leader waits in 14",
           [&body](ThinkFixture& f) {
             body(14)(f);
             f.in.has_skill1 = true;
             f.in.in_reach = true;
             f.var3() = 2;
             f.var2() = 99;
           },
           {roll_below(50)}, 1, with_wait(T(A::use_skill, 0), 8), Vars{0, 150, 1, 0}},
          {"strikes in reach", [&body](ThinkFixture& f) {
             body(1)(f);
             f.in.in_reach = true;
           },
           {roll_below(50)}, 1, T(A::attack1)},
          {"a huge rise frame saturates",
           [&body](ThinkFixture& f) {
             body(1)(f);
             f.in.has_skill1 = true;
             f.in.aip[2] = INT_MAX;
           },
           {}, 0, with_wait(T(A::use_skill, 0), 8), Vars{0, INT_MAX, 1, 0}},
      });
  // clang-format on
  // clang-format off
  run_think_cases(
      tentacle_think, "TentacleHead",
      [](ThinkFixture& f) {
        aips(f, {50, 40, 2, 3, 9, 12});
        f.in.frame = 100;
        f.in.distance = 13;
      },
      {
          {"the head never dies", {}, {roll_below(50)}, 1, with_unit(T(A::attack1), 1)},
          {"the head strikes the second unit", [](ThinkFixture& f) { f.in.has_second_unit = true; },
           {roll_below(50)}, 1, with_unit(T(A::attack1), 2)},
          {"the head rises with wait 20 when the foe is beyond aip6",
           [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.var3() = 2;
             f.var2() = 99;
           },
           {}, 0, with_wait(T(A::use_skill, 0), 20), Vars{0, 150, 1, 0}},
      });
  // clang-format on
}

TEST(Act3Thinks, FetishBlowgunAndShaman) {
  // clang-format off
  run_think_cases(
      fetish_blowgun_think, "FetishBlowgun",
      [](ThinkFixture& f) {
        aips(f, {10, 30});
        f.in.distance = 8;
      },
      {
          {"the group call strikes the caller's foe",
           [](ThinkFixture& f) {
             f.var4() = 1;
             f.in.ai_var4_is_1 = true;
             f.var1() = 2;
           },
           {}, 0, with_unit(T(A::attack1), 3), Vars{0, 0, 0, 1}, Effects{{4, 0, 0}}},
          {"a call to its side comes",
           [](ThinkFixture& f) {
             f.var4() = 14;
             f.in.ai_var4_is_1 = true;
           },
           {}, 0, with_unit(T(A::approach, 0), 3), std::nullopt, Effects{{4, 0, 0}}},
          {"another call value is only cleared",
           [](ThinkFixture& f) {
             f.var4() = 14;
             f.in.distance = 11;
           },
           {}, 4, {}, std::nullopt, Effects{{4, 0, 0}}, Walk{0, 6, W(A::walk_near_target)}},
          {"shoots the second unit and counts its shots",
           [](ThinkFixture& f) { f.in.has_second_unit = true; }, {}, 1,
           with_unit(T(A::attack1), 2), Vars{0, 1, 0, 0}},
          {"without a second unit sidesteps", {}, {kAnyRoll, side(0)}, 2, T(A::sidestep, 4)},
          {"state 1 flees with the side of its own draw",
           [](ThinkFixture& f) {
             f.var1() = 1;
             f.script_flee({true});
           },
           {side(1)}, 1, with_point(T(A::sidestep, 6), 1, 1), Vars{0, 0, 0, 0}},
          {"state 1 that cannot flee waits", [](ThinkFixture& f) { f.var1() = 1; }, {kAnyRoll}, 1,
           T(A::idle, 10)},
          {"close it turns to state 2 and flees 14",
           [](ThinkFixture& f) {
             f.in.distance = 5;
             f.script_flee({true});
           },
           {roll_below(30)}, 1, T(A::nothing), Vars{2, 0, 0, 0}},
          {"state 2 that cannot flee shoots",
           [](ThinkFixture& f) {
             f.in.distance = 5;
             f.var1() = 2;
           },
           {roll_from(30)}, 1, with_unit(T(A::attack1), 1), Vars{0, 0, 0, 0}},
          {"state 2 far keeps only a fled sidestep",
           [](ThinkFixture& f) {
             f.in.distance = 13;
             f.in.aip[0] = 20;
             f.var1() = 2;
           },
           {roll_below(20), kAnyRoll}, 2, T(A::idle, 10), Vars{0, 0, 0, 0}},
      });
  // clang-format on
  // d % 3 + 3 against the shot count.
  for (const std::uint32_t rest : {0u, 1u, 2u}) {
    ThinkFixture f;
    f.in.aip = {10, 30};
    f.in.distance = 8;
    f.in.has_second_unit = true;
    f.var2() = 4;
    const std::uint32_t seed = test::first_seed([rest](Rng& r) { return r.next() % 3u == rest; });
    Rng rng(seed);
    f.decide(fetish_blowgun_think, "FetishBlowgun", rng);
    const bool over = rest + 3 < 5;
    EXPECT_EQ(f.var1(), over ? 1 : 0) << rest;
    EXPECT_EQ(f.var2(), over ? 0 : 5) << rest;
  }
  const auto corpse = [](std::int32_t sq) {
    return [sq](ThinkFixture& f) {
      f.in.corpse_found = true;
      f.in.picked_distance_sq = sq;
    };
  };
  // clang-format off
  run_think_cases(
      fetish_shaman_think, "FetishShaman",
      [](ThinkFixture& f) {
        aips(f, {50, 0, 16, 30, 5});
        f.in.distance = 9;
      },
      {
          {"a corpse at exactly aip5 squared is near",
           [&corpse](ThinkFixture& f) {
             corpse(25)(f);
             f.in.aip[2] = 25;
           },
           {roll_below(50)}, 1,
           with_unit(T(A::use_skill2, 2), 3), std::nullopt, Effects{{3, 14, 0}}},
          {"one beyond aip3 is walked to", corpse(20),
           {roll_below(50)}, 5, {}, std::nullopt, Effects{{3, 14, 0}},
           Walk{1, 10, W(A::walk_near_target)}, 3},
          {"26 is too far: no roll for it", corpse(26), {roll_from(30)}, 1, T(A::idle, 10)},
          {"a blocked spot", [&corpse](ThinkFixture& f) {
             corpse(25)(f);
             f.in.way_clear = false;
           },
           {roll_below(50), roll_below(30), side(1)}, 3, with_point(T(A::sidestep, 4), 1, 0)},
          {"calls its group when the foe is close",
           [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.in.skill_level_step = 10;
           },
           {}, 0, T(A::use_skill, 0), std::nullopt, Effects{{3, 1, 0}}},
          {"a running skill is ended first",
           [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.in.skill_level_step = 10;
             f.in.timed_skill_on = true;
           },
           {roll_from(30)}, 1, T(A::idle, 10), std::nullopt, Effects{{0, 12, 0}}},
          {"a huge aip5 squares exactly",
           [&corpse](ThinkFixture& f) {
             corpse(INT_MAX)(f);
             f.in.aip[4] = INT_MIN;
           },
           {roll_below(50)}, 5, {}, std::nullopt, Effects{{3, 14, 0}},
           Walk{1, 10, W(A::walk_near_target)}, 3},
      });
  // clang-format on
}

TEST(Act3Thinks, FrogDemonZealotAndPriests) {
  // clang-format off
  run_think_cases(
      frog_demon_think, "FrogDemon",
      [](ThinkFixture& f) { aips(f, {30, 40, 20, 50, 60, 8, 7, 10}); },
      {
          {"far it burrows", [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.in.distance = 13;
           },
           {}, 0, with_wait(T(A::use_skill, 0), 12), Vars{0, 0, 1, 0}, Effects{{8, 0, 0}}},
          {"in the air it surfaces",
           [](ThinkFixture& f) {
             f.in.has_skill2 = true;
             f.in.airborne = true;
           },
           {}, 0, with_wait(with_unit(T(A::use_skill, 1), 5), 12), Vars{0, 0, 2, 0},
           Effects{{7, 0, 0}}},
          {"on a blocked spot it waits on the ground",
           [](ThinkFixture& f) { f.in.own_spot_clear = false; },
           {}, 0, T(A::idle, 12), Vars{0, 0, 0, 0}},
          {"burrowed it counts its turns",
           [](ThinkFixture& f) {
             f.var3() = 1;
             f.var2() = 64;
             f.in.distance = 19;
             f.in.has_skill2 = true;
             f.in.airborne = true;
           },
           {}, 0, with_wait(T(A::nothing), 24), Vars{0, 65, 1, 0}, Effects{{8, 0, 0}}},
          {"then surfaces within 19",
           [](ThinkFixture& f) {
             f.var3() = 1;
             f.var2() = 65;
             f.in.distance = 19;
             f.in.has_skill2 = true;
             f.in.airborne = true;
           },
           {}, 0, with_wait(with_unit(T(A::use_skill, 1), 5), 12), Vars{0, 65, 2, 0}},
          {"fighting without a target waits 32",
           [](ThinkFixture& f) {
             f.var3() = 2;
             f.in.has_real_target = false;
           },
           {}, 0, with_wait(T(A::nothing), 32)},
          {"fighting in reach down the rolls",
           [](ThinkFixture& f) {
             f.var3() = 2;
             f.in.in_reach = true;
           },
           {roll_from(40), roll_from(30), roll_from(20)}, 3, with_wait(T(A::nothing), 7)},
          {"fighting far comes", [](ThinkFixture& f) {
             f.var3() = 2;
             f.in.distance = 8;
           },
           {roll_from(50)}, 1, T(A::approach_plain, 4)},
          {"fighting near leaps", [](ThinkFixture& f) {
             f.var3() = 2;
             f.in.distance = 7;
           },
           {roll_below(60)}, 1, T(A::attack2)},
      });
  // clang-format on
  // clang-format off
  run_think_cases(
      vessoran_zealot_think, "VessoranZealot",
      [](ThinkFixture& f) {
        aips(f, {50, 40, 30, 20});
        f.in.velocity = 5;
        f.in.run = 9;  // 180 - 100 = 80
      },
      {
          {"a quest-marked target makes it run off",
           [](ThinkFixture& f) {
             f.in.target_quest_marked = true;
             f.script_flee({true});
           },
           {}, 0, T(A::nothing)},
          {"hurt it flees and, blocked, comes back",
           [](ThinkFixture& f) {
             f.in.just_hit = true;
             f.in.life_percent = 20;
             f.in.own_spot_clear = false;
           },
           {}, 0, T(A::approach, 7), Vars{0, 5, 0, 0}},
          {"after a strike may pause",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.var1() = 1;
             f.var2() = 3;
           },
           {roll_from(50), roll_below(80)}, 2, T(A::idle, 10), Vars{0, 2, 0, 0}},
          {"strikes", [](ThinkFixture& f) { f.in.in_reach = true; }, {roll_below(40)}, 1,
           T(A::attack2), Vars{1, 0, 0, 0}},
          {"runs at the foe", {}, {roll_below(20)}, 1, T(A::run_to)},
      });
  // clang-format on
  ThinkFixture zealot;
  zealot.in.aip = {50, 40, 30, 20};
  zealot.in.velocity = 5;
  zealot.in.run = 9;
  Rng rng(seed_with_picks({roll_below(20)}));
  zealot.decide(vessoran_zealot_think, "VessoranZealot", rng);
  EXPECT_EQ(zealot.speed, 80);
  zealot.in.run = INT_MAX;  // the bonus is capped at 120, in 64 bits
  Rng again(seed_with_picks({roll_below(20)}));
  zealot.decide(vessoran_zealot_think, "VessoranZealot", again);
  EXPECT_EQ(zealot.speed, 120);

  // clang-format off
  run_think_cases(
      vessoran_priest_think, "VessoranPriest",
      [](ThinkFixture& f) {
        aips(f, {50, 40, 30, 20, 10, 6});
        f.in.frame = 100;
        f.in.own_x = 10;
        f.in.own_y = 10;
        f.in.target_x = 12;
        f.in.target_y = 9;
      },
      {
          {"low life in reach casts far behind the foe",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill3 = true;
             f.in.life_percent = 32;
           },
           {}, 0, with_unit(with_point(T(A::use_skill, 2), 20, 5), 1), Vars{140, 0, 0, 0}},
          {"hit out of reach casts just behind it",
           [](ThinkFixture& f) {
             f.in.just_hit = true;
             f.in.has_skill3 = true;
             f.in.life_percent = 32;
           },
           {}, 0, with_unit(with_point(T(A::use_skill, 2), 14, 8), 1)},
          {"heals kin within aip6",
           [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.in.hurt_kin_found = true;
             f.in.picked_distance_sq = 36;
           },
           {roll_below(25)}, 1, with_unit(T(A::use_skill, 0), 4)},
          {"its fourth skill on a clear line",
           [](ThinkFixture& f) {
             f.in.has_skill4 = true;
             f.var2() = 99;
           },
           {roll_below(20), roll_below(40)}, 2, T(A::use_skill, 3), Vars{0, 110, 0, 0}},
          {"its second skill with a 20 frame pause",
           [](ThinkFixture& f) { f.in.has_skill2 = true; },
           {roll_below(20), roll_below(30)}, 2, T(A::use_skill, 1), Vars{0, 0, 120, 0}},
          {"without a clear line the fourth on aip1",
           [](ThinkFixture& f) {
             f.in.has_skill4 = true;
             f.in.clear_line = false;
           },
           {roll_below(50), roll_below(40)}, 2, T(A::use_skill, 3), Vars{0, 110, 0, 0}},
          {"otherwise idles", {}, {roll_from(20), roll_from(30)}, 2, T(A::idle, 20)},
      });
  // clang-format on
  // clang-format off
  run_think_cases(
      high_priest_think, "HighPriest",
      [](ThinkFixture& f) {
        aips(f, {50, 40, 30, 20, 10, 25, 35, 9});
        f.in.frame = 100;
        f.in.target_x = 40;
        f.in.target_y = 40;
        f.in.distance = 8;
      },
      {
          {"keeping distance in reach flees", [](ThinkFixture& f) { f.in.in_reach = true; },
           {roll_from(50)}, 1, T(A::nothing), Vars{0, 0, 0, 0}},
          {"or starts to fight", [](ThinkFixture& f) { f.in.in_reach = true; }, {roll_below(50)},
           1, T(A::attack1), Vars{1, 0, 0, 0}},
          {"heals hurt kin within 50",
           [](ThinkFixture& f) {
             f.in.has_skill2 = true;
             f.in.hurt_kin_found = true;
             f.in.picked_distance_sq = 2500;
           },
           {roll_below(40)}, 1, with_unit(T(A::use_skill, 1), 4), Vars{0, 130, 0, 0}},
          {"fight mode far wanders", [](ThinkFixture& f) { f.var1() = 1; },
           {roll_from(25), roll_from(70)}, 6, {}, Vars{1, 0, 0, 0}, {}, Walk{2, 12, W(A::walk_by)}},
          {"fight mode in reach casts", [](ThinkFixture& f) {
             f.var1() = 1;
             f.in.in_reach = true;
           },
           {roll_below(35)}, 1, T(A::skill1)},
          {"keeping distance falls through to the fight",
           {}, {roll_from(80), roll_from(25), roll_below(70)}, 3, T(A::approach, 7),
           Vars{1, 0, 0, 0}},
          {"keeping distance sidesteps near", {}, {roll_below(80), side(1)}, 2,
           with_point(T(A::sidestep, 3), 1, 0)},
      });
  // clang-format on
  // The two low bits of the draw pick the offset.
  const std::array<std::array<std::int32_t, 2>, 4> offsets = {{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}};
  for (std::uint32_t bits = 0; bits < 4; ++bits) {
    ThinkFixture f;
    f.in.aip = {50, 40, 30, 20, 10, 25, 35, 9};
    f.in.frame = 100;
    f.in.target_x = 40;
    f.in.target_y = 40;
    f.in.distance = 8;
    f.in.has_skill1 = true;
    const std::uint32_t seed = test::first_seed(
        [bits](Rng& r) { return r.next() % 100u < 20 && (r.next() & 3u) == bits; });
    Rng pick(seed);
    EXPECT_EQ(f.decide(high_priest_think, "HighPriest", pick),
              with_point(T(A::use_skill, 0), 40 + offsets[bits][0], 40 + offsets[bits][1]));
  }
}

// The four-wisp dance of place 1, states 6 to 12: index 1 + 4 x state, movement and cast point.
struct DanceStep {
  std::int32_t index;
  std::int32_t mx, my, cx, cy;
};
constexpr std::array<DanceStep, 7> kPlaceOne = {{{25, -10, -3, 1, -5},
                                                 {29, -9, -2, 1, 8},
                                                 {33, 0, 13, -12, 0},
                                                 {37, -15, -3, 7, 9},
                                                 {41, -12, -2, -5, -7},
                                                 {45, -13, -6, -8, -11},
                                                 {49, -5, -8, -8, 1}}};

TEST(Act3Thinks, WillOWispGroupOfFourDancesToTheEnd) {
  ThinkFixture f;
  f.in.aip = {50, 40, 30};
  f.in.target_x = 100;
  f.in.target_y = 100;
  f.in.difficulty = 1;
  f.in.target_present_hero = true;
  f.in.wisp_count = 4;
  f.var1() = 4;
  f.in.frame = 670;
  Rng rng(21);
  const Rng start = rng;
  EXPECT_EQ(f.decide(will_o_wisp_think, "WillOWisp", rng), T(A::idle, 337 - 670 % 337));
  Effects group;
  for (std::int32_t e = 0; e < 4; ++e) {
    group.push_back({11, 4 * e + 1, 6});
    group.push_back({11, 4 * e + 2, 0});
    group.push_back({11, 4 * e + 3, e + 1});
  }
  EXPECT_EQ(f.effects, group);
  // Applied to the wisp of place 1: state 6, counter 0, place 1.
  f.vars = {6, 0, 1, 0};

  std::int32_t frame = 670;
  for (std::size_t s = 0; s < kPlaceOne.size(); ++s) {
    const DanceStep& d = kPlaceOne[s];
    SCOPED_TRACE(d.index);
    // Away from the point it walks there (a roll of 34 or more).
    f.in.own_x = 100 + d.mx + 4;
    f.in.own_y = 100 + d.my;
    f.in.frame = ++frame;
    const std::uint32_t seed = seed_with_picks({roll_from(34)});
    Rng walk(seed);
    EXPECT_EQ(f.decide(will_o_wisp_think, "WillOWisp", walk),
              with_unit(with_point(T(A::walk_to_point2, 2), 100 + d.mx, 100 + d.my), 1));
    // At the point between beats it waits for the next one.
    f.in.own_x = 100 + d.mx + 1;
    f.in.own_y = 100 + d.my + 1;  // 2 x 1 + 1 = 3 < 8: arrived
    EXPECT_EQ(f.decide(will_o_wisp_think, "WillOWisp", rng), T(A::idle, 67 - frame % 67));
    frame += 67 - frame % 67;
    f.in.frame = frame;
    for (int beat = 0; beat < 3; ++beat) {
      EXPECT_EQ(f.decide(will_o_wisp_think, "WillOWisp", rng),
                with_unit(with_point(T(A::cast_at, 7), 100 + d.cx, 100 + d.cy), 1));
      EXPECT_EQ(f.var2(), beat + 1);
    }
    EXPECT_EQ(f.decide(will_o_wisp_think, "WillOWisp", rng), T(A::idle, 337 - frame % 337));
    EXPECT_EQ(f.effects, (Effects{{12, 80, 100}}));
    if (s + 1 < kPlaceOne.size()) {
      EXPECT_EQ(f.vars, (Vars{static_cast<std::int32_t>(7 + s), 0, 1, 0}));
    }
  }
  EXPECT_EQ(f.vars, (Vars{2, 0, frame + 1800, 0}));
  EXPECT_EQ(rng, start);  // at the points nothing is drawn
}

TEST(Act3Thinks, WillOWispCases) {
  const auto dancing = [](std::int32_t state, std::int32_t place) {
    return [=](ThinkFixture& f) {
      f.var1() = state;
      f.var3() = place;
      f.in.frame = 67;
    };
  };
  // clang-format off
  run_think_cases(
      will_o_wisp_think, "WillOWisp",
      [](ThinkFixture& f) {
        aips(f, {50, 40, 30});
        f.in.target_x = 100;
        f.in.target_y = 100;
        f.in.own_x = 100;
        f.in.own_y = 100;
      },
      {
          {"three wisps cannot dance",
           [](ThinkFixture& f) {
             f.var1() = 4;
             f.in.wisp_count = 3;
           },
           {}, 0, T(A::idle, 8), Vars{2, 0, 0, 0}},
          {"five wisps dance in five",
           [](ThinkFixture& f) {
             f.var1() = 4;
             f.in.wisp_count = 5;
           },
           {}, 0, T(A::idle, 337), std::nullopt,
           Effects{{11, 1, 5}, {11, 2, 0}, {11, 3, 1}, {11, 5, 5}, {11, 6, 0}, {11, 7, 2},
                   {11, 9, 5}, {11, 10, 0}, {11, 11, 3}, {11, 13, 5}, {11, 14, 0}, {11, 15, 4},
                   {11, 17, 5}, {11, 18, 0}, {11, 19, 5}}},
          {"state 6 place 1 walks to index 25", dancing(6, 1), {roll_from(34)}, 1,
           with_unit(with_point(T(A::walk_to_point2, 2), 90, 97), 1)},
          {"or wanders", dancing(6, 1), {roll_below(34)}, 5, {}, {}, {}, Walk{1, 4, W(A::walk_by)}},
          {"state 12 place 4 is index 52: no cast point",
           [&dancing](ThinkFixture& f) {
             dancing(12, 4)(f);
             f.in.own_x = 106;
             f.in.own_y = 109;
           },
           {}, 0, T(A::idle, 67), Vars{12, 1, 4, 0}},
          {"place 5 in the four-wisp dance ends it", dancing(6, 5), {}, 0, T(A::idle, 8),
           Vars{2, 0, 5, 0}},
          {"a negative place ends it instead of reading before the table", dancing(6, -1), {}, 0,
           T(A::idle, 8), Vars{2, 0, -1, 0}},
          {"a negative place in the five-wisp dance too", dancing(5, -3), {}, 0, T(A::idle, 8)},
          {"the lowest place ends it", dancing(9, INT_MIN), {}, 0, T(A::idle, 8)},
          {"five-wisp index 1 casts at (6, 3)",
           [&dancing](ThinkFixture& f) {
             dancing(5, 1)(f);
             f.in.own_x = 95;
             f.in.own_y = 95;
           },
           {}, 0, with_unit(with_point(T(A::cast_at, 7), 106, 103), 1)},
          {"five-wisp index 0 has no cast point: waits the long beat",
           [&dancing](ThinkFixture& f) {
             dancing(5, 0)(f);
             f.in.own_x = 95;
           },
           {}, 0, T(A::idle, 337 - 67)},
          {"the arrival test is not halved: 2 x 3 + 2 = 8 is still away",
           [&dancing](ThinkFixture& f) {
             dancing(5, 0)(f);
             f.in.own_x = 92;
             f.in.own_y = 102;
           },
           {roll_from(34)}, 1, with_unit(with_point(T(A::walk_to_point2, 2), 95, 100), 1)},
          {"state 1 casts in reach", [](ThinkFixture& f) {
             f.var1() = 1;
             f.in.in_reach = true;
             f.in.has_real_target = false;
           },
           {}, 0, with_unit(T(A::skill1), 1), Vars{3, 0, 0, 0}},
          {"state 1 counting down comes", [](ThinkFixture& f) {
             f.var1() = 1;
             f.var2() = 2;
             f.in.has_real_target = false;
           },
           {roll_below(30)}, 1, T(A::approach, 0), Vars{1, 1, 0, 0}},
          {"state 2 out of reach casts", [](ThinkFixture& f) {
             f.var1() = 2;
             f.in.has_real_target = false;
           },
           {}, 0, T(A::cast), Vars{0, 0, 0, 0}},
          {"state 0 that does nothing else moves", [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_real_target = false;
           },
           {roll_from(40), roll_below(30)}, 2, T(A::approach, 0), Vars{1, 3, 0, 0}},
      });
  // clang-format on
}

TEST(Act3Thinks, WillOWispTrigger) {
  struct Case {
    const char* what;
    std::int32_t dx;
    std::int32_t var3;
    std::int32_t draw;  // d % 1000 wanted, -1 none expected
    bool dances;
  };
  for (const Case& c : std::vector<Case>{{"near and due: 4 dances", 31, 9, 4, true},
                                         {"5 is one too many at difficulty 2", 31, 9, 5, false},
                                         {"32 away is too far: no draw", 32, 9, -1, false},
                                         {"not yet due: no draw", 31, 10, -1, false}}) {
    SCOPED_TRACE(c.what);
    ThinkFixture f;
    f.in.aip = {0, 0, 0};
    f.in.frame = 10;
    f.var3() = c.var3;
    f.in.difficulty = 2;
    f.in.wisp_count = 3;
    f.in.target_x = 100;
    f.in.own_x = 100 + c.dx;
    const std::uint32_t seed = c.draw < 0 ? 1u : test::first_seed([&c](Rng& r) {
      return r.next() % 1000u == static_cast<std::uint32_t>(c.draw);
    });
    Rng rng(seed);
    const Think t = f.decide(will_o_wisp_think, "WillOWisp", rng);
    // Dancing with three wisps falls back at once; otherwise state 0 rolls on.
    if (c.dances) {
      EXPECT_EQ(t, T(A::idle, 8));
      EXPECT_EQ(rng, advanced(Rng(seed), 1));
    } else {
      EXPECT_NE(t, T(A::idle, 8));
    }
    if (c.draw < 0) {
      Rng plain(seed);
      ThinkFixture g;
      g.in = f.in;
      g.in.has_real_target = false;
      g.vars = {0, 0, c.var3, 0};
      g.in.ai_var1 = &g.vars[0];
      g.in.ai_var2 = &g.vars[1];
      g.in.ai_var3 = &g.vars[2];
      g.in.ai_var4 = &g.vars[3];
      g.in.effects = &g.effects;
      g.in.pending = &g.pending;
      g.in.speed_bonus = &g.speed;
      EXPECT_EQ(t, g.decide(will_o_wisp_think, "WillOWisp", plain));
      EXPECT_EQ(rng, plain);
    }
  }
}

TEST(Act3Thinks, ZerezeroLifeShare) {
  // o = max(0, (100 - life) / 5): it lowers the bar of the strike step's back-off roll.
  struct Case {
    std::int32_t life;
    std::int32_t backs_off_from;
    A below_back_off;  // the strike with a second roll of 61 to 79
  };
  for (const Case& c : std::vector<Case>{{100, 80, A::attack1},
                                         {1, 99, A::use_skill},
                                         {150, 80, A::attack1},
                                         {INT_MIN, 100, A::use_skill}}) {
    SCOPED_TRACE(c.life);
    const auto run = [&c](std::vector<test::Pick> picks) {
      ThinkFixture f;
      f.in.aip = {-1, 0, 0};
      f.in.in_reach = true;
      f.in.life_percent = c.life;
      Rng rng(seed_with_picks(picks));
      return f.decide(zerezero_think, "Zerezero", rng);
    };
    if (c.backs_off_from < 100) {
      EXPECT_EQ(run({kAnyRoll, roll_from(c.backs_off_from), side(1)}).action, W(A::walk_by));
    }
    // clang-format off
    EXPECT_EQ(run({kAnyRoll, test::Roll{static_cast<std::uint32_t>(c.backs_off_from - 1),
                                        static_cast<std::uint32_t>(c.backs_off_from)},
                   test::Roll{61, 80}}).action,
              W(c.below_back_off));
    // clang-format on
  }
}

TEST(Act3Thinks, ZerezeroCombo) {
  const auto combo = [](ThinkFixture& f) {
    f.in.aip = {50, 40, 30};
    f.in.distance = 10;
    f.var3() = 2;
    f.var1() = 3;
    f.var2() = 1;
  };
  const auto skills = [&combo](int n) {
    return [&combo, n](ThinkFixture& f) {
      combo(f);
      f.in.has_skill1 = n > 0;
      f.in.has_skill2 = n > 1;
      f.in.has_skill3 = n > 2;
    };
  };
  // clang-format off
  run_think_cases(
      zerezero_think, "Zerezero", {},
      {
          {"no Skill1: a random walk, and the last roll still made", skills(0),
           {kAnyRoll, kAnyRoll, kAnyRoll, kAnyRoll, roll_below(50)}, 5, {}, Vars{2, 0, 2, 0},
           {}, Walk{0, 6, W(A::walk_by)}},
          {"three skills: u 98 picks 1", skills(3), {test::Roll{98, 99}, roll_from(50)}, 2,
           T(A::use_skill, 1), Vars{2, 2, 2, 0}},
          {"three skills: u 99 picks 0", skills(3), {test::Roll{99, 100}, roll_from(50)}, 2,
           T(A::use_skill, 0)},
          {"three skills: u 65 picks 3", skills(3), {test::Roll{65, 66}, roll_from(50)}, 2,
           T(A::use_skill, 3)},
          {"a foe near aims at unit 2",
           [&skills](ThinkFixture& f) {
             skills(1)(f);
             f.in.foe_near = true;
           },
           {roll_below(40), kAnyRoll, kAnyRoll}, 3, with_unit(T(A::use_skill, 3), 2)},
          {"a foe in range only aims at unit 1; on hard and near it picks 4",
           [&skills](ThinkFixture& f) {
             skills(1)(f);
             f.in.foe_in_range = true;
             f.in.difficulty = 1;
           },
           {roll_below(30), kAnyRoll, kAnyRoll}, 3, with_unit(T(A::use_skill, 4), 1)},
          {"on hard without a line it picks 5",
           [&skills](ThinkFixture& f) {
             skills(1)(f);
             f.in.difficulty = 1;
             f.in.clear_line = false;
           },
           {kAnyRoll, kAnyRoll}, 2, T(A::use_skill, 5)},
          {"the last step ends the combo",
           [&skills](ThinkFixture& f) {
             skills(1)(f);
             f.var1() = 1;
           },
           {kAnyRoll, roll_below(50)}, 2, T(A::use_skill, 3), Vars{0, 0, 0, 0}},
          {"a new combo backs off first",
           [](ThinkFixture& f) {
             f.in.aip = {50, 40, 30};
             f.in.in_reach = true;
             f.script_flee({true});
           },
           {roll_below(51), kAnyRoll, side(1)}, 3, with_point(T(A::sidestep, 3), 1, 1)},
          {"hesitating near sets the approach hint",
           [](ThinkFixture& f) {
             f.in.aip = {50, 40, 30};
             f.in.distance = 5;
             f.var3() = 7;
           },
           {roll_below(65), roll_from(65)}, 2, T(A::approach, 7), Vars{0, 0, 0, 0}},
          {"hurt and close it flees, then fights on",
           [](ThinkFixture& f) {
             f.in.aip = {50, 40, 30};
             f.in.distance = 4;
             f.in.life_percent = 20;
             f.var2() = 1;
           },
           // o = 16: the last roll keeps the phase from 34 on.
           {roll_below(40), kAnyRoll, kAnyRoll, kAnyRoll, kAnyRoll, test::Roll{34, 50}}, 6, {},
           Vars{-1, 2, 0, 0}, {}, Walk{1, 6, W(A::walk_by)}},
      });
  // clang-format on
  ThinkFixture f;
  f.in.aip = {50, 40, 30};
  f.in.distance = 5;
  f.var3() = 7;
  Rng rng(seed_with_picks({roll_below(65), roll_from(65)}));
  f.decide(zerezero_think, "Zerezero", rng);
  EXPECT_EQ(f.approach_hint, 4);
}

TEST(Act3Thinks, ZerezeroApproachQueuesTwoContinuations) {
  ThinkFixture f;
  f.in.aip = {50, 40, 30};
  f.in.distance = 21;
  f.var3() = 3;
  const std::uint32_t seed = 17;
  Rng rng(seed);
  Think want = walk_after(seed, 0, 6);
  want.action = static_cast<std::uint8_t>(ThinkAction::walk_near_target);
  EXPECT_EQ(f.decide(zerezero_think, "Zerezero", rng), want);
  EXPECT_EQ(f.var3(), 0);
  EXPECT_EQ(f.speed, 50);
  ASSERT_EQ(f.pending.size(), 2u);
  const Rng after = rng;
  EXPECT_EQ(f.pending[0](), with_point(T(A::keep_distance, 12), 6, 2));
  EXPECT_EQ(rng, after);  // the first draws nothing
  Rng expect = after;
  EXPECT_EQ(f.pending[1](), random_walk(expect, 12));
  EXPECT_EQ(rng, expect);  // the second draws its walk when it runs

  // Without a list nothing is queued and the walk is the same.
  ThinkFixture g;
  g.in.aip = {50, 40, 30};
  g.in.distance = 21;
  g.in.pending = nullptr;
  Rng other(seed);
  EXPECT_EQ(g.decide(zerezero_think, "Zerezero", other), want);
  EXPECT_EQ(other, advanced(Rng(seed), 4));
}

TEST(Act3Thinks, ANullOrEmptyFleeHookRefusesWithoutACall) {
  // The blowgun's state 1 and the mosquito's flight call the hook directly.
  const FleeHook empty;
  for (const FleeHook* hook : {static_cast<const FleeHook*>(nullptr), &empty}) {
    ThinkFixture f;
    f.in.aip = {10, 30};
    f.in.distance = 8;
    f.var1() = 1;
    Rng rng(4);
    EXPECT_EQ(fetish_blowgun_think("FetishBlowgun", f.in, rng, hook), T(A::idle, 10));
    EXPECT_EQ(rng, advanced(Rng(4), 1));
    f.var1() = 2;
    f.in.distance = 5;
    f.in.aip[1] = 0;
    EXPECT_EQ(fetish_blowgun_think("FetishBlowgun", f.in, rng, hook), with_unit(T(A::attack1), 1));
  }
}

TEST(Act3Thinks, HostileParametersStayDefined) {
  for (const ThinkEntry& row : think_table(3)) {
    SCOPED_TRACE(std::string(row.name));
    for (const std::int32_t v : {INT_MIN, -1, INT_MAX}) {
      for (const bool reach : {false, true}) {
        ThinkFixture f;
        f.in.aip.fill(v);
        f.vars = {v, v, v, v};
        f.in.in_reach = reach;
        f.in.just_hit = reach;
        f.in.distance = v;
        f.in.frame = ~v;
        f.in.mode_end_frame = v;
        f.in.life_percent = v;
        f.in.velocity = v;
        f.in.run = v;
        f.in.own_x = v;
        f.in.own_y = ~v;
        f.in.target_x = ~v;
        f.in.target_y = v;
        f.in.missile_range = v;
        f.in.picked_distance_sq = v;
        f.in.difficulty = v;
        f.in.wisp_count = 4;
        f.in.has_leader = true;
        f.in.linked_mode = 14;
        f.in.skill_level_step = v;
        f.in.has_skill1 = f.in.has_skill2 = f.in.has_skill3 = f.in.has_skill4 = true;
        Rng rng(static_cast<std::uint32_t>(v));
        EXPECT_NE(f.decide(row.fn, row.name, rng).action, W(A::none));
      }
      // Every dance state with that place.
      for (std::int32_t state = 4; state <= 13; ++state) {
        ThinkFixture f;
        f.vars = {state, v, v, 0};
        f.in.frame = v;
        f.in.own_x = v;
        f.in.target_x = ~v;
        f.in.difficulty = v;
        f.in.wisp_count = 5;
        Rng rng(3);
        EXPECT_NE(f.decide(will_o_wisp_think, "WillOWisp", rng).action, W(A::none));
      }
    }
  }
}

}  // namespace
}  // namespace krv::rules
