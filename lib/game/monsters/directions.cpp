// Small geometry on directions and sub-tiles.
#include "game/monsters/directions.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace krv::game {
namespace {

constexpr std::array<DirectionOffset, 32> kRing{{
    {0, -1}, {-1, -1}, {-1, 0},  {-1, 1},  {0, 1},  {1, 1},  {1, 0},  {1, -1},
    {0, -2}, {-1, -2}, {-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2},
    {0, 2},  {1, 2},   {2, 2},   {2, 1},   {2, 0},  {2, -1}, {2, -2}, {1, -2},
    {0, -3}, {-3, -3}, {-3, 0},  {-3, 3},  {0, 3},  {3, 3},  {3, 0},  {3, -3},
}};

constexpr std::array<std::uint8_t, 8> kBase{29, 28, 27, 26, 25, 24, 31, 30};

constexpr std::uint8_t kNone = 99;
// Octant 5 keeps 7 in band 2 and 1 in band 6, off the pattern of the others.
constexpr std::array<std::array<std::uint8_t, 9>, 8> kAdded{{
    {27, 14, 15, 3, kNone, 7, 21, 22, 31},
    {26, 12, 13, 2, kNone, 6, 19, 20, 30},
    {25, 10, 11, 1, kNone, 5, 17, 18, 29},
    {24, 8, 9, 0, kNone, 4, 15, 16, 28},
    {31, 22, 23, 7, kNone, 3, 13, 14, 27},
    {30, 20, 7, 6, kNone, 2, 1, 12, 26},
    {29, 18, 19, 5, kNone, 1, 9, 10, 25},
    {28, 16, 17, 4, kNone, 0, 23, 8, 24},
}};

}  // namespace

DirectionOffset direction_offset(std::int32_t direction, std::int32_t distance) {
  const auto octant =
      static_cast<std::size_t>(((static_cast<std::uint32_t>(direction) + 4u) >> 3) & 7u);
  const std::int64_t band = std::clamp<std::int64_t>(std::int64_t{distance} - 4, 0, 8);
  DirectionOffset out = kRing[kBase[octant]];
  const std::uint8_t added = kAdded[octant][static_cast<std::size_t>(band)];
  if (added != kNone) {
    out.dx += kRing[added].dx;
    out.dy += kRing[added].dy;
  }
  return out;
}

StepPoint step_point_between(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  std::int64_t dx = std::int64_t{x1} - x0;
  std::int64_t dy = std::int64_t{y1} - y0;
  if (std::llabs(dx) < std::llabs(dy)) {
    dx = std::clamp<std::int64_t>(dx, -4, 4);
  } else {
    dy = std::clamp<std::int64_t>(dy, -4, 4);
  }
  // Far points wrap as the game's 32-bit sums do.
  const auto wrap = [](std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  };
  return {wrap(x0 + dx / 6 - 1), wrap(y0 + dy / 6 - 1), wrap(dx), wrap(dy)};
}

std::int32_t random_side(rules::Rng& rng, bool first, bool second) {
  const std::uint32_t r = rng.next();
  if ((r & 1u) != 0) return first ? 2 : (second ? 4 : 0);
  return second ? 4 : (first ? 2 : 0);
}

bool in_melee_reach(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::int32_t a, std::int32_t b) {
  if (b < 1 || b > 3 || a < 1) return false;
  a = std::min(a, 3);
  const std::int64_t dx = std::llabs(std::int64_t{x1} - x0);
  const std::int64_t dy = std::llabs(std::int64_t{y1} - y0);
  // clang-format off
  switch (b * 3 + a) {
    case 4: return dx == 0 && dy == 0;
    case 5:
    case 7: return dx + dy < 2;
    case 6:
    case 10: return dx <= 1 && dy <= 1;
    case 8: return dx + dy < 3;
    case 9:
    case 11: return (dx < 3 && dy < 2) || (dy < 3 && dx <= 1);
    default: return dx <= 2 && dy <= 2;  // 12: both large
  }
  // clang-format on
}

}  // namespace krv::game
