// The built-in think of terrified monsters: flee from the target, strike when cornered.
#pragma once

#include "game/data/rng.hpp"
#include "game/monsters/think_records.hpp"

namespace krv::rules {

// A terrified monster's decision: flee 30 sub-tiles, strike in reach, wander when it cannot
// flee, wait when far enough. A monster no longer terrified asks for one frame.
Think terror_think(ThinkIn& in, Rng& rng, const FleeHook& flee);

// The think code's name for terror_think.
inline Think follower_think(ThinkIn& in, Rng& rng, const FleeHook& flee) {
  return terror_think(in, rng, flee);
}

}  // namespace krv::rules
