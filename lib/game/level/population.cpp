// Room population: the order rooms are populated in, one room's presets, object groups and
// monsters, and the state a room takes over from the game and gives back.
#include "game/level/population.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <string_view>

#include "common/log/log.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/room_queries.hpp"
#include "game/vore/level_cells.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kRoomNearTown = 0x800000;
constexpr std::uint32_t kRoomWithoutGroups = 0x830000;
constexpr std::int32_t kUnsetRooms = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMaxWanderers = 3;
constexpr std::int32_t kMarkerObject = 103;

constexpr std::string_view kDifficultyTags[3] = {"", "(N)", "(H)"};

bool holds(const std::vector<std::uint64_t>& list, std::uint64_t v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Appends a room to the level's and the game's activation lists unless the level has it.
void note_active(Spawning& sp, Spawning::LevelState& s, const Level& level, std::uint64_t room) {
  if (holds(s.active_rooms, room)) return;
  s.active_rooms.push_back(room);
  sp.active_rooms.push_back(RoomRef::of(level, room));
}

void populate_town_block(Spawning& sp, Level& level, std::uint64_t room) {
  for (const std::string_view token : {std::string_view("objects"), std::string_view("monsters")}) {
    for (auto it = level.units.rbegin(); it != level.units.rend(); ++it) {
      UnitGraphics& u = *it;
      if (u.block_index < 0 || static_cast<std::uint64_t>(u.block_index) != room) continue;
      if (u.npc_state != 0 || u.folder != token) continue;
      u.chest_rng = rules::Rng(sp.rng.next());
      if (u.npc_kind != 0) {
        u.chest_rng.next();
        u.chest_rng.next();
      }
    }
  }
}

}  // namespace

std::int32_t act_of_level(std::int32_t level_id) {
  std::int32_t act = -1;
  for (const std::int32_t first : act_first_levels)
    if (first <= level_id) ++act;
  return std::clamp(act, 0, 4);
}

void ObjectRooms::place_object_groups() {
  const LevelMonsters& d = level->density;
  for (std::size_t i = 0; i < d.obj_grp.size(); ++i) {
    const std::int32_t g = d.obj_grp[i];
    const std::int32_t p = d.obj_prb[i];
    std::uint32_t r = room_rng.next() % 100;
    if (eligible_rooms > 0 && std::int64_t{theme_rooms} * 128 / eligible_rooms > 96 &&
        marked_objects == 0 && object_value(g, "SubClass") != 0)
      r = 100;
    if (g == 0 || static_cast<std::uint32_t>(p) < r ||
        static_cast<std::size_t>(g) >= game->object_groups.size())
      continue;
    const ObjGroupRow& group = game->object_groups[static_cast<std::size_t>(g)];
    const std::uint32_t r2 = room_rng.next() % 100;
    std::uint32_t sum = 0;
    std::optional<std::size_t> member;
    for (std::size_t j = 0; j < group.id.size(); ++j) {
      if (group.id[j] == 0) break;
      sum += group.prob[j];
      if (r2 < sum) {
        member = j;
        break;
      }
    }
    if (!member) continue;
    const std::int32_t id = group.id[*member];
    const std::int32_t density = group.density[*member];
    switch (object_value(id, "PopulateFn")) {
      case 1:
        populate_clusters(id, density, 100);
        break;
      case 2:
        populate_spread(*this, id, 100);
        break;
      case 3:
        populate_free(id, density, 100);
        break;
      case 4:
        populate_scatter(density, 100);
        break;
      case 6: {
        const PlacedSpot p6 = populate_free(id, density, 100);
        if (p6.placed && object_rng.next() % 100 > 70)
          place_object(kMarkerObject, p6.spot.x, p6.spot.y, true);
        break;
      }
      case 7:
        populate_probe(id, 100);
        break;
      case 8:
        populate_spaced(id, 100);
        break;
      case 9:
        populate_one(id, density, 100);
        break;
      default:
        break;
    }
  }
}

rules::Rng populate_room(const GameData& game, Spawning& sp, Level& level, std::size_t room) {
  if (static_cast<std::int64_t>(room) >= room_count(level) || !game.level_builder) return {};
  ObjectRooms& o = *object_rooms_for(game, sp, level);
  o.begin_room(sp, room);
  Spawning::LevelState& state = *o.level_state;
  if (state.room_objects.size() <= room) state.room_objects.resize(room + 1);
  o.room_record = &state.room_objects[room];
  if (room < state.room_seeds.size() && state.room_seeds[room].set) {
    o.room_rng = state.room_seeds[room].rng;
  } else {
    std::uint32_t s = 0;
    if (room < level.room_seeds.size())
      s = level.room_seeds[room];
    else if (room < level.layout.size())
      s = level.layout[room].seed;
    o.room_rng = rules::Rng(s);
  }
  const std::uint32_t d = o.room_rng.next();
  if ((d & 0x7FFFu) == 0 && level.density.mon_wndr) {
    const std::uint32_t e = o.room_rng.next();
    if (e % 100 < 3 && o.wanderer_count < kMaxWanderers && level.id < act_first_levels[1])
      o.place_wanderer();
  }
  o.place_room_presets(room);
  o.room_record->seed = o.room_rng.low;
  const std::uint32_t flags = room < level.room_flags.size() ? level.room_flags[room] : 0;
  const bool no_groups =
      (flags & kRoomWithoutGroups) != 0 || (room < level.room_bits.size() && level.room_bits[room]);
  if (!no_groups) {
    if (o.eligible_rooms == kUnsetRooms) {
      std::int32_t n = 0;
      for (std::int64_t r = 0; r < room_count(level); ++r) {
        const auto k = static_cast<std::size_t>(r);
        if (k >= level.room_flags.size() || (level.room_flags[k] & kRoomNearTown) == 0) ++n;
      }
      o.eligible_rooms = n;
    }
    ++o.theme_rooms;
    if (o.themes != 0) {
      const std::uint32_t draw = o.object_rng.next();
      const std::int32_t e = o.eligible_rooms;
      const std::int64_t t = o.theme_rooms;
      const std::uint32_t chance = 5u * (e / 2 < t ? 1u : 0u) + (e - e / 4 < t ? 17u : 12u);
      const int m = std::popcount(static_cast<std::uint32_t>(o.themes) & 0x7Fu);
      if (draw % 100 < chance && m > 0) o.object_rng.below(m);
    }
    o.place_object_groups();
  }
  o.room_record->post = o.room_rng.low;
  o.room_record->rgn = o.object_rng.low;
  o.place_room_monsters(level.room_spawn_excluded(room));
  if (state.room_rngs.size() <= room) state.room_rngs.resize(room + 1);
  state.room_rngs[room] = o.room_rng;
  o.end_room(sp);
  return o.room_rng;
}

