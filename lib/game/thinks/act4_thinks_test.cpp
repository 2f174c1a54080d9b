// The act 4 thinks: draw counts, state machines over several decisions, and the weighted options
// of Korvan and the Rovo crabs against weights worked by hand.
#include "game/thinks/act4_thinks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/thinks/think_registry.hpp"
#include "support/rng_steps.hpp"
#include "support/think_fixture.hpp"

namespace krv::rules {
namespace {

using test::advanced;
using test::FleeCall;
using test::kAnyRoll;
using test::roll_below;
using test::roll_from;
using test::seed_with_rolls;
using test::ThinkFixture;

Think think_of(ThinkAction action, std::int32_t arg = 0, std::uint8_t unit = 0) {
  Think t = make_think(action, arg);
  t.unit = unit;
  return t;
}

// The seed whose first draw d gives d % total == n.
std::uint32_t seed_with_remainder(std::uint32_t total, std::uint32_t n) {
  return test::first_seed([=](Rng& r) { return r.next() % total == n; });
}

TEST(Act4Thinks, EveryRowDecides) {
  for (const ThinkEntry& row : think_table(4)) {
    SCOPED_TRACE(row.name);
    ThinkFixture f;
    f.in.partner_found = true;
    Rng rng(7);
    EXPECT_NE(f.decide(row.fn, row.name, rng).action, static_cast<std::uint8_t>(ThinkAction::none));
  }
}

TEST(Act4Thinks, UberBossesDoNothingWithoutDrawing) {
  for (const std::string_view name : {"UberZerezero", "UberKorvan", "UberRovo"}) {
    ThinkFixture f;
    Rng rng(3);
    EXPECT_EQ(f.decide(uber_boss_think, name, rng), make_think(ThinkAction::nothing)) << name;
    EXPECT_EQ(rng, Rng(3));
    EXPECT_TRUE(f.effects.empty());
  }
}

TEST(Act4Thinks, VileDogStandsFirstThenRolls) {
  ThinkFixture f;
  f.in.in_reach = true;
  f.in.aip = {100, 9, 0, 0, 0, 0, 0, 0};
  Rng rng(11);
  EXPECT_EQ(f.decide(vile_dog_think, "VileDog", rng), make_think(ThinkAction::idle, 5));
  EXPECT_EQ(rng, Rng(11));
  EXPECT_EQ(f.var1(), 1);
  EXPECT_EQ(f.decide(vile_dog_think, "VileDog", rng), make_think(ThinkAction::attack1));
  EXPECT_EQ(rng, advanced(Rng(11), 1));
  f.in.in_reach = false;  // roll 0 .. 99 never below aip3 = 0
  EXPECT_EQ(f.decide(vile_dog_think, "VileDog", rng), make_think(ThinkAction::idle, 10));
  EXPECT_EQ(rng, advanced(Rng(11), 2));
}

TEST(Act4Thinks, DoomKnightDrawsBeforeLookingAtReach) {
  struct Case {
    bool in_reach;
    std::int32_t roll;
    Think want;
  };
  const Case cases[] = {
      {true, 10, make_think(ThinkAction::attack1)},
      {true, 60, make_think(ThinkAction::idle, 4)},
      {false, 10, make_think(ThinkAction::run_to, 7)},
      {false, 60, make_think(ThinkAction::idle, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    ThinkFixture f;
    f.in.in_reach = c.in_reach;
    f.in.aip = {50, 4, 50, 8, 0, 0, 0, 0};
    const std::uint32_t seed = seed_with_rolls({{static_cast<std::uint32_t>(c.roll),
                                                 static_cast<std::uint32_t>(c.roll) + 1}});
    Rng rng(seed);
    EXPECT_EQ(f.decide(doom_knight_think, "DoomKnight", rng), c.want);
    EXPECT_EQ(rng, advanced(Rng(seed), 1));
  }
}

TEST(Act4Thinks, VileMotherSpawnsWhileBelowItsCount) {
  ThinkFixture f;
  f.in.aip = {2, 3, 100, 0, 0, 0, 7, 0};
  f.in.spawn_point_found = true;
  f.in.kin_count = 2;
  Rng rng(5);
  EXPECT_EQ(f.decide(vile_mother_think, "VileMother", rng), make_think(ThinkAction::spawn, 2));
  EXPECT_EQ(f.var1(), 1);
  f.in.kin_count = 3;  // enough kin: the roll is spent, then the reach test
  f.in.in_reach = true;
  const Rng before = rng;
  EXPECT_EQ(f.decide(vile_mother_think, "VileMother", rng), make_think(ThinkAction::idle, 7));
  EXPECT_EQ(rng, advanced(before, 2));
  f.var1() = 2;  // all spawned: no spawn roll, straight at the target
  f.in.in_reach = false;
  const Rng later = rng;
  EXPECT_EQ(f.decide(vile_mother_think, "VileMother", rng), make_think(ThinkAction::approach, 7));
  EXPECT_EQ(rng, later);
}

TEST(Act4Thinks, SidestepAndFleeDrawsOnceMoreThanTheRollsBeforeIt) {
  // VileMother: the spawn roll and roll aip5 fail, roll aip6 passes, then the side draw.
  ThinkFixture f;
  f.in.aip = {1, 0, 0, 0, 0, 100, 0, 0};
  f.script_flee({false});
  const std::uint32_t seed = 3;
  Rng rng(seed);
  const Think t = f.decide(vile_mother_think, "VileMother", rng);
  Rng copy = advanced(Rng(seed), 3);
  Think want = make_think(ThinkAction::sidestep, 4);
  want.x = static_cast<std::int32_t>((copy.next() >> 7) & 1u);
  EXPECT_EQ(t, want);  // the hook refused, the sidestep stands
  EXPECT_EQ(rng, advanced(Rng(seed), 4));
  EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{4, false, 0}}));
}

TEST(Act4Thinks, AbyssKnightCountsItsSkillDown) {
  ThinkFixture f;
  f.in.has_skill1 = true;
  f.in.distance = 20;
  f.in.aip = {0, 0, 0, 0, 10, 3, 0, 0};  // aip7 0: the approach roll never passes
  Rng rng(9);
  std::vector<Think> got;
  std::vector<std::int32_t> vars;
  for (int i = 0; i < 5; ++i) {
    got.push_back(f.decide(abyss_knight_think, "AbyssKnight", rng));
    vars.push_back(f.var1());
  }
  const Think skill = make_think(ThinkAction::use_skill, 0);
  const Think idle = make_think(ThinkAction::idle, 15);
  EXPECT_EQ(got, (std::vector<Think>{skill, idle, idle, idle, skill}));
  EXPECT_EQ(vars, (std::vector<std::int32_t>{3, 2, 1, 0, 3}));
  EXPECT_EQ(rng, advanced(Rng(9), 3));  // one roll per idle decision

  // Close to the target the countdown restarts before the skill test: no skill.
  f.var1() = 0;
  f.in.distance = 5;
  EXPECT_EQ(f.decide(abyss_knight_think, "AbyssKnight", rng), idle);
  EXPECT_EQ(f.var1(), 2);
}

TEST(Act4Thinks, AbyssKnightSpendsAnUnusedDrawBeforeApproaching) {
  ThinkFixture f;
  f.var1() = 2;
  f.in.aip = {0, 0, 0, 0, 0, 0, 100, 0};
  Rng rng(4);
  EXPECT_EQ(f.decide(abyss_knight_think, "AbyssKnight", rng), make_think(ThinkAction::approach, 7));
  EXPECT_EQ(rng, advanced(Rng(4), 2));
  // The second skill first, while it was not used and life is low.
  f.in.has_skill2 = true;
  f.in.life_percent = 10;
  f.in.aip[0] = 50;
  f.in.aip[1] = 100;
  EXPECT_EQ(f.decide(abyss_knight_think, "AbyssKnight", rng),
            think_of(ThinkAction::use_skill, 1, 1));
  f.in.effect_active = true;  // already used: no roll for it
  const Rng before = rng;
  EXPECT_EQ(f.decide(abyss_knight_think, "AbyssKnight", rng), make_think(ThinkAction::approach, 7));
  EXPECT_EQ(rng, advanced(before, 2));
}

TEST(Act4Thinks, FingerMageRunBonus) {
  struct Case {
    std::int32_t velocity;
    std::int32_t run;
    std::int32_t bonus;  // -1: left alone
  };
  const Case cases[] = {
      {0, 10, -1}, {-3, 10, -1}, {4, 10, 120}, {10, 15, 50}, {10, 10, -1}, {10, 5, -1},
      {1, INT32_MAX, 120},  // run x 100 past int32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity << " " << c.run);
    ThinkFixture f;
    std::int32_t bonus = -1;
    f.in.speed_bonus = &bonus;
    f.in.velocity = c.velocity;
    f.in.run = c.run;
    f.in.life_percent = 10;
    f.in.distance = 3;
    f.in.aip = {0, 0, 50, 0, 0, 5, 0, 0};
    f.var1() = 1;
    const std::uint32_t seed = seed_with_rolls({roll_from(25)});
    Rng rng(seed);
    EXPECT_EQ(f.decide(finger_mage_think, "FingerMage", rng), make_think(ThinkAction::nothing));
    EXPECT_EQ(bonus, c.bonus);
    EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{14, false, 0}}));
    EXPECT_EQ(rng, advanced(Rng(seed), 1));
  }
}

