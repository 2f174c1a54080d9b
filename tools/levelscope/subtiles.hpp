// Tile positions printed as sub-tiles: five per tile, truncated toward zero.
#pragma once

#include <cmath>
#include <cstdint>

namespace krv::game {

// trunc(tiles x 5) in float, saturated to int32; NaN reads 0. Every dump prints positions this
// way, so a hostile position never reaches an undefined conversion.
inline std::int32_t subtiles_of(float tiles) {
  const float v = std::trunc(tiles * 5.0f);
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v < -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace krv::game