void populate_room_monsters(const GameData& game, Spawning& sp, Level& level, std::uint64_t room) {
  Spawning::LevelState& s = sp.state_of(level);
  if (level.layout.empty()) {
    if (s.populated.empty()) s.populated.assign(static_cast<std::size_t>(room_count(level)), false);
    if (room >= s.populated.size() || s.populated[room]) return;
    s.populated[room] = true;
    populate_town_block(sp, level, room);
    return;
  }
  if (s.populated.empty()) s.populated.assign(level.layout.size(), false);
  if (room >= level.layout.size() || room >= s.populated.size() || s.populated[room] ||
      level.collision.empty())
    return;
  s.populated[room] = true;
  const std::size_t spawns_before = s.spawns.size();
  const std::size_t units_before = level.units.size();
  populate_room(game, sp, level, room);
  for (std::size_t i = units_before; i < level.units.size(); ++i)
    level.apply_object_collision(level.units[i]);
  level.bind_objects_to_rooms();
  if (s.spawns.size() > spawns_before) {
    const LayoutRoom& r = level.layout[room];
    log_info("  room ({}, {}) of {} {}: {} monsters", r.x, r.y, level.name,
             kDifficultyTags[static_cast<std::size_t>(std::clamp(sp.difficulty, 0, 2))],
             s.spawns.size() - spawns_before);
  }
}

std::vector<PopulatedRoom> populate_level(const GameData& game, Spawning& sp, Level& level,
                                          const std::vector<std::uint64_t>& order,
                                          const std::function<void(std::uint64_t)>& on_room) {
  Spawning::LevelState& s = sp.state_of(level);
  for (const std::uint64_t e : order) note_active(sp, s, level, e);
  for (std::int64_t n = room_count(level) - 1; n >= 0; --n)
    note_active(sp, s, level, static_cast<std::uint64_t>(n));
  level.lay_rooms_again(s.active_rooms, &game, &sp);
  std::vector<PopulatedRoom> result;
  for (auto it = s.active_rooms.rbegin(); it != s.active_rooms.rend(); ++it)
    result.push_back({*it, 0});
  for (PopulatedRoom& r : result) {
    r.first = s.spawns.size();
    populate_room_monsters(game, sp, level, r.room);
    if (on_room) on_room(r.room);
  }
  return result;
}

std::vector<SpawnRecord> place_class_in_room(
    const GameData& game, Spawning& sp, Level& level, std::size_t room, std::int32_t cls,
    const std::function<bool(std::int32_t x, std::int32_t y, std::int32_t cls)>& filter) {
  if (static_cast<std::int64_t>(room) >= room_count(level) || !game.level_builder) return {};
  const Spawning::LevelState* known = sp.find_state(level);
  if (known == nullptr || room >= known->populated.size() || !known->populated[room]) return {};
  ObjectRooms& o = *object_rooms_for(game, sp, level);
  o.begin_room(sp, room);
  Spawning::LevelState& state = *o.level_state;
  if (state.room_rngs.size() <= room) state.room_rngs.resize(room + 1);
  o.room_rng = state.room_rngs[room];
  const std::vector<std::uint16_t> kept = o.grid;
  std::fill(o.grid.begin(), o.grid.end(), 0);
  std::vector<SpawnRecord> out;
  o.spawns = &out;
  o.spot_filter = filter;
  o.place_class_group(cls);
  o.spot_filter = nullptr;
  o.spawns = &state.spawns;
  for (std::size_t i = 0; i < o.grid.size() && i < kept.size(); ++i)
    o.grid[i] = static_cast<std::uint16_t>(o.grid[i] | kept[i]);
  state.room_rngs[room] = o.room_rng;
  o.end_room(sp);
  return out;
}

bool level_fully_populated(const Spawning& sp, const Level& level) {
  const Spawning::LevelState* s = sp.find_state(level);
  if (s == nullptr) return false;
  for (std::int64_t r = 0; r < room_count(level); ++r) {
    const auto k = static_cast<std::size_t>(r);
    if (!level.room_spawn_excluded(k) && !(k < s->populated.size() && s->populated[k]))
      return false;
  }
  return true;
}

}  // namespace krv::game
