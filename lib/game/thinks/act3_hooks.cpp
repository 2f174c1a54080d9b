// The AI hooks of the act 3 AIs; each does nothing (or answers false) until
// its rules are built.
#include "game/thinks/act3_hooks.hpp"

namespace krv::rules {

void thorn_hulk_think_inputs(game::ThinkContext) {}
void tentacle_think_inputs(game::ThinkContext) {}
void fetish_shaman_think_inputs(game::ThinkContext) {}
void frog_demon_think_inputs(game::ThinkContext) {}
void vessoran_zealot_think_inputs(game::ThinkContext) {}
void vessoran_priest_think_inputs(game::ThinkContext) {}
void skill_point_after_execute(game::ThinkContext) {}
void high_priest_think_inputs(game::ThinkContext) {}
void will_o_wisp_think_inputs(game::ThinkContext) {}
bool dark_wanderer_think(game::ThinkContext) { return false; }

}  // namespace krv::rules
