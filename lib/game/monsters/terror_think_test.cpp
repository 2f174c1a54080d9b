// The terror think: flee, strike when cornered, wander, wait, and the run bonus.
#include "game/monsters/terror_think.hpp"

#include <gtest/gtest.h>

namespace krv::rules {
namespace {

struct Terror {
  Terror() {
    in.terrified = true;
    in.ai_var1 = &range;
    in.ai_var3 = &state;
    in.speed_bonus = &bonus;
    in.effects = &effects;
    in.velocity = 6;
    in.run = 9;
    in.aidel = 12;
    in.distance = 10;
  }
  Think run(bool flees) {
    return terror_think(in, rng, [&](std::int32_t n, bool) {
      steps.push_back(n);
      return flees;
    });
  }

  ThinkIn in;
  std::int32_t range = 0;
  std::int32_t state = 0;
  std::int32_t bonus = -1;
  std::vector<ThinkEffect> effects;
  std::vector<std::int32_t> steps;
  Rng rng{9};
};

TEST(TerrorThink, NotTerrifiedAsksForOneFrameWithOneEffect) {
  Terror t;
  t.in.terrified = false;
  const Think out = t.run(true);
  EXPECT_EQ(out.action, static_cast<std::uint8_t>(ThinkAction::nothing));
  EXPECT_EQ(out.wait_max, 1);
  EXPECT_EQ(t.effects, (std::vector<ThinkEffect>{{9, 0, 0}}));
  EXPECT_TRUE(t.steps.empty());
  EXPECT_EQ(t.rng, Rng{9});
}

TEST(TerrorThink, RangeEdge) {
  Terror at;
  at.in.distance = 30;  // exactly the default range: flees
  EXPECT_EQ(at.run(true).action, static_cast<std::uint8_t>(ThinkAction::nothing));
  EXPECT_EQ(at.steps, (std::vector<std::int32_t>{30}));
  Terror past;
  past.in.distance = 31;
  EXPECT_EQ(past.run(true), make_think(ThinkAction::idle, 10));
  Terror own;
  own.range = 5;
  own.in.distance = 6;
  EXPECT_EQ(own.run(true), make_think(ThinkAction::idle, 10));
}

TEST(TerrorThink, RunBonus) {
  struct Case {
    std::int32_t velocity;
    std::int32_t run;
    std::int32_t bonus;
  };
  const Case cases[] = {{6, 9, 50}, {6, 3, 0}, {6, 18, 120}, {0, 50, 0}, {1, 2147483647, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    Terror t;
    t.in.velocity = c.velocity;
    t.in.run = c.run;
    t.run(true);
    EXPECT_EQ(t.bonus, c.bonus);
  }
}

TEST(TerrorThink, FirstFleeThatCannotStartWaitsAndLaterFramesStrikeOrWander) {
  Terror t;
  EXPECT_EQ(t.run(false), make_think(ThinkAction::idle, 12));
  EXPECT_EQ(t.state, 1);
  EXPECT_EQ(t.effects, (std::vector<ThinkEffect>{{10, 0, 0}}));

  t.in.in_reach = true;
  t.in.can_attack = true;
  EXPECT_EQ(t.run(false), make_think(ThinkAction::attack1));
  EXPECT_EQ(t.steps.size(), 1u);

  t.in.can_attack = false;
  Rng expect = t.rng;
  const Think walk = random_walk(expect, 6);
  EXPECT_EQ(t.run(false), walk);
  EXPECT_EQ(t.rng, expect);
  EXPECT_EQ(t.effects.size(), 1u);

  Terror wait0;
  wait0.in.aidel = 0;
  EXPECT_EQ(wait0.run(false), make_think(ThinkAction::idle, 15));
}

}  // namespace
}  // namespace krv::rules
