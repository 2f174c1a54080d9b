// Laying rooms again, and the linked levels' active rooms that take part.
#include "game/level/lay_rooms_again.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "common/log/log.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/rooms.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/room_tiles.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kTownDef = 1;

// The active rooms below `count`, each at its first occurrence, in activation order.
std::vector<std::uint64_t> active_below(const std::vector<std::uint64_t>& active,
                                        std::uint64_t count) {
  std::vector<std::uint64_t> out;
  for (const std::uint64_t r : active) {
    if (r < count && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  return out;
}

// The laying order of the chosen rooms, handed over in ascending index order (and so stamped in
// reverse), when they are to be laid in activation order.
std::vector<std::uint64_t> selection_order(const std::vector<std::uint64_t>& active) {
  std::vector<std::uint64_t> out;
  for (const std::uint64_t a : active) {
    const auto smaller = static_cast<std::uint64_t>(
        std::count_if(active.begin(), active.end(), [&](std::uint64_t b) { return b < a; }));
    out.push_back(active.size() - 1 - smaller);
  }
  return out;
}

std::uint64_t activation_position(const Spawning& spawning, const RoomRef& ref) {
  const auto& all = spawning.active_rooms;
  return static_cast<std::uint64_t>(std::find(all.begin(), all.end(), ref) - all.begin());
}

std::int32_t shifted(std::int32_t v, std::int32_t by) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(by));
}

// Moves the stamped rooms of `from` into the level's coordinates and appends them with their
// priorities.
void append_moved(std::vector<LevelRoom>&& stamped, const Level& from,
                  const std::vector<std::uint64_t>& chosen, const Level::LevelLink& link,
                  const Spawning& spawning, std::vector<LevelRoom>& out,
                  std::vector<std::uint64_t>& priorities) {
  for (std::size_t i = 0; i < stamped.size(); ++i) {
    LevelRoom& s = stamped[i];
    for (TileChange& c : s.tile_changes)
      c.room = shifted(c.room, static_cast<std::int32_t>(out.size()));
    s.x = shifted(s.x, link.dx);
    s.y = shifted(s.y, link.dy);
    for (RoomCell& c : s.cells) {
      c.x = shifted(c.x, link.dx);
      c.y = shifted(c.y, link.dy);
    }
    s.layout_room = nullptr;
    const std::uint64_t room = i < chosen.size() ? chosen[chosen.size() - 1 - i] : 0;
    priorities.push_back(activation_position(spawning, RoomRef::of(from, room)));
    out.push_back(std::move(s));
  }
}

std::vector<LevelRoom> lay_linked(const LevelLayout& rooms, const std::vector<OutdoorCell>& cells,
                                  const LevelTables& tables, const LevelTypeFiles& files,
                                  std::int32_t id, const LevelWarps& warps,
                                  const std::vector<std::uint64_t>& order) {
  std::vector<std::string> warnings;  // dropped: the rooms were laid and reported before
  return fill_room_tiles(rooms, cells, tables, files, id, warps, warnings, order, {},
                         kLinkEveryStep, {});
}

}  // namespace

std::vector<LevelRoom> linked_extra_rooms(const GameData& game, const Spawning& spawning,
                                          const Level& level,
                                          std::vector<std::uint64_t>& priorities) {
  std::vector<LevelRoom> out;
  const Level* town = game.current_level;
  for (const Level::LevelLink& link : level.links) {
    const Level* linked = link.level;
    if (linked == nullptr || linked == town || linked->tables == nullptr) continue;
    const Spawning::LevelState* state = spawning.find_state(*linked);
    if (state == nullptr || state->active_rooms.empty()) continue;
    const std::vector<std::uint64_t> active =
        active_below(state->active_rooms, linked->layout.size());
    std::vector<std::uint64_t> chosen = active;
    std::sort(chosen.begin(), chosen.end());
    LevelLayout rooms;
    for (const std::uint64_t r : chosen)
      rooms.push_back(linked->layout[static_cast<std::size_t>(r)]);
    append_moved(
        lay_linked(rooms, linked->outdoor_cells, *linked->tables, linked->tile_files, linked->id,
                   read_lvlwarp(*linked->tables, linked->id), selection_order(active)),
        *linked, chosen, link, spawning, out, priorities);
  }

  if (town == nullptr || level.tables == nullptr) return out;
  const auto town_link = std::find_if(level.links.begin(), level.links.end(),
                                      [&](const Level::LevelLink& l) { return l.level == town; });
  if (town_link == level.links.end()) return out;
  const Spawning::LevelState* state = spawning.find_state(*town);
  if (state == nullptr || state->active_rooms.empty()) return out;
  const std::vector<RoomRect> rects = room_rects(*town);
  const std::vector<std::uint64_t> active = active_below(state->active_rooms, rects.size());
  std::vector<std::uint64_t> chosen = active;
  std::sort(chosen.begin(), chosen.end());
  LevelLayout rooms;
  for (const std::uint64_t k : chosen) {
    const RoomRect& r = rects[static_cast<std::size_t>(k)];
    LayoutRoom room;
    room.x = r.x - town->origin_x;
    room.y = r.y - town->origin_y;
    room.width = r.w;
    room.height = r.h;
    room.kind = kPresetRoom;
    room.def = kTownDef;
    room.file = std::max(game.act_layouts->act1_town, 0);
    room.has_units = true;
    rooms.push_back(std::move(room));
  }
  // The town's rooms take no tile files of their own here.
  append_moved(lay_linked(rooms, {}, *level.tables, LevelTypeFiles{}, town->id,
                          read_lvlwarp(*level.tables, town->id), selection_order(active)),
               *town, chosen, *town_link, spawning, out, priorities);
  return out;
}

