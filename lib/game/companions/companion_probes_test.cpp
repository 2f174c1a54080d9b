#include "game/companions/companion_probes.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace krv::game {
namespace {

TEST(CompanionProbes, CountIfListed) {
  const std::vector<std::int32_t> list = {4, 9, 12};
  struct Case {
    const char* name;
    ListedStep record;
    std::int32_t value;
    bool expected;
    std::int32_t counter_after;
  };
  const Case cases[] = {
      {"listed, a step of 3", {true, 3, true}, 9, true, 13},
      {"listed, a step of 2", {true, 2, true}, 4, false, 12},
      {"listed, a negative step", {true, -5, true}, 12, false, 5},
      {"first flag clear", {false, 3, true}, 9, false, 10},
      {"second flag clear", {true, 3, false}, 9, false, 10},
      {"value 0", {true, 3, true}, 0, false, 10},
      {"negative value", {true, 3, true}, -4, false, 10},
      {"not in the list", {true, 3, true}, 5, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t counter = 10;
    EXPECT_EQ(count_if_listed(c.record, c.value, list, counter), c.expected);
    EXPECT_EQ(counter, c.counter_after);
  }
  std::int32_t top = INT32_MAX - 1;
  EXPECT_TRUE(count_if_listed({true, 9, true}, 4, list, top));
  EXPECT_EQ(top, INT32_MAX);
}

TEST(CompanionProbes, ScaledValueTruncatesEachStep) {
  struct Case {
    const char* name;
    std::int32_t value, reference, crowding, expected;
  };
  // clang-format off
  const Case cases[] = {
      {"plain", 512, 256, 0, 512},
      {"crowding adds percent", 512, 256, 50, 768},
      {"first step truncates", 3, 100, 0, 1},          // 300 / 256
      {"second step truncates", 3, 256, 1, 3},         // 3 x 101 / 100
      {"negative toward zero", -3, 100, 0, -1},        // -300 / 256
      {"crowding below -100", 1000, 256, -300, -2000},
      {"huge product held", INT32_MAX, INT32_MAX, 0, INT32_MAX},
      {"huge negative held", INT32_MIN, INT32_MAX, 100, INT32_MIN},
      {"held before the crowding", INT32_MAX, 512, -50, INT32_MAX / 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scaled_value(c.value, c.reference, c.crowding), c.expected);
  }
}

TEST(CompanionProbes, RandomBelowValueDrawsOnlyForAPositiveBound) {
  struct Case {
    std::int32_t n;
    bool draws;
  };
  for (const Case c : {Case{0, false}, Case{-7, false}, Case{INT32_MIN, false}, Case{1, true},
                       Case{8, true}, Case{10, true}}) {
    SCOPED_TRACE(c.n);
    rules::Rng rng(1234);
    rules::Rng expected = rng;
    std::uint32_t draw = 0;
    if (c.draws) draw = expected.next();
    const std::int32_t got = random_below_value(rng, c.n);
    EXPECT_EQ(rng, expected);
    if (!c.draws) {
      EXPECT_EQ(got, 0);
    } else if ((c.n & (c.n - 1)) == 0) {
      EXPECT_EQ(got, static_cast<std::int32_t>(draw & static_cast<std::uint32_t>(c.n - 1)));
    } else {
      EXPECT_EQ(got, static_cast<std::int32_t>(draw % static_cast<std::uint32_t>(c.n)));
    }
  }
}

TEST(CompanionProbes, IndexOf) {
  const std::vector<std::int32_t> list = {-1, 3, 5, 3};
  EXPECT_EQ(index_of(list, 3), 1);
  EXPECT_EQ(index_of(list, 5), 2);
  EXPECT_EQ(index_of(list, 4), -1);
  EXPECT_EQ(index_of(list, -1), -1);  // never searched for
  EXPECT_EQ(index_of({}, 0), -1);
}

}  // namespace
}  // namespace krv::game
