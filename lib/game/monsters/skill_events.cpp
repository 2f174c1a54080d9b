// The effects of a monster's current skill at an action event.
#include "game/monsters/skill_events.hpp"

namespace krv::game {

bool monster_skill_event(const EventStep& /*step*/) { return false; }

}  // namespace krv::game
