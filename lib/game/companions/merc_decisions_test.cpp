#include "game/companions/merc_decisions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "game/data/distances.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

// A path world that records every request and answers as it is told.
struct FakePaths {
  std::vector<PathRequest> requests;
  std::function<bool(const PathRequest&)> answer = [](const PathRequest&) { return false; };
  std::function<std::int32_t(SubtilePoint, SubtilePoint)> region = [](SubtilePoint, SubtilePoint) {
    return 1;
  };

  MercPathContext context() {
    MercPathContext c;
    c.plan = [this](const PathRequest& r) {
      requests.push_back(r);
      std::vector<std::array<float, 2>> path;
      if (answer(r)) path.push_back({1.0f, 2.0f});
      return path;
    };
    c.region = [this](SubtilePoint p, SubtilePoint from) { return region(p, from); };
    return c;
  }
};

PathRequest request(std::int32_t x, std::int32_t y, std::int32_t mode, std::int32_t kind,
                    std::int32_t bonus, std::int32_t budget) {
  return {x, y, mode, kind, bonus, budget};
}

// A mercenary at (100, 100) with no monster near; the hero at the given point, its walk target
// on it, its trail all on the mercenary.
MercIdleInput idle_input(std::int32_t hx, std::int32_t hy, std::int32_t hero_mode = 1) {
  MercIdleInput in;
  in.x = 100;
  in.y = 100;
  in.hero_x = hx;
  in.hero_y = hy;
  in.hero_mode = hero_mode;
  in.walk_target_x = hx;
  in.walk_target_y = hy;
  in.trail.fill({100, 100});
  return in;
}

// Runs the decision on a fresh generator of the seed; checks the draws it made.
MercDecision run_idle(const MercIdleInput& in, FakePaths& paths, std::uint32_t seed, int draws) {
  rules::Rng rng(seed);
  std::vector<std::array<float, 2>> path;
  const MercDecision d = merc_idle_decision(in, rng, paths.context(), path);
  const rules::Rng want = test::advanced(rules::Rng(seed), draws);
  EXPECT_EQ(rng.low, want.low);
  EXPECT_EQ(rng.high, want.high);
  EXPECT_EQ(path.empty(), d.kind != 1);
  return d;
}

TEST(RandomRingPoint, LiesOnTheSquareBorder) {
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    rules::Rng rng(seed);
    const SubtilePoint p = random_ring_point(rng, {10, -4}, 3);
    EXPECT_EQ(rng.low, test::advanced(rules::Rng(seed), 4).low);
    const std::int32_t dx = p.x - 10;
    const std::int32_t dy = p.y + 4;
    EXPECT_TRUE(std::abs(dx) == 3 || std::abs(dy) == 3) << seed;
    EXPECT_LE(std::abs(dx), 3);
    EXPECT_LE(std::abs(dy), 3);
    rules::Rng still(seed);
    const SubtilePoint same = random_ring_point(still, {10, -4}, 0);
    EXPECT_EQ(same.x, 10);
    EXPECT_EQ(same.y, -4);
    EXPECT_EQ(still.low, test::advanced(rules::Rng(seed), 3).low);
  }
}

