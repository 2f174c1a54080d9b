// The octant and unit-step geometry of straight moves.
#include "game/data/line_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace krv::rules {

namespace {

constexpr std::int32_t kSteps = 128;

const std::array<UnitStep, kSteps>& unit_steps() {
  static const std::array<UnitStep, kSteps> table = [] {
    std::array<UnitStep, kSteps> t{};
    for (std::int32_t r = 0; r < kSteps; ++r) {
      const double length = std::sqrt(127.0 * 127.0 + static_cast<double>(r) * r);
      t[static_cast<std::size_t>(r)] = {static_cast<std::int32_t>(4096.0 * r / length),
                                        static_cast<std::int32_t>(4096.0 * 127.0 / length)};
    }
    return t;
  }();
  return table;
}

}  // namespace

SlopeOctant slope_octant(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const std::int64_t e = std::llabs(std::int64_t{y2} - y1);
  const std::int64_t f = std::llabs(std::int64_t{x2} - x1);
  const std::int64_t m = std::max(e, f);
  const std::int64_t ratio = m == 0 ? 0 : std::min(e, f) * 127 / m;
  return {static_cast<std::int32_t>(std::clamp<std::int64_t>(ratio, 0, kSteps - 1)), e >= f,
          x2 < x1, y2 < y1};
}

UnitStep unit_step(std::int32_t r) {
  return unit_steps()[static_cast<std::size_t>(std::clamp(r, 0, kSteps - 1))];
}

UnitStep direction_step(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const SlopeOctant s = slope_octant(x1, y1, x2, y2);
  const UnitStep u = unit_step(s.ratio);
  UnitStep step = s.steep ? UnitStep{u.x, u.y} : UnitStep{u.y, u.x};
  if (s.x_back) step.x = -step.x;
  if (s.y_back) step.y = -step.y;
  return step;
}

}  // namespace krv::rules
