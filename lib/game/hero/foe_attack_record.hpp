// The attack record of a target list entry.
#pragma once

#include <array>
#include <cstdint>

#include "game/monsters/foe_attack.hpp"

namespace krv::game {

struct GameData;

// The five resistances and the attack value with skill A none, and skill B {id, level,
// "attackrank"} for a valid skill id above 0 (none otherwise).
FoeAttack make_foe_attack(const GameData& game, const std::array<std::int32_t, 5>& resist,
                          std::int32_t skill, std::int32_t level, std::int32_t attack_value);

}  // namespace krv::game
