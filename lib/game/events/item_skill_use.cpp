// Skill use checks with an item skill pending.
#include "game/events/item_skill_use.hpp"

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

std::int32_t skill_ready_check(const Fight& fight, std::int32_t skill, std::uint32_t tick,
                               std::uint32_t ready_tick) {
  const std::int32_t reason = fight.skill_use_check(skill, tick);
  return reason == 0 && tick < ready_tick ? 8 : reason;
}

std::uint64_t Fight::check_item_skill_use(std::int32_t skill, const Hero::ItemSkillSlot& record,
                                          bool from_item, std::uint32_t ready_tick,
                                          std::uint32_t tick) {
  if (current_hero == nullptr) {
    return std::uint64_t{3} << 32 | static_cast<std::uint32_t>(skill);
  }
  Hero& h = *current_hero;
  const Hero::ItemSkillSlot saved = h.requested_item_skill;
  const std::int32_t saved_flag = h.item_skill_flag;
  h.requested_item_skill = record;
  h.item_skill_flag = from_item ? -1 : 0;
  std::int32_t reason = skill_ready_check(*this, skill, tick, ready_tick);
  const rules::Skill* row = game != nullptr ? game->skills.get(skill) : nullptr;
  if (row != nullptr && row->id == skill && row->attack_no_mana &&
      (reason == 1 || reason == 2 || reason == 4)) {
    h.requested_item_skill = {-1, -1, {0, 0, 0}};
    skill = 0;
    reason = skill_ready_check(*this, 0, tick, ready_tick);
  }
  h.requested_item_skill = saved;
  h.item_skill_flag = saved_flag;
  return std::uint64_t{static_cast<std::uint32_t>(reason)} << 32 |
         static_cast<std::uint32_t>(skill);
}

}  // namespace krv::game
