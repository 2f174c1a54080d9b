// The effects of a monster's current skill at an action event.
#pragma once

#include "game/monsters/attack_events.hpp"

namespace krv::game {

// Carries out the current skill at an action event; true when the skill handled the event, so
// that no missile or melee hit follows.
bool monster_skill_event(const EventStep& step);

}  // namespace krv::game
