// The working state of one level's room population and its footprint grid.
#include "game/level/object_rooms.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "game/data/text_table.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSubtilesPerTile = 5;
constexpr std::uint32_t kRoomNoMonsters = 0x800000;
constexpr std::int32_t kPresetObject = 2;
constexpr std::int32_t kSubClassWarpSpot = 0x40;

std::int64_t clamp_to(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return std::clamp(v, lo, hi);
}

// The half-open span of a centred area: from v - n / 2, n cells, in 64 bits.
struct Span {
  std::int64_t first = 0;
  std::int64_t end = 0;
};

Span centred(std::int32_t v, std::int32_t n) {
  const std::int64_t first = std::int64_t{v} - n / 2;
  return {first, first + n};
}

ObjectRooms::Point room_centre(const RoomRect& r, const Level& level) {
  const std::int64_t x =
      (std::int64_t{r.x} - level.origin_x) * kSubtilesPerTile + (r.w / 2) * kSubtilesPerTile;
  const std::int64_t y =
      (std::int64_t{r.y} - level.origin_y) * kSubtilesPerTile + (r.h / 2) * kSubtilesPerTile;
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// The first room holding a level tile; none when no room does.
std::optional<RoomRect> room_holding_tile(const std::vector<RoomRect>& rooms, const Level& level,
                                          std::int64_t tx, std::int64_t ty) {
  for (const RoomRect& r : rooms)
    if (r.holds(tx + level.origin_x, ty + level.origin_y)) return r;
  return std::nullopt;
}

std::optional<std::size_t> levels_row_of(const rules::TextTable& levels, std::int32_t id) {
  std::optional<std::size_t> id_column;
  std::size_t c = 0;
  for (const std::string_view cell : levels.header()) {
    if (cell.size() == 2 && (cell[0] | 0x20) == 'i' && (cell[1] | 0x20) == 'd') {
      id_column = c;
      break;
    }
    ++c;
  }
  if (!id_column) return std::nullopt;
  for (std::size_t row = 0; row < levels.row_count(); ++row)
    if (rules::cell_to_int(levels.cell(row, id_column)) == id) return row;
  return std::nullopt;
}

std::int32_t subclass_of(const GameData::LevelBuilder* builder, std::int32_t id) {
  if (builder == nullptr) return 0;
  const auto it = builder->object_rows.find(std::to_string(id));
  if (it == builder->object_rows.end()) return 0;
  return rules::cell_to_int(builder->objects.get(it->second, "SubClass"));
}

void find_warp_points(ObjectRooms& rooms, const Level& level) {
  const std::vector<RoomRect> rects = room_rects(level);
  bool position = false;
  std::array<bool, 8> kept{};
  if (rooms.builder != nullptr) {
    const rules::TextTable& table = rooms.builder->levels;
    if (const auto row = levels_row_of(table, level.id)) {
      rooms.themes = rules::cell_to_int(table.get(*row, "Themes"));
      rooms.warp_dist = rules::cell_to_int(table.get(*row, "WarpDist"));
      position = rules::cell_to_int(table.get(*row, "Position")) != 0;
      std::array<std::int32_t, 8> vis{};
      std::array<bool, 8> repeated{};
      for (std::size_t i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        vis[i] = rules::cell_to_int(table.get(*row, "Vis" + n));
        kept[i] = rules::cell_to_int(table.get(*row, "Warp" + n)) != -1;
        for (std::size_t j = 0; j < i; ++j)
          if (vis[i] != 0 && vis[i] == vis[j]) repeated[i] = repeated[j] = true;
      }
      for (std::size_t i = 0; i < 8; ++i) {
        const bool has_warp = std::any_of(
            level.warps.begin(), level.warps.end(),
            [&](const LevelWarp& w) { return w.index == static_cast<std::int32_t>(i); });
        if (repeated[i] && !has_warp) kept[i] = false;
      }
    }
  }
  for (std::size_t r = 0; r < rects.size(); ++r) {
    const std::uint32_t flags = r < level.room_flags.size() ? level.room_flags[r] : 0;
    bool hit = false;
    for (std::size_t i = 0; i < 8; ++i) hit = hit || (kept[i] && (flags & (1u << (4 + i))) != 0);
    if (hit) rooms.warp_points.push_back(room_centre(rects[r], level));
  }
  for (const PresetUnit& u : level.preset_units) {
    if (u.type != kPresetObject || (subclass_of(rooms.builder, u.id) & kSubClassWarpSpot) == 0)
      continue;
    const std::int64_t tx = u.x / kSubtilesPerTile;
    const std::int64_t ty = u.y / kSubtilesPerTile;
    if (const auto r = room_holding_tile(rects, level, tx, ty))
      rooms.warp_points.push_back(room_centre(*r, level));
    if (!position)
      rooms.warp_points.push_back({static_cast<std::int32_t>(tx * kSubtilesPerTile),
                                   static_cast<std::int32_t>(ty * kSubtilesPerTile)});
  }
  if (position && !level.markers.empty()) {
    const TilePoint& m = level.markers.front();
    rooms.warp_points.push_back({static_cast<std::int32_t>(std::int64_t{m.x} * kSubtilesPerTile),
                                 static_cast<std::int32_t>(std::int64_t{m.y} * kSubtilesPerTile)});
  } else if (rooms.warp_points.empty()) {
    if (const auto r =
            room_holding_tile(rects, level, level.width() / 2 - 2, level.height() / 2 - 2))
      rooms.warp_points.push_back(room_centre(*r, level));
  }
}

}  // namespace

