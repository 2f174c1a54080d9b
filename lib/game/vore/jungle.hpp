// The act-3 jungle: three blocks above level 75 and the walk over their 32 x 32-tile cells.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"

namespace krv::game {

// Attempts of the cell walk before the jungle counts as failed.
inline constexpr std::int32_t kMaxJungleAttempts = 1000;
// Block placement passes before the jungle counts as failed (a "vore: " warning).
inline constexpr std::int32_t kMaxJungleBlockPasses = 100000;

// One jungle block while the layout is made.
struct JungleBlock {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t side = 0;  // 0-4: how it hangs on its parent
  std::vector<std::int32_t> children;
  std::int32_t col0 = 0;
  std::int32_t row0 = 0;
  std::vector<std::int32_t> cells;
  std::int32_t big_cells = 0;
};

// The four layers of the cell grid; reads outside the grid give 0, writes there are dropped.
struct JungleGrid {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::int32_t> owner;   // block number + 1
  std::vector<std::int32_t> number;  // path step, 0 = not on a path
  std::vector<std::int32_t> mark;    // 1 exit cell, 2 side-exit candidate
  std::vector<std::int32_t> flags;   // path and side-exit bits

  void reset(std::int32_t w, std::int32_t h);
  void clear();
  bool contains(std::int64_t k) const { return k >= 0 && k < std::int64_t{width} * height; }
  std::int64_t index(std::int32_t row, std::int32_t col) const {
    return std::int64_t{row} * width + col;
  }
};

// The LvlPrest Def of one cell's flags; sets failed for a pattern without a Def.
std::int32_t jungle_cell_def(std::int32_t flags, bool& failed);

// Level 75, the jungle levels 76-78 and their cells, drawn from rng (which moves).
Act3Layout lay_jungle(const LevelDimsMap& dims, rules::Rng& rng);

}  // namespace krv::game
