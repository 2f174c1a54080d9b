// Lays one preset whose cell words, orientations and objects come from the input, so room tile
// filling meets every kind of cell a hostile DS1 can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/vore/level_layout.hpp"
#include "game/vore/room_tiles.hpp"
#include "support/dt1_tiles.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  using krv::test::dt1_tile;
  krv::test::FuzzInput in{data, size};
  const int width = 1 + in.byte() % 20;
  const int height = 1 + in.byte() % 20;
  const std::uint8_t switches = in.byte();
  static const int kLevels[] = {2, 8, 26, 28, 37, 47, 55, 74, 109, 111, 133};
  const int level = kLevels[in.byte() % (sizeof kLevels / sizeof kLevels[0])];

  Ds1 ds1 = Ds1::blank(width, height, 1 + (switches & 1), 1 + ((switches >> 1) & 1));
  ds1.version = 3 + in.byte() % 16;
  ds1.act = 1 + in.byte() % 5;
  auto fill = [&](Ds1Layer& layer, bool orientation) {
    for (Ds1Cell& cell : layer) {
      unpack_ds1_cell(in.word(), cell);
      if (orientation) {
        const std::uint32_t o = in.byte();
        cell.orientation = static_cast<std::uint8_t>(o % 24);
      }
    }
  };
  for (Ds1Layer& layer : ds1.floors) fill(layer, false);
  for (Ds1Layer& layer : ds1.walls) fill(layer, true);
  for (Ds1Layer& layer : ds1.shadows) fill(layer, false);
  for (int k = in.byte() % 4; k > 0; --k) {
    Ds1Object object;
    object.type = in.byte() % 4;
    object.id = in.word() % 700;
    object.x = in.byte();
    object.y = in.byte();
    ds1.objects.push_back(object);
  }

  Dt1 dt1;
  const std::uint8_t tile_byte = in.byte();
  for (int k = tile_byte % 12; k > 0; --k) {
    // One read a statement: argument order is unspecified.
    const int orientation = in.byte() % 20;
    const int main = in.byte() % 40;
    const int sub = in.byte() % 8;
    const int rarity = in.byte() % 4;
    const std::uint32_t flags = (in.byte() & 1) != 0 ? 0x100 : 0x4;
    dt1.tiles.push_back(dt1_tile(orientation, main, sub, rarity, flags));
  }
  // Half the inputs look tiles up through the index a read file carries, half by the scan.
  if ((tile_byte & 0x80) != 0) dt1.index = Dt1TileIndex(dt1.tiles);
  LevelTables tables;
  tables.monstats_count = 300;
  tables.superuniques_count = 40;
  LvlPrestDef def;
  def.files = 1;
  def.dt1_mask = 1;
  def.ds1[0] = &ds1;
  def.scan = switches & 4;
  def.animate = switches & 8;
  def.logicals = switches & 16;
  def.kill_edge = switches & 32;
  def.fill_blanks = switches & 64;
  tables.prest_defs[5] = def;
  LevelTypeFiles files{};
  files[0] = &dt1;
  LevelWarps warps{};
  for (LevelWarpDef& w : warps) {
    w.warp = static_cast<std::int8_t>(in.byte());
    w.lit = (in.byte() & 1) != 0;
    w.tiles = in.byte() % 8;
  }

  krv::rules::Rng rng(in.word());
  LevelLayout layout;
  add_preset_rooms(tables, def, 5, 0, 0, 0, width - 1, height - 1, rng, layout);
  std::vector<std::string> warnings;
  std::vector<std::uint64_t> order;
  if (switches & 128) {
    for (std::size_t i = 0; i < layout.size(); ++i) order.push_back(layout.size() - 1 - i);
  }
  fill_room_tiles(layout, {}, tables, files, level, warps, warnings, order, {}, kLinkEveryStep, {});
  return 0;
}
