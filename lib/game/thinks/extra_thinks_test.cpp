// The spawner, illusion and follower thinks.
#include "game/thinks/extra_thinks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "game/thinks/follower_thinks.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

using test::advanced;

// A ThinkIn that owns what its pointers point to.
struct Inputs {
  Inputs() {
    in.ai_var1 = &vars[0];
    in.ai_var2 = &vars[1];
    in.ai_var3 = &vars[2];
    in.ai_var4 = &vars[3];
    in.effects = &effects;
  }
  Inputs(const Inputs&) = delete;

  ThinkIn in;
  std::array<std::int32_t, 4> vars{};
  std::vector<ThinkEffect> effects;
};

Think act(ThinkAction a, std::int32_t arg = 0) { return make_think(a, arg); }

Think at(ThinkAction a, std::int32_t arg, std::int32_t x, std::int32_t y, std::int32_t wait = 0) {
  Think t = make_think(a, arg);
  t.x = x;
  t.y = y;
  t.unit = 1;
  t.wait = wait;
  return t;
}

// The first seed from 1 whose first draw, modulo 100, satisfies the test.
template <typename Test>
std::uint32_t seed_where(Test test) {
  for (std::uint32_t seed = 1;; ++seed) {
    Rng rng(seed);
    if (test(rng.next() % 100u)) return seed;
  }
}

