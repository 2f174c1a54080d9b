// The mercenary's set-up: hireling skill levels.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/item_tables.hpp"

namespace krv::game {

struct Skills;

// The six skill levels of a hireling row for the ids at the mercenary level; the first position
// with an id below 1 or a "Mode" above 15 leaves it and the rest at 0.
std::array<std::int32_t, 6> merc_skill_levels(const Skills& skills, const HirelingRow& row,
                                              const std::array<std::int32_t, 6>& ids,
                                              std::int32_t level);

}  // namespace krv::game
