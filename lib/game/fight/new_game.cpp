// A new game: a fresh spawning state, no monsters or missiles, a hero with nothing running.
#include "game/fight/fight.hpp"

#include "game/level/spawning.hpp"

namespace krv::game {

void Fight::new_game(std::int32_t d) {
  difficulty = d;
  if (current_hero != nullptr) no_player_scaling = current_hero->character.scaling;
  if (game != nullptr) spawning = make_spawning(*game, d);
  monsters = {};
  special_monsters = {};
  own_level = nullptr;
  lookup = {};
  Hero* h = current_hero;
  if (h != nullptr) {
    h->curse = SkillEffect{};
    h->mercenary_curse = SkillEffect{};
    h->mark = SkillEffect{};
    h->mercenary_mark = SkillEffect{};
    h->chill_end = 0;
    h->stun_end = 0;
  }
  parked_monsters = {};
  parked_missiles = {};
  next_unit_id = 1;
  further = {};
  missiles = {};
  if (h == nullptr) return;
  h->potions = {};
  h->mercenary_poison = 0;
  h->mercenary_poison_slot = {};
  h->mercenary_healing = {};
  h->mercenary_antidote = {};
  h->mercenary_thawing = {};
  h->charges = {};
  h->timed_skills = {};
  h->shrine = {};
  h->stamina = {};
  h->antidote = {};
  h->thawing = {};
  h->further_values = {0, 0, 19};
  h->pets = {};
  h->target_index = -1;
  h->item_skill = Hero::ItemSkillSlot{};
  h->requested_item_skill = h->item_skill;
  h->mode = -1;
  h->blocked_hit_class = 0;
  h->last_hit_class = 0;
}

}  // namespace krv::game