TEST(EvilHole, FirstDecisionStoresItsCountAndCastsWhenClose) {
  struct Case {
    const char* name;
    std::int32_t distance;
    Think expected;
  };
  const Case cases[] = {
      {"close", 5, at(ThinkAction::cast_at, 10, 0, 0, 20)},
      {"far", 6, act(ThinkAction::idle, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs f;
    f.in.aip = {3, 7, 0, 0, 0, 0, 0, 0};
    f.in.frame = 100;
    f.in.distance = c.distance;
    Rng rng(9);
    EXPECT_EQ(evil_hole_think("EvilHole", f.in, rng, nullptr), c.expected);
    EXPECT_EQ(f.vars[0], 107);
    EXPECT_EQ(f.vars[1], 3);
    EXPECT_EQ(rng, Rng(9));
    EXPECT_TRUE(f.effects.empty());
  }
}

TEST(EvilHole, SpawnsInModeElevenUntilTheCountIsSpent) {
  Inputs f;
  f.in.aip = {2, 4, 0, 0, 0, 0, 0, 0};
  f.in.own_mode = 11;
  f.in.spawn_overlay = true;
  f.vars[0] = 50;
  f.vars[1] = 1;
  f.in.frame = 60;
  Rng rng(1);
  Think waiting = act(ThinkAction::nothing);
  waiting.wait = 4;
  EXPECT_EQ(evil_hole_think("EvilHole", f.in, rng, nullptr), waiting);
  EXPECT_EQ(f.vars[0], 64);
  EXPECT_EQ(f.vars[1], 0);
  const std::vector<ThinkEffect> spawned = {{19, -1, 0}, {0, 184, 1}, {1, 202, 0}};
  EXPECT_EQ(f.effects, spawned);
  // Spent: it vanishes.
  EXPECT_EQ(evil_hole_think("EvilHole", f.in, rng, nullptr), act(ThinkAction::vanish));
  // Mode 10 casts its second skill.
  f.in.own_mode = 10;
  EXPECT_EQ(evil_hole_think("EvilHole", f.in, rng, nullptr),
            at(ThinkAction::cast_at, 11, 0, 0, 20));
}

TEST(InvisoSpawner, CountsItsSpawnsDown) {
  Inputs f;
  f.in.aip = {0, 10, 5, 0, 0, 0, 0, 0};
  Rng rng(1);
  // No spawns allowed: it vanishes on its first decision in range.
  EXPECT_EQ(inviso_spawner_think("InvisoSpawner", f.in, rng, nullptr), act(ThinkAction::vanish));

  Inputs g;
  g.in.aip = {2, 10, 5, 0, 0, 0, 0, 0};
  g.in.frame = 30;
  EXPECT_EQ(inviso_spawner_think("InvisoSpawner", g.in, rng, nullptr), act(ThinkAction::idle, 15));
  EXPECT_EQ(g.vars[1], 1);
  EXPECT_EQ(g.vars[0], 35);
  EXPECT_EQ(g.effects, (std::vector<ThinkEffect>{{19, 96, 0}}));
  // Before its next allowed frame nothing is spawned; out of range it only idles.
  EXPECT_EQ(inviso_spawner_think("InvisoSpawner", g.in, rng, nullptr), act(ThinkAction::idle, 15));
  EXPECT_EQ(g.effects.size(), 1u);
  g.in.distance = 11;
  g.in.frame = 100;
  EXPECT_EQ(inviso_spawner_think("InvisoSpawner", g.in, rng, nullptr), act(ThinkAction::idle, 15));
  EXPECT_EQ(g.effects.size(), 1u);
  EXPECT_EQ(rng, Rng(1));
}

TEST(MosquitoNest, ReleasesWhileItFitsAndDiesPastItsCount) {
  struct Case {
    const char* name;
    std::int32_t released;
    bool fits;
    Think expected;
    std::int32_t released_after;
  };
  const Case cases[] = {
      {"at the count it may still release", 3, true, act(ThinkAction::use_skill, 0), 4},
      {"past the count it dies", 4, true, act(ThinkAction::die), 4},
      {"not fitting it waits", 0, false, act(ThinkAction::idle, 25), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs f;
    f.in.aip = {3, 10, 6, 0, 0, 0, 0, 0};
    f.in.has_skill1 = true;
    f.in.fits = c.fits;
    f.in.frame = 40;
    f.vars[1] = c.released;
    Rng rng(1);
    EXPECT_EQ(mosquito_nest_think("MosquitoNest", f.in, rng, nullptr), c.expected);
    EXPECT_EQ(f.vars[1], c.released_after);
  }
}

TEST(SevenTIllusion, CastsOnceThenDies) {
  Inputs f;
  f.in.own_x = 50;
  f.in.own_y = 60;
  Rng rng(1);
  EXPECT_EQ(seven_t_illusion_think("7TIllusion", f.in, rng, nullptr),
            at(ThinkAction::cast_at, 4, 40, 60));
  EXPECT_EQ(seven_t_illusion_think("7TIllusion", f.in, rng, nullptr), act(ThinkAction::die));
}

TEST(InvisoPet, CastsRoundItsMaster) {
  Inputs f;
  f.in.aip = {0, 8, 0, 0, 0, 0, 0, 0};
  f.in.frame = 10;
  f.vars[0] = 0;
  Rng rng(3);
  // R = 0: the master's own point, without a draw.
  EXPECT_EQ(inviso_pet_think("InvisoPet", f.in, rng, nullptr),
            at(ThinkAction::use_skill, 292, 0, 0));
  EXPECT_EQ(rng, Rng(3));
  EXPECT_EQ(f.vars[0], 18);
  // Before its next cast it idles aip2; a hit casts at once.
  EXPECT_EQ(inviso_pet_think("InvisoPet", f.in, rng, nullptr), act(ThinkAction::idle, 8));
  f.in.just_hit = true;
  EXPECT_EQ(inviso_pet_think("InvisoPet", f.in, rng, nullptr).action,
            static_cast<std::uint8_t>(ThinkAction::use_skill));

  // Master mode 3 halves R = 3 to 1: offsets -1 or 0, two draws.
  Inputs g;
  g.in.aip = {3, 8, 0, 0, 0, 0, 0, 0};
  g.in.master_mode = 3;
  g.in.master_x = 20;
  g.in.master_y = 30;
  g.vars[0] = 1000;
  Rng r(5);
  const Think t = inviso_pet_think("InvisoPet", g.in, r, nullptr);
  EXPECT_EQ(r, advanced(Rng(5), 2));
  Rng check(5);
  EXPECT_EQ(t.x, 19 + static_cast<std::int32_t>(check.below(2)));
  EXPECT_EQ(t.y, 29 + static_cast<std::int32_t>(check.below(2)));
}

TEST(ExtraThinks, LimitValuesStayDefined) {
  Inputs f;
  f.in.aip = {INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0};
  f.in.frame = INT32_MAX;
  f.in.master_x = INT32_MIN;
  Rng rng(1);
  (void)evil_hole_think("EvilHole", f.in, rng, nullptr);
  EXPECT_EQ(f.vars[0], INT32_MAX);
  (void)inviso_pet_think("InvisoPet", f.in, rng, nullptr);
  (void)inviso_spawner_think("InvisoSpawner", f.in, rng, nullptr);
  // Without AI variables the thinks read and write nothing outside.
  ThinkIn bare;
  EXPECT_EQ(seven_t_illusion_think("7TIllusion", bare, rng, nullptr).action,
            static_cast<std::uint8_t>(ThinkAction::cast_at));
  (void)mosquito_nest_think("MosquitoNest", bare, rng, nullptr);
}

TEST(FollowerKindThink, AlarmHandsOverAndMarksOnce) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t var4;
    bool alarm;
    std::int32_t distance;
    std::vector<ThinkEffect> effects;
  };
  const std::vector<ThinkEffect> raise = {{3, 8, 0}, {20, 0, 0}, {9, 0, 0}};
  const std::vector<ThinkEffect> again = {{20, 0, 0}, {9, 0, 0}};
  const Case cases[] = {
      {"kind 9 with a target within 20", 9, 0, false, 19, raise},
      {"kind 9 already alarmed", 9, 8, false, 19, again},
      {"kind 9 far and calm", 9, 0, false, 20, {}},
      {"kind 3 alarmed", 3, 0, true, 50, raise},
      {"kind 3 already alarmed", 3, 8, false, 50, again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs f;
    f.vars[3] = c.var4;
    f.in.follow_alarm = c.alarm;
    f.in.distance = c.distance;
    Rng rng(4);
    EXPECT_EQ(follower_kind_think(c.kind, f.in, rng, nullptr), act(ThinkAction::idle, 10));
    EXPECT_EQ(f.effects, c.effects);
    EXPECT_EQ(rng, Rng(4));
  }
}

TEST(FollowerKindThink, OtherKindsAreEmptyWithoutADraw) {
  for (const std::int32_t kind : {0, 1, 15, -3}) {
    Inputs f;
    Rng rng(4);
    EXPECT_EQ(follower_kind_think(kind, f.in, rng, nullptr), Think{});
    EXPECT_EQ(rng, Rng(4));
  }
}

TEST(FollowerKindThink, KindTwelveRunsAndStrikes) {
  Inputs f;
  f.in.town = true;
  f.vars[0] = 1;
  Rng rng(1);
  Think hold = act(ThinkAction::nothing);
  hold.wait_max = 1;
  EXPECT_EQ(follower_kind_think(12, f.in, rng, nullptr), hold);
  EXPECT_EQ(f.effects, (std::vector<ThinkEffect>{{9, 0, 0}}));

  Inputs g;
  EXPECT_EQ(follower_kind_think(12, g.in, rng, nullptr), act(ThinkAction::run_to, 7));
  EXPECT_EQ(g.vars[0], 1);
  g.in.in_reach_copy = true;
  EXPECT_EQ(follower_kind_think(12, g.in, rng, nullptr), act(ThinkAction::attack1));
  g.in.in_reach_copy = false;
  g.in.follow_foe = true;
  g.in.follow_foe_close = true;
  Think strike = act(ThinkAction::attack1);
  strike.unit = 2;
  EXPECT_EQ(follower_kind_think(12, g.in, rng, nullptr), strike);
  EXPECT_EQ(g.vars[0], 0);
}

TEST(FollowerKindThink, KindSixGuardsItsPost) {
  const std::uint32_t strike = seed_where([](std::uint32_t r) { return r < 80; });
  Inputs f;
  f.in.follow_foe = true;
  f.in.follow_foe_close = true;
  Rng rng(strike);
  EXPECT_EQ(follower_kind_think(6, f.in, rng, nullptr).action,
            static_cast<std::uint8_t>(ThinkAction::attack1));
  EXPECT_EQ(rng, advanced(Rng(strike), 1));

  const std::uint32_t walk = seed_where([](std::uint32_t r) { return r < 20; });
  Inputs g;
  Rng w(walk);
  EXPECT_EQ(follower_kind_think(6, g.in, w, nullptr).action,
            static_cast<std::uint8_t>(ThinkAction::walk_by));
  EXPECT_EQ(w, advanced(Rng(walk), 5));  // the roll and the random walk's four

  g.in.mode_nu = false;
  Rng none(walk);
  EXPECT_EQ(follower_kind_think(6, g.in, none, nullptr), act(ThinkAction::idle, 5));
  EXPECT_EQ(none, Rng(walk));
}

TEST(FollowerRoam, WandersRoundTheSquareAndRefusalsMoveOn) {
  const std::uint32_t stay = seed_where([](std::uint32_t r) { return r < 30; });
  Inputs f;
  f.in.follow_wander = true;
  Rng rng(stay);
  EXPECT_EQ(follower_kind_think(3, f.in, rng, nullptr), act(ThinkAction::idle, 10));
  EXPECT_EQ(rng, advanced(Rng(stay), 1));

  const std::uint32_t go = seed_where([](std::uint32_t r) { return r >= 30; });
  struct Case {
    const char* name;
    std::int32_t phase;
    bool hook_answer;
    bool with_hook;
    std::int32_t phase_after;
  };
  const Case cases[] = {
      {"phase 99 wraps to the first side", 99, true, true, 0},
      {"a refused step at 99 goes to 25", 99, false, true, 25},
      {"a refused step moves on a side", 10, false, true, 36},
      {"an empty hook refuses", 10, false, false, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs g;
    g.in.follow_wander = true;
    g.in.own_x = 100;
    g.in.own_y = 200;
    g.vars[2] = c.phase;
    std::int32_t calls = 0;
    FleeHook hook;
    if (c.with_hook) {
      hook = [&](std::int32_t step, bool run) {
        ++calls;
        EXPECT_EQ(step, -1);
        EXPECT_FALSE(run);
        return c.hook_answer;
      };
    }
    Rng r(go);
    Think t;
    EXPECT_NO_THROW(t = follower_kind_think(3, g.in, r, &hook));
    EXPECT_EQ(r, advanced(Rng(go), 3));
    EXPECT_EQ(g.vars[2], c.phase_after);
    EXPECT_EQ(calls, c.with_hook ? 1 : 0);
    if (c.hook_answer) {
      Rng draws(go);
      draws.next();
      std::int32_t gx = static_cast<std::int32_t>(draws.next() % 10u);
      if ((draws.next() & 1u) != 0) gx = -gx;
      EXPECT_EQ(t, at(ThinkAction::walk_to_point2, 0, 100 + gx, 195));
      EXPECT_EQ(g.effects, (std::vector<ThinkEffect>{{3, 2, 0}}));
    } else {
      EXPECT_EQ(t, act(ThinkAction::nothing));
    }
  }
}

TEST(FollowerRoam, WalksBackToItsOffsetWhenCalled) {
  Inputs f;
  f.in.follow_x = 10;
  f.in.follow_y = 20;
  f.vars[0] = 3;
  f.vars[1] = -4;
  f.vars[3] = 1;
  Rng rng(2);
  EXPECT_EQ(follower_kind_think(3, f.in, rng, nullptr), at(ThinkAction::walk_to_point2, 0, 13, 16));
  EXPECT_EQ(f.effects, (std::vector<ThinkEffect>{{4, 0, 0}}));
  f.vars[3] = 0;
  EXPECT_EQ(follower_kind_think(3, f.in, rng, nullptr), act(ThinkAction::idle, 15));
  EXPECT_EQ(rng, Rng(2));
}

TEST(FollowerInputs, OffsetFromTheMasterAndAWanderPhase) {
  Inputs f;
  f.in.own_x = 30;
  f.in.own_y = 5;
  f.in.master_x = 20;
  f.in.master_y = 9;
  f.in.follow_wander = true;
  Rng rng(6);
  follower_inputs(f.in, rng);
  EXPECT_EQ(f.vars[0], 10);
  EXPECT_EQ(f.vars[1], -4);
  Rng check(6);
  EXPECT_EQ(f.vars[2], static_cast<std::int32_t>(check.next() % 100u));
  EXPECT_EQ(rng, check);

  Inputs g;
  g.in.has_master = false;
  Rng none(6);
  follower_inputs(g.in, none);
  EXPECT_EQ(g.vars, (std::array<std::int32_t, 4>{}));
  EXPECT_EQ(none, Rng(6));
}

}  // namespace
}  // namespace krv::rules
