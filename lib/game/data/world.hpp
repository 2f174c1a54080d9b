// The world state the game data owns: the current level and the act layouts. Both are small
// stand-ins here; the level and layout code gives them their fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/unit_graphics.hpp"

namespace krv::game {

// One level of the world.
struct Level {
  std::int32_t id = 0;
  std::string name;
  std::vector<UnitGraphics> units;
};

// The act layouts of the current map seed.
struct ActLayouts {};

}  // namespace krv::game
