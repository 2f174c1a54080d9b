// Where a maze or preset level is laid: its forced preset file and its rectangle, with the rules
// of the levels that follow another level or an act placement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/vore/act_layout.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/maze_level.hpp"

namespace krv::game {

struct LevelFrame {
  std::int32_t forced_file = -1;
  LevelRect rect;  // world tiles
};

// `row` is the level's Levels row. Levels 27 and 28 take act 1's level-6 side variant, level 40
// act 2's town file; level 28 follows level 27's file and rectangle when 27 has a row; level 107
// takes the rectangle of the last act-4 placement of level 108. The sizes handed to the
// generator stay the level's own SizeX and SizeY.
LevelFrame level_frame(const LevelTables& tables, const ActLayout& act1, const ActLayout& act2,
                       const ActLayout& act4, std::uint32_t seed, std::int32_t level,
                       std::size_t row);

}  // namespace krv::game
