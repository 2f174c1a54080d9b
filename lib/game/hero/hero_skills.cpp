// The current hero's running timed skills and its pending item skill.
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

const TimedSkill* Fight::find_hero_timed_skill(std::string_view state) const {
  if (current_hero == nullptr || game == nullptr) return nullptr;
  for (const TimedSkill& t : current_hero->timed_skills) {
    const rules::Skill* s = game->skills.get(t.skill);
    if (s != nullptr && s->aurastate == state) return &t;
  }
  return nullptr;
}

bool Fight::is_pending_item_skill(std::int32_t skill) const {
  if (current_hero == nullptr) return false;
  const Hero::ItemSkillSlot& slot = current_hero->requested_item_skill;
  return slot.item >= 0 && slot.skill == skill;
}

}  // namespace krv::game
