// Services of the hero's skills that the strikes call: reach, charges, timed skills, wear,
// ammunition and missiles. The skill and missile rules fill them in; until then they keep the
// fight as it is.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::hero_add_charge(const rules::Skill& /*skill*/, std::uint32_t /*tick*/) {}

void Fight::release_charges(std::vector<SkillCharge>& /*charges*/, std::size_t /*monster*/,
                            std::uint32_t /*tick*/, bool /*all*/, rules::Rng& /*rng*/) {}

void Fight::sum_charge_bonuses(const std::vector<SkillCharge>& /*charges*/,
                               rules::Fighter& /*values*/, rules::DamageSpec& /*hit*/,
                               bool /*all*/) {}

std::int32_t Fight::charge_bonus_total() const { return 0; }

void Fight::add_skill_element_damage(rules::Fighter& /*values*/,
                                     const rules::Skill& /*skill*/) const {}

}  // namespace krv::game
