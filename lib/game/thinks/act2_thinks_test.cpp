// The act 2 thinks: case tables with forced draws, and scripted runs of the stateful AIs that
// feed the AI variables and effects back from one decision to the next.
#include "game/thinks/act2_thinks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/data/distances.hpp"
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
using test::ThinkRow;
using test::ThinkFixture;
using A = ThinkAction;
using Vars = std::array<std::int32_t, 4>;
using Effects = std::vector<ThinkEffect>;

Think T(A action, std::int32_t arg = 0) { return make_think(action, arg); }
constexpr std::int32_t W(A a) { return static_cast<std::int32_t>(a); }

void aips(ThinkFixture& f, std::array<std::int32_t, 8> values) { f.in.aip = values; }

TEST(Act2Thinks, EveryNameOfTheTableGivesAThink) {
  const auto table = think_table(2);
  ASSERT_EQ(table.size(), 19u);
  for (const ThinkEntry& row : table) {
    SCOPED_TRACE(std::string(row.name));
    for (const bool reach : {false, true}) {
      ThinkFixture f;
      f.in.in_reach = reach;
      f.in.distance = reach ? 1 : 9;
      Rng rng(7);
      EXPECT_NE(f.decide(row.fn, row.name, rng).action, W(A::none));
    }
  }
}

TEST(Act2Thinks, SwarmAndZazera) {
  // clang-format off
  run_think_cases(swarm_think, "Swarm", [](ThinkFixture& f) { aips(f, {30, 12, 60}); },
                  {
                      {"in reach strikes", [](ThinkFixture& f) { f.in.in_reach = true; },
                       {roll_below(60)}, 1, T(A::attack1)},
                      {"in reach waits", [](ThinkFixture& f) { f.in.in_reach = true; },
                       {roll_from(60)}, 1, T(A::idle, 12)},
                      {"out of reach comes", {}, {roll_below(30)}, 1, T(A::approach, 7)},
                      {"out of reach waits", {}, {roll_from(30)}, 1, T(A::idle, 12)},
                  });
  // clang-format on
  const auto unarmed = [](ThinkFixture& f) {
    f.in.has_skill4 = true;
    f.in.armed = false;
  };
  // clang-format off
  run_think_cases(
      zazera_think, "Zazera", [](ThinkFixture& f) { aips(f, {0, 40, 50, 60, 70}); },
      {
          {"unarmed arms before it comes", unarmed, {}, 0, T(A::approach, 7), {},
           Effects{{6, 3, 0}}},
          {"armed arms no more",
           [](ThinkFixture& f) {
             f.in.has_skill4 = true;
             f.in.has_skill1 = true;
           },
           {roll_below(70)}, 1, T(A::use_skill, 0), {}, Effects{}},
          {"without a fourth skill nothing to arm", [](ThinkFixture& f) { f.in.armed = false; },
           {}, 0, T(A::approach, 7), {}, Effects{}},
          {"skill1 roll fails", [](ThinkFixture& f) { f.in.has_skill1 = true; }, {roll_from(70)}, 1,
           T(A::approach, 7)},
          {"third skill first",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill3 = true;
             f.in.has_skill2 = true;
           },
           {roll_below(40)}, 1, T(A::use_skill, 2)},
          {"second skill after the third's roll",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill3 = true;
             f.in.has_skill2 = true;
           },
           {roll_from(40), roll_below(50)}, 2, T(A::use_skill, 1)},
          {"plain strike, second attack", [](ThinkFixture& f) { f.in.in_reach = true; },
           {roll_below(60)}, 1, T(A::attack2)},
          {"plain strike, first attack", [](ThinkFixture& f) { f.in.in_reach = true; },
           {roll_from(60)}, 1, T(A::attack1)},
      });
  // clang-format on
}

TEST(Act2Thinks, PinHeadAndMummy) {
  // clang-format off
  run_think_cases(
      pin_head_think, "PinHead", [](ThinkFixture& f) { aips(f, {30, 40, 50, 60, 70, 80}); },
      {
          {"out of reach forgets its strike", [](ThinkFixture& f) { f.var1() = 1; },
           {roll_below(50)}, 1, T(A::approach, 7), Vars{0, 0, 0, 0}},
          {"out of reach waits aip4", {}, {roll_from(50)}, 1, T(A::idle, 60)},
          {"first decision back in reach strikes without the aip1 roll",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill1 = true;
           },
           {roll_below(70)}, 1, T(A::use_skill, 0), Vars{1, 0, 0, 0}},
          {"after a strike the aip1 roll may idle",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.var1() = 1;
           },
           {roll_from(30)}, 1, T(A::idle, 40)},
          {"after a strike the aip1 roll passes to the second skill",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill2 = true;
             f.var1() = 1;
           },
           {roll_below(30), roll_below(80)}, 2, T(A::use_skill, 1)},
          {"no skills strike", [](ThinkFixture& f) { f.in.in_reach = true; }, {}, 0, T(A::attack1),
           Vars{1, 0, 0, 0}},
      });
  // clang-format on
  // clang-format off
  run_think_cases(
      mummy_think, "Mummy", [](ThinkFixture& f) { aips(f, {6, 40, 50, 60, 9}); },
      {
          {"just hit out of reach comes without a draw",
           [](ThinkFixture& f) {
             f.in.just_hit = true;
             f.in.distance = 20;
           },
           {}, 0, T(A::approach, 7)},
          {"far wanders", [](ThinkFixture& f) { f.in.distance = 7; }, {roll_below(40)}, 5, {}, {},
           {}, std::array<std::int32_t, 3>{1, 3, W(A::walk_by)}},
          {"far waits aip5", [](ThinkFixture& f) { f.in.distance = 7; }, {roll_from(40)}, 1,
           T(A::idle, 9)},
          {"near out of reach comes", [](ThinkFixture& f) { f.in.distance = 6; }, {}, 0,
           T(A::approach, 7)},
          {"in reach first attack",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.distance = 1;
           },
           {roll_below(50), roll_below(60)}, 2, T(A::attack1)},
          {"in reach second attack",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.distance = 1;
           },
           {roll_below(50), roll_from(60)}, 2, T(A::attack2)},
          {"in reach failed roll comes",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.distance = 1;
           },
           {roll_from(50)}, 1, T(A::approach, 7)},
      });
  // clang-format on
}