void Level::lay_rooms_again(const std::vector<std::uint64_t>& order, const GameData* game,
                            Spawning* spawning) {
  if (tables == nullptr) return;
  const bool town_rooms = layout.empty();
  const LevelLayout& rooms = town_rooms ? town_layout : layout;
  if (rooms.empty()) return;
  const std::uint64_t count = rooms.size();

  std::vector<std::uint64_t> extra_priorities;
  std::vector<LevelRoom> extras;
  if (game != nullptr && spawning != nullptr)
    extras = linked_extra_rooms(*game, *spawning, *this, extra_priorities);

  StampedOrder laying = stamped_room_order(order, count, false);
  const std::uint64_t explicit_count = laying.taken;

  std::vector<std::uint64_t> priorities;
  if (spawning != nullptr) {
    const std::uint64_t a = spawning->active_rooms.size();
    priorities.assign(static_cast<std::size_t>(count) + extras.size(), a);
    for (std::size_t i = 0; i < spawning->active_rooms.size(); ++i) {
      const RoomRef& ref = spawning->active_rooms[i];
      if (ref.serial == serial && ref.room < count) priorities[count - ref.room - 1] = i;
    }
    std::copy(extra_priorities.begin(), extra_priorities.end(),
              priorities.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = explicit_count; i < laying.order.size(); ++i)
      priorities[laying.order[i]] = a + i - explicit_count;
  }

  std::vector<std::uint64_t> populated;
  if (spawning != nullptr) {
    const Spawning::LevelState* state = spawning->find_state(*this);
    if (state != nullptr && !state->relaid_rooms.empty()) {
      populated = stamped_room_order(state->relaid_rooms, count, false).order;
      if (populated == laying.order) populated.clear();
    }
  }

  const bool identity = [&] {
    for (std::size_t i = 0; i < laying.order.size(); ++i) {
      if (laying.order[i] != i) return false;
    }
    return true;
  }();
  if (extras.empty() && explicit_count == room_order_count && populated == populated_order &&
      (laying.order == room_order || (room_order.empty() && identity))) {
    return;
  }

  const std::int64_t start = millis_since_start();
  std::vector<LevelRoom> kept_extras;
  if (!populated.empty() && !extras.empty()) kept_extras = extras;

  std::vector<LevelRoom> stamped;
  std::vector<std::string> warnings;  // not logged: the build reported them
  stamp_level_rooms(stamped, *this, rooms, laying.order, warnings, std::move(extras),
                    explicit_count, priorities);

  if (town_rooms && spawning != nullptr) {
    Spawning::LevelState& state = spawning->state_of(*this);
    if (state.room_rngs.size() < count) state.room_rngs.resize(count, rules::Rng());
    if (state.seeded_rooms.size() < count) state.seeded_rooms.resize(count, false);
    for (const LevelRoom& s : stamped) {
      const auto f = layout_index_of(rooms, s);
      if (!f || std::find(order.begin(), order.end(), *f) == order.end() || state.seeded_rooms[*f])
        continue;
      state.room_rngs[*f] = rules::Rng(s.seed);
      state.seeded_rooms[*f] = true;
    }
  }
  if (!town_rooms) {
    const std::size_t n = static_cast<std::size_t>(count);
    if (room_seeds.size() < n) room_seeds.resize(n, 0);
    if (room_floor_words.size() < n) room_floor_words.resize(n);
    if (room_regions.size() < n) room_regions.resize(n);
    for (const LevelRoom& s : stamped) {
      const auto i = layout_index_of(rooms, s);
      if (!i) continue;
      room_seeds[*i] = s.seed;
      room_floor_words[*i] = room_floor_words_of(s);
      room_regions[*i] = room_regions_of(s);
    }
    preset_units.clear();
    preset_unit_rooms.clear();
    add_preset_units(*this, rooms, stamped);
  }
  build_collision_map();

  picked_populated.clear();
  if (!populated.empty()) {
    std::vector<std::vector<PickedTile>> laid_picked = std::move(picked);
    std::vector<TileOverride> laid_overrides = std::move(overrides);
    picked.clear();
    overrides.clear();
    std::vector<LevelRoom> second;
    stamp_level_rooms(second, *this, rooms, populated, warnings, std::move(kept_extras),
                      explicit_count, priorities);
    picked_populated = std::move(picked);
    picked = std::move(laid_picked);
    overrides = std::move(laid_overrides);
  }
  populated_order = std::move(populated);
  room_order = std::move(laying.order);
  room_order_count = explicit_count;
  ++relaid_count;
  apply_object_collisions();
  log_info("  {}: rooms laid again ({} ms)", name, millis_since_start() - start);
}

}  // namespace krv::game
