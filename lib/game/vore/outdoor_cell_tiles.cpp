// Outdoor cell tiles: the plain floor, roads on an 11 x 11 grid, the cell's LvlSub stamps, the
// default floor of its level type and the merge bits on its rim.
#include "game/vore/outdoor_cell_tiles.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/core.h>

#include "game/vore/level_tile_sets.hpp"
#include "game/vore/outdoor_stamps.hpp"
#include "game/vore/tile_choice.hpp"

namespace krv::game {
namespace {

constexpr std::array<std::uint8_t, 256> kRoadShapes = {
    0,  0,  16, 16, 0,  0,  16, 16, 14, 14, 6,  19, 14, 14, 6,  19,  // 0
    15, 15, 5,  5,  15, 15, 21, 21, 8,  8,  10, 38, 8,  8,  40, 20,  // 1
    0,  0,  16, 16, 0,  0,  16, 16, 14, 14, 6,  19, 14, 14, 6,  19,  // 2
    15, 15, 5,  5,  15, 15, 21, 21, 8,  8,  10, 38, 8,  8,  40, 20,  // 3
    13, 13, 7,  7,  13, 13, 13, 7,  4,  4,  11, 37, 4,  4,  11, 43,  // 4
    3,  3,  12, 12, 3,  3,  39, 39, 9,  9,  2,  43, 9,  9,  44, 26,  // 5
    13, 13, 7,  7,  13, 13, 13, 7,  23, 23, 41, 17, 23, 23, 41, 17,  // 6
    3,  3,  12, 12, 3,  3,  39, 39, 42, 42, 46, 42, 42, 42, 33, 31,  // 7
    0,  0,  16, 16, 0,  0,  16, 16, 14, 14, 6,  19, 14, 14, 6,  19,  // 8
    15, 15, 5,  5,  15, 15, 21, 21, 8,  8,  10, 38, 8,  8,  35, 20,  // 9
    0,  0,  16, 16, 0,  0,  16, 16, 14, 14, 6,  19, 14, 14, 6,  19,  // 10
    15, 15, 5,  5,  15, 15, 21, 21, 8,  8,  10, 38, 8,  8,  40, 20,  // 11
    13, 13, 7,  7,  13, 13, 13, 7,  4,  4,  11, 37, 4,  4,  11, 37,  // 12
    18, 18, 35, 35, 18, 18, 22, 22, 36, 36, 45, 34, 36, 36, 28, 29,  // 13
    13, 13, 7,  7,  13, 13, 13, 7,  23, 23, 41, 17, 23, 23, 41, 17,  // 14
    18, 18, 35, 35, 18, 18, 22, 22, 24, 24, 25, 32, 24, 24, 30, 1,   // 15
};

// Neighbour mask bits of a road corner by offset (dx, dy).
struct Neighbour {
  std::int32_t dx;
  std::int32_t dy;
  std::uint32_t bit;
};
constexpr Neighbour kRoadNeighbours[] = {{1, -1, 0x80}, {1, 0, 0x40}, {1, 1, 0x20},
                                         {0, -1, 0x10}, {0, 1, 0x08}, {-1, -1, 0x04},
                                         {-1, 0, 0x02}, {-1, 1, 0x01}};

constexpr std::uint32_t kPlainFloor = 0x40002;
constexpr std::uint32_t kRoadFloorBits = 0x82;
constexpr std::uint32_t kTakenFloorBits = 0x3F0FF00;
constexpr std::uint32_t kDefaultFloorFree = 0x3F0FF80;
constexpr std::uint32_t kShadowOrientation = 13;

std::uint32_t default_floor(std::int32_t level_type, std::int32_t level) {
  // clang-format off
  switch (level_type) {
    case 16: return 0x100;
    case 21: return 0x120000;
    case 22: return 0x100000;
    case 27: return 0xA00000;
    case 28: return 0x1600000;
    case 31: return level == 117 ? 0x600000 : 0;
    default: return 0;
  }
  // clang-format on
}

// The layer index of cell position (x, y), or -1 outside the 9 x 9 layers.
std::int64_t layer_index(std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < 9 && y < 9 ? y * 9 + x : -1;
}

std::uint32_t orientation_word(const Ds1& ds1, std::int64_t x, std::int64_t y) {
  if (ds1.walls.empty() || x < 0 || y < 0 || x >= ds1.width || y >= ds1.height) return 0;
  const std::int64_t index = y * ds1.width + x;
  if (index >= static_cast<std::int64_t>(ds1.walls.front().size())) return 0;
  return pack_ds1_orientation(ds1.walls.front()[static_cast<std::size_t>(index)]);
}

// Bresenham steps along the longer axis: after n steps the shorter one has moved this often.
std::int64_t minor_moves(std::int64_t n, std::int64_t minor, std::int64_t major) {
  const std::int64_t sum = n * minor;
  return sum >= 1 ? (sum - 1) / major : 0;
}

// A count from a table cell, cut with a warning past the limit.
std::uint32_t bounded_count(std::int32_t value, std::int32_t limit, const char* what,
                            std::vector<std::string>& warnings) {
  if (value <= limit) return static_cast<std::uint32_t>(std::max(value, 0));
  add_warning_once(warnings, fmt::format("vore: LvlSub {} cut to {}", what, limit));
  return static_cast<std::uint32_t>(limit);
}

}  // namespace

void RoadGrid::mark(std::int64_t tx, std::int64_t ty) {
  const std::int64_t gx = tx - x;
  const std::int64_t gy = ty - y;
  if (gx >= 0 && gy >= 0 && gx < 11 && gy < 11)
    marks[static_cast<std::size_t>(gy * 11 + gx)] = true;
}

void mark_road_segment(RoadGrid& grid, const TilePoint& a, const TilePoint& b) {
  const std::int64_t dx = std::abs(std::int64_t{b.x} - a.x);
  const std::int64_t dy = std::abs(std::int64_t{b.y} - a.y);
  const std::int64_t sx = b.x < a.x ? -1 : 1;
  const std::int64_t sy = b.y < a.y ? -1 : 1;
  const bool steep = dx < dy;
  const std::int64_t major = steep ? dy : dx;
  const std::int64_t minor = steep ? dx : dy;
  // Only the steps whose long-axis tile lies in the grid can mark; the rest are skipped.
  const std::int64_t start = steep ? a.y : a.x;
  const std::int64_t step = steep ? sy : sx;
  const std::int64_t lo = steep ? grid.y : grid.x;
  std::int64_t first = step > 0 ? lo - start : start - (lo + 10);
  std::int64_t last = step > 0 ? lo + 10 - start : start - lo;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, major);
  for (std::int64_t n = first; n <= last; ++n) {
    const std::int64_t along = start + step * n;
    const std::int64_t across =
        (steep ? a.x : a.y) + (steep ? sx : sy) * minor_moves(n, minor, major);
    if (steep) {
      grid.mark(across, along);
      grid.mark(across + 1, along);
    } else {
      grid.mark(along, across);
      grid.mark(along, across + 1);
    }
  }
}

