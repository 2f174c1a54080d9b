// The think of followers: units that keep near a master, wander round a post or hand over to the
// fight when alarmed. An entry for an outside caller, who fills the follower inputs.
#pragma once

#include <cstdint>

#include "game/monsters/think_records.hpp"

namespace krv::rules {

// The decision of a follower of kind 3, 6, 9 or 12; the empty Think, without a draw, for any
// other kind. A missing or empty flee hook refuses the kind-3 wander step.
Think follower_kind_think(std::int32_t kind, const ThinkIn& in, Rng& rng, const FleeHook* flee);

// With a master: the own offset from it into AI variables 1 and 2, and, for a wanderer, one roll
// into AI variable 3. Nothing, without a draw, without a master.
void follower_inputs(const ThinkIn& in, Rng& rng);

}  // namespace krv::rules