TEST(Act2Thinks, SandLeaperAndClawViper) {
  // clang-format off
  run_think_cases(
      sand_leaper_think, "SandLeaper", [](ThinkFixture& f) { aips(f, {50, 40, 30, 20}); },
      {
          {"leaps over a clear way",
           [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.in.distance = 4;
             f.in.in_reach = true;
           },
           {roll_below(50)}, 1, T(A::use_skill, 0)},
          {"a blocked way still draws the leap roll",
           [](ThinkFixture& f) {
             f.in.has_skill1 = true;
             f.in.distance = 4;
             f.in.in_reach = true;
             f.in.way_clear = false;
           },
           {roll_below(50), roll_below(40)}, 2, T(A::attack2)},
          {"in reach waits 10", [](ThinkFixture& f) { f.in.in_reach = true; }, {roll_from(40)}, 1,
           T(A::idle, 10)},
          {"far walks near the target at speed 75", [](ThinkFixture& f) { f.in.distance = 11; },
           {}, 4, {}, {}, {}, std::array<std::int32_t, 3>{0, 5, W(A::walk_near_target)}},
          {"middle distance comes", [](ThinkFixture& f) { f.in.distance = 10; }, {roll_below(30)},
           1, T(A::approach, 7)},
          {"middle distance sidesteps", [](ThinkFixture& f) { f.in.distance = 10; },
           {roll_from(30), roll_below(20), side(1)}, 3, with_point(T(A::sidestep, 4), 1, 0)},
          {"middle distance waits", [](ThinkFixture& f) { f.in.distance = 10; },
           {roll_from(30), roll_from(20)}, 2, T(A::idle, 10)},
      });
  // clang-format on
  // aip6 picks the flag bit: 2 uses 91, another non-zero value 90, 0 none.
  struct Bit {
    std::int32_t aip6;
    Effects on_strike;
    Effects on_skill;
  };
  for (const Bit& b : std::vector<Bit>{{2, {{0, 91, 0}}, {{0, 91, 1}}},
                                       {1, {{0, 90, 0}}, {{0, 90, 1}}},
                                       {-3, {{0, 90, 0}}, {{0, 90, 1}}},
                                       {0, {}, {}}}) {
    SCOPED_TRACE(b.aip6);
    const auto base = [&b](ThinkFixture& f) { aips(f, {50, 10, 40, 60, 7, b.aip6}); };
    // clang-format off
    run_think_cases(
        claw_viper_think, "ClawViper", base,
        {
            {"after its skill the bit is cleared",
             [](ThinkFixture& f) {
               f.var1() = 1;
               f.in.in_reach = true;
             },
             {roll_from(40)}, 1, T(A::idle, 7), Vars{1, 0, 0, 0}, b.on_strike},
            {"the skill sets the bit",
             [](ThinkFixture& f) {
               f.in.has_skill1 = true;
               f.in.distance = 5;
             },
             {roll_below(50)}, 1, T(A::use_skill, 0), Vars{1, 0, 0, 0}, b.on_skill},
        });
    // clang-format on
  }
  // clang-format off
  run_think_cases(claw_viper_think, "ClawViper",
                  [](ThinkFixture& f) { aips(f, {50, 10, 40, 60, 7, 2}); },
                  {
                      {"in reach strike picks by aip4",
                       [](ThinkFixture& f) { f.in.in_reach = true; },
                       {roll_below(40), roll_from(60)}, 2, T(A::attack2), {}, Effects{}},
                      {"a blocked way falls to the half roll",
                       [](ThinkFixture& f) {
                         f.in.has_skill1 = true;
                         f.in.distance = 5;
                         f.in.way_clear = false;
                       },
                       {roll_below(50), roll_below(50)}, 2, T(A::approach, 7), Vars{0, 0, 0, 0},
                       Effects{}},
                      {"too far for the skill waits", [](ThinkFixture& f) { f.in.distance = 10; },
                       {roll_from(50)}, 1, T(A::idle, 7)},
                  });
  // clang-format on
}

TEST(Act2Thinks, PanthersFollowKinBySquaredOrPlainDistance) {
  const auto kin = [](std::int32_t sq) {
    return [sq](ThinkFixture& f) {
      f.in.picked_found = true;
      f.in.picked_distance_sq = sq;
    };
  };
  // clang-format off
  run_think_cases(panther_woman_think, "PantherWoman",
                  [](ThinkFixture& f) { aips(f, {10, 20, 16, 30}); },
                  {
                      {"squared 257 follows", kin(257), {roll_from(10)}, 1,
                       with_unit(T(A::approach, 7), 3)},
                      {"squared 256 does not", kin(256), {roll_from(10), roll_from(25)}, 2,
                       T(A::idle, 30)},
                      {"without kin it sidesteps", {}, {roll_from(10), roll_below(25), side(1)}, 3,
                       with_point(T(A::sidestep, 3), 1, 0)},
                      {"runs at the target", {}, {roll_below(10)}, 1, T(A::run_to, 7)},
                      {"in reach strikes", [](ThinkFixture& f) { f.in.in_reach = true; },
                       {roll_below(20)}, 1, T(A::attack1)},
                  });
  // clang-format on
  // The square of a huge aip3 stays exact: no kin is ever far enough.
  run_think_cases(panther_woman_think, "PantherWoman",
                  [](ThinkFixture& f) {
                    aips(f, {10, 20, INT_MIN, 30});
                  },
                  {{"huge aip3", kin(INT_MAX), {roll_from(10), roll_from(25)}, 2, T(A::idle, 30)}});
  // clang-format off
  run_think_cases(
      panther_javelin_think, "PantherJavelin",
      [](ThinkFixture& f) { aips(f, {10, 20, 16, 30, 40, 50}); },
      {
          {"squared 17 follows", kin(17), {roll_from(10)}, 1, with_unit(T(A::approach, 7), 3)},
          {"squared 16 waits", kin(16), {roll_from(10)}, 1, T(A::idle, 40)},
          {"a close second unit: flee 16, nothing",
           [](ThinkFixture& f) {
             f.in.has_second_unit = true;
             f.in.second_distance = 7;
           },
           {roll_below(30)}, 1, T(A::nothing)},
          {"a far second unit walks near",
           [](ThinkFixture& f) {
             f.in.has_second_unit = true;
             f.in.second_distance = 45;
           },
           {roll_below(10)}, 5, {}, {}, {},
           std::array<std::int32_t, 3>{1, 4, W(A::walk_near_target)}},
          {"a second unit in range is shot",
           [](ThinkFixture& f) {
             f.in.has_second_unit = true;
             f.in.second_distance = 44;
           },
           {roll_below(20)}, 1, with_unit(T(A::attack1), 2)},
      });
  // clang-format on
  ThinkFixture f;
  f.in.aip = {10, 20, 16, 30, 40, 50};
  f.in.has_second_unit = true;
  f.in.second_distance = 7;
  Rng rng(seed_with_picks({roll_below(30)}));
  f.script_flee({true});
  EXPECT_EQ(f.decide(panther_javelin_think, "PantherJavelin", rng), T(A::nothing));
  EXPECT_EQ(f.flee_calls, (std::vector<test::FleeCall>{{16, false, 0}}));
}

