// The formula environments of the hero and its mercenary, and the missile values formulas read.
#include "game/fight/calc_env.hpp"

#include <memory>

#include "game/data/game_data.hpp"
#include "game/data/missile_damage.hpp"
#include "game/data/skill_values.hpp"

namespace krv::game {

namespace {

// Sums in 32-bit two's complement, as the formula evaluator does.
std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }

std::int32_t range_at(const MissilesRow& row, std::int32_t level) {
  return wrap(u(row.range) + u(level) * u(row.lev_range));
}
std::int32_t linear(std::int32_t a, std::int32_t b, std::int32_t level) {
  return wrap((u(level) - 1u) * u(b) + u(a));
}
// Closed form, so a huge level from a formula costs nothing.
std::int32_t length_steps(const MissilesRow& row, std::int32_t level) {
  return wrap(u(row.e_len) + u(rules::LengthSteps{row.e_lev_len}.total(level)));
}

const MissilesRow* missile_by_name(const GameData& game, const std::string& name) {
  if (name.empty()) return nullptr;
  const auto it = game.missiles.find(name);
  return it == game.missiles.end() ? nullptr : &it->second;
}

}  // namespace

std::int32_t skill_desc_missile_value(const GameData& game, const rules::CalcEnv& env,
                                      const rules::Skill& skill, std::int32_t code,
                                      std::int32_t level) {
  auto missile = [&](std::int32_t k) -> const MissilesRow* {
    if (k < 0 || k > 2) return nullptr;
    return missile_by_name(game, skill.descmissile[static_cast<std::size_t>(k)]);
  };
  if (code >= 35 && code <= 37) {
    const MissilesRow* m = missile(code - 35);
    return m == nullptr ? 0 : range_at(*m, level);
  }
  if (level < 1) return 0;
  if (code >= 26 && code <= 34) {
    const MissilesRow* m = missile((code - 26) / 3);
    if (m == nullptr) return 0;
    switch ((code - 26) % 3) {
      case 0:
        return missile_elemental_damage(game, *m, env, skill.id, level, rules::kDamageMin) >> 8;
      case 1:
        return missile_elemental_damage(game, *m, env, skill.id, level, rules::kDamageMax) >> 8;
      default:
        return length_steps(*m, level);
    }
  }
  if (code >= 43 && code <= 48) {
    const MissilesRow* m = missile((code - 43) / 2);
    if (m == nullptr) return 0;
    return missile_elemental_damage(game, *m, env, skill.id, level,
                                    (code - 43) % 2 == 0 ? rules::kDamageMin : rules::kDamageMax);
  }
  return 0;
}

std::int32_t missile_param(const GameData& game, const rules::CalcEnv& env, std::int32_t skill,
                           std::int32_t missile, std::int32_t code, std::int32_t level) {
  // The first name the index gave this Id, in table order.
  const MissilesRow* row = nullptr;
  for (const auto& [name, id] : game.skills.calc_names.missile_order)
    if (id == missile) {
      row = missile_by_name(game, name);
      break;
    }
  if (row == nullptr || code < 0 || code > 42) return 0;
  const MissilesRow& m = *row;
  const std::int32_t l = level;
  auto dim = [&](std::int32_t a, std::int32_t b) { return rules::diminishing_value(a, b, l); };
  auto elem = [&](int which) { return missile_elemental_damage(game, m, env, skill, l, which); };
  auto phys = [&](int which) { return missile_physical_damage(game, m, env, skill, l, which); };
  // clang-format off
  switch (code) {
    case 0: case 1: case 2: case 3: return m.param[static_cast<std::size_t>(code)];
    case 4: return m.param5;
    case 5: case 6: case 7: case 8: case 9: return m.clt_param[static_cast<std::size_t>(code - 5)];
    case 10: return m.s_hit_par1;
    case 11: return m.s_hit_par2;
    case 12: return m.s_hit_par3;
    case 13: case 14: case 15: return m.c_hit_par[static_cast<std::size_t>(code - 13)];
    case 16: return m.d_param1;
    case 17: return m.d_param2;
    case 18: return l;
    case 19: return elem(rules::kDamageMin) >> 8;
    case 20: return elem(rules::kDamageMax) >> 8;
    case 21: return length_steps(m, l);
    case 22: return elem(rules::kDamageMin);
    case 23: return elem(rules::kDamageMax);
    case 24: return phys(rules::kDamageMin) >> 8;
    case 25: return phys(rules::kDamageMax) >> 8;
    case 26: return phys(rules::kDamageMin);
    case 27: return phys(rules::kDamageMax);
    case 28: return range_at(m, l);
    case 29: return linear(m.param[0], m.param[1], l);
    case 30: return dim(m.param[0], m.param[1]);
    case 31: return linear(m.param[2], m.param[3], l);
    case 32: return dim(m.param[2], m.param[3]);
    case 33: return linear(m.clt_param[0], m.clt_param[1], l);
    case 34: return dim(m.clt_param[0], m.clt_param[1]);
    case 35: return linear(m.clt_param[2], m.clt_param[3], l);
    case 36: return dim(m.clt_param[2], m.clt_param[3]);
    case 37: return linear(m.s_hit_par1, m.s_hit_par2, l);
    case 38: return dim(m.s_hit_par1, m.s_hit_par2);
    case 39: return linear(m.c_hit_par[0], m.c_hit_par[1], l);
    case 40: return dim(m.c_hit_par[0], m.c_hit_par[1]);
    case 41: return linear(m.d_param1, m.d_param2, l);
    default: return dim(m.d_param1, m.d_param2);
  }
  // clang-format on
}

namespace skill_text {

rules::CalcEnv with_missiles(const GameData& game, const rules::CalcEnv& env) {
  rules::CalcEnv out = env;
  auto shared = std::make_shared<const rules::CalcEnv>(env);
  const GameData* g = &game;
  out.desc_missile_value = [g, shared](const rules::Skill& skill, std::int32_t code,
                                       std::int32_t level) {
    return skill_desc_missile_value(*g, *shared, skill, code, level);
  };
  out.missile_value = [g, shared](std::int32_t skill, std::int32_t missile, std::int32_t code,
                                  std::int32_t level) {
    return missile_param(*g, *shared, skill, missile, code, level);
  };
  return out;
}

}  // namespace skill_text

rules::CalcEnv Fight::calc_env() const {
  rules::CalcEnv env;
  env.skill_base_level = base_level_hook;
  env.skill_level = skill_level_hook;
  const Hero* hero = current_hero;
  env.stat_value = [hero](std::int32_t stat) -> std::int32_t {
    if (hero == nullptr || stat < 0 || stat > 511) return 0;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(hero->stat_totals[static_cast<std::size_t>(stat)]));
  };
  env.unit_level = hero == nullptr ? 0 : static_cast<std::int32_t>(hero->character.sheet[12]);
  env.rng = rng;
  return env;
}

rules::CalcEnv Fight::merc_calc_env() const {
  rules::CalcEnv env;
  env.skill_base_level = [](std::int32_t) { return 0; };
  env.skill_level = [](std::int32_t) { return 0; };
  env.stat_value = [](std::int32_t) { return 0; };
  env.unit_level = current_hero == nullptr ? 0 : current_hero->hireling_values.stats.level;
  env.rng = rng;
  return env;
}

}  // namespace krv::game
