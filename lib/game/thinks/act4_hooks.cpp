// The AI hooks of the act 4 AIs; each does nothing (or answers false) until
// its rules are built.
#include "game/thinks/act4_hooks.hpp"

namespace krv::rules {

void vile_mother_think_inputs(game::ThinkContext) {}
void finger_mage_think_inputs(game::ThinkContext) {}
void regurgitator_think_inputs(game::ThinkContext) {}
void abyss_knight_think_inputs(game::ThinkContext) {}
bool abyss_knight_execute(game::ThinkContext) { return false; }
void oblivion_knight_think_inputs(game::ThinkContext) {}
void uber_rozir_think_inputs(game::ThinkContext) {}

}  // namespace krv::rules
