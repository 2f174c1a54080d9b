#include "game/data/skill_bonuses.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/data/calc.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"

namespace krv::rules {
namespace {

using game::StatEntry;

CalcProgram constant(const std::string& text) {
  const CalcNames names;
  return compile_calc(text, names, nullptr);
}

// A "pal" skill (class 3) with id 7 on skill page 3.
Skill paladin_skill() {
  Skill s;
  s.id = 7;
  s.charclass = "pal";
  s.skill_page = 3;
  return s;
}

TEST(SkillStatBonusLevels, EachStatAndItsParameter) {
  Skill own = paladin_skill();
  struct Case {
    const char* name;
    std::int32_t cls;
    std::int32_t e_type;
    std::vector<StatEntry> stats;
    std::int32_t levels;
  };
  const Case kCases[] = {
      {"97 capped for the own class", 3, -1, {{97, 7, 5}}, 3},
      {"97 whole for another class", 1, -1, {{97, 7, 5}}, 5},
      {"97 entries add up before the cap", 3, -1, {{97, 7, 2}, {97, 7, 2}}, 3},
      {"97 for another skill", 3, -1, {{97, 8, 5}}, 0},
      {"negative 97 is not raised", 3, -1, {{97, 7, -4}}, -4},
      {"127 whatever the parameter", 1, -1, {{127, 99, 2}}, 2},
      {"83 for the own class only", 3, -1, {{83, 3, 2}, {83, 1, 5}}, 2},
      {"83 on a foreign skill", 1, -1, {{83, 1, 2}}, 0},
      {"107 for the skill id", 1, -1, {{107, 7, 4}, {107, 6, 9}}, 4},
      {"188 with page 3 of class 3", 3, -1, {{188, 8 * 3 + 2, 6}}, 6},
      {"188 of another page", 3, -1, {{188, 8 * 3 + 1, 6}}, 0},
      {"188 on a foreign skill", 1, -1, {{188, 8 * 1 + 2, 6}}, 0},
      {"126 fire is parameter 1", 3, 0, {{126, 1, 2}, {126, 2, 9}}, 2},
      {"126 cold is parameter 4", 3, 2, {{126, 4, 2}, {126, 3, 9}}, 2},
      {"126 poison is parameter 5", 3, 3, {{126, 5, 2}}, 2},
      {"126 magic is parameter 3", 3, 4, {{126, 3, 2}, {126, 5, 9}}, 2},
      {"126 without an element", 3, -1, {{126, 0, 2}, {126, 3, 9}}, 0},
      {"126 of an unknown element", 3, 5, {{126, 0, 2}, {126, 3, 9}}, 0},
      {"other stats add nothing", 3, -1, {{0, 7, 5}, {98, 7, 5}}, 0},
      {"the sum with the capped 97", 3, -1, {{127, 0, 1}, {97, 7, 9}, {107, 7, 2}}, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    own.e_type = c.e_type;
    EXPECT_EQ(own.stat_bonus_levels(c.cls, c.stats), c.levels);
  }
  // A skill of no class never counts as the class's own.
  Skill none = paladin_skill();
  none.charclass.clear();
  const std::vector<StatEntry> capped = {{97, 7, 5}, {188, 2, 4}};
  EXPECT_EQ(none.stat_bonus_levels(0, capped), 5);
  // Sums wrap as 32-bit words.
  const std::vector<StatEntry> huge = {{127, 0, INT_MAX}, {127, 0, 1}};
  EXPECT_EQ(own.stat_bonus_levels(3, huge), INT_MIN);
}

TEST(SkillGrantedByStats, NinetySevenOrOwnClassOneHundredSeven) {
  const Skill s = paladin_skill();
  struct Case {
    const char* name;
    std::int32_t cls;
    std::vector<StatEntry> stats;
    bool granted;
  };
  const Case kCases[] = {
      {"97 for the skill", 1, {{97, 7, 1}}, true},
      {"97 of value 0", 3, {{97, 7, 0}}, false},
      {"97 for another skill", 3, {{97, 6, 1}}, false},
      {"107 of the own class", 3, {{107, 7, 1}}, true},
      {"107 of a foreign class", 1, {{107, 7, 1}}, false},
      {"127 grants nothing", 3, {{127, 7, 1}}, false},
      {"empty list", 3, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.granted_by_stats(c.cls, c.stats), c.granted);
  }
}

TEST(PassiveSkillStats, RowsLevelsAndTheFirstNegativeStat) {
  game::Skills skills;
  skills.rows.resize(6);
  for (std::int32_t i = 0; i < 6; ++i) {
    Skill& r = skills.rows[static_cast<std::size_t>(i)];
    r.id = i;
    r.passivestat = {10 + i, 20 + i, -1, 40, 50};
    r.passivecalc[0] = constant("3");
    r.passivecalc[1] = constant("4");
    r.passivecalc[3] = constant("9");
    r.passiveitype = "weap";
  }
  skills.rows[1].summon = "golem";
  skills.rows[2].srvdofunc = 58;
  skills.rows[3].passivestat[0] = -1;
  skills.rows[5].id = -1;  // a gap
  CalcEnv env;
  const std::vector<std::int32_t> levels = {2, 2, 2, 2, 0, 2};
  env.skill_level = [&](std::int32_t id) { return levels[static_cast<std::size_t>(id)]; };
  const std::vector<PassiveStat> expected = {{10, 3, "weap"}, {20, 4, "weap"}};
  EXPECT_EQ(passive_skill_stats(skills, env), expected);

  env.skill_level = nullptr;
  EXPECT_TRUE(passive_skill_stats(skills, env).empty());
}

TEST(SpecialAuraStats, Kinds) {
  using List = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(special_aura_stats(0, 9), (List{{36, -100}}));
  EXPECT_EQ(special_aura_stats(1, 9), (List{{25, -50}}));
  EXPECT_EQ(special_aura_stats(4, 9), (List{{67, 9}, {25, -50}, {36, -50}, {68, 9}}));
  EXPECT_TRUE(special_aura_stats(2, 9).empty());
  EXPECT_TRUE(special_aura_stats(-1, 9).empty());
}

TEST(ChargeBonusValues, ByProgressiveKind) {
  game::Skills skills;
  skills.rows.resize(1);
  Skill& s = skills.rows[0];
  s.id = 0;
  s.aurastat = {325, 5, 325, -1, -1, -1};
  s.aurastatcalc[0] = constant("2");
  s.aurastatcalc[1] = constant("50");
  s.aurastatcalc[2] = constant("3");
  s.calc[0] = constant("-6");
  s.param[0] = 10;
  s.param[1] = 4;
  s.param[4] = 4;
  s.e_type = 2;
  s.hit_shift = 8;
  s.e_min = 3;
  s.e_max = 7;
  s.e_len = 50;
  const CalcEnv env;

  EXPECT_EQ(charge_bonus_values(skills, s, env, 0, 2), ChargeBonus{});
  EXPECT_EQ(charge_bonus_values(skills, s, env, 3, 0), ChargeBonus{});

  s.prgdam = 0;
  ChargeBonus b = charge_bonus_values(skills, s, env, 3, 2);
  EXPECT_EQ(b.stat325_total, 10);  // 2 charges x (2 + 3)
  EXPECT_EQ(b.calc1_bonus, 0);

  s.prgdam = 1;
  EXPECT_EQ(charge_bonus_values(skills, s, env, 3, 2).calc1_bonus, -12);

  s.prgdam = 2;
  b = charge_bonus_values(skills, s, env, 3, 1);
  EXPECT_EQ(b.linear_first, 18);
  EXPECT_EQ(b.linear_second, 0);
  b = charge_bonus_values(skills, s, env, 3, 2);
  EXPECT_EQ(b.linear_first, 18);
  EXPECT_EQ(b.linear_second, 18);
  b = charge_bonus_values(skills, s, env, 3, 3);
  EXPECT_EQ(b.linear_first, 36);
  EXPECT_EQ(b.linear_second, 36);
  // Counts above 3 count as 3.
  EXPECT_EQ(charge_bonus_values(skills, s, env, 3, 5), b);

  s.prgdam = 4;
  b = charge_bonus_values(skills, s, env, 1, 3);
  ChargeBonus expected;
  expected.stat325_total = 15;
  expected.element_type = 2;
  expected.element_min = 3;
  expected.element_max = 7;
  expected.element_length = 50;
  expected.length_per_param5 = 12;
  expected.calc1_value = 0;  // -6 raised to 0
  EXPECT_EQ(b, expected);
  // The length share needs three charges of a cold skill.
  EXPECT_EQ(charge_bonus_values(skills, s, env, 1, 2).length_per_param5, 0);
  s.param[4] = 0;
  EXPECT_EQ(charge_bonus_values(skills, s, env, 1, 3).length_per_param5, 0);
}

TEST(SkillNumericRules, CalcIndexMovementRateAndAttackBracket) {
  EXPECT_EQ(calc_index_for_target(true, true, true), 3);
  EXPECT_EQ(calc_index_for_target(false, true, true), 2);
  EXPECT_EQ(calc_index_for_target(false, false, true), 1);
  EXPECT_EQ(calc_index_for_target(false, false, false), 0);

  struct Rate {
    std::int32_t base, speed, bonus;
    bool halved;
    std::int32_t extra, rate;
  };
  const Rate kRates[] = {
      {0, 10, 0, false, 0, 2560},
      {0, 10, 0, true, 0, 1280},
      {0, 10, -80, false, 0, 1280},
      {5, 10, 0, false, 0, 5120},
      {0, 10, 0, false, 50, 3840},
      // speed x 256 wraps as the game's word instead of overflowing.
      {0, INT_MAX, 0, false, 0, -256},
      {INT_MAX, INT_MIN, 0, false, 0, 0},
  };
  for (const Rate& r : kRates) {
    SCOPED_TRACE(testing::Message() << r.base << " " << r.speed << " " << r.bonus);
    EXPECT_EQ(movement_skill_rate(r.base, r.speed, r.bonus, r.halved, r.extra), r.rate);
  }

  const std::pair<std::int32_t, std::int32_t> kBrackets[] = {
      {INT_MIN, 4}, {11, 4},  {12, 6},  {14, 6},  {15, 8},  {17, 8},  {18, 10},
      {19, 10},     {20, 12}, {22, 12}, {23, 14}, {25, 14}, {26, 16}, {INT_MAX, 16}};
  for (const auto& [frames, bracket] : kBrackets) {
    SCOPED_TRACE(frames);
    EXPECT_EQ(attack_length_bracket(frames), bracket);
  }
}

}  // namespace
}  // namespace krv::rules
