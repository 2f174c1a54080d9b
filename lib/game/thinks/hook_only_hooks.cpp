// The AI hooks of the AIs that hooks alone run; each does nothing (or answers false) until
// its rules are built.
#include "game/thinks/hook_only_hooks.hpp"

namespace krv::rules {

bool wussie_decide(game::ThinkContext) { return false; }
bool rovo_throne_decide(game::ThinkContext) { return false; }
bool rovo_to_stairs_decide(game::ThinkContext) { return false; }

}  // namespace krv::rules
