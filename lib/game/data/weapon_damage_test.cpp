#include "game/data/weapon_damage.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace krv::rules {
namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

TEST(WeaponDamagePair, Cases) {
  struct Case {
    const char* name;
    std::int32_t min, max;
    bool low, ethereal, throw_pair, item_flag, type_flag;
    std::int32_t repeats;
    DamagePair want;
  };
  const Case kCases[] = {
      {"plain pair unchanged", 3, 9, false, false, false, false, false, 0, {3, 9}},
      {"repeats without ethereal do nothing", 3, 9, false, false, false, false, false, 5, {3, 9}},
      {"low quality 1-2 keeps its floors", 1, 2, true, false, false, false, false, 0, {1, 2}},
      {"created low quality 1-2 keeps its floors",
       1,
       2,
       true,
       false,
       false,
       true,
       false,
       0,
       {1, 2}},
      {"low quality three quarters", 10, 21, true, false, false, false, false, 0, {7, 15}},
      {"created low quality 75 percent", 10, 21, true, false, false, true, false, 0, {7, 15}},
      {"created low quality floors a zero pair", 0, 0, true, false, false, true, false, 0, {1, 2}},
      {"low quality primary keeps a zero min", 0, 8, true, false, false, false, false, 0, {0, 6}},
      {"low quality throw lifts a zero min", 0, 8, true, false, true, false, false, 0, {1, 6}},
      {"low quality zero max stays zero", 5, 0, true, false, false, false, false, 0, {3, 0}},
      {"low quality negative min floors at 1", -10, 8, true, false, false, false, false, 0, {1, 6}},
      {"throw max 0 gives nothing", 5, 0, false, false, true, false, false, 0, {0, 0}},
      {"throw max 0 gives nothing even ethereal", 5, 0, false, true, true, false, false, 3, {0, 0}},
      {"created low throw max 0 clears min", 5, 0, true, false, true, true, false, 0, {0, 0}},
      {"created low throw without type flag unchanged",
       10,
       20,
       true,
       false,
       true,
       true,
       false,
       0,
       {10, 20}},
      {"created low throw with type flag: floors 2 and 1",
       0,
       0,
       true,
       false,
       true,
       true,
       true,
       0,
       {2, 1}},
      {"created low throw with type flag scales",
       10,
       21,
       true,
       false,
       true,
       true,
       true,
       0,
       {7, 15}},
      {"created low throw max 0 then type floors, ethereal",
       5,
       0,
       true,
       true,
       true,
       true,
       true,
       0,
       {3, 1}},
      {"ethereal once", 10, 21, false, true, false, false, false, 0, {15, 31}},
      {"ethereal repeats 2: three times in all",
       10,
       10,
       false,
       true,
       false,
       false,
       false,
       2,
       {33, 33}},
      {"ethereal repeats -3 count as 0", 10, 10, false, true, false, false, false, -3, {15, 15}},
      {"ethereal repeats 40 count as 32",
       2,
       7,
       false,
       true,
       false,
       false,
       false,
       40,
       {1049869, 4102267}},
      {"ethereal 1 stays 1", 1, 1, false, true, false, false, false, 32, {1, 1}},
      {"low then ethereal", 10, 21, true, true, false, false, false, 0, {10, 22}},
      {"ethereal saturates high",
       kMax32,
       kMax32,
       false,
       true,
       false,
       false,
       false,
       0,
       {kMax32, kMax32}},
      {"ethereal saturates low",
       kMin32,
       -3,
       false,
       true,
       false,
       false,
       false,
       32,
       {kMin32, -1574803}},
      {"low quality of the limits",
       kMin32,
       kMax32,
       true,
       false,
       false,
       true,
       false,
       0,
       {1, 1610612735}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(weapon_damage_pair(c.min, c.max, c.low, c.ethereal, c.throw_pair, c.item_flag,
                                 c.type_flag, c.repeats),
              c.want);
  }
}

TEST(ScaleDamagePair, RepeatsClampAndSaturate) {
  struct Case {
    const char* name;
    bool ethereal;
    std::int32_t repeats;
    DamagePair in, want;
  };
  const Case kCases[] = {
      {"not ethereal", false, 32, {100, 200}, {100, 200}},
      {"no repeats", true, 0, {100, 200}, {100, 200}},
      {"negative repeats", true, -1, {100, 200}, {100, 200}},
      {"two repeats", true, 2, {100, 201}, {225, 451}},
      {"past 32 counts as 32", true, 1000, {2, 0}, {699913, 0}},
      {"saturates", true, 32, {1000000, -1000000}, {kMax32, kMin32}},
      {"lowest value", true, 32, {kMin32, kMax32}, {kMin32, kMax32}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scale_damage_pair(c.ethereal, c.repeats, c.in), c.want);
  }
}

}  // namespace
}  // namespace krv::rules