Level* level_of_key(const GameData& game, const LevelKey& key) {
  if (game.current_level != nullptr && game.current_level->id == key.id &&
      game.current_level->serial == key.serial)
    return game.current_level;
  const auto it = game.built_levels.find(key.id);
  if (it != game.built_levels.end() && it->second && it->second->serial == key.serial)
    return it->second.get();
  return nullptr;
}

Level* level_of_room(const GameData& game, const RoomRef& ref) {
  const auto named = [&](const Level* l) {
    return l != nullptr && l == ref.level && l->serial == ref.serial;
  };
  if (named(game.current_level)) return game.current_level;
  for (const auto& [id, level] : game.built_levels)
    if (named(level.get())) return level.get();
  return nullptr;
}

bool Level::room_spawn_excluded(std::size_t room) const {
  if (room < unpopulated.size() && unpopulated[room]) return true;
  return room < room_flags.size() && (room_flags[room] & kRoomNoMonsters) != 0;
}

ObjectRooms* object_rooms_for(const GameData& game, Spawning& spawning, Level& level) {
  Spawning::LevelState& state = spawning.state_of(level);
  if (state.object_rooms) return state.object_rooms.get();
  state.object_rooms = std::make_shared<ObjectRooms>();
  ObjectRooms& rooms = *state.object_rooms;
  rooms.game = &game;
  rooms.builder = game.level_builder.get();
  rooms.level = &level;
  rooms.width = static_cast<std::int32_t>(
      clamp_to(std::int64_t{level.width()} * kSubtilesPerTile, 0, 2147483647));
  rooms.height = static_cast<std::int32_t>(
      clamp_to(std::int64_t{level.height()} * kSubtilesPerTile, 0, 2147483647));
  rooms.grid.assign(static_cast<std::size_t>(rooms.width) * static_cast<std::size_t>(rooms.height),
                    0);
  const auto count = static_cast<std::size_t>(room_count(level));
  state.room_objects.assign(count, RoomObjects{});
  state.room_rngs.assign(count, rules::Rng());
  state.room_seeds.assign(count, Spawning::RoomSeed{});
  find_warp_points(rooms, level);
  for (std::size_t r = 0; r < count; ++r)
    if (!level.room_spawn_excluded(r)) ++rooms.monster_rooms;
  rooms.difficulty = std::clamp(spawning.difficulty, 0, 2);
  const auto d = static_cast<std::size_t>(rooms.difficulty);
  rooms.unique_min = level.density.mon_u_min[d];
  rooms.unique_max = level.density.mon_u_max[d];
  rooms.modifier_table = &game.mon_umods;
  rooms.level_state = &state;
  rooms.spawning = &spawning;
  rooms.spawns = &state.spawns;
  return &rooms;
}

