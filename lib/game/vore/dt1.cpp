// DT1 tile files: offsets from the file are taken in 64 bits and bitmaps are capped before sizing.
#include "game/vore/dt1.hpp"

#include <algorithm>
#include <utility>

#include "common/platform/error.hpp"
#include "game/vore/internal/byte_reader.hpp"

namespace krv::game {

namespace {

using internal::ByteReader;

constexpr std::int64_t kFileHeaderSize = 276;
constexpr std::int64_t kTileHeaderSize = 96;
constexpr std::int64_t kBlockHeaderSize = 20;
constexpr std::int64_t kCountOffset = 268;
constexpr std::int64_t kTableOffset = 272;

[[noreturn]] void fail(std::string_view text) { throw krv::Error(std::string(text)); }

std::int32_t i32_or_zero(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  return static_cast<std::int32_t>(ByteReader::u32_at(bytes, offset).value_or(0));
}

std::int16_t i16_or_zero(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  return static_cast<std::int16_t>(ByteReader::u16_at(bytes, offset).value_or(0));
}

struct BlockHeader {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t format = 0;
  std::span<const std::uint8_t> data;
};

class Canvas {
 public:
  Canvas(Dt1TileImage& tile, std::int64_t rows) : tile_(tile), rows_(rows) {}

  void put(std::int64_t column, std::int64_t row, std::uint8_t value) {
    if (column < 0 || column >= tile_.width || row < 0 || row >= rows_) return;
    tile_.pixels[static_cast<std::size_t>(tile_.width * row + column)] = value;
  }

 private:
  Dt1TileImage& tile_;
  std::int64_t rows_;
};

constexpr int kIsoRows = 15;
constexpr int kIsoWidth[kIsoRows] = {4, 8, 12, 16, 20, 24, 28, 32, 28, 24, 20, 16, 12, 8, 4};
constexpr int kIsoStart[kIsoRows] = {14, 12, 10, 8, 6, 4, 2, 0, 2, 4, 6, 8, 10, 12, 14};

void draw_isometric(Canvas& canvas, std::int64_t x, std::int64_t y,
                    std::span<const std::uint8_t> data) {
  std::size_t at = 0;
  for (int r = 0; r < kIsoRows; ++r) {
    for (int i = 0; i < kIsoWidth[r]; ++i) {
      if (at >= data.size()) return;
      canvas.put(x + kIsoStart[r] + i, y + r, data[at++]);
    }
  }
}

void draw_rle(Canvas& canvas, std::int64_t x, std::int64_t y, std::span<const std::uint8_t> data) {
  std::int64_t cx = 0;
  std::int64_t cy = 0;
  std::size_t at = 0;
  // A single byte left after the last pair ends the block.
  while (data.size() - at >= 2) {
    const std::uint8_t skip = data[at];
    const std::uint8_t count = data[at + 1];
    at += 2;
    if (skip == 0 && count == 0) {
      ++cy;
      cx = 0;
      continue;
    }
    if (data.size() - at < count) fail(kDt1RleOob);
    cx += skip;
    for (int i = 0; i < count; ++i) canvas.put(x + cx + i, y + cy, data[at++]);
    cx += count;
  }
}

// The height is widened before abs so the most negative value stays defined.
std::int64_t row_count(const Dt1TileImage& t) {
  return t.height < 0 ? -static_cast<std::int64_t>(t.height) : t.height;
}

std::uint64_t pixel_count(const Dt1TileImage& t) {
  const std::int64_t rows = row_count(t);
  if (rows == 0 || t.width <= 0) return 0;
  return static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(t.width);
}

}  // namespace

Dt1TileIndex::Key Dt1TileIndex::key_of(const Dt1Tile& tile) {
  return {static_cast<std::uint32_t>(tile.orientation), static_cast<std::uint32_t>(tile.main_index),
          static_cast<std::uint32_t>(tile.sub_index)};
}

Dt1TileIndex::Dt1TileIndex(std::span<const Dt1Tile> tiles) : tile_count_(tiles.size()) {
  struct Entry {
    Key key;
    std::uint32_t tile = 0;
  };
  // Highest index first. Of a run of one key only the first cap's worth can ever be chosen, so
  // the zero tiles a hostile count adds past the bytes make at most that many entries.
  std::vector<Entry> entries;
  std::size_t run = 0;
  for (std::size_t k = tiles.size(); k-- > 0;) {
    const Key key = key_of(tiles[k]);
    run = k + 1 < tiles.size() && key == key_of(tiles[k + 1]) ? run + 1 : 1;
    if (run <= kMaxTileCandidates) entries.push_back({key, static_cast<std::uint32_t>(k)});
  }
  // Stable: each key keeps its falling tile order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].key != entries[i - 1].key) {
      keys_.push_back(entries[i].key);
      starts_.push_back(static_cast<std::uint32_t>(tiles_.size()));
    }
    if (tiles_.size() - starts_.back() < kMaxTileCandidates) tiles_.push_back(entries[i].tile);
  }
  starts_.push_back(static_cast<std::uint32_t>(tiles_.size()));
}

