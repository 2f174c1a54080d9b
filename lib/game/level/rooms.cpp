// Stamping a level's rooms: picked tiles with their collision details, overrides, room data,
// entry positions, preset units and warps.
#include "game/level/rooms.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "game/vore/level_cells.hpp"
#include "game/vore/room_tiles.hpp"
#include "game/vore/tile_choice.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {
namespace {

// The low 32 bits of a lay number, compared as a signed integer.
std::int32_t lay_rank(const LevelRoom& room) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(room.lay_number));
}

bool room_holds(const LevelRoom& room, std::int64_t x, std::int64_t y) {
  return room.x <= x && x < std::int64_t{room.x} + room.width && room.y <= y &&
         y < std::int64_t{room.y} + room.height;
}

// The room holding (x, y): `first` when it does, else the first room of the list; none when
// no room does.
std::optional<std::size_t> owner_of(const std::vector<LevelRoom>& rooms, std::size_t first,
                                    std::int64_t x, std::int64_t y) {
  if (first < rooms.size() && room_holds(rooms[first], x, y)) return first;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    if (room_holds(rooms[i], x, y)) return i;
  }
  return std::nullopt;
}

std::uint8_t collision_bits_of(std::uint32_t word) {
  std::uint8_t bits = 0;
  if ((word & (1u << 28)) != 0) bits |= 0x10;
  if ((word & (1u << 16)) != 0) bits |= 0x04;
  if ((word & (1u << 17)) != 0) bits |= 0x01;
  return bits;
}

struct SortedChange {
  std::int32_t rank = 0;
  std::size_t room = 0;  // the room in whose list the change is
  const TileChange* change = nullptr;
};

bool unpopulated_preset(const LevelTables& tables, const LayoutRoom& room) {
  if (room.kind != kPresetRoom) return false;
  const auto it = tables.prest_defs.find(room.def);
  return it != tables.prest_defs.end() && it->second.populate == 0;
}

}  // namespace

const Dt1TileImage* resolve_tile(const Level& level, const TileRef& ref) {
  if (ref.file == nullptr || ref.index < 0) return nullptr;
  const auto it = level.tile_file_tiles.find(ref.file);
  if (it == level.tile_file_tiles.end() || it->second == nullptr) return nullptr;
  const auto index = static_cast<std::size_t>(ref.index);
  return index < it->second->size() ? &(*it->second)[index] : nullptr;
}

const Dt1TileImage* neighbour_tile_at(const Level& level, const RoomCell& cell) {
  const auto main = static_cast<std::int32_t>(cell_main_index(cell.word));
  const auto sub = static_cast<std::int32_t>(cell_sub_index(cell.word));
  for (const Level::LevelLink& link : level.links) {
    if (link.level == nullptr || link.level->picked.empty()) continue;
    const Level& n = *link.level;
    const std::int64_t x = std::int64_t{cell.x} - link.dx;
    const std::int64_t y = std::int64_t{cell.y} - link.dy;
    if (x < 0 || y < 0 || x >= n.width() || y >= n.height()) continue;
    const auto index = static_cast<std::size_t>(y * n.width() + x);
    if (index >= n.picked.size()) continue;
    for (const PickedTile& p : n.picked[index]) {
      if (p.kind == cell.kind && p.orientation == cell.orientation && p.tile != nullptr &&
          p.tile->main_index == main && p.tile->sub_index == sub) {
        return p.tile;
      }
    }
  }
  return nullptr;
}

