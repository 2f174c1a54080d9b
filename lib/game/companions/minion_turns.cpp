// The necromancer minion's turn and the general minion turn.
#include "game/fight/fight.hpp"

namespace krv::game {

bool Fight::pet_walk_step(Hero::Pet & /*pet*/, std::uint32_t /*tick*/,
                          const Crowd & /*crowd*/) {
  return true;
}

void Fight::necropet_turn(Hero::Pet &pet, std::uint32_t tick, float /*dt*/,
                          const Crowd &crowd) {
  pet_walk_step(pet, tick, crowd);
}

void Fight::pet_think_turn(Hero::Pet &pet, std::uint32_t tick, float /*dt*/,
                           const Crowd &crowd) {
  pet_walk_step(pet, tick, crowd);
}

std::int32_t Fight::pet_crowding(const Hero::Pet & /*pet*/) const { return 0; }

} // namespace krv::game