std::uint32_t road_shape(std::uint32_t mask) {
  return mask < kRoadShapes.size() ? kRoadShapes[mask] : 0u;
}

bool lvlsub_group_fits(const OutdoorCell& cell, const Ds1& ds1, const Ds1Group& group,
                       std::int32_t x, std::int32_t y) {
  for (std::int64_t i = 0; i < group.height; ++i) {
    for (std::int64_t j = 0; j < group.width; ++j) {
      const std::int64_t sx = std::int64_t{group.x} + j;
      const std::int64_t sy = std::int64_t{group.y} + i;
      const bool floor = (ds1_cell_word(ds1, ds1.floors, sx, sy) & kCellFloor) != 0;
      const bool wall = (ds1_cell_word(ds1, ds1.walls, sx, sy) & kCellWall) != 0;
      if (!floor && !wall) continue;
      const std::int64_t t = layer_index(std::int64_t{x} + j, std::int64_t{y} + i);
      if (t < 0) return false;
      const std::uint32_t target = cell.floor[static_cast<std::size_t>(t)];
      if ((target & kTakenFloorBits) != 0 || (target & kCellFloor) == 0 ||
          (cell.wall[static_cast<std::size_t>(t)] & kCellWall) != 0) {
        return false;
      }
    }
  }
  return true;
}

