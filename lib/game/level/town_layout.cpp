// The town's rooms and their seeds.
#include "game/level/town_layout.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/rooms.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/preset_level.hpp"
#include "game/vore/room_tiles.hpp"
#include "game/vore/tile_choice.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {
namespace {

constexpr int kTownId = 1;
constexpr int kAct2TownId = 40;

// The builder's tables when the builder has them.
const LevelTables* builder_tables(const GameData& game) {
  if (!game.level_builder) return nullptr;
  return game.level_builder->tables.get();
}

// Town rooms laid by room tile filling with the level's slots and LvlWarp record.
std::vector<LevelRoom> fill_town_rooms(const GameData& game, const Level& level,
                                       const LevelTables& tables, const LevelLayout& rooms,
                                       const std::vector<std::uint64_t>& order,
                                       std::uint64_t linked_steps) {
  std::vector<std::string> warnings;  // dropped: the town's seeds are all that is wanted
  return fill_room_tiles(rooms, {}, tables, level_type_files_of(game, level), level.id,
                         read_lvlwarp(tables, level.id), warnings, order, {}, linked_steps, {});
}

}  // namespace

LevelLayout preset_layout_of(const GameData& game, const LevelTables& tables, int level_id) {
  const auto row = find_row_by_id(tables.levels, level_id);
  if (!row) return {};
  const rules::Rng rng = rules::level_rng(game.map_seed, level_id);
  const std::int32_t sy = cell_int(tables.levels.get(*row, "SizeY"), 0);
  const std::int32_t sx = cell_int(tables.levels.get(*row, "SizeX"), 0);
  std::vector<std::string> warnings;
  return build_preset_level(tables, level_id, sx, sy, rng, warnings, -1);
}

LevelLayout town_preset_layout(const GameData& game, const LevelTables& tables) {
  return preset_layout_of(game, tables, kTownId);
}

void copy_room_seeds(LevelLayout& rooms, const LevelLayout& source) {
  for (LayoutRoom& r : rooms) {
    for (const LayoutRoom& s : source) {
      if (s.x != r.x || s.y != r.y) continue;
      r.seed = s.seed;
      r.seed_high = s.seed_high;
    }
  }
}

LevelTypeFiles level_type_files_of(const GameData& game, const Level& level) {
  const auto& files = game.act_layouts->level_type_files;
  const auto it = files.find(level.id);
  return it == files.end() ? LevelTypeFiles{} : it->second;
}

std::int32_t town_prest_def(const LevelTables& tables, std::int32_t level_id) {
  // The definitions by ascending Def, so the result never depends on the map's order.
  std::vector<std::int32_t> defs;
  for (const auto& [def, prest] : tables.prest_defs) {
    if (prest.level_id == level_id) defs.push_back(def);
  }
  std::sort(defs.begin(), defs.end());
  std::int32_t smallest = 0;
  for (const std::int32_t d : defs) {
    if (smallest == 0 || d < smallest) smallest = d;
  }
  return smallest;
}

LevelLayout town_layout_from_rects(const GameData& game, const Level& level,
                                   const LevelTables& tables) {
  if (!level.layout.empty()) return {};
  const std::int32_t def = town_prest_def(tables, level.id);
  if (def == 0) return {};

  std::int32_t file = 0;
  if (level.id == kTownId) {
    file = std::max(game.act_layouts->act1_town, 0);
  } else if (level.id == kAct2TownId) {
    file = game.act_layouts->act2_town;
  }
  LevelLayout rooms;
  for (const RoomRect& r : room_rects(level)) {
    LayoutRoom room;
    room.x = r.x - level.origin_x;
    room.y = r.y - level.origin_y;
    room.width = r.w;
    room.height = r.h;
    room.kind = kPresetRoom;
    room.def = def;
    room.file = file;
    room.has_units = true;
    rooms.push_back(std::move(room));
  }
  return rooms;
}

