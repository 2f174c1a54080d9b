// Player-count percents and the 1/4096 life fraction, at their table edges.
#include "game/monsters/player_scaling.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace krv::rules {
namespace {

TEST(PlayerCountBonus, Table) {
  struct Case {
    std::int32_t players, bonus, exp_bonus;
  };
  const Case kCases[] = {{-3, 0, 0},    {0, 0, 0},     {1, 0, 0},      {2, 50, 50},
                         {8, 350, 350}, {9, 350, 350}, {10, 400, 360}, {100, 4900, 1260}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.players);
    EXPECT_EQ(player_count_bonus(c.players), c.bonus);
    EXPECT_EQ(player_count_exp_bonus(c.players), c.exp_bonus);
  }
}

TEST(MulFraction4096, Table) {
  struct Case {
    const char* name;
    std::int32_t a, b, want;
  };
  const Case kCases[] = {
      {"b of 4096 is out of range", 100, 4096, 0},
      {"b of 0 is out of range", 100, 0, 0},
      {"half of one point", 1, 2048, 128},
      {"negative life", -4, 1024, -256},
      // 2147483647 / 4095 = 524415 < 100000 x 256: the shift comes first.
      {"large a shifts first", 100000, 4095, (100000 * 256 >> 12) * 4095},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mul_fraction_4096(c.a, c.b), c.want);
  }
}

}  // namespace
}  // namespace krv::rules
