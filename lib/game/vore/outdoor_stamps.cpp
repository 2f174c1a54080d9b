// LvlSub groups on the grid, the cliff cave, the act-1 fills and the shrine and waypoint cells.
#include "game/vore/outdoor_stamps.hpp"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "game/vore/outdoor_roads.hpp"
#include "game/vore/tile_choice.hpp"

namespace krv::game {
namespace {

// A group cell that names no Def of the table, and one that is left alone.
constexpr std::int32_t kNoTableDef = -6;
constexpr std::int32_t kSkipCell = -5;
// The sub index of a wall cell that matches any Def.
constexpr std::uint32_t kAnySub = 63;

struct GroupDefRow {
  std::uint32_t main;
  std::uint32_t low;
  std::uint32_t high;
  std::int32_t base;
  std::int32_t base_117;
};
constexpr GroupDefRow kGroupDefs[] = {
    {49, 1, 16, 915, 987}, {49, 31, 46, 915, 987}, {48, 1, 1, 883, 959}, {48, 2, 3, 881, 957},
    {48, 4, 4, 884, 960},  {48, 5, 5, 895, 971},   {48, 6, 7, 893, 969}, {48, 8, 8, 896, 972},
    {48, 30, 30, 0, 0},    {48, 31, 31, -5, -5},
};

std::int32_t base_def(std::int32_t level) {
  if ((level >= 41 && level <= 46) || level == 134) return 364;
  if (level >= 104 && level <= 106) return 799;
  return 4;
}

// The Def a group wall word names.
std::int32_t group_def(std::uint32_t wall, std::int32_t level, bool by_table) {
  const auto sub = static_cast<std::int32_t>(cell_sub_index(wall));
  if (!by_table) return sub + base_def(level) - 1;
  const std::uint32_t main = cell_main_index(wall);
  for (const GroupDefRow& r : kGroupDefs) {
    if (r.main != main || cell_sub_index(wall) < r.low || cell_sub_index(wall) > r.high) continue;
    const std::int32_t base = level == 117 ? r.base_117 : r.base;
    if (base == kSkipCell) return kSkipCell;
    return sub + base - static_cast<std::int32_t>(r.low);
  }
  return kNoTableDef;
}

std::uint32_t floor_byte(const Ds1& ds1, std::int64_t x, std::int64_t y) {
  return ds1_cell_word(ds1, ds1.floors, x, y) & 0xFFu;
}

bool fits_int32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

bool footprint_free(const OutdoorBuild& build, std::int64_t x, std::int64_t y, std::int32_t w,
                    std::int32_t h) {
  if (w <= 0 || h <= 0) return true;
  if (!build.flags.contains(x, y) || !build.flags.contains(x + w - 1, y + h - 1)) return false;
  for (std::int64_t cy = y; cy < y + h; ++cy) {
    for (std::int64_t cx = x; cx < x + w; ++cx) {
      if ((build.flags.at(cx, cy) & kTakenCell) != 0) return false;
    }
  }
  return true;
}

bool low_bits_zero(std::uint32_t draw) { return (draw & 3u) == 0; }

// Whether e * d is above 0, without forming a product that could overflow.
bool area_has_positions(std::int64_t e, std::int64_t d) {
  return (e > 0 && d > 0) || (e < 0 && d < 0);
}

// Past the largest grid's positions; only group sizes far beyond the level's reach it.
constexpr std::int64_t kMaxStampPositions = std::int64_t{1} << 20;

}  // namespace

std::uint32_t ds1_cell_word(const Ds1& ds1, const std::vector<Ds1Layer>& layers, std::int64_t x,
                            std::int64_t y) {
  if (layers.empty() || x < 0 || y < 0 || x >= ds1.width || y >= ds1.height) return 0;
  const std::int64_t index = y * ds1.width + x;
  if (index >= static_cast<std::int64_t>(layers.front().size())) return 0;
  return pack_ds1_cell(layers.front()[static_cast<std::size_t>(index)]);
}

bool grid_group_fits(const OutdoorBuild& build, const Ds1& ds1, const Ds1Group& group,
                     std::int32_t x, std::int32_t y, std::int32_t grid_size, bool by_table) {
  if (group.height == 0) return true;
  const std::int64_t g = std::max(grid_size, 1);
  const std::int64_t ox = x - x % g;
  const std::int64_t oy = y - y % g;
  for (std::int64_t i = 0; i < group.height; ++i) {
    for (std::int64_t j = 0; j < group.width; ++j) {
      const std::int64_t sx = std::int64_t{group.x} + j;
      const std::int64_t sy = std::int64_t{group.y} + i;
      const std::int64_t gx = ox + g * j;
      const std::int64_t gy = oy + g * i;
      const std::uint32_t wall = ds1_cell_word(ds1, ds1.walls, sx, sy);
      if (by_table) {
        const std::int32_t d = group_def(wall, build.level(), true);
        if (d == kSkipCell) continue;
        if (build.defs.at(gx, gy) != static_cast<std::uint32_t>(d)) return false;
      } else if ((wall & kCellWall) == 0) {
        if ((floor_byte(ds1, sx, sy) & kCellFloor) != 0 &&
            (!build.flags.contains(gx, gy) || (build.flags.at(gx, gy) & kTakenCell) != 0)) {
          return false;
        }
        continue;
      } else if (cell_sub_index(wall) != kAnySub &&
                 build.defs.at(gx, gy) !=
                     static_cast<std::uint32_t>(group_def(wall, build.level(), false))) {
        return false;
      }
      if ((build.flags.at(gx, gy) & kBorderGap) != 0) return false;
    }
  }
  return true;
}

void stamp_grid_group(OutdoorBuild& build, const Ds1& ds1, const Ds1Group& group, std::int32_t x,
                      std::int32_t y, std::int64_t offset, std::int32_t grid_size, bool by_table) {
  if (group.height < 1) return;
  const std::int64_t g = std::max(grid_size, 1);
  const std::int64_t ox = x - x % g;
  const std::int64_t oy = y - y % g;
  for (std::int64_t i = 0; i < group.height; ++i) {
    for (std::int64_t j = 0; j < group.width; ++j) {
      const std::int64_t sx = offset + group.x + j;
      const std::int64_t sy = std::int64_t{group.y} + i;
      const std::int64_t gx = ox + g * j;
      const std::int64_t gy = oy + g * i;
      if (!fits_int32(gx) || !fits_int32(gy)) continue;
      const std::uint32_t wall = ds1_cell_word(ds1, ds1.walls, sx, sy);
      if ((wall & kCellWall) != 0) {
        const std::int32_t d = group_def(wall, build.level(), by_table);
        if (d == kSkipCell || cell_sub_index(wall) == kAnySub) continue;
        // File 0 and no draw; border pieces also mark their cells as border.
        place_preset(build, static_cast<std::int32_t>(gx), static_cast<std::int32_t>(gy), d, 0,
                     true);
      } else {
        build.defs.set(gx, gy, 0);
        build.flags.set(gx, gy, (floor_byte(ds1, sx, sy) & kCellFloor) != 0 ? 0u : kBlockedCell);
      }
    }
  }
}

void scatter_presets(OutdoorBuild& build, std::int32_t first_def, std::int32_t last_def,
                     std::int32_t count) {
  std::int32_t placed = 0;
  for (const auto& [x, y] : candidate_cells(build, build.cells_x, build.cells_y)) {
    const std::int64_t span = std::int64_t{last_def} - first_def;
    std::int64_t e = 0;
    if (span >= 0 && span < 0x7FFFFFFF)
      e = rules::reduce_draw(build.rng.next(), static_cast<std::uint32_t>(span + 1));
    const auto d = static_cast<std::int32_t>(first_def + e);
    if (!area_is_free(build, x, y, d, 0, 0)) continue;
    place_preset(build, x, y, d, -1, false);
    ++placed;
    if (count > 0 && placed >= count) break;
  }
}

void stamp_lvlsub_type(OutdoorBuild& build, std::int32_t type) {
  const std::int32_t level = build.level();
  const bool by_table = type == 12;
  for (const LvlSubRow& row : build.tables.lvl_subs) {
    if (row.type != type || row.ds1 == nullptr || row.ds1->groups.empty()) continue;
    const std::vector<Ds1Group>& groups = row.ds1->groups;
    const auto n = static_cast<std::uint32_t>(groups.size());
    const std::uint32_t a = row.bord_type == 0 ? build.rng.below(static_cast<std::int32_t>(n)) : 0u;
    bool row_done = false;
    for (std::uint32_t i = 0; i < n && !row_done; ++i) {
      const Ds1Group& g = groups[(std::uint64_t{a} + i) % n];
      const std::int64_t c = type == 1 && (build.level_flags & 0xCu) != 0 ? -1 : 1;
      // Group sizes are unsigned file words: sized in 64 bits, and only a real area is searched.
      const std::int64_t e = c + build.cells_x - std::int64_t{row.grid_size} * g.width;
      const std::int64_t d =
          std::int64_t{build.cells_y} - std::int64_t{row.grid_size} * g.height + 1;
      // The area is the product, so a group past the level on both sides still has positions.
      if (!area_has_positions(e, d)) continue;
      if (e < -kMaxStampPositions || d < -kMaxStampPositions || e * d > kMaxStampPositions) {
        add_warning(build, "vore: LvlSub group far larger than the level");
        continue;
      }
      const bool skip22 = type == 1 && level >= 2 && level <= 7 && e <= 5 && d <= 5;
      for (const auto& [x, y] :
           candidate_cells(build, static_cast<std::int32_t>(e), static_cast<std::int32_t>(d))) {
        if (skip22 && x == 2 && y == 2) continue;
        if (!grid_group_fits(build, *row.ds1, g, x, y, row.grid_size, by_table)) continue;
        const std::uint32_t m = g.extra >= 1 ? rules::reduce_draw(build.rng.next(), g.extra) : 0u;
        stamp_grid_group(build, *row.ds1, g, x, y,
                         (std::int64_t{g.width} + 1) * (std::int64_t{m} + 1), row.grid_size,
                         by_table);
        if (row.bord_type == 0) {
          row_done = true;
          break;
        }
        if (row.bord_type == 1) break;
      }
    }
  }
}

bool cliff_to_cave(OutdoorBuild& build, std::int32_t x, std::int32_t y) {
  const std::int64_t index = std::int64_t{x} + std::int64_t{y} * build.cells_x;
  if (index < 0 || index >= static_cast<std::int64_t>(build.defs.cells.size())) return false;
  const std::uint32_t d = build.defs.cells[static_cast<std::size_t>(index)];
  if (d != 16 && d != 17) return false;
  place_preset(build, x, y, d == 16 ? 25 : 24, -1, false);
  build.level_flags |= kLevelCave;
  return true;
}

void place_cliff_cave(OutdoorBuild& build) {
  if ((build.level_flags & 0xCu) != 0 && river_column_free(build, build.cells_x - 2)) {
    place_river(build, build.cells_x - 2);
  }
  if ((build.level_flags & (kLevelCliff | kLevelCave)) == kLevelCliff) {
    const std::uint32_t r = build.rng.next();
    bool found = false;
    if ((r & 1u) == 0) {
      for (std::int32_t y = 0; y < build.cells_y && !found; ++y) {
        for (std::int32_t x = 0; x < build.cells_x && !found; ++x)
          found = cliff_to_cave(build, x, y);
      }
    } else {
      // The game's scan swaps its bounds: the column runs to cells_y - 1, the row to cells_x - 1.
      for (std::int32_t i = 0; i < build.cells_y && !found; ++i) {
        for (std::int32_t k = 0; k < build.cells_x && !found; ++k)
          found = cliff_to_cave(build, i, k);
      }
    }
    if (!found) add_warning(build, "vore: no cliff for the cliff cave (game.exe stops here)");
  }
  if ((build.level_flags & 0x1Cu) != 0 && (build.level_flags & kLevelCave) == 0) {
    const std::uint32_t r = build.rng.next();
    std::int32_t x =
        (r & 1u) != 0 ? 3 : build.cells_x - 4 - ((build.level_flags & 0x10u) == 0 ? 1 : 0);
    const std::int32_t y = (r & 2u) != 0 ? 3 : build.cells_y - 4;
    place_preset(build, x, y, build.level() == 2 ? 52 : 51, -1, false);
    build.level_flags |= kLevelCave;
  }
}

bool place_near_road(OutdoorBuild& build, std::int32_t def, std::int32_t file) {
  static constexpr std::array<std::array<std::int32_t, 2>, 8> kAround = {
      {{-1, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}}};
  const auto [w, h] = preset_cells(build, def);
  for (const auto& [x, y] : candidate_cells(build, build.cells_x - 2, build.cells_y - 2)) {
    const std::int32_t cx = x + 1;
    const std::int32_t cy = y + 1;
    if ((build.flags.at(cx, cy) & kRoadCell) == 0) continue;
    for (const auto& [dx, dy] : kAround) {
      if (!footprint_free(build, cx + dx, cy + dy, w, h)) continue;
      place_preset(build, cx + dx, cy + dy, def, file, false);
      return true;
    }
  }
  return place_preset_randomly(build, def, file, 0, 15);
}

void place_twice_maybe(OutdoorBuild& build, std::int32_t def, bool extra) {
  const std::uint32_t r1 = build.rng.next();
  place_near_road(build, def, -1);
  if (low_bits_zero(r1)) {
    place_near_road(build, def, -1);
    return;
  }
  if (extra && (build.rng.next() & 1u) != 0) place_near_road(build, 49, -1);
}

void place_fills(OutdoorBuild& build) {
  auto r = [&](std::int32_t d) { place_preset_randomly(build, d, -1, 0, 15); };
  auto n = [&](std::int32_t d) { place_near_road(build, d, -1); };
  auto t = [&](std::int32_t d) { place_twice_maybe(build, d, true); };
  // One draw; with its low two bits clear the Def goes near a road once more.
  auto maybe = [&](std::int32_t d) {
    if (low_bits_zero(build.rng.next())) n(d);
    n(d);
  };
  // clang-format off
  switch (build.level()) {
    case 2: n(46), maybe(47), r(29), r(30); break;
    case 3: t(48), r(44), r(29), r(30); break;
    case 4: n(160), n(45), r(162), t(47), maybe(42), r(31); break;
    case 5: r(161), r(41), r(40), t(48), maybe(43), r(29), r(30); break;
    case 6: r(163), r(38), r(39), t(47), maybe(42), r(29), r(30); break;
    case 7: t(48), maybe(43), r(31); break;
    case 17: place_preset(build, 1, 1, 108, -1, false); break;
    case 39: r(50), r(46), r(31), r(38), r(39), r(29), r(30); break;
    default:
      add_warning(build, fmt::format("vore: fills for level {} not implemented", build.level()));
      break;
  }
  // clang-format on
}

void mark_shrine_cells(OutdoorBuild& build, std::int32_t n) {
  std::uint32_t k = build.rng.next() & 3u;
  for (const auto& [x, y] : candidate_cells(build, build.cells_x - 2, build.cells_y - 2)) {
    if (n <= 0) break;
    if ((build.flags.at(x + 1, y + 1) & kTakenCell) != 0) continue;
    build.links.add(x + 1, y + 1, 0x1000u << k);
    build.flags.add(x + 1, y + 1, kShrineCell);
    --n;
    k = (k + 1) & 3u;
  }
}

void mark_waypoint_cell(OutdoorBuild& build) {
  if (build.level() == 3) {
    std::int32_t slot = 8;
    for (const OutdoorNeighbour& n : build.def.neighbours) {
      if (n.placement.level == 2) slot = n.vis_slot;
    }
    const std::uint32_t mask = slot >= 0 && slot <= 7 ? 1u << (slot + 4) : 0u;
    for (std::int32_t y = 0; y < build.cells_y; ++y) {
      for (std::int32_t x = 0; x < build.cells_x; ++x) {
        if ((build.links.at(x, y) & mask) == 0 || (build.flags.at(x, y) & kBorderGap) == 0)
          continue;
        // The upper bound wins: a grid two cells across gives 0, one cell across -1.
        const std::int32_t wx = std::min(std::max(x, 1), build.cells_x - 2);
        const std::int32_t wy = std::min(std::max(y, 1), build.cells_y - 2);
        if (wx < 0 || wy < 0) return;
        build.links.add(wx, wy, 0x20000);
        build.flags.add(wx, wy, kWaypointCell);
        return;
      }
    }
  }
  for (const auto& [x, y] : candidate_cells(build, build.cells_x - 2, build.cells_y - 2)) {
    if ((build.flags.at(x + 1, y + 1) & kTakenCell) != 0) continue;
    build.links.add(x + 1, y + 1, 0x10000);
    build.flags.add(x + 1, y + 1, kWaypointCell);
    return;
  }
}

}  // namespace krv::game
