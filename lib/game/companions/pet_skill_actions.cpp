// What a pet's skill does when it fires.
#include "game/data/game_data.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::pet_skill_action(Hero::Pet& /*pet*/, std::uint32_t /*tick*/, const Crowd& /*crowd*/) {}

void Fight::shadow_skill_use(Hero::Pet& /*pet*/, std::uint32_t /*tick*/, const Crowd& /*crowd*/,
                             std::int32_t /*flags*/) {}

void Fight::pet_pulse_skill(Hero::Pet& /*pet*/, std::uint32_t /*tick*/) {}

void Fight::set_pet_skill(Hero::Pet& pet, std::int32_t skill, std::int32_t level) {
  if (game == nullptr) return;
  const rules::Skill* row = game->skills.get(skill);
  if (row == nullptr) return;
  for (Hero::PetSkill& entry : pet.skills) {
    if (entry.skill == skill) {
      entry.level = level;
      return;
    }
  }
  const bool bow = game->hand_is_bow(hero_appearance(), current_hero->character.hero_class);
  pet.skills.push_back({skill, level, row->range_kind(bow), monster_mode_of(row->monanim, 14)});
}

}  // namespace krv::game
