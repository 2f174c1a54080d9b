// The AI hooks of Korvan and the Rovo crabs; each does nothing (or answers false) until
// its rules are built.
#include "game/thinks/crab_hooks.hpp"

namespace krv::rules {

void korvan_after_target(game::ThinkContext) {}
void korvan_think_inputs(game::ThinkContext) {}
void rovo_crab_after_target(game::ThinkContext) {}
void rovo_crab_think_inputs(game::ThinkContext) {}
void rovo_crab_clone_think_inputs(game::ThinkContext) {}
void rovo_tentacle_think_inputs(game::ThinkContext) {}

}  // namespace krv::rules
