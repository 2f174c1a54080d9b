// The mercenary's aura pulse and the current hero's selected aura: heals, corpse eating and
// element damage on the monsters in reach.
#include <algorithm>
#include <cmath>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_rules.hpp"
#include "game/level/level.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

using internal::clamp32;
using internal::kLifeSlot;
using internal::kManaSlot;
using internal::kMaxLifeSlot;
using internal::kMaxManaSlot;

std::int32_t subtile(std::int32_t fixed) { return fixed >> 16; }

bool within(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t r) {
  return rules::within_radius(clamp32(std::int64_t{ax} - bx), clamp32(std::int64_t{ay} - by), r);
}

// (x, y) tiles lies within r sub-tiles of the unit at the fixed position.
bool unit_within(std::int32_t fx, std::int32_t fy, float x, float y, std::int32_t r) {
  const double dx = double{from_subtile_fixed(fx)} - x;
  const double dy = double{from_subtile_fixed(fy)} - y;
  return std::hypot(dx, dy) * 5.0 <= r;
}

// value + n x 256 held to the maximum, in 64 bits.
std::int64_t raised(std::int64_t value, std::int64_t n, std::int64_t maximum) {
  return std::min(rules::internal::add_sat(value, rules::internal::mul_sat(n, 256)), maximum);
}

bool town_here(const Level* level) { return level != nullptr && rules::is_town_level(level->id); }

}  // namespace

void Fight::merc_aura_tick(std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  if (h.mercenary && h.mercenary->life > 0 && !h.mercenary->removed &&
      h.mercenary_turn.started_aura > 0 && tick >= h.mercenary_aura_pulse) {
    const rules::Skill* row = game->skills.get(h.mercenary_turn.started_aura);
    if (row != nullptr && row->aura) {
      for (std::size_t k = 0; k < h.hireling_values.skills.size(); ++k) {
        const std::int32_t c = h.hireling_values.skill_levels[k];
        if (h.hireling_values.skills[k] != row->id || c <= 0 || !h.mercenary) continue;
        h.mercenary_aura_pulse = aura_next_pulse(*row, c, tick);
        rules::CalcEnv env = merc_calc_env();
        const float x = from_subtile_fixed(h.mercenary->motion.x);
        const float y = from_subtile_fixed(h.mercenary->motion.y);
        if (row->srvdofunc == 65) {
          aura_heal_pulse(*row, c, env, x, y, false);
        } else {
          aura_damage_pulse(*row, c, env, x, y, {0, 0, 0, 0}, merc_source(), tick);
        }
      }
    }
  }

  const rules::Skill* row = h.aura_skill >= 0 ? game->skills.get(h.aura_skill) : nullptr;
  if (row == nullptr || !row->aura || tick < h.aura_pulse_tick || hero_dead()) return;
  const std::int32_t c = skill_level_hook ? skill_level_hook(row->id) : 1;
  if (c <= 0) return;
  rules::CalcEnv env = calc_env();
  const auto at_level = [&](const rules::CalcProgram& p) {
    return rules::eval_calc(game->skills, p, env, row->id, c, 0);
  };
  h.aura_pulse_tick = aura_next_pulse(*row, c, tick);
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  const bool town = town_here(level());
  if (row->srvdofunc == 65) {
    aura_heal_pulse(*row, c, env, hx, hy, true);
    return;
  }
  if (row->srvdofunc == 82) {
    if (town) return;
    const std::int32_t r = at_level(row->aurarangecalc);
    if (r <= 0) return;
    for (Monster& m : monsters) {
      if (m.class_id < 0 || static_cast<std::size_t>(m.class_id) >= game->mon_stats.size())
        continue;
      const MonStatsRow& mrow = game->mon_stats[static_cast<std::size_t>(m.class_id)];
      if (mrow.noaura || !(m.life <= 0 || m.removed) || m.mode != "DD" || !mrow.corpse_sel)
        continue;
      if (m.corpse_used || m.corpse_blocked) continue;
      if (!within(subtile(m.motion.x), subtile(m.motion.y), subtile(h.motion.x),
                  subtile(h.motion.y), r)) {
        continue;
      }
      if (!skill_may_target(*row, m, hx, hy, m.side == 2)) continue;
      const std::uint32_t draw = h.rng.next();
      if (static_cast<std::int64_t>(draw % 100u) < at_level(row->calc[0])) {
        m.corpse_used = true;
        auto& sheet = h.character.sheet;
        sheet[kLifeSlot] = raised(sheet[kLifeSlot], at_level(row->calc[1]), sheet[kMaxLifeSlot]);
        sheet[kManaSlot] = raised(sheet[kManaSlot], at_level(row->calc[2]), sheet[kMaxManaSlot]);
      }
    }
    return;
  }
  const std::int32_t cost = aura_pulse_cost(*row, c);
  if (cost > 0 && row->srvdofunc == 66 && !town) {
    const bool blood = blood_mana_active();
    std::int64_t& mana = h.character.sheet[kManaSlot];
    const std::int64_t pool = blood ? h.character.sheet[kLifeSlot] : mana;
    const std::int32_t reach = at_level(row->aurarangecalc);
    bool has_lines = false;
    for (std::size_t k = 0; k < row->aurastat.size() && !row->aurastate.empty(); ++k) {
      if (row->aurastat[k] >= 0 && at_level(row->aurastatcalc[k]) != 0) has_lines = true;
    }
    bool found = false;
    if (pool >= cost && has_lines && reach > 0) {
      for (const Monster& m : monsters) {
        if (within(subtile(m.motion.x), subtile(m.motion.y), subtile(h.motion.x),
                   subtile(h.motion.y), reach) &&
            skill_may_target(*row, m, hx, hy, m.side == 2)) {
          found = true;
          break;
        }
      }
      if (found) {
        if (blood) {
          pay_life_cost(cost);
        } else {
          mana = rules::internal::add_sat(mana, -std::int64_t{cost});
        }
      }
    }
    h.aura_active = found ? 1 : 0;
  }
  aura_damage_pulse(*row, c, env, hx, hy, h.enemy_resist_reductions, hero_source(), tick);
}

