// Turning a level's laid-out rooms into its picked tiles, room data, entry positions and warps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/level/level.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/level_tile_sets.hpp"
#include "game/vore/room_records.hpp"

namespace krv::game {

// Room flag bits.
inline constexpr std::uint32_t kRoomNoObjectGroups = 0x30000;
inline constexpr std::uint32_t kRoomNoPopulation = 0x800000;

// Fills the rooms' tiles into `out` (layout rooms in reverse order, then the extra rooms) and
// the level's `picked` and `overrides` from them; returns `out`. A level without tables stamps
// nothing.
std::vector<LevelRoom>& stamp_level_rooms(std::vector<LevelRoom>& out, Level& level,
                                          const LevelLayout& layout,
                                          std::vector<std::uint64_t>& order,
                                          std::vector<std::string>& warnings,
                                          std::vector<LevelRoom>&& extra_rooms,
                                          std::uint64_t linked_steps,
                                          std::vector<std::uint64_t>& priority);

// Stamps the layout and fills every room, tile, warp and collision field of the level; the
// number of picked tiles.
std::int64_t lay_rooms_and_warps(Level& level, const LevelTables& tables,
                                 const LevelTileSets& tiles, const LevelLayout& layout,
                                 const std::vector<OutdoorCell>& outdoor_cells,
                                 std::vector<std::string>& warnings);

// A caller's room order in layout indices as the stamped-room order of n rooms.
struct StampedOrder {
  std::vector<std::uint64_t> order;
  std::uint64_t taken = 0;  // how many entries came from the caller's order
};

// n - 1 - h for each h of `order` below n, repeats dropped, then every index not yet taken in
// ascending order; with `rest_only_when_taken`, an order that took nothing stays empty.
StampedOrder stamped_room_order(std::span<const std::uint64_t> order, std::uint64_t n,
                                bool rest_only_when_taken);

// Appends the stamped rooms' preset units to the level's, in level sub-tiles, each with the
// index of its room in `layout` (-1 for none).
void add_preset_units(Level& level, const LevelLayout& layout, const std::vector<LevelRoom>& rooms);

// The position in `layout` of the room a stamped record was made from; none for an extra room.
std::optional<std::size_t> layout_index_of(const LevelLayout& layout, const LevelRoom& room);

// The room's regions, or one region of label 1 over the whole room.
std::vector<RoomRegion> room_regions_of(const LevelRoom& room);

// Every floor cell with a tile, with the low 16 bits of the tile's flags.
std::vector<FloorWord> room_floor_words_of(const LevelRoom& room);

// The tile a linked neighbour picked for the same place, kind, orientation and indices; null
// for none.
const Dt1TileImage* neighbour_tile_at(const Level& level, const RoomCell& cell);

// The tile of a tile reference in the level's tile sets; null when it does not resolve.
const Dt1TileImage* resolve_tile(const Level& level, const TileRef& ref);

}  // namespace krv::game
