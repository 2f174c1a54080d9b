// The skill area hit the companions' skills and the hero's bladeshield share. The pets' skill
// actions complete it; until then it hits nothing.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::skill_area_hit(const rules::Skill& /*skill*/, std::int32_t /*level*/, float /*x*/,
                           float /*y*/, const rules::Fighter& /*attacker*/, bool /*counted*/,
                           std::int32_t /*source*/, rules::Rng& /*rng*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
