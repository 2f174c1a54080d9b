// The corpse a skill uses near a point.
#include <cmath>

#include "game/fight/fight.hpp"

namespace krv::game {

// The nearest dead monster lying in "DD" whose corpse is still whole, strictly within 2 tiles,
// the first in list order on ties. Every corpse fits every start function so far: the start
// functions that ask the corpse's own row (15, 17 and 21) come with the summoning rules.
std::int32_t Fight::nearest_corpse(float x, float y, std::int32_t /*start_kind*/) const {
  std::int32_t best = -1;
  float best_distance = 2.0f;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (m.life >= 1 || m.corpse_used || m.corpse_raised || m.mode != "DD") continue;
    const float d =
        std::hypot(from_subtile_fixed(m.motion.x) - x, from_subtile_fixed(m.motion.y) - y);
    if (d < best_distance) {
      best = static_cast<std::int32_t>(i);
      best_distance = d;
    }
  }
  return best;
}

}  // namespace krv::game
