// The AI hooks of Korvan and the Rovo crabs.
#pragma once

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void korvan_after_target(game::ThinkContext ctx);
void korvan_think_inputs(game::ThinkContext ctx);
void rovo_crab_after_target(game::ThinkContext ctx);
void rovo_crab_think_inputs(game::ThinkContext ctx);
void rovo_crab_clone_think_inputs(game::ThinkContext ctx);
void rovo_tentacle_think_inputs(game::ThinkContext ctx);

}  // namespace krv::rules