TEST(Act2Thinks, ScarabChargesOnlyAsALeaderBelowTwenty) {
  const auto leader_at = [](std::int32_t d) {
    return [d](ThinkFixture& f) {
      f.in.is_leader = true;
      f.in.distance = d;
    };
  };
  // clang-format off
  run_think_cases(scarab_think, "Scarab", [](ThinkFixture& f) { aips(f, {50, 50, 10, 50, 60}); },
                  {
                      {"leader at 19 charges", leader_at(19), {roll_below(60)}, 1,
                       T(A::approach, 0)},
                      {"leader at 20 holds back without the roll", leader_at(20), {side(0)}, 1,
                       T(A::sidestep, 0), Vars{1, 0, 0, 0}},
                      {"a failed charge roll holds back", leader_at(19), {roll_from(60), side(1)},
                       2, with_point(T(A::sidestep, 0), 1, 0), Vars{1, 0, 0, 0}},
                      {"after a sidestep it comes and may forget it",
                       [](ThinkFixture& f) {
                         f.in.distance = 9;
                         f.var1() = 1;
                       },
                       {roll_from(11)}, 1, T(A::approach, 7), Vars{0, 0, 0, 0}},
                      {"rallied (v = 1) in reach uses its skill and clears the rally",
                       [](ThinkFixture& f) {
                         f.var4() = 1;
                         f.in.in_reach = true;
                         f.in.has_skill1 = true;
                       },
                       {}, 0, T(A::use_skill, 0), Vars{0, 0, 0, 1}, Effects{{4, 0, 0}}},
                      {"another rally value holds back and fights",
                       [](ThinkFixture& f) {
                         f.var4() = 14;
                         f.in.in_reach = true;
                       },
                       {roll_below(50), roll_below(50)}, 2, T(A::attack1)},
                  });
  // clang-format on
  ThinkFixture f;
  f.in.aip = {50, 50, 10, 50, 60};
  f.in.is_leader = true;
  f.in.distance = 19;
  Rng rng(seed_with_picks({roll_below(60)}));
  f.decide(scarab_think, "Scarab", rng);
  EXPECT_TRUE(f.rally);
  EXPECT_EQ(f.speed, 100);
}

TEST(Act2Thinks, GreaterMummyAndSummoner) {
  // clang-format off
  run_think_cases(
      greater_mummy_think, "GreaterMummy", [](ThinkFixture& f) { aips(f, {30, 40, 50, 60}); },
      {
          {"in reach first attack", [](ThinkFixture& f) { f.in.in_reach = true; },
           {roll_below(30)}, 1, T(A::attack1)},
          {"close second attack on a new roll",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.distance = 4;
           },
           {roll_from(30), roll_below(30)}, 2, T(A::attack2)},
          {"heals the hurt kin",
           [](ThinkFixture& f) {
             f.in.distance = 9;
             f.in.has_skill2 = true;
             f.in.hurt_kin_found = true;
           },
           {roll_below(50)}, 1, with_unit(T(A::use_skill, 1), 4)},
          {"raises a corpse on a free spot",
           [](ThinkFixture& f) {
             f.in.distance = 9;
             f.in.corpse_found = true;
           },
           {roll_below(40)}, 1, with_unit(T(A::use_skill2, 0), 3)},
          {"third skill at the second unit",
           [](ThinkFixture& f) {
             f.in.distance = 9;
             f.in.has_skill3 = true;
             f.in.has_second_unit = true;
           },
           {roll_below(60)}, 1, with_unit(T(A::use_skill, 2), 2)},
          {"no undead near: comes at speed 50", [](ThinkFixture& f) { f.in.distance = 9; }, {}, 0,
           T(A::approach_plain, 3)},
          {"undead near: sidesteps",
           [](ThinkFixture& f) {
             f.in.distance = 9;
             f.in.undead_near = 2;
           },
           {roll_below(50), side(1)}, 2, with_point(T(A::sidestep, 3), 1, 0)},
      });
  // clang-format on
  // aip3 = 100: first is fire >= cold for every roll; -1: first is fire < cold for every roll.
  const auto resist = [](std::int32_t aip3, std::int32_t fire, std::int32_t cold) {
    return [=](ThinkFixture& f) {
      f.in.aip = {100, 0, aip3, 0, 0, 0, 0, 30};
      f.in.distance = 10;
      f.in.has_skill1 = true;
      f.in.has_second_unit = true;
      f.in.target_fire_resist = fire;
      f.in.target_cold_resist = cold;
    };
  };
  const Think first_skill = at_target(with_unit(T(A::use_skill, 0), 2));
  // clang-format off
  run_think_cases(
      summoner_think, "Summoner", {},
      {
          {"aip3 100, fire < cold: not first", resist(100, 10, 20), {kAnyRoll, roll_below(100)}, 6,
           {}, {}, {}, std::array<std::int32_t, 3>{2, 4, W(A::walk_by)}},
          {"aip3 100, fire >= cold: first", resist(100, 20, 20), {kAnyRoll, kAnyRoll}, 2,
           first_skill},
          {"aip3 -1, fire < cold: first", resist(-1, 10, 20), {kAnyRoll, kAnyRoll}, 2,
           first_skill},
          {"aip3 -1, fire >= cold: not first", resist(-1, 30, 20), {kAnyRoll, kAnyRoll}, 6, {}, {},
           {}, std::array<std::int32_t, 3>{2, 4, W(A::walk_by)}},
      });
  // clang-format on
  // clang-format off
  run_think_cases(
      summoner_think, "Summoner", [](ThinkFixture& f) {
        f.in.aip = {50, 40, 50, 30, 60, 20, 15, 12};
        f.in.frame = 100;
        f.in.distance = 10;
      },
      {
          {"close: flees without deciding by it, then wanders",
           [](ThinkFixture& f) { f.in.distance = 4; }, {roll_below(20), roll_from(50)}, 6, {}, {},
           {}, std::array<std::int32_t, 3>{2, 4, W(A::walk_by)}},
          {"fifth skill", [](ThinkFixture& f) { f.in.has_skill5 = true; },
           {roll_below(50), roll_below(40)}, 2, at_target(T(A::use_skill, 4))},
          {"second skill, and its frame is stored",
           [](ThinkFixture& f) {
             f.in.has_skill2 = true;
             f.var2() = 99;
           },
           {roll_below(50), roll_from(51)}, 2, at_target(T(A::use_skill, 1)), Vars{0, 130, 0, 0}},
          {"fourth skill when its frame has passed",
           [](ThinkFixture& f) {
             f.in.has_skill4 = true;
             f.var3() = 99;
           },
           {roll_below(50), kAnyRoll}, 2, at_target(T(A::use_skill, 3)), Vars{0, 0, 160, 0}},
          {"the stored frame saturates",
           [](ThinkFixture& f) {
             f.in.has_skill4 = true;
             f.in.aip[4] = INT_MAX;
           },
           {roll_below(50), kAnyRoll}, 2, at_target(T(A::use_skill, 3)), Vars{0, 0, INT_MAX, 0}},
      });
  // clang-format on
}

