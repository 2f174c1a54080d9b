// What hero-side missiles do frame by frame, and the hero's channelled skills.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::hero_missiles_frame(std::uint32_t /*tick*/) {}
bool Fight::hero_start_channel(const rules::Skill& /*skill*/, float /*x*/, float /*y*/,
                               std::uint32_t /*tick*/) {
  return false;
}
void Fight::channel_step(const rules::Skill& /*skill*/, std::uint32_t /*tick*/) {}
void Fight::hero_channel_skill(std::uint32_t /*tick*/) {}
const rules::Skill* Fight::missile_damage_skill(const Missile& /*missile*/) const { return nullptr; }
rules::SkillDamage Fight::missile_row_damage(const MissilesRow& /*row*/, std::int32_t /*level*/,
                                             rules::CalcEnv& /*env*/, std::int32_t /*skill*/) const {
  return {};
}
Fight::Hero* Fight::hero_by_id(std::int32_t id) const {
  for (Hero* h : heroes) {
    if (h != nullptr && h->unit_id == id) return h;
  }
  return nullptr;
}

}  // namespace krv::game
