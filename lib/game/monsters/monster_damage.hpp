// Damage, healing and hit reactions of monsters.
#pragma once

#include <cstdint>

#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// The monster row's "coldeffect" for the monster's difficulty (clamped to 0..2); 0 for a class
// outside the monster rows.
std::int32_t cold_effect(const GameData& game, const Monster& monster);

}  // namespace krv::game
