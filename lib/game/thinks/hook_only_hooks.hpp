// The AI hooks of the AIs that hooks alone run.
#pragma once

#include "game/monsters/think_context.hpp"

namespace krv::rules {

bool wussie_decide(game::ThinkContext ctx);
bool rovo_throne_decide(game::ThinkContext ctx);
bool rovo_to_stairs_decide(game::ThinkContext ctx);

}  // namespace krv::rules
