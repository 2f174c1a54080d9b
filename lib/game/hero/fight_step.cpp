// The fight step's helpers.
#include <cmath>

#include "game/fight/fight.hpp"

namespace krv::game {

bool Fight::near_hero(float x, float y) const {
  for (const Hero* hero : heroes) {
    if (hero == nullptr) continue;
    const float hx = from_subtile_fixed(hero->motion.x);
    const float hy = from_subtile_fixed(hero->motion.y);
    if (std::fabs(x - hx) < 30.0f && std::fabs(y - hy) < 30.0f) return true;
  }
  return false;
}

}  // namespace krv::game
