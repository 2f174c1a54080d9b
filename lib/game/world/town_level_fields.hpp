// The fields of the town level that the Levels and SoundEnviron tables give before it is laid.
#pragma once

#include "game/data/text_table.hpp"

namespace krv::game {

struct GameData;

// From every Levels row whose "Id" is exactly "1": the current level's type, name, layer, light
// and rain, and the sound environment of the SoundEnviron rows whose "Index" is its "SoundEnv".
// The item loader's hook for the town level.
void set_town_level_fields(GameData& game, const rules::TextTable& levels,
                           const rules::TextTable& sound_environ);

}  // namespace krv::game
