#include "game/data/skill_bonuses.hpp"

#include <algorithm>

#include "game/data/calc.hpp"
#include "game/data/internal/wrap.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"

namespace krv::rules {

namespace {

using internal::wrap_add;
using internal::wrap_div;
using internal::wrap_mul;
using internal::wrap_narrow;

constexpr std::int32_t kStatClassSkills = 83;
constexpr std::int32_t kStatOneSkill = 97;
constexpr std::int32_t kStatClassOnlySkill = 107;
constexpr std::int32_t kStatElementSkills = 126;
constexpr std::int32_t kStatAllSkills = 127;
constexpr std::int32_t kStatTabSkills = 188;
constexpr std::int32_t kStatCharged = 325;
// "srvdofunc" of the rows whose passive columns mean something else.
constexpr std::int32_t kNoPassiveDoFunc = 58;
// Stat-granted levels of one skill count up to this for the skill's own class.
constexpr std::int32_t kOwnSkillCap = 3;
constexpr std::int32_t kMaxCharges = 3;

bool belongs_to(const Skill& skill, std::int32_t cls) {
  if (cls < 0 || cls >= static_cast<std::int32_t>(game::kClassCodes.size())) return false;
  return !skill.charclass.empty() && skill.charclass == game::kClassCodes[cls];
}

// The stat 126 parameter that names the skill's element; 0 for none.
std::int32_t element_skill_code(std::int32_t e_type) {
  static constexpr std::int32_t kCodes[] = {1, 2, 4, 5, 3};
  if (e_type < 0 || e_type > 4) return 0;
  return kCodes[e_type];
}

}  // namespace

bool Skill::granted_by_stats(std::int32_t cls, std::span<const game::StatEntry> stats) const {
  const bool own = belongs_to(*this, cls);
  return std::any_of(stats.begin(), stats.end(), [&](const game::StatEntry& e) {
    if (e.param != id || e.value <= 0) return false;
    return e.stat == kStatOneSkill || (e.stat == kStatClassOnlySkill && own);
  });
}

std::int32_t Skill::stat_bonus_levels(std::int32_t cls,
                                      std::span<const game::StatEntry> stats) const {
  const bool own = belongs_to(*this, cls);
  const std::int32_t element = element_skill_code(e_type);
  std::int32_t sum = 0;
  std::int32_t one_skill = 0;
  for (const game::StatEntry& e : stats) {
    switch (e.stat) {
      case kStatClassSkills:
        if (own && e.param == cls) sum = wrap_add(sum, e.value);
        break;
      case kStatOneSkill:
        if (e.param == id) one_skill = wrap_add(one_skill, e.value);
        break;
      case kStatClassOnlySkill:
        if (e.param == id) sum = wrap_add(sum, e.value);
        break;
      case kStatElementSkills:
        if (element != 0 && e.param == element) sum = wrap_add(sum, e.value);
        break;
      case kStatAllSkills:
        sum = wrap_add(sum, e.value);
        break;
      case kStatTabSkills:
        if (own && skill_page > 0 && e.param == wrap_add(skill_page - 1, wrap_mul(8, cls))) {
          sum = wrap_add(sum, e.value);
        }
        break;
      default:
        break;
    }
  }
  if (own) one_skill = std::min(one_skill, kOwnSkillCap);
  return wrap_add(sum, one_skill);
}

std::vector<PassiveStat> passive_skill_stats(const game::Skills& skills, const CalcEnv& env) {
  std::vector<PassiveStat> out;
  if (!env.skill_level) return out;
  for (const Skill& row : skills.rows) {
    if (row.id < 0 || row.passivestat[0] < 0 || !row.summon.empty() ||
        row.srvdofunc == kNoPassiveDoFunc) {
      continue;
    }
    const std::int32_t level = env.skill_level(row.id);
    if (level <= 0) continue;
    for (std::size_t n = 0; n < row.passivestat.size(); ++n) {
      if (row.passivestat[n] < 0) break;
      out.push_back({row.passivestat[n],
                     eval_calc(skills, row.passivecalc[n], env, row.id, level, 0),
                     row.passiveitype});
    }
  }
  return out;
}

std::vector<std::pair<std::int32_t, std::int32_t>> special_aura_stats(std::int32_t kind,
                                                                      std::int32_t value) {
  // clang-format off
  switch (kind) {
    case 0: return {{36, -100}};
    case 1: return {{25, -50}};
    case 4: return {{67, value}, {25, -50}, {36, -50}, {68, value}};
    default: return {};
  }
  // clang-format on
}

ChargeBonus charge_bonus_values(const game::Skills& skills, const Skill& skill, const CalcEnv& env,
                                std::int32_t level, std::int32_t charges) {
  ChargeBonus b;
  if (level < 1 || charges < 1) return b;
  const std::int32_t c = std::min(charges, kMaxCharges);
  const auto calc = [&](const CalcProgram& p) {
    return eval_calc(skills, p, env, skill.id, level, 0);
  };
  for (std::size_t n = 0; n < skill.aurastat.size(); ++n) {
    if (skill.aurastat[n] == kStatCharged) {
      b.stat325_total = wrap_add(b.stat325_total, wrap_mul(c, calc(skill.aurastatcalc[n])));
    }
  }
  switch (skill.prgdam) {
    case 1:
      b.calc1_bonus = wrap_mul(c, calc(skill.calc[0]));
      break;
    case 2: {
      std::int32_t v = wrap_add(wrap_mul(level - 1, skill.param[1]), skill.param[0]);
      if (c == 3) v = wrap_mul(v, 2);
      b.linear_first = v;
      b.linear_second = c >= 2 ? v : 0;
      break;
    }
    case 4:
      b.element_type = skill.e_type;
      b.element_min = skills.element_damage(skill, env, level, kDamageMin, 0, false) >> 8;
      b.element_max = skills.element_damage(skill, env, level, kDamageMax, 0, false) >> 8;
      b.element_length = skills.element_length(skill, env, level, 0);
      if (skill.e_type == 2 && c == 3 && skill.param[4] != 0) {
        b.length_per_param5 = wrap_div(b.element_length, skill.param[4]);
      }
      b.calc1_value = std::max(calc(skill.calc[0]), 0);
      break;
    default:
      break;
  }
  return b;
}

std::int32_t calc_index_for_target(bool first, bool second, bool third) {
  if (first) return 3;
  if (second) return 2;
  if (third) return 1;
  return 0;
}

std::int32_t movement_skill_rate(std::int32_t base, std::int32_t speed, std::int32_t bonus,
                                 bool halved, std::int32_t extra) {
  if (base > 0) {
    const std::int32_t gain = wrap_narrow(std::int64_t{speed} * 100 / base);
    bonus = wrap_add(wrap_add(bonus, gain), -100);
  }
  const std::int32_t p = std::max(wrap_add(bonus, halved ? 50 : 100), 50);
  return mul_div(wrap_narrow(std::int64_t{speed} * 256), wrap_add(p, extra), 100);
}

std::int32_t attack_length_bracket(std::int32_t frames) {
  if (frames < 12) return 4;
  if (frames < 15) return 6;
  if (frames < 18) return 8;
  if (frames < 20) return 10;
  if (frames <= 22) return 12;
  if (frames < 26) return 14;
  return 16;
}

}  // namespace krv::rules
