// The minion records' defaults, the movement planner's rules and the
// think-level walks.
#include "game/companions/minion_planner.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/companions/minion_test_scene.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using test::advanced;
using test::MinionScene;
using test::MoverScene;

TEST(MinionThinkRecords, DefaultsAsGiven) {
  const MinionThinkIn in;
  const MinionDecision d;
  const MinionWalkRequest r;
  const MinionCandidate c;
  struct Case {
    const char* name;
    std::int64_t got;
    std::int64_t want;
  };
  const Case cases[] = {
      {"class_number", in.class_number, 0},
      {"one_a", in.one_a, 1},
      {"one_b", in.one_b, 0},
      {"hero_motion", in.hero_motion, 1},
      {"skill1", in.skill1, -1},
      {"skill2", in.skill2, -1},
      {"shadow_skill_a", in.shadow_skill_a, -1},
      {"shadow_skill_b", in.shadow_skill_b, -1},
      {"sk1_mode", in.sk1_mode, 0},
      {"slot 0 id", in.skill_slots[0].skill, 0},
      {"slot 0 class", in.skill_slots[0].char_class, 7},
      {"slot 2 class", in.skill_slots[2].char_class, 7},
      {"slot 2 usable", in.skill_slots[2].usable, 0},
      {"slot 3 id", in.skill_slots[3].skill, -2},
      {"slot 3 class", in.skill_slots[3].char_class, 7},
      {"point 5 x", in.points[5].x, 0},
      {"gap row 0", in.gap_rows[0][0], 0},
      {"decision kind", d.kind, 1},
      {"decision gait", d.gait, 2},
      {"decision skill", d.skill, -1},
      {"decision target slot", d.target_slot, 0},
      {"decision frames", d.frames, 0},
      {"request gait", r.gait, 2},
      {"request kind", r.target_kind, 0},
      {"candidate one", c.one, 1},
      {"candidate reserved", c.reserved, 0},
  };
  for (const Case& c2 : cases) {
    SCOPED_TRACE(c2.name);
    EXPECT_EQ(c2.got, c2.want);
  }
}