void Fight::aura_heal_pulse(const rules::Skill& skill, std::int32_t level, rules::CalcEnv& env,
                            float x, float y, bool hero_pays) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  auto& sheet = h.character.sheet;
  const std::int32_t cost = hero_pays ? skill.raw_mana_cost(level) : 0;
  if (sheet[kManaSlot] < cost) {
    h.aura_active = 0;
    return;
  }
  const std::int32_t r =
      rules::eval_calc(game->skills, skill.aurarangecalc, env, skill.id, level, 0);
  bool changed = false;
  for (std::size_t k = 0; k < skill.aurastat.size(); ++k) {
    if (skill.aurastat[k] != 6) continue;
    const std::int32_t g =
        rules::eval_calc(game->skills, skill.aurastatcalc[k], env, skill.id, level, 0);
    if (unit_within(h.motion.x, h.motion.y, x, y, r)) {
      const std::int64_t before = sheet[kLifeSlot];
      sheet[kLifeSlot] = std::min(sheet[kMaxLifeSlot], rules::internal::add_sat(before, g));
      changed = changed || sheet[kLifeSlot] != before;
    }
    if (h.mercenary && h.mercenary->life > 0 && !h.mercenary->removed &&
        unit_within(h.mercenary->motion.x, h.mercenary->motion.y, x, y, r)) {
      Monster& m = *h.mercenary;
      const std::int32_t before = m.life;
      m.life = clamp32(std::min<std::int64_t>(merc_max_life(), std::int64_t{m.life} + (g >> 8)));
      changed = changed || m.life != before;
    }
  }
  if (cost >= 1) {
    if (changed) {
      if (blood_mana_active()) {
        pay_life_cost(cost);
      } else {
        sheet[kManaSlot] = rules::internal::add_sat(sheet[kManaSlot], -std::int64_t{cost});
      }
    }
    h.aura_active = changed ? 1 : 0;
  }
}

void Fight::aura_damage_pulse(const rules::Skill& skill, std::int32_t level, rules::CalcEnv& env,
                              float x, float y, const std::array<std::int32_t, 4>& reductions,
                              std::int32_t attacker, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  if ((skill.srvdofunc != 66 && skill.srvdofunc != 81) || skill.e_type > 4) return;
  if (town_here(this->level())) return;
  Hero& h = *current_hero;
  rules::SkillDamage part;
  part.element_type = skill.e_type;
  const std::int32_t low =
      game->skills.element_damage(skill, env, level, rules::kDamageMin, 0, false);
  const std::int32_t high =
      game->skills.element_damage(skill, env, level, rules::kDamageMax, 0, false);
  part.element_length = game->skills.element_length(skill, env, level, 0);
  rules::Rng& gen = attacker == merc_source() && h.mercenary ? h.mercenary->rng : h.rng;
  const std::int32_t amount = rules::roll_range(low, high, gen);
  part.element_min = amount;
  part.element_max = amount;
  const std::int32_t r =
      rules::eval_calc(game->skills, skill.aurarangecalc, env, skill.id, level, 0);
  if (r <= 0) return;
  const bool eats = skill.srvdofunc == 81;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    Monster& m = monsters[i];
    if (m.class_id < 0 || static_cast<std::size_t>(m.class_id) >= game->mon_stats.size()) continue;
    // The one per-difficulty column read here: the row's cold effect.
    if (eats && cold_effect(*game, m) >= 0) continue;
    if (!within(subtile(m.motion.x), subtile(m.motion.y), subtile_of_tile(x), subtile_of_tile(y),
                r) ||
        !skill_may_target(skill, m, x, y, m.side == 2)) {
      continue;
    }
    if (m.side != 2) {
      const rules::DefenseValues stats = monster_stats(i, true, tick);
      rules::HitResult start;
      start.hit = 1;
      start.physical_raw = -1;
      start.rolled_physical = -1;
      const rules::HitResult hit =
          rules::roll_hit_damage(part, stats, reductions, gen, start, nullptr);
      hit_monster(i, hit, false, tick, attacker);
    }
    if (eats) monsters[i].corpse_blocked = monsters[i].rng.next() % 100u < 20u;
  }
}

bool Fight::in_hero_aura(const Monster& monster) const {
  if (game == nullptr || current_hero == nullptr) return false;
  const Hero& h = *current_hero;
  const rules::Skill* row = game->skills.get(h.aura_skill);
  if (row == nullptr || !row->aura) return false;
  const std::int32_t level = skill_level_hook ? skill_level_hook(row->id) : 1;
  const std::int32_t r =
      rules::eval_calc(game->skills, row->aurarangecalc, calc_env(), row->id, level, 0);
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  return unit_within(monster.motion.x, monster.motion.y, hx, hy, r) &&
         skill_may_target(*row, monster, hx, hy, false);
}

}  // namespace krv::game
