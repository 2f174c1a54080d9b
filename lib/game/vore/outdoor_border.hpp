// The rim of an outdoor level: its neighbours, the border ring and the border pieces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

// Fills build.neighbours in neighbour_order; a neighbour that shares no edge is warned about.
void collect_neighbours(OutdoorBuild& build);
// Whether a comes before b: by side, then against the ring's direction along the side.
bool neighbour_order(const LevelNeighbour& a, const LevelNeighbour& b);
// Makes build.border and build.border_head from the level's corners and its neighbours, in cells.
void build_border_ring(OutdoorBuild& build);
// The ring's links come from this build only, but a walk is still bounded by the vector.
std::size_t ring_bound(const OutdoorBuild& build);
// Links a new point in after `after`; returns its index.
std::int32_t push_border_point(OutdoorBuild& build, std::int32_t after, std::int32_t x,
                               std::int32_t y);
// Marks one stretch of the ring where a cliff replaces the fence, and level bit 0x20.
void mark_cliff_stretch(OutdoorBuild& build);
// Writes the link and flag words of the border cells that touch neighbours.
void mark_neighbour_borders(OutdoorBuild& build);

// The straight, corner and gap pieces of the whole ring, then mark_outside_cells.
void place_border_presets(OutdoorBuild& build);
// The corner code of a corner key; 0 for a key without a corner piece.
std::int32_t border_corner_code(std::int32_t key);
// Blocks the cells outside a border that does not close, sweeping from each grid corner.
void mark_outside_cells(OutdoorBuild& build);

}  // namespace krv::game