void stamp_lvlsub_group(OutdoorCell& cell, const Ds1& ds1, const Ds1Group& group, std::int32_t x,
                        std::int32_t y, const LevelTables& tables, rules::Rng& cell_rng) {
  for (std::int64_t i = 0; i < group.height; ++i) {
    for (std::int64_t j = 0; j < group.width; ++j) {
      const std::int64_t t = layer_index(std::int64_t{x} + j, std::int64_t{y} + i);
      if (t < 0) continue;
      const auto k = static_cast<std::size_t>(t);
      const std::int64_t sx = std::int64_t{group.x} + j;
      const std::int64_t sy = std::int64_t{group.y} + i;
      const std::uint32_t floor = ds1_cell_word(ds1, ds1.floors, sx, sy);
      const std::uint32_t wall = ds1_cell_word(ds1, ds1.walls, sx, sy);
      const std::uint32_t shadow = ds1_cell_word(ds1, ds1.shadows, sx, sy);
      if ((floor & kCellFloor) != 0) cell.floor[k] = floor | kCellEdge;
      if ((wall & kCellWall) != 0) cell.wall[k] = wall;
      if (const std::uint32_t o = orientation_word(ds1, sx, sy); o != 0)
        cell.wall_orientation[k] = static_cast<std::int32_t>(o);
      if ((shadow & kCellShadow) == 0) continue;
      if (tables.build_tile_files == nullptr) {
        cell.shadow[k] = shadow;
        continue;
      }
      const TileFileList files =
          level_type_tile_files(cell.dt1_mask, tables.build_tile_files->files);
      const TileRef tile = pick_tile(files, cell_rng, kShadowOrientation, shadow);
      cell.picked.push_back({static_cast<std::int32_t>(kShadowCell),
                             static_cast<std::int32_t>(x + j), static_cast<std::int32_t>(y + i),
                             static_cast<std::int32_t>(kShadowOrientation), tile, shadow});
    }
  }
  const std::int64_t x0 = std::int64_t{group.x} * 5;
  const std::int64_t y0 = std::int64_t{group.y} * 5;
  const std::int64_t x1 = (std::int64_t{group.x} + group.width) * 5;
  const std::int64_t y1 = (std::int64_t{group.y} + group.height) * 5;
  for (const PresetUnit& unit : preset_units(ds1, tables)) {
    if (unit.x <= x0 || unit.x >= x1 || unit.y <= y0 || unit.y >= y1) continue;
    PresetUnit copy;
    copy.type = unit.type;
    copy.id = unit.id;
    copy.mode = unit.mode;
    copy.flags = unit.flags;
    copy.x = wrap32(std::int64_t{unit.x} + (std::int64_t{x} - group.x) * 5);
    copy.y = wrap32(std::int64_t{unit.y} + (std::int64_t{y} - group.y) * 5);
    cell.units.insert(cell.units.begin(), std::move(copy));
  }
}

void stamp_cell_lvlsub(OutdoorCell& cell, const LevelTables& tables, rules::Rng& rng,
                       std::int32_t type, std::int32_t theme, std::uint32_t mask,
                       std::vector<std::string>& warnings) {
  if (type < 0 || theme < 0 || theme > 4) return;
  const std::vector<LvlSubRow>& subs = tables.lvl_subs;
  const auto first =
      static_cast<std::size_t>(std::find_if(subs.begin(), subs.end(),
                                            [type](const LvlSubRow& r) { return r.type == type; }) -
                               subs.begin());
  const auto th = static_cast<std::size_t>(theme);
  for (std::uint32_t k = 0; k < 32 && (mask >> k) != 0; ++k) {
    if (((mask >> k) & 1u) == 0 || first + k >= subs.size()) continue;
    const LvlSubRow& row = subs[first + k];
    if (row.type != type || row.ds1 == nullptr) continue;
    if (row.check_all != 0) {
      add_warning_once(warnings, "vore: LvlSub CheckAll stamps not implemented");
      continue;
    }
    const Ds1& ds1 = *row.ds1;
    const std::uint32_t repeats = bounded_count(row.max[th], kMaxLvlSubRepeats, "max", warnings);
    for (std::uint32_t rep = 0; rep < repeats; ++rep) {
      // A map without groups has nothing to stamp and draws nothing.
      if (ds1.groups.empty()) continue;
      const auto count =
          static_cast<std::uint32_t>(std::min<std::size_t>(ds1.groups.size(), UINT32_MAX));
      const Ds1Group& g = ds1.groups[rules::reduce_draw(rng.next(), count)];
      const std::int64_t tw = 8 - std::int64_t{g.width};
      const std::int64_t th_span = 8 - std::int64_t{g.height};
      if (tw <= 0 || th_span <= 0) continue;
      const std::int32_t trials = row.trials[th];
      if (trials == -1) {
        for (const auto& [x, y] : shuffled_cells(rng, static_cast<std::int32_t>(tw),
                                                 static_cast<std::int32_t>(th_span))) {
          if (!lvlsub_group_fits(cell, ds1, g, x + 1, y + 1)) continue;
          stamp_lvlsub_group(cell, ds1, g, x + 1, y + 1, tables, rng);
          break;
        }
        continue;
      }
      const std::uint32_t tries = bounded_count(trials, kMaxLvlSubTrials, "trials", warnings);
      for (std::uint32_t n = 0; n < tries; ++n) {
        const auto x = static_cast<std::int32_t>(
            rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(tw)));
        const auto y = static_cast<std::int32_t>(
            rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(th_span)));
        if (!lvlsub_group_fits(cell, ds1, g, x + 1, y + 1)) continue;
        stamp_lvlsub_group(cell, ds1, g, x + 1, y + 1, tables, rng);
        break;
      }
    }
  }
}

