// The AI hooks of the act 5 AIs; each does nothing (or answers false) until
// its rules are built.
#include "game/thinks/act5_hooks.hpp"

namespace krv::rules {

void siege_beast_think_inputs(game::ThinkContext) {}
void minion_after_target(game::ThinkContext) {}
void minion_think_inputs(game::ThinkContext) {}
void succubus_think_inputs(game::ThinkContext) {}
void overseer_attacker_inputs(game::ThinkContext) {}
void minion_spawner_think_inputs(game::ThinkContext) {}
void siege_tower_think_inputs(game::ThinkContext) {}
void imp_think_inputs(game::ThinkContext) {}
void imp_after_execute(game::ThinkContext) {}
void putrid_defiler_think_inputs(game::ThinkContext) {}
void putrid_defiler_after_execute(game::ThinkContext) {}
void rovo_taunt_think_inputs(game::ThinkContext) {}
void ancient_think_inputs(game::ThinkContext) {}
void riderevaz_think_inputs(game::ThinkContext) {}
void right_arrow_trap_think_inputs(game::ThinkContext) {}
void left_arrow_trap_think_inputs(game::ThinkContext) {}
void turret_think_inputs(game::ThinkContext) {}
void turret_after_execute(game::ThinkContext) {}
bool catapult_spotter_execute(game::ThinkContext) { return false; }

}  // namespace krv::rules
