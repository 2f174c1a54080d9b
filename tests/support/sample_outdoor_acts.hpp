// What the sample's act 2-5 outdoor contribution adds to the level tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/dt1_writer.hpp"

namespace krv::test {

// LvlSub types of the cells' own stamps, named by the Levels columns SubType, SubWaypoint and
// SubShrine of some act 2-5 levels.
inline constexpr std::int32_t kSampleCellSubType = 13;
inline constexpr std::int32_t kSampleCellWaypoint = 14;
inline constexpr std::int32_t kSampleCellShrine = 15;

// The LvlPrest Defs of the act 2-5 pieces, and the LvlSub rows appended after the act-1 ones.
std::size_t sample_outdoor_act_defs();
inline constexpr std::size_t kSampleOutdoorActSubRows = 6;

// The tiles outdoor cells pick: floors of every road shape (main 0, sub 0-46) and of the default
// floors, and shadows (orientation 13). The outdoor level types name them in every slot their
// cell mask selects.
std::vector<Dt1TileKey> sample_cell_tiles();

}  // namespace krv::test
