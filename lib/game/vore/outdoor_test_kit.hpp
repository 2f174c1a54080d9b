// Helpers of the outdoor generator's tests: generator steps, seeds by test, and one build over
// tables of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

using rules::Rng;

inline Rng advanced(Rng rng, int steps) {
  for (int i = 0; i < steps; ++i) rng.next();
  return rng;
}

// The first seed from 1 whose fresh generator passes the test.
inline std::uint32_t seed_where(const std::function<bool(Rng)>& test) {
  for (std::uint32_t seed = 1;; ++seed) {
    if (test(Rng(seed))) return seed;
  }
}

inline OutdoorLevelDef level_def(std::int32_t level, std::int32_t width, std::int32_t height,
                                 std::uint32_t flags) {
  OutdoorLevelDef def;
  def.placement = {level, 0, 0, width, height, -1, 0, static_cast<std::int32_t>(flags)};
  return def;
}

// One build over tables of its own; Defs are added as a test needs them.
struct OutdoorKit {
  OutdoorKit(std::int32_t level, std::int32_t width, std::int32_t height, std::uint32_t seed = 1,
             std::uint32_t flags = 0)
      : def(level_def(level, width, height, flags)), build(tables, def, Rng(seed), warnings) {}

  void add_def(std::int32_t id, std::int32_t size_x, std::int32_t size_y, std::int32_t files) {
    LvlPrestDef row;
    row.size_x = size_x;
    row.size_y = size_y;
    row.files = files;
    tables.prest_defs[id] = row;
  }

  LevelTables tables;
  OutdoorLevelDef def;
  std::vector<std::string> warnings;
  OutdoorBuild build;
};

}  // namespace krv::game
