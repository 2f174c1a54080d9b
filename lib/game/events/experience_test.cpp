#include "game/events/experience.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace krv::game {
namespace {

TEST(LevelGapExperience, BothTablesAndTheRatioAbove25) {
  struct Case {
    std::int32_t e, earner, target, expected;
  };
  // clang-format off
  const Case kCases[] = {
      {3500, 30, 35, 3000},   // mul_div(e, 30, 35)
      {1000, 20, 27, 679},    // e x 174 / 256
      {1000, 40, 30, 50},     // gap capped at 10: e x 13 / 256
      {1000, 10, 10, 1000},   // 256: unchanged
      {1000, 15, 10, 1000},   // gap 5 still whole
      {1000, 16, 10, 808},    // e x 207 / 256
      {1000, 24, 34, 19},     // below 25: e x 5 / 256
      {1000, 24, 90, 19},     // the gap above is capped too
      {1000, 25, 26, 961},    // 25 or more: mul_div(e, 25, 26)
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.earner << " on " << c.target);
    EXPECT_EQ(level_gap_experience(c.e, c.earner, c.target), c.expected);
  }
}

TEST(KillExperience, FloorsLimitRatioAndBonus) {
  // Ratio 1024 with shift 10 keeps the value.
  const std::vector<std::int32_t> ratios = {0, 1024, 1024, 2048, 512};
  struct Case {
    const char* name;
    std::int32_t base, earner, target, bonus;
    std::int64_t expected;
  };
  const Case kCases[] = {
      {"worthless target", 0, 1, 1, 0, 1},
      {"negative base", -7, 1, 1, 0, 1},
      {"at the level limit", 500, 5, 5, 0, 0},
      {"ratio x 1", 500, 2, 2, 0, 500},
      {"ratio x 2", 500, 3, 3, 0, 1000},
      {"ratio x 1/2", 500, 4, 4, 0, 250},
      {"level 0 has no ratio", 500, 0, 0, 0, 0},
      {"bonus 50 %", 500, 2, 2, 50, 750},
      {"bonus -50 %", 500, 2, 2, -50, 250},
      {"bonus below -100 % stops at 0", 500, 2, 2, -150, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kill_experience(c.base, c.earner, c.target, c.bonus, ratios, 10, 5), c.expected);
  }
}

TEST(KillExperience, HugeRatiosStopAtTheUnsignedCap) {
  const std::vector<std::int32_t> ratios = {0, 1 << 30};
  EXPECT_EQ(kill_experience(INT32_MAX, 1, 1, 0, ratios, 1, 99), 0xFFFFFFFFll);
  EXPECT_EQ(kill_experience(INT32_MAX, 1, 1, INT32_MAX, ratios, 1, 99), 0xFFFFFFFFll);
}

TEST(ShareExperience, SplitsByLevelWithTheGamesWrap) {
  const std::vector<std::int32_t> two = {10, 30};
  // 1000 + 1000 x 89 / 256 = 1347; 1347 / 40 as a float is 33.675.
  EXPECT_EQ(share_experience(1000, two), (std::vector<std::int64_t>{336, 1010}));
  EXPECT_EQ(share_experience(1000, std::vector<std::int32_t>{7}),
            (std::vector<std::int64_t>{1000}));
  EXPECT_TRUE(share_experience(1000, std::vector<std::int32_t>{}).empty());
  EXPECT_EQ(share_experience(1000, std::vector<std::int32_t>{0, 0}),
            (std::vector<std::int64_t>{0, 0}));
  // Eight at level 10 sharing 10^8: 10^8 x 623 wraps to -2124509440 in 32 bits, / 256 gives
  // -8298865, the total 91701135 and the float factor 1146264.25.
  const std::vector<std::int32_t> eight(8, 10);
  EXPECT_EQ(share_experience(100000000, eight), std::vector<std::int64_t>(8, 11462642));
}