TEST(Act4Thinks, FingerMageFleesUntilItsCountPassesAip6) {
  ThinkFixture f;
  f.in.life_percent = 20;
  f.in.distance = 5;
  f.in.aip = {0, 0, 50, 30, 0, 2, 0, 0};
  f.script_flee({}, true);
  const std::uint32_t seed = seed_with_rolls({roll_from(25), roll_from(25), kAnyRoll});
  Rng rng(seed);
  const Think nothing = make_think(ThinkAction::nothing);
  EXPECT_EQ(f.decide(finger_mage_think, "FingerMage", rng), nothing);  // starts fleeing
  EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{9, false, 0}}));
  EXPECT_EQ(rng, Rng(seed));
  for (std::int32_t n = 1; n <= 2; ++n) {
    EXPECT_EQ(f.decide(finger_mage_think, "FingerMage", rng), nothing);
    EXPECT_EQ(f.var2(), n);
    EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{14, false, 0}}));
  }
  EXPECT_EQ(f.decide(finger_mage_think, "FingerMage", rng), make_think(ThinkAction::idle, 15));
  EXPECT_EQ(f.var1(), 0);
  EXPECT_EQ(f.var2(), 3);
  EXPECT_TRUE(f.flee_calls.empty());
  EXPECT_EQ(rng, advanced(Rng(seed), 3));

  // Life above aip3: the raw roll is not drawn.
  f.var1() = 1;
  f.in.life_percent = 60;
  const Rng before = rng;
  EXPECT_EQ(f.decide(finger_mage_think, "FingerMage", rng), make_think(ThinkAction::idle, 15));
  EXPECT_EQ(rng, before);
}

