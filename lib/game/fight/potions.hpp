// Potions and regeneration: the mercenary's regeneration rate from its hireling life.
#pragma once

#include <cstdint>

namespace krv::game {

// max(0, life x 256 / 2000) in 1/256 points per frame, the product in 64 bits.
std::int32_t merc_regen_rate(std::int32_t life);

}  // namespace krv::game
