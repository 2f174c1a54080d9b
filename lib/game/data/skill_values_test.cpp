#include "game/data/skill_values.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "game/data/calc.hpp"
#include "game/data/records.hpp"

namespace krv::rules {
namespace {

using game::Skills;

TEST(LevelSteps, SumsTheBrackets) {
  const LevelSteps steps{{1, 2, 3, 4, 5}};
  const LengthSteps length{{10, 5, 2}};
  struct Case {
    std::int32_t level, level_total, length_total;
  };
  const Case kCases[] = {{-5, 0, 0},    {1, 0, 0},     {2, 1, 10},    {8, 7, 70},    {9, 9, 75},
                         {16, 23, 110}, {17, 26, 112}, {20, 35, 118}, {22, 41, 122}, {23, 45, 124},
                         {28, 65, 134}, {29, 70, 136}, {30, 75, 138}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(steps.total(c.level), c.level_total);
    EXPECT_EQ(length.total(c.level), c.length_total);
  }
  // Large steps wrap instead of overflowing.
  EXPECT_EQ((LevelSteps{{INT_MAX, 0, 0, 0, 0}}.total(3)), -2);
}

TEST(SkillMana, CostsAndPayment) {
  Skill s;
  s.mana = 10;
  s.lvlmana = 1;
  s.manashift = 8;
  s.minmana = 12;
  struct Case {
    std::int32_t level, raw, cost;
  };
  const Case kCases[] = {{0, 0, 0}, {-1, 0, 0}, {1, 2560, 3072}, {3, 3072, 3072}, {5, 3584, 3584}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(s.raw_mana_cost(c.level), c.raw);
    EXPECT_EQ(s.mana_cost(c.level), c.cost);
  }
  EXPECT_EQ(s.payable_mana(1, 3000), 0);
  EXPECT_EQ(s.payable_mana(1, 3072), 3072);
  Skill free;
  free.minmana = 12;
  EXPECT_EQ(free.payable_mana(1, 100000), 0);
  // The shift takes the column modulo 32.
  s.manashift = 40;
  EXPECT_EQ(s.raw_mana_cost(1), 2560);
}

TEST(MulDiv, Steps) {
  struct Case {
    std::int32_t a, b, c, value;
  };
  const Case kCases[] = {
      {2000000, 3000, 7, 857142000},       {2000000, 3000, 200000, 30000},
      {100000, 60000, 100, 17050327},      {5, 7, 0, 0},
      {100, 200000, 100000, 200},          {3, 200000, 7, 85713},
      {INT_MIN, 1, -1, INT_MIN},           {-300, 50, 100, -150},
      {2000000, 2000000, -1, -1385447424},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    EXPECT_EQ(mul_div(c.a, c.b, c.c), c.value);
  }
  EXPECT_EQ(add_percent(200, 50), 300);
  EXPECT_EQ(add_percent(-200, 50), -300);
}

// The same choice of the operand divided first as mul_div, without the 32-bit wrap.
TEST(MulDivWide, SameFormsWithoutTheWrap) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t a, b, c, value;
  };
  // clang-format off
  const Case kCases[] = {
      {2560050, 50, 100, 1280000},           // a > 0x100000: (a / 100) x 50, not 1280025
      {2000000, 3000, 200000, 30000},        // c > a / 16: the exact quotient
      {100000, 60000, 100, 60000000},        // the product no longer wraps
      {1000, 70050, 100, 700000},            // b > 0x10000: (b / 100) x a, not 700500
      {3, 200000, 7, 85713},                 // (200000 / 7) x 3
      {5, 7, 0, 0},                          // c = 0
      {-300, 50, 100, -150},                 // truncates toward zero
      {2147483392, 2147483647, 100, 46116852689555951},
      {kMin, 1, -1, kMax},                   // saturates
      {kMax, kMax, 1, kMax},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    EXPECT_EQ(mul_div_wide(c.a, c.b, c.c), c.value);
  }
}

// A skills table of one row, id 0, set up by the case.
struct OneSkill {
  Skills skills;
  CalcNames names;

  OneSkill() {
    skills.rows.resize(1);
    skills.rows[0].id = 0;
  }
  Skill& row() { return skills.rows[0]; }
  CalcProgram formula(const std::string& text) { return compile_calc(text, names, nullptr); }
};

