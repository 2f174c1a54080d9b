// Room tile filling: stamps each laid-out room's layers, picks its tiles, merges shared edges,
// places door and warp units, labels regions and draws the room's seed word.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/room_records.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {

inline constexpr std::uint64_t kLinkEveryStep = std::numeric_limits<std::uint64_t>::max();

// The layout's rooms in reverse layout order, then the extra rooms. `order` names the rooms
// to lay in turn (empty: 0, 1, ...); regions merge with neighbours in the first `linked_steps`
// steps; `priorities` has one entry per room or none. Warnings are added once each.
std::vector<LevelRoom> fill_room_tiles(
    const LevelLayout& layout, const std::vector<OutdoorCell>& outdoor_cells,
    const LevelTables& tables, const LevelTypeFiles& files, int level_id, const LevelWarps& warps,
    std::vector<std::string>& warnings, const std::vector<std::uint64_t>& order,
    std::vector<LevelRoom> extra_rooms, std::uint64_t linked_steps,
    const std::vector<std::uint64_t>& priorities);

// Rooms within 5 tiles of room r: layout rooms (r included) then extra rooms, each sorted
// left-to-right and top-to-bottom by the game's pairwise passes.
std::vector<std::size_t> near_rooms(const std::vector<LevelRoom>& rooms, std::size_t r,
                                    std::size_t n);

// The same answers for many queries over rooms that keep their places: the rooms are put in
// buckets by position once, so a query looks only at the rooms around it. The rooms must
// outlive the index and not move.
class NearRoomIndex {
 public:
  NearRoomIndex(const std::vector<LevelRoom>& rooms, std::size_t n);
  std::vector<std::size_t> near(std::size_t r) const;

 private:
  // Ascending room indices that may be near r, at least all that are.
  std::vector<std::size_t> candidates(std::size_t r) const;

  const std::vector<LevelRoom>& rooms_;
  std::size_t n_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> buckets_;
  std::vector<std::size_t> wide_;  // rooms over too many buckets, looked at by every query
};

// The first region whose unclipped rectangle holds the tile; a room without regions answers a
// fixed region of label 1; null when no rectangle holds it.
const RoomRegion* room_region_at(const LevelRoom& room, std::int32_t x, std::int32_t y);

// The flat 42-entry combined orientation of a merge; -1 past the table's end.
int combined_merge_orientation(int row, int existing);

}  // namespace krv::game
