// The free-standing space queries: the nearest walkable cell of a cell grid and the two
// direction tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "game/level/level.hpp"

namespace krv::game {

// A row-major grid of cell words; 39 is outside every room.
struct CellGridView {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::span<const std::uint16_t> cells;
};

inline constexpr std::uint16_t kOutsideCell = 39;

// The walk from a cell toward the start ends after this many steps, unreached (a walk that comes
// back to a cell of its own ends sooner, as it never arrives).
inline constexpr std::int32_t kMaxWalkableSteps = 65536;

// The nearest acceptable cell around (x + 2, y + 3) on rings up to 49; `direction_map` is
// 256 x 256 bytes centred on (x, y), or empty to ignore reachability.
SubtilePoint nearest_walkable_cell(const std::vector<std::uint8_t>& direction_map, std::int32_t x,
                                   std::int32_t y, const CellGridView& grid);
// The same search over cells read through `cell` (39 where no grid holds the point).
SubtilePoint nearest_walkable_cell(
    const std::vector<std::uint8_t>& direction_map, std::int32_t x, std::int32_t y,
    const std::function<std::uint16_t(std::int64_t, std::int64_t)>& cell);

// The same search with the rules of a drop: a walk arrives as soon as its next cell is the start
// (code 8), untested; with no ring cell the centre only when it is not 39, else none.
std::optional<SubtilePoint> nearest_drop_cell(
    const std::vector<std::uint8_t>& direction_map, std::int32_t x, std::int32_t y,
    const std::function<std::uint16_t(std::int64_t, std::int64_t)>& cell);

// The facing 0 to 15 of a step (dx, dy) in level tiles.
std::int32_t facing_of(float dx, float dy);

// The animation direction of a 64-step direction for an animation with `directions` directions.
std::uint8_t anim_direction(std::uint32_t direction64, std::int32_t directions);

}  // namespace krv::game
