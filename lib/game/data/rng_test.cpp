#include "game/data/rng.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace krv::rules {
namespace {

// Advances a copy by a number of draws, to compare both words after a call.
Rng after_draws(Rng rng, int draws) {
  for (int i = 0; i < draws; ++i) rng.next();
  return rng;
}

TEST(Rng, SeedZeroSequence) {
  Rng rng(0);
  EXPECT_EQ(rng, Rng(0, 666));
  EXPECT_EQ(Rng(), Rng(0, 666));
  EXPECT_EQ(rng.next(), 0x29Au);
  EXPECT_EQ(rng.high, 0u);
  EXPECT_EQ(rng.next(), 0xC894A082u);
  EXPECT_EQ(rng.next(), 0xED34A51Fu);
}

TEST(Rng, HighWordCarriesTheProductOverflow) {
  Rng rng(0xFFFFFFFFu, 0xFFFFFFFFu);
  const std::uint64_t x = std::uint64_t{0xFFFFFFFFu} * Rng::kMultiplier + 0xFFFFFFFFu;
  EXPECT_EQ(rng.next(), static_cast<std::uint32_t>(x));
  EXPECT_EQ(rng.high, static_cast<std::uint32_t>(x >> 32));
}

TEST(Rng, DrawsIntoRanges) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  enum class Op { kBelow, kRange, kBetween, kRollRange };
  struct Case {
    const char* name;
    Op op;
    std::int32_t a;
    std::int32_t b;
    int draws;
  };
  const Case kCases[] = {
      {"below 0", Op::kBelow, 0, 0, 0},
      {"below -5", Op::kBelow, -5, 0, 0},
      {"below 1", Op::kBelow, 1, 0, 1},
      {"below 8 masks", Op::kBelow, 8, 0, 1},
      {"below 10 takes remainder", Op::kBelow, 10, 0, 1},
      {"range 5 5", Op::kRange, 5, 5, 0},
      {"range 6 5", Op::kRange, 6, 5, 0},
      {"range 3 13", Op::kRange, 3, 13, 1},
      {"range overflowing span", Op::kRange, kMin, kMax, 0},
      {"between 5 5", Op::kBetween, 5, 5, 0},
      {"between 3 4", Op::kBetween, 3, 4, 1},
      {"between -7 2", Op::kBetween, -7, 2, 1},
      {"between full range", Op::kBetween, kMin, kMax, 0},
      {"roll_range 6 5", Op::kRollRange, 6, 5, 0},
      {"roll_range -3 5", Op::kRollRange, -3, 5, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed : {0u, 1u, 12345u, 0xDEADBEEFu}) {
      Rng rng(seed);
      Rng probe = rng;
      const std::uint32_t draw = probe.next();
      std::int64_t got = 0;
      std::int64_t want = 0;
      switch (c.op) {
        case Op::kBelow:
          got = rng.below(c.a);
          want = c.a <= 0 ? 0 : ((c.a & (c.a - 1)) == 0 ? draw & (c.a - 1) : draw % c.a);
          break;
        case Op::kRange:
        case Op::kRollRange: {
          got = c.op == Op::kRange ? rng.range(c.a, c.b) : roll_range(c.a, c.b, rng);
          const std::int64_t span = std::int64_t{c.b} - c.a;
          want = (span < 1 || span > kMax)
                     ? c.a
                     : c.a + std::int64_t{reduce_draw(draw, static_cast<std::uint32_t>(span))};
          break;
        }
        case Op::kBetween: {
          got = rng.between(c.a, c.b);
          const std::int64_t count = std::int64_t{c.b} - c.a + 1;
          want = (c.b <= c.a || count > kMax)
                     ? c.a
                     : c.a + std::int64_t{reduce_draw(draw, static_cast<std::uint32_t>(count))};
          break;
        }
      }
      EXPECT_EQ(got, want);
      EXPECT_EQ(rng, after_draws(Rng(seed), c.draws));
    }
  }
}

TEST(Rng, ReduceMasksPowersOfTwoElseRemainder) {
  EXPECT_EQ(reduce_draw(0xFFFFFFFFu, 8), 7u);
  EXPECT_EQ(reduce_draw(0xFFFFFFFFu, 10), 0xFFFFFFFFu % 10);
  EXPECT_EQ(reduce_draw(0x80000001u, 0x80000000u), 1u);
  EXPECT_EQ(reduce_draw(12345u, 1), 0u);
}

TEST(Rng, RollChance) {
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    SCOPED_TRACE(seed);
    Rng rng(seed);
    EXPECT_FALSE(roll_chance(0, rng));
    EXPECT_FALSE(roll_chance(-3, rng));
    EXPECT_EQ(rng, Rng(seed));
    EXPECT_TRUE(roll_chance(100, rng));
    EXPECT_EQ(rng, after_draws(Rng(seed), 1));
    Rng probe = rng;
    const bool expected = probe.next() % 100 < 37;
    EXPECT_EQ(roll_chance(37, rng), expected);
    EXPECT_EQ(rng, probe);
  }
}

TEST(Rng, DerivedGenerators) {
  for (std::uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(act_rng(seed), after_draws(Rng(seed), 1));

    Rng first(seed);
    const std::uint32_t draw1 = first.next();
    const std::uint32_t draw2 = first.next();
    for (std::int32_t level : {0, 1, 39, 132}) {
      EXPECT_EQ(level_rng(seed, level), Rng(draw1 + static_cast<std::uint32_t>(level)));
    }
    EXPECT_EQ(second_draw_rng(seed), Rng(draw2));
    // The closed form of the second draw.
    const std::uint32_t closed = static_cast<std::uint32_t>(
        ((std::uint64_t{seed} * Rng::kMultiplier + 666) >> 32) + seed * 1721382809u - 929783678u);
    EXPECT_EQ(second_draw_rng(seed).low, closed);

    Rng parent(seed);
    Rng probe = parent;
    EXPECT_EQ(parent.child(), Rng(probe.next()));
    EXPECT_EQ(parent, probe);
  }
  EXPECT_EQ(act_rng(0), Rng(0x29A, 0));
  EXPECT_EQ(level_rng(0, 1), Rng(0x29B));
}

}  // namespace
}  // namespace krv::rules
