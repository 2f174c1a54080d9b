// The free sub-tile search the hero's skills use to land on the level.
#pragma once

#include <cstdint>
#include <optional>

#include "game/data/unit_graphics.hpp"
#include "game/level/level.hpp"

namespace krv::game {

// Free for this shape is free of the level's collision at the sub-tile centre and 0.2 tiles
// around it for mask 0xC09.
inline constexpr UnitShape kFreeSubtileShape{1, 2, 0xC09};

// The nearest sub-tile (level-local) free for kFreeSubtileShape: (x, y) itself, else the best
// of the rings 1 to 49, the smaller Manhattan distance first and the first found on ties.
std::optional<SubtilePoint> nearest_free_subtile(const Level& level, std::int32_t x,
                                                 std::int32_t y);

}  // namespace krv::game
