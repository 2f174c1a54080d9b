// The room queries of one level that need no neighbour level.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/level/level.hpp"

namespace krv::game {

// A room rectangle in world tiles, half-open.
struct RoomRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;

  bool holds(std::int64_t px, std::int64_t py) const {
    return x <= px && px < std::int64_t{x} + w && y <= py && py < std::int64_t{y} + h;
  }

  friend bool operator==(const RoomRect&, const RoomRect&) = default;
};

// The layout rooms, or without any the 8 x 8-tile virtual rooms of the level's area.
std::vector<RoomRect> room_rects(const Level& level);

std::int64_t room_count(const Level& level);

// Room `room` of room_rects as a plain room record in level tiles; none past the last room.
std::optional<LayoutRoom> room_state_of(const Level& level, std::uint64_t room);

// The first room holding (x, y) (level tiles); -1 for none.
std::int32_t room_index_at(const Level& level, float x, float y);

// True when the gaps between the rectangles are at most 5 tiles on both axes.
bool rooms_near(const RoomRect& a, const RoomRect& b);

// A unit the room-ordered choice may pick: its room, whether it is listed, its room-change stamp.
struct StampedRoomEntry {
  std::int32_t room = -1;
  bool listed = false;
  std::uint32_t stamp = 0;
};
// The indexes of the listed entries standing in the rooms, room by room in list order; within a
// room the most recent arrivals first, equal stamps from the highest index down.
std::vector<std::int32_t> units_in_rooms(std::span<const std::int32_t> rooms,
                                         std::span<const StampedRoomEntry> entries);

}  // namespace krv::game