TEST(Act4Thinks, RegurgitatorFetchesEatsAndFlees) {
  ThinkFixture f;
  f.in.has_skill1 = true;
  f.in.corpse_found = true;
  f.in.own_x = 100;
  f.in.own_y = 100;
  f.in.picked_x = 101;
  f.in.picked_y = 100;
  f.in.picked_distance_sq = 1;
  f.in.picked_id = 77;
  f.in.ai_var4_is_1 = true;
  f.in.linked_mode = 12;
  f.in.aip = {0, 100, 0, 0, 0, 10, 0, 0};
  f.script_flee({}, true);
  Rng rng(21);
  struct Step {
    bool in_reach;
    Think want;
    std::int32_t var1;
    std::vector<FleeCall> flee;
  };
  const Step steps[] = {
      {false, think_of(ThinkAction::approach_plain, 1, 3), 2, {}},  // fetch
      {false, make_think(ThinkAction::idle, 8), 3, {}},            // arrived
      {false, think_of(ThinkAction::use_skill, 0, 3), 4, {}},      // eats
      {true, make_think(ThinkAction::nothing), 4, {{8, true, 0}}},
      {false, make_think(ThinkAction::attack2), 5, {}},
      {false, make_think(ThinkAction::nothing), 0, {{16, true, 0}}},  // flight
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.var1);
    f.in.in_reach = s.in_reach;
    EXPECT_EQ(f.decide(regurgitator_think, "Regurgitator", rng), s.want);
    EXPECT_EQ(f.var1(), s.var1);
    EXPECT_EQ(f.var2(), 77);
    EXPECT_EQ(f.flee_calls, s.flee);
  }
  EXPECT_EQ(rng, advanced(Rng(21), 1));  // the fetch roll alone
}

