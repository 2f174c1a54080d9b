// The outdoor generator's working state: its cell grids, border ring and preset placement.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/ds1.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/room_records.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {

// Bits of a cell's flag word.
inline constexpr std::uint32_t kBorderCell = 0x1;
inline constexpr std::uint32_t kCliffBorder = 0x2;
inline constexpr std::uint32_t kRoadCell = 0x80;
inline constexpr std::uint32_t kBlockedCell = 0x100;
inline constexpr std::uint32_t kPresetCell = 0x200;
inline constexpr std::uint32_t kBorderGap = 0x400;
inline constexpr std::uint32_t kWaypointCell = 0x800;
inline constexpr std::uint32_t kShrineCell = 0x1000;
inline constexpr std::uint32_t kFileBits = 0xF0000;
// A cell with any of these bits is not free for a new preset.
inline constexpr std::uint32_t kTakenCell = 0x1B81;

// Bits of the level's flag word that the stages set.
inline constexpr std::uint32_t kLevelCliff = 0x20;
inline constexpr std::uint32_t kLevelCave = 0x40;

// -1, 0 or 1.
constexpr std::int32_t sign_of(std::int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
// The direction of a ring segment's step (i, j): 0 -x, 1 -y, 2 +x, 3 +y.
constexpr std::int32_t ring_direction(std::int32_t i, std::int32_t j) {
  return i == -1 ? 0 : j == -1 ? 1 : i == 1 ? 2 : 3;
}

// The file index kept in a flag word.
constexpr std::int32_t cell_file(std::uint32_t flags) {
  return static_cast<std::int32_t>((flags >> 16) & 15);
}

// Row-major cell words; reads outside give 0 and writes outside do nothing.
struct CellGrid {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> cells;

  CellGrid() = default;
  CellGrid(std::int32_t w, std::int32_t h);

  bool contains(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
  std::uint32_t at(std::int64_t x, std::int64_t y) const {
    return contains(x, y) ? cells[static_cast<std::size_t>(y * width + x)] : 0u;
  }
  void set(std::int64_t x, std::int64_t y, std::uint32_t word) {
    if (contains(x, y)) cells[static_cast<std::size_t>(y * width + x)] = word;
  }
  void add(std::int64_t x, std::int64_t y, std::uint32_t bits) {
    if (contains(x, y)) cells[static_cast<std::size_t>(y * width + x)] |= bits;
  }
  // The word at a position of the word list, a column past the width reading the next row;
  // 0 outside the list.
  std::uint32_t at_index(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(cells.size())
               ? cells[static_cast<std::size_t>(index)]
               : 0u;
  }
};

// One point of the border ring: tiles while the ring is built, cells afterwards.
struct BorderPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t marked = 0;  // 1 on a cliff stretch
  std::uint32_t flags = 0;  // 1: the segment from here touches a neighbour; 2: a preset level
  std::int32_t next = 0;
};

// A level that touches this one; side 0 left, 1 above, 2 right, 3 below.
struct LevelNeighbour {
  ActPlacement placement;
  std::int32_t side = 0;
  bool is_preset = false;
  std::int32_t vis = 0;
};

// Direction 0 +x, 1 +y, 2 -x, 3 -y, 4 none.
struct RoadEnd {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t dir = 4;
};

inline constexpr std::size_t kMaxRoadEnds = 6;

struct RoadEnds {
  std::array<RoadEnd, kMaxRoadEnds> ends{};
  std::array<RoadEnd, kMaxRoadEnds> starts{};
  std::array<RoadEnd, kMaxRoadEnds> hub_targets{};
  std::array<RoadEnd, kMaxRoadEnds> hub_points{};
  std::int32_t count = 0;
};

// A road as tile points in level coordinates.
using Road = std::vector<TilePoint>;

// What build_outdoor_level returns.
struct OutdoorLayout {
  std::int32_t cells_x = 0;
  std::int32_t cells_y = 0;
  std::uint32_t level_flags = 0;
  std::vector<std::uint32_t> defs;
  std::vector<std::uint32_t> links;
  std::vector<std::uint32_t> flags;
  std::vector<Road> roads;
  Ds1 map;
  LevelLayout rooms;
  std::vector<OutdoorCell> cells;
  std::vector<std::string> warnings;  // each text once
};

// The state every stage of one outdoor build shares.
struct OutdoorBuild {
  OutdoorBuild(const LevelTables& level_tables, const OutdoorLevelDef& level_def,
               rules::Rng generator, std::vector<std::string>& warning_list);

  const LevelTables& tables;
  const OutdoorLevelDef& def;
  rules::Rng rng;
  std::int32_t cells_x = 0;
  std::int32_t cells_y = 0;
  CellGrid defs;
  CellGrid links;
  CellGrid flags;
  std::uint32_t level_flags = 0;
  std::vector<BorderPoint> border;
  std::int32_t border_head = 0;
  std::vector<LevelNeighbour> neighbours;
  std::unordered_map<std::int32_t, std::int32_t> file_counters;
  std::vector<std::string>* warnings = nullptr;
  RoadEnds road_ends;

  std::int32_t level() const { return def.placement.level; }
};

// The n = w * h positions (i % w, i / w) of an area, shuffled by n swaps of two draws each;
// empty without draws when n is 0 or less (two negative sides make an area).
std::vector<std::pair<std::int32_t, std::int32_t>> candidate_cells(OutdoorBuild& build,
                                                                   std::int32_t w, std::int32_t h);
// The same shuffle on another generator.
std::vector<std::pair<std::int32_t, std::int32_t>> shuffled_cells(rules::Rng& rng, std::int32_t w,
                                                                  std::int32_t h);
// The LvlPrest definition of `def`; null when absent.
const LvlPrestDef* find_prest_def(const OutdoorBuild& build, std::int32_t def);
// The footprint in cells: {1, 1} for def 0, {0, 0} for a missing definition.
std::pair<std::int32_t, std::int32_t> preset_cells(const OutdoorBuild& build, std::int32_t def);
// Places `def` with its top-left corner on cell (x, y); file -1 takes the def's next file.
void place_preset(OutdoorBuild& build, std::int32_t x, std::int32_t y, std::int32_t def,
                  std::int32_t file = -1, bool mark_border = false);
// Over the w x h cells from (x, y) inside the grid: the file bits give way to `cover`, defs to 0.
void cover_cells(OutdoorBuild& build, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, std::uint32_t cover);
// Whether the footprint, widened by margin on the sides chosen by bits 1 up, 2 right, 4 down,
// 8 left, lies in the grid on free cells.
bool area_is_free(const OutdoorBuild& build, std::int32_t x, std::int32_t y, std::int32_t def,
                  std::int32_t margin, unsigned sides);
// Places `def` at the first free shuffled position off the grid's rim; false when none is free.
bool place_preset_randomly(OutdoorBuild& build, std::int32_t def, std::int32_t file,
                           std::int32_t margin, unsigned sides);
// Places `def` at the free position farthest from `other`; false when none is free.
bool place_preset_far(OutdoorBuild& build, const ActPlacement& other, std::int32_t def,
                      std::int32_t file, std::int32_t margin, unsigned sides);
// Adds the text unless the build's warnings already hold it.
void add_warning(OutdoorBuild& build, std::string text);

}  // namespace krv::game
