// The world state the game data owns: the current level and the act layouts. Declared here and
// completed by the level code and the level generator above this layer.
#pragma once

namespace krv::game {

// One level of the world (game/level/level.hpp).
struct Level;

// The act layouts of the current map seed (game/vore/act_layouts.hpp).
struct ActLayouts;

}  // namespace krv::game