std::vector<LevelRoom>& stamp_level_rooms(std::vector<LevelRoom>& out, Level& level,
                                          const LevelLayout& layout,
                                          std::vector<std::uint64_t>& order,
                                          std::vector<std::string>& warnings,
                                          std::vector<LevelRoom>&& extra_rooms,
                                          std::uint64_t linked_steps,
                                          std::vector<std::uint64_t>& priority) {
  if (level.tables == nullptr) return out;
  const LevelWarps warps = read_lvlwarp(*level.tables, level.id);
  out = fill_room_tiles(layout, level.outdoor_cells, *level.tables, level.tile_files, level.id,
                        warps, warnings, order, std::move(extra_rooms), linked_steps, priority);
  const std::int32_t w = std::max(level.width(), 0);
  const std::int32_t h = std::max(level.height(), 0);
  level.picked.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), {});
  level.overrides.clear();
  const auto inside = [&](std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x < w && y < h;
  };

  std::vector<SortedChange> changes;
  for (std::size_t n = 0; n < out.size(); ++n) {
    for (const TileChange& e : out[n].tile_changes) changes.push_back({lay_rank(out[n]), n, &e});
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const SortedChange& a, const SortedChange& b) { return a.rank < b.rank; });

  // The changes by the room they concern, in sorted order.
  std::vector<std::vector<const SortedChange*>> by_room(out.size());
  for (const SortedChange& s : changes) {
    const TileChange& e = *s.change;
    if (e.room < 0 || static_cast<std::size_t>(e.room) >= out.size()) continue;
    const LevelRoom& target = out[static_cast<std::size_t>(e.room)];
    if (e.cell >= target.cells.size()) continue;
    by_room[static_cast<std::size_t>(e.room)].push_back(&s);
    const RoomCell& cell = target.cells[e.cell];
    if (!inside(cell.x, cell.y)) continue;
    const auto owner = owner_of(out, static_cast<std::size_t>(e.room), cell.x, cell.y);
    if (!owner) continue;
    if (lay_rank(out[*owner]) < s.rank && !(e.old_tile == e.new_tile)) {
      level.overrides.push_back(
          {cell.x, cell.y, resolve_tile(level, e.old_tile), resolve_tile(level, e.new_tile)});
    }
  }

  const std::size_t layout_count = layout.size();
  for (std::size_t n = 0; n < out.size(); ++n) {
    const LevelRoom& room = out[n];
    for (std::size_t ci = 0; ci < room.cells.size(); ++ci) {
      const RoomCell& c = room.cells[ci];
      if (!inside(c.x, c.y)) continue;
      const Dt1TileImage* tile = resolve_tile(level, c.tile);
      if (tile == nullptr) {
        if (n < layout_count) continue;
        tile = neighbour_tile_at(level, c);
        if (tile == nullptr) {
          const auto it = level.tile_index.find(
              tile_key(cell_main_index(c.word), cell_sub_index(c.word), c.orientation));
          if (it == level.tile_index.end()) continue;
          tile = it->second;
        }
      }
      const auto owner = owner_of(out, n, c.x, c.y);
      const Dt1TileImage* collision_tile = tile;
      if (owner && lay_rank(out[*owner]) < lay_rank(room)) collision_tile = nullptr;
      std::uint8_t extra =
          (c.kind == kWallCell && c.orientation >= 8 && c.orientation <= 11) ? 0x10 : 0;
      extra |= collision_bits_of(c.word);
      for (const SortedChange* s : by_room[n]) {
        const TileChange& e = *s->change;
        if (e.cell != ci) continue;
        if (!owner || s->rank <= lay_rank(out[*owner])) {
          extra |= collision_bits_of(e.word);
        } else if (collision_tile != nullptr && !(e.old_tile == e.new_tile)) {
          collision_tile = resolve_tile(level, e.old_tile);
          break;
        }
      }
      PickedTile picked;
      picked.kind = static_cast<std::uint8_t>(c.kind);
      picked.orientation = static_cast<std::uint8_t>(c.orientation);
      picked.tile = tile;
      picked.hidden = (c.kind != kShadowCell && (c.word & kCellHidden) != 0) ? 1 : 0;
      picked.extra_flags = extra;
      picked.collision_tile = collision_tile;
      picked.flagged = (c.word & 0x4000008u) != 0 || (tile->flags & 1) != 0;
      picked.frame = c.frame;
      picked.frame_count = c.frame_count;
      level
          .picked[static_cast<std::size_t>(c.y) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(c.x)]
          .push_back(picked);
    }
  }
  return out;
}

StampedOrder stamped_room_order(std::span<const std::uint64_t> order, std::uint64_t n,
                                bool rest_only_when_taken) {
  StampedOrder out;
  std::vector<bool> taken(static_cast<std::size_t>(n), false);
  for (const std::uint64_t h : order) {
    if (h >= n) continue;
    const std::uint64_t i = n - 1 - h;
    if (taken[static_cast<std::size_t>(i)]) continue;
    taken[static_cast<std::size_t>(i)] = true;
    out.order.push_back(i);
  }
  out.taken = out.order.size();
  if (rest_only_when_taken && out.taken == 0) return out;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!taken[static_cast<std::size_t>(i)]) out.order.push_back(i);
  }
  return out;
}

