#include "game/data/object_rules.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::advanced;

TEST(ChestState, DrawsTrapLockAndSeed) {
  struct Case {
    const char* name;
    std::int32_t level;
    bool lockable;
    std::uint32_t seed;
    ChestState state;
    int draws;
  };
  // clang-format off
  const Case kCases[] = {
      {"no trap, not locked", 0, true, 1, {0, false, 55249}, 3},
      {"no trap, locked", 0, true, 8, {0, true, 16845}, 3},
      {"trapped takes a draw for the kind", 0, true, 42, {6, false, 42827}, 4},
      {"trapped and locked", 0, true, 410, {8, true, 48426}, 4},
      {"not lockable skips the lock draw", 0, false, 42, {6, false, 64353}, 3},
      {"a high level is always trapped and locked", 800, true, 1, {4, true, 9618}, 4},
      {"a negative level truncates toward zero and never hits", -40, true, 42, {0, false, 64353},
       3},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng(c.seed);
    EXPECT_EQ(roll_chest_state(c.level, c.lockable, rng), c.state);
    EXPECT_EQ(rng, advanced(Rng(c.seed), c.draws));
  }
}

TEST(ChestState, SeedIsNeverZero) {
  for (std::uint32_t seed = 0; seed < 5000; ++seed) {
    Rng rng(seed);
    const ChestState s = roll_chest_state(0, true, rng);
    ASSERT_GE(s.seed, 1);
    ASSERT_LE(s.seed, 65534);
    ASSERT_GE(s.trap, 0);
    ASSERT_LE(s.trap, 8);
  }
}

TEST(ShrinePick, PicksRowsByTypeClassAndLevel) {
  // {effect class, minimum level}
  using Rows = std::vector<std::pair<std::int32_t, std::int32_t>>;
  struct Case {
    const char* name;
    Rows rows;
    std::int32_t type;
    std::int32_t level;
    std::uint32_t seed;
    std::int32_t result;
    int draws;
  };
  Rows alias(17, {0, 0});
  alias[5] = {3, 0};
  alias[16] = {3, 0};
  // clang-format off
  const Case kCases[] = {
      {"one row gives 0 without a draw", {{2, 0}}, 1, 0, 1, 0, 0},
      {"no rows", {}, 0, 0, 1, 0, 0},
      {"type 0 draws among rows 1 to n - 1", Rows(4, {0, 0}), 0, 0, 3, 3, 1},
      {"type 0 keeps the eighth try's row", {{0, 0}, {0, 99}, {0, 99}, {0, 99}}, 0, 1, 1, 2, 8},
      {"type 1 takes class 2; row 0 counts as row 1", {{2, 0}, {0, 0}, {0, 0}, {2, 0}}, 1, 0, 2,
       1, 1},
      {"type 1 on class 2 row 3", {{2, 0}, {0, 0}, {0, 0}, {2, 0}}, 1, 0, 1, 3, 1},
      {"type 1 without class 2 rows gives 0 after no draw", {{0, 0}, {3, 0}}, 1, 0, 1, 0, 0},
      {"row 16 reads as 18", alias, 2, 0, 1, 18, 1},
      {"row 5 reads as 3", alias, 2, 0, 2, 3, 1},
      {"other types draw class 1 on a tenth", {{1, 0}, {4, 0}, {1, 0}, {4, 0}}, 7, 0, 4, 2, 2},
      {"other types draw class 4 otherwise; row 4 would read as 2",
       {{1, 0}, {4, 0}, {1, 0}, {4, 0}},
       7, 0, 1, 3, 2},
      {"a row above the level is tried again", {{0, 0}, {3, 50}, {3, 0}}, 2, 10, 2, 2, 4},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<ShrineRow> rows;
    for (const auto& [effect, min] : c.rows) {
      ShrineRow r;
      r.effectclass = effect;
      r.level_min = min;
      rows.push_back(r);
    }
    Rng rng(c.seed);
    EXPECT_EQ(pick_shrine(rows, c.type, c.level, rng), c.result);
    EXPECT_EQ(rng, advanced(Rng(c.seed), c.draws));
  }
}

TEST(ObjectVariant, RangesAndDraws) {
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Rng rng(seed);
    const std::int32_t v = random_object_variant(574, rng);
    EXPECT_TRUE(v == 2 || v == 3) << v;
    EXPECT_EQ(rng, advanced(Rng(seed), 1));
  }
  Rng rng(3);
  EXPECT_EQ(random_object_variant(575, rng), 7);
  EXPECT_EQ(random_object_variant(573, rng), -1);
  EXPECT_EQ(random_object_variant(580, rng), -1);
  EXPECT_EQ(rng, Rng(3));
}

TEST(GoldAmount, LevelAndMultiplier) {
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Rng plain(seed);
    Rng scaled(seed);
    const std::int32_t a = roll_gold_amount(0, 0, plain);
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 5);
    EXPECT_EQ(roll_gold_amount(0, 1280, scaled), a * 5);
    EXPECT_EQ(plain, advanced(Rng(seed), 1));
  }
  Rng rng(1);
  EXPECT_GE(roll_gold_amount(0x7FFFFFFF, 0, rng), 1);
}

}  // namespace
}  // namespace krv::game
