// Lays outdoor levels from fuzzed LvlPrest sizes and files, LvlSub rows and groups, grid sizes,
// level flags and neighbours.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    d.groups.push_back({in.byte() % 4u, in.byte() % 4u, wild ? in.word() : 1u + b % 3u, wild ? in.word() : 1u + (b >> 2) % 3u,
                        wild ? in.word() : (b >> 4) % 3u});
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  Input in{{data, size, 0}};
  // The level first, so that even a short input lays a grid.
  OutdoorLevelDef def;
  static constexpr std::int32_t kLevels[] = {2, 3, 4, 5, 6, 7, 17, 39, 1, 26, 41, 104, 136};
  ActPlacement& p = def.placement;
  p.level = kLevels[in.small(13)];
  p.x = static_cast<std::int32_t>(in.word() % 4096) - 2048;
  p.y = static_cast<std::int32_t>(in.word() % 4096) - 2048;
  // Grids up to 40 x 40 cells keep a run short; a wild word tests the bounds.
  const std::uint8_t size_byte = in.byte();
  p.width = size_byte == 0xFF ? static_cast<std::int32_t>(in.word()) : in.small(321);
  p.height = size_byte == 0xFE ? static_cast<std::int32_t>(in.word()) : in.small(321);
  p.flags = static_cast<std::int32_t>(in.word() & 0x7FF);
  def.sub_type = in.small(5) - 1;
  def.sub_theme = in.small(8) - 1;
  def.level_type = in.small(32);
  const int neighbours = in.small(6);
  for (int i = 0; i < neighbours; ++i) {
    OutdoorNeighbour n;
    static constexpr std::int32_t kNear[] = {1, 2, 3, 26, 8, 4};
    n.placement.level = kNear[in.small(6)];
    n.placement.width = 8 * in.small(12);
    n.placement.height = 8 * in.small(12);
    switch (in.small(5)) {
      case 0: n.placement.x = p.x - n.placement.width, n.placement.y = p.y + 8 * in.small(8) - 16; break;
      case 1: n.placement.x = p.x + p.width, n.placement.y = p.y + 8 * in.small(8) - 16; break;
      case 2: n.placement.y = p.y - n.placement.height, n.placement.x = p.x + 8 * in.small(8) - 16; break;
      case 3: n.placement.y = p.y + p.height, n.placement.x = p.x + 8 * in.small(8) - 16; break;
      default: n.placement.x = static_cast<std::int32_t>(in.word()), n.placement.y = static_cast<std::int32_t>(in.word());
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
  static constexpr std::int32_t kDefs[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15,  16,  17,  18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,  31,  38,  39,  40,  41,
                                           42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 108, 160, 161, 162, 163, 372,
                                           373, 374, 375};
  for (std::int32_t id : kDefs) {
    if ((in.byte() & 7) == 7) continue;  // now and then a Def is missing
    LvlPrestDef row;
    const std::uint8_t shape = in.byte();
    row.size_x = shape == 0xFF ? static_cast<std::int32_t>(in.word()) : 8 * (shape % 3) + (shape & 0x8 ? 5 : 0);
    row.size_y = shape == 0xFE ? static_cast<std::int32_t>(in.word()) : 8 * ((shape >> 4) % 3);
    row.files = in.small(8) - 1;
    row.scan = in.byte() & 1;
    for (auto& slot : row.ds1) {
      const std::uint8_t pick = in.byte();
      slot = pick % 4 == 0 ? nullptr : &tables.presets[pick % tables.presets.size()];
    }
    tables.prest_defs[id] = row;
  }
  const int subs = in.small(6);
  for (int i = 0; i < subs; ++i) {
    tables.presets.push_back(group_map(in));
    LvlSubRow row;
    static constexpr std::int32_t kTypes[] = {0, 1, 2, 3, 12, -1};
    row.type = kTypes[in.small(6)];
    row.bord_type = in.small(4) - 1;
    row.grid_size = 1 + in.small(3);
    for (auto& p : row.prob) p = in.small(120);
    row.ds1 = &tables.presets.back();
    tables.lvl_subs.push_back(row);
  }

  const OutdoorLayout out = build_outdoor_level(tables, def, seed);
  (void)out;
  return 0;
}
