// Potion codes, class factors, heal amounts with their draws, merged rates and regeneration.
#include "game/items/potions.hpp"

#include <gtest/gtest.h>

#include <string>

namespace krv::game {
namespace {

using rules::Rng;

TEST(PotionCodeFor, RowsByActAndDifficulty) {
  struct Case {
    std::int32_t level_id;
    std::int32_t difficulty;
    std::int32_t roll;
    std::int32_t mana;
    std::int32_t rejuvenation;
    const char* code;
  };
  const Case kCases[] = {
      {39, 0, 50, 0, 0, "hp2"},      {39, 0, 5, 10, 10, "mp2"},    {39, 0, 15, 10, 10, "rvs"},
      {40, 0, 99, 0, 0, "hp3"},      {75, 0, 0, 1, 0, "mp3"},      {103, 0, 0, 0, 1, "rvl"},
      {109, 0, 0, 0, 0, "hp4"},      {0, 1, 0, 1, 0, "mp4"},       {40, 1, 0, 1, 0, "mp5"},
      {40, 1, 50, 0, 0, "hp4"},      {75, 1, 50, 0, 0, "hp5"},      {109, 2, 50, 0, 0, "hp5"},    {109, 2, 0, 1, 0, "mp5"},
      {109, 2, 0, 0, 1, "rvl"},      {39, -3, 50, 0, 0, "hp2"},    {39, 9, 50, 0, 0, "hp5"},
      {-5, 0, 0, 0, 0, "hp2"},       {39, 0, 0, 2147483647, 5, "mp2"},
      // m + r past 32 bits still compares as a sum.
      {39, 0, 2147483646, 2147483640, 2147483640, "rvs"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.level_id) + "/" + std::to_string(c.difficulty));
    EXPECT_EQ(potion_code_for(c.level_id, c.difficulty, c.roll, c.mana, c.rejuvenation), c.code);
  }
}

TEST(PotionClassFactor, ByClassAndKind) {
  struct Case {
    std::int64_t amount;
    std::int32_t class_index;
    bool healing;
    std::int64_t result;
  };
  const Case kCases[] = {
      {100, 0, true, 150},  {100, 0, false, 150}, {100, 3, true, 150},  {100, 6, false, 150},
      {100, 4, true, 200},  {100, 4, false, 100}, {100, 1, true, 100},  {100, 1, false, 200},
      {100, 2, false, 200}, {100, 5, false, 200}, {100, 5, true, 100},  {100, -1, true, 200},
      {100, -1, false, 100}, {100, 7, true, 100}, {101, 0, true, 151},
      // The half rounds toward minus infinity.
      {-3, 0, true, -5},    {-1, 6, true, -2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.amount) + " class " + std::to_string(c.class_index));
    EXPECT_EQ(potion_class_factor(c.amount, c.class_index, c.healing), c.result);
  }
}

TEST(PotionHealAmount, DrawsAndDoubling) {
  // c = 0: no draw.
  Rng rng(1);
  EXPECT_EQ(potion_heal_amount(100, 0, true, 0, rng), 150 * 256);
  EXPECT_EQ(rng, Rng(1));
  // c = 1: two draws, and f = 0 never doubles.
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    Rng r(seed);
    Rng want(seed);
    want.next();
    want.next();
    ASSERT_EQ(potion_heal_amount(10, 4, true, 1, r), 20 * 256);
    ASSERT_EQ(r, want);
  }
  // c = 60: the first draw modulo 60 halved against the second modulo 100; both outcomes come.
  bool doubled = false;
  bool single = false;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    Rng r(seed);
    Rng copy(seed);
    const std::uint32_t f = copy.next() % 60u;
    const bool twice = copy.next() % 100u < f / 2;
    ASSERT_EQ(potion_heal_amount(10, 1, true, 60, r), twice ? 5120 : 2560) << seed;
    ASSERT_EQ(r, copy);
    (twice ? doubled : single) = true;
  }
  EXPECT_TRUE(doubled);
  EXPECT_TRUE(single);
  // c = 64 masks the first draw: f = draw & 63.
  Rng r(5);
  Rng copy(5);
  const std::uint32_t f = copy.next() & 63u;
  const bool twice = copy.next() % 100u < f / 2;
  EXPECT_EQ(potion_heal_amount(1, 2, true, 64, r), twice ? 512 : 256);
}

TEST(PotionHealAmount, LargeAmountsSaturate) {
  Rng rng(1);
  EXPECT_EQ(potion_heal_amount(0x7FFFFFFF, 0, true, 0, rng), 2147483647);
  EXPECT_EQ(potion_heal_amount(-0x7FFFFFFF, -1, true, 0, rng), -2147483647 - 1);
  EXPECT_EQ(potion_heal_amount(1 << 23, 2, false, 0, rng), 2147483647);
}

TEST(MergeHealRate, Cases) {
  struct Case {
    std::int32_t rate, remaining, amount, duration, result;
  };
  const Case kCases[] = {
      {10, 4, 60, 6, 10},
      {0, 0, 60, 6, 10},
      {5, 0, 0, 0, 0},
      {5, -3, 10, 3, 0},
      {5, 2, 1, 1, 3},
      // rate x remaining is taken in 64 bits.
      {2000000000, 2000000000, 0, 0, 2000000000},
      {2147483647, 2147483647, 2147483647, 1, 2147483647},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.remaining));
    EXPECT_EQ(merge_heal_rate(c.rate, c.remaining, c.amount, c.duration), c.result);
  }
}

TEST(RegenRate, Cases) {
  struct Case {
    std::int32_t maximum, period, bonus, base;
    bool off;
    std::int32_t result;
  };
  const Case kCases[] = {
      {15000, 0, 0, 0, false, 2},     {100, 0, 0, 3, false, 4},   {100, 4, 0, 0, false, 1},
      {1000, 4, 0, 0, false, 10},     {1000, 4, 50, 1, false, 16}, {1000, 4, 50, 7, true, 7},
      // period x 25 in 64 bits: the divisor saturates instead of wrapping negative.
      {2147483647, 100000000, 0, 0, false, 1},
      {2147483647, -4, 0, 0, false, 1},
      {2147483647, 1, 0, 2147483647, false, 2147483647},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.maximum) + "/" + std::to_string(c.period));
    EXPECT_EQ(regen_rate(c.maximum, c.period, c.bonus, c.base, c.off), c.result);
  }
}

}  // namespace
}  // namespace krv::game
