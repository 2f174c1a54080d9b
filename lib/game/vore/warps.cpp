// Neighbour links from the tables, the link tables and the act layout; LvlWarp definitions.
#include "game/vore/warps.hpp"

#include <fmt/format.h>

#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

namespace {

std::int32_t row_int(const rules::TextTable& table, std::size_t row, std::string_view column,
                     std::int32_t fallback) {
  return cell_int(table.get(row, column), fallback);
}

// A neighbour named already loses its warp; a new one takes the first free slot, if any.
void add_neighbour(VisWarp& v, std::int32_t n) {
  for (std::size_t k = 0; k < 8; ++k) {
    if (v.vis[k] == n) {
      v.warp[k] = -1;
      return;
    }
  }
  for (std::size_t k = 0; k < 8; ++k) {
    if (v.vis[k] == 0 && v.warp[k] == -1) {
      v.vis[k] = n;
      return;
    }
  }
}

void add_touching(VisWarp& v, const ActLayout& layout, const ActPlacement& own, std::int32_t level,
                  std::int32_t other) {
  if (other == level) return;
  const ActPlacement* p = find_placement(layout, other);
  if (p != nullptr && placements_touch(own, *p)) add_neighbour(v, other);
}

}  // namespace

bool placements_touch(const ActPlacement& a, const ActPlacement& b) {
  const std::int64_t gap_x = b.x < a.x ? std::int64_t{a.x} - (std::int64_t{b.x} + b.width)
                                       : std::int64_t{b.x} - (std::int64_t{a.x} + a.width);
  const std::int64_t gap_y = b.y < a.y ? std::int64_t{a.y} - (std::int64_t{b.y} + b.height)
                                       : std::int64_t{b.y} - (std::int64_t{a.y} + a.height);
  return (gap_x == 0 && gap_y < 0) || (gap_y == 0 && gap_x < 0);
}

VisWarp read_vis_warp(const rules::TextTable& levels, const ActLayout& layout, std::int32_t level,
                      bool skip_110_111) {
  VisWarp v;
  const auto row = find_row_by_id(levels, level);
  if (!row) return v;
  for (std::size_t i = 0; i < 8; ++i) {
    v.vis[i] = row_int(levels, *row, fmt::format("Vis{}", i), 0);
    v.warp[i] = row_int(levels, *row, fmt::format("Warp{}", i), -1);
  }
  for (const std::vector<ActLink>* table :
       {&kLinks1A, &kLinks1B, &kLinks2A, &kLinks2B, &kLinks4A, &kLinks4B}) {
    for (const ActLink& e : *table) {
      if (e.parent < 0 || static_cast<std::size_t>(e.parent) >= table->size()) continue;
      const std::int32_t p = (*table)[static_cast<std::size_t>(e.parent)].level;
      if (e.level == level) {
        add_neighbour(v, p);
      } else if (p == level) {
        add_neighbour(v, e.level);
      }
    }
  }
  const ActPlacement* own_ptr = find_placement(layout, level);
  if (own_ptr == nullptr) return v;
  const ActPlacement own = *own_ptr;
  if (level >= 75 && level <= 83) {
    for (std::int32_t l = 75; l <= 83; ++l) add_touching(v, layout, own, level, l);
  }
  if (level == 111 || level == 112) {
    for (std::int32_t l : {111, 112}) add_touching(v, layout, own, level, l);
  }
  if (!(skip_110_111 && level == 111) && (level == 110 || level == 111)) {
    for (std::int32_t l : {110, 111}) add_touching(v, layout, own, level, l);
  }
  if (level == 109 || level == 110) {
    for (std::int32_t l : {109, 110}) add_touching(v, layout, own, level, l);
  }
  return v;
}

OutdoorLevelDef outdoor_level_def(const rules::TextTable& levels, const ActLayout& layout,
                                  std::int32_t level) {
  OutdoorLevelDef def;
  if (const ActPlacement* p = find_placement(layout, level)) def.placement = *p;
  std::int32_t a = -1;
  for (const std::int32_t first : act_first_levels) {
    if (first <= level) ++a;
  }
  if (a < 0) a = 0;
  if (const ActPlacement* p =
          find_placement(layout, act_first_levels[static_cast<std::size_t>(a)])) {
    def.town = *p;
  }
  const auto row = find_row_by_id(levels, level);
  if (!row) return def;
  def.sub_type = row_int(levels, *row, "SubType", -1);
  def.sub_theme = row_int(levels, *row, "SubTheme", -1);
  def.sub_waypoint = row_int(levels, *row, "SubWaypoint", -1);
  def.sub_shrine = row_int(levels, *row, "SubShrine", -1);
  def.level_type = row_int(levels, *row, "LevelType", 2);
  const VisWarp v = read_vis_warp(levels, layout, level, true);
  for (std::size_t i = 0; i < 8; ++i) {
    if (v.vis[i] == 0 || v.warp[i] != -1) continue;
    const ActPlacement* p = find_placement(layout, v.vis[i]);
    if (p == nullptr) continue;
    const auto other = find_row_by_id(levels, v.vis[i]);
    const bool preset = other && row_int(levels, *other, "VoreType", 0) == 2;
    def.neighbours.push_back({*p, static_cast<std::int32_t>(i), preset});
  }
  return def;
}

OutdoorLevelDef act3_outdoor_level_def(const rules::TextTable& levels, const Act3Layout& act3,
                                       std::int32_t level) {
  OutdoorLevelDef def = outdoor_level_def(levels, act3.placements, level);
  def.parity = act3.parity;
  if (level >= 76 && level <= 78) {
    const JungleCells& j = act3.jungle[static_cast<std::size_t>(level - 76)];
    def.jungle_cells = j.cells;
    def.jungle_big_cells = j.big_cells;
  }
  return def;
}

LevelWarps read_lvlwarp(const LevelTables& tables, std::int32_t level) {
  LevelWarps warps{};
  const auto row = find_row_by_id(tables.levels, level);
  if (!row) return warps;
  const rules::TextTable& lw = tables.lvl_warp;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::int32_t w = row_int(tables.levels, *row, fmt::format("Warp{}", i), -1);
    if (w < 0) continue;
    LevelWarpDef& slot = warps[i];
    for (std::size_t r = 0; r < lw.row_count(); ++r) {
      if (row_int(lw, r, "Id", -1) != w) continue;
      const std::int32_t ox = row_int(lw, r, "OffsetX", 0);
      const std::int32_t oy = row_int(lw, r, "OffsetY", 0);
      if (slot.warp < 0) {
        slot = {w, row_int(lw, r, "LitVersion", 0) != 0, ox, oy, row_int(lw, r, "Tiles", 0), ox,
                oy};
      }
      if (lw.get(r, "Direction") == "r") {
        slot.r_offset_x = ox;
        slot.r_offset_y = oy;
      }
    }
  }
  return warps;
}

}  // namespace krv::game
