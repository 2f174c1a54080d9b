// Room queries across level borders and warps: the rooms around a room in its own level and in
// the levels beside it, and the region a target lies in. The neighbour levels come from the
// level cache, so a query may start a neighbour's build and wait for it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/spawning.hpp"

namespace krv::game {

// One room of some level, with its rectangle in world tiles.
struct RoomEntry {
  const Level* level = nullptr;
  std::int32_t index = 0;
  RoomRect rect;
};

// A room of some level.
using LevelRoomIndex = std::pair<const Level*, int>;

// The rooms near the room in its level, across its borders and its warps, in the order the
// pairwise passes leave them; empty for a room the level does not have.
std::vector<RoomEntry> room_neighbourhood(const GameData& game, const Level& level, int room);

// The neighbourhood of the room at (x, y) (level tiles); empty when no room holds the point.
std::vector<LevelRoomIndex> rooms_around(const GameData& game, const Level& level, float x,
                                         float y);
std::vector<RoomEntry> room_rects_around(const GameData& game, const Level& level, float x,
                                         float y);

// The neighbourhood's rectangles in world sub-tiles: the room at (x, y) first ({0, 0, 0, 0}
// until it comes), then the others the filter allows.
std::vector<RoomRect> subtile_rects_around(const GameData& game, const Level& level, float x,
                                           float y, const RoomFilter* filter);

// The room, or else the first allowed room of its neighbourhood, that holds the sub-tile
// (level sub-tiles).
std::optional<LevelRoomIndex> room_holding_subtile(const GameData& game, const Level& level,
                                                   std::size_t room, int sx, int sy,
                                                   const RoomFilter* filter);

// True without a filter or when the filter knows nothing of `from`; otherwise when the entry's
// room is active in its level.
bool room_allowed(const RoomFilter* filter, const Level& from, const RoomEntry& entry);

// The region label of the target (tx, ty) seen from the room at (x, y), both in level tiles:
// 0 when no room holds the source or no room holds the target, 1 for a room without regions,
// -1 when the room's regions miss the target.
int region_at(const GameData& game, const Level& level, float x, float y, float tx, float ty);

}  // namespace krv::game
