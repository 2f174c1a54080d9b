// The one way a monster changes its mode: the previous mode, the elemental arming of attack
// modes, the death effect of some base classes, held attack animations and the mode's end tick.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;
struct MonStatsRow;

// The monster row of a class; null for a class outside the table.
const MonStatsRow* class_row(const GameData& game, std::int32_t class_id);

// Enters mode token at tick; returns the tick at which the new mode's animation ends (0 for
// "NU", "WL" and "DD"). Draws from the monster's generator: the death roll, then one per
// element slot that rolls its chance (and one more for a random element).
std::uint32_t set_mode(const GameData& game, Monster& monster, std::string_view token,
                       std::uint32_t tick);

}  // namespace krv::game
