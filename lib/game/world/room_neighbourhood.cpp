// Room neighbourhoods across levels, and region lookups.
#include "game/world/room_neighbourhood.hpp"

#include <algorithm>
#include <utility>

namespace krv::game {
namespace {

constexpr std::int32_t kNoVisLinksLevel = 133;

bool flags_complete(const Level& level) {
  return static_cast<std::int64_t>(level.room_flags.size()) == room_count(level);
}

bool connects(std::uint32_t flags, int slot) { return (flags & (0x10u << slot)) != 0; }

// The game's pairwise passes: n - 1 passes over the list, swapping an entry wholly right of or
// below the next one. Not a strict order; the result is what the passes leave.
void reorder(std::vector<RoomEntry>& list) {
  const std::size_t n = list.size();
  for (std::size_t pass = 1; pass < n; ++pass) {
    for (std::size_t a = 0; a + 1 < n; ++a) {
      const RoomRect& x = list[a].rect;
      const RoomRect& y = list[a + 1].rect;
      if (x.x >= std::int64_t{y.x} + y.w || x.y >= std::int64_t{y.y} + y.h)
        std::swap(list[a], list[a + 1]);
    }
  }
}

void add(std::vector<RoomEntry>& list, const Level* level, std::int32_t index, const RoomRect& r) {
  list.push_back({level, index, r});
  reorder(list);
}

// Wraps like the game's 32-bit arithmetic.
std::int32_t times5(std::int32_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * 5u);
}

RoomRect in_subtiles(const RoomRect& r) {
  return {times5(r.x), times5(r.y), times5(r.w), times5(r.h)};
}

// Float bounds tests; NaN lies outside.
bool holds(const RoomRect& r, float x, float y) {
  return x >= static_cast<float>(r.x) && x < static_cast<float>(std::int64_t{r.x} + r.w) &&
         y >= static_cast<float>(r.y) && y < static_cast<float>(std::int64_t{r.y} + r.h);
}

// The region label of target t (world tiles) in room i of the level, whose rectangle is r.
int region_of_room(const Level& level, std::int32_t i, const RoomRect& r, float tx, float ty) {
  if (!holds(r, tx, ty)) return 0;
  if (i < 0 || static_cast<std::size_t>(i) >= level.room_regions.size()) return 1;
  const std::vector<RoomRegion>& regions = level.room_regions[static_cast<std::size_t>(i)];
  if (regions.empty()) return 1;
  // Inside r, so both fit an int.
  const std::int64_t x = std::int64_t{static_cast<std::int32_t>(tx)} - level.origin_x;
  const std::int64_t y = std::int64_t{static_cast<std::int32_t>(ty)} - level.origin_y;
  for (const RoomRegion& g : regions) {
    if (g.x0 <= x && x < g.x1 && g.y0 <= y && y < g.y1) return g.label;
  }
  return -1;
}

// Step 2 of the neighbourhood: the rooms of the levels behind the room's Vis borders and warps.
void add_vis_rooms(const GameData& game, const Level& level, int room, const RoomRect& s,
                   std::vector<RoomEntry>& out) {
  const std::uint32_t b = level.room_flags[static_cast<std::size_t>(room)];
  for (int i = 0; i < 8; ++i) {
    const std::int32_t target = level.vis[static_cast<std::size_t>(i)];
    if (!connects(b, i) || target <= 0) continue;
    const bool warp_link = level.warp_ids[static_cast<std::size_t>(i)] != -1;
    const Level* q = game.level(target);
    if (q == nullptr || !flags_complete(*q)) continue;
    const std::vector<RoomRect> t = room_rects(*q);
    const auto rooms = static_cast<std::int32_t>(std::min(t.size(), q->room_flags.size()));
    // The last room of q joined to its slot k, or -1.
    const auto last_joined = [&](int k) {
      for (std::int32_t l = rooms - 1; l >= 0; --l) {
        if (connects(q->room_flags[static_cast<std::size_t>(l)], k)) return l;
      }
      return -1;
    };
    bool found = false;
    if (warp_link) {
      const auto h = std::count(level.vis.begin(), level.vis.begin() + i, target);
      std::int64_t seen = 0;
      for (int k = 0; k < 8; ++k) {
        if (q->vis[static_cast<std::size_t>(k)] != level.id) continue;
        if (seen++ != h) continue;
        if (const std::int32_t l = last_joined(k); l >= 0) {
          add(out, q, l, t[static_cast<std::size_t>(l)]);
          found = true;
        }
        break;
      }
    }
    for (int j = 0; j < 8 && !found; ++j) {
      if (q->vis[static_cast<std::size_t>(j)] != level.id) continue;
      if (warp_link) {
        if (const std::int32_t l = last_joined(j); l >= 0) {
          add(out, q, l, t[static_cast<std::size_t>(l)]);
          found = true;
        }
        continue;
      }
      for (std::int32_t l = rooms - 1; l >= 0; --l) {
        const RoomRect& r = t[static_cast<std::size_t>(l)];
        if (!connects(q->room_flags[static_cast<std::size_t>(l)], j) || !rooms_near(s, r)) continue;
        add(out, q, l, r);
        found = true;
      }
    }
  }
}

}  // namespace