std::optional<std::size_t> layout_index_of(const LevelLayout& layout, const LevelRoom& room) {
  if (room.layout_room == nullptr || layout.empty()) return std::nullopt;
  if (room.layout_room < layout.data() || room.layout_room >= layout.data() + layout.size())
    return std::nullopt;
  return static_cast<std::size_t>(room.layout_room - layout.data());
}

void add_preset_units(Level& level, const LevelLayout& layout,
                      const std::vector<LevelRoom>& rooms) {
  for (const LevelRoom& r : rooms) {
    const auto i = layout_index_of(layout, r);
    for (const PresetUnit& u : r.units) {
      PresetUnit placed = u;
      // Positions from the user's files wrap as the game's 32-bit arithmetic does.
      placed.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.x) * 5u +
                                           static_cast<std::uint32_t>(u.x));
      placed.y = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.y) * 5u +
                                           static_cast<std::uint32_t>(u.y));
      level.preset_units.push_back(std::move(placed));
      level.preset_unit_rooms.push_back(i ? static_cast<std::int32_t>(*i) : -1);
    }
  }
}

std::vector<RoomRegion> room_regions_of(const LevelRoom& room) {
  if (!room.regions.empty()) return room.regions;
  RoomRegion whole;
  whole.x0 = room.x;
  whole.y0 = room.y;
  whole.x1 = room.x + room.width;
  whole.y1 = room.y + room.height;
  whole.label = 1;
  return {whole};
}

std::vector<FloorWord> room_floor_words_of(const LevelRoom& room) {
  std::vector<FloorWord> out;
  for (const RoomCell& c : room.cells) {
    if (c.kind != kFloorCell) continue;
    const Dt1Tile* tile = c.tile.tile();
    if (tile == nullptr) continue;
    out.push_back({c.x, c.y, static_cast<std::uint16_t>(tile->flags)});
  }
  return out;
}

