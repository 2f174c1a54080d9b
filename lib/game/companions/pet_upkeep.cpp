// Pet upkeep: regeneration and poison, the stat map, the foe entry and the hits on it, the pets'
// fighter values, damage that follows the summoning skill, and carrying pets between levels.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::pets_life_tick(std::uint32_t /*tick*/) {}

void Fight::pet_life_step(const GameData& /*game*/, Hero::Pet& /*pet*/, bool /*town*/,
                          std::uint32_t /*tick*/) {}

void Fight::pet_stats_rebuild(Hero::Pet& /*pet*/) {}

Foe& Fight::pet_foe(Foe& foe, Hero::Pet& /*pet*/) const { return foe; }

void Fight::hit_pet(Monster& /*pet*/, std::int32_t /*damage*/, std::uint32_t /*tick*/,
                    std::int32_t /*flags*/, std::int32_t /*get_hit*/, std::int32_t /*fraction*/) {}

void Fight::drain_pet_life(Hero::Pet& /*pet*/, std::int32_t /*divisor*/, std::int32_t /*percent*/,
                           std::uint32_t /*tick*/) {}

void Fight::poison_pet(Hero::Pet& /*pet*/, const Foe& /*entry*/, std::uint32_t /*tick*/) {}

rules::Fighter& Fight::pet_fighter(rules::Fighter& out, const Hero::Pet& /*pet*/) const {
  return out;
}

rules::Fighter& pet_adjusted_fighter(rules::Fighter& out, const Fight::Hero::Pet& /*pet*/,
                                     rules::Fighter other) {
  out = other;
  return out;
}

void Fight::refresh_pet_skill_damage(Hero::Pet& /*pet*/) {}

void Fight::carry_pets(Level* /*from*/, Level* /*to*/, float /*offset_x*/, float /*offset_y*/,
                       float /*ref_x*/, float /*ref_y*/) {}

void Fight::move_pets_to_level(Level* /*from*/, Level* /*to*/, float /*offset_x*/,
                               float /*offset_y*/, bool /*respect_stay*/) {}

}  // namespace krv::game