void lay_town(GameData& game, const LevelTables& tables,
              const std::vector<std::size_t>& room_order) {
  Level& town = *game.current_level;
  const auto& slot_map = game.act_layouts->level_type_files;
  const auto slots = slot_map.find(town.id);
  if (town.map.width == 0 || slots == slot_map.end()) return;
  LevelLayout rooms = town_layout_from_rects(game, town, tables);
  if (rooms.empty()) return;
  copy_room_seeds(rooms, town_preset_layout(game, tables));
  const auto prest = tables.prest_defs.find(rooms.front().def);
  if (prest == tables.prest_defs.end()) return;
  const TileFileList files = level_type_tile_files(prest->second.dt1_mask, slots->second);
  if (files.size() != town.tile_sets.size()) return;

  town.tile_files = slots->second;
  town.tables = &tables;
  town.tile_file_tiles.clear();
  for (std::size_t i = 0; i < files.size(); ++i)
    town.tile_file_tiles.insert_or_assign(files[i], &town.tile_sets[i]);
  town.town_layout = std::move(rooms);

  const std::uint64_t n = town.town_layout.size();
  StampedOrder order = stamped_room_order(room_order, n, true);
  std::vector<LevelRoom> stamped;
  std::vector<std::string> warnings;
  std::vector<std::uint64_t> priority;
  stamp_level_rooms(stamped, town, town.town_layout, order.order, warnings, {}, kLinkEveryStep,
                    priority);

  const VisWarp vis =
      read_vis_warp(tables.levels, act_layout_of(*game.act_layouts, town.id), town.id, false);
  town.vis = vis.vis;
  town.warp_ids = vis.warp;
  town.room_flags.assign(static_cast<std::size_t>(n), vis_link_flags(tables, game, town.id));
  for (const LevelRoom& r : stamped) {
    if (const auto i = layout_index_of(town.town_layout, r)) town.room_flags[*i] |= r.special_mask;
  }
  town.picked_populated.clear();
  town.populated_order.clear();
  town.room_order = std::move(order.order);
  town.room_order_count = 0;
  town.build_collision_map();
}

std::vector<std::uint32_t> town_room_seeds(const GameData& game, const Level& level,
                                           const LevelTables& tables, const LevelLayout& preset,
                                           const std::vector<std::uint64_t>& room_order) {
  LevelLayout rooms = town_layout_from_rects(game, level, tables);
  copy_room_seeds(rooms, preset);
  const StampedOrder order = stamped_room_order(room_order, rooms.size(), false);
  std::vector<std::uint32_t> seeds(rooms.size(), 0);
  for (const LevelRoom& r : fill_town_rooms(game, level, tables, rooms, order.order, order.taken)) {
    if (const auto i = layout_index_of(rooms, r)) seeds[*i] = r.seed;
  }
  return seeds;
}

std::vector<LevelRoom> town_rooms(const GameData& game, const Level& level,
                                  const LevelTables& tables) {
  LevelLayout rooms = town_layout_from_rects(game, level, tables);
  if (rooms.empty()) return {};
  copy_room_seeds(rooms, preset_layout_of(game, tables, level.id));
  std::vector<LevelRoom> out = fill_town_rooms(game, level, tables, rooms, {}, kLinkEveryStep);
  std::reverse(out.begin(), out.end());
  for (LevelRoom& r : out) r.layout_room = nullptr;
  return out;
}

std::optional<std::vector<std::uint32_t>> try_town_room_seeds(
    const GameData& game, const std::vector<std::size_t>& room_order) {
  const LevelTables* tables = builder_tables(game);
  if (tables == nullptr) return std::vector<std::uint32_t>{};
  const std::unique_lock lock(game.level_builder->mutex, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  const LevelLayout preset = town_preset_layout(game, *tables);
  return town_room_seeds(game, *game.current_level, *tables, preset, room_order);
}

std::optional<LevelLayout> try_town_preset(const GameData& game) {
  const LevelTables* tables = builder_tables(game);
  if (tables == nullptr) return LevelLayout{};
  const std::unique_lock lock(game.level_builder->mutex, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  return town_preset_layout(game, *tables);
}

bool seed_room_rngs(const GameData& game, const Level& level, Spawning::LevelState& state) {
  if (!level.layout.empty()) return true;
  const auto seeded = [&](std::uint64_t e) {
    return e >= state.room_rngs.size() || (e < state.seeded_rooms.size() && state.seeded_rooms[e]);
  };
  if (!state.room_rngs.empty() &&
      std::all_of(state.active_rooms.begin(), state.active_rooms.end(), seeded)) {
    return true;
  }
  const auto seeds = try_town_room_seeds(game, state.active_rooms);
  if (!seeds) return false;
  const bool first_fill = state.room_rngs.empty();
  if (first_fill) {
    state.room_rngs.assign(room_rects(level).size(), rules::Rng());
    for (std::size_t i = 0; i < state.room_rngs.size() && i < seeds->size(); ++i)
      state.room_rngs[i] = rules::Rng((*seeds)[i]);
  }
  if (state.seeded_rooms.size() < state.room_rngs.size())
    state.seeded_rooms.resize(state.room_rngs.size(), false);
  for (const std::uint64_t e : state.active_rooms) {
    if (e >= state.room_rngs.size() || state.seeded_rooms[e]) continue;
    if (!first_fill && e < seeds->size()) state.room_rngs[e] = rules::Rng((*seeds)[e]);
    state.seeded_rooms[e] = true;
  }
  return true;
}

}  // namespace krv::game
