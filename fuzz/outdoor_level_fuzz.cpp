// Lays outdoor levels of every stage row from fuzzed LvlPrest sizes and files, LvlSub rows,
// groups and shadows, jungle cells, grid sizes, level flags, neighbours and tile sets.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/vore/level_tile_sets.hpp"
#include "game/vore/outdoor_level.hpp"
#include "support/fuzz_input.hpp"

namespace {

// The shared reader, with a draw below a small span.
struct Input : krv::test::FuzzInput {
  std::int32_t small(int span) { return static_cast<std::int32_t>(byte() % span); }
};

// A map whose walls name Defs by sub index, with floor and '?' cells, as LvlSub maps carry them.
krv::game::Ds1 group_map(Input& in) {
  const int width = 1 + in.small(12);
  const int height = 1 + in.small(4);
  krv::game::Ds1 d = krv::game::Ds1::blank(width, height, in.small(2), 1);
  for (auto& cell : d.floors[0]) cell.bits0_7 = static_cast<std::uint8_t>(in.byte() & 0x2);
  // Now and then shadow words that a cell stamp picks a tile for.
  if ((in.byte() & 3) == 0) {
    for (auto& cell : d.shadows[0]) {
      const std::uint8_t b = in.byte();
      cell.bits26_30 = static_cast<std::uint8_t>(b & 0x2);
      cell.bits8_13 = static_cast<std::uint8_t>(b >> 4);
    }
  }
  if ((in.byte() & 7) == 0)
    d.objects.push_back({in.byte() % 3u, in.byte(), in.byte(), in.byte(), 0, {}});
  for (auto& layer : d.walls) {
    for (auto& cell : layer) {
      const std::uint8_t b = in.byte();
      cell.bits0_7 = b & 1;
      cell.bits8_13 = static_cast<std::uint8_t>(b & 0x80 ? 63 : b >> 1 & 0x3F);
      cell.bits20_25 = static_cast<std::uint8_t>(b & 0x40 ? 48 + (b & 1) : 0);
    }
  }
  const int groups = in.small(4);
  for (int g = 0; g < groups; ++g) {
    const std::uint8_t b = in.byte();
    // Mostly small groups, now and then sizes from the whole word range.
    const bool wild = (b & 0xF0) == 0xF0;
    d.groups.push_back({in.byte() % 4u, in.byte() % 4u, wild ? in.word() : 1u + b % 3u,
                        wild ? in.word() : 1u + (b >> 2) % 3u, wild ? in.word() : (b >> 4) % 3u});
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  Input in{{data, size, 0}};
  // The level first, so that even a short input lays a grid.
  OutdoorLevelDef def;
  static constexpr std::int32_t kLevels[] = {
      2,  3,  4,  5,  6,  7,  17, 39,  1,   26,  41,  42,  43,  44,  45,  46,  76,
      77, 78, 79, 80, 81, 82, 83, 104, 105, 106, 108, 110, 111, 112, 117, 134, 136};
  constexpr int kLevelCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);
  ActPlacement& p = def.placement;
  p.level = kLevels[in.small(kLevelCount)];
  p.x = static_cast<std::int32_t>(in.word() % 4096) - 2048;
  p.y = static_cast<std::int32_t>(in.word() % 4096) - 2048;
  // Grids up to 40 x 40 cells keep a run short; a wild word tests the bounds.
  const std::uint8_t size_byte = in.byte();
  p.width = size_byte == 0xFF ? static_cast<std::int32_t>(in.word()) : in.small(321);
  p.height = size_byte == 0xFE ? static_cast<std::int32_t>(in.word()) : in.small(321);
  p.flags = static_cast<std::int32_t>(in.word() & 0xC007FF);
  def.sub_type = in.small(5) - 1;
  def.sub_theme = in.small(8) - 1;
  def.sub_waypoint = in.small(8) - 2;
  def.sub_shrine = in.small(8) - 2;
  def.level_type = in.small(32);
  def.jungle_big_cells = in.small(5);
  def.parity = in.small(2);
  const int jungle = in.small(40);
  for (int i = 0; i < jungle; ++i) {
    const std::uint8_t b = in.byte();
    def.jungle_cells.push_back(b < 32    ? 0
                               : b < 200 ? 573 + b % 32
                                         : static_cast<std::int32_t>(in.word()));
  }
  const int neighbours = in.small(6);
  for (int i = 0; i < neighbours; ++i) {
    OutdoorNeighbour n;
    static constexpr std::int32_t kNear[] = {1, 2, 3, 26, 8, 4};
    n.placement.level = kNear[in.small(6)];
    n.placement.width = 8 * in.small(12);
    n.placement.height = 8 * in.small(12);
    switch (in.small(5)) {
      case 0:
        n.placement.x = p.x - n.placement.width, n.placement.y = p.y + 8 * in.small(8) - 16;
        break;
      case 1:
        n.placement.x = p.x + p.width, n.placement.y = p.y + 8 * in.small(8) - 16;
        break;
      case 2:
        n.placement.y = p.y - n.placement.height, n.placement.x = p.x + 8 * in.small(8) - 16;
        break;
      case 3:
        n.placement.y = p.y + p.height, n.placement.x = p.x + 8 * in.small(8) - 16;
        break;
      default:
        n.placement.x = static_cast<std::int32_t>(in.word()),
        n.placement.y = static_cast<std::int32_t>(in.word());
    }
    n.vis_slot = in.small(10) - 1;
    n.is_preset = (in.byte() & 1) != 0;
    def.neighbours.push_back(n);
  }
  def.town = def.neighbours.empty() ? ActPlacement{} : def.neighbours.front().placement;
  const std::uint64_t seed = std::uint64_t{in.word()} << 32 | in.word();
  LevelTables tables;
  const int maps = 1 + in.small(4);
  for (int i = 0; i < maps; ++i) {
    Ds1 d = Ds1::blank(1 + in.small(24), 1 + in.small(24), in.small(3), 1 + in.small(2));
    tables.presets.push_back(std::move(d));
  }
  // The Defs the stages of every act place, one byte each.
  struct DefRange {
    std::int32_t first;
    std::int32_t last;
  };
  static constexpr DefRange kDefRanges[] = {{2, 31},    {38, 52},   {108, 108},
                                            {160, 163}, {362, 413}, {573, 604},
                                            {605, 658}, {798, 862}, {865, 986}};
  for (const DefRange& r : kDefRanges) {
    for (std::int32_t def = r.first; def <= r.last; ++def) {
      const std::uint8_t shape = in.byte();
      if ((shape & 7) == 7) continue;  // now and then a Def is missing
      LvlPrestDef row;
      if (shape == 0xFF) {
        row.size_x = static_cast<std::int32_t>(in.word());
        row.size_y = static_cast<std::int32_t>(in.word());
        row.files = static_cast<std::int32_t>(in.word());
      } else {
        row.size_x = 8 * (1 + (shape >> 3) % 4) + (shape & 0x80 ? 5 : 0);
        row.size_y = 8 * (1 + (shape >> 5) % 3);
        row.files = (shape & 7) - 2;
      }
      row.scan = shape & 1;
      row.dt1_mask = shape;
      for (std::size_t k = 0; k < row.ds1.size(); ++k) {
        const std::size_t pick =
            (static_cast<std::size_t>(shape) + k) % (tables.presets.size() + 1);
        row.ds1[k] = pick < tables.presets.size() ? &tables.presets[pick] : nullptr;
      }
      tables.prest_defs[def] = row;
    }
  }
  const int subs = in.small(6);
  for (int i = 0; i < subs; ++i) {
    tables.presets.push_back(group_map(in));
    LvlSubRow row;
    static constexpr std::int32_t kTypes[] = {0, 1, 2, 3, 12, -1, 5, 6};
    row.type = kTypes[in.small(8)];
    row.check_all = (in.byte() & 7) == 0 ? 1 : 0;
    row.bord_type = in.small(4) - 1;
    row.grid_size = 1 + in.small(3);
    row.dt1_mask = in.byte();
    for (auto& p : row.prob) p = in.small(120);
    // Counts from the whole word range now and then; the stamps cut them.
    for (auto& t : row.trials)
      t = in.byte() == 0xFF ? static_cast<std::int32_t>(in.word()) : in.small(5) - 1;
    for (auto& m : row.max)
      m = in.byte() == 0xFF ? static_cast<std::int32_t>(in.word()) : in.small(4) - 1;
    row.ds1 = &tables.presets.back();
    tables.lvl_subs.push_back(row);
  }

  // Sometimes the build sees tile sets, whose shadow tiles the cell stamps pick.
  Dt1 shadows;
  const int tiles = in.small(4);
  for (int i = 0; i < tiles; ++i) shadows.tiles.push_back({13, 0, in.small(16), in.small(3), 0});
  LevelTileSets sets;
  sets.files[kBlankTileSlot] = &shadows;
  const bool with_sets = (in.byte() & 1) != 0;
  const BuildTileFilesScope scope(tables, with_sets ? &sets : nullptr);
  const OutdoorLayout out = build_outdoor_level(tables, def, seed);
  (void)out;
  return 0;
}
