// The outdoor generator's driver: set-up, the stages by level id, the tile map and the cell pass.
#include "game/vore/outdoor_level.hpp"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "game/vore/level_cells.hpp"
#include "game/vore/outdoor_acts.hpp"
#include "game/vore/outdoor_border.hpp"
#include "game/vore/outdoor_cell_tiles.hpp"
#include "game/vore/outdoor_roads.hpp"
#include "game/vore/outdoor_stamps.hpp"

namespace krv::game {
namespace {

// Placements come from the user's tables; origins stay far inside 32 bits so tile sums cannot wrap.
constexpr std::int32_t kMaxOrigin = 1 << 24;

ActPlacement bounded(ActPlacement p) {
  p.x = std::clamp(p.x, -kMaxOrigin, kMaxOrigin);
  p.y = std::clamp(p.y, -kMaxOrigin, kMaxOrigin);
  p.width = std::clamp(p.width, 0, kMaxLevelTiles);
  p.height = std::clamp(p.height, 0, kMaxLevelTiles);
  return p;
}

OutdoorLevelDef bounded(const OutdoorLevelDef& def) {
  OutdoorLevelDef out = def;
  out.placement = bounded(def.placement);
  out.town = bounded(def.town);
  for (OutdoorNeighbour& n : out.neighbours) n.placement = bounded(n.placement);
  return out;
}

bool in_range(std::int32_t v, std::int32_t first, std::int32_t last) {
  return v >= first && v <= last;
}

// The stages of act 1, also run for every id without stages of its own.
void act1_stages(OutdoorBuild& build, OutdoorLayout& out) {
  const std::int32_t id = build.level();
  const bool wild = in_range(id, 2, 7);
  if (id != 2 && id != 3 && id != 17) mark_cliff_stretch(build);
  mark_neighbour_borders(build);
  place_border_presets(build);
  if (wild) {
    stamp_lvlsub_type(build, 0);
    place_cliff_cave(build);
    stamp_lvlsub_type(build, 1);
    stamp_lvlsub_type(build, 2);
    place_fixed_presets(build);
    stamp_lvlsub_type(build, 3);
    out.roads = build_roads(build);
  }
  if (id == 39) {
    for (std::int32_t type = 0; type <= 3; ++type) stamp_lvlsub_type(build, type);
  } else if (in_range(id, 3, 6)) {
    mark_waypoint_cell(build);
  }
  if (wild) mark_shrine_cells(build, 5);
  place_fills(build);
}

void siege_stages(OutdoorBuild& build, OutdoorLayout&) { place_siege_strips(build); }

void highland_stages(OutdoorBuild& build, OutdoorLayout&) {
  const bool level_111 = build.level() == 111;
  mark_neighbour_borders(build);
  place_barricade_border(build);
  line_barricade(build);
  place_barricade_gates(build);
  place_barricade_ends(build);
  if (level_111) place_highland_corner(build);
  stamp_lvlsub_type(build, 12);
  if (level_111) place_highland_doors(build);
  place_barricade_fills(build);
}

void jungle_stages(OutdoorBuild& build, OutdoorLayout&) {
  mark_neighbour_borders(build);
  place_jungle(build);
  place_velmoor(build);
}

void velmoor_stages(OutdoorBuild& build, OutdoorLayout&) {
  mark_neighbour_borders(build);
  place_velmoor(build);
}

void sanctum_stages(OutdoorBuild& build, OutdoorLayout&) {
  mark_neighbour_borders(build);
  place_sanctum(build);
}

void plains_stages(OutdoorBuild& build, OutdoorLayout&) {
  mark_neighbour_borders(build);
  place_border_presets(build);
  place_act4_plains(build);
}

void desert_stages(OutdoorBuild& build, OutdoorLayout&) {
  mark_neighbour_borders(build);
  place_border_presets(build);
  place_desert(build);
}

struct IdRange {
  std::int32_t first = 0;
  std::int32_t last = -1;
};

using Stages = void (*)(OutdoorBuild&, OutdoorLayout&);

struct StageRow {
  std::array<IdRange, 3> ids;
  Stages stages;
};

// One row per group of levels with stages of their own.
constexpr StageRow kStageRows[] = {
    {{{{110, 110}}}, siege_stages},
    {{{{111, 112}, {117, 117}}}, highland_stages},
    {{{{76, 78}}}, jungle_stages},
    {{{{79, 83}}}, velmoor_stages},
    {{{{108, 108}}}, sanctum_stages},
    {{{{104, 106}}}, plains_stages},
    {{{{41, 46}, {134, 134}}}, desert_stages},
    {{{{2, 7}, {17, 17}, {39, 39}}}, act1_stages},
};

const StageRow* find_stage_row(std::int32_t level) {
  for (const StageRow& row : kStageRows) {
    for (const IdRange& r : row.ids) {
      if (in_range(level, r.first, r.last)) return &row;
    }
  }
  return nullptr;
}

// Copies the preset's DS1 cells into the level map, clipped to the preset, the DS1 and the map.
void stamp_preset_map(Ds1& map, const Ds1& ds1, const LvlPrestDef& p, std::int32_t x,
                      std::int32_t y) {
  auto copy = [&](Ds1Layer& to, const Ds1Layer& from, std::int64_t c, std::int64_t j) {
    const std::int64_t src = j * ds1.width + c;
    const std::int64_t dst = (std::int64_t{y} * 8 + j) * map.width + std::int64_t{x} * 8 + c;
    if (src < static_cast<std::int64_t>(from.size()) &&
        dst < static_cast<std::int64_t>(to.size())) {
      to[static_cast<std::size_t>(dst)] = from[static_cast<std::size_t>(src)];
    }
  };
  for (std::int64_t j = 0; j < ds1.height && j < p.size_y && std::int64_t{y} * 8 + j < map.height;
       ++j) {
    for (std::int64_t c = 0; c < p.size_x && c < ds1.width && std::int64_t{x} * 8 + c < map.width;
         ++c) {
      for (std::size_t k = 0; k < ds1.floors.size(); ++k)
        copy(map.floors[std::min<std::size_t>(k, 1)], ds1.floors[k], c, j);
      for (std::size_t k = 0; k < ds1.walls.size() && k < 4; ++k)
        copy(map.walls[k], ds1.walls[k], c, j);
      if (!ds1.shadows.empty()) copy(map.shadows.front(), ds1.shadows.front(), c, j);
    }
  }
}

void add_preset_cell(OutdoorBuild& build, OutdoorLayout& out, std::int32_t x, std::int32_t y,
                     std::uint32_t word) {
  const auto def = static_cast<std::int32_t>(word);
  const LvlPrestDef* p = find_prest_def(build, def);
  if (p == nullptr) {
    add_warning(build, fmt::format("vore: LvlPrest def {} missing", def));
    return;
  }
  if (p->files >= 1) build.rng.next();
  const std::int32_t file = cell_file(build.flags.at(x, y));
  const Ds1* ds1 = file <= 5 ? p->ds1[static_cast<std::size_t>(file)] : nullptr;
  const bool has_units = ds1 != nullptr && (p->scan != 0 || p->pops != 0);
  std::vector<PresetUnit> units;
  if (has_units) {
    for (PresetUnit& unit : preset_units(*ds1, build.tables)) {
      if (keep_preset_unit(unit, build.tables, build.rng)) units.push_back(std::move(unit));
    }
  }
  // Sizes come from the user's tables; a side past the largest level would only exhaust memory.
  const std::int32_t size_x = std::min(p->size_x, kMaxLevelTiles);
  const std::int32_t size_y = std::min(p->size_y, kMaxLevelTiles);
  for (std::int32_t dy = 0; dy < size_y; dy += 8) {
    for (std::int32_t dx = 0; dx < size_x; dx += 8) {
      LayoutRoom room;
      draw_room_seed(build.rng, room.seed, room.seed_high);
      room.x = x * 8 + dx;
      room.y = y * 8 + dy;
      room.width = 8;
      room.height = 8;
      room.kind = kPresetRoom;
      room.def = def;
      room.file = file;
      room.origin_x = x * 8;
      room.origin_y = y * 8;
      room.has_units = has_units;
      room.units = units;
      out.rooms.push_back(std::move(room));
    }
  }
  if (ds1 == nullptr) {
    add_warning(build, fmt::format("vore: preset {} file {} not loaded", def, file));
    return;
  }
  stamp_preset_map(out.map, *ds1, *p, x, y);
}

std::uint32_t cell_dt1_mask(std::int32_t level_type) {
  switch (level_type) {
    case 2:
      return 0x44103;
    case 16:
    case 22:
    case 27:
    case 28:
      return 0x1;
    case 21:
      return 0x4;
    case 30:
    case 31:
      return 0x11;
    default:
      return 0;
  }
}

void add_plain_cell(OutdoorBuild& build, OutdoorLayout& out, std::int32_t x, std::int32_t y) {
  LayoutRoom room;
  std::uint32_t seed_high = 0;
  draw_room_seed(build.rng, room.seed, seed_high);
  room.x = x * 8;
  room.y = y * 8;
  room.width = 8;
  room.height = 8;
  room.kind = kPlainRoom;
  out.rooms.push_back(room);

  OutdoorCell& cell = out.cells.emplace_back();
  cell.x = x * 8;
  cell.y = y * 8;
  cell.links = build.links.at(x, y);
  cell.seed = room.seed;
  cell.dt1_mask = cell_dt1_mask(build.def.level_type);
  const std::int32_t sub_type = build.def.sub_type;
  const std::int32_t theme = build.def.sub_theme;
  if (sub_type != -1 && theme != -1) {
    rules::Rng g(room.seed, seed_high);
    std::uint32_t j = 0;
    for (const LvlSubRow& row : build.tables.lvl_subs) {
      if (row.type != sub_type) {
        if (j > 0) break;
        continue;
      }
      const std::uint32_t roll = g.next() % 100;
      // The rows carry five probabilities; another theme sets no bit.
      if (theme >= 0 && theme <= 4 && j < 32 &&
          std::int64_t{roll} < row.prob[static_cast<std::size_t>(theme)]) {
        cell.sub_mask |= 1u << j;
        cell.dt1_mask |= row.dt1_mask;
      }
      ++j;
    }
  }
}

void cell_pass(OutdoorBuild& build, OutdoorLayout& out) {
  // At most one cell per grid place; reserved so the large cells are not moved as the list grows.
  out.cells.reserve(out.cells.size() + static_cast<std::size_t>(build.cells_x) *
                                           static_cast<std::size_t>(build.cells_y));
  for (std::int32_t y = 0; y < build.cells_y; ++y) {
    for (std::int32_t x = 0; x < build.cells_x; ++x) {
      const std::uint32_t f = build.flags.at(x, y);
      if ((f & kPresetCell) != 0) {
        const std::uint32_t d = build.defs.at(x, y);
        if (d != 0) add_preset_cell(build, out, x, y, d);
      } else if ((f & kBlockedCell) == 0) {
        add_plain_cell(build, out, x, y);
      }
    }
  }
}

}  // namespace

bool has_outdoor_stages(std::int32_t level) { return find_stage_row(level) != nullptr; }

OutdoorLayout build_outdoor_level(const LevelTables& tables, const OutdoorLevelDef& def,
                                  std::uint64_t seed) {
  OutdoorLayout out;
  const OutdoorLevelDef level_def = bounded(def);
  OutdoorBuild build(
      tables, level_def,
      rules::Rng(static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)),
      out.warnings);
  const StageRow* row = find_stage_row(build.level());
  if (row == nullptr)
    add_warning(build, fmt::format("vore: outdoor level {} not implemented", build.level()));
  collect_neighbours(build);
  build_border_ring(build);
  (row != nullptr ? row->stages : act1_stages)(build, out);

  const ActPlacement& l = level_def.placement;
  out.map = Ds1::blank(l.width, l.height, 4, 2);
  cell_pass(build, out);
  // Every room seed is drawn before the first cell's tiles.
  for (OutdoorCell& cell : out.cells) {
    fill_outdoor_cell(cell, tables, level_def, out.roads, out.warnings);
    copy_cell_tiles(out.map, cell);
  }

  out.cells_x = build.cells_x;
  out.cells_y = build.cells_y;
  out.level_flags = build.level_flags;
  out.defs = build.defs.cells;
  out.links = build.links.cells;
  out.flags = build.flags.cells;
  return out;
}

}  // namespace krv::game
