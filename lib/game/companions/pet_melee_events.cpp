// What a minion's melee attackers suffer: its slowing strikes back at each monster that hit it.
#include <cstdint>

#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/skill_states.hpp"

namespace krv::game {

namespace {

// The summoning skill answers melee damage with its slowing.
bool slows_melee_attackers(const rules::Skill& skill) {
  for (std::size_t k = 0; k < skill.auraevent.size(); ++k) {
    if (skill.auraevent[k] == "damagedinmelee" && skill.auraeventfunc[k] == 27) return true;
  }
  return false;
}

}  // namespace

void Fight::pet_melee_events(Hero::Pet& pet, Foe& entry, std::uint32_t tick) {
  if (game == nullptr || pet.stat_150 == 0) return;
  const rules::Skill* skill = game->skills.get(pet.summoning_skill);
  if (skill == nullptr || !slows_melee_attackers(*skill)) return;
  for (const std::int32_t id : entry.attackers) {
    const std::int32_t index = monster_index(id);
    if (index < 0) continue;
    Monster& m = monsters[static_cast<std::size_t>(index)];
    if (m.life <= 0 || m.removed) continue;
    const bool special = m.defense_values(*game).special != 0;
    const std::int32_t percent = capped_percent(pet.stat_150, 1, special);
    if (percent != 0) slow_monster(*game, m, percent, tick);
  }
}

}  // namespace krv::game
