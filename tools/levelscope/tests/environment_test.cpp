// The game mode's level list and the atoi readings of THINKS and AREA_IDS.
#include "levelscope/environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/platform/error.hpp"
#include "game/data/cell_conversions.hpp"

namespace krv::game {
namespace {

TEST(ParseLevelList, PiecesReadAsStoi) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> want;
  };
  const Case kCases[] = {
      {"2,8,4,9", {2, 8, 4, 9}},
      {"1", {1}},
      {" 7,\t3", {7, 3}},
      {"+3,-1", {3, -1}},
      {"12abc,5x", {12, 5}},
      {"0x10", {0}},
      {"010", {10}},
      {"2147483647,-2147483648", {2147483647, -2147483648LL}},
      {"8,8", {8, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_level_list(c.text), c.want);
  }
  struct Bad {
    const char* text;
    std::string_view message;
  };
  const Bad kBad[] = {
      {"2,x", rules::kStrictNotANumber},
      {"", rules::kStrictNotANumber},
      {"2,,4", rules::kStrictNotANumber},
      {"2,", rules::kStrictNotANumber},
      {",2", rules::kStrictNotANumber},
      {" ", rules::kStrictNotANumber},
      {"-", rules::kStrictNotANumber},
      {"2147483648", rules::kStrictOutOfRange},
      {"1,-2147483649", rules::kStrictOutOfRange},
      {"99999999999999999999999", rules::kStrictOutOfRange},
  };
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.text);
    try {
      parse_level_list(b.text);
      ADD_FAILURE() << "no exception";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), b.message);
    }
  }
}

TEST(Environment, DefaultsAndAtoi) {
  struct Case {
    const char* name;
    const char* value;  // null: unset
    std::vector<std::int32_t> levels;
    std::int32_t thinks;
    std::optional<std::int32_t> area;
  };
  const Case kCases[] = {
      {"unset", nullptr, {2, 8, 4, 9}, 40, std::nullopt},
      {"a number", "8", {8}, 8, 8},
      {"zero", "0", {0}, 0, 0},
      {"trailing text", "12,3", {12, 3}, 12, 12},
      {"negative", "-5", {-5}, -5, -5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"LEVELS", "THINKS", "AREA_IDS"}) {
      if (c.value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, c.value, 1);
      }
    }
    EXPECT_EQ(env_levels(), c.levels);
    EXPECT_EQ(env_thinks(), c.thinks);
    EXPECT_EQ(env_area_level(), c.area);
  }
  {
    SCOPED_TRACE("words read as 0 by atoi");
    setenv("THINKS", "many", 1);
    setenv("AREA_IDS", "", 1);
    EXPECT_EQ(env_thinks(), 0);
    EXPECT_EQ(env_area_level(), 0);
  }
  for (const char* name : {"LEVELS", "THINKS", "AREA_IDS"}) unsetenv(name);
}

}  // namespace
}  // namespace krv::game
