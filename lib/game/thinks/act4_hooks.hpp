// The AI hooks of the act 4 AIs.
#pragma once

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void vile_mother_think_inputs(game::ThinkContext ctx);
void finger_mage_think_inputs(game::ThinkContext ctx);
void regurgitator_think_inputs(game::ThinkContext ctx);
void abyss_knight_think_inputs(game::ThinkContext ctx);
bool abyss_knight_execute(game::ThinkContext ctx);
void oblivion_knight_think_inputs(game::ThinkContext ctx);
void uber_rozir_think_inputs(game::ThinkContext ctx);

}  // namespace krv::rules
