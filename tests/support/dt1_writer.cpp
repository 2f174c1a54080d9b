// DT1 fixture writer.
#include "support/dt1_writer.hpp"

#include <cstring>

#include "support/bytes.hpp"

namespace krv::test {

namespace {

constexpr std::size_t kHeaderSize = 276;
constexpr std::size_t kTileSize = 96;
constexpr std::size_t kBlockSize = 20;

}  // namespace

std::vector<std::uint8_t> dt1_bytes(const Dt1Fixture& d) {
  const std::size_t table = kHeaderSize;
  std::vector<std::uint8_t> out(kHeaderSize + kTileSize * d.tiles.size(), 0);
  put_le32(out, 0, d.major);
  put_le32(out, 4, d.minor);
  put_le32(out, 268, d.tile_count.value_or(static_cast<std::int32_t>(d.tiles.size())));
  put_le32(out, 272, d.table_offset.value_or(static_cast<std::int32_t>(table)));
  for (std::size_t i = 0; i < d.tiles.size(); ++i) {
    const auto& t = d.tiles[i];
    const std::size_t base = table + kTileSize * i;
    put_le32(out, base, t.direction);
    put_le16(out, base + 4, static_cast<std::uint16_t>(t.word4));
    put_le16(out, base + 6, t.flags);
    put_le32(out, base + 8, t.height);
    put_le32(out, base + 12, t.width);
    put_le32(out, base + 20, t.orientation);
    put_le32(out, base + 24, t.main_index);
    put_le32(out, base + 28, t.sub_index);
    put_le32(out, base + 32, t.rarity);
    std::memcpy(out.data() + base + 40, t.subtile_flags.data(), t.subtile_flags.size());

    const std::size_t block_table = out.size();
    put_le32(out, base + 72, t.block_table_offset.value_or(static_cast<std::int32_t>(block_table)));
    put_le32(out, base + 80, t.block_count.value_or(static_cast<std::int32_t>(t.blocks.size())));
    out.resize(block_table + kBlockSize * t.blocks.size(), 0);
    for (std::size_t b = 0; b < t.blocks.size(); ++b) {
      const auto& block = t.blocks[b];
      const std::size_t h = block_table + kBlockSize * b;
      const std::size_t data_at = out.size();
      out.insert(out.end(), block.data.begin(), block.data.end());
      put_le16(out, h, static_cast<std::uint16_t>(block.x));
      put_le16(out, h + 2, static_cast<std::uint16_t>(block.y));
      put_le16(out, h + 8, static_cast<std::uint16_t>(block.format));
      put_le32(out, h + 10, block.length.value_or(static_cast<std::int32_t>(block.data.size())));
      put_le32(out, h + 16,
               block.data_offset.value_or(static_cast<std::int32_t>(data_at - block_table)));
    }
  }
  return out;
}

std::vector<std::uint8_t> simple_dt1(const std::vector<Dt1TileKey>& tiles) {
  Dt1Fixture d;
  for (const auto& k : tiles) {
    Dt1Fixture::Tile t;
    t.orientation = k.orientation;
    t.main_index = k.main_index;
    t.sub_index = k.sub_index;
    t.rarity = k.rarity;
    t.flags = k.flags;
    d.tiles.push_back(t);
  }
  return dt1_bytes(d);
}

}  // namespace krv::test