TEST(SkillDamageValues, PhysicalAndElementDamage) {
  OneSkill t;
  Skill& s = t.row();
  s.hit_shift = 8;
  s.min_dam = 2;
  s.max_dam = 1;
  s.min_lev_dam.steps = {1, 1, 1, 1, 1};
  const CalcEnv env;
  EXPECT_EQ(t.skills.physical_damage(s, env, 3, kDamageMin, 0), 1024);
  EXPECT_EQ(t.skills.physical_damage(s, env, 0, kDamageMin, 0), 0);
  s.dmg_sym_per_calc = t.formula("50");
  EXPECT_EQ(t.skills.physical_damage(s, env, 3, kDamageMin, 0), 1536);

  // A maximum column below the minimum gives maximum = minimum; no element without a type.
  const SkillDamage d = skill_damage(t.skills, s, env, 3);
  EXPECT_EQ(d, (SkillDamage{1536, 1536, -1, 0, 0, 0, 128, 0, 0}));
  EXPECT_EQ(SkillDamage{}.element_type, -1);

  // A one-point minimum without a first-bracket step keeps its value while the maximum grows.
  s.e_type = 0;
  s.e_min = 1;
  s.e_max = 2;
  s.e_dmg_sym_per_calc = t.formula("100");
  EXPECT_EQ(t.skills.element_damage(s, env, 1, kDamageMin, 0, false), 256);
  EXPECT_EQ(t.skills.element_damage(s, env, 1, kDamageMax, 0, false), 1024);
  s.e_min_lev.steps[0] = 1;
  EXPECT_EQ(t.skills.element_damage(s, env, 1, kDamageMin, 0, false), 512);
  s.e_min_lev.steps[0] = 0;
  s.e_min = 2;
  EXPECT_EQ(t.skills.element_damage(s, env, 1, kDamageMin, 0, false), 1024);

  // Mastery: stat 329 + type, for types 0 to 3 only.
  CalcEnv mastery;
  mastery.stat_value = [](std::int32_t stat) { return stat == 329 ? 50 : stat == 333 ? 1000 : 0; };
  EXPECT_EQ(t.skills.element_damage(s, mastery, 1, kDamageMin, 0, true), 1536);
  EXPECT_EQ(t.skills.element_damage(s, mastery, 1, kDamageMin, 0, false), 1024);
  s.e_type = 4;
  EXPECT_EQ(t.skills.element_damage(s, mastery, 1, kDamageMin, 0, true), 1024);

  s.e_len = 25;
  s.e_lev_len.steps = {5, 0, 0};
  s.e_len_sym_per_calc = t.formula("10");
  EXPECT_EQ(t.skills.element_length(s, env, 3, 0), 38);
  EXPECT_EQ(t.skills.element_length(s, env, 0, 0), 0);
}

TEST(SkillDamageValues, AttackRatingAndSpecialValue) {
  OneSkill t;
  Skill& s = t.row();
  s.to_hit = 15;
  s.lev_to_hit = 5;
  s.param[3] = 77;
  const CalcEnv env;
  EXPECT_EQ(t.skills.attack_rating(s, env, 3, 0), 25);
  EXPECT_EQ(t.skills.attack_rating(s, env, 0, 0), 0);
  s.to_hit_calc = t.formula("9");
  EXPECT_EQ(t.skills.attack_rating(s, env, 3, 0), 9);

  s.calc[2] = t.formula("31");
  struct Case {
    std::int32_t srvstfunc, level, value;
  };
  const Case kCases[] = {{27, 1, 77}, {27, 40, 77}, {27, 0, 77},
                         {32, 5, 31}, {0, 5, 0},    {28, 5, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.srvstfunc << " " << c.level);
    s.srvstfunc = c.srvstfunc;
    EXPECT_EQ(t.skills.special_value(s, env, c.level), c.value);
  }
}

TEST(SkillDamageValues, ElementRecordFromColumns) {
  const LevelSteps min_steps{{1, 0, 0, 0, 0}};
  const LevelSteps max_steps{{2, 0, 0, 0, 0}};
  const LengthSteps length{{3, 0, 0}};
  EXPECT_EQ(element_damage_record(-1, 1, 2, min_steps, max_steps, 8, 10, length, 5), SkillDamage{});
  EXPECT_EQ(element_damage_record(1, 1, 2, min_steps, max_steps, 8, 10, length, 0), SkillDamage{});
  EXPECT_EQ(element_damage_record(1, 1, 2, min_steps, max_steps, 8, 10, length, 3),
            (SkillDamage{0, 0, 1, 768, 1536, 16, 0, 0, 0}));
  // A maximum below the minimum is raised to it.
  EXPECT_EQ(element_damage_record(2, 9, 0, min_steps, max_steps, 0, 0, length, 1),
            (SkillDamage{0, 0, 2, 9, 9, 0, 0, 0, 0}));
}

TEST(SkillCalcCode, BuiltInCodes) {
  OneSkill t;
  Skill& s = t.row();
  s.param = {10, 2, 30, 4, 50, 6, 70, 8};
  s.mana = 10;
  s.lvlmana = 1;
  s.manashift = 8;
  s.minmana = 12;
  s.passivestat = {-1, 342, 346, 347, -1};
  s.passivecalc[1] = t.formula("5");
  s.passivecalc[2] = t.formula("6");
  s.passivecalc[3] = t.formula("7");
  s.calc[3] = t.formula("44");
  s.petmax = t.formula("3");
  CalcEnv env;
  env.unit_level = 12;
  struct Case {
    std::int32_t code, level, value;
  };
  const Case kCases[] = {
      {0, 3, 14},  {0, 0, 0},  {2, 2, 34},  {6, 1, 70},   {1, 1, 2},     {9, 5, 2},
      {15, 1, 8},  {16, 7, 7}, {21, 1, 12}, {22, 1, 125}, {22, 0, 0},    {23, 1, 5},
      {24, 1, 6},  {25, 1, 7}, {40, 1, 12}, {41, 9, 9},   {42, 1, 2560}, {42, 0, 0},
      {58, 1, 44}, {71, 1, 3}, {26, 1, 0},  {72, 1, 0},   {-1, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " level " << c.level);
    EXPECT_EQ(t.skills.calc_code(s, env, c.level, c.code, 0), c.value);
  }
}

}  // namespace
}  // namespace krv::rules
