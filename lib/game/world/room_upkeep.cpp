// Rooms around the heroes: activation and population as a hero moves, release of far rooms and
// the relay of the outer ring. Rooms of levels gone since (a new map seed) are never followed.
#include "game/world/room_upkeep.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "game/level/object_rooms.hpp"
#include "game/level/population.hpp"
#include "game/level/room_queries.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

constexpr std::uint8_t kCountdown = 5;
constexpr std::uint8_t kUpkeepPeriod = 12;

template <typename T>
bool holds(const std::vector<T>& list, const T& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

void add_once(std::vector<RoomRef>& list, const RoomRef& ref) {
  if (!holds(list, ref)) list.push_back(ref);
}

RoomRef ref_of(const RoomEntry& e) {
  return RoomRef::of(*e.level, static_cast<std::uint64_t>(std::max(e.index, 0)));
}

std::vector<RoomRef> neighbourhood(const GameData& game, const Level& level, std::uint64_t room) {
  std::vector<RoomRef> out;
  for (const RoomEntry& e : room_neighbourhood(game, level, static_cast<int>(room)))
    if (e.level != nullptr) out.push_back(ref_of(e));
  return out;
}

// The rooms of every entry's neighbourhood that `inner` does not hold, each once.
std::vector<RoomRef> outer_ring(const GameData& game, const std::vector<RoomRef>& inner) {
  std::vector<RoomRef> out;
  for (const RoomRef& s : inner) {
    for (const RoomRef& e : neighbourhood(game, *s.level, s.room))
      if (!holds(inner, e)) add_once(out, e);
  }
  return out;
}

void drop_stale(const GameData& game, std::vector<RoomRef>& list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const RoomRef& r) { return level_of_room(game, r) == nullptr; }),
             list.end());
}

// One call's activations: the levels to lay again and where each one's batch of rooms to lay
// again starts.
struct Activation {
  const GameData& game;
  Spawning& sp;
  std::vector<Level*> pending;
  std::map<const Level*, std::size_t> batch_start;

  void activate(Level& level, std::uint64_t room) {
    Spawning::LevelState& t = sp.state_of(level);
    const auto n = static_cast<std::size_t>(room_count(level));
    if (t.active_mask.size() != n) t.active_mask.resize(n, false);
    if (t.idle_counts.size() != n) t.idle_counts.resize(n, 0);
    if (room < n) {
      if (t.active_mask[room]) return;
      t.active_mask[room] = true;
      t.idle_counts[room] = 0;
    }
    if (holds(t.active_rooms, room)) return;
    t.active_rooms.push_back(room);
    sp.active_rooms.push_back(RoomRef::of(level, room));
    if (!holds(t.relaid_rooms, room)) {
      Spawning::ActRooms& a = sp.act_rooms[static_cast<std::size_t>(act_of_level(level.id))];
      ++a.pending;
      a.countdown = kCountdown;
    }
    const std::size_t start = batch_start.try_emplace(&level, t.relaid_rooms.size()).first->second;
    t.relaid_rooms.push_back(room);
    std::sort(t.relaid_rooms.begin() +
                  static_cast<std::ptrdiff_t>(std::min(start, t.relaid_rooms.size())),
              t.relaid_rooms.end());
    if (!holds(pending, &level)) pending.push_back(&level);
  }

  void lay_pending() {
    for (Level* l : pending) l->lay_rooms_again(sp.state_of(*l).active_rooms, &game, &sp);
    pending.clear();
  }
};

void note_new_spawns(std::vector<NewSpawns>& result, const Spawning& sp, const Level& level,
                     std::uint64_t old_count) {
  const Spawning::LevelState* s = sp.find_state(level);
  const std::uint64_t now = s != nullptr ? s->spawns.size() : 0;
  if (now == old_count) return;
  if (std::any_of(result.begin(), result.end(),
                  [&](const NewSpawns& n) { return n.level == &level; }))
    return;
  result.push_back({&level, old_count});
}

std::uint64_t spawn_count(Spawning& sp, const Level& level) {
  return sp.state_of(level).spawns.size();
}

void relay_pass(const GameData& game, Spawning& sp, Spawning::ActRooms& a) {
  if (a.pending >= 2) {
    a.pending = 0;
    return;
  }
  --a.countdown;
  if (a.countdown != 0) return;
  a.countdown = kCountdown;
  drop_stale(game, a.ring);
  if (a.ring.empty()) {
    a.pending = 0;
    return;
  }
  std::size_t start = 0;
  if (a.has_cursor) {
    const auto it = std::find(a.ring.begin(), a.ring.end(), a.cursor);
    if (it != a.ring.end()) start = static_cast<std::size_t>(it - a.ring.begin());
  }
  std::size_t i = start;
  do {
    const RoomRef e = a.ring[i];
    Level* level = level_of_room(game, e);
    Spawning::LevelState& t = sp.state_of(*level);
    if (!holds(t.relaid_rooms, e.room)) {
      t.relaid_rooms.push_back(e.room);
      ++a.pending;
      level->lay_rooms_again(t.active_rooms, &game, &sp);
    }
    i = (i + 1) % a.ring.size();
  } while (i != start && a.pending < 1);
  a.cursor = a.ring[i];
  a.has_cursor = true;
  a.pending = 0;
}

}  // namespace