TEST(MinionThinkRecords, TableReadsStayInside) {
  MinionThinkIn in;
  in.gap_rows[1][1] = 7;
  in.edge_rows[5][4] = 9;
  in.points[5] = {3, 4};
  EXPECT_EQ(in.gap(1, 2), 7);
  EXPECT_EQ(in.edge(5, 5), 9);
  EXPECT_EQ(in.point(5), (SubtilePoint{3, 4}));
  for (const std::int32_t bad : {-1, 0, 6, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_EQ(in.gap(bad, 1), 0);
    EXPECT_EQ(in.edge(1, bad), 0);
  }
  EXPECT_EQ(in.point(-3), SubtilePoint{});
  EXPECT_EQ(in.point(6), SubtilePoint{});
}

MinionDecision walked(const MinionWalkRequest& r, std::int32_t kind) {
  MinionDecision d;
  d.kind = kind;
  d.x = r.x;
  d.y = r.y;
  d.gait = r.gait;
  d.path_a = r.path_a;
  d.speed_bonus = r.speed_bonus;
  d.path_b = r.path_b;
  d.follow_hero = r.target_kind;
  d.target_slot = r.target_kind;
  return d;
}

MinionDecision idle_of(std::int32_t frames) {
  MinionDecision d;
  d.kind = 2;
  d.frames = frames;
  return d;
}

MinionDecision stop_decision() {
  MinionDecision d;
  d.kind = 3;
  return d;
}

// The wander point a fresh copy of the generator draws.
SubtilePoint wander_of(rules::Rng rng, std::int32_t x, std::int32_t y, std::int32_t radius) {
  const std::uint32_t d1 = rng.next();
  const std::int32_t r = radius > 0 ? static_cast<std::int32_t>(rng.below(radius)) : 0;
  const std::uint32_t s1 = rng.next();
  const std::uint32_t s2 = rng.next();
  const std::int32_t dx = (d1 & 1) != 0 ? radius : r;
  const std::int32_t dy = (d1 & 1) != 0 ? r : radius;
  return {(s1 & 1) != 0 ? x - dx : x + dx, (s2 & 1) != 0 ? y - dy : y + dy};
}

TEST(MinionPlan, WanderDrawsFourTimesAndThreeAtRadiusZero) {
  struct Case {
    std::int32_t radius;
    int draws;
  };
  for (const Case c : {Case{5, 4}, Case{1, 4}, Case{0, 3}, Case{-2, 3}}) {
    for (std::uint32_t seed : {1u, 2u, 77u}) {
      SCOPED_TRACE(testing::Message() << "radius " << c.radius << " seed " << seed);
      MinionScene s;
      rules::Rng rng(seed);
      const rules::Rng before = rng;
      MinionPlan p = s.plan(rng);
      p.request.path_a = 7;
      ASSERT_TRUE(p.wander(10, 20, c.radius));
      EXPECT_EQ(rng, advanced(before, c.draws));
      const SubtilePoint want = wander_of(before, 10, 20, c.radius);
      ASSERT_EQ(s.walks.size(), 1u);
      EXPECT_EQ(s.walks[0], (MinionWalkRequest{want.x, want.y, 2, 7, 0, 0, 0}));
      EXPECT_EQ(p.decision, walked(s.walks[0], 0));
      EXPECT_EQ(p.request, MinionWalkRequest{});
    }
  }
}

TEST(MinionPlan, StepFromSetsTheBudgetAboveFive) {
  struct Case {
    std::int32_t distance;
    std::int32_t path_b;
    SubtilePoint to;
  };
  // The minion stands at (40, 20), the point at (40, 40): x has no sign, y goes
  // up.
  const Case cases[] = {{5, 0, {40, 15}},
                        {6, 6, {40, 14}},
                        {90, 77, {40, -70}},
                        {std::numeric_limits<std::int32_t>::max(),
                         77,
                         {40, 20 - std::numeric_limits<std::int32_t>::max()}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    MinionScene s;
    rules::Rng rng(3);
    MinionPlan p = s.plan(rng);
    ASSERT_TRUE(p.step_from(40, 40, c.distance));
    ASSERT_EQ(s.walks.size(), 1u);
    EXPECT_EQ(s.walks[0], (MinionWalkRequest{c.to.x, c.to.y, 2, 0, 0, c.path_b, 0}));
  }
  // A table distance past the int32 range saturates instead of wrapping.
  MinionScene s;
  rules::Rng rng(3);
  MinionPlan p = s.plan(rng);
  ASSERT_TRUE(p.step_from(40, 10, std::numeric_limits<std::int32_t>::max()));
  EXPECT_EQ(s.walks[0].y, std::numeric_limits<std::int32_t>::max());
}

TEST(MinionPlan, WarpsFromGapFiftyOne) {
  for (const std::int32_t gap : {50, 51}) {
    SCOPED_TRACE(gap);
    MinionScene s;
    // Minion size 1: the gap is the distance less 1 on each axis.
    s.follow.minion_y = 40 - gap - 1;
    s.follow.trail[0] = {40, 30};
    s.follow.trail_index = 1;
    rules::Rng rng(9);
    const rules::Rng before = rng;
    int warps = 0;
    MinionPlan p = s.plan(rng, [&] {
      ++warps;
      return true;
    });
    ASSERT_TRUE(p.follow_rule(0, false, false, 0));
    if (gap == 51) {
      EXPECT_EQ(p.decision, stop_decision());
      EXPECT_EQ(warps, 1);
      EXPECT_EQ(rng, before);
      EXPECT_TRUE(s.walks.empty());
    } else {
      // Type 1: the speed is drawn, then the trail's last entry is walked to.
      const std::int32_t speed = static_cast<std::int32_t>(advanced(before, 1).low % 40 + 40);
      EXPECT_EQ(rng, advanced(before, 1));
      ASSERT_EQ(s.walks.size(), 1u);
      EXPECT_EQ(s.walks[0], (MinionWalkRequest{40, 30, 2, 0, speed, 77, 0}));
      EXPECT_EQ(p.decision, walked(s.walks[0], 0));
      EXPECT_EQ(warps, 0);
    }
  }
}

TEST(MinionPlan, StandingHeroNextToTheMinionIsCircled) {
  struct Case {
    std::int32_t distance;
    std::int32_t live;
    std::int32_t radius;
  };
  const Case cases[] = {{3, 10, 8}, {34, 10, 36}, {36, 0, 36}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " with " << c.live);
    MinionScene s;
    s.follow.minion_y = 39;
    s.follow.live_minions = c.live;
    rules::Rng rng(5);
    const rules::Rng before = rng;
    MinionPlan p = s.plan(rng);
    ASSERT_TRUE(p.follow_rule(0, false, false, c.distance));
    const SubtilePoint want = wander_of(before, 40, 40, c.radius);
    ASSERT_EQ(s.walks.size(), 1u);
    EXPECT_EQ(s.walks[0], (MinionWalkRequest{want.x, want.y, 2, 7, 0, 0, 0}));
    EXPECT_EQ(rng, advanced(before, c.radius > 0 ? 4 : 3));
  }
}

TEST(MinionPlan, StandingHeroFallsBackToStepThenWalkTarget) {
  MinionScene s;
  s.follow.minion_y = 39;
  s.follow.walk_target_x = 44;
  s.follow.walk_target_y = 41;
  s.answer = [](const MinionWalkRequest&) { return false; };
  rules::Rng rng(5);
  MinionPlan p = s.plan(rng);
  EXPECT_FALSE(p.follow_rule(0, false, false, 6));
  ASSERT_EQ(s.walks.size(), 3u);
  EXPECT_EQ(s.walks[0].path_a, 7);
  EXPECT_EQ(s.walks[1], (MinionWalkRequest{40, 33, 2, 0, 0, 6, 0}));
  EXPECT_EQ(s.walks[2], (MinionWalkRequest{44, 41, 2, 0, 0, 40, 0}));
  EXPECT_EQ(p.decision, MinionDecision{});
}

TEST(MinionPlan, EngagedOutsideTownsDecidesOnlyBeyondGapEighty) {
  struct Case {
    std::int32_t gap;
    bool town;
    bool warp;
    bool decided;
  };
  const Case cases[] = {{80, false, true, false},
                        {81, false, true, true},
                        {81, false, false, false},
                        {60, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << (c.town ? " town" : ""));
    MinionScene s;
    s.follow.minion_y = 40 - c.gap - 1;
    s.follow.in_town = c.town ? 1 : 0;
    rules::Rng rng(4);
    const rules::Rng before = rng;
    MinionPlan p = s.plan(rng, [&] { return c.warp; });
    EXPECT_EQ(p.follow_rule(3, false, false, 6), c.decided);
    EXPECT_EQ(rng, before);
    EXPECT_EQ(p.decision, c.decided ? stop_decision() : MinionDecision{});
  }
}

TEST(MinionPlan, GatheringPointTurnsFollowIntoSpreadingOut) {
  // Gap 20 with the gathering point at the minion: type 1 becomes 4, which
  // without crowding idles.
  MinionScene s;
  s.follow.minion_y = 19;
  s.follow.gather_x = 40;
  s.follow.gather_y = 19;
  rules::Rng rng(8);
  const rules::Rng before = rng;
  MinionPlan p = s.plan(rng);
  ASSERT_TRUE(p.follow_rule(0, false, false, 0));
  EXPECT_EQ(p.decision, idle_of(15));
  EXPECT_EQ(rng, before);
  // Beyond 28 the gathering point changes nothing: the trail walk of type 1
  // draws its speed.
  s.follow.gather_y = 19 + 28;
  MinionPlan q = s.plan(rng);
  q.follow_rule(0, false, false, 0);
  EXPECT_EQ(rng, advanced(before, 1 + 4));
}

TEST(MinionPlan, SpreadingOutStepsFromTheHeroWhenCrowded) {
  MinionScene s;
  s.follow.crowding = 2;
  rules::Rng rng(8);
  MinionPlan p = s.plan(rng);
  ASSERT_TRUE(p.move_rule(4, false, 0, 10));
  ASSERT_EQ(s.walks.size(), 1u);
  EXPECT_EQ(s.walks[0], (MinionWalkRequest{40, 10, 2, 0, 0, 10, 0}));
}

TEST(MinionPlan, EmptyTrailEndsInAWanderAroundTheMinion) {
  MinionScene s;
  s.follow.minion_y = 20;  // gap 19: radius max(19 / 4, 4) = 4
  s.follow.trail[3] = {0, 25};
  s.follow.trail[4] = {41, 21};  // within 5 of the minion
  s.follow.trail_index = 7;
  rules::Rng rng(12);
  const rules::Rng before = rng;
  MinionPlan p = s.plan(rng);
  ASSERT_TRUE(p.move_rule(1, false, 0, 0));
  EXPECT_EQ(rng, advanced(before, 1 + 4));
  const SubtilePoint want = wander_of(advanced(before, 1), 40, 20, 4);
  ASSERT_EQ(s.walks.size(), 1u);
  EXPECT_EQ(s.walks[0], (MinionWalkRequest{want.x, want.y, 2, 0, 15, 0, 0}));
}

TEST(MinionPlan, TrailIsWalkedBackwardsWithThreeTriesForTheFirstEntry) {
  MinionScene s;
  s.follow.trail[0] = {40, 30};
  s.follow.trail[19] = {40, 32};
  s.follow.trail_index = 0;  // the first entry taken is 19
  s.answer = [](const MinionWalkRequest&) { return false; };
  rules::Rng rng(12);
  MinionPlan p = s.plan(rng);
  EXPECT_FALSE(p.move_rule(1, true, 55, 0));
  ASSERT_EQ(s.walks.size(), 6u);
  EXPECT_EQ(rng, advanced(rules::Rng(12),
                          4));  // the given speed: only the wander draws
  EXPECT_EQ(s.walks[0], (MinionWalkRequest{40, 32, 15, 0, 55, 77, 0}));
  EXPECT_EQ(s.walks[1], (MinionWalkRequest{40, 32, 15, 15, 55, 77, 0}));
  EXPECT_EQ(s.walks[2], (MinionWalkRequest{40, 32, 15, 1, 55, 77, 0}));
  EXPECT_EQ(s.walks[3], (MinionWalkRequest{40, 30, 15, 0, 55, 77, 0}));
  EXPECT_EQ(s.walks[4], (MinionWalkRequest{40, 30, 15, 15, 55, 77, 0}));
  EXPECT_EQ(s.walks[5].speed_bonus, 15);
  EXPECT_EQ(p.decision, MinionDecision{});
}

TEST(MinionPlan, LoiterDrawsTheSecondWordOnlyOnItsTenPercent) {
  for (const bool wander : {false, true}) {
    SCOPED_TRACE(wander);
    const std::uint32_t seed =
        test::first_seed([&](rules::Rng& r) { return (r.next() % 100 <= 9) == wander; });
    MinionScene s;
    rules::Rng rng(seed);
    const rules::Rng before = rng;
    MinionPlan p = s.plan(rng);
    ASSERT_TRUE(p.move_rule(2, false, 0, 0));
    if (!wander) {
      EXPECT_EQ(rng, advanced(before, 1));
      EXPECT_EQ(p.decision, idle_of(15));
      EXPECT_TRUE(s.walks.empty());
    } else {
      const std::int32_t radius = static_cast<std::int32_t>(advanced(before, 2).low % 3 + 3);
      EXPECT_EQ(rng, advanced(before, 2 + 4));
      const SubtilePoint want = wander_of(advanced(before, 2), 40, 20, radius);
      ASSERT_EQ(s.walks.size(), 1u);
      EXPECT_EQ(s.walks[0], (MinionWalkRequest{want.x, want.y, 2, 0, 0, 0, 0}));
    }
  }
}

TEST(MinionPlan, FailingWarpHookLeavesTheDecision) {
  MinionScene s;
  rules::Rng rng(2);
  MinionPlan p = s.plan(rng, [] { return false; });
  p.decision.frames = 99;
  EXPECT_FALSE(p.move_rule(3, false, 0, 0));
  EXPECT_EQ(p.decision.frames, 99);
  EXPECT_EQ(p.decision.kind, 1);
  MinionPlan none = s.plan(rng);
  EXPECT_TRUE(none.move_rule(3, false, 0, 0));
  EXPECT_EQ(none.decision, stop_decision());
}

TEST(MinionPlan, KeepUpTriesTheCandidateThenItsMidpointWithTheTemplateReset) {
  MinionScene s;
  s.follow.hero_motion = 2;
  s.follow.walk_target_x = 40;
  s.follow.walk_target_y = 60;  // straight down from the hero
  int calls = 0;
  s.answer = [&](const MinionWalkRequest&) { return ++calls == 2; };
  rules::Rng rng(2);
  const rules::Rng before = rng;
  MinionPlan p = s.plan(rng);
  ASSERT_TRUE(p.move_rule(0, true, 30, 0));
  ASSERT_EQ(s.walks.size(), 2u);
  const std::int32_t start = ((rules::direction_to(40, 40, 40, 60) + 4) >> 3) & 7;
  static constexpr std::int32_t kOff[8][2] = {{0, 1},  {-1, 1}, {-1, 0}, {-1, -1},
                                              {0, -1}, {1, -1}, {1, 0},  {1, 1}};
  const SubtilePoint cand{40 + 8 * kOff[start][0], 60 + 8 * kOff[start][1]};
  EXPECT_EQ(s.walks[0], (MinionWalkRequest{cand.x, cand.y, 15, 0, 30, 40, 0}));
  EXPECT_EQ(s.walks[1], (MinionWalkRequest{(40 + cand.x) / 2, (20 + cand.y) / 2, 15, 0, 0, 0, 0}));
  EXPECT_EQ(p.decision, walked(s.walks[1], 0));
  EXPECT_EQ(rng, before);
}

TEST(MinionPlan, HoverAndUnknownTypes) {
  MinionScene s;
  rules::Rng rng(2);
  MinionPlan p = s.plan(rng);
  EXPECT_TRUE(p.move_rule(9, false, 0, 0));
  EXPECT_EQ(p.decision, idle_of(15));
  EXPECT_TRUE(p.move_rule(-1, false, 0, 0));
  EXPECT_TRUE(s.walks.empty());
  s.answer = [](const MinionWalkRequest& r) { return r.path_b == 40; };
  MinionPlan q = s.plan(rng);
  EXPECT_TRUE(q.move_rule(5, false, 0, 6));
  ASSERT_EQ(s.walks.size(), 3u);
  EXPECT_EQ(s.walks[0].path_a, 7);
  EXPECT_EQ(s.walks[2], (MinionWalkRequest{40, 40, 2, 0, 0, 40, 0}));
}

TEST(MinionThink, WalkKinds) {
  struct Case {
    const char* name;
    std::int32_t gait;
    std::int32_t target;
    std::int32_t kind;
    std::int32_t path_target;
  };
  const Case cases[] = {{"point", 2, 0, 0, -1},
                        {"attack at a point", 4, 0, 4, -1},
                        {"chase a slot", 15, 3, 5, 0},
                        {"attack a slot", 4, 3, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoverScene s;
    MinionThink t = s.think();
    t.request.speed_bonus = 20;
    ASSERT_TRUE(t.walk(c.target == 0 ? 45 : 0, c.target == 0 ? 25 : 0, c.gait, c.target));
    EXPECT_EQ(t.decision.kind, c.kind);
    EXPECT_EQ(t.decision.target_slot, c.target);
    EXPECT_EQ(t.decision.speed_bonus, 20);
    EXPECT_EQ(t.request, MinionWalkRequest{});
    EXPECT_EQ(s.path_target,
              c.path_target < 0 ? -1 : static_cast<std::int32_t>(s.f->marker_index.at('a')));
    if (c.target == 0) {
      EXPECT_FALSE(s.path.empty());
    }
  }
}

TEST(MinionThink, WalksThatFindNothingLeaveTheDecision) {
  MoverScene s;
  MinionThink t = s.think();
  EXPECT_FALSE(t.walk(0, 0, 2, 4));   // an empty slot
  EXPECT_FALSE(t.walk(0, 0, 2, 9));   // no such slot
  EXPECT_FALSE(t.walk(0, 0, 2, -1));  // no such slot
  EXPECT_FALSE(t.walk(500, 500, 2, 0));
  EXPECT_EQ(t.decision, MinionDecision{});
}

TEST(MinionThink, ChaseWhenDecrepifiedResetsTheTemplate) {
  for (const bool weak : {false, true}) {
    SCOPED_TRACE(weak);
    MoverScene s;
    s.in.decrepified = weak ? 1 : 0;
    MinionThink t = s.think();
    t.request.speed_bonus = 50;
    t.request.path_b = 9;
    ASSERT_TRUE(t.chase(3));
    EXPECT_EQ(t.decision.kind, 5);
    EXPECT_EQ(t.decision.gait, weak ? 2 : 15);
    EXPECT_EQ(t.decision.speed_bonus, weak ? 0 : 50);
    EXPECT_EQ(t.decision.path_b, weak ? 0 : 9);
  }
}

TEST(MinionThink, ChaseOrWanderDrawsOnlyWhenAllowed) {
  struct Case {
    std::int32_t flags;
    int draws;
    std::uint8_t check_line;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 1, 1}}) {
    SCOPED_TRACE(c.flags);
    MoverScene s;
    MinionThink t = s.think();
    const rules::Rng before = t.rng;
    const bool got = t.chase_or_wander(4, c.flags);  // slot 4 is empty: the walk fails
    EXPECT_EQ(t.decision.check_line, c.check_line);
    if (c.draws == 0) {
      EXPECT_FALSE(got);
      EXPECT_EQ(t.rng, before);
      continue;
    }
    const bool wanders = advanced(before, 1).low % 100 < 70;
    EXPECT_EQ(got, wanders);
    EXPECT_EQ(t.rng, advanced(before, wanders ? 5 : 1));
    if (!wanders) {
      MinionDecision idle = idle_of(10);
      idle.check_line = c.check_line;
      EXPECT_EQ(t.decision, idle);
    }
  }
}

