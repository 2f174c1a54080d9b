// Random points around a place, a monster's damage weight in an animation mode
// and the nearest special candidate within a distance.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/data/distances.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/target_choice.hpp"

namespace krv::rules {

// A point on the border of the square of half-width range around (x, y): a
// vertical side when the first draw is odd, a horizontal one when it is even.
// Three draws for a range below 1 (the point is then offset by range on one
// axis only), four otherwise.
game::SubtilePoint random_point_near(Rng& rng, std::int32_t x, std::int32_t y, std::int32_t range);

// The largest damage of the attack of a two-letter mode token plus the element
// entries of that mode (poison at 10/256 of its maximum) and, for "A1" and
// "A2", the active bonus entries; 0 for an empty token.
std::int32_t attack_bonus_for_mode(const game::MonsterStats& stats, std::string_view mode);

// The index of the nearest special candidate (search limit 35, no path check)
// when its distance is at most limit; -1 otherwise.
std::int32_t special_candidate_within(std::span<const TargetCandidate> candidates,
                                      std::int32_t limit);

}  // namespace krv::rules
