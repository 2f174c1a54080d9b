// The world loader: the act-1 town's DS1 map and tile sets in the current level.
#pragma once

#include <string_view>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {

// Largest LvlPrest Def that sets a bit of outdoor_preset_defs; larger ones warn and set none.
inline constexpr std::int32_t kMaxOutdoorPresetDef = 65535;

// Loads the named town DS1 into the current level (id 1) with the tile sets of level type 1,
// builds its collision map and finds its special tiles; records the outdoor LvlPrest Defs and
// the levels with automap presets. Without the file it warns and leaves everything alone
// ("placeholder mode"). A DS1 that does not parse throws krv::Error ("DS1: ...").
void world(GameData& game, mpq::Stack& stack, std::string_view town_file);

}  // namespace krv::game