TEST(MercIdleDecision, ByHeroDistance) {
  // Gap distances with size 1: 102 sub-tiles away is 101.
  ASSERT_EQ(rules::gap_distance(102, 0, 1), 101);
  {
    SCOPED_TRACE("gap 101: a jump into the hero's room");
    FakePaths paths;
    EXPECT_EQ(run_idle(idle_input(202, 100), paths, 5, 0).kind, 4);
    EXPECT_TRUE(paths.requests.empty());
  }
  {
    SCOPED_TRACE("gap 100, hero walking: its walk target with budget 77");
    FakePaths paths;
    paths.answer = [](const PathRequest&) { return true; };
    const MercDecision d = run_idle(idle_input(201, 100, 2), paths, 5, 0);
    EXPECT_EQ(d, (MercDecision{1, 201, 100, 2, 0, 0, 77, 0, 0}));
    ASSERT_EQ(paths.requests.size(), 1u);
    EXPECT_EQ(paths.requests[0], request(201, 100, 2, 0, 0, 77));
  }
  {
    SCOPED_TRACE("gap 25: the trail from its newest point, then a ring");
    MercIdleInput in = idle_input(126, 100);
    in.trail_index = 3;
    in.trail[2] = {120, 100};  // newest
    in.trail[1] = {130, 100};
    in.trail[0] = {103, 101};  // near the mercenary: skipped
    FakePaths paths;
    const MercDecision d = run_idle(in, paths, 5, 4);
    EXPECT_EQ(d.kind, 2);
    ASSERT_EQ(paths.requests.size(), 6u);
    EXPECT_EQ(paths.requests[0], request(120, 100, 2, 0, 60, 77));
    EXPECT_EQ(paths.requests[1], request(120, 100, 15, 15, 60, 77));
    EXPECT_EQ(paths.requests[2], request(120, 100, 15, 1, 0, 0));  // only for the first point
    EXPECT_EQ(paths.requests[3], request(130, 100, 2, 0, 60, 77));
    EXPECT_EQ(paths.requests[4], request(130, 100, 15, 15, 60, 77));
    EXPECT_EQ(paths.requests[5].speed_bonus, 15);
    rules::Rng ring(5);
    const SubtilePoint p = random_ring_point(ring, {100, 100}, 6);  // max(4, 25 / 4)
    EXPECT_EQ(paths.requests[5], request(p.x, p.y, 2, 0, 15, 0));
  }
  {
    SCOPED_TRACE("gap 25 while slowed: the detour walks, not runs");
    MercIdleInput in = idle_input(126, 100);
    in.slowed = true;
    in.trail_index = 1;
    in.trail[0] = {120, 100};
    FakePaths paths;
    paths.answer = [](const PathRequest& r) { return r.kind == 15; };
    const MercDecision d = run_idle(in, paths, 5, 0);
    EXPECT_EQ(d, (MercDecision{1, 120, 100, 2, 15, 60, 77, 0, 0}));
  }
  const struct {
    std::int32_t hero_mode;
    bool beside;
    std::int32_t bonus;
  } modes[] = {{2, true, 0}, {3, true, 60}, {6, true, 0}, {1, false, 0}, {4, false, 0}};
  // The first of the eight points round the walk target lies along the hero's heading.
  static constexpr std::array<SubtilePoint, 8> kAround = {
      {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}}};
  const std::int32_t first = ((rules::direction_to(121, 100, 130, 100) + 4) >> 3) & 7;
  const SubtilePoint beside{130 + 8 * kAround[static_cast<std::size_t>(first)].x,
                            100 + 8 * kAround[static_cast<std::size_t>(first)].y};
  for (const auto& m : modes) {
    SCOPED_TRACE(testing::Message() << "gap 20, hero mode " << m.hero_mode);
    FakePaths paths;
    paths.answer = [](const PathRequest&) { return true; };
    // A roll of 5 or more waits.
    const std::uint32_t seed = test::seed_with_rolls(std::array{test::roll_from(5)});
    MercIdleInput in = idle_input(121, 100, m.hero_mode);
    in.walk_target_x = 130;
    const MercDecision d = run_idle(in, paths, seed, m.beside ? 0 : 1);
    if (m.beside) {
      ASSERT_EQ(paths.requests.size(), 1u);
      EXPECT_EQ(paths.requests[0], request(beside.x, beside.y, 2, 0, m.bonus, 40));
      EXPECT_EQ(d, (MercDecision{1, beside.x, beside.y, 2, 0, m.bonus, 40, 0, 0}));
    } else {
      EXPECT_TRUE(paths.requests.empty());
      EXPECT_EQ(d, (MercDecision{3, 0, 0, 2, 0, 0, 0, 0, 5}));
    }
  }
}

TEST(MercIdleDecision, BesideTheHeroOnlyInItsRegion) {
  FakePaths paths;
  paths.answer = [](const PathRequest&) { return false; };
  // Only the point south-west of the walk target shares the hero's region.
  paths.region = [](SubtilePoint p, SubtilePoint) {
    return (p.x == 122 && p.y == 108) || (p.x == 121 && p.y == 100) ? 1 : 0;
  };
  MercIdleInput in = idle_input(121, 100, 2);
  in.walk_target_x = 130;
  const MercDecision d = run_idle(in, paths, 9, 4);
  EXPECT_EQ(d.kind, 2);
  ASSERT_EQ(paths.requests.size(), 2u);
  EXPECT_EQ(paths.requests[0], request(122, 108, 2, 0, 0, 40));
  rules::Rng ring(9);
  const SubtilePoint p = random_ring_point(ring, {100, 100}, 4);
  EXPECT_EQ(paths.requests[1], request(p.x, p.y, 2, 0, 0, 0));
}

