// A monster's think mode.
#include "game/monsters/think_mode.hpp"

namespace krv::game {

void set_think_mode(const GameData& /*game*/, Monster& monster, std::int32_t mode) {
  monster.think_mode = mode;
}

}  // namespace krv::game
