// DT1 fixture writer.
#include "support/dt1_writer.hpp"

#include <cstring>

namespace krv::test {

namespace {

constexpr std::size_t kHeaderSize = 276;
constexpr std::size_t kTileSize = 96;
constexpr std::size_t kBlockSize = 20;

void set32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::vector<std::uint8_t> dt1_bytes(const Dt1Fixture& d) {
  const std::size_t table = kHeaderSize;
  std::vector<std::uint8_t> out(kHeaderSize + kTileSize * d.tiles.size(), 0);
  set32(out, 0, d.major);
  set32(out, 4, d.minor);
  set32(out, 268, d.tile_count.value_or(static_cast<std::int32_t>(d.tiles.size())));
  set32(out, 272, d.table_offset.value_or(static_cast<std::int32_t>(table)));
  for (std::size_t i = 0; i < d.tiles.size(); ++i) {
    const auto& t = d.tiles[i];
    const std::size_t base = table + kTileSize * i;
    set32(out, base, t.direction);
    set16(out, base + 4, static_cast<std::uint16_t>(t.word4));
    set16(out, base + 6, t.flags);
    set32(out, base + 8, t.height);
    set32(out, base + 12, t.width);
    set32(out, base + 20, t.orientation);
    set32(out, base + 24, t.main_index);
    set32(out, base + 28, t.sub_index);
    set32(out, base + 32, t.rarity);
    std::memcpy(out.data() + base + 40, t.subtile_flags.data(), t.subtile_flags.size());

    const std::size_t block_table = out.size();
    set32(out, base + 72, t.block_table_offset.value_or(static_cast<std::int32_t>(block_table)));
    set32(out, base + 80, t.block_count.value_or(static_cast<std::int32_t>(t.blocks.size())));
    out.resize(block_table + kBlockSize * t.blocks.size(), 0);
    for (std::size_t b = 0; b < t.blocks.size(); ++b) {
      const auto& block = t.blocks[b];
      const std::size_t h = block_table + kBlockSize * b;
      const std::size_t data_at = out.size();
      out.insert(out.end(), block.data.begin(), block.data.end());
      set16(out, h, static_cast<std::uint16_t>(block.x));
      set16(out, h + 2, static_cast<std::uint16_t>(block.y));
      set16(out, h + 8, static_cast<std::uint16_t>(block.format));
      set32(out, h + 10, block.length.value_or(static_cast<std::int32_t>(block.data.size())));
      set32(out, h + 16,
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
    d.tiles.push_back(t);
  }
  return dt1_bytes(d);
}

}  // namespace krv::test
