#include "game/monsters/turning.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace krv::game {
namespace {

constexpr std::int32_t kOne = 65536;

TEST(DirectionOf, AxesAndDiagonals) {
  struct Case {
    const char* name;
    std::int32_t x1, y1;
    std::int32_t want;
  };
  // clang-format off
  const Case kCases[] = {
      {"+x", kOne, 0, 56},          {"+y", 0, kOne, 7},           {"-x", -kOne, 0, 23},
      {"-y", 0, -kOne, 40},         {"+x+y", kOne, kOne, 0},      {"-x-y", -kOne, -kOne, 32},
      {"-x+y", -kOne, kOne, 15},    {"+x-y", kOne, -kOne, 47},    {"same point", 0, 0, 7},
      {"shallow +x", 10 * kOne, 2 * kOne, 57},
      // Past 16 million the slope still comes out of the 64-bit product.
      {"whole range", INT32_MAX, INT32_MAX / 2, 60},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(direction_of(0, 0, c.x1, c.y1), c.want);
  }
}

TEST(TurnStep, StepsThenSnapsOntoTheWantedFacing) {
  struct Case {
    const char* name;
    std::uint8_t from;
    std::int32_t to;
    std::int8_t want_step;
    std::vector<std::uint8_t> facings;  // after each turn_step
  };
  const Case kCases[] = {
      {"0 to 20 by +8, snapping on the third", 0, 20, 8, {8, 16, 20, 20}},
      {"0 to 5 by +1", 0, 5, 1, {1, 2, 3, 4, 5}},
      {"0 to 12 by +4", 0, 12, 4, {4, 8, 12}},
      {"0 to 40 by -8 through 0", 0, 40, -8, {56, 48, 40}},
      {"0 to 52 by -4", 0, 52, -4, {60, 56, 52}},
      {"10 to 8 by -1", 10, 8, -1, {9, 8}},
      {"direction taken modulo 64", 0, 64 + 3, 1, {1, 2, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Motion m;
    m.facing = c.from;
    m.wanted_facing = c.from;
    EXPECT_EQ(set_turn_target(m, c.to), c.want_step);
    for (const std::uint8_t f : c.facings) {
      turn_step(m);
      EXPECT_EQ(m.facing, f);
    }
  }
}

TEST(SetTurnTarget, AnAlreadyWantedDirectionKeepsTheStep) {
  Motion m;
  m.facing = 0;
  ASSERT_EQ(set_turn_target(m, 20), 8);
  m.facing = 18;  // the cached step is not worked out again from here
  EXPECT_EQ(set_turn_target(m, 20), 8);
  EXPECT_EQ(m.wanted_facing, 20);
}

TEST(MotionTurn, KeepsTheSpriteDirectionInStep) {
  Motion m;
  m.set_direction(4);  // facing 0
  ASSERT_EQ(m.facing, 0);
  set_turn_target(m, 20);
  m.turn();
  EXPECT_EQ(m.facing, 8);
  EXPECT_EQ(m.direction, 0);  // 16-step facing of 64-step 8
  // A 16-step direction that disagrees with the facing is taken back without turning.
  m.direction = 4;
  m.turn();
  EXPECT_EQ(m.facing, 0);
  EXPECT_EQ(m.wanted_facing, 0);
  EXPECT_EQ(m.direction, 4);
}

TEST(MotionFace, WantsTheSubtileCentre) {
  Motion m;
  m.x = fixed_from_subtile(3);
  m.y = fixed_from_subtile(3);
  m.face(3, 9);
  EXPECT_EQ(m.wanted_facing, 7);
  m.face(-1, 3);
  EXPECT_EQ(m.wanted_facing, 23);
}

}  // namespace
}  // namespace krv::game
