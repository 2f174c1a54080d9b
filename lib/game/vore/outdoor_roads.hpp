// Roads across the outdoor grid, and the fixed presets, river and cave entrance they start from.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

// Moves past this many over all passes of one path search end it without a path.
inline constexpr std::int64_t kMaxPathMoves = std::int64_t{1} << 20;

// Fills build.road_ends: the ends, their starts, and the count (at most 6 kept, a warning above).
void collect_road_ends(OutdoorBuild& build);
// Sets every end's hub point and hub target: the bridge, or a free cell near the ends' mean.
void choose_road_hub(OutdoorBuild& build);
// Grid cells from (c, d) back to (a, b) around placed presets; empty when there is no way.
std::vector<std::pair<std::int32_t, std::int32_t>> find_cell_path(const OutdoorBuild& build,
                                                                  std::int32_t a, std::int32_t b,
                                                                  std::int32_t c, std::int32_t d);
// The roads of the level as tile polylines; their cells get the road flag.
std::vector<Road> build_roads(OutdoorBuild& build);

// The river, corner and edge presets the level's flags ask for, then the cave entrance.
void place_fixed_presets(OutdoorBuild& build);
// Whether columns a and a + 1 hold no cliff-border cell.
bool river_column_free(const OutdoorBuild& build, std::int32_t a);
// River pieces down columns a and a + 1, with a bridge when the flags ask for one.
void place_river(OutdoorBuild& build, std::int32_t a);

}  // namespace krv::game
