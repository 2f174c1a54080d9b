// The level dump of every kind of level, with its room seed, unit and tile sections.
#include "levelscope/level_dump.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/core.h>

#include "common/log/log.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_frame.hpp"
#include "game/vore/level_tile_sets.hpp"
#include "game/vore/maze_level.hpp"
#include "game/vore/outdoor_level.hpp"
#include "game/vore/preset_level.hpp"
#include "game/vore/room_tiles.hpp"
#include "game/vore/warps.hpp"
#include "levelscope/room_order.hpp"

namespace krv::game {
namespace {

using rules::act_rng;
using rules::level_rng;

int cell_of(const rules::TextTable& table, std::size_t row, std::string_view column, int fallback) {
  return cell_int(table.get(row, column), fallback);
}

template <typename Room>
void sort_by_position(std::vector<Room>& rooms) {
  std::stable_sort(rooms.begin(), rooms.end(),
                   [](const Room& a, const Room& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
}

void room_tile_section(std::string& out, const LevelTables& tables, std::uint32_t seed, int level,
                       const LevelTypeFiles& tiles, const LevelLayout& layout,
                       const std::vector<OutdoorCell>& cells, std::vector<std::string>& warnings) {
  const RoomOrder order = env_room_order(layout.size(), seed);
  const std::vector<std::uint64_t> steps(order.begin(), order.end());
  std::vector<LevelRoom> rooms =
      fill_room_tiles(layout, cells, tables, tiles, level, read_lvlwarp(tables, level), warnings,
                      steps, {}, kLinkEveryStep, {});
  sort_by_position(rooms);
  const DumpSwitches& switches = dump_switches();
  if (switches.seeds) {
    for (const LevelRoom& room : rooms)
      out += fmt::format("room1 {},{} seed {:08x}\n", room.x, room.y, room.seed);
    return;
  }
  if (switches.units) {
    for (const LevelRoom& room : rooms) {
      if (room.units.empty()) continue;
      out += fmt::format("units {},{}:", room.x, room.y);
      for (const PresetUnit& u : room.units) {
        out += fmt::format(" {}:{} m{} {},{} f{:x}", u.type, u.id, u.mode, u.x, u.y,
                           static_cast<std::uint32_t>(u.flags));
      }
      out += "\n";
    }
    return;
  }
  static constexpr const char* kKindNames[] = {"wall", "floor", "shadow"};
  for (const LevelRoom& room : rooms) {
    std::uint32_t mask = 0;
    if (room.outdoor_cell != nullptr) {
      mask = room.outdoor_cell->dt1_mask;
    } else if (room.layout_room != nullptr) {
      const auto it = tables.prest_defs.find(room.layout_room->def);
      if (it != tables.prest_defs.end()) mask = it->second.dt1_mask;
    }
    out += fmt::format("room {},{} mask {:x} dt1s", room.x, room.y, mask);
    for (const Dt1* file : level_type_tile_files(mask, tiles))
      out += fmt::format(" {}", file->name);
    out += "\n";
    for (std::uint32_t kind = 0; kind < 3; ++kind) {
      for (const RoomCell& c : room.cells) {
        if (c.kind != kind) continue;
        out += fmt::format(
            " {} {},{} o{} {}:{}\n", kKindNames[kind], c.x - room.x, c.y - room.y, c.orientation,
            c.tile.file != nullptr ? c.tile.file->name : std::string("?"), c.tile.index);
      }
    }
  }
}

void print_grid(std::string& out, const char* name, std::int32_t columns, std::int32_t rows,
                const std::vector<std::uint32_t>& cells) {
  out += fmt::format("{} {}x{}\n", name, columns, rows);
  for (std::int32_t y = 0; y < rows; ++y) {
    for (std::int32_t x = 0; x < columns; ++x) {
      out += fmt::format("{:x}{}",
                         cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                               static_cast<std::size_t>(x)],
                         x + 1 < columns ? ' ' : '\n');
    }
  }
}

std::string dump_outdoor(LevelTables& tables, std::uint32_t seed, int level,
                         const LevelTypeFiles* tiles, std::vector<std::string>& warnings) {
  const auto dims = read_level_dims(tables.levels);
  const Act3Layout act3 = lay_act3(dims, act_rng(seed));
  ActLayout placements;
  if (level < 40) {
    placements = lay_act1(dims, act_rng(seed));
  } else if (level <= 74) {
    placements = lay_act2(dims, act_rng(seed));
  } else if (level <= 102) {
    placements = act3.placements;
  } else if (level <= 108) {
    placements = lay_act4(dims, act_rng(seed));
  } else {
    placements = lay_act5(dims, act_rng(seed));
  }
  if (std::getenv("VORE_LAYOUT") != nullptr) {
    for (const ActPlacement& p : placements) {
      write_diagnostic(fmt::format("layout {} at {},{} {}x{} dir {} flip {} flags {:x}\n", p.level,
                                   p.x, p.y, p.width, p.height, p.dir, p.flip,
                                   static_cast<unsigned>(p.flags)));
    }
  }
  const auto act = std::count_if(act_first_levels.begin(), act_first_levels.end(),
                                 [level](std::int32_t town) { return town <= level; }) -
                   1;
  const OutdoorLevelDef def = act == 2 ? act3_outdoor_level_def(tables.levels, act3, level)
                                       : outdoor_level_def(tables.levels, placements, level);
  const rules::Rng rng = level_rng(seed, level);
  // The game's build points the tables at its tile sets, which the cells' shadow picks read.
  LevelTileSets sets;
  if (tiles != nullptr) sets.files = *tiles;
  OutdoorLayout build;
  {
    const BuildTileFilesScope scope(tables, tiles != nullptr ? &sets : nullptr);
    build = build_outdoor_level(tables, def, std::uint64_t{rng.high} << 32 | rng.low);
  }

  const ActPlacement& at = def.placement;
  std::string out =
      fmt::format("level {} at {},{} size {}x{}\n", level, at.x, at.y, at.width, at.height);
  out += fmt::format("flags {:x}\n", build.level_flags);
  print_grid(out, "g04", build.cells_x, build.cells_y, build.defs);
  print_grid(out, "g18", build.cells_x, build.cells_y, build.links);
  print_grid(out, "g2c", build.cells_x, build.cells_y, build.flags);
  LevelLayout sorted = build.rooms;
  sort_by_position(sorted);
  out += fmt::format("rooms {}\n", sorted.size());
  for (const LayoutRoom& r : sorted) {
    out += fmt::format("{},{} {}x{} kind {} seed {:08x}\n", r.x, r.y, r.width, r.height, r.kind,
                       r.seed);
  }
  warnings.insert(warnings.end(), build.warnings.begin(), build.warnings.end());
  if (tiles != nullptr)
    room_tile_section(out, tables, seed, level, *tiles, build.rooms, build.cells, warnings);
  return out;
}

std::string dump_maze_or_preset(const LevelTables& tables, std::uint32_t seed, int level,
                                std::size_t row, const LevelTypeFiles* tiles,
                                std::vector<std::string>& warnings) {
  const rules::TextTable& levels = tables.levels;
  const int vore_type = cell_of(levels, row, "VoreType", 0);
  const int size_x = cell_of(levels, row, "SizeX", 0);
  const int size_y = cell_of(levels, row, "SizeY", 0);

  MazeSettings settings = read_maze_settings(tables, level);
  rules::Rng tomb_rng = act_rng(seed);
  const auto [tomb1, tomb2] = pick_tomb_levels(tomb_rng);
  settings.tomb1 = tomb1;
  settings.tomb2 = tomb2;

  const auto dims = read_level_dims(levels);
  // Only these levels look at an act's placements; the others spare the act searches.
  const bool acts = level == 1 || level == 27 || level == 28 || level == 40 || level == 107;
  const ActLayout act1 = acts ? lay_act1(dims, act_rng(seed)) : ActLayout();
  const ActLayout act2 = acts ? lay_act2(dims, act_rng(seed)) : ActLayout();
  const ActLayout act4 = acts ? lay_act4(dims, act_rng(seed)) : ActLayout();
  LevelFrame frame = level_frame(tables, act1, act2, act4, seed, level, row);
  if (level == 1) {
    if (const ActPlacement* p = find_placement(act1, 1)) {
      frame.forced_file = p->dir;
      frame.rect.x = p->x;
      frame.rect.y = p->y;
    }
  }

  LevelLayout layout;
  LevelRect& rect = frame.rect;
  if (vore_type == 2) {
    layout = build_preset_level(tables, level, size_x, size_y, level_rng(seed, level), warnings,
                                frame.forced_file);
  } else {
    layout = build_maze_level(tables, settings, level, size_x, size_y, level_rng(seed, level),
                              difficulty(), warnings, frame.forced_file, &rect);
  }

  std::string out =
      fmt::format("level {} at {},{} size {}x{}\n", level, rect.x, rect.y, rect.width, rect.height);
  LevelLayout sorted = layout;
  sort_by_position(sorted);
  out += fmt::format("rooms {}\n", sorted.size());
  for (const LayoutRoom& r : sorted) {
    out += fmt::format("{},{} {}x{} kind {} seed {:08x} def {} file {} at {},{}\n", r.x, r.y,
                       r.width, r.height, r.kind, r.seed, r.def, r.file, r.origin_x, r.origin_y);
  }
  if (tiles != nullptr) room_tile_section(out, tables, seed, level, *tiles, layout, {}, warnings);
  return out;
}

}  // namespace

int difficulty() {
  const char* text = std::getenv("DIFFICULTY");
  return text != nullptr ? rules::cell_to_int(text) : 0;
}

int level_type_of(const LevelTables& tables, int level) {
  const auto row = find_row_by_id(tables.levels, level);
  return row ? cell_of(tables.levels, *row, "LevelType", 0) : 0;
}

std::string dump_level(LevelTables& tables, std::uint32_t seed, int level,
                       const LevelTypeFiles* tiles) {
  std::vector<std::string> warnings;
  std::string out;
  const auto row = find_row_by_id(tables.levels, level);
  const int vore_type = row ? cell_of(tables.levels, *row, "VoreType", 0) : 0;
  if (row && (vore_type == 1 || vore_type == 2)) {
    out = dump_maze_or_preset(tables, seed, level, *row, tiles, warnings);
  } else {
    out = dump_outdoor(tables, seed, level, tiles, warnings);
  }
  for (const std::string& w : warnings) write_diagnostic("not implemented: " + w + "\n");
  return out;
}

}  // namespace krv::game