TEST(Act2Thinks, SandMaggotQueenLaysSpawnsAndRests) {
  ThinkFixture f;
  f.in.aip = {2, 3};
  Rng rng(5);
  const Rng start = rng;
  std::vector<Think> got;
  for (int i = 0; i < 8; ++i) {
    got.push_back(f.decide(sand_maggot_queen_think, "SandMaggotQueen", rng));
    // The executor counts each maggot spawned with argument 1.
    if (got.back() == with_wait(T(A::spawn, 1), 3)) f.var1() += 1;
  }
  const Think lay = with_wait(T(A::spawn, 0), 3);
  const Think spawn = with_wait(T(A::spawn, 1), 3);
  EXPECT_EQ(got, (std::vector<Think>{lay, spawn, T(A::idle, 75), lay, spawn, T(A::idle, 75),
                                     T(A::nothing), T(A::nothing)}));
  EXPECT_EQ(f.vars, (Vars{2, 0, 0, 0}));
  EXPECT_EQ(rng, start);

  ThinkFixture never;
  never.in.aip = {0, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(never.decide(sand_maggot_queen_think, "SandMaggotQueen", rng), T(A::nothing));
  }
}

TEST(Act2Thinks, MaggotEggAndLarva) {
  // clang-format off
  run_think_cases(maggot_egg_think, "MaggotEgg", [](ThinkFixture& f) { aips(f, {9, 40}); },
                  {
                      {"hatches with a wait of aip1",
                       [](ThinkFixture& f) { f.in.has_skill1 = true; },
                       {roll_below(40)}, 1, with_wait(T(A::use_skill, 0), 9), Vars{1, 0, 0, 0}},
                      {"then dies", [](ThinkFixture& f) { f.var1() = 1; }, {}, 0, T(A::die)},
                      {"waits", [](ThinkFixture& f) { f.in.has_skill1 = true; }, {roll_from(40)},
                       1, T(A::idle, 9), Vars{0, 0, 0, 0}},
                  });
  // clang-format on
  // clang-format off
  run_think_cases(
      maggot_larva_think, "MaggotLarva", [](ThinkFixture& f) { aips(f, {50, 8, 60, 12}); },
      {
          {"out of reach comes", [](ThinkFixture& f) { f.var1() = 1; }, {roll_below(60)}, 1,
           T(A::approach, 1), Vars{0, 0, 0, 0}},
          {"right after a strike waits without a draw",
           [](ThinkFixture& f) {
             f.var1() = 1;
             f.in.in_reach = true;
           },
           {}, 0, T(A::idle, 8), Vars{0, 0, 0, 0}},
          {"strikes", [](ThinkFixture& f) { f.in.in_reach = true; }, {roll_below(50)}, 1,
           T(A::attack1), Vars{1, 0, 0, 0}},
      });
  // clang-format on
}

// One decision of a scripted run with a fresh generator forcing the picks.
Think step(ThinkFixture& f, ThinkFn fn, std::string_view name, std::vector<test::Pick> picks,
           int draws) {
  const std::uint32_t seed = seed_with_picks(picks);
  Rng rng(seed);
  const Think t = f.decide(fn, name, rng);
  EXPECT_EQ(rng, advanced(Rng(seed), draws)) << "draw count";
  return t;
}

// Applies the life-regeneration effect as the monster's stat would take it.
void feed_regen(ThinkFixture& f) {
  for (const ThinkEffect& e : f.effects) {
    if (e.kind == 2 && e.a == 74) f.in.life_regen = e.b;
  }
}