TEST(Act4Thinks, RegurgitatorGoingStateCountsThenArrives) {
  struct Case {
    const char* name;
    bool ok;
    std::int32_t picked_x;
    std::int32_t var3;
    Think want;  // the action `idle` 8 or a reset's random walk (action walk_by)
    std::int32_t var1, var3_after;
  };
  const Case cases[] = {
      {"near the corpse", true, 101, 4, make_think(ThinkAction::idle, 8), 3, 4},
      {"still far: counts and is taken as arrived", true, 110, 2, make_think(ThinkAction::idle, 8),
       3, 3},
      {"far too long", true, 110, 6, make_think(ThinkAction::walk_by, 8), 0, 0},
      {"corpse gone", false, 101, 0, make_think(ThinkAction::walk_by, 8), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThinkFixture f;
    f.var1() = 2;
    f.var2() = 55;
    f.var3() = c.var3;
    f.in.ai_var4_is_1 = c.ok;
    f.in.linked_mode = 12;
    f.in.own_x = 100;
    f.in.picked_x = c.picked_x;
    Rng rng(2);
    Think t = f.decide(regurgitator_think, "Regurgitator", rng);
    const bool walked = c.want.action == static_cast<std::uint8_t>(ThinkAction::walk_by);
    if (walked) {
      Rng copy(2);
      EXPECT_EQ(t, random_walk(copy, 8));
      EXPECT_EQ(rng, advanced(Rng(2), 4));
      EXPECT_EQ(f.var2(), 0);
    } else {
      EXPECT_EQ(t, c.want);
      EXPECT_EQ(rng, Rng(2));
    }
    EXPECT_EQ(f.var1(), c.var1);
    EXPECT_EQ(f.var3(), c.var3_after);
  }
}

TEST(Act4Thinks, RegurgitatorNearTestIsSafeForHugeRadii) {
  ThinkFixture f;
  f.in.corpse_found = true;
  f.in.picked_distance_sq = INT32_MAX;
  f.in.picked_x = INT32_MIN;  // sq far past 64 bits: no fetch at close range
  f.in.own_x = INT32_MAX;
  f.in.aip = {0, 100, 0, 100, 100, INT32_MAX, 0, 0};
  Rng rng(8);
  EXPECT_EQ(f.decide(regurgitator_think, "Regurgitator", rng),
            think_of(ThinkAction::approach_plain, 1, 3));  // roll aip5 passes
  EXPECT_EQ(rng, advanced(Rng(8), 1));
  EXPECT_EQ(f.var1(), 2);
}

TEST(Act4Thinks, TrappedSoulQuadrants) {
  struct Case {
    const char* name;
    std::int32_t tx, ty;
    Think want;
    std::int32_t var2;
  };
  const Case cases[] = {
      {"own sub-tile", 50, 50, make_think(ThinkAction::attack1), 45},
      {"west-south", 49, 51, make_think(ThinkAction::attack1), 45},
      {"east-north", 51, 49, make_think(ThinkAction::attack2), 45},
      {"east-south", 51, 51, make_think(ThinkAction::skill1), 15},
      {"west-north", 49, 49, make_think(ThinkAction::skill1), 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThinkFixture f;
    f.var1() = 1;
    f.in.in_reach = true;
    f.in.frame = 10;
    f.in.own_x = 50;
    f.in.own_y = 50;
    f.in.target_x = c.tx;
    f.in.target_y = c.ty;
    Rng rng(1);
    EXPECT_EQ(f.decide(trapped_soul_think, "TrappedSoul", rng), c.want);
    EXPECT_EQ(f.var2(), c.var2);
    EXPECT_EQ(rng, Rng(1));
  }
}

TEST(Act4Thinks, TrappedSoulWakesOnceAndWaitsForItsFrame) {
  ThinkFixture f;
  f.in.frame = 30;
  f.in.distance = 3;
  f.in.in_reach = true;
  Rng rng(1);
  EXPECT_EQ(f.decide(trapped_soul_think, "TrappedSoul", rng), make_think(ThinkAction::skill2));
  EXPECT_EQ(f.var1(), 1);
  EXPECT_EQ(f.var2(), 30);
  // Its attack frame not passed yet.
  EXPECT_EQ(f.decide(trapped_soul_think, "TrappedSoul", rng), make_think(ThinkAction::skill1));
  f.in.distance = 5;
  EXPECT_EQ(f.decide(trapped_soul_think, "TrappedSoul", rng), make_think(ThinkAction::skill1));
  f.var1() = 0;
  EXPECT_EQ(f.decide(trapped_soul_think, "TrappedSoul", rng), make_think(ThinkAction::idle, 15));
  f.in.frame = INT32_MAX;  // the next frame saturates
  f.in.distance = 0;
  f.var1() = 1;
  f.var2() = 0;
  EXPECT_EQ(f.decide(trapped_soul_think, "TrappedSoul", rng), make_think(ThinkAction::attack1));
  EXPECT_EQ(f.var2(), INT32_MAX);
}

TEST(Act4Thinks, RozirMarksFirstSightOnceAndSpendsItsWaitFirst) {
  ThinkFixture f;
  f.in.in_reach = true;
  f.in.aip = {100, 0, 0, 0, 0, 0, 0, 0};
  Rng rng(6);
  EXPECT_EQ(f.decide(rozir_think, "Rozir", rng), make_think(ThinkAction::attack1));
  EXPECT_EQ(f.effects, (std::vector<ThinkEffect>{{13, 0, 0}}));
  EXPECT_EQ(f.var1(), 1);
  EXPECT_EQ(f.decide(rozir_think, "Rozir", rng), make_think(ThinkAction::attack1));
  EXPECT_TRUE(f.effects.empty());
  f.var2() = 7;
  const Rng before = rng;
  EXPECT_EQ(f.decide(rozir_think, "Rozir", rng), make_think(ThinkAction::idle, 7));
  EXPECT_EQ(f.var2(), 0);
  EXPECT_EQ(rng, before);
}

TEST(Act4Thinks, RozirStreaksSkillsAndKeepsItsDistance) {
  Think strike = make_think(ThinkAction::use_skill, 0);
  strike.at_target = 1;
  Think keep = make_think(ThinkAction::keep_distance, 6);
  keep.x = 9;
  keep.y = 2;
  struct Case {
    const char* name;
    bool in_reach, skill1;
    std::int32_t distance, var3;
    std::int32_t draws;
    Think want;
    std::int32_t var2, var3_after;
  };
  const Case cases[] = {
      {"streak attack without a roll", true, false, 1, 2, 0, make_think(ThinkAction::attack1), 0,
       1},
      {"no streak, roll fails, skill", true, true, 1, 0, 2, strike, 4, 6},
      {"close with a streak approaches", false, true, 5, 1, 0, make_think(ThinkAction::approach, 7),
       0, 1},
      {"close, skill roll", false, true, 5, 0, 1, strike, 4, 6},
      {"far, no approach roll", false, false, 11, 0, 1, keep, 0, 0},
      {"between", false, false, 10, 0, 1, make_think(ThinkAction::idle, 15), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThinkFixture f;
    f.var1() = 1;
    f.var3() = c.var3;
    f.in.in_reach = c.in_reach;
    f.in.has_skill1 = c.skill1;
    f.in.distance = c.distance;
    f.in.aip = {0, 0, 100, 100, 4, 6, 0, 0};
    Rng rng(3);
    EXPECT_EQ(f.decide(rozir_think, "Rozir", rng), c.want);
    EXPECT_EQ(rng, advanced(Rng(3), c.draws));
    EXPECT_EQ(f.var2(), c.var2);
    EXPECT_EQ(f.var3(), c.var3_after);
  }
}

TEST(Act4Thinks, UberRozirSkillsFirstThenRozirWithoutFirstSight) {
  ThinkFixture f;
  f.in.has_skill2 = true;
  Rng rng(1);
  EXPECT_EQ(f.decide(uber_rozir_think, "UberRozir", rng), think_of(ThinkAction::use_skill, 1, 1));
  f.in.effect_active = true;
  f.in.clear_line = false;
  Think blocked = think_of(ThinkAction::use_skill, 2, 1);
  blocked.at_target = 1;
  EXPECT_EQ(f.decide(uber_rozir_think, "UberRozir", rng), blocked);
  f.in.clear_line = true;
  f.var2() = 3;
  EXPECT_EQ(f.decide(uber_rozir_think, "UberRozir", rng), make_think(ThinkAction::idle, 3));
  EXPECT_EQ(f.var1(), 0);
  EXPECT_TRUE(f.effects.empty());
  EXPECT_EQ(rng, Rng(1));
}

TEST(Act4Thinks, OblivionKnightSkillFramesSaturate) {
  ThinkFixture f;
  f.in.has_skill4 = true;
  f.in.distance = 1;
  f.in.frame = INT32_MAX - 5;
  f.in.aip = {10, 0, 100, 0, 0, 0, 0, 0};
  Rng rng(1);
  EXPECT_EQ(f.decide(oblivion_knight_think, "OblivionKnight", rng),
            make_think(ThinkAction::use_skill, 3));
  EXPECT_EQ(f.var1(), INT32_MAX);
  // The state already on the target: towards a kin unit farther from the target than the knight.
  f.in.effect_active = true;
  f.in.picked_found = true;
  f.in.picked_distance_sq = 2500;
  f.in.picked_x = 3;
  EXPECT_EQ(f.decide(oblivion_knight_think, "OblivionKnight", rng),
            think_of(ThinkAction::approach, 4, 3));
  // Otherwise it runs away and does nothing more when the walk starts.
  f.in.picked_x = 1;
  f.script_flee({true});
  EXPECT_EQ(f.decide(oblivion_knight_think, "OblivionKnight", rng),
            make_think(ThinkAction::nothing));
  EXPECT_EQ(f.speed, 50);
  EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{10, true, 0}}));
  EXPECT_EQ(rng, Rng(1));
}

