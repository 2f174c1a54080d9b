#include "game/data/line_geometry.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace krv::rules {
namespace {

TEST(UnitStep, TableEntries) {
  struct Case {
    std::int32_t r;
    UnitStep want;
  };
  // clang-format off
  const Case kCases[] = {
      {0, {0, 4096}}, {1, {32, 4095}}, {64, {1843, 3657}}, {127, {2896, 2896}},
      // Out-of-table ratios read the nearest end.
      {-5, {0, 4096}}, {500, {2896, 2896}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(unit_step(c.r), c.want);
  }
}

TEST(SlopeOctant, RatioAndFlags) {
  struct Case {
    const char* name;
    std::int32_t x1, y1, x2, y2;
    SlopeOctant want;
  };
  constexpr std::int32_t kSixteenMillion = 16'000'000;
  // clang-format off
  const Case kCases[] = {
      {"equal points: ratio 0, steep", 5, 5, 5, 5, {0, true, false, false}},
      {"along +x", 0, 0, 65536, 0, {0, false, false, false}},
      {"along -y", 0, 0, 0, -65536, {0, true, false, true}},
      {"diagonal -x+y", 0, 0, -3, 3, {127, true, true, false}},
      {"half slope", 0, 0, 200, 100, {63, false, false, false}},
      // Below 16 million the 32-bit product fits: the same answers as before.
      {"large but 32-bit safe", 0, 0, kSixteenMillion + 1, kSixteenMillion,
       {126, false, false, false}},
      // min * 127 would overflow 32 bits here; the 64-bit product keeps the slope.
      {"whole range", INT32_MIN, INT32_MIN, INT32_MAX, 0, {63, false, false, false}},
      {"whole range diagonal", INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN,
       {127, true, true, true}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(slope_octant(c.x1, c.y1, c.x2, c.y2), c.want);
  }
}

TEST(DirectionStep, PointsTheStepAlongTheLine) {
  struct Case {
    const char* name;
    std::int32_t x1, y1, x2, y2;
    UnitStep want;
  };
  const Case kCases[] = {
      {"equal points head along +y", 7, 7, 7, 7, {0, 4096}},
      {"+x", 0, 0, 65536, 0, {4096, 0}},
      {"-x", 0, 0, -65536, 0, {-4096, 0}},
      {"-y", 0, 0, 0, -65536, {0, -4096}},
      {"+x-y diagonal", 0, 0, 65536, -65536, {2896, -2896}},
      {"steep half slope", 0, 0, -100, 200, {-1820, 3669}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(direction_step(c.x1, c.y1, c.x2, c.y2), c.want);
  }
}

}  // namespace
}  // namespace krv::rules
