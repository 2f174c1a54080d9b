// Adding an overlay to a unit's overlay list.
#pragma once

#include <cstdint>
#include <vector>

#include "game/monsters/fight_helpers.hpp"

namespace krv::rules {

// Puts {index, tick} at the front; an earlier entry of the index goes first, except for the
// overlays 140, 141, 142 and 158, which may stand several times. Nothing for a negative index.
void add_overlay(std::vector<RunningOverlay>& overlays, std::int32_t index, std::uint32_t tick);

}  // namespace krv::rules
