// The directions a pet's death nova flies in.
#pragma once

#include <array>

#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

// The 64-direction ring hero missiles fly along.
inline constexpr const std::array<SubtilePoint, 64>& kNovaOffsets = kRing64;

}  // namespace krv::game