TEST(Act2Thinks, BaboonFrenzyRaisesAndRestoresItsRegeneration) {
  ThinkFixture f;
  f.in.aip = {50, 40, 30, 60, 4};
  f.in.velocity = 6;
  f.in.run = 9;  // run bonus 150 - 100 = 50
  f.in.life_regen = 10;
  f.in.life_percent = 40;

  EXPECT_EQ(step(f, baboon_think, "Baboon", {}, 0), T(A::run_to, 7));
  EXPECT_EQ(f.speed, 0);

  f.in.in_reach = true;
  f.in.distance = 1;
  EXPECT_EQ(step(f, baboon_think, "Baboon", {roll_below(60)}, 1), T(A::attack1));
  EXPECT_EQ(f.vars, (Vars{0, 1, 0, 0}));

  // Hit hard: the frenzy (d % 5 == 1: three decisions) adds 10 x 4 / 8 = 5.
  f.in.just_hit = true;
  const std::uint32_t d1 =
      test::first_seed([](Rng& r) { return r.next() % 100u < 50 && r.next() % 5u == 1; });
  Rng rng(d1);
  EXPECT_EQ(f.decide(baboon_think, "Baboon", rng), T(A::nothing));
  EXPECT_EQ(rng, advanced(Rng(d1), 2));
  EXPECT_EQ(f.vars, (Vars{3, 1, 5, 0}));
  EXPECT_EQ(f.effects, (Effects{{2, 74, 15}}));
  EXPECT_EQ(f.speed, 50);
  EXPECT_EQ(f.flee_calls, (std::vector<test::FleeCall>{{15, false, 0}}));
  feed_regen(f);

  f.in.just_hit = false;
  EXPECT_EQ(step(f, baboon_think, "Baboon", {roll_below(33), roll_below(60)}, 2), T(A::attack1));
  EXPECT_EQ(f.vars, (Vars{2, 0, 5, 0}));
  EXPECT_TRUE(f.effects.empty());

  // Above 75 percent every frenzied decision takes the gain off again.
  f.in.life_percent = 80;
  EXPECT_EQ(step(f, baboon_think, "Baboon", {roll_from(33), roll_from(60)}, 2), T(A::attack2));
  EXPECT_EQ(f.effects, (Effects{{2, 74, 10}}));
  EXPECT_EQ(f.speed, 50);
  feed_regen(f);
  EXPECT_EQ(step(f, baboon_think, "Baboon", {roll_below(33), roll_below(60)}, 2), T(A::attack1));
  EXPECT_EQ(f.effects, (Effects{{2, 74, 5}}));  // below the 10 it had before
  EXPECT_EQ(f.vars, (Vars{0, 0, 5, 0}));
  feed_regen(f);

  // Calm again: in reach with no attack marked it strikes at once.
  EXPECT_EQ(step(f, baboon_think, "Baboon", {roll_from(60)}, 1), T(A::attack2));
  EXPECT_EQ(f.vars, (Vars{0, 1, 5, 0}));
}

TEST(Act2Thinks, BaboonCases) {
  const auto frenzy_start = [](std::int32_t regen, std::int32_t aip5) {
    return [=](ThinkFixture& f) {
      f.in.aip = {50, 40, 30, 60, aip5};
      f.in.life_regen = regen;
      f.in.in_reach = true;
      f.in.just_hit = true;
      f.in.life_percent = 10;
    };
  };
  // clang-format off
  run_think_cases(
      baboon_think, "Baboon", {},
      {
          {"no regeneration: no effect", frenzy_start(0, 4), {roll_below(50), kAnyRoll}, 2,
           T(A::nothing), std::nullopt, Effects{}},
          {"regeneration 10, aip5 4 adds 5", frenzy_start(10, 4), {roll_below(50), kAnyRoll}, 2,
           T(A::nothing), std::nullopt, Effects{{2, 74, 15}}},
          {"regeneration -9, aip5 4 adds -4", frenzy_start(-9, 4), {roll_below(50), kAnyRoll}, 2,
           T(A::nothing), std::nullopt, Effects{{2, 74, -13}}},
          {"huge values saturate", frenzy_start(INT_MAX, INT_MAX), {roll_below(50), kAnyRoll}, 2,
           T(A::nothing), std::nullopt, Effects{{2, 74, INT_MAX}}},
          {"the unused draw after a rest roll",
           [](ThinkFixture& f) {
             f.in.aip = {50, 40, 30, 60, 4};
             f.in.in_reach = true;
             f.var2() = 1;
           },
           {roll_from(30), roll_below(40), kAnyRoll}, 3, T(A::idle, 15), Vars{0, 0, 0, 0}},
          {"a marked attack after a hit sidesteps",
           [](ThinkFixture& f) {
             f.in.aip = {50, 40, 30, 60, 4};
             f.in.in_reach = true;
             f.in.just_hit = true;
             f.var2() = 1;
           },
           {roll_below(20), side(1)}, 2, with_point(T(A::sidestep, 3), 1, 0), Vars{0, 0, 0, 0}},
          {"frenzied far away idles with its unused draw",
           [](ThinkFixture& f) {
             f.var1() = 3;
             f.in.distance = 24;
             f.in.life_percent = 50;
           },
           {roll_below(33), kAnyRoll}, 2, T(A::idle, 20), Vars{2, 0, 0, 0}},
          {"frenzied out of reach and unhurt runs",
           [](ThinkFixture& f) {
             f.var1() = 3;
             f.in.distance = 24;
           },
           {}, 0, T(A::run_to, 7), Vars{0, 0, 0, 0}},
          {"frenzied near out of reach wanders when it cannot flee",
           [](ThinkFixture& f) {
             f.var1() = 3;
             f.in.distance = 10;
             f.in.life_percent = 50;
           },
           {}, 4, {}, Vars{2, 0, 0, 0}, {}, std::array<std::int32_t, 3>{0, 5, W(A::walk_by)}},
      });
  // clang-format on
}

