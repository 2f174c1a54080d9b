// Directions between 16.16 fixed-point points and the turning of a unit's 64-step facing.
#pragma once

#include <cstdint>

#include "game/monsters/monster.hpp"

namespace krv::game {

// The direction 0..63 from (x0, y0) to (x1, y1): +x+y is 0, +y 7, -x 23, -y 40, +x 56.
std::int32_t direction_of(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// Makes direction & 63 the motion's wanted facing and caches the signed step towards it; a
// direction already wanted changes nothing. Returns the cached step.
std::int8_t set_turn_target(Motion& motion, std::int32_t direction);

// Turns the 64-step facing by the cached step, snapping onto the wanted facing instead of
// passing it.
void turn_step(Motion& motion);

}  // namespace krv::game
