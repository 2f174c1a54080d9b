// The fight's monster list: the nearness test of a level change.
#pragma once

#include "game/monsters/monster.hpp"

namespace krv::game {

// Both tile distances from the position (16.16 sub-tiles) to (x, y) are below 30.
bool near_point(const Motion& point, float x, float y);

}  // namespace krv::game