TEST(Act2Thinks, BatDemonHangsWakesFightsAndFlies) {
  ThinkFixture f;
  f.in.aip = {30, 50, 60, 40, 4};
  f.in.life_regen = 10;
  f.in.in_reach = true;
  f.in.distance = 1;
  f.in.life_percent = 80;
  const auto unit1 = [](Think t, std::int32_t wait) { return with_wait(with_unit(t, 1), wait); };

  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {}, 0), unit1(T(A::skill3), 8));
  EXPECT_EQ(f.vars, (Vars{1, 0, 5, 0}));
  EXPECT_EQ(f.effects, (Effects{{2, 74, 15}}));
  feed_regen(f);
  // Hanging: twice, even with the foe in reach.
  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {}, 0), unit1(T(A::skill4), 10));
  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {}, 0), unit1(T(A::skill4), 15));
  EXPECT_EQ(f.vars, (Vars{1, 2, 5, 0}));
  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {}, 0), unit1(T(A::skill2), 6));
  EXPECT_EQ(f.effects, (Effects{{2, 74, 10}}));
  EXPECT_EQ(f.vars, (Vars{3, 2, 5, 0}));
  // Fighting: the first strike is the second attack.
  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {}, 0), T(A::attack2));
  EXPECT_EQ(f.vars, (Vars{3, 0, 5, 0}));
  // Hit, it flees 12 into the air.
  f.in.just_hit = true;
  f.script_flee({true});
  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {roll_below(50)}, 1), T(A::nothing));
  EXPECT_EQ(f.flee_calls, (std::vector<test::FleeCall>{{12, false, 0}}));
  EXPECT_EQ(f.vars, (Vars{2, 0, 5, 0}));
  // In flight it comes down on a third of its decisions.
  f.in.just_hit = false;
  EXPECT_EQ(step(f, bat_demon_think, "BatDemon", {roll_below(33)}, 1), T(A::approach, 0));
  EXPECT_EQ(f.var1(), 3);
}

TEST(Act2Thinks, BatDemonCases) {
  // clang-format off
  run_think_cases(
      bat_demon_think, "BatDemon", [](ThinkFixture& f) { aips(f, {30, 50, 60, 40, 4}); },
      {
          {"hanging wakes for a hurt-free foe within 13",
           [](ThinkFixture& f) {
             f.var1() = 1;
             f.var2() = 2;
             f.in.distance = 13;
             f.in.life_percent = 51;
           },
           {}, 0, with_wait(with_unit(T(A::skill2), 1), 6), Vars{3, 2, 0, 0}, Effects{}},
          {"hanging keeps hanging at 14",
           [](ThinkFixture& f) {
             f.var1() = 1;
             f.var2() = 2;
             f.in.distance = 14;
           },
           {}, 0, with_wait(with_unit(T(A::skill4), 1), 15), Vars{1, 3, 0, 0}},
          {"low life in flight flees to stage 4",
           [](ThinkFixture& f) {
             f.var1() = 2;
             f.in.life_percent = 20;
             f.script_flee({true});
           },
           {}, 0, T(A::nothing), Vars{4, 0, 0, 0}},
          {"low life that cannot flee goes on",
           [](ThinkFixture& f) {
             f.var1() = 2;
             f.in.life_percent = 20;
           },
           {roll_from(33), roll_from(15)}, 2, T(A::idle, 10), Vars{2, 0, 0, 0}},
          {"fighting out of reach comes", [](ThinkFixture& f) { f.var1() = 3; }, {}, 0,
           T(A::approach, 0)},
          {"fighting in reach strikes or waits",
           [](ThinkFixture& f) {
             f.var1() = 3;
             f.in.in_reach = true;
           },
           {roll_below(60), roll_from(40)}, 2, T(A::attack1)},
          {"an unknown stage near fights", [](ThinkFixture& f) { f.var1() = 9; }, {}, 0,
           T(A::approach, 0), Vars{3, 0, 0, 0}},
          {"an unknown stage far starts again",
           [](ThinkFixture& f) {
             f.var1() = -1;
             f.in.distance = 15;
           },
           {}, 0, T(A::idle, 15), Vars{4, 0, 0, 0}},
      });
  // clang-format on
}

TEST(Act2Thinks, SandRaiderCycleResetsAfterItsCharge) {
  // aip5 = 10 resets on the cycle's 25th decision, aip5 = 20 on its 27th.
  for (const auto& [aip5, reset_at] :
       std::vector<std::pair<std::int32_t, int>>{{10, 25}, {20, 27}}) {
    SCOPED_TRACE(aip5);
    ThinkFixture f;
    f.in.aip = {0, 0, 0, 0, aip5, 0, 0};
    f.in.aidel = 7;
    f.in.in_reach = true;
    f.in.distance = 1;
    Rng rng(11);
    int draws = 0;
    for (int n = 1; n <= reset_at; ++n) {
      SCOPED_TRACE(n);
      const Rng before = rng;
      const Think t = f.decide(sand_raider_think, "SandRaider", rng);
      if (n == 1) {
        EXPECT_EQ(f.effects, (Effects{{0, 90, 0}, {0, 91, 0}}));
      }
      if (n == aip5) {
        EXPECT_EQ(t, T(A::idle, 8));
        EXPECT_EQ(f.effects, (Effects{{1, 46, 0}}));
        EXPECT_EQ(rng, before);
      } else {
        EXPECT_EQ(t, T(A::idle, 15));
        ++draws;
      }
      if (n > aip5) {
        EXPECT_EQ(f.effects, (Effects{{0, 91, 1}}));
      }
      if (n < reset_at) {
        EXPECT_EQ(f.var1(), n);
      }
    }
    EXPECT_EQ(f.vars, (Vars{0, 0, 0, 0}));
    EXPECT_EQ(rng, advanced(Rng(11), draws));
    f.decide(sand_raider_think, "SandRaider", rng);
    EXPECT_EQ(f.effects, (Effects{{0, 90, 0}, {0, 91, 0}}));
    EXPECT_EQ(f.var1(), 1);
  }
}

