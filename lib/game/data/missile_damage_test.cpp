#include "game/data/missile_damage.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"

namespace krv::game {
namespace {

MissileFormula formula(const std::string& text) {
  std::string error;
  MissileFormula f{text, rules::compile_calc(text, rules::CalcNames{}, &error)};
  EXPECT_EQ(error, "") << text;
  return f;
}

TEST(MissileDamage, BaseStepsPercentAndShift) {
  struct Case {
    const char* name;
    std::int32_t base;
    std::array<std::int32_t, 5> steps;
    const char* percent;  // formula text, "" for none
    std::int32_t shift;
    std::int32_t level;
    std::int32_t damage;
  };
  const Case kCases[] = {
      {"base only, shifted by 8", 10, {}, "", 8, 1, 10 << 8},
      {"two steps of level 3", 10, {2, 0, 0, 0, 0}, "", 8, 3, 14 << 8},
      {"percent of the sum", 10, {2, 0, 0, 0, 0}, "50", 8, 3, 21 << 8},
      {"a formula giving 0 adds nothing", 10, {}, "0", 0, 1, 10},
      {"a negative percent truncates toward zero", 3, {}, "-50", 0, 1, 2},
      {"the shift takes its low five bits", 3, {}, "", 33, 1, 6},
      {"the steps wrap past int32", INT_MAX, {1, 0, 0, 0, 0}, "", 0, 2, INT_MIN},
      {"the percent product runs in 64 bits and wraps", 1 << 30, {}, "1000", 0, 1, -(1 << 30)},
      {"the shift wraps", 3 << 29, {}, "", 2, 1, INT_MIN},
  };
  GameData game;
  game.skills.rows.resize(1);
  game.skills.rows[0].id = 0;
  const rules::CalcEnv env;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MissilesRow physical;
    physical.min_damage = c.base;
    physical.max_damage = 77;  // the minimum side is what these rows check
    physical.min_lev_dam = c.steps;
    physical.hit_shift = c.shift;
    if (*c.percent != '\0') physical.dmg_sym_per_calc = formula(c.percent);
    EXPECT_EQ(missile_physical_damage(game, physical, env, 0, c.level, rules::kDamageMin),
              c.damage);
    // The elemental pair reads its own columns only.
    EXPECT_EQ(missile_elemental_damage(game, physical, env, 0, c.level, rules::kDamageMin), 0);

    MissilesRow elemental;
    elemental.e_max = c.base;
    elemental.min_damage = 77;
    elemental.max_e_lev = c.steps;
    elemental.hit_shift = c.shift;
    if (*c.percent != '\0') elemental.e_dmg_sym_per_calc = formula(c.percent);
    EXPECT_EQ(missile_elemental_damage(game, elemental, env, 0, c.level, rules::kDamageMax),
              c.damage);
  }
}

TEST(MissileDamage, FormulaOfAnUnknownSkillAddsNothing) {
  GameData game;
  MissilesRow row;
  row.min_damage = 10;
  row.hit_shift = 0;
  row.dmg_sym_per_calc = formula("50");
  EXPECT_EQ(missile_physical_damage(game, row, rules::CalcEnv{}, 5, 1, rules::kDamageMin), 10);
}

}  // namespace
}  // namespace krv::game