class GainExperienceTest : public testing::Test {
 protected:
  GainExperienceTest() {
    row.stat_per_level = 5;
    row.life_per_level = 8;  // quarter points: x 64 in 1/256
    row.stamina_per_level = 4;
    row.mana_per_level = 6;
    stats[12] = 1;
    stats[6] = stats[7] = 1000;
    stats[8] = 10;
    stats[9] = 2000;
    stats[10] = 20;
    stats[11] = 3000;
  }
  ClassStats row;
  std::array<std::int64_t, 86> stats{};
  std::vector<std::int64_t> thresholds = {0, 100, 200, 300, 400, 500};
};

TEST_F(GainExperienceTest, CrossesThreeThresholdsAndRefills) {
  EXPECT_EQ(gain_experience(stats, 350, thresholds, row, 99), 3);
  EXPECT_EQ(stats[12], 4);
  EXPECT_EQ(stats[13], 350);
  EXPECT_EQ(stats[29], 350);
  EXPECT_EQ(stats[4], 15);
  EXPECT_EQ(stats[5], 3);
  EXPECT_EQ(stats[7], 1000 + 3 * 8 * 64);
  EXPECT_EQ(stats[6], stats[7]);
  EXPECT_EQ(stats[9], 2000 + 3 * 6 * 64);
  EXPECT_EQ(stats[8], stats[9]);
  EXPECT_EQ(stats[11], 3000 + 3 * 4 * 64);
  EXPECT_EQ(stats[10], stats[11]);
}

TEST_F(GainExperienceTest, LifeIsRefilledOnlyWhenAboveZeroAfterTheLevels) {
  stats[6] = -1000;
  EXPECT_EQ(gain_experience(stats, 150, thresholds, row, 99), 1);
  EXPECT_EQ(stats[6], -1000 + 8 * 64);
  EXPECT_EQ(stats[8], stats[9]);
  row.life_per_level = 0;
  stats[6] = 0;
  EXPECT_EQ(gain_experience(stats, 100, thresholds, row, 99), 1);
  EXPECT_EQ(stats[6], 0);
}

TEST_F(GainExperienceTest, NoLevelNoRefill) {
  EXPECT_EQ(gain_experience(stats, 50, thresholds, row, 99), 0);
  EXPECT_EQ(stats[12], 1);
  EXPECT_EQ(stats[8], 10);  // mana is refilled only after a level
}

TEST_F(GainExperienceTest, TheCapOfTheLevelLimit) {
  // Limit 3: the cap is threshold[2].
  stats[13] = 200;
  stats[12] = 3;
  EXPECT_EQ(gain_experience(stats, 1000, thresholds, row, 3), 0);
  EXPECT_EQ(stats[13], 200);
  EXPECT_EQ(stats[29], 0);
  EXPECT_EQ(stats[12], 3);
}

TEST_F(GainExperienceTest, SumsBeyond32BitsBeforeTheCap) {
  // A wrapping sum would leave 703.
  thresholds.assign(2, 0);
  stats[13] = 4294967000;
  EXPECT_EQ(gain_experience(stats, 1000, thresholds, row, 99), 0);
  EXPECT_EQ(stats[13], 4294967295);
  EXPECT_EQ(stats[29], 295);
}

TEST_F(GainExperienceTest, NeverPast99) {
  thresholds.assign(120, 1);
  stats[12] = 97;
  EXPECT_EQ(gain_experience(stats, 10, thresholds, row, 200), 2);
  EXPECT_EQ(stats[12], 99);
  // Level 0 and short stat arrays are left alone.
  stats[12] = 0;
  EXPECT_EQ(gain_experience(stats, 10, thresholds, row, 200), 0);
  std::array<std::int64_t, 20> short_stats{};
  EXPECT_EQ(gain_experience(short_stats, 10, thresholds, row, 200), 0);
}

}  // namespace
}  // namespace krv::game
