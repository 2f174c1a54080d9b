#include "game/data/skill_values.hpp"

#include <algorithm>
#include <limits>

#include "game/data/calc.hpp"
#include "game/data/internal/wrap.hpp"
#include "game/data/records.hpp"

namespace krv::rules {

namespace {

using internal::wrap_add;
using internal::wrap_div;
using internal::wrap_mul;

// The stat of the first element mastery; types 0 to 3 add their type.
constexpr std::int32_t kMasteryStat = 329;

// The sum of whole brackets below the bracket holding the level, then that bracket's share.
template <std::size_t N>
std::int32_t bracket_total(const std::array<std::int32_t, N>& steps,
                           const std::array<std::int32_t, N>& widths, std::int32_t level) {
  if (level < 2) return 0;
  std::int32_t total = 0;
  std::int32_t below = 1;  // the last level of the previous bracket
  for (std::size_t i = 0; i < N; ++i) {
    const bool last = i + 1 == N;
    const std::int32_t end = below + widths[i];
    if (last || level <= end) return wrap_add(total, wrap_mul(level - below, steps[i]));
    total = wrap_add(total, wrap_mul(widths[i], steps[i]));
    below = end;
  }
  return total;
}

// d + d * percent / 100 in wrapping 32-bit arithmetic.
std::int32_t add_raw_percent(std::int32_t d, std::int32_t percent) {
  return wrap_add(d, wrap_div(wrap_mul(d, percent), 100));
}

}  // namespace

std::int32_t LevelSteps::total(std::int32_t level) const {
  return bracket_total<5>(steps, {7, 8, 6, 6, 0}, level);
}

std::int32_t LengthSteps::total(std::int32_t level) const {
  return bracket_total<3>(steps, {7, 8, 0}, level);
}

std::int32_t shift_left_wrapped(std::int32_t value, std::int32_t shift) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)
                                   << (static_cast<std::uint32_t>(shift) & 31u));
}

namespace {

// Which operand mul_div divides first, so a large value keeps its product in range.
enum class MulDivForm { exact, divide_a, divide_b, plain };

MulDivForm mul_div_form(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (a > 0x100000) return c > (a >> 4) ? MulDivForm::exact : MulDivForm::divide_a;
  if (b > 0x10000) return c > b / 16 ? MulDivForm::exact : MulDivForm::divide_b;
  return MulDivForm::plain;
}

}  // namespace

std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return 0;
  // clang-format off
  switch (mul_div_form(a, b, c)) {
    case MulDivForm::exact:
      return static_cast<std::int32_t>(
          static_cast<std::uint32_t>(std::int64_t{a} * std::int64_t{b} / std::int64_t{c}));
    case MulDivForm::divide_a: return wrap_mul(a / c, b);
    case MulDivForm::divide_b: return wrap_mul(b / c, a);
    case MulDivForm::plain: break;
  }
  // clang-format on
  return wrap_div(wrap_mul(a, b), c);
}

std::int64_t mul_div_wide(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const auto product = [&](std::int64_t x, std::int64_t y) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(x, y, &r)) return (x < 0) == (y < 0) ? kMax : kMin;
    return r;
  };
  // Only kMin / -1 leaves the 64-bit range.
  const auto quotient = [&](std::int64_t x) { return c == -1 ? product(x, -1) : x / c; };
  // clang-format off
  switch (mul_div_form(a, b, c)) {
    case MulDivForm::divide_a: return product(quotient(a), b);
    case MulDivForm::divide_b: return product(quotient(b), a);
    case MulDivForm::exact:
    case MulDivForm::plain: break;
  }
  // clang-format on
  return quotient(product(a, b));
}

std::int32_t add_percent(std::int32_t value, std::int32_t percent) {
  return wrap_add(value, mul_div(value, percent, 100));
}

SkillDamage skill_damage(const game::Skills& skills, const Skill& skill, const CalcEnv& env,
                         std::int32_t level) {
  SkillDamage d;
  d.min = skills.physical_damage(skill, env, level, kDamageMin, 0);
  d.max = std::max(skills.physical_damage(skill, env, level, kDamageMax, 0), d.min);
  d.element_type = skill.e_type;
  if (skill.e_type >= 0) {
    d.element_min = skills.element_damage(skill, env, level, kDamageMin, 0, true);
    d.element_max =
        std::max(skills.element_damage(skill, env, level, kDamageMax, 0, true), d.element_min);
    d.element_length = skills.element_length(skill, env, level, 0);
  }
  d.src_dam = skill.src_dam;
  return d;
}

