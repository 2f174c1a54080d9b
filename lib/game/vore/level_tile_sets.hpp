// The tile files of one level's build: its level type's slots and the tile sets read for it.
#pragma once

#include <unordered_map>
#include <vector>

#include "game/vore/dt1.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

struct LevelTileSets {
  LevelTypeFiles files{};  // the slots point into the tables' tile files
  // A slot's file to the tile set read from the same file; the level being built owns the sets.
  std::unordered_map<const Dt1*, const std::vector<Dt1TileImage>*> by_file;
};

}  // namespace krv::game
