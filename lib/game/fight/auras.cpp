// Auras acting on monsters and at places.
#include "game/fight/fight.hpp"

namespace krv::game {

// No aura source is gathered yet: the hero's, the mercenary's and the pets' auras come with them.
std::vector<Fight::AuraOn> Fight::auras_at_monster(const Monster& /*monster*/) const { return {}; }

std::vector<Fight::AuraOn> Fight::auras_near(float /*x*/, float /*y*/) const { return {}; }

}  // namespace krv::game
