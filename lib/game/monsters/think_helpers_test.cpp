#include "game/monsters/think_helpers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/monsters/unit_points.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

TEST(RandomWalk, EdgeOfTheSquareWithItsDraws) {
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    for (const std::int32_t n : {-3, 0, 1, 4, 7}) {
      Rng rng(seed);
      const Rng start = rng;
      Rng other = start;
      const Think t = random_walk(rng, n);
      const game::SubtilePoint p = random_point_near(other, 0, 0, n);
      ASSERT_EQ(rng, test::advanced(start, n >= 1 ? 4 : 3)) << seed << " " << n;
      ASSERT_EQ(rng, other);
      Think want = make_think(ThinkAction::walk_by, n);
      want.x = p.x;
      want.y = p.y;
      ASSERT_EQ(t, want);
      if (n >= 1) {
        // One coordinate is +-n, the other below n in size.
        const bool x_edge = std::abs(t.x) == n;
        ASSERT_TRUE(x_edge || std::abs(t.y) == n);
        ASSERT_LT(x_edge ? std::abs(t.y) : std::abs(t.x), n);
      }
    }
  }
  EXPECT_EQ(Think{}.action, static_cast<std::uint8_t>(ThinkAction::none));
}

TEST(ThinkFlags, FollowDecisions) {
  struct Case {
    const char* name;
    std::int32_t followed;
    bool hold_near, can_walk, can_follow, gone;
    std::int32_t distance;
    bool stay;
    FollowFlags want;  // act, lose, near, far, walk
  };
  const Case kCases[] = {
      {"nobody followed", -1, false, false, false, true, 50, false, {}},
      {"cannot walk", 3, false, false, true, false, 5, false, {0, 1, 0, 0, 0}},
      {"cannot follow", 3, false, true, false, false, 5, false, {0, 1, 0, 0, 0}},
      {"gone", 3, false, true, true, true, 5, false, {0, 1, 0, 0, 0}},
      {"close", 3, false, true, true, false, 1, false, {1, 0, 1, 0, 1}},
      {"close and staying", 3, false, true, true, false, 0, true, {1, 0, 1, 0, 0}},
      {"close, holding near", 3, true, true, true, false, 1, false, {}},
      {"in between", 3, false, true, true, false, 2, false, {}},
      {"at 20", 3, false, true, true, false, 20, false, {}},
      {"at 21", 3, false, true, true, false, 21, false, {1, 0, 0, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FollowFlags out{1, 1, 1, 1, 1};
    EXPECT_EQ(think_flags(out, c.followed, c.hold_near, c.can_walk, c.can_follow, c.gone,
                          c.distance, c.stay),
              c.want);
    EXPECT_EQ(out, c.want);
  }
}

TEST(ResetWaitState, KeepsOnceThenResets) {
  std::int32_t state = 0;
  std::uint8_t kept = 0;
  std::int32_t a = 4, b = 5, c = 6;
  EXPECT_FALSE(reset_wait_state(state, kept, &a, &b, &c, 0, true));
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(a, 4);
  EXPECT_TRUE(reset_wait_state(state, kept, &a, &b, &c, 0, true));
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(a + b + c, 0);

  a = 1;
  EXPECT_TRUE(reset_wait_state(state, kept, &a, nullptr, nullptr, 13, true));
  EXPECT_EQ(state, 13);
  EXPECT_EQ(a, 0);
  // A state already set is reset even with the keep flag.
  EXPECT_TRUE(reset_wait_state(state, kept, nullptr, nullptr, nullptr, 0, true));
  EXPECT_EQ(state, 0);
}

TEST(WanderOrWait, OneDrawOrAWalk) {
  bool saw_walk = false;
  bool saw_idle = false;
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Rng rng(seed);
    const Rng start = rng;
    Rng copy = start;
    const bool walk = copy.next() % 100 < 70;
    const Think t = wander_or_wait(rng);
    if (walk) {
      saw_walk = true;
      ASSERT_EQ(rng, test::advanced(start, 5));
      ASSERT_EQ(t, random_walk(copy, 4));
    } else {
      saw_idle = true;
      ASSERT_EQ(rng, test::advanced(start, 1));
      ASSERT_EQ(t, make_think(ThinkAction::idle, 10));
    }
  }
  EXPECT_TRUE(saw_walk && saw_idle);
}

TEST(OtherSide, SwapsOnlyTheTwoSides) {
  EXPECT_EQ(other_side(1), 2);
  EXPECT_EQ(other_side(2), 1);
  EXPECT_EQ(other_side(0), 0);
  EXPECT_EQ(other_side(-1), 0);
  EXPECT_EQ(other_side(3), 0);
}

}  // namespace
}  // namespace krv::rules
