// Pet services the missile rules call. The pet rules fill in the summons and the stat rebuild;
// until then a summons makes no pet and a rebuild keeps the pet as it is.
#include <cmath>

#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::summon_walking_to(const rules::Skill& /*skill*/, std::int32_t /*level*/, float /*x*/,
                              float /*y*/, float /*to_x*/, float /*to_y*/,
                              std::int32_t /*monster_level*/, std::uint32_t /*tick*/) {}

Fight::Hero::Pet* Fight::make_minion(const rules::Skill& /*skill*/, std::int32_t /*monster_class*/,
                                     std::int32_t /*level*/, const rules::CalcEnv& /*env*/,
                                     float /*x*/, float /*y*/, std::uint32_t /*tick*/,
                                     std::int32_t /*slot*/) {
  return nullptr;
}

void Fight::pet_stats_rebuild(Hero::Pet& /*pet*/) {}

std::int32_t Fight::nearest_corpse(float x, float y, const rules::Skill* skill) const {
  std::int32_t best = -1;
  float best_distance = 0.0f;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (!m.corpse_settled()) continue;
    const float d = std::hypot(from_subtile_fixed(m.motion.x) - x, from_subtile_fixed(m.motion.y) - y);
    if (d > 2.0f) continue;
    if (skill != nullptr && !skill_may_target(*skill, m, x, y, false)) continue;
    if (best < 0 || d < best_distance) {
      best = static_cast<std::int32_t>(i);
      best_distance = d;
    }
  }
  return best;
}

}  // namespace krv::game
