// The AI hooks of the act 1 and act 2 AIs.
#pragma once

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void fallen_think_inputs(game::ThinkContext ctx);
void fallen_shaman_think_inputs(game::ThinkContext ctx);
void start_frame_think_inputs(game::ThinkContext ctx);
void dodov_aviro_think_inputs(game::ThinkContext ctx);
void gargoyle_trap_after_execute(game::ThinkContext ctx);
void fetish_think_inputs(game::ThinkContext ctx);
bool duzezave_execute(game::ThinkContext ctx);
void good_npc_ranged_after_target(game::ThinkContext ctx);
void sand_leaper_think_inputs(game::ThinkContext ctx);
void claw_viper_think_inputs(game::ThinkContext ctx);
void panther_think_inputs(game::ThinkContext ctx);
void sand_raider_think_inputs(game::ThinkContext ctx);
void greater_mummy_think_inputs(game::ThinkContext ctx);
void vulture_think_inputs(game::ThinkContext ctx);
void sand_maggot_queen_after_target(game::ThinkContext ctx);

}  // namespace krv::rules
