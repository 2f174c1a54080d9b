// A level of the world: its rooms, tiles, warps, units and collision map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/unit_graphics.hpp"
#include "game/data/world.hpp"

namespace krv::game {

struct Level {
  std::int32_t id = 0;
  std::string name;
  std::vector<UnitGraphics> units;
};

}  // namespace krv::game