SkillDamage element_damage_record(std::int32_t type, std::int32_t min_base, std::int32_t max_base,
                                  const LevelSteps& min_steps, const LevelSteps& max_steps,
                                  std::int32_t shift, std::int32_t length_base,
                                  const LengthSteps& length_steps, std::int32_t level) {
  SkillDamage d;
  if (type < 0 || level <= 0) return d;
  d.element_type = type;
  d.element_min = shift_left_wrapped(wrap_add(min_steps.total(level), min_base), shift);
  d.element_max = std::max(shift_left_wrapped(wrap_add(max_base, max_steps.total(level)), shift),
                           d.element_min);
  d.element_length = wrap_add(length_base, length_steps.total(level));
  return d;
}

std::int32_t Skill::raw_mana_cost(std::int32_t level) const {
  if (level <= 0) return 0;
  return shift_left_wrapped(wrap_add(wrap_mul(level - 1, lvlmana), mana), manashift);
}

std::int32_t Skill::mana_cost(std::int32_t level) const {
  if (level <= 0) return 0;
  return std::max(raw_mana_cost(level), wrap_mul(minmana, 256));
}

std::int32_t Skill::payable_mana(std::int32_t level, std::int64_t caster_mana) const {
  if (mana == 0 && lvlmana == 0) return 0;
  const std::int32_t cost = mana_cost(level);
  return caster_mana >= cost ? cost : 0;
}

}  // namespace krv::rules

namespace krv::game {

using rules::add_raw_percent;
using rules::CalcEnv;
using rules::Skill;
using rules::internal::wrap_add;
using rules::internal::wrap_mul;

std::int32_t Skills::physical_damage(const Skill& skill, const CalcEnv& env, std::int32_t level,
                                     std::int32_t which, std::int32_t depth) const {
  if (level <= 0) return 0;
  const bool max = which == rules::kDamageMax;
  std::int32_t d = wrap_add((max ? skill.max_lev_dam : skill.min_lev_dam).total(level),
                            max ? skill.max_dam : skill.min_dam);
  if (!skill.dmg_sym_per_calc.empty()) {
    const std::int32_t p =
        rules::eval_calc(*this, skill.dmg_sym_per_calc, env, skill.id, level, depth + 1);
    d = add_raw_percent(d, p);
  }
  return rules::shift_left_wrapped(d, skill.hit_shift);
}

std::int32_t Skills::element_damage(const Skill& skill, const CalcEnv& env, std::int32_t level,
                                    std::int32_t which, std::int32_t depth,
                                    bool with_mastery) const {
  if (level < 1) return 0;
  const bool max = which == rules::kDamageMax;
  std::int32_t v =
      rules::shift_left_wrapped(wrap_add((max ? skill.e_max_lev : skill.e_min_lev).total(level),
                                         max ? skill.e_max : skill.e_min),
                                skill.hit_shift);
  // A one-point minimum without a first-bracket step keeps its value while the maximum grows.
  if (!skill.e_dmg_sym_per_calc.empty() && (max || v > 256 || skill.e_min_lev.steps[0] != 0)) {
    const std::int32_t p =
        rules::eval_calc(*this, skill.e_dmg_sym_per_calc, env, skill.id, level, depth + 1);
    v = wrap_add(v, rules::mul_div(v, p, 100));
  }
  if (with_mastery && env.stat_value && skill.e_type >= 0 && skill.e_type <= 3) {
    v = wrap_add(v, rules::mul_div(v, env.stat_value(rules::kMasteryStat + skill.e_type), 100));
  }
  return v;
}

std::int32_t Skills::element_length(const Skill& skill, const CalcEnv& env, std::int32_t level,
                                    std::int32_t depth) const {
  if (level <= 0) return 0;
  std::int32_t d = wrap_add(skill.e_lev_len.total(level), skill.e_len);
  if (!skill.e_len_sym_per_calc.empty()) {
    d = add_raw_percent(
        d, rules::eval_calc(*this, skill.e_len_sym_per_calc, env, skill.id, level, depth + 1));
  }
  return d;
}

std::int32_t Skills::attack_rating(const Skill& skill, const CalcEnv& env, std::int32_t level,
                                   std::int32_t depth) const {
  if (level <= 0) return 0;
  if (skill.to_hit_calc.empty())
    return wrap_add(wrap_mul(level - 1, skill.lev_to_hit), skill.to_hit);
  return rules::eval_calc(*this, skill.to_hit_calc, env, skill.id, level, depth + 1);
}

std::int32_t Skills::special_value(const Skill& skill, const CalcEnv& env,
                                   std::int32_t level) const {
  if (skill.srvstfunc == 27) return skill.param[3];
  if (skill.srvstfunc == 32) return rules::eval_calc(*this, skill.calc[2], env, skill.id, level, 0);
  return 0;
}

}  // namespace krv::game
