// The AI hooks of Korvan and the Rovo crabs: the choice of the best-rated foe and the rating
// inputs of their thinks.
#pragma once

#include <cstdint>

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void korvan_after_target(game::ThinkContext ctx);
void korvan_think_inputs(game::ThinkContext ctx);
void rovo_crab_after_target(game::ThinkContext ctx);
void rovo_crab_think_inputs(game::ThinkContext ctx);
void rovo_crab_clone_think_inputs(game::ThinkContext ctx);
void rovo_tentacle_think_inputs(game::ThinkContext ctx);

// Makes the best-rated foe the target, the anchor range being L (85 Korvan, 75 the Rovo crabs):
// a near side-1 pet wins over ordinary foes unless one is in reach or a short walk away. A null
// target slot is left alone; nothing but the target slot changes.
void retarget_by_rating(game::ThinkContext ctx, std::int32_t range);
// Fills the rating inputs of the boss thinks about the target. Runs only with a target. The
// four spot searches behind `way_clear` advance the generators of the target's room.
void rating_think_inputs(game::ThinkContext ctx, std::int32_t range);
// A living monster whose row's AI is "RovoCrab" is in the span.
bool rovo_crab_in_play(const game::ThinkContext& ctx);

}  // namespace krv::rules