TEST(Act4Thinks, MegademonEndsItsTimedSkillAndSaturatesItsFrame) {
  ThinkFixture f;
  f.in.has_skill1 = true;
  f.in.distance = 1;
  f.in.skill_level_step = 5;
  f.in.timed_skill_on = true;
  f.in.aip = {100, 0, 0, 0, 0, 0, 0, 0};
  Rng rng(2);
  // Within the skill's range while it runs: end it, then the approach roll fails.
  EXPECT_EQ(f.decide(megademon_think, "Megademon", rng), make_think(ThinkAction::idle, 10));
  EXPECT_EQ(f.effects, (std::vector<ThinkEffect>{{0, 12, 0}}));
  EXPECT_EQ(rng, advanced(Rng(2), 1));
  f.in.timed_skill_on = false;
  f.in.frame = INT32_MAX - 1;
  f.in.aip[5] = 1000;
  EXPECT_EQ(f.decide(megademon_think, "Megademon", rng), make_think(ThinkAction::use_skill, 0));
  EXPECT_EQ(f.var1(), INT32_MAX);
  EXPECT_TRUE(f.effects.empty());
}

// Korvan's weighted options.

ThinkFixture& korvan_base(ThinkFixture& f) {
  f.in.anchor_set = true;
  f.in.anchor_x = 100;
  f.in.anchor_y = 100;
  f.in.own_x = 100;
  f.in.own_y = 100;
  f.in.target_not_merc = true;
  f.in.ai_var4_is_1 = true;
  return f;
}

// Case R: in reach, low target life, marked, lightning the weaker resistance, near the anchor
// on the boss level.
void korvan_case_r(ThinkFixture& f) {
  f.in.in_reach_copy = true;
  f.in.target_life_percent = 10;
  f.in.target_marked = true;
  f.in.target_lightning_resist = 20;
  f.in.target_fire_resist = 40;
  f.in.boss_level = true;
  f.in.picked_x = 110;
  f.in.picked_y = 100;
}

TEST(KorvanWeights, CasesWorkedByHand) {
  {
    SCOPED_TRACE("R: in reach, low target life, marked, near the anchor on the boss level");
    ThinkFixture f;
    korvan_case_r(korvan_base(f));
    EXPECT_EQ(korvan_weights(f.in, 100, 100),
              (KorvanWeights{0, 0, 50, 70, 0, 40, 14, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0}));
  }
  {
    SCOPED_TRACE("S: clear line, 28 away, fire weak, P 1, danger near the anchor");
    ThinkFixture f;
    korvan_base(f);
    f.in.target_x = 130;
    f.in.target_y = 100;
    f.in.target_fire_resist = 10;
    f.in.target_lightning_resist = 30;
    f.in.target_is_hero = 1;
    f.in.target_rating = 70;
    f.in.target_skill1 = 59;
    f.in.way_clear = false;
    EXPECT_EQ(korvan_weights(f.in, 100, 100),
              (KorvanWeights{0, 0, 0, 0, 0, 0, 35, 0, 20, 0, 30, 0, 20, 15, 0, 0, 0}));
  }
  {
    SCOPED_TRACE("S: P 4 far beyond the anchor range");
    ThinkFixture f;
    korvan_base(f);
    f.in.target_x = 220;
    f.in.target_y = 100;
    f.in.target_is_hero = 4;
    EXPECT_EQ(korvan_weights(f.in, 100, 100),
              (KorvanWeights{0, 0, 0, 0, 0, 0, 30, 0, 10, 0, 0, 0, 10, 15, 60, 0, 0}));
  }
  {
    SCOPED_TRACE("T: blocked line, P 1, far; near, but option 15 closed by the blocked way");
    ThinkFixture f;
    korvan_base(f);
    f.in.clear_line = false;
    f.in.anchor_x = 0;
    f.in.target_x = 200;
    f.in.target_y = 100;
    f.in.target_is_hero = 1;
    f.in.boss_level = true;
    f.in.picked_x = 10;
    f.in.picked_y = 100;
    f.in.way_clear = false;
    EXPECT_EQ(korvan_weights(f.in, 0, 100),
              (KorvanWeights{0, 0, 0, 0, 5, 0, 0, 0, 20, 15, 0, 0, 15, 25, 60, 0, 0}));
  }
}

