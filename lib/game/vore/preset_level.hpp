// Preset levels: one DS1 map, picked among its LvlPrest files, cut into rooms.
#pragma once

#include <string>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

// The definition whose LevelId is the level, the lowest Def when several are; null for none.
const LvlPrestDef* find_level_preset(const LevelTables& tables, int level, int* def = nullptr);

// The preset file of the level: `forced` when it is not -1, else the drawn one; the generator
// steps once whenever the preset has files.
int pick_preset_file(const LevelTables& tables, int level, rules::Rng& rng, int forced);

// The level's layout; "vore: no preset for level N" and an empty layout when it has none.
LevelLayout build_preset_level(const LevelTables& tables, int level, int width, int height,
                               rules::Rng rng, std::vector<std::string>& warnings, int forced);

}  // namespace krv::game
