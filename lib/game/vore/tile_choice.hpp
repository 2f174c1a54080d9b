// Choosing a DT1 tile for an orientation and a cell word, weighted by rarity.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/dt1.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

// One chosen tile; {null, -1} for none.
struct TileRef {
  const Dt1* file = nullptr;
  std::int32_t index = -1;

  const Dt1Tile* tile() const {
    if (file == nullptr || index < 0 || static_cast<std::size_t>(index) >= file->tiles.size())
      return nullptr;
    return &file->tiles[static_cast<std::size_t>(index)];
  }
  friend bool operator==(const TileRef&, const TileRef&) = default;
};

using TileFileList = std::vector<const Dt1*>;

constexpr std::uint32_t cell_main_index(std::uint32_t word) { return (word >> 20) & 0x3F; }
constexpr std::uint32_t cell_sub_index(std::uint32_t word) { return (word >> 8) & 0xFF; }

// Slots 0-31 whose mask bit is set, then the three extra slots; null slots are skipped.
TileFileList level_type_tile_files(std::uint32_t mask, const LevelTypeFiles& files);

// Matching tiles file by file, highest index first within a file, at most 40.
std::vector<TileRef> find_tiles(const TileFileList& files, std::uint32_t orientation,
                                std::uint32_t main, std::uint32_t sub);

// The tile for the word's main and sub index; at most one draw.
TileRef pick_tile(const TileFileList& files, rules::Rng& rng, std::uint32_t orientation,
                  std::uint32_t word);

}  // namespace krv::game