std::uint16_t ObjectRooms::own_cell(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kInactiveCell;
  const std::size_t tile = static_cast<std::size_t>(width / kSubtilesPerTile) *
                               static_cast<std::size_t>(y / kSubtilesPerTile) +
                           static_cast<std::size_t>(x / kSubtilesPerTile);
  // A tile without its bit (none marked yet, or past the bits) is not active.
  if (tile >= active_tiles.size() || !active_tiles[tile]) return kInactiveCell;
  const std::size_t i =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  const std::uint16_t own = i < grid.size() ? grid[i] : 0;
  if (level != nullptr && i < level->collision.size())
    return static_cast<std::uint16_t>(level->collision[i] | own);
  return own;
}

namespace {

// The neighbour holding a point of this level, with the point in its grid.
std::optional<std::uint16_t> neighbour_cell(const ObjectRooms& rooms, std::int64_t x,
                                            std::int64_t y) {
  for (const ObjectRooms* n : rooms.neighbours) {
    if (n == nullptr || n->level == nullptr || rooms.level == nullptr) continue;
    const std::int64_t nx =
        x + (std::int64_t{rooms.level->origin_x} - n->level->origin_x) * kSubtilesPerTile;
    const std::int64_t ny =
        y + (std::int64_t{rooms.level->origin_y} - n->level->origin_y) * kSubtilesPerTile;
    if (nx >= 0 && ny >= 0 && nx < n->width && ny < n->height)
      return n->own_cell(static_cast<std::int32_t>(nx), static_cast<std::int32_t>(ny));
  }
  return std::nullopt;
}

std::uint16_t any_cell(const ObjectRooms& rooms, std::int64_t x, std::int64_t y) {
  if (x >= 0 && y >= 0 && x < rooms.width && y < rooms.height)
    return rooms.own_cell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  return neighbour_cell(rooms, x, y).value_or(kInactiveCell);
}

bool blocks(std::uint16_t cell, std::uint16_t mask) {
  return cell == kInactiveCell || (cell & mask) != 0;
}

}  // namespace

std::uint16_t ObjectRooms::cell_at(std::int32_t x, std::int32_t y) const {
  return any_cell(*this, x, y);
}

bool ObjectRooms::area_blocked(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               std::uint16_t mask) const {
  if (w < 2 && h < 2) return blocks(cell_at(x, y), mask);
  const Span rows = centred(y, h);
  const Span cols = centred(x, w);
  for (std::int64_t cy = rows.first; cy < rows.end; ++cy)
    for (std::int64_t cx = cols.first; cx < cols.end; ++cx)
      if (blocks(any_cell(*this, cx, cy), mask)) return true;
  return false;
}

bool ObjectRooms::footprint_blocked(std::int32_t x, std::int32_t y, std::int32_t size,
                                    std::uint16_t mask) const {
  if (size != 2) return area_blocked(x, y, size, size, mask);
  return area_blocked(x, y, 3, 1, mask) || area_blocked(x, y - 1, 1, 1, mask) ||
         area_blocked(x, y + 1, 1, 1, mask);
}

void ObjectRooms::stamp_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             std::uint16_t bits, bool clear) {
  // Clipped to the grid first, so that huge sizes cost no more than the grid.
  const Span rows = centred(y, h);
  const Span cols = centred(x, w);
  const std::int64_t y0 = std::max<std::int64_t>(rows.first, 0);
  const std::int64_t y1 = std::min<std::int64_t>(rows.end, height);
  const std::int64_t x0 = std::max<std::int64_t>(cols.first, 0);
  const std::int64_t x1 = std::min<std::int64_t>(cols.end, width);
  for (std::int64_t cy = y0; cy < y1; ++cy)
    for (std::int64_t cx = x0; cx < x1; ++cx) {
      const auto i = static_cast<std::size_t>(cy * width + cx);
      if (i >= grid.size()) continue;
      grid[i] = static_cast<std::uint16_t>(clear ? grid[i] & ~bits : grid[i] | bits);
    }
}

