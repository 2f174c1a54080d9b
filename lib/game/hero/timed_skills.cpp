// Timed skills on the current hero: state groups, starts, replacement and the group toggle.
#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_ticks.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/skill_states.hpp"

namespace krv::game {

std::int32_t Fight::state_group(std::string_view state) const {
  if (game == nullptr) return 0;
  const auto it = game->states.find(std::string(state));
  return it == game->states.end() ? 0 : it->second.group;
}

void Fight::add_hero_timed_skill(const rules::Skill& skill, std::int32_t level,
                                 std::uint32_t end_tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& h = *current_hero;
  const std::int32_t group = state_group(skill.aurastate);
  std::erase_if(h.timed_skills, [&](const TimedSkill& t) {
    if (t.skill == skill.id) return true;
    if (group == 0) return false;
    const rules::Skill* other = game->skills.get(t.skill);
    // Another skill of exactly the same state stays beside this one.
    return other != nullptr && other->aurastate != skill.aurastate &&
           state_group(other->aurastate) == group;
  });
  h.timed_skills.push_back({skill.id, level, end_tick, next_timed_sequence(h.timed_skill_counter)});
}

void Fight::add_skill_timer(const rules::Skill& skill, std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  const std::int32_t level = skill_level_hook ? skill_level_hook(skill.id) : 1;
  std::uint32_t end = current_hero->mode_end;
  if (skill.srvstfunc == 39) {
    const std::int32_t frames =
        rules::eval_calc(game->skills, skill.calc[1], calc_env(), skill.id, level, 0);
    end = missile_detail::after_frames(tick, frames > 0 ? frames : 10);
  }
  add_hero_timed_skill(skill, level, end);
}

bool Fight::start_timed_skill(const rules::Skill& skill, std::int32_t level, std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return false;
  Hero& h = *current_hero;
  if (skill.srvdofunc == 47) {
    // A state of this kind still running refuses the cast: by state name, or by id without one.
    const bool running =
        std::any_of(h.timed_skills.begin(), h.timed_skills.end(), [&](const TimedSkill& t) {
          if (tick >= t.end_tick) return false;
          if (skill.aurastate.empty()) return t.skill == skill.id;
          const rules::Skill* other = game->skills.get(t.skill);
          return other != nullptr && other->aurastate == skill.aurastate;
        });
    if (running) return false;
  }
  const std::int32_t frames = calc_skill(skill, skill.auralencalc, level);
  const std::uint32_t end = frames > 0 ? missile_detail::after_frames(tick, frames) : kNoEndTick;
  add_hero_timed_skill(skill, level, end);

  if (skill.srvdofunc == 124) {
    const std::uint32_t next = missile_detail::after_frames(tick, skill.param[3]);
    if (skill.aurastate == "armageddon") {
      h.armageddon_timer = next;
      h.armageddon_seed = h.rng.next() & 0xFFFFu;
    } else {
      h.area_timer = next;
    }
  }

  for (std::size_t k = 0; k < skill.aurastat.size(); ++k) {
    if (skill.aurastat[k] == 132) {
      const std::int32_t v = calc_skill(skill, skill.aurastatcalc[k], level);
      h.shield_pool = v >> 8;
      // The fine part comes from a second run of the formula.
      const std::int32_t w = calc_skill(skill, skill.aurastatcalc[k], level);
      h.shield_pool_fraction = w < 0 ? 0 : (w & 255);
      h.shield_skill = skill.id;
    } else if (skill.aurastat[k] == 133) {
      h.second_shield_value = calc_skill(skill, skill.aurastatcalc[k], level);
    }
  }

  if (skill.aurastate == "cloak_of_shadows") cloak_list.push_back(frames);

  if (skill.srvdofunc == 47) {
    const std::int32_t radius = calc_skill(skill, skill.aurarangecalc, level);
    if (radius > 0) {
      const std::int32_t hx = h.motion.x >> 16;
      const std::int32_t hy = h.motion.y >> 16;
      const float fx = from_subtile_fixed(h.motion.x);
      const float fy = from_subtile_fixed(h.motion.y);
      for (Monster& m : monsters) {
        if (m.life <= 0 || m.removed) continue;
        if (!rules::within_radius(wrap_sub(m.motion.x >> 16, hx), wrap_sub(m.motion.y >> 16, hy),
                                  radius)) {
          continue;
        }
        if (!may_target(skill.aurafilter, m, fx, fy, m.side == 2)) continue;
        inflict_skill_state(*game, m, skill.id, level, end, tick);
      }
    }
  }
  return true;
}

bool Fight::hero_skill_active(const rules::Skill& skill) {
  if (current_hero == nullptr || game == nullptr) return false;
  const std::int32_t group = state_group(skill.aurastate);
  if (group == 0) return false;
  const std::size_t removed = std::erase_if(current_hero->timed_skills, [&](const TimedSkill& t) {
    const rules::Skill* row = game->skills.get(t.skill);
    return row != nullptr && state_group(row->aurastate) == group;
  });
  return removed > 0;
}

}  // namespace krv::game