std::int64_t lay_rooms_and_warps(Level& level, const LevelTables& tables,
                                 const LevelTileSets& tiles, const LevelLayout& layout,
                                 const std::vector<OutdoorCell>& outdoor_cells,
                                 std::vector<std::string>& warnings) {
  level.tables = &tables;
  level.tile_files = tiles.files;
  level.tile_file_tiles.clear();
  for (const auto& [file, set] : tiles.by_file) level.tile_file_tiles.emplace(file, set);
  level.outdoor_cells = outdoor_cells;

  std::vector<LevelRoom> rooms;
  std::vector<std::uint64_t> order;
  std::vector<std::uint64_t> priority;
  stamp_level_rooms(rooms, level, layout, order, warnings, {}, kLinkEveryStep, priority);
  std::int64_t picked_count = 0;
  for (const auto& list : level.picked) picked_count += static_cast<std::int64_t>(list.size());

  const std::size_t n = layout.size();
  const auto layout_index = [&](const LevelRoom& r) { return layout_index_of(layout, r); };
  level.room_seeds.assign(n, 0);
  level.unpopulated.assign(n, false);
  level.room_regions.assign(n, {});
  level.room_floor_words.assign(n, {});
  for (const LevelRoom& r : rooms) {
    const auto i = layout_index(r);
    if (!i) continue;
    level.room_floor_words[*i] = room_floor_words_of(r);
    level.room_seeds[*i] = r.seed;
    level.room_regions[*i] = room_regions_of(r);
    level.unpopulated[*i] = !r.hidden_specials.empty() || unpopulated_preset(tables, layout[*i]);
  }

  // Entry positions: the first special tile of each kind, then any special tile for the two
  // markers still unset.
  const auto centre = [](std::int32_t v) {
    return (static_cast<float>(v) * 5.0f + 3.0f + 0.5f) / 5.0f;
  };
  for (const LevelRoom& r : rooms) {
    for (const SpecialTile& s : r.specials) {
      const float px = centre(s.x);
      const float py = centre(s.y);
      if (s.number <= 4 && level.start_x < 0.0f) {
        level.start_x = px;
        level.start_y = py;
      }
      if (s.number == 11 && level.second_x < 0.0f) {
        level.second_x = px;
        level.second_y = py;
      }
      if (s.number >= 0 && s.number < 12 &&
          level.special_tiles[static_cast<std::size_t>(s.number)].x < 0.0f) {
        level.special_tiles[static_cast<std::size_t>(s.number)] = {px, py};
      }
    }
  }
  for (const LevelRoom& r : rooms) {
    for (const SpecialTile& s : r.specials) {
      if (level.start_x < 0.0f) {
        level.start_x = centre(s.x);
        level.start_y = centre(s.y);
      }
      if (level.second_x < 0.0f) {
        level.second_x = centre(s.x);
        level.second_y = centre(s.y);
      }
    }
  }

  add_preset_units(level, layout, rooms);

  level.room_flags.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (unpopulated_preset(tables, layout[i])) level.room_flags[i] |= kRoomNoPopulation;
  }
  for (const LevelRoom& r : rooms) {
    if (const auto i = layout_index(r)) {
      if (!r.hidden_specials.empty()) level.room_flags[*i] |= kRoomNoPopulation;
      level.room_flags[*i] |= r.special_mask;
    }
    level.markers.insert(level.markers.end(), r.markers.begin(), r.markers.end());
  }

  std::vector<HiddenSpecial> warp_tiles;
  for (const LevelRoom& r : rooms)
    warp_tiles.insert(warp_tiles.end(), r.hidden_specials.begin(), r.hidden_specials.end());
  for (const LevelRoom& r : rooms) {
    for (const HiddenSpecial& t : r.warp_tiles) {
      const bool known = std::any_of(warp_tiles.begin(), warp_tiles.end(),
                                     [&](const HiddenSpecial& k) { return k.main == t.main; });
      if (!known) warp_tiles.push_back(t);
    }
  }
  if (const auto row = find_row_by_id(tables.levels, level.id)) {
    const LevelWarps defs = read_lvlwarp(tables, level.id);
    const auto vis_of = [&](std::int32_t j) {
      return cell_int(tables.levels.get(*row, fmt::format("Vis{}", j)), 0);
    };
    for (const HiddenSpecial& t : warp_tiles) {
      if (t.main < 0 || t.main > 7) continue;
      const std::int32_t index = t.main;
      LevelWarp warp;
      const std::int32_t vis = vis_of(index);
      const std::int32_t warp_id =
          cell_int(tables.levels.get(*row, fmt::format("Warp{}", index)), -1);
      if (vis >= 1 && warp_id >= 0) {
        for (std::size_t k = 0; k < tables.lvl_warp.row_count(); ++k) {
          const rules::TextTable& lw = tables.lvl_warp;
          if (cell_int(lw.get(k, "Id"), -1) != warp_id) continue;
          warp.exit_walk_x = static_cast<float>(cell_int(lw.get(k, "ExitWalkX"), 0)) / 5.0f;
          warp.exit_walk_y = static_cast<float>(cell_int(lw.get(k, "ExitWalkY"), 0)) / 5.0f;
          warp.select_x = cell_int(lw.get(k, "SelectX"), 0);
          warp.select_y = cell_int(lw.get(k, "SelectY"), 0);
          warp.select_dx = cell_int(lw.get(k, "SelectDX"), 0);
          warp.select_dy = cell_int(lw.get(k, "SelectDY"), 0);
          break;
        }
      }
      for (std::int32_t j = 0; j < index; ++j) {
        if (vis_of(j) == vis) ++warp.same_target_index;
      }
      warp.x = static_cast<float>(t.x);
      warp.y = static_cast<float>(t.y);
      warp.target = vis;
      const LevelWarpDef& def = defs[static_cast<std::size_t>(index)];
      warp.pos_x = (warp.x * 5.0f + static_cast<float>(def.offset_x) + 0.5f) / 5.0f;
      warp.pos_y = (warp.y * 5.0f + static_cast<float>(def.offset_y) + 0.5f) / 5.0f;
      warp.index = index;
      level.warps.push_back(warp);
    }
  }
  for (const LevelWarp& warp : level.warps) {
    if (std::find(act_first_levels.begin(), act_first_levels.end(), warp.target) ==
        act_first_levels.end())
      continue;
    for (std::size_t i = 0; i < n; ++i) {
      const LayoutRoom& room = layout[i];
      if (static_cast<float>(room.x) <= warp.x &&
          warp.x < static_cast<float>(room.x + room.width) &&
          static_cast<float>(room.y) <= warp.y &&
          warp.y < static_cast<float>(room.y + room.height)) {
        level.room_flags[i] |= kRoomNoPopulation;
      }
    }
  }
  level.build_collision_map();
  return picked_count;
}

}  // namespace krv::game