void ObjectRooms::stamp_footprint(std::int32_t x, std::int32_t y, std::int32_t size,
                                  std::uint16_t bits, bool clear) {
  if (size == 2) {
    stamp_rect(x, y, 3, 1, bits, clear);
    stamp_rect(x, y, 1, 3, bits, clear);
  } else if (size > 0) {
    stamp_rect(x, y, size, size, bits, clear);
  }
}

void ObjectRooms::mark_active_tiles(const Spawning& spawning_state) {
  if (level == nullptr) return;
  const std::int64_t w = std::max(level->width(), 0);
  const std::int64_t h = std::max(level->height(), 0);
  const Spawning::LevelState* state = spawning_state.find_state(*level);
  static const std::vector<std::uint64_t> kNoRooms;
  const std::vector<std::uint64_t>& active = state != nullptr ? state->active_rooms : kNoRooms;
  const std::vector<RoomRect> rects =
      state != nullptr ? room_rects(*level) : std::vector<RoomRect>{};
  auto rect_of = [&](std::uint64_t room) -> std::optional<RoomRect> {
    if (room >= rects.size()) return std::nullopt;
    return rects[static_cast<std::size_t>(room)];
  };
  // Rooms become active one at a time: while the rooms marked before are still the first active
  // ones, in place, only the rooms after them are marked; anything else marks all again.
  bool keep = w == marked_width && h == marked_height &&
              active_tiles.size() == static_cast<std::size_t>(w * h) &&
              marked_rooms.size() <= active.size();
  for (std::size_t i = 0; keep && i < marked_rooms.size(); ++i) {
    keep = marked_rooms[i].first == active[i] && marked_rooms[i].second == rect_of(active[i]);
  }
  if (!keep) {
    active_tiles.assign(static_cast<std::size_t>(w * h), false);
    marked_rooms.clear();
    marked_width = w;
    marked_height = h;
  }
  for (std::size_t i = marked_rooms.size(); i < active.size(); ++i) {
    const std::optional<RoomRect> r = rect_of(active[i]);
    marked_rooms.emplace_back(active[i], r);
    if (!r) continue;
    const std::int64_t rx = std::int64_t{r->x} - level->origin_x;
    const std::int64_t ry = std::int64_t{r->y} - level->origin_y;
    for (std::int64_t ty = std::max<std::int64_t>(ry, 0); ty < std::min(ry + r->h, h); ++ty)
      for (std::int64_t tx = std::max<std::int64_t>(rx, 0); tx < std::min(rx + r->w, w); ++tx)
        active_tiles[static_cast<std::size_t>(ty * w + tx)] = true;
  }
}

void ObjectRooms::collect_neighbours(Spawning& spawning_state) {
  mark_active_tiles(spawning_state);
  neighbours.clear();
  // The map goes by level id; a key whose level is gone is skipped unread.
  for (auto& [key, state] : spawning_state.levels) {
    if (!state.object_rooms || state.object_rooms.get() == this) continue;
    if (level != nullptr && key == LevelKey::of(*level)) continue;
    if (game == nullptr || level_of_key(*game, key) == nullptr) continue;
    state.object_rooms->mark_active_tiles(spawning_state);
    neighbours.push_back(state.object_rooms.get());
  }
}

std::int32_t ObjectRooms::object_value(std::int32_t object_id, std::string_view column) const {
  if (builder == nullptr) return 0;
  const auto it = builder->object_rows.find(std::to_string(object_id));
  if (it == builder->object_rows.end()) return 0;
  return rules::cell_to_int(builder->objects.get(it->second, column));
}

