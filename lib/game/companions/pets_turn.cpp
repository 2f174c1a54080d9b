// The pets turn: what every pet of the current hero goes through each tick before the turn of
// its kind.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::pets_turn(std::uint32_t /*tick*/, float /*dt*/, const Crowd& /*crowd*/,
                      bool /*with_life_tick*/) {}

void Fight::kill_linked_pets(std::vector<Hero::Pet>& /*pets*/, const GameData& /*game*/,
                             std::uint32_t /*tick*/) {}

bool Fight::pet_action_frame(Hero::Pet& /*pet*/, std::uint32_t /*tick*/) { return true; }

void Fight::pet_basic_missile(Hero::Pet& /*pet*/, const MissilesRow& /*row*/,
                              std::uint32_t /*tick*/) {}

void Fight::pet_basic_melee(Hero::Pet& /*pet*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
