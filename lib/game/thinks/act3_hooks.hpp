// The AI hooks of the act 3 AIs.
#pragma once

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void thorn_hulk_think_inputs(game::ThinkContext ctx);
void tentacle_think_inputs(game::ThinkContext ctx);
void fetish_shaman_think_inputs(game::ThinkContext ctx);
void frog_demon_think_inputs(game::ThinkContext ctx);
void vessoran_zealot_think_inputs(game::ThinkContext ctx);
void vessoran_priest_think_inputs(game::ThinkContext ctx);
void skill_point_after_execute(game::ThinkContext ctx);
void high_priest_think_inputs(game::ThinkContext ctx);
void will_o_wisp_think_inputs(game::ThinkContext ctx);
bool dark_wanderer_think(game::ThinkContext ctx);

}  // namespace krv::rules