TEST(MinionThink, KeepDistanceMovesAlongTheLine) {
  struct Case {
    const char* name;
    SubtilePoint point;
    std::int32_t gap;
    std::int32_t step;
    std::int32_t wanted;
    SubtilePoint to;
  };
  // The minion at (40, 20). Steps 3 of 7 per axis give 1 and 1, grown together
  // to 2 and 2.
  const Case cases[] = {
      {"away", {43, 24}, 5, 3, 9, {38, 18}},
      {"toward", {43, 24}, 12, 3, 9, {42, 22}},
      {"step held to the need", {43, 24}, 8, 3, 9, {39, 19}},
      {"one axis", {40, 30}, 5, 4, 10, {40, 16}},
      {"huge step from a table",
       {45, 20},
       0,
       std::numeric_limits<std::int32_t>::max(),
       30,
       {22, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoverScene s;
    s.in.points[4] = c.point;
    s.in.gap_rows[1][3] = c.gap;
    MinionThink t = s.think();
    ASSERT_TRUE(t.keep_distance(4, c.step, c.wanted));
    EXPECT_EQ((SubtilePoint{t.decision.x, t.decision.y}), c.to);
  }
}

TEST(MinionThink, ApproachFractionAndStepFromPoint) {
  MoverScene s;
  s.in.points[4] = {30, 20};
  MinionThink t = s.think();
  EXPECT_FALSE(t.approach_fraction(4, 4));  // edge distance 0
  s.in.edge_rows[1][3] = 10;
  ASSERT_TRUE(t.approach_fraction(4, 4));
  EXPECT_EQ((SubtilePoint{t.decision.x, t.decision.y}), (SubtilePoint{34, 20}));
  ASSERT_TRUE(t.step_from_point(4, 8));
  EXPECT_EQ((SubtilePoint{t.decision.x, t.decision.y}), (SubtilePoint{48, 20}));
  EXPECT_EQ(t.decision.path_b, 8);
}

TEST(MinionThink, SkillAndIdleDecisions) {
  MoverScene s;
  MinionThink t = s.think();
  t.decision.check_line = 1;
  t.use_skill(9, 44, 3, 7, 8);
  MinionDecision want;
  want.kind = 6;
  want.target_slot = 3;
  want.skill = 44;
  want.mode_index = 9;
  want.target_x = 7;
  want.target_y = 8;
  EXPECT_EQ(t.decision, want);
  t.use_skill_a1(12, 4);
  want = MinionDecision{};
  want.kind = 7;
  want.target_slot = 4;
  want.skill = 12;
  want.mode_index = 14;
  EXPECT_EQ(t.decision, want);
  t.idle(6);
  EXPECT_EQ(t.decision, idle_of(6));
  t.set_frames(2);
  EXPECT_EQ(t.decision, idle_of(2));
}

TEST(MinionPlanner, FollowCopiesIntoTheThinkOnlyWhenDecided) {
  MoverScene s;
  s.follow.minion_y = 40 - 60;  // gap 59: engaged outside a town makes no decision
  MinionThink t = s.think();
  t.decision.frames = 5;
  EXPECT_FALSE(t.follow(3, false, false, 6));
  EXPECT_EQ(t.decision.frames, 5);
  s.follow.minion_y = 40 - 90;
  EXPECT_TRUE(t.follow(3, false, false, 6));
  EXPECT_EQ(t.decision, stop_decision());
  EXPECT_EQ(s.planner.decision, stop_decision());
}

// The minion at (40, 20) with monster 'd' (index 0) and 'a' (index 1) moved to one distance on
// either side of it, in one room over the whole map.
struct SentryScene : MoverScene {
  SentryScene() : MoverScene(80, {{'d', {20, 10}}}) {
    test::add_room(f->level.level, 0, 0, 16, 16);
    place('a', {40, 30});
    place('d', {40, 10});
  }
  void place(char marker, SubtilePoint p) {
    Monster& m = f->monster(marker);
    m.motion.x = fixed_from_subtile(p.x);
    m.motion.y = fixed_from_subtile(p.y);
  }
  std::pair<std::int32_t, std::int32_t> target() { return sentry_target(f->fight, *pet, 1, crowd); }
  std::int32_t index(char marker) const {
    return static_cast<std::int32_t>(f->marker_index.at(marker));
  }
};

TEST(SentryTarget, ScansTheRoomFromTheLastMonster) {
  SentryScene s;
  ASSERT_LT(s.index('d'), s.index('a'));
  const auto [index, distance] = s.target();
  EXPECT_EQ(index, s.index('a'));  // listed first, so it wins the tie
  const std::int32_t size_x = s.f->game.mon_stats[0].size_x;
  EXPECT_EQ(distance, rules::gap_distance(0, 10, size_x));
}

TEST(SentryTarget, SkipsWhatItMayNotTarget) {
  constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::function<void(SentryScene&)> change;
    char want;  // 0: none
  };
  const Case cases[] = {
      {"a dead monster", [](SentryScene& s) { s.f->monster('a').life = 0; }, 'd'},
      {"a dying monster", [](SentryScene& s) { s.f->monster('a').removed = true; }, 'd'},
      {"an ally", [](SentryScene& s) { s.f->monster('a').side = 2; }, 'd'},
      {"not killable", [](SentryScene& s) { s.f->monster('a').killable = false; }, 'd'},
      {"hidden", [](SentryScene& s) { s.f->monster('a').hidden_flag = true; }, 'd'},
      {"beyond 48",
       [](SentryScene& s) {
         s.place('a', {40, 75});
       },
       'd'},
      {"in a town", [](SentryScene& s) { s.f->level.level.id = 1; }, 0},
      {"outside every room", [](SentryScene& s) { s.f->level.level.layout[0].x = 100; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SentryScene s;
    c.change(s);
    const auto [index, distance] = s.target();
    if (c.want == 0) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(distance, kNone);
    } else {
      EXPECT_EQ(index, s.index(c.want));
    }
  }
}

TEST(MinionPlanner, RulesRepeatExactlyOverSeeds) {
#ifdef __SANITIZE_ADDRESS__
  constexpr std::uint32_t kSeedStep = 10;
#else
  constexpr std::uint32_t kSeedStep = 1;
#endif
  MinionScene s;
  s.answer = [](const MinionWalkRequest& r) { return ((r.x ^ r.y) & 3) == 0; };
  for (std::uint32_t seed = 0; seed < 1000; seed += kSeedStep) {
    rules::Rng pick(seed);
    s.follow.minion_x = 30 + static_cast<std::int32_t>(pick.below(20));
    s.follow.minion_y = static_cast<std::int32_t>(pick.below(80));
    s.follow.hero_motion = static_cast<std::int32_t>(pick.below(7));
    s.follow.walk_target_x = 30 + static_cast<std::int32_t>(pick.below(20));
    s.follow.trail[pick.below(20)] = {static_cast<std::int32_t>(pick.below(80)), 30};
    s.follow.live_minions = static_cast<std::int32_t>(pick.below(12));
    s.follow.crowding = static_cast<std::int32_t>(pick.below(2));
    const std::int32_t type = static_cast<std::int32_t>(pick.below(7));
    MinionDecision first;
    rules::Rng first_rng;
    for (int round = 0; round < 2; ++round) {
      rules::Rng rng(seed, 666);
      MinionPlan p = s.plan(rng);
      const bool followed = (seed & 1) != 0;
      if (followed)
        p.follow_rule(static_cast<std::int32_t>(seed % 3), (seed & 2) != 0, (seed & 4) != 0, 6);
      else
        p.move_rule(type, (seed & 2) != 0, 0, 6);
      if (round == 0) {
        first = p.decision;
        first_rng = rng;
      } else {
        EXPECT_EQ(p.decision, first) << seed;
        EXPECT_EQ(rng, first_rng) << seed;
      }
    }
  }
}

}  // namespace
}  // namespace krv::game
