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
  std::int32_t level_type = 0;
  std::int32_t layer = 0;
  // The sound environment.
  std::int32_t song = 0;
  std::int32_t day_ambience = 0;
  std::int32_t material = 0;
  std::int32_t night_ambience = 0;
  std::int32_t day_event = 0;
  std::int32_t night_event = 0;
  std::int32_t event_delay = 0;
  // -1 when the level sets no light.
  std::int32_t light_intensity = 0;
  bool rain = false;
  std::vector<UnitGraphics> units;
};

}  // namespace krv::game
