// The AI hooks of the act 5 AIs.
#pragma once

#include <cstdint>

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void siege_beast_think_inputs(game::ThinkContext ctx);
// The linked unit's state and the free kin within r, in the fourth unit slot.
void siege_think_inputs(game::ThinkContext ctx, std::int32_t r);
// Counts and picks the minions of the first minion kind around: a hurt one within the squared
// radius hurt_r2 and an ordinary or minion one within free_r2.
void overseer_think_inputs(game::ThinkContext ctx, std::int64_t hurt_r2, std::int64_t free_r2);
// The arrow-trap roll of the level, made by the first trap whose target lines up (offset a).
void arrow_trap_think_inputs(game::ThinkContext ctx, std::int64_t a);
void minion_after_target(game::ThinkContext ctx);
void minion_think_inputs(game::ThinkContext ctx);
void succubus_think_inputs(game::ThinkContext ctx);
void overseer_attacker_inputs(game::ThinkContext ctx);
void minion_spawner_think_inputs(game::ThinkContext ctx);
void siege_tower_think_inputs(game::ThinkContext ctx);
void imp_think_inputs(game::ThinkContext ctx);
void imp_after_execute(game::ThinkContext ctx);
void putrid_defiler_think_inputs(game::ThinkContext ctx);
void putrid_defiler_after_execute(game::ThinkContext ctx);
void rovo_taunt_think_inputs(game::ThinkContext ctx);
void ancient_think_inputs(game::ThinkContext ctx);
void riderevaz_think_inputs(game::ThinkContext ctx);
void right_arrow_trap_think_inputs(game::ThinkContext ctx);
void left_arrow_trap_think_inputs(game::ThinkContext ctx);
void turret_think_inputs(game::ThinkContext ctx);
void turret_after_execute(game::ThinkContext ctx);
bool catapult_spotter_execute(game::ThinkContext ctx);

}  // namespace krv::rules