TEST(Act2Thinks, SandRaiderCases) {
  // clang-format off
  run_think_cases(
      sand_raider_think, "SandRaider",
      [](ThinkFixture& f) {
        f.in.aip = {50, 40, 30, 20, 5, 1, 60};
        f.var1() = 6;
        f.var2() = 1;
      },
      {
          {"charged in reach uses its skill and starts over",
           [](ThinkFixture& f) {
             f.in.in_reach = true;
             f.in.has_skill1 = true;
           },
           {}, 0, T(A::use_skill, 0), Vars{0, 0, 0, 0}, Effects{{0, 90, 1}}},
          {"hurt with kin retreats to it",
           [](ThinkFixture& f) {
             f.in.life_percent = 40;
             f.in.picked_found = true;
           },
           {}, 0, with_unit(T(A::approach, 0), 3), Vars{7, 1, 0, 0}},
          {"hurt without kin counts the retreat", [](ThinkFixture& f) { f.in.life_percent = 40; },
           {}, 0, T(A::approach, 0), Vars{7, 1, 1, 0}},
          {"in reach attack2 by aip7", [](ThinkFixture& f) { f.in.in_reach = true; },
           {roll_below(30), roll_below(60)}, 2, T(A::attack2)},
          {"uncharged and far sidesteps",
           [](ThinkFixture& f) {
             f.var1() = 1;
             f.var2() = 0;
             f.in.distance = 5;
           },
           {roll_below(40), side(0)}, 2, T(A::sidestep, 0), Vars{2, 0, 0, 0}},
          {"the overlay of aip6 = 1 is 150",
           [](ThinkFixture& f) {
             f.var1() = 4;
             f.var2() = 0;
           },
           {}, 0, T(A::idle, 16), Vars{5, 0, 0, 0}, Effects{{1, 150, 0}}},
      });
  // clang-format on
}

TEST(Act2Thinks, SandMaggotBurrowsAndSurfaces) {
  ThinkFixture f;
  f.in.aip = {0, 0, 0, 0, 10};
  f.in.life_percent = 24;
  f.in.has_skill1 = true;
  f.in.has_skill2 = true;
  f.in.has_second_unit = true;
  f.in.second_distance = 6;
  f.in.frame = 50;
  EXPECT_EQ(step(f, sand_maggot_think, "SandMaggot", {roll_below(20)}, 1),
            with_wait_max(T(A::use_skill, 1), 30));
  EXPECT_EQ(f.vars, (Vars{3, 60, 0, 0}));
  f.in.frame = 60;
  EXPECT_EQ(step(f, sand_maggot_think, "SandMaggot", {}, 0), with_wait_max(T(A::nothing), 20));
  f.in.frame = 61;
  EXPECT_EQ(step(f, sand_maggot_think, "SandMaggot", {}, 0), with_wait_max(T(A::use_skill, 0), 25));
  EXPECT_EQ(f.vars, (Vars{1, 71, 0, 0}));
  // Not before AI variable 2 has passed: the burrow step is skipped without its roll.
  f.in.frame = 70;
  f.in.aip[3] = 100;
  f.in.in_reach = true;
  EXPECT_EQ(step(f, sand_maggot_think, "SandMaggot", {kAnyRoll}, 1), T(A::attack1));
}

TEST(Act2Thinks, SandMaggotCases) {
  // clang-format off
  run_think_cases(
      sand_maggot_think, "SandMaggot", [](ThinkFixture& f) { aips(f, {50, 40, 2, 30, 10}); },
      {
          {"the second unit is struck",
           [](ThinkFixture& f) {
             f.in.has_second_unit = true;
             f.in.second_distance = 14;
           },
           {roll_below(40)}, 1, with_unit(T(A::attack2), 2)},
          {"sidesteps on a fifth of its decisions", {}, {roll_below(20), side(1)}, 2,
           with_point(T(A::sidestep, 6), 1, 0)},
          {"an egg becomes ready", {}, {roll_from(20), roll_below(50), side(0)}, 3,
           T(A::sidestep, 6), Vars{2, 0, 0, 0}},
          {"a ready egg is laid with Skill3",
           [](ThinkFixture& f) {
             f.var1() = 2;
             f.in.has_skill3 = true;
           },
           {roll_from(20), roll_below(50)}, 2, with_wait_max(T(A::use_skill, 2), 20),
           Vars{1, 0, 1, 0}},
          {"at most aip3 eggs", [](ThinkFixture& f) { f.var3() = 2; }, {roll_from(20)}, 1,
           with_wait_max(T(A::nothing), 12)},
      });
  // clang-format on
}

TEST(Act2Thinks, VultureFarNearAndTakeOff) {
  const auto at = [](std::int32_t x, std::int32_t y, bool same_room) {
    return [=](ThinkFixture& f) {
      f.in.own_x = x;
      f.in.own_y = y;
      f.in.same_room_as_target = same_room;
    };
  };
  const Think keep = with_point(T(A::keep_distance, 9), 0, 2);
  const Think lift = with_wait(with_point(T(A::keep_distance, 8), 8, 8), 12);
  // clang-format off
  run_think_cases(
      vulture_think, "Vulture",
      [](ThinkFixture& f) {
        f.in.aip = {50, 9, 20, 40, 0};
        f.in.target_x = 100;
        f.in.target_y = 100;
      },
      {
          {"q = 144 is not far", at(112, 100, false), {kAnyRoll}, 1,
           with_wait(T(A::nothing), 9)},
          {"q = 145 out of the room keeps its distance", at(112, 101, false), {}, 0, keep},
          {"13 away in the room takes off", at(113, 100, true), {roll_below(60), kAnyRoll}, 2,
           lift, std::nullopt, Effects{{8, 0, 0}}},
          {"a minion never takes off",
           [&at](ThinkFixture& f) {
             at(113, 100, true)(f);
             f.in.has_leader = true;
           },
           {kAnyRoll}, 1, with_wait(T(A::nothing), 9)},
          {"far, circling and in the air lands standing",
           [&at](ThinkFixture& f) {
             at(130, 100, false)(f);
             f.var1() = 5;
             f.in.airborne = true;
           },
           {}, 0, with_unit(with_wait(with_point(T(A::keep_distance, 2), 3, 9), 12), 5),
           Vars{-1, 0, 0, 0}, Effects{{7, 0, 0}}},
          {"weak prey lands it at once",
           [&at](ThinkFixture& f) {
             at(104, 100, true)(f);
             f.var1() = 5;
             f.in.airborne = true;
             f.in.weak_unit_near = true;
           },
           {}, 0, with_wait(with_point(T(A::keep_distance, 2), 3, 9), 12), Vars{-1, 0, 0, 0},
           Effects{{7, 0, 0}}},
          {"about to land on the ground strikes with wait 12",
           [&at](ThinkFixture& f) {
             at(101, 100, true)(f);
             f.var1() = 1;
             f.in.in_reach = true;
           },
           {roll_below(50)}, 1, with_wait(T(A::attack1), 12), Vars{8, 0, 0, 0}},
          {"landed skips the aip5 roll",
           [&at](ThinkFixture& f) {
             at(104, 100, true)(f);
             f.var1() = -1;
           },
           {roll_below(40), side(1)}, 2, with_wait(with_point(T(A::sidestep, 6), 1, 0), 12),
           Vars{0, 0, 0, 0}},
      });
  // clang-format on
  // The take-off leg count is (d & 7) | 24.
  ThinkFixture f;
  f.in.aip = {50, 9, 20, 40, 0};
  f.in.own_x = 113;
  f.in.target_x = 100;
  const std::uint32_t seed = seed_with_picks({roll_below(60)});
  Rng rng(seed);
  f.decide(vulture_think, "Vulture", rng);
  Rng replay = advanced(Rng(seed), 1);
  EXPECT_EQ(f.var1(), static_cast<std::int32_t>((replay.next() & 7u) | 24u));
}

