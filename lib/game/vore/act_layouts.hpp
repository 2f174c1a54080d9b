// The outdoor layouts of the five acts for one map seed, and the small readers of a finished one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/data/rng.hpp"
#include "game/data/world.hpp"
#include "game/vore/act_layout.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

// The LvlPrest Defs of one jungle level's 32 x 32-tile cells, row by row.
struct JungleCells {
  std::vector<std::int32_t> cells;
  std::int32_t big_cells = 0;  // Defs above 574

  friend bool operator==(const JungleCells&, const JungleCells&) = default;
};

// Act 3: level 75, the jungle levels 76-78 and the levels 79-83 stacked above them.
struct Act3Layout {
  ActLayout placements;               // only level 75 when the jungle failed
  std::array<JungleCells, 3> jungle;  // levels 76, 77, 78
  std::int32_t parity = 0;
  bool failed = false;
  std::int32_t attempts = 0;

  friend bool operator==(const Act3Layout&, const Act3Layout&) = default;
};

// The act layouts the game data keeps for the current map seed.
struct ActLayouts {
  ActLayout act1;
  ActLayout act2;
  Act3Layout act3;
  ActLayout act4;
  ActLayout act5;
  std::int32_t act1_town = 0;  // act1_town_file of act1
  std::int32_t act2_town = 0;  // act2_town_file of act2
  // The tile-file slots of a level's type, by level id; the slots point into the level tables.
  std::map<std::int32_t, LevelTypeFiles> level_type_files;
};

// Each takes the act generator by value; the caller's generator never moves.
ActLayout lay_act1(const LevelDimsMap& dims, rules::Rng rng);
ActLayout lay_act2(const LevelDimsMap& dims, rules::Rng rng);
Act3Layout lay_act3(const LevelDimsMap& dims, rules::Rng rng);
ActLayout lay_act4(const LevelDimsMap& dims, rules::Rng rng);
ActLayout lay_act5(const LevelDimsMap& dims, rules::Rng rng);

// Two distinct tomb level ids 66-72, both redrawn until they differ.
std::pair<std::int32_t, std::int32_t> pick_tomb_levels(rules::Rng& rng);

// The dir of the first placement of level 1 (act 1) or 41 (act 2); -1 without one.
std::int32_t act1_town_file(const ActLayout& act1);
std::int32_t act2_town_file(const ActLayout& act2);

// The first placement of the level, or none.
const ActPlacement* find_placement(const ActLayout& layout, std::int32_t level);

}  // namespace krv::game
