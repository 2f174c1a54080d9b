// The records of room tile filling: rooms, their placed cells, merge changes and regions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/tile_choice.hpp"

namespace krv::game {

// Bits of a cell word.
inline constexpr std::uint32_t kCellWall = 0x1;
inline constexpr std::uint32_t kCellFloor = 0x2;
inline constexpr std::uint32_t kCellMerge = 0x4;
inline constexpr std::uint32_t kCellEdge = 0x80;
inline constexpr std::uint32_t kCellShadow = 0x8000000;
inline constexpr std::uint32_t kCellNoDivide = 0x20000000;
inline constexpr std::uint32_t kCellHidden = 0x80000000;

inline constexpr std::uint32_t kWallCell = 0;
inline constexpr std::uint32_t kFloorCell = 1;
inline constexpr std::uint32_t kShadowCell = 2;

// One tile record picked for an outdoor cell by its stamps; x and y relative to the cell.
struct OutdoorPick {
  std::int32_t kind = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t orientation = 0;
  TileRef tile;
  std::uint32_t word = 0;
};

// The tile record of one plain 8 x 8-tile outdoor cell; layers are 9 x 9, row-major.
struct OutdoorCell {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t links = 0;
  std::uint32_t seed = 0;
  std::uint32_t sub_mask = 0;
  std::uint32_t dt1_mask = 0;
  std::array<std::int32_t, 81> wall_orientation{};
  std::array<std::uint32_t, 81> wall{};
  std::array<std::uint32_t, 81> floor{};
  std::array<std::uint32_t, 81> shadow{};
  rules::Rng rng{0};
  std::vector<OutdoorPick> picked;
  std::vector<PresetUnit> units;
};

struct RoomCell {
  std::uint32_t kind = kWallCell;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t orientation = 0;
  TileRef tile;
  std::uint32_t word = 0;
  std::int32_t next = -1;
  bool used = false;
  std::int32_t layers = 0;
  std::uint8_t edge = 0;
  std::uint8_t frame = 0;
  std::uint8_t frame_count = 0;
};

struct CellListHead {
  std::uint8_t key = 0;  // 1: merged cells of orientation 0; 0: all others
  std::int32_t head = -1;
};

struct HiddenSpecial {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t main = 0;
};

struct TilePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct SpecialTile {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t number = 0;
};

// A cell of another room that one of this room's merges changed.
struct TileChange {
  std::int32_t room = 0;
  std::uint32_t cell = 0;
  std::uint32_t word = 0;
  TileRef old_tile;
  TileRef new_tile;
};

struct RoomRegion {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t label = 0;
  bool is_void = false;  // bit 29 of the label word
  std::int32_t cx0 = 0;
  std::int32_t cy0 = 0;
  std::int32_t cx1 = 0;
  std::int32_t cy1 = 0;
};

struct LevelRoom {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t kind = 0;
  std::vector<RoomCell> cells;
  std::vector<CellListHead> cell_lists;
  std::vector<HiddenSpecial> hidden_specials;
  std::vector<PresetUnit> units;  // sub-tiles from the room's top-left corner
  bool laid = false;
  std::uint64_t lay_number = 0;
  const OutdoorCell* outdoor_cell = nullptr;
  const LayoutRoom* layout_room = nullptr;
  std::uint32_t seed = 0;
  std::vector<RoomRegion> regions;
  std::vector<TileChange> tile_changes;
  rules::Rng rng{0};
  TileFileList tile_files;
  std::uint32_t special_mask = 0;
  std::vector<TilePoint> markers;
  std::vector<SpecialTile> specials;
  std::vector<HiddenSpecial> warp_tiles;
};

}  // namespace krv::game