std::vector<RoomEntry> room_neighbourhood(const GameData& game, const Level& level, int room) {
  std::vector<RoomEntry> out;
  const std::vector<RoomRect> own = room_rects(level);
  if (room < 0 || static_cast<std::size_t>(room) >= own.size()) return out;
  const RoomRect s = own[static_cast<std::size_t>(room)];

  for (std::size_t i = own.size(); i-- > 0;) {
    if (rooms_near(s, own[i])) out.push_back({&level, static_cast<std::int32_t>(i), own[i]});
  }
  reorder(out);

  const bool complete = flags_complete(level);
  if (complete && level.id != kNoVisLinksLevel) add_vis_rooms(game, level, room, s, out);

  for (const Level::LevelLink& link : level.links) {
    const Level* n = link.level;
    if (n == nullptr || (complete && flags_complete(*n))) continue;
    const std::vector<RoomRect> t = room_rects(*n);
    for (std::size_t i = t.size(); i-- > 0;) {
      if (rooms_near(s, t[i])) add(out, n, static_cast<std::int32_t>(i), t[i]);
    }
  }

  for (const LevelWarp& w : level.warps) {
    if (room_index_at(level, w.x, w.y) != room) continue;
    const Level* p = game.level(w.target);
    if (p == nullptr || p->layout.empty() || (complete && flags_complete(*p))) continue;
    const auto back = std::find_if(p->warps.begin(), p->warps.end(),
                                   [&](const LevelWarp& r) { return r.target == level.id; });
    if (back == p->warps.end()) continue;
    const std::int32_t k = room_index_at(*p, back->x, back->y);
    if (k >= 0) add(out, p, k, room_rects(*p)[static_cast<std::size_t>(k)]);
  }
  return out;
}

std::vector<RoomEntry> room_rects_around(const GameData& game, const Level& level, float x,
                                         float y) {
  const std::int32_t r = room_index_at(level, x, y);
  if (r < 0) return {};
  return room_neighbourhood(game, level, r);
}

std::vector<LevelRoomIndex> rooms_around(const GameData& game, const Level& level, float x,
                                         float y) {
  std::vector<LevelRoomIndex> out;
  for (const RoomEntry& e : room_rects_around(game, level, x, y))
    out.emplace_back(e.level, e.index);
  return out;
}

bool room_allowed(const RoomFilter* filter, const Level& from, const RoomEntry& entry) {
  if (filter == nullptr || !filter->contains(LevelKey::of(from))) return true;
  const auto it = filter->find(LevelKey::of(*entry.level));
  if (it == filter->end()) return false;
  const std::vector<std::uint64_t>& active = it->second.active_rooms;
  // A negative index is no room, so no active one.
  return entry.index >= 0 && std::find(active.begin(), active.end(),
                                       static_cast<std::uint64_t>(entry.index)) != active.end();
}

std::vector<RoomRect> subtile_rects_around(const GameData& game, const Level& level, float x,
                                           float y, const RoomFilter* filter) {
  const std::int32_t r = room_index_at(level, x, y);
  if (r < 0) return {};
  std::vector<RoomRect> out = {RoomRect{}};
  for (const RoomEntry& e : room_neighbourhood(game, level, r)) {
    if (e.level == &level && e.index == r) {
      out.front() = in_subtiles(e.rect);
    } else if (room_allowed(filter, level, e)) {
      out.push_back(in_subtiles(e.rect));
    }
  }
  return out;
}

std::optional<LevelRoomIndex> room_holding_subtile(const GameData& game, const Level& level,
                                                   std::size_t room, int sx, int sy,
                                                   const RoomFilter* filter) {
  const std::vector<RoomRect> own = room_rects(level);
  if (room >= own.size()) return std::nullopt;
  const std::int64_t wx = std::int64_t{sx} + std::int64_t{level.origin_x} * 5;
  const std::int64_t wy = std::int64_t{sy} + std::int64_t{level.origin_y} * 5;
  if (in_subtiles(own[room]).holds(wx, wy)) return LevelRoomIndex{&level, static_cast<int>(room)};
  for (const RoomEntry& e : room_neighbourhood(game, level, static_cast<int>(room))) {
    if (room_allowed(filter, level, e) && in_subtiles(e.rect).holds(wx, wy))
      return LevelRoomIndex{e.level, e.index};
  }
  return std::nullopt;
}

int region_at(const GameData& game, const Level& level, float x, float y, float tx, float ty) {
  const float wx = tx + static_cast<float>(level.origin_x);
  const float wy = ty + static_cast<float>(level.origin_y);
  const Level* source = &level;
  std::int32_t room = room_index_at(level, x, y);
  for (std::size_t i = 0; room < 0 && i < level.links.size(); ++i) {
    const Level::LevelLink& link = level.links[i];
    if (link.level == nullptr) continue;
    room = room_index_at(*link.level, x - static_cast<float>(link.dx),
                         y - static_cast<float>(link.dy));
    source = link.level;
  }
  if (room < 0) return 0;
  const RoomRect rect = room_rects(*source)[static_cast<std::size_t>(room)];
  if (const int v = region_of_room(*source, room, rect, wx, wy); v != 0) return v;
  for (const RoomEntry& e : room_neighbourhood(game, *source, room)) {
    if (!holds(e.rect, wx, wy)) continue;
    if (const int v = region_of_room(*e.level, e.index, e.rect, wx, wy); v != 0) return v;
  }
  return 0;
}

}  // namespace krv::game
