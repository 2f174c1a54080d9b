// The level dump of maze and preset levels, with its room seed, unit and tile sections.
#include "levelscope/level_dump.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/core.h>

#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_frame.hpp"
#include "game/vore/maze_level.hpp"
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
  std::stable_sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
}

void room_tile_section(std::string& out, const LevelTables& tables, std::uint32_t seed, int level,
                       const LevelTypeFiles& tiles, const LevelLayout& layout, std::vector<std::string>& warnings) {
  const RoomOrder order = env_room_order(layout.size(), seed);
  const std::vector<std::uint64_t> steps(order.begin(), order.end());
  std::vector<LevelRoom> rooms = fill_room_tiles(layout, {}, tables, tiles, level, read_lvlwarp(tables, level),
                                                 warnings, steps, {}, kLinkEveryStep, {});
  sort_by_position(rooms);
  const DumpSwitches& switches = dump_switches();
  if (switches.seeds) {
    for (const LevelRoom& room : rooms) out += fmt::format("room1 {},{} seed {:08x}\n", room.x, room.y, room.seed);
    return;
  }
  if (switches.units) {
    for (const LevelRoom& room : rooms) {
      if (room.units.empty()) continue;
      out += fmt::format("units {},{}:", room.x, room.y);
      for (const PresetUnit& u : room.units) {
        out += fmt::format(" {}:{} m{} {},{} f{:x}", u.type, u.id, u.mode, u.x, u.y, static_cast<std::uint32_t>(u.flags));
      }
      out += "\n";
    }
    return;
  }
  static constexpr const char* kKindNames[] = {"wall", "floor", "shadow"};
  for (const LevelRoom& room : rooms) {
    std::uint32_t mask = 0;
    if (room.layout_room != nullptr) {
      const auto it = tables.prest_defs.find(room.layout_room->def);
      if (it != tables.prest_defs.end()) mask = it->second.dt1_mask;
    }
    out += fmt::format("room {},{} mask {:x} dt1s", room.x, room.y, mask);
    for (const Dt1* file : level_type_tile_files(mask, tiles)) out += fmt::format(" {}", file->name);
    out += "\n";
    for (std::uint32_t kind = 0; kind < 3; ++kind) {
      for (const RoomCell& c : room.cells) {
        if (c.kind != kind) continue;
        out += fmt::format(" {} {},{} o{} {}:{}\n", kKindNames[kind], c.x - room.x, c.y - room.y, c.orientation,
                           c.tile.file != nullptr ? c.tile.file->name : std::string("?"), c.tile.index);
      }
    }
  }
}

std::string dump_maze_or_preset(const LevelTables& tables, std::uint32_t seed, int level, std::size_t row,
                                const LevelTypeFiles* tiles, std::vector<std::string>& warnings) {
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
    layout = build_preset_level(tables, level, size_x, size_y, level_rng(seed, level), warnings, frame.forced_file);
  } else {
    layout = build_maze_level(tables, settings, level, size_x, size_y, level_rng(seed, level), difficulty(), warnings,
                              frame.forced_file, &rect);
  }

  std::string out = fmt::format("level {} at {},{} size {}x{}\n", level, rect.x, rect.y, rect.width, rect.height);
  LevelLayout sorted = layout;
  sort_by_position(sorted);
  out += fmt::format("rooms {}\n", sorted.size());
  for (const LayoutRoom& r : sorted) {
    out += fmt::format("{},{} {}x{} kind {} seed {:08x} def {} file {} at {},{}\n", r.x, r.y, r.width, r.height,
                       r.kind, r.seed, r.def, r.file, r.origin_x, r.origin_y);
  }
  if (tiles != nullptr) room_tile_section(out, tables, seed, level, *tiles, layout, warnings);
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

std::string dump_level(const LevelTables& tables, std::uint32_t seed, int level, const LevelTypeFiles* tiles) {
  std::vector<std::string> warnings;
  std::string out;
  const auto row = find_row_by_id(tables.levels, level);
  const int vore_type = row ? cell_of(tables.levels, *row, "VoreType", 0) : 0;
  if (row && (vore_type == 1 || vore_type == 2)) {
    out = dump_maze_or_preset(tables, seed, level, *row, tiles, warnings);
  } else {
    // Outdoor levels need the outdoor generator, which this build does not have yet.
    out = fmt::format("level {}: outdoor levels are not built yet\n", level);
    warnings.push_back(fmt::format("vore: level {} is an outdoor level; the outdoor generator is not built yet", level));
  }
  for (const std::string& w : warnings) std::fprintf(stderr, "not implemented: %s\n", w.c_str());
  return out;
}

}  // namespace krv::game