TEST(WeightedOption, RunningSumsAboveTheDraw) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> weights;
    std::uint32_t n;  // the wanted draw % total
    std::optional<std::int32_t> want;
  };
  const Case cases[] = {
      {"just below a sum", {0, 3, 2, 0, 5}, 2, 1},
      {"equal to a sum takes the next index", {0, 3, 2, 0, 5}, 3, 2},
      {"equal to the last inner sum", {0, 3, 2, 0, 5}, 5, 4},
      {"power of two", {1, 1, 2, 4}, 4, 3},
      {"negative weights count", {4, -2, 6}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t total = 0;
    for (const std::int64_t w : c.weights) total += w;
    const std::uint32_t seed = seed_with_remainder(static_cast<std::uint32_t>(total), c.n);
    Rng rng(seed);
    EXPECT_EQ(weighted_option(c.weights, rng), c.want);
    EXPECT_EQ(rng, advanced(Rng(seed), 1));
  }
  // No positive total: no draw, N = 0.
  Rng rng(5);
  EXPECT_EQ(weighted_option(std::vector<std::int64_t>{-5, 3, 1}, rng), std::nullopt);
  EXPECT_EQ(weighted_option(std::vector<std::int64_t>{2, -5}, rng), 0);
  EXPECT_EQ(weighted_option(std::vector<std::int64_t>(17, 0), rng), std::nullopt);
  EXPECT_EQ(rng, Rng(5));
}

