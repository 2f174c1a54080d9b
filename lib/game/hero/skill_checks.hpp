// Small rules of the hero's skill checks that need no fight.
#pragma once

#include <cstdint>
#include <optional>

namespace krv::game {

struct Level;

// Whether a unit kind code counts for the kind of test: kind 0 takes 2, 3 and 6; kind 1 takes 2
// and 15, and 8 or 9 when extra is 110.
bool mode_code_accepts(std::int32_t kind, std::int32_t code, std::int32_t extra);

// v less p percent of it, floored at 0; none for p of 100 or more.
std::optional<std::int32_t> reduce_percent_optional(std::int32_t v, std::int32_t p);

// The line walk between two sub-tile points, each end pulled in by its size, against the mask.
bool line_blocked_with_mask(std::int32_t x0, std::int32_t y0, std::int32_t size0, std::int32_t x1,
                            std::int32_t y1, std::int32_t size1, const Level& level,
                            std::uint16_t mask);

}  // namespace krv::game
