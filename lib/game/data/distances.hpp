// Distances between units on the sub-tile grid.
#pragma once

#include <cstdint>

namespace krv::rules {

// (2 * max(|dx|, |dy|) + min(|dx|, |dy|)) / 2, saturated to int32. Deltas are
// 64-bit so the difference of any two int32 positions fits.
std::int32_t approx_distance(std::int64_t dx, std::int64_t dy);
// approx_distance after each axis is reduced by r, not below 0.
std::int32_t gap_distance(std::int64_t dx, std::int64_t dy, std::int32_t r);
// The distance between two units of sizes 0 to 3: a table for deltas up to 7,
// else the gap after both radii, not halved.
std::int32_t unit_distance(std::int32_t dx, std::int32_t dy, std::int32_t size_a,
                           std::int32_t size_b);
// approx_distance after each axis is reduced by both sizes halved toward zero, not below 0.
std::int32_t unit_gap_distance(std::int32_t dx, std::int32_t dy, std::int32_t size_a,
                               std::int32_t size_b);

}  // namespace krv::rules
