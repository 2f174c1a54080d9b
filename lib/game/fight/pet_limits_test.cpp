#include "game/fight/pet_limits.hpp"

#include <gtest/gtest.h>

namespace krv::game {
namespace {

TEST(PetsOverLimit, MarksTheFirstOfEachTypeBeyondItsLimit) {
  struct Case {
    const char* name;
    std::vector<std::string_view> types;
    std::vector<PetLimit> limits;
    std::vector<std::size_t> want;
  };
  const Case cases[] = {
      {"two types", {"A", "B", "A", "B", "A"}, {{"A", 1}, {"B", 1}}, {0, 1, 2}},
      {"limit 0", {"A", "A"}, {{"A", 0}}, {0, 1}},
      {"negative counts as 0", {"A"}, {{"A", -3}}, {0}},
      {"under the limit", {"A", "B"}, {{"A", 2}}, {}},
      {"no limits", {"A", "A", "A"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pets_over_limit(c.types, c.limits), c.want);
  }
}

}  // namespace
}  // namespace krv::game
