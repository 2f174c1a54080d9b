// The tiles of one plain outdoor cell: floor, roads, LvlSub stamps, default floor and merge bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

// Loops counted by LvlSub cells stop here; the game's own tables stay far below.
inline constexpr std::int32_t kMaxLvlSubRepeats = 1000;
inline constexpr std::int32_t kMaxLvlSubTrials = 10000;

// The tiles from one before a cell's origin to nine past it on both axes; (gx, gy) is tile
// (origin x - 1 + gx, origin y - 1 + gy).
struct RoadGrid {
  std::int64_t x = 0;  // tile of entry 0
  std::int64_t y = 0;
  std::array<bool, 121> marks{};

  bool at(std::int32_t gx, std::int32_t gy) const {
    return marks[static_cast<std::size_t>(gy * 11 + gx)];
  }
  void mark(std::int64_t tx, std::int64_t ty);
};

// Marks the two-tile-wide road from a to b where it crosses the grid.
void mark_road_segment(RoadGrid& grid, const TilePoint& a, const TilePoint& b);
// The sub index of the road floor for a corner's neighbour mask; 0 for no road tile.
std::uint32_t road_shape(std::uint32_t mask);

// Whether group g of a LvlSub map fits at position (x, y) of the cell's 9 x 9 layers.
bool lvlsub_group_fits(const OutdoorCell& cell, const Ds1& ds1, const Ds1Group& group,
                       std::int32_t x, std::int32_t y);
// Stamps group g there: floors, walls, orientations, shadows (picked when the tables carry the
// build's tile sets) and the group's units.
void stamp_lvlsub_group(OutdoorCell& cell, const Ds1& ds1, const Ds1Group& group, std::int32_t x,
                        std::int32_t y, const LevelTables& tables, rules::Rng& cell_rng);
// The stamps of the LvlSub rows of one type whose bits the mask sets.
void stamp_cell_lvlsub(OutdoorCell& cell, const LevelTables& tables, rules::Rng& rng,
                       std::int32_t type, std::int32_t theme, std::uint32_t mask,
                       std::vector<std::string>& warnings);
// Fills the cell's layers from its seed; its rng keeps the generator as the stamps leave it.
void fill_outdoor_cell(OutdoorCell& cell, const LevelTables& tables, const OutdoorLevelDef& def,
                       const std::vector<Road>& roads, std::vector<std::string>& warnings);
// Copies rows and columns 0-7 of the cell's floor, wall and shadow layers into the level map.
void copy_cell_tiles(Ds1& map, const OutdoorCell& cell);

}  // namespace krv::game
