// The hero's shields and the armour skills that answer its attackers.
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

std::int32_t Fight::absorb_hero_damage(Foe& hero, std::uint32_t /*tick*/) {
  return hero.pending_damage;
}

void Fight::hero_frozen_armor(Foe& /*hero*/, std::uint32_t /*tick*/) {}

void Fight::merc_frozen_armor(Foe& /*mercenary*/, std::uint32_t /*tick*/) {}

void Fight::freeze_monster(std::size_t /*monster*/, std::int32_t /*frames*/,
                           std::int32_t /*pierce*/, std::uint32_t /*tick*/) {}

void Fight::hero_shiver_armor(Foe& /*hero*/, std::uint32_t /*tick*/) {}

TimedSkill* Fight::hero_chilling_armor(Foe& /*hero*/, std::uint32_t /*tick*/) { return nullptr; }

void Fight::monster_chilling_armor(std::size_t /*monster*/, const Missile& /*missile*/,
                                   bool /*at_merc*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
