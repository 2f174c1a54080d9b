// Stamps on the outdoor grid: LvlSub groups, the cliff cave, fills, shrine and waypoint cells.
#pragma once

#include <cstdint>

#include "game/vore/ds1.hpp"
#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

// Stamps the groups of every LvlSub row of `type` at free shuffled grid positions.
void stamp_lvlsub_type(OutdoorBuild& build, std::int32_t type);
// The east river, one cliff piece turned into a cave piece, or a cave preset near a corner.
void place_cliff_cave(OutdoorBuild& build);
// Turns the cliff piece at linear index x + y * cells_x into a cave piece; false when none is
// there.
bool cliff_to_cave(OutdoorBuild& build, std::int32_t x, std::int32_t y);
// Places `def` beside a road cell, else anywhere free; false when nothing is free.
bool place_near_road(OutdoorBuild& build, std::int32_t def, std::int32_t file);
// Places `def` near a road once or twice, with an extra Def 49 on a further draw.
void place_twice_maybe(OutdoorBuild& build, std::int32_t def, bool extra);
// The fixed fill presets of each act-1 level.
void place_fills(OutdoorBuild& build);

// Whether a LvlSub group fits at grid cell (x, y), one DS1 cell per grid_size cells.
bool grid_group_fits(const OutdoorBuild& build, const Ds1& ds1, const Ds1Group& group,
                     std::int32_t x, std::int32_t y, std::int32_t grid_size, bool by_table);
// Writes the variant at `offset` columns of a LvlSub group onto the grid at (x, y).
void stamp_grid_group(OutdoorBuild& build, const Ds1& ds1, const Ds1Group& group, std::int32_t x,
                      std::int32_t y, std::int64_t offset, std::int32_t grid_size, bool by_table);
// Places random Defs first..last over the whole grid; count <= 0 tries every cell.
void scatter_presets(OutdoorBuild& build, std::int32_t first_def, std::int32_t last_def,
                     std::int32_t count);

// Chooses up to n free cells for a shrine stamp.
void mark_shrine_cells(OutdoorBuild& build, std::int32_t n);
// Chooses the cell of the level's waypoint stamp.
void mark_waypoint_cell(OutdoorBuild& build);
// The packed word of the first layer's cell (x, y); 0 without a layer or outside the map.
std::uint32_t ds1_cell_word(const Ds1& ds1, const std::vector<Ds1Layer>& layers, std::int64_t x,
                            std::int64_t y);

}  // namespace krv::game
