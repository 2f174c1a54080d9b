// Turning the hero's skill request into an attack.
#include "game/fight/fight.hpp"

namespace krv::game {

bool Fight::hero_use_skill(std::uint32_t tick, bool forced) {
  (void)tick;
  (void)forced;
  return false;
}

void Fight::hero_begin_attack(std::uint32_t tick) { (void)tick; }

void Fight::hero_begin_move(const rules::Skill& skill, std::uint32_t tick) {
  (void)skill;
  (void)tick;
}

void Fight::hero_summon(const rules::Skill& skill, std::uint32_t tick) {
  (void)skill;
  (void)tick;
}

void Fight::release_hero_charges(std::size_t monster, std::uint32_t tick) {
  (void)monster;
  (void)tick;
}

}  // namespace krv::game