TEST(MercIdleDecision, EnemyDistanceAndPeace) {
  const struct {
    std::uint32_t distance;
    bool peaceful;
    bool attack;
  } cases[] = {{24, false, true},
               {0, false, true},
               {25, false, false},
               {0xFFFFFFFFu, false, false},
               {0x7FFFFFFFu, false, false},
               {0, true, false},
               {24, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.peaceful ? " peaceful" : ""));
    MercIdleInput in = idle_input(110, 100);
    in.enemy_distance = c.distance;
    in.peaceful = c.peaceful;
    FakePaths paths;
    const std::uint32_t seed = test::seed_with_rolls(std::array{test::roll_from(5)});
    const MercDecision d = run_idle(in, paths, seed, c.attack ? 0 : 1);
    EXPECT_EQ(d.kind, c.attack ? 5 : 3);
  }
}

TEST(MercIdleDecision, TheBlockedSpotDrawsBeforeTheAttackAnswer) {
  const auto passes = [](std::uint32_t bound) {
    return [bound](rules::Rng& rng) { return (rng.next() & 127u) < bound; };
  };
  const auto fails = [](std::uint32_t bound) {
    return [bound](rules::Rng& rng) { return (rng.next() & 127u) >= bound; };
  };
  const struct {
    const char* name;
    std::int32_t merc_class;
    std::uint32_t seed;
    bool walks_first;
  } cases[] = {
      {"class 0 passes below 12", 0, test::first_seed(passes(12)), true},
      {"class 0 fails at 12", 0, test::first_seed(fails(12)), false},
      {"class 560 fails at 6", 560, test::first_seed([&](rules::Rng& rng) {
         const std::uint32_t v = rng.next() & 127u;
         return v >= 6 && v < 12;
       }),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MercIdleInput in = idle_input(110, 100);
    in.merc_class = c.merc_class;
    in.blocked = true;
    in.enemy_distance = 24;
    FakePaths paths;
    paths.answer = [](const PathRequest&) { return true; };
    const MercDecision d = run_idle(in, paths, c.seed, c.walks_first ? 5 : 1);
    EXPECT_EQ(d.kind, c.walks_first ? 1 : 5);
    EXPECT_EQ(paths.requests.size(), c.walks_first ? 1u : 0u);
  }
  {
    SCOPED_TRACE("no monster: the ring walk after a failed draw");
    MercIdleInput in = idle_input(110, 100);
    in.blocked = true;
    FakePaths paths;
    const std::uint32_t seed = test::first_seed(fails(12));
    EXPECT_EQ(run_idle(in, paths, seed, 5).kind, 2);
    rules::Rng ring = test::advanced(rules::Rng(seed), 1);
    const SubtilePoint p = random_ring_point(ring, {100, 100}, 5);
    ASSERT_EQ(paths.requests.size(), 1u);
    EXPECT_EQ(paths.requests[0], request(p.x, p.y, 2, 0, 0, 0));
  }
}

TEST(MercIdleDecision, OnTopOfTheHeroTriesThreeWalks) {
  const std::uint32_t seed = 77;
  rules::Rng ring(seed);
  const SubtilePoint p = random_ring_point(ring, {99, 100}, 4);
  const struct {
    const char* name;
    std::size_t succeeds;  // the request that finds a path; 3: none
  } cases[] = {{"ring", 0}, {"away", 1}, {"walk target", 2}, {"none", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePaths paths;
    paths.answer = [&](const PathRequest&) { return paths.requests.size() - 1 == c.succeeds; };
    MercIdleInput in = idle_input(99, 100);
    in.walk_target_x = 90;
    in.walk_target_y = 95;
    const MercDecision d = run_idle(in, paths, seed, 4);
    const std::vector<PathRequest> all = {
        request(p.x, p.y, 2, 7, 0, 0), request(104, 100, 2, 0, 0, 0), request(90, 95, 2, 0, 0, 40)};
    ASSERT_EQ(paths.requests.size(), std::min<std::size_t>(c.succeeds + 1, 3));
    for (std::size_t i = 0; i < paths.requests.size(); ++i) EXPECT_EQ(paths.requests[i], all[i]);
    if (c.succeeds < 3) {
      const PathRequest& r = all[c.succeeds];
      EXPECT_EQ(d, (MercDecision{1, r.target_x, r.target_y, 2, r.kind, 0, r.budget, 0, 0}));
    } else {
      EXPECT_EQ(d, MercDecision{});
    }
  }
}

TEST(MercIdleDecision, OtherRegionOrModeAndNearRing) {
  {
    SCOPED_TRACE("another region: beside the hero with bonus 60");
    FakePaths paths;
    paths.region = [](SubtilePoint p, SubtilePoint) { return p.x == 100 ? 0 : 1; };
    paths.answer = [](const PathRequest&) { return true; };
    const MercDecision d = run_idle(idle_input(110, 100), paths, 3, 0);
    EXPECT_EQ(d.kind, 1);
    EXPECT_EQ(d.speed_bonus, 60);
    EXPECT_EQ(d.budget, 40);
  }
  {
    SCOPED_TRACE("a walking mercenary decides nothing");
    MercIdleInput in = idle_input(110, 100);
    in.mode = 15;
    FakePaths paths;
    EXPECT_EQ(run_idle(in, paths, 3, 0).kind, 0);
    in.mode = 3;
    EXPECT_EQ(run_idle(in, paths, 3, 0), (MercDecision{3, 0, 0, 2, 0, 0, 0, 0, 5}));
  }
  {
    SCOPED_TRACE("a roll below 5: a ring of 16 round the hero");
    FakePaths paths;
    const std::uint32_t seed = test::seed_with_rolls(std::array{test::roll_below(5)});
    EXPECT_EQ(run_idle(idle_input(110, 100), paths, seed, 5).kind, 2);
    rules::Rng ring = test::advanced(rules::Rng(seed), 1);
    const SubtilePoint p = random_ring_point(ring, {110, 100}, 16);
    ASSERT_EQ(paths.requests.size(), 1u);
    EXPECT_EQ(paths.requests[0], request(p.x, p.y, 2, 0, 0, 0));
  }
}

// A melee mercenary at level 10 next to its target, without a hireling row.
MercAttackInput attack_input() {
  MercAttackInput in;
  in.level = 10;
  in.ai_param = 1;
  in.target_distance = 1;
  in.melee_reach = true;
  return in;
}

struct MoveLog {
  std::vector<std::pair<bool, SubtilePoint>> calls;
  std::vector<bool> answers;
  MercMove move() {
    return [this](bool run, SubtilePoint p) {
      calls.push_back({run, p});
      return calls.size() <= answers.size() && answers[calls.size() - 1];
    };
  }
};

TEST(MercAttackDecision, SkipCounterThreshold) {
  const struct {
    std::int32_t merc_class;
    std::int32_t skips;
    std::uint32_t threshold;
  } cases[] = {{0, 0, 60},  {0, 10, 70},  {0, 30, 90},   {0, 35, 95},
               {0, 90, 95}, {338, 0, 98}, {560, 50, 98}, {561, 0, 98}};
  for (const auto& c : cases) {
    for (const bool skip : {false, true}) {
      SCOPED_TRACE(testing::Message() << "class " << c.merc_class << ", " << c.skips << " skips, "
                                      << (skip ? "skipping" : "acting"));
      MercAttackInput in = attack_input();
      in.merc_class = c.merc_class;
      std::int32_t k = c.skips;
      const std::uint32_t roll = skip ? c.threshold : c.threshold - 1;
      const std::uint32_t seed = test::seed_with_rolls(std::array{test::roll_is(roll)});
      rules::Rng rng(seed);
      MoveLog moves;
      const MercAttackChoice choice =
          merc_attack_decision(in, k, {0, 0}, {1, 0}, rng, moves.move());
      EXPECT_EQ(k, skip ? c.skips + 10 : 0);
      // Without a hireling row the pick waits 0 frames; a skip waits 10.
      EXPECT_EQ(choice, (MercAttackChoice{5, -1, 0, skip ? 10 : 0}));
      EXPECT_EQ(rng.low, test::advanced(rules::Rng(seed), 1).low);
      EXPECT_TRUE(moves.calls.empty());
    }
  }
}

TEST(MercAttackDecision, ChaseStrafeAndBackOff) {
  {
    SCOPED_TRACE("far with an AI parameter: run at the target");
    for (const bool found : {true, false}) {
      MercAttackInput in = attack_input();
      in.target_distance = 3;
      std::int32_t k = 0;
      rules::Rng rng(4);
      MoveLog moves;
      moves.answers = {found};
      const MercAttackChoice c = merc_attack_decision(in, k, {0, 0}, {7, 8}, rng, moves.move());
      EXPECT_EQ(c, (MercAttackChoice{found ? 0 : 1, -1, 0, 10}));
      ASSERT_EQ(moves.calls.size(), 1u);
      EXPECT_TRUE(moves.calls[0].first);
    }
    MercAttackInput out_of_reach = attack_input();
    out_of_reach.melee_reach = false;
    std::int32_t k = 0;
    rules::Rng rng(4);
    MoveLog moves;
    EXPECT_EQ(merc_attack_decision(out_of_reach, k, {0, 0}, {1, 0}, rng, moves.move()).kind, 1);
  }
  // Skip roll 99, strafe roll below 50, then the four strafe draws.
  const std::uint32_t seed =
      test::seed_with_rolls(std::array{test::roll_is(99), test::roll_below(50)});
  rules::Rng strafe = test::advanced(rules::Rng(seed), 2);
  const std::uint32_t r3 = strafe.next();
  const std::uint32_t r4 = strafe.next();
  const std::uint32_t r5 = strafe.next();
  const std::uint32_t r6 = strafe.next();
  std::int32_t ox = (r3 & 1u) != 0 ? 4 : static_cast<std::int32_t>(r4 & 3u);
  std::int32_t oy = (r3 & 1u) != 0 ? static_cast<std::int32_t>(r4 & 3u) : 4;
  if ((r5 & 1u) != 0) ox = -ox;
  if ((r6 & 1u) != 0) oy = -oy;
  const struct {
    const char* name;
    std::vector<bool> answers;
    MercAttackChoice want;
  } cases[] = {{"strafe", {true}, {0, -1, 0, 10}},
               {"back off", {false, true}, {0, -1, 0, 10}},
               // Both fail: the pick at once, though the first draw asked for a skip.
               {"neither", {false, false}, {5, -1, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MercAttackInput in = attack_input();
    in.ai_param = 0;
    in.target_distance = 3;
    std::int32_t k = 20;
    rules::Rng rng(seed);
    MoveLog moves;
    moves.answers = c.answers;
    const MercAttackChoice choice =
        merc_attack_decision(in, k, {20, 10}, {23, 10}, rng, moves.move());
    EXPECT_EQ(choice, c.want);
    EXPECT_EQ(k, 30);
    EXPECT_EQ(rng.low, test::advanced(rules::Rng(seed), 6).low);
    ASSERT_EQ(moves.calls.size(), c.answers.size());
    EXPECT_FALSE(moves.calls[0].first);
    EXPECT_EQ(moves.calls[0].second, (SubtilePoint{23 + ox, 10 + oy}));
    if (moves.calls.size() > 1) {
      EXPECT_EQ(moves.calls[1].second, (SubtilePoint{16, 10}));
    }
  }
}

TEST(MercPickSkill, ChancesSlotsAndFallbacks) {
  HirelingRow row;
  row.level = 8;
  row.default_chance = 0;
  row.skills[0] = {"a", 4, 30, 8, 0, 0};
  row.skills[1] = {"b", 7, 10, 0, 0, 0};
  row.skills[2] = {"c", 5, 50, 0, 0, 0};
  MercAttackInput in = attack_input();
  in.hireling = &row;
  in.skills = {5, 6, 41, 0, 9, 9};
  in.levels = {0, 12, 10, 0, 3, 3};  // slot 0 skipped: level 0
  in.enemy_distance_plus_one = 10;   // 41 at level 10: 10 / 2 + 4 < 10, skipped
  in.auras = {false, true, false, false, false, false};
  // total = 0 + (12 - 8) x 0 / 4 + 10 = 10; slots 0 and 2 keep 0.
  const auto seed_for = [](std::uint32_t r, std::int32_t bound) {
    return test::first_seed([=](rules::Rng& rng) { return rng.below(bound) == r; });
  };
  {
    SCOPED_TRACE("a draw of 0 picks the first slot, though skipped");
    rules::Rng rng(seed_for(0, 11));
    EXPECT_EQ(merc_pick_skill(in, rng), (MercAttackChoice{2, 5, 4, 10}));
  }
  {
    SCOPED_TRACE("a draw of 7 reaches the aura slot");
    rules::Rng rng(seed_for(7, 11));
    EXPECT_EQ(merc_pick_skill(in, rng), (MercAttackChoice{3, 6, 0, 10}));
  }
  {
    SCOPED_TRACE("skill 41 counts while the enemy is near");
    MercAttackInput near = in;
    near.enemy_distance_plus_one = 9;
    // total = 10 + 50 = 60; draw 40 passes slots 0 and 1.
    rules::Rng rng(seed_for(40, 61));
    EXPECT_EQ(merc_pick_skill(near, rng), (MercAttackChoice{2, 41, 5, 10}));
  }
  {
    SCOPED_TRACE("an unsigned enemy distance of none, plus one, is 0");
    MercAttackInput none = in;
    none.enemy_distance_plus_one = 0xFFFFFFFFu + 1u;
    rules::Rng rng(seed_for(40, 61));
    EXPECT_EQ(merc_pick_skill(none, rng).skill, 41);
  }
  {
    SCOPED_TRACE("below the default chance: by class");
    row.default_chance = 100;
    const struct {
      std::int32_t merc_class;
      bool reach;
      MercAttackChoice want;
    } cases[] = {{271, true, {2, 33, 7, 10}},
                 {338, true, {4, -1, 0, 10}},
                 {359, false, {5, -1, 0, 10}},
                 {560, true, {4, -1, 0, 10}},
                 {0, true, {5, -1, 0, 10}}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.merc_class);
      MercAttackInput by_class = in;
      by_class.merc_class = c.merc_class;
      by_class.melee_reach = c.reach;
      by_class.row_skill = 33;
      by_class.row_skill_mode = 7;
      rules::Rng rng(seed_for(50, 111));
      EXPECT_EQ(merc_pick_skill(by_class, rng), c.want);
    }
  }
  {
    SCOPED_TRACE("a total past int32 draws nothing");
    row.default_chance = 2147483647;
    rules::Rng rng(3);
    const MercAttackChoice c = merc_pick_skill(in, rng);
    EXPECT_EQ(rng.low, rules::Rng(3).low);
    EXPECT_EQ(c, (MercAttackChoice{5, -1, 0, 10}));  // r = 0 is below the default chance
    row.default_chance = -50;                        // the total stays below 0
    rules::Rng negative(3);
    EXPECT_EQ(merc_pick_skill(in, negative), (MercAttackChoice{2, 5, 4, 10}));
    EXPECT_EQ(negative.low, rules::Rng(3).low);
  }
  {
    SCOPED_TRACE("chances from table values sum in 64 bits");
    row.default_chance = 0;
    row.skills[1].chance = 2147483647;
    row.skills[1].chance_per_level = 2147483647;
    rules::Rng rng(3);
    merc_pick_skill(in, rng);
    EXPECT_EQ(rng.low, rules::Rng(3).low);
    MercAttackInput extreme = in;
    extreme.levels[1] = 2147483647;
    row.level = -2147483647 - 1;
    rules::Rng far(3);
    EXPECT_EQ(merc_pick_skill(extreme, far), (MercAttackChoice{2, 5, 4, 10}));
    EXPECT_EQ(far.low, rules::Rng(3).low);
  }
  {
    SCOPED_TRACE("without a hireling row: a wait of 0 frames");
    MercAttackInput bare = in;
    bare.hireling = nullptr;
    rules::Rng rng(3);
    EXPECT_EQ(merc_pick_skill(bare, rng), (MercAttackChoice{5, -1, 0, 0}));
    EXPECT_EQ(rng.low, rules::Rng(3).low);
  }
}

}  // namespace
}  // namespace krv::game
