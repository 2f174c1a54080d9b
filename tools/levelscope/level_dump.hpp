// The level dump: one level of one map seed, laid by the level generator, as text.
#pragma once

#include <cstdint>
#include <string>

#include "game/vore/level_tables.hpp"

namespace krv::game {

// `atoi` of DIFFICULTY, 0 when unset; read afresh at every call.
int difficulty();

// The dump's text; `tiles` is the level type's tile list, or null for the plain room list.
// An outdoor build sees the list as its tile sets; the tables point at none afterwards.
// The generator's warnings go to standard error once the text is complete.
std::string dump_level(LevelTables& tables, std::uint32_t seed, int level,
                       const LevelTypeFiles* tiles);

// The level type of a level's Levels row, 0 without one.
int level_type_of(const LevelTables& tables, int level);

}  // namespace krv::game
