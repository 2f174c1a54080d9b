// Builds DT1 tile files: header, tile header table, block tables and block data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace krv::test {

struct Dt1Fixture {
  struct Block {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t format = 1;  // 1 isometric, anything else run-length
    std::vector<std::uint8_t> data;
    std::optional<std::int32_t> length;       // written instead of data.size()
    std::optional<std::int32_t> data_offset;  // from the tile's block table; default: where written
  };
  struct Tile {
    std::int32_t direction = 0;
    std::int16_t word4 = 0;
    std::uint16_t flags = 0;
    std::int32_t height = -80;
    std::int32_t width = 160;
    std::int32_t orientation = 0;
    std::int32_t main_index = 0;
    std::int32_t sub_index = 0;
    std::int32_t rarity = 1;
    std::array<std::uint8_t, 25> subtile_flags{};
    std::vector<Block> blocks;
    std::optional<std::int32_t> block_table_offset;  // from the file start
    std::optional<std::int32_t> block_count;
  };

  std::int32_t major = 7;
  std::int32_t minor = 6;
  std::vector<Tile> tiles;
  std::optional<std::int32_t> tile_count;
  std::optional<std::int32_t> table_offset;  // default 276, right after the header
};

// The file bytes: the 276-byte header, the tile headers, then each tile's block table followed
// by its blocks' data.
std::vector<std::uint8_t> dt1_bytes(const Dt1Fixture& dt1);

// A tile file of header-only tiles {orientation, main, sub, rarity} with no blocks.
struct Dt1TileKey {
  std::int32_t orientation = 0;
  std::int32_t main_index = 0;
  std::int32_t sub_index = 0;
  std::int32_t rarity = 1;
  std::uint16_t flags = 0;  // the tile's own flags; 0x2 on a floor tile makes a spawn point
};
std::vector<std::uint8_t> simple_dt1(const std::vector<Dt1TileKey>& tiles);

}  // namespace krv::test