std::span<const std::uint32_t> Dt1TileIndex::find(std::uint32_t orientation, std::uint32_t main,
                                                  std::uint32_t sub) const {
  const Key key{orientation, main, sub};
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (it == keys_.end() || *it != key) return {};
  const auto i = static_cast<std::size_t>(it - keys_.begin());
  return std::span<const std::uint32_t>(tiles_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
}

Dt1 read_dt1_headers(std::string name, std::span<const std::uint8_t> bytes) {
  Dt1 out;
  out.name = std::move(name);
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t count = size >= kTableOffset ? i32_or_zero(bytes, kCountOffset) : 0;
  const std::int64_t table = size >= kFileHeaderSize ? i32_or_zero(bytes, kTableOffset) : 0;
  if (count <= 0) return out;

  // Exactly `count` tiles, those past the bytes all zero (a truncated file offers zero-rarity
  // tiles too); only the number allocated is bounded.
  const std::int64_t kept = std::min(count, static_cast<std::int64_t>(kDt1MaxHeaderTiles));

  out.tiles.resize(static_cast<std::size_t>(kept));
  // Only headers that overlap the bytes are read; the rest stay the zero tiles resize made.
  const std::int64_t first = table >= 0 ? 0 : std::min(kept, -table / kTileHeaderSize);
  const std::int64_t end =
      table >= size
          ? first
          : std::clamp((size - table + kTileHeaderSize - 1) / kTileHeaderSize, first, kept);
  for (std::int64_t i = first; i < end; ++i) {
    const std::int64_t base = table + kTileHeaderSize * i;
    Dt1Tile& t = out.tiles[static_cast<std::size_t>(i)];
    t.orientation = i32_or_zero(bytes, base + 20);
    t.main_index = i32_or_zero(bytes, base + 24);
    t.sub_index = i32_or_zero(bytes, base + 28);
    t.rarity = i32_or_zero(bytes, base + 32);
    t.flags = ByteReader::u16_at(bytes, base + 6).value_or(0);
  }
  out.index = Dt1TileIndex(out.tiles);
  return out;
}

std::vector<Dt1TileImage> read_dt1(std::span<const std::uint8_t> bytes, bool headers_only) {
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  if (size < kFileHeaderSize) fail(kDt1TruncatedHeader);
  if (i32_or_zero(bytes, 0) != 7 || i32_or_zero(bytes, 4) != 6) fail(kDt1UnsupportedVersion);
  const std::int64_t count = i32_or_zero(bytes, kCountOffset);
  const std::int64_t table = i32_or_zero(bytes, kTableOffset);
  if (count < 0 || table < 0) fail(kDt1NegativeCounts);
  if (table + kTileHeaderSize * count > size) fail(kDt1TileTableOob);

  struct BlockTable {
    std::int64_t offset = 0;
    std::int64_t count = 0;
  };
  std::vector<Dt1TileImage> tiles(static_cast<std::size_t>(count));
  std::vector<BlockTable> block_tables(static_cast<std::size_t>(count));
  std::uint64_t file_pixels = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t base = table + kTileHeaderSize * i;
    Dt1TileImage& t = tiles[static_cast<std::size_t>(i)];
    t.direction = i32_or_zero(bytes, base);
    t.word4 = i16_or_zero(bytes, base + 4);
    t.flags = i16_or_zero(bytes, base + 6);
    t.height = i32_or_zero(bytes, base + 8);
    t.width = i32_or_zero(bytes, base + 12);
    t.orientation = i32_or_zero(bytes, base + 20);
    t.main_index = i32_or_zero(bytes, base + 24);
    t.sub_index = i32_or_zero(bytes, base + 28);
    t.rarity = i32_or_zero(bytes, base + 32);
    for (std::size_t k = 0; k < t.subtile_flags.size(); ++k) {
      t.subtile_flags[k] = bytes[static_cast<std::size_t>(base + 40) + k];
    }
    block_tables[static_cast<std::size_t>(i)] = {i32_or_zero(bytes, base + 72),
                                                 i32_or_zero(bytes, base + 80)};
    if (headers_only) continue;
    const std::uint64_t n = pixel_count(t);
    if (n > kDt1MaxTilePixels || n > kDt1MaxFilePixels - file_pixels) fail(kDt1TileTooLarge);
    file_pixels += n;
  }
  if (headers_only) return tiles;
  // The drawing work is bounded before any of it is done; tables the loop below rejects add
  // nothing here.
  std::uint64_t block_bytes = 0;
  for (const BlockTable& bt : block_tables) {
    if (bt.count <= 0 || bt.offset < 0 || bt.offset + kBlockHeaderSize * bt.count > size) continue;
    for (std::int64_t b = 0; b < bt.count; ++b) {
      const std::int64_t length = i32_or_zero(bytes, bt.offset + kBlockHeaderSize * b + 10);
      if (length > 0) block_bytes += static_cast<std::uint64_t>(length);
    }
    if (block_bytes > kDt1MaxBlockBytes) fail(kDt1BlockDataTooLarge);
  }
  // Bitmaps are sized only once every tile has passed the caps.
  for (Dt1TileImage& t : tiles) t.pixels.assign(static_cast<std::size_t>(pixel_count(t)), 0);

  std::vector<BlockHeader> blocks;
  for (std::int64_t i = 0; i < count; ++i) {
    const BlockTable bt = block_tables[static_cast<std::size_t>(i)];
    if (bt.count == 0) continue;
    if (bt.offset < 0 || bt.count < 0 || bt.offset + kBlockHeaderSize * bt.count > size) {
      fail(kDt1BlockTableOob);
    }
    Dt1TileImage& t = tiles[static_cast<std::size_t>(i)];
    blocks.clear();
    blocks.reserve(static_cast<std::size_t>(bt.count));
    std::int64_t min_y = 0;
    for (std::int64_t b = 0; b < bt.count; ++b) {
      const std::int64_t h = bt.offset + kBlockHeaderSize * b;
      BlockHeader block;
      block.x = i16_or_zero(bytes, h);
      block.y = i16_or_zero(bytes, h + 2);
      block.format = i16_or_zero(bytes, h + 8);
      const std::int64_t length = i32_or_zero(bytes, h + 10);
      const std::int64_t start = bt.offset + i32_or_zero(bytes, h + 16);
      if (!ByteReader::fits(bytes, start, length)) fail(kDt1BlockDataOob);
      block.data = bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
      min_y = std::min<std::int64_t>(min_y, block.y);
      blocks.push_back(block);
    }
    t.y_origin = static_cast<std::int32_t>(-min_y);
    Canvas canvas(t, row_count(t));
    t.blocks.reserve(blocks.size());
    for (const BlockHeader& block : blocks) {
      const std::int64_t row = static_cast<std::int64_t>(block.y) + t.y_origin;
      // Positions past the int16 range wrap as the stored record's width does.
      t.blocks.push_back({block.x, static_cast<std::int16_t>(row)});
      if (block.format == 1) {
        draw_isometric(canvas, block.x, row, block.data);
      } else {
        draw_rle(canvas, block.x, row, block.data);
      }
    }
  }
  return tiles;
}

}  // namespace krv::game
