// The AI hooks of the act 1 and act 2 AIs; each does nothing (or answers false) until
// its rules are built.
#include "game/thinks/act1_act2_hooks.hpp"

namespace krv::rules {

void fallen_think_inputs(game::ThinkContext) {}
void fallen_shaman_think_inputs(game::ThinkContext) {}
void start_frame_think_inputs(game::ThinkContext) {}
void dodov_aviro_think_inputs(game::ThinkContext) {}
void gargoyle_trap_after_execute(game::ThinkContext) {}
void fetish_think_inputs(game::ThinkContext) {}
bool duzezave_execute(game::ThinkContext) { return false; }
void good_npc_ranged_after_target(game::ThinkContext) {}
void sand_leaper_think_inputs(game::ThinkContext) {}
void claw_viper_think_inputs(game::ThinkContext) {}
void panther_think_inputs(game::ThinkContext) {}
void sand_raider_think_inputs(game::ThinkContext) {}
void greater_mummy_think_inputs(game::ThinkContext) {}
void vulture_think_inputs(game::ThinkContext) {}
void sand_maggot_queen_after_target(game::ThinkContext) {}

}  // namespace krv::rules