namespace {

SpawnList* spawn_list_of(Spawning& spawning_state, const Level* level) {
  if (level == nullptr || level->id < 0) return nullptr;
  const auto id = static_cast<std::size_t>(level->id);
  return id < spawning_state.spawn_lists.size() ? &spawning_state.spawn_lists[id] : nullptr;
}

}  // namespace

void ObjectRooms::begin_room(Spawning& spawning_state, std::size_t room) {
  object_rng = spawning_state.object_rng;
  game_rng = spawning_state.rng;
  placed_superuniques = spawning_state.placed_superuniques;
  guard_spots = spawning_state.guard_spots;
  tomb_object_count = spawning_state.tomb_object_count;
  quest_flags = spawning_state.quest_flags;
  quest_arg_flag = spawning_state.quest_arg_flag;
  quest_arg_value = spawning_state.quest_arg_value;
  objects_start_on = spawning_state.objects_start_on;
  skip_initfn43_monster = spawning_state.skip_initfn43_monster;
  initfn71_placed = spawning_state.initfn71_placed;
  const SpawnList* list = spawn_list_of(spawning_state, level);
  spawn_list = list != nullptr ? *list : SpawnList{};
  collect_neighbours(spawning_state);

  room_index = room;
  room_rect = {};
  if (level != nullptr) {
    const std::vector<RoomRect> rects = room_rects(*level);
    if (room < rects.size()) {
      const std::array<std::int64_t, 4> area = subtiles_of(rects[room]);
      for (std::size_t k = 0; k < 4; ++k) {
        room_rect[k] = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(area[k], std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
      }
    }
  }
  spawning = &spawning_state;
  room_record = nullptr;
  if (level == nullptr) return;
  level_state = &spawning_state.state_of(*level);
  spawns = &level_state->spawns;
  if (room < level_state->room_objects.size()) room_record = &level_state->room_objects[room];
}

void ObjectRooms::end_room(Spawning& spawning_state) {
  spawning_state.object_rng = object_rng;
  spawning_state.rng = game_rng;
  spawning_state.placed_superuniques = placed_superuniques;
  spawning_state.guard_spots = guard_spots;
  spawning_state.tomb_object_count = tomb_object_count;
  spawning_state.initfn71_placed = initfn71_placed;
  if (SpawnList* list = spawn_list_of(spawning_state, level)) *list = spawn_list;
}

std::array<std::int64_t, 4> ObjectRooms::subtiles_of(const RoomRect& rect) const {
  const std::int64_t ox = level != nullptr ? level->origin_x : 0;
  const std::int64_t oy = level != nullptr ? level->origin_y : 0;
  return {(std::int64_t{rect.x} - ox) * 5, (std::int64_t{rect.y} - oy) * 5,
          std::int64_t{rect.w} * 5, std::int64_t{rect.h} * 5};
}

bool ObjectRooms::in_room(std::int32_t x, std::int32_t y) const {
  const std::int64_t x0 = room_rect[0];
  const std::int64_t y0 = room_rect[1];
  return x0 <= x && x < x0 + room_rect[2] && y0 <= y && y < y0 + room_rect[3];
}

bool ObjectRooms::in_room_inner(std::int32_t x, std::int32_t y) const {
  const std::int64_t x0 = room_rect[0];
  const std::int64_t y0 = room_rect[1];
  return x0 + 1 <= x && x < x0 + room_rect[2] - 1 && y0 + 1 <= y && y < y0 + room_rect[3] - 1;
}

std::vector<std::uint16_t> collision_grid(const Spawning& spawning, const Level& level) {
  const Spawning::LevelState* state = spawning.find_state(level);
  if (state == nullptr || !state->object_rooms) return {};
  const ObjectRooms& rooms = *state->object_rooms;
  std::vector<std::uint16_t> out;
  out.reserve(rooms.grid.size());
  for (std::int32_t y = 0; y < rooms.height; ++y)
    for (std::int32_t x = 0; x < rooms.width; ++x) out.push_back(rooms.own_cell(x, y));
  return out;
}

}  // namespace krv::game
