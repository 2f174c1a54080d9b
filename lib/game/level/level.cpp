// The level record's defaults, the rooms of a level and their seeds.
#include "game/level/level.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "game/level/internal/cells.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {
namespace {

constexpr std::string_view kObjectFolder = "objects";
constexpr std::int32_t kVirtualRoomSide = 8;

// A level's origin comes unclamped from the user's table; world positions wrap in 32 bits.
std::int32_t world_of(std::int32_t origin, std::int32_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(origin) +
                                   static_cast<std::uint32_t>(offset));
}

std::int32_t offset_of(std::int32_t origin, std::int32_t world) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(world) -
                                   static_cast<std::uint32_t>(origin));
}

// Levels are made on build threads too.
std::atomic<std::uint64_t> next_level_serial{1};

}  // namespace

Level::Level() : serial(next_level_serial.fetch_add(1, std::memory_order_relaxed)) {
  tile_index.max_load_factor(1.0f);
  tile_index.rehash(8);
}

void Level::link_to(Level& other) {
  links.push_back(
      {&other, offset_of(origin_x, other.origin_x), offset_of(origin_y, other.origin_y)});
}

std::uint64_t tile_key(std::uint32_t main, std::uint32_t sub, std::uint32_t orientation) {
  return (std::uint64_t{main} << 40) | (std::uint64_t{sub} << 16) | (orientation & 0xFFFFu);
}

std::vector<RoomRect> room_rects(const Level& level) {
  std::vector<RoomRect> out;
  if (!level.layout.empty()) {
    out.reserve(level.layout.size());
    for (const LayoutRoom& room : level.layout) {
      out.push_back({world_of(level.origin_x, room.x), world_of(level.origin_y, room.y), room.width,
                     room.height});
    }
    return out;
  }
  const std::int32_t w = level.width();
  const std::int32_t h = level.height();
  for (std::int32_t by = 0; by < h - 1; by += kVirtualRoomSide) {
    for (std::int32_t bx = 0; bx < w - 1; bx += kVirtualRoomSide) {
      out.push_back({world_of(level.origin_x, bx), world_of(level.origin_y, by),
                     std::min(w - 1 - bx, kVirtualRoomSide),
                     std::min(h - 1 - by, kVirtualRoomSide)});
    }
  }
  return out;
}

std::optional<LayoutRoom> room_state_of(const Level& level, std::uint64_t room) {
  const std::vector<RoomRect> rects = room_rects(level);
  if (room >= rects.size()) return std::nullopt;
  const RoomRect& r = rects[static_cast<std::size_t>(room)];
  LayoutRoom state;
  state.x = offset_of(level.origin_x, r.x);
  state.y = offset_of(level.origin_y, r.y);
  state.width = r.w;
  state.height = r.h;
  state.kind = kPlainRoom;
  return state;
}

std::int64_t room_count(const Level& level) {
  if (!level.layout.empty()) return static_cast<std::int64_t>(level.layout.size());
  return ((std::int64_t{level.height()} + 6) / 8) * ((std::int64_t{level.width()} + 6) / 8);
}

std::int32_t room_index_at(const Level& level, float x, float y) {
  const auto cx = internal::floor_cell(x);
  const auto cy = internal::floor_cell(y);
  if (!cx || !cy) return -1;
  const std::int64_t px = std::int64_t{*cx} + level.origin_x;
  const std::int64_t py = std::int64_t{*cy} + level.origin_y;
  const std::vector<RoomRect> rects = room_rects(level);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].holds(px, py)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool rooms_near(const RoomRect& a, const RoomRect& b) {
  const std::int64_t gx = a.x < b.x ? std::int64_t{b.x} - a.w - a.x : std::int64_t{a.x} - b.w - b.x;
  const std::int64_t gy = a.y < b.y ? std::int64_t{b.y} - a.h - a.y : std::int64_t{a.y} - b.h - b.y;
  return gx <= 5 && gy <= 5;
}

std::vector<std::int32_t> units_in_rooms(std::span<const std::int32_t> rooms,
                                         std::span<const StampedRoomEntry> entries) {
  std::vector<std::int32_t> out;
  for (const std::int32_t room : rooms) {
    const std::size_t start = out.size();
    for (std::size_t i = entries.size(); i-- > 0;) {
      if (entries[i].listed && entries[i].room == room) out.push_back(static_cast<std::int32_t>(i));
    }
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                     [&](std::int32_t a, std::int32_t b) {
                       return entries[static_cast<std::size_t>(a)].stamp >
                              entries[static_cast<std::size_t>(b)].stamp;
                     });
  }
  return out;
}

rules::Rng Level::next_room_seed(std::int32_t room) {
  if (room < 0 || static_cast<std::size_t>(room) >= layout.size()) return rules::Rng(1);
  const auto seed_word = [&](std::size_t i) {
    return i < room_seeds.size() ? room_seeds[i] : layout[i].seed;
  };
  if (room_rngs.size() != layout.size()) {
    room_rngs.assign(layout.size(), rules::Rng());
    room_rng_seeds.assign(layout.size(), 0);
    for (std::size_t i = 0; i < layout.size(); ++i) {
      room_rngs[i] = rules::Rng(seed_word(i));
      room_rng_seeds[i] = seed_word(i);
    }
  }
  const auto r = static_cast<std::size_t>(room);
  if (seed_word(r) != room_rng_seeds[r]) {
    room_rngs[r] = rules::Rng(seed_word(r));
    room_rng_seeds[r] = seed_word(r);
  }
  return rules::Rng(room_rngs[r].next());
}

void Level::bind_objects_to_rooms() {
  if (layout.empty()) return;
  for (UnitGraphics& unit : units) {
    if (unit.folder != kObjectFolder || unit.bound) continue;
    const std::int32_t room =
        unit.block_index >= 0 ? unit.block_index : room_index_at(*this, unit.x, unit.y);
    unit.room_seed = next_room_seed(room);
    unit.bound = true;
  }
}

}  // namespace krv::game
