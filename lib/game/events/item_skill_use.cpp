// Skill use checks with an item skill pending.
#include "game/fight/fight.hpp"

namespace krv::game {

std::uint64_t Fight::check_item_skill_use(std::int32_t skill,
                                          const Hero::ItemSkillSlot& /*record*/,
                                          bool /*from_item*/, std::uint32_t /*ready_tick*/,
                                          std::uint32_t tick) {
  const auto reason = static_cast<std::uint32_t>(skill_use_check(skill, tick));
  return std::uint64_t{reason} << 32 | static_cast<std::uint32_t>(skill);
}

}  // namespace krv::game
