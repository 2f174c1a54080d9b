// Float coordinates to whole cells without the undefined conversions of NaN, infinities and
// values beyond int32: those give no cell, which every caller counts as outside.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace krv::game::internal {

inline std::optional<std::int32_t> whole_cell(float rounded) {
  if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

// floor(v) as an int32.
inline std::optional<std::int32_t> floor_cell(float v) { return whole_cell(std::floor(v)); }

// v truncated toward zero as an int32.
inline std::optional<std::int32_t> trunc_cell(float v) { return whole_cell(std::trunc(v)); }

}  // namespace krv::game::internal