void fill_outdoor_cell(OutdoorCell& cell, const LevelTables& tables, const OutdoorLevelDef& def,
                       const std::vector<Road>& roads, std::vector<std::string>& warnings) {
  rules::Rng rng(cell.seed, rules::Rng::kSeedHigh);
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t c = 0; c < 8; ++c) cell.floor[r * 9 + c] = kPlainFloor;
  }
  const std::int32_t level = def.placement.level;
  if (level < 41 || level > 46) {
    RoadGrid grid;
    grid.x = std::int64_t{def.placement.x} + cell.x - 1;
    grid.y = std::int64_t{def.placement.y} + cell.y - 1;
    for (const Road& road : roads) {
      for (std::size_t p = 1; p < road.size(); ++p) mark_road_segment(grid, road[p - 1], road[p]);
    }
    for (std::int32_t r = 0; r < 9; ++r) {
      for (std::int32_t c = 0; c < 9; ++c) {
        if (!grid.at(c + 1, r + 1)) continue;
        std::uint32_t mask = 0;
        for (const Neighbour& n : kRoadNeighbours) {
          if (grid.at(c + 1 + n.dx, r + 1 + n.dy)) mask |= n.bit;
        }
        const std::uint32_t shape = road_shape(mask);
        if (mask != 0 && shape != 0)
          cell.floor[static_cast<std::size_t>(r * 9 + c)] = shape << 8 | kRoadFloorBits;
      }
    }
  }
  stamp_cell_lvlsub(cell, tables, rng, def.sub_waypoint, 0, (cell.links >> 16) & 3u, warnings);
  stamp_cell_lvlsub(cell, tables, rng, def.sub_shrine, 0, (cell.links >> 12) & 0xFu, warnings);
  stamp_cell_lvlsub(cell, tables, rng, def.sub_type, def.sub_theme, cell.sub_mask, warnings);
  if (const std::uint32_t d = default_floor(def.level_type, level); d != 0) {
    for (std::uint32_t& w : cell.floor) {
      if ((w & kDefaultFloorFree) == 0) w |= d;
    }
  }
  cell.rng = rng;
  for (std::size_t j = 0; j < 9; ++j) {
    for (const std::size_t k : {j, 72 + j, j * 9, j * 9 + 8}) {
      cell.wall[k] |= kCellMerge;
      cell.floor[k] |= kCellMerge;
    }
  }
}

void copy_cell_tiles(Ds1& map, const OutdoorCell& cell) {
  auto put = [&](std::vector<Ds1Layer>& layers, std::int64_t at, std::uint32_t word,
                 std::uint32_t orientation) {
    if (layers.empty() || at >= static_cast<std::int64_t>(layers.front().size())) return;
    Ds1Cell& c = layers.front()[static_cast<std::size_t>(at)];
    unpack_ds1_cell(word, c);
    c.orientation = static_cast<std::uint8_t>(orientation & 0xFF);
    c.orientation_high = orientation >> 8;
  };
  for (std::int64_t r = 0; r < 8; ++r) {
    for (std::int64_t c = 0; c < 8; ++c) {
      const std::int64_t tx = std::int64_t{cell.x} + c;
      const std::int64_t ty = std::int64_t{cell.y} + r;
      if (tx < 0 || ty < 0 || tx >= map.width || ty >= map.height) continue;
      const std::int64_t at = ty * map.width + tx;
      const auto k = static_cast<std::size_t>(r * 9 + c);
      put(map.floors, at, cell.floor[k], 0);
      if ((cell.wall[k] & kCellWall) != 0) {
        put(map.walls, at, cell.wall[k], static_cast<std::uint32_t>(cell.wall_orientation[k]));
      }
      if (cell.shadow[k] != 0) put(map.shadows, at, cell.shadow[k], kShadowOrientation);
    }
  }
}

}  // namespace krv::game
