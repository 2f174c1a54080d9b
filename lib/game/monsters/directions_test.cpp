#include "game/monsters/directions.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "game/monsters/missile.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

TEST(DirectionOffset, OctantsAndBands) {
  struct Case {
    const char* name;
    std::int32_t direction, distance;
    DirectionOffset want;
  };
  const Case kCases[] = {
      {"octant 0, band 0", 0, 4, {0, 6}},
      {"octant 0 from 63", 63, 4, {0, 6}},
      {"near distances clamp to band 0", 0, -100, {0, 6}},
      {"band 4 adds nothing", 0, 8, {3, 3}},
      {"octant 5, band 2 keeps 7", 40, 6, {1, -4}},
      {"octant 5, band 6 keeps 1", 40, 10, {-1, -4}},
      {"octant 5, band 8", 40, INT32_MAX, {-3, -3}},
      {"octant 3, band 3", 24, 7, {-3, -1}},
      {"negative direction", -4, 8, {3, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(direction_offset(c.direction, c.distance), c.want);
  }
}

TEST(StepPointBetween, MinorDeltaClamped) {
  EXPECT_EQ(step_point_between(0, 0, 12, 30), (StepPoint{-1, 4, 4, 30}));
  EXPECT_EQ(step_point_between(0, 0, -30, -3), (StepPoint{-6, -1, -30, -3}));
  EXPECT_EQ(step_point_between(10, 10, 10, 10), (StepPoint{9, 9, 0, 0}));
  // Equal sizes clamp dy.
  EXPECT_EQ(step_point_between(0, 0, 12, -12), (StepPoint{1, -1, 12, -4}));
  const StepPoint far = step_point_between(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(far.dy, 4);
}

TEST(RandomSide, OneDrawAndItsPreference) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    const rules::Rng start(seed);
    rules::Rng copy = start;
    const bool odd = (copy.next() & 1u) != 0;
    struct Case {
      bool first, second;
      std::int32_t odd_side, even_side;
    };
    const Case kCases[] = {
        {true, true, 2, 4}, {true, false, 2, 2}, {false, true, 4, 4}, {false, false, 0, 0}};
    for (const Case& c : kCases) {
      rules::Rng rng = start;
      ASSERT_EQ(random_side(rng, c.first, c.second), odd ? c.odd_side : c.even_side);
      ASSERT_EQ(rng, test::advanced(start, 1));
    }
  }
}

TEST(InMeleeReach, SizeClassTable) {
  struct Case {
    const char* name;
    std::int32_t dx, dy, a, b;
    bool want;
  };
  const Case kCases[] = {
      {"2 and 2 at (1, 1)", 1, 1, 2, 2, true},
      {"2 and 2 at (2, 1)", 2, 1, 2, 2, false},
      {"1 and 1 only on the spot", 0, 0, 1, 1, true},
      {"1 and 1 next door", 1, 0, 1, 1, false},
      {"1 and 2", 1, 0, 2, 1, true},
      {"2 and 1 diagonal", -1, 1, 1, 2, false},
      {"3 and 1", 1, -1, 3, 1, true},
      {"1 and 3 too far", 2, 0, 1, 3, false},
      {"2 and 3 long side", 2, 1, 3, 2, true},
      {"3 and 2 other side", 1, 2, 2, 3, true},
      {"2 and 3 at (2, 2)", 2, 2, 3, 2, false},
      {"2 and 3 at (0, 2)", 0, 2, 3, 2, true},
      {"3 and 3", 2, -2, 3, 3, true},
      {"3 and 3 out", 3, 0, 3, 3, false},
      {"a capped at 3", 2, 2, 9, 3, true},
      {"b 0", 0, 0, 1, 0, false},
      {"b 4", 0, 0, 1, 4, false},
      {"a 0", 0, 0, 0, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in_melee_reach(10, 10, 10 + c.dx, 10 + c.dy, c.a, c.b), c.want);
  }
  EXPECT_FALSE(in_melee_reach(INT32_MIN, 0, INT32_MAX, 0, 3, 3));
}

TEST(MissileTouch, BySizeOrHalfATile) {
  Missile m;
  m.x = 1.0f;
  m.y = 1.0f;
  EXPECT_TRUE(m.touches(1.5f, 1.0f, 2));
  EXPECT_FALSE(m.touches(1.51f, 1.0f, 2));
  EXPECT_TRUE(m.touches(1.3f, 1.4f, 0));

  MissilesRow row;
  row.size = 2;
  m.row = &row;
  // Sub-tiles (5, 5) and (6, 6): sizes 2 and 2 reach at a sum of 2.
  EXPECT_TRUE(m.touches(1.2f, 1.2f, 2));
  EXPECT_FALSE(m.touches(1.45f, 1.2f, 2));
  EXPECT_FALSE(m.touches(1.0f, 1.0f, 0));
  // A size kind outside 1..3 falls back to the distance.
  row.size = 4;
  EXPECT_TRUE(m.touches(1.0f, 1.45f, 0));
}

TEST(MissileChanceRoll, SeededOnceFromTheCaller) {
  MissilesRow row;
  row.p_srv_dmg_func = 3;
  row.d_param1 = 128;
  Missile m;
  m.row = &row;
  rules::Rng caller(99);
  const rules::Rng start = caller;
  EXPECT_TRUE(m.chance_roll(caller));
  EXPECT_TRUE(m.chance_roll(caller));
  EXPECT_EQ(caller, test::advanced(start, 1));
  rules::Rng first = start;
  const rules::Rng own(first.next(), rules::Rng::kSeedHigh);
  ASSERT_TRUE(m.own_rng.has_value());
  EXPECT_EQ(*m.own_rng, test::advanced(own, 2));

  row.d_param1 = 0;
  EXPECT_FALSE(m.chance_roll(caller));
  EXPECT_EQ(*m.own_rng, test::advanced(own, 3));

  // The roll compares the low seven bits with the chance.
  row.d_param1 = 64;
  for (int i = 0; i < 20; ++i) {
    rules::Rng peek = *m.own_rng;
    const bool want = (peek.next() & 0x7Fu) < 64u;
    ASSERT_EQ(m.chance_roll(caller), want);
  }

  // Another roll kind, or no row, draws nothing.
  row.p_srv_dmg_func = 2;
  const rules::Rng before = *m.own_rng;
  EXPECT_FALSE(m.chance_roll(caller));
  EXPECT_EQ(*m.own_rng, before);
  Missile rowless;
  EXPECT_FALSE(rowless.chance_roll(caller));
  EXPECT_FALSE(rowless.own_rng.has_value());
  EXPECT_EQ(caller, test::advanced(start, 1));
}

}  // namespace
}  // namespace krv::game
