// What the generators know of a level's surroundings: neighbour links, outdoor settings, warps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/data/text_table.hpp"
#include "game/vore/act_layout.hpp"
#include "game/vore/act_layouts.hpp"

namespace krv::game {

struct LevelTables;

// Slot i: a neighbour level (0 none) and the warp that reaches it (-1: walk across the edge).
struct VisWarp {
  std::array<std::int32_t, 8> vis{};
  std::array<std::int32_t, 8> warp{-1, -1, -1, -1, -1, -1, -1, -1};

  friend bool operator==(const VisWarp&, const VisWarp&) = default;
};

// A placed neighbour joined without a warp.
struct OutdoorNeighbour {
  ActPlacement placement;
  std::int32_t vis_slot = 0;
  bool is_preset = false;  // its VoreType is 2

  friend bool operator==(const OutdoorNeighbour&, const OutdoorNeighbour&) = default;
};

// What the outdoor generator needs to know about one outdoor level.
struct OutdoorLevelDef {
  ActPlacement placement;
  std::int32_t sub_type = -1;
  std::int32_t sub_theme = -1;
  std::int32_t sub_waypoint = -1;
  std::int32_t sub_shrine = -1;
  std::int32_t level_type = 2;
  std::vector<OutdoorNeighbour> neighbours;
  ActPlacement town;                       // the act's first level
  std::vector<std::int32_t> jungle_cells;  // act 3 only
  std::int32_t jungle_big_cells = 0;
  std::int32_t parity = 0;

  friend bool operator==(const OutdoorLevelDef&, const OutdoorLevelDef&) = default;
};

// One "Warp" + i column of a level's row, resolved through LvlWarp.
struct LevelWarpDef {
  std::int32_t warp = -1;  // -1 = none
  bool lit = false;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  std::int32_t tiles = 0;
  std::int32_t r_offset_x = 0;
  std::int32_t r_offset_y = 0;

  friend bool operator==(const LevelWarpDef&, const LevelWarpDef&) = default;
};

using LevelWarps = std::array<LevelWarpDef, 8>;

// The level's Vis/Warp cells completed from the link tables and the act layout; the outdoor
// definition skips the 110-111 link of level 111.
VisWarp read_vis_warp(const rules::TextTable& levels, const ActLayout& layout, std::int32_t level,
                      bool skip_110_111);

// True when the rectangles share a piece of an edge, not merely a corner.
bool placements_touch(const ActPlacement& a, const ActPlacement& b);

OutdoorLevelDef outdoor_level_def(const rules::TextTable& levels, const ActLayout& layout,
                                  std::int32_t level);
// As outdoor_level_def over the act-3 placements, with the jungle cells of levels 76-78.
OutdoorLevelDef act3_outdoor_level_def(const rules::TextTable& levels, const Act3Layout& act3,
                                       std::int32_t level);

// Eight default entries when the level has no row; offsets from the first matching LvlWarp row,
// the "r" offsets from the last matching row whose Direction is "r".
LevelWarps read_lvlwarp(const LevelTables& tables, std::int32_t level);

}  // namespace krv::game