TEST(Act2Thinks, VultureCirclingPoints) {
  const Think leg = with_wait(with_unit(T(A::walk_to_point, 8), 1), 12);
  const auto circling = [](std::int32_t v) {
    return [v](ThinkFixture& f) {
      f.in.aip = {50, 9, 20, 40, 0};
      f.in.own_x = 50;
      f.in.own_y = 50;
      f.in.target_x = 50;
      f.in.target_y = 50;
      f.in.distance = 20;
      f.var1() = v;
    };
  };
  // v = 2: n = -10, S = 20 and bound 20. Drawn on the vulture itself, the point is nudged
  // diagonally until 3k / 2 >= 20; drawn straight above it, it moves up only.
  const auto draws = [](std::uint32_t bx, std::uint32_t by) {
    return test::first_seed([=](Rng& r) { return r.next() % 20u == bx && r.next() % 20u == by; });
  };
  struct Case {
    std::uint32_t bx, by;
    std::int32_t x, y;
  };
  for (const Case& c : std::vector<Case>{{10, 10, 64, 64}, {10, 0, 50, 30}, {0, 19, 36, 63}}) {
    SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
    ThinkFixture f;
    circling(2)(f);
    const std::uint32_t seed = draws(c.bx, c.by);
    Rng rng(seed);
    EXPECT_EQ(f.decide(vulture_think, "Vulture", rng), with_point(leg, c.x, c.y));
    EXPECT_EQ(rng, advanced(Rng(seed), 2));
    EXPECT_EQ(f.vars, (Vars{1, c.x, c.y, 0}));
    EXPECT_EQ(f.effects, (Effects{{8, 0, 0}}));
  }
  // v = 24: drawn in target - 32 .. target + 31, pushed to an approximate distance of 36.
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    ThinkFixture f;
    circling(24)(f);
    f.in.own_x = 60;
    Rng rng(seed);
    const Think t = f.decide(vulture_think, "Vulture", rng);
    Rng replay(seed);
    const std::int64_t x0 = 50 - 32 + replay.below(64);
    const std::int64_t y0 = 50 - 32 + replay.below(64);
    ASSERT_GE(approx_distance(t.x - 60, t.y - 50), 36);
    if (approx_distance(x0 - 60, y0 - 50) >= 36) {
      EXPECT_EQ(t.x, x0);
      EXPECT_EQ(t.y, y0);
    }
    EXPECT_EQ(f.var1(), 23);
  }
  // A stored point far enough is kept, unless a landing point was found.
  ThinkFixture f;
  circling(6)(f);
  f.var2() = 70;
  f.var3() = 80;
  Rng rng(3);
  const Rng start = rng;
  EXPECT_EQ(f.decide(vulture_think, "Vulture", rng), with_point(leg, 70, 80));
  f.in.landing_point = IntPair{20, 25};
  EXPECT_EQ(f.decide(vulture_think, "Vulture", rng), with_point(leg, 20, 25));
  EXPECT_EQ(rng, start);
  EXPECT_EQ(f.vars, (Vars{4, 20, 25, 0}));
  // Too close to the stored point: a new one.
  f.in.landing_point.reset();
  f.var2() = 51;
  f.var3() = 50;
  f.decide(vulture_think, "Vulture", rng);
  EXPECT_EQ(rng, advanced(start, 2));
}

TEST(Act2Thinks, HostileParametersStayDefined) {
  // Extreme AI parameters and variables through every row: the arithmetic stays in range.
  for (const ThinkEntry& row : think_table(2)) {
    SCOPED_TRACE(std::string(row.name));
    for (const std::int32_t v : {INT_MIN, -1, INT_MAX}) {
      for (const bool reach : {false, true}) {
        ThinkFixture f;
        f.in.aip.fill(v);
        f.vars = {v, v, v, v};
        f.in.in_reach = reach;
        f.in.just_hit = reach;
        f.in.distance = v;
        f.in.frame = v;
        f.in.life_regen = v;
        f.in.life_percent = v;
        f.in.velocity = v;
        f.in.run = v;
        f.in.aidel = v;
        f.in.own_x = v;
        f.in.target_x = ~v;
        f.in.has_skill1 = f.in.has_skill2 = f.in.has_skill3 = f.in.has_skill4 = true;
        Rng rng(static_cast<std::uint32_t>(v));
        EXPECT_NE(f.decide(row.fn, row.name, rng).action, W(A::none));
      }
    }
  }
}

}  // namespace
}  // namespace krv::rules
