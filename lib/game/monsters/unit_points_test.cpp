#include "game/monsters/unit_points.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

TEST(UnitGapDistance, HalvesBothSizesTowardZero) {
  struct Case {
    std::int32_t dx, dy, a, b, want;
  };
  const Case kCases[] = {
      {8, 0, 0, 0, 8},
      {5, 5, 2, 2, 4},
      {1, 1, 2, 4, 0},
      {-8, 3, 0, 0, 9},
      {7, 0, 3, 3, 5},
      {7, 0, -3, 0, 8},
      {0, 0, 0, 0, 0},
      {10, 4, 1, 1, 12},
      {INT32_MIN, 0, 0, 0, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " sizes " << c.a << "," << c.b);
    EXPECT_EQ(unit_gap_distance(c.dx, c.dy, c.a, c.b), c.want);
  }
}

TEST(GapDistance, TwoPointsByReach) {
  // Points 3 and 1 apart: (2 x 3 + 1) / 2; a reach of 5 covers both axes.
  EXPECT_EQ(gap_distance(3, 1, 0), 3);
  EXPECT_EQ(gap_distance(-3, 1, 1), 2);
  EXPECT_EQ(gap_distance(3, -1, 5), 0);
}

TEST(RandomPointNear, DrawsThreeOrFourTimesAndLandsOnTheBorder) {
  struct Case {
    const char* name;
    std::int32_t range;
    int draws;
  };
  const Case kCases[] = {
      {"zero", 0, 3}, {"one", 1, 4}, {"power of two", 4, 4}, {"five", 5, 4}, {"negative", -2, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
      Rng rng(seed * 2654435761u);
      const Rng before = rng;
      Rng replay = rng;
      const bool vertical = (replay.next() & 1u) != 0;
      const game::SubtilePoint p = random_point_near(rng, 100, -50, c.range);
      EXPECT_EQ(rng, test::advanced(before, c.draws));
      const std::int32_t ox = p.x - 100;
      const std::int32_t oy = p.y + 50;
      const std::int32_t edge = std::abs(c.range);
      // A vertical side fixes x at the border, a horizontal one y.
      EXPECT_EQ(std::abs(vertical ? ox : oy), edge);
      const std::int32_t other = std::abs(vertical ? oy : ox);
      if (c.range >= 1) {
        EXPECT_LT(other, c.range);
      } else {
        EXPECT_EQ(other, 0);
      }
    }
  }
}

TEST(RandomPointNear, OffsetsComeFromTheDrawsInOrder) {
  // Draws of Rng(7): the first odd puts the point on a vertical side; the second, reduced by 5,
  // is the y offset; the third and fourth pick the signs.
  Rng probe(7);
  const std::uint32_t r1 = probe.next();
  const std::uint32_t r2 = probe.next();
  const std::uint32_t r3 = probe.next();
  const std::uint32_t r4 = probe.next();
  const std::int32_t v = static_cast<std::int32_t>(r2 % 5);
  const std::int32_t a = (r1 & 1u) != 0 ? 5 : v;
  const std::int32_t b = (r1 & 1u) != 0 ? v : 5;
  const game::SubtilePoint want{10 + ((r3 & 1u) != 0 ? -a : a), 20 + ((r4 & 1u) != 0 ? -b : b)};
  Rng rng(7);
  EXPECT_EQ(random_point_near(rng, 10, 20, 5), want);
  // A power-of-two range masks the second draw.
  Rng masked(7);
  const game::SubtilePoint m = random_point_near(masked, 0, 0, 8);
  const std::int32_t mv = static_cast<std::int32_t>(r2 & 7u);
  EXPECT_EQ(std::abs((r1 & 1u) != 0 ? m.y : m.x), mv);
}

TEST(RandomPointNear, ExtremeArgumentsWrap) {
  for (const std::int32_t v : {INT32_MIN, INT32_MAX}) {
    Rng rng(3);
    for (const std::int32_t range : {v, 4, -4}) {
      const Rng before = rng;
      random_point_near(rng, v, v, range);
      EXPECT_EQ(rng, test::advanced(before, range >= 1 ? 4 : 3));
    }
  }
}

game::MonsterStats mode_fixture() {
  game::MonsterStats s;
  s.a1_max = 10;
  s.a2_max = 20;
  s.s1_max = 30;
  s.elem[0] = {0, 100, 1, 7, 0, "A1"};
  s.elem[1] = {3, 100, 1, 512, 0, "S1"};
  s.elem[2] = {-1, 100, 1, 99, 0, "A2"};
  s.bonus_entries[0] = {4, 1};
  s.bonus_entries[1] = {100, 0};
  s.bonus_entries[4] = {2, 1};
  return s;
}

TEST(AttackBonusForMode, StartsFromTheModesAttackAndAddsItsEntries) {
  struct Case {
    const char* mode;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"", 0},
      {"A1", 10 + 7 + 4 + 2},  // fire entry of A1 and the two active bonuses
      {"A2", 20 + 4 + 2},      // its entry has no element type
      {"S1", 30 + 20},         // poison: (512 x 10) >> 8
      {"SC", 30},
      {"S2", 10},
      {"A", 10},
      {"A1x", 10},
      {"GH", 10},
  };
  const game::MonsterStats s = mode_fixture();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(attack_bonus_for_mode(s, c.mode), c.want);
  }
}

TEST(AttackBonusForMode, ExtremeValuesWrapWithoutOverflow) {
  game::MonsterStats s;
  for (const std::int32_t v : {INT32_MIN, INT32_MAX}) {
    s.a1_max = v;
    for (auto& e : s.elem) e = {3, 100, v, v, v, "A1"};
    for (auto& b : s.bonus_entries) b = {v, 1};
    const std::int64_t sum =
        std::int64_t{v} + 3 * ((std::int64_t{v} * 10) >> 8) + 5 * std::int64_t{v};
    EXPECT_EQ(attack_bonus_for_mode(s, "A1"),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(sum)));
  }
}

TEST(SpecialCandidateWithin, FindsNoneUntilTheTargetChoiceDoes) {
  const TargetCandidate near{3, 0, 0, 0, 0, 0};
  const TargetCandidate candidates[] = {near, near};
  EXPECT_EQ(special_candidate_within(candidates, 100), -1);
  EXPECT_EQ(special_candidate_within({}, INT32_MAX), -1);
  const SpecialCandidatePick pick = nearest_special_candidate(candidates, 35, false);
  EXPECT_EQ(pick, (SpecialCandidatePick{-1, 35, kNoDistance, -1, kNoDistance}));
}

}  // namespace
}  // namespace krv::rules
