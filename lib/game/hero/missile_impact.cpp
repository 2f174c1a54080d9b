// What a missile does to what it touches, and the explosions of hero-side missiles.
#include "game/fight/fight.hpp"

namespace krv::game {

bool Fight::missile_hits_monsters(Missile& /*missile*/, std::uint32_t /*tick*/) { return false; }
bool Fight::plain_missile_hit(Missile& /*missile*/, std::size_t /*monster*/,
                              std::uint32_t /*tick*/) {
  return true;
}
bool Fight::skill_missile_touch(Missile& /*missile*/, std::size_t /*monster*/,
                                std::uint32_t /*tick*/) {
  return true;
}
bool Fight::missile_heal_heroes(Missile& /*missile*/, std::uint32_t /*tick*/) { return false; }
void Fight::missile_explode(Missile& /*missile*/, std::uint32_t /*tick*/) {}
bool Fight::shooter_can_pierce(bool /*mercenary*/) const { return false; }
Fight::Hero::Pet* Fight::pet_by_id(std::int32_t id) const {
  for (Hero* h : heroes) {
    if (h == nullptr) continue;
    for (Hero::Pet& pet : h->pets) {
      if (pet.monster.id == id) return &pet;
    }
  }
  return nullptr;
}
rules::Rng* Fight::unit_rng_by_id(std::int32_t id) {
  const std::int32_t i = monster_index(id);
  if (i >= 0) return &monsters[static_cast<std::size_t>(i)].rng;
  if (Hero::Pet* pet = pet_by_id(id)) return &pet->monster.rng;
  return nullptr;
}
bool Fight::unit_alive_by_id(std::int32_t id) const {
  const std::int32_t i = monster_index(id);
  if (i >= 0) return monsters[static_cast<std::size_t>(i)].alive();
  if (const Hero::Pet* pet = pet_by_id(id)) return pet->monster.alive();
  return false;
}

}  // namespace krv::game
