// The hero's turn: one tick of its attack, cast or move.
#include "game/fight/fight.hpp"

namespace krv::game {

bool Fight::hero_turn(bool keep_target, std::uint32_t tick, float dt) {
  (void)keep_target;
  (void)tick;
  (void)dt;
  return false;
}

}  // namespace krv::game
