// Item revival of corpses and the hits of the hero's companions.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::mark_reanimate(Monster& /*monster*/) {}

void Fight::revive_corpses(std::uint32_t /*tick*/, const Crowd& /*crowd*/) {}

void Fight::pet_hit_monster(Hero::Pet& pet, std::size_t monster, const rules::HitResult& hit,
                            std::uint32_t tick) {
  hit_monster(monster, hit, true, tick, pet.monster.id);
}

}  // namespace krv::game
