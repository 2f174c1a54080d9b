// DT1 tile files: the lenient header reader of tile choice and the strict full reader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krv::game {

inline constexpr std::string_view kDt1TruncatedHeader = "DT1: truncated header";
inline constexpr std::string_view kDt1UnsupportedVersion = "DT1: unsupported version";
inline constexpr std::string_view kDt1NegativeCounts = "DT1: negative counts";
inline constexpr std::string_view kDt1TileTableOob = "DT1: tile header table OOB";
inline constexpr std::string_view kDt1BlockTableOob = "DT1: block header table OOB";
inline constexpr std::string_view kDt1BlockDataOob = "DT1: block data OOB";
inline constexpr std::string_view kDt1RleOob = "DT1: RLE OOB";
inline constexpr std::string_view kDt1TileTooLarge = "DT1: tile bitmap too large";

// Bitmap caps: one tile, and all tiles of one file together.
inline constexpr std::uint64_t kDt1MaxTilePixels = 1ull << 24;
inline constexpr std::uint64_t kDt1MaxFilePixels = 1ull << 28;
// Tiles kept by the header reader at most.
inline constexpr std::uint64_t kDt1MaxHeaderTiles = 1ull << 20;

// What tile choice needs of one tile.
struct Dt1Tile {
  std::int32_t orientation = 0;
  std::int32_t main_index = 0;
  std::int32_t sub_index = 0;
  std::int32_t rarity = 0;
  std::uint32_t flags = 0;  // bit 0x100: animated

  friend bool operator==(const Dt1Tile&, const Dt1Tile&) = default;
};

struct Dt1 {
  std::string name;  // the file's own name, lower case
  std::vector<Dt1Tile> tiles;
};

// One tile of the full reader, with its decoded 8-bit bitmap.
struct Dt1TileImage {
  struct Block {
    std::int16_t x = 0;
    std::int16_t y = 0;

    friend bool operator==(const Block&, const Block&) = default;
  };

  std::int32_t direction = 0;
  std::int16_t word4 = 0;
  std::int16_t flags = 0;
  std::int32_t height = 0;  // usually negative; abs is the bitmap's row count
  std::int32_t width = 0;
  std::int32_t orientation = 0;
  std::int32_t main_index = 0;
  std::int32_t sub_index = 0;
  std::int32_t rarity = 0;
  std::array<std::uint8_t, 25> subtile_flags{};
  std::int32_t y_origin = 0;
  std::vector<std::uint8_t> pixels;  // width x abs(height), row by row
  std::vector<Block> blocks;         // y already shifted by y_origin
};

// Never fails: the header's count of tiles, fields outside the bytes read as 0; at most
// kDt1MaxHeaderTiles tiles.
Dt1 read_dt1_headers(std::string name, std::span<const std::uint8_t> bytes);

// Checks the whole file and, unless headers_only, decodes every block; throws krv::Error with
// one of the "DT1: " texts above.
std::vector<Dt1TileImage> read_dt1(std::span<const std::uint8_t> bytes, bool headers_only);

}  // namespace krv::game
