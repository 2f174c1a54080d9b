// The per-tick pass over the monsters' states: expired slots end, the totals they give (speed,
// damage, iron maiden), the terror mark and the side word are rebuilt, then cold, slow and auras.
#include <algorithm>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/skill_states.hpp"

namespace krv::game {

namespace {

// Totals grow the way the game's words do: through 32 bits.
void grow(std::int32_t& total, std::int32_t by) {
  total =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(by));
}

std::int32_t* total_of_stat(Monster& m, std::int32_t stat) {
  // clang-format off
  switch (stat) {
    case 25: return &m.damage_bonus;
    case 67: return &m.velocity_bonus;
    case 68: return &m.state_attack_rate;
    case 69: return &m.state_anim_rate;
    default: return nullptr;
  }
  // clang-format on
}

}  // namespace

void Fight::monster_states(std::uint32_t tick) {
  if (game == nullptr) return;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    Monster& m = monsters[i];
    m.damage_bonus = 0;
    m.velocity_bonus = 0;
    m.state_attack_rate = 0;
    m.state_anim_rate = 0;
    m.reflect_percent = 0;
    m.side = m.align == 1 ? 2 : (m.align == 2 ? 1 : 0);
    m.terrorized = false;

    const auto visit = [&](SkillEffect& slot) {
      if (slot.skill < 0) return;
      if (tick >= slot.end_tick) {
        clear_skill_effect(*game, m, slot);
        return;
      }
      const rules::Skill* row = game->skills.get(slot.skill);
      if (row == nullptr) return;
      for (std::size_t k = 0; k < row->aurastat.size(); ++k) {
        if (std::int32_t* total = total_of_stat(m, row->aurastat[k])) {
          grow(*total, calc_skill(*row, row->aurastatcalc[k], slot.level));
        }
      }
      const std::string& state = row->auratargetstate;
      if (state == "ironmaiden") {
        grow(m.reflect_percent, calc_skill(*row, row->calc[0], slot.level));
      } else if (state == "terror") {
        m.terrorized = true;
      } else if (state == "conversion") {
        m.side = 2;
      } else if (state == "confuse" || state == "attract") {
        m.side = 1;
      }
    };
    SkillEffect curse = curse_slot(m);
    visit(curse);
    store_curse_slot(m, curse);
    for (std::int32_t which = 0; which < 2; ++which) {
      SkillEffect extra = extra_slot(m, which);
      visit(extra);
      store_extra_slot(m, which, extra);
    }
    const std::size_t listed = m.states.size();
    for (std::size_t s = 0; s < listed && s < m.states.size(); ++s) visit(m.states[s]);
    std::erase_if(m.states, [](const SkillEffect& s) { return s.skill < 0; });

    if (tick < m.chilled_until) {
      const std::int32_t cold = cold_effect(*game, m);
      grow(m.state_attack_rate, cold);
      grow(m.state_anim_rate, cold);
    }
    if (tick < m.slowed_until) {
      grow(m.velocity_bonus, -m.slow_amount);
      grow(m.state_attack_rate, -m.slow_rate);
      grow(m.state_anim_rate, -m.slow_rate);
    }
    if (m.life > 0 && !m.removed) {
      const std::int32_t cold = cold_effect(*game, m);
      for (const AuraOn& aura : auras_at_monster(m)) {
        if (aura.skill == nullptr) continue;
        const rules::Skill& row = *aura.skill;
        std::array<std::int32_t, 6> values{};
        for (std::size_t k = 0; k < values.size(); ++k) {
          values[k] =
              rules::eval_calc(game->skills, row.aurastatcalc[k], aura.env, row.id, aura.level, 0);
        }
        for (const rules::StatPair& p : rules::collect_stat_pairs(row.aurastat, values, cold)) {
          if (p.stat == 67 || p.stat == 68 || p.stat == 69)
            grow(*total_of_stat(m, p.stat), p.value);
        }
      }
      if (tick >= m.chilled_until) m.chill_overlay = 0;
    }
    if (m.timed_mark != 0 && tick >= m.timed_mark_end) m.timed_mark = 0;
  }
}

}  // namespace krv::game
