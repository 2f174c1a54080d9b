// A minion's record: a move takes its lists and leaves the source's empty.
#include <utility>

#include "game/fight/fight.hpp"

namespace krv::game {

Fight::Hero::Pet::Pet(Pet&& other) noexcept { *this = std::move(other); }

Fight::Hero::Pet& Fight::Hero::Pet::operator=(Pet&& other) noexcept {
  if (this == &other) return *this;
  Monster moved_monster = std::move(other.monster);
  std::vector<PetSkill> moved_skills = std::move(other.skills);
  std::vector<SkillCharge> moved_charges = std::move(other.charges);
  std::vector<TimedSkill> moved_timed = std::move(other.timed_skills);
  std::unordered_map<std::int32_t, std::int32_t> moved_stats = std::move(other.stat_map);
  std::vector<RunningAura> moved_auras = std::move(other.running_auras);
  // A moved-from container is only valid; the source must read as empty afterwards.
  other.skills.clear();
  other.charges.clear();
  other.timed_skills.clear();
  other.stat_map.clear();
  other.running_auras.clear();
  // The lists are empty now, so this copies only the plain fields.
  *this = static_cast<const Pet&>(other);
  monster = std::move(moved_monster);
  skills = std::move(moved_skills);
  charges = std::move(moved_charges);
  timed_skills = std::move(moved_timed);
  stat_map = std::move(moved_stats);
  running_auras = std::move(moved_auras);
  return *this;
}

}  // namespace krv::game