std::vector<NewSpawns> populate_rooms_near(const GameData& game, Spawning& sp, Level& level,
                                           float x, float y, bool force) {
  std::vector<NewSpawns> result;
  const std::int32_t r = room_index_at(level, x, y);
  if (r == -1) return result;
  const auto room = static_cast<std::uint64_t>(r);
  if (sp.last_level == &level && sp.last_level_serial == level.serial && sp.last_room == r &&
      !force)
    return result;
  sp.last_level = &level;
  sp.last_level_serial = level.serial;
  sp.last_room = r;

  Activation act{game, sp, {}, {}};
  if (force) {
    act.activate(level, room);
    act.lay_pending();
    const std::uint64_t old_count = spawn_count(sp, level);
    populate_room_monsters(game, sp, level, room);
    note_new_spawns(result, sp, level, old_count);
  }

  std::vector<RoomRef> fresh;
  for (const RoomRef& e : neighbourhood(game, level, room)) {
    const Spawning::LevelState* s = sp.find_state(*e.level);
    if (s != nullptr && static_cast<std::int64_t>(s->active_mask.size()) == room_count(*e.level) &&
        e.room < s->active_mask.size() && s->active_mask[e.room])
      continue;
    add_once(fresh, e);
  }
  for (const RoomRef& q : fresh)
    if (Level* l = level_of_room(game, q)) act.activate(*l, q.room);

  const std::vector<RoomRef> near = neighbourhood(game, level, room);
  const std::vector<RoomRef> ring = outer_ring(game, near);
  Spawning::ActRooms& a = sp.act_rooms[static_cast<std::size_t>(act_of_level(level.id))];
  a.ring.erase(std::remove_if(a.ring.begin(), a.ring.end(),
                              [&](const RoomRef& e) { return holds(near, e); }),
               a.ring.end());
  drop_stale(game, a.ring);
  for (const RoomRef& e : ring) add_once(a.ring, e);

  act.lay_pending();
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
    Level* l = level_of_room(game, *it);
    if (l == nullptr) continue;
    const std::uint64_t old_count = spawn_count(sp, *l);
    populate_room_monsters(game, sp, *l, it->room);
    note_new_spawns(result, sp, *l, old_count);
  }
  return result;
}

std::vector<RoomRef> release_far_rooms(const GameData& game, Spawning& sp,
                                       std::span<const Viewer> viewers) {
  ++sp.upkeep_count;
  if (sp.upkeep_count < kUpkeepPeriod) return {};
  sp.upkeep_count = 0;

  std::vector<RoomRef> near;
  for (const Viewer& v : viewers) {
    if (v.level == nullptr) continue;
    const std::int32_t r = room_index_at(*v.level, v.x, v.y);
    if (r == -1) continue;
    for (const RoomRef& e : neighbourhood(game, *v.level, static_cast<std::uint64_t>(r)))
      add_once(near, e);
  }

  std::vector<RoomRef> result;
  std::vector<const Level*> dropped;
  for (auto& [key, t] : sp.levels) {
    const Level* level = level_of_key(game, key);
    if (level == nullptr || t.active_mask.empty()) continue;
    bool any = false;
    for (std::size_t i = 0; i < t.active_mask.size(); ++i) {
      const RoomRef ref = RoomRef::of(*level, i);
      if (!t.bump_cell_counter(i, holds(near, ref))) continue;
      result.push_back(ref);
      sp.active_rooms.erase(std::remove(sp.active_rooms.begin(), sp.active_rooms.end(), ref),
                            sp.active_rooms.end());
      any = true;
    }
    if (any) dropped.push_back(level);
  }
  for (auto& [key, t] : sp.levels) {
    Level* level = level_of_key(game, key);
    if (level == nullptr || t.active_mask.empty()) continue;
    const bool linked =
        std::any_of(level->links.begin(), level->links.end(), [&](const Level::LevelLink& l) {
          return holds(dropped, static_cast<const Level*>(l.level));
        });
    if (holds(dropped, static_cast<const Level*>(level)) || linked)
      level->lay_rooms_again(t.active_rooms, &game, &sp);
  }
  return result;
}

void relay_ring_rooms(const GameData& game, Spawning& sp, std::span<const Viewer> viewers) {
  if (viewers.empty()) {
    for (Spawning::ActRooms& a : sp.act_rooms)
      if (!a.ring.empty() || a.pending != 0) relay_pass(game, sp, a);
    return;
  }
  std::array<bool, 5> seen{};
  std::array<std::vector<RoomRef>, 5> near{};
  for (const Viewer& v : viewers) {
    if (v.level == nullptr) continue;
    const std::int32_t r = room_index_at(*v.level, v.x, v.y);
    if (r == -1) continue;
    const auto a = static_cast<std::size_t>(act_of_level(v.level->id));
    seen[a] = true;
    for (const RoomRef& e : neighbourhood(game, *v.level, static_cast<std::uint64_t>(r)))
      add_once(near[a], e);
  }
  for (std::size_t a = 0; a < seen.size(); ++a) {
    if (!seen[a]) continue;
    const std::vector<RoomRef> outer = outer_ring(game, near[a]);
    Spawning::ActRooms& rooms = sp.act_rooms[a];
    rooms.ring.erase(std::remove_if(rooms.ring.begin(), rooms.ring.end(),
                                    [&](const RoomRef& e) { return !holds(outer, e); }),
                     rooms.ring.end());
    for (const RoomRef& e : outer) add_once(rooms.ring, e);
    relay_pass(game, sp, rooms);
  }
}

}  // namespace krv::game