TEST(Korvan, PendingOptionsAndTheEighthSkill) {
  struct Case {
    const char* name;
    std::int32_t var1;
    bool skill8, skill1, timed;
    Think want;
    std::int32_t var1_after;
  };
  const Case cases[] = {
      {"repeat of option 5 skips slot 8", 5, true, true, false,
       make_think(ThinkAction::use_skill, 0), 5},
      {"option 5 with the timed skill on", 5, false, true, true, make_think(ThinkAction::idle, 2),
       0},
      {"option 5 without Skill1", 5, false, false, false, make_think(ThinkAction::idle, 2), 0},
      {"slot 8 before any other option", 2, true, false, false,
       make_think(ThinkAction::use_skill, 7), 0},
      {"option 3", 3, false, false, false, make_think(ThinkAction::attack2), 0},
      {"option 4", 4, false, false, false, make_think(ThinkAction::skill4), 0},
      {"option 11 at difficulty 2", 11, false, false, false, make_think(ThinkAction::idle, 4), 0},
      {"out of range", 40, false, false, false, make_think(ThinkAction::idle, 4), 0},
      {"option 15 without the seventh skill", 15, false, false, false,
       make_think(ThinkAction::idle, 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThinkFixture f;
    korvan_base(f);
    f.in.difficulty = 2;
    f.var1() = c.var1;
    f.in.has_skill8 = c.skill8;
    f.in.has_skill1 = c.skill1;
    f.in.timed_skill_on = c.timed;
    Rng rng(12);
    EXPECT_EQ(f.decide(korvan_think, "Korvan", rng), c.want);
    EXPECT_EQ(f.var1(), c.var1_after);
    EXPECT_EQ(rng, Rng(12));
    const bool ends_timed = c.var1 == 5 && c.skill1 && c.timed;
    const std::vector<ThinkEffect> ended = {{0, 12, 0}};
    EXPECT_EQ(f.effects, ends_timed ? ended : std::vector<ThinkEffect>());
  }
}

TEST(Korvan, DrawnOptionAndTheAnchorEffect) {
  // Case R weights without anchor: total 184; N = 50 equals the sum up to option 2, so 3.
  ThinkFixture f;
  korvan_case_r(korvan_base(f));
  f.in.anchor_set = false;
  f.in.has_skill8 = true;
  f.in.effect_active = true;  // slot 8 held back
  const std::uint32_t seed = seed_with_remainder(184, 50);
  Rng rng(seed);
  EXPECT_EQ(f.decide(korvan_think, "Korvan", rng), make_think(ThinkAction::attack2));
  EXPECT_EQ(rng, advanced(Rng(seed), 1));
  EXPECT_EQ(f.effects, (std::vector<ThinkEffect>{{14, 100, 100}}));
}

TEST(Korvan, EighthSkillUnlessOptionFiveIsDrawn) {
  struct Case {
    std::uint32_t n;  // of the case R total 184: option 3 below 120, option 5 from 120 to 159
    Think want;
    std::int32_t var1;
  };
  const Case cases[] = {
      {100, make_think(ThinkAction::use_skill, 7), 0},
      {130, make_think(ThinkAction::use_skill, 0), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ThinkFixture f;
    korvan_case_r(korvan_base(f));
    f.in.has_skill8 = true;
    f.in.has_skill1 = true;
    Rng rng(seed_with_remainder(184, c.n));
    EXPECT_EQ(f.decide(korvan_think, "Korvan", rng), c.want);
    EXPECT_EQ(f.var1(), c.var1);
  }
}

TEST(Korvan, WithoutARealTarget) {
  ThinkFixture f;
  korvan_base(f);
  f.in.has_real_target = false;
  f.in.has_skill8 = true;
  Rng rng(1);
  EXPECT_EQ(f.decide(korvan_think, "Korvan", rng), think_of(ThinkAction::use_skill, 7, 1));
  EXPECT_EQ(rng, advanced(Rng(1), 1));
  f.in.has_skill8 = false;
  f.in.own_spot_blocked = true;
  const Rng before = rng;
  Rng copy = rng;
  EXPECT_EQ(f.decide(korvan_think, "Korvan", rng), random_walk(copy, 5));
  EXPECT_EQ(f.speed, 20);
  EXPECT_EQ(rng, advanced(before, 4));
  f.in.own_spot_blocked = false;
  const std::uint32_t seed = test::first_seed([](Rng& r) { return r.next() % 1000u == 0; });
  Rng zero(seed);
  EXPECT_EQ(f.decide(korvan_think, "Korvan", zero), make_think(ThinkAction::skill4));
}

TEST(Korvan, BackToTheAnchor) {
  Think full;
  full.action = static_cast<std::uint8_t>(ThinkAction::walk_to_point2);
  full.x = 100;
  full.y = 90;
  full.unit = 1;
  Think half = full;
  half.x = 107;  // half of the gap 15 on each axis
  half.y = 97;
  struct Case {
    std::vector<bool> answers;
    Think want;
    std::size_t calls;
  };
  const Case cases[] = {
      {{true}, full, 1},
      {{false, true}, half, 2},
      {{false, false}, make_think(ThinkAction::idle, 2), 2},
  };
  for (const Case& c : cases) {
    ThinkFixture f;
    korvan_base(f);
    f.in.anchor_y = 90;
    f.in.own_x = 110;
    f.in.own_y = 100;
    f.var1() = 14;
    f.script_flee(c.answers);
    Rng rng(1);
    EXPECT_EQ(f.decide(korvan_think, "Korvan", rng), c.want);
    EXPECT_EQ(f.speed, 50);
    EXPECT_EQ(f.flee_calls, std::vector<FleeCall>(c.calls, FleeCall{-1, false, 0}));
  }
}

// The Rovo crabs.

// Case S: 30 from a target of P 1, at 80 percent life on difficulty 1, one clone
// made.
void rovo_case_s(ThinkFixture& f) {
  f.in.difficulty = 1;
  f.in.life_percent = 80;
  f.var2() = 1;
  f.in.own_x = 100;
  f.in.own_y = 100;
  f.in.target_x = 132;
  f.in.target_y = 100;
  f.in.target_is_hero = 1;
}

TEST(RovoCrabWeights, CasesWorkedByHand) {
  {
    SCOPED_TRACE("R: full life on difficulty 1, weak target, blocked line");
    ThinkFixture f;
    f.in.difficulty = 1;
    f.in.in_reach_copy = true;
    f.in.target_life_percent = 20;
    f.in.clear_line = false;
    EXPECT_EQ(rovo_crab_weights(f.in, 0, 0),
              (RovoCrabWeights{0, 50, 0, 0, 0, 0, 0, 0, 20, 30, 200, 0, 0, 0, 40, 0}));
  }
  {
    SCOPED_TRACE("S: u 30, P 1, no danger, Q 50, one clone made");
    ThinkFixture f;
    rovo_case_s(f);
    f.in.target_rating = 90;
    EXPECT_EQ(rovo_crab_weights(f.in, 80, 100),
              (RovoCrabWeights{0, 120, 5, 5, 5, 0, 5, 0, 0, 40, 0, -10, 80, 60, 30, 10}));
  }
  {
    SCOPED_TRACE("S: close, P 4, far beyond the anchor range");
    ThinkFixture f;
    f.in.difficulty = 2;
    f.in.target_x = 10;
    f.in.target_is_hero = 4;
    f.in.target_rating = 61;
    f.var2() = 5;
    EXPECT_EQ(rovo_crab_weights(f.in, 120, 0),
              (RovoCrabWeights{0, 100, 0, 25, 5, 60, 30, 0, 70, 40, 0, 70, 80, 85, 55, 0}));
  }
  {
    SCOPED_TRACE("T: difficulty 0, half life, a dangerous second skill near the anchor");
    ThinkFixture f;
    f.in.life_percent = 50;
    f.in.clear_line = false;
    f.in.target_is_hero = 3;
    f.in.target_skill2 = 51;
    f.in.target_skill2_level = 4;
    f.in.own_x = 100;
    f.in.own_y = 100;
    f.in.target_x = 150;
    f.in.target_y = 100;
    EXPECT_EQ(rovo_crab_weights(f.in, 100, 100),
              (RovoCrabWeights{0, 175, 20, 20, 20, 0, 20, 0, 80, 70, 0, 0, 0, 50, 50, 0}));
  }
}

TEST(RovoCrab, NegativeWeightCountsInTheDraw) {
  // The case S weights above: total 350, running sums ... 180 at option 9, 170 at option 11.
  struct Case {
    std::uint32_t n;
    Think want;
  };
  const Case cases[] = {
      {175, make_think(ThinkAction::use_skill, 2)},  // below 180: option 9
      {180, make_think(ThinkAction::use_skill, 1)},  // 180, 180, 170 not above: option 12
      {345, with_wait(make_think(ThinkAction::idle, 5), 0)},  // option 15 summons
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ThinkFixture f;
    rovo_case_s(f);
    f.in.anchor_set = true;
    f.in.anchor_x = 80;
    f.in.anchor_y = 100;
    const std::uint32_t seed = seed_with_remainder(350, c.n);
    Rng rng(seed);
    EXPECT_EQ(f.decide(rovo_crab_think, "RovoCrab", rng), with_wait(c.want, 25));
    EXPECT_EQ(rng, advanced(Rng(seed), 1));
    EXPECT_EQ(f.var1(), 0);  // never written
    const std::vector<ThinkEffect> clone = {{17, 0, 0}};
    EXPECT_EQ(f.effects, c.n == 345 ? clone : std::vector<ThinkEffect>());
  }
}

TEST(RovoCrab, OptionResults) {
  Think keep = make_think(ThinkAction::keep_distance, 12);
  keep.y = 2;
  Think home = make_think(ThinkAction::walk_to_point2);
  home.x = 7;
  home.y = 9;
  home.unit = 1;
  Think spot = think_of(ThinkAction::use_skill, 4, 1);
  spot.x = 3;
  spot.y = 4;
  struct Case {
    const char* name;
    std::string_view ai;
    std::int32_t option;
    bool real_target;
    bool room_spot;
    Think want;
  };
  const Case cases[] = {
      {"option 1 at difficulty 2", "RovoCrab", 1, true, false, make_think(ThinkAction::idle, 5)},
      {"keep distance, own unit without a target", "RovoCrab", 6, false, false, [&] {
         Think t = keep;
         t.unit = 1;
         return t;
       }()},
      {"home", "RovoCrab", 5, true, false, home},
      {"eighth option without a target", "RovoCrab", 8, false, false,
       make_think(ThinkAction::idle, 5)},
      {"eighth option: the mana test", "RovoCrab", 8, true, false,
       make_think(ThinkAction::use_skill, 5)},
      {"skill at a room spot", "RovoCrab", 14, true, true, spot},
      {"no room spot", "RovoCrab", 14, true, false, make_think(ThinkAction::idle, 5)},
      {"attack2", "RovoCrab", 10, true, false, make_think(ThinkAction::attack2)},
      {"clone maps 9 to 2", "RovoCrabClone", 9, true, false, keep},
      {"clone maps 15 to 2", "RovoCrabClone", 15, true, false, keep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThinkFixture f;
    f.in.difficulty = 2;
    f.in.partner_found = true;
    f.in.anchor_set = true;
    f.in.anchor_x = 7;
    f.in.anchor_y = 9;
    f.in.has_skill6 = true;
    f.in.target_max_life = 10;
    f.in.target_max_mana = 5;
    f.in.has_real_target = c.real_target;
    f.var1() = c.option;
    if (c.room_spot) f.in.room_spot = [] { return std::optional<IntPair>{{3, 4}}; };
    Rng rng(1);
    EXPECT_EQ(f.decide(rovo_crab_think, c.ai, rng), with_wait(c.want, 25));
    EXPECT_EQ(rng, Rng(1));
    EXPECT_TRUE(f.effects.empty());
  }
}

TEST(RovoCrab, SidestepOptionDrawsItsSideBeforeTheFlight) {
  ThinkFixture f;
  f.in.anchor_set = true;
  f.var1() = 3;
  f.script_flee({true});
  Rng rng(17);
  Rng copy(17);
  Think want = make_think(ThinkAction::sidestep, 6);
  want.x = static_cast<std::int32_t>((copy.next() >> 7) & 1u);
  want.y = 1;
  want.wait = 25;
  EXPECT_EQ(f.decide(rovo_crab_think, "RovoCrab", rng), want);
  EXPECT_EQ(rng, copy);
  EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{6, false, 0}}));
}

TEST(RovoCrab, CloneDiesWithoutItsPartnerAndIdlesWithoutATarget) {
  for (const bool dead : {false, true}) {
    ThinkFixture f;
    f.in.partner_found = dead;  // found but dead, or not found
    f.in.partner_dead = dead;
    Rng rng(1);
    EXPECT_EQ(f.decide(rovo_crab_think, "RovoCrabClone", rng), make_think(ThinkAction::die));
    EXPECT_TRUE(f.effects.empty());
    EXPECT_EQ(rng, Rng(1));
  }
  // The row name decides, not a prefix: a "RovoCrab" without a partner fights on.
  ThinkFixture crab;
  Rng rng(1);
  crab.var1() = 1;
  EXPECT_EQ(crab.decide(rovo_crab_think, "RovoCrab", rng).wait, 25);

  ThinkFixture f;
  f.in.partner_found = true;
  f.in.has_real_target = false;
  Rng idle_rng(1);
  EXPECT_EQ(f.decide(rovo_crab_think, "RovoCrabClone", idle_rng),
            make_think(ThinkAction::idle, 15));
  EXPECT_EQ(idle_rng, advanced(Rng(1), 1));  // the roll for option 9
  EXPECT_EQ(f.effects, (std::vector<ThinkEffect>{{14, 0, 0}}));
}

TEST(RovoCrab, WithoutARealTarget) {
  struct Case {
    bool blocked;
    test::Roll roll;
    std::int32_t draws;
    Think want;
  };
  const Case cases[] = {
      {true, kAnyRoll, 4, make_think(ThinkAction::walk_by, 16)},
      {false, roll_below(8), 1, think_of(ThinkAction::use_skill, 2, 1)},
      {false, roll_from(8), 1, make_think(ThinkAction::idle, 35)},
  };
  for (const Case& c : cases) {
    ThinkFixture f;
    f.in.anchor_set = true;
    f.in.has_real_target = false;
    f.in.own_spot_blocked = c.blocked;
    const std::uint32_t seed = seed_with_rolls({c.roll});
    Rng rng(seed);
    Think t = f.decide(rovo_crab_think, "RovoCrab", rng);
    EXPECT_EQ(rng, advanced(Rng(seed), c.draws));
    if (c.blocked) {
      Rng copy(seed);
      EXPECT_EQ(t, with_wait(random_walk(copy, 16), 25));
    } else {
      EXPECT_EQ(t, with_wait(c.want, 25));
    }
  }
}

}  // namespace
}  // namespace krv::rules
