// The skill effects at the action frame: states, strikes, conversions, moves, corpses and
// throws.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::skill_do(const rules::Skill& /*skill*/, std::uint32_t /*tick*/,
                     const SkillCaster& /*caster*/) {}

void Fight::hero_skill_do(const rules::Skill& skill, std::uint32_t tick) {
  skill_do(skill, tick, hero_caster(skill.id));
}

void Fight::throw_hand_item(const rules::Skill& /*skill*/, std::int32_t /*level*/,
                            std::int32_t /*slot*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
