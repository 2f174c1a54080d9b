// DT1 tile files: the lenient header reader of tile choice and the strict full reader.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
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
inline constexpr std::string_view kDt1BlockDataTooLarge = "DT1: block data too large";

// Bitmap caps: one tile, and all tiles of one file together.
inline constexpr std::uint64_t kDt1MaxTilePixels = 1ull << 24;
inline constexpr std::uint64_t kDt1MaxFilePixels = 1ull << 28;
// Block data bytes one file may have drawn, all tiles together: tiles may share block tables and
// blocks their data, so a small file could otherwise ask for the same bytes billions of times.
inline constexpr std::uint64_t kDt1MaxBlockBytes = 1ull << 28;
// Tiles kept by the header reader at most: far above any real file (its headers alone would
// take 6 MiB), and small enough that a hostile count costs little to allocate and index.
inline constexpr std::uint64_t kDt1MaxHeaderTiles = 1ull << 16;
// Candidates tile choice takes for one key at most; the tile index keeps as many.
inline constexpr std::size_t kMaxTileCandidates = 40;

// What tile choice needs of one tile.
struct Dt1Tile {
  std::int32_t orientation = 0;
  std::int32_t main_index = 0;
  std::int32_t sub_index = 0;
  std::int32_t rarity = 0;
  std::uint32_t flags = 0;  // bit 0x100: animated

  friend bool operator==(const Dt1Tile&, const Dt1Tile&) = default;
};

// One file's tiles by (orientation, main index, sub index): each key's highest tile indices
// first, at most kMaxTileCandidates of them, so a lookup costs the same however many tiles the
// file claims.
class Dt1TileIndex {
 public:
  Dt1TileIndex() = default;
  explicit Dt1TileIndex(std::span<const Dt1Tile> tiles);

  // Whether it was built for a list of this many tiles; the default index covers the empty list.
  bool covers(std::size_t tile_count) const { return tile_count == tile_count_; }
  // The key's tile indices, highest first; empty for none. Fields compare as 32-bit words.
  std::span<const std::uint32_t> find(std::uint32_t orientation, std::uint32_t main,
                                      std::uint32_t sub) const;

 private:
  struct Key {
    std::uint32_t orientation = 0;
    std::uint32_t main = 0;
    std::uint32_t sub = 0;

    friend auto operator<=>(const Key&, const Key&) = default;
  };
  static Key key_of(const Dt1Tile& tile);

  std::vector<Key> keys_;              // ascending
  std::vector<std::uint32_t> starts_;  // keys_.size() + 1 offsets into tiles_
  std::vector<std::uint32_t> tiles_;
  std::size_t tile_count_ = 0;
};

struct Dt1 {
  std::string name;  // the file's own name, lower case
  std::vector<Dt1Tile> tiles;
  // Built by read_dt1_headers. A Dt1 made by hand, or whose tile count changed since, is scanned
  // instead; one whose tiles are edited in place needs a fresh index.
  Dt1TileIndex index;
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
// kDt1MaxHeaderTiles tiles. The result comes indexed.
Dt1 read_dt1_headers(std::string name, std::span<const std::uint8_t> bytes);

// Checks the whole file and, unless headers_only, decodes every block; throws krv::Error with
// one of the "DT1: " texts above.
std::vector<Dt1TileImage> read_dt1(std::span<const std::uint8_t> bytes, bool headers_only);

}  // namespace krv::game
