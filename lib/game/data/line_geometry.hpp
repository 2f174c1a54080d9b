// The octant and unit-step geometry of straight moves between 16.16 fixed-point points.
#pragma once

#include <array>
#include <cstdint>

namespace krv::rules {

// The slope of the move from (x1, y1) to (x2, y2): ratio = min * 127 / max of the axis
// distances (0 for equal points), steep when the y distance is at least the x distance, and
// whether each axis runs backwards.
struct SlopeOctant {
  std::int32_t ratio = 0;
  bool steep = false;
  bool x_back = false;
  bool y_back = false;

  friend bool operator==(const SlopeOctant&, const SlopeOctant&) = default;
};

// A step vector about 4096 long.
struct UnitStep {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const UnitStep&, const UnitStep&) = default;
};

// Distances and the product run in 64 bits, so any two int32 points give a ratio in 0..127.
SlopeOctant slope_octant(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// Entry r of the unit-step table, as {minor, major}: {4096 r, 4096 * 127} / |(127, r)|,
// truncated. Entry 0 is {0, 4096}, entry 127 {2896, 2896}.
UnitStep unit_step(std::int32_t r);

// The unit step from one point toward another; (0, 4096) between equal points.
UnitStep direction_step(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace krv::rules
