// A monster's think mode.
#pragma once

#include <cstdint>

#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// Sets the monster's think mode (0, 10 and 11 among others).
void set_think_mode(const GameData& game, Monster& monster, std::int32_t mode);

}  // namespace krv::game
