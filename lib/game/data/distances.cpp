// Distances between units on the sub-tile grid.
#include "game/data/distances.hpp"

#include <algorithm>
#include <limits>

namespace krv::rules {

namespace {

// Deltas come from positions; 64-bit sums keep the extreme ones defined.
std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

// Capped far above anything that survives the int32 saturation, so no 64-bit step overflows.
std::int64_t magnitude(std::int64_t v) {
  constexpr std::int64_t kCap = std::int64_t{1} << 40;
  return v <= -kCap || v >= kCap ? kCap : (v < 0 ? -v : v);
}

std::int64_t approx64(std::int64_t a, std::int64_t b) {
  return (2 * std::max(a, b) + std::min(a, b)) / 2;
}

// -1 means touching.
constexpr std::int8_t kCloseDistance[8][8] = {
    {-1, -1, -1, 0, 2, 4, 6, 8}, {-1, -1, 0, 1, 2, 4, 6, 8}, {-1, 0, 0, 2, 3, 5, 7, 8},
    {0, 1, 2, 2, 4, 5, 7, 8},    {2, 2, 3, 4, 5, 6, 7, 9},   {4, 4, 5, 5, 6, 7, 8, 9},
    {6, 6, 7, 7, 7, 8, 10, 10},  {8, 8, 8, 8, 9, 9, 10, 11},
};

}  // namespace

std::int32_t approx_distance(std::int64_t dx, std::int64_t dy) {
  return saturate(approx64(magnitude(dx), magnitude(dy)));
}

std::int32_t gap_distance(std::int64_t dx, std::int64_t dy, std::int32_t r) {
  const std::int64_t gx = std::max<std::int64_t>(magnitude(dx) - r, 0);
  const std::int64_t gy = std::max<std::int64_t>(magnitude(dy) - r, 0);
  return saturate(approx64(gx, gy));
}

std::int32_t unit_distance(std::int32_t dx, std::int32_t dy, std::int32_t size_a,
                           std::int32_t size_b) {
  const std::int64_t ax = magnitude(dx);
  const std::int64_t ay = magnitude(dy);
  if (ax < 8 && ay < 8 && size_a < 4 && size_b < 4) {
    std::int32_t e = kCloseDistance[ay][ax];
    if (e < 0) return 0;
    if (size_a == 3 || size_b == 3) e = std::max(e - 1, 0);
    if (size_a < 2 || size_b < 2) e += 1;
    return e;
  }
  const std::int64_t r = std::int64_t{size_a / 2} + size_b / 2;
  const std::int64_t gx = std::max<std::int64_t>(ax - r, 0);
  const std::int64_t gy = std::max<std::int64_t>(ay - r, 0);
  return saturate(2 * std::max(gx, gy) + std::min(gx, gy));
}

std::int32_t unit_gap_distance(std::int32_t dx, std::int32_t dy, std::int32_t size_a,
                               std::int32_t size_b) {
  // Each half lies within -2^30 .. 2^30, so their sum fits.
  return gap_distance(dx, dy, size_a / 2 + size_b / 2);
}

}  // namespace krv::rules
