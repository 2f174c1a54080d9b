// The outdoor generator: one outdoor level's grids, tile map, rooms and cells for a seed pair.
#pragma once

#include <cstdint>

#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

// Lays out the outdoor level `def` from the generator {low, high word of seed}; never throws for
// a problem of the data, which becomes a "vore: " warning of the result.
OutdoorLayout build_outdoor_level(const LevelTables& tables, const OutdoorLevelDef& def,
                                  std::uint64_t seed);

// Whether the level id has stages of its own; every other id is laid by the act-1 stages with a
// "not implemented" warning.
bool has_outdoor_stages(std::int32_t level);

// Points tables.build_tile_files at `sets` for the life of the guard, then back to null.
class BuildTileFilesScope {
 public:
  BuildTileFilesScope(LevelTables& tables, LevelTileSets* sets) : tables_(tables) {
    tables_.build_tile_files = sets;
  }
  ~BuildTileFilesScope() { tables_.build_tile_files = nullptr; }
  BuildTileFilesScope(const BuildTileFilesScope&) = delete;
  BuildTileFilesScope& operator=(const BuildTileFilesScope&) = delete;

 private:
  LevelTables& tables_;
};

}  // namespace krv::game
