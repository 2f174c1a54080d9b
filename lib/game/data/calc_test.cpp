#include "game/data/calc.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "support/sample_skills.hpp"

namespace krv::rules {
namespace {

using game::Skills;

constexpr std::int32_t kFireBolt = 0;
constexpr std::int32_t kIceShard = 1;

CalcNames test_names() {
  CalcNames names;
  names.skill_calc_codes = test::sample_skill_calc_codes();
  names.missile_calc_codes = {"mpar", "mlvl", "mspd"};
  names.skill_index = {{"Fire Bolt", kFireBolt}, {"Ice Shard", kIceShard}};
  names.stat_index = {{"strength", 0}, {"dexterity", 2}, {"Vitality", 3}, {"VITALITY", 9}};
  names.missile_index = {{"firebolt", 7}};
  return names;
}

// Two skills; Fire Bolt's calc1 and calc2 come from the case.
Skills test_skills(const CalcNames& names, const std::string& calc1 = "",
                   const std::string& calc2 = "") {
  Skills skills;
  skills.calc_names = names;
  skills.rows.resize(3);
  Skill& fire = skills.rows[kFireBolt];
  fire.id = kFireBolt;
  fire.skill = "Fire Bolt";
  fire.param = {10, 2, 3, 4, 5, 6, 7, 8};
  fire.calc[0] = compile_calc(calc1, names, nullptr);
  fire.calc[1] = compile_calc(calc2, names, nullptr);
  Skill& ice = skills.rows[kIceShard];
  ice.id = kIceShard;
  ice.skill = "Ice Shard";
  ice.param = {100, 20, 0, 0, 0, 0, 0, 0};
  // Row 2 holds another id, so skill id 2 names no skill.
  skills.rows[2].id = 7;
  return skills;
}

// Hooks that show their arguments in their values.
CalcEnv test_env(Rng* rng) {
  CalcEnv env;
  env.skill_base_level = [](std::int32_t skill) { return 100 + skill; };
  env.skill_level = [](std::int32_t skill) { return 10 + skill; };
  env.stat_value = [](std::int32_t stat) { return 1000 + stat; };
  env.unit_level = 42;
  env.rng = rng;
  env.desc_missile_value = [](const Skill& skill, std::int32_t code, std::int32_t level) {
    return skill.id * 10000 + code * 100 + level;
  };
  env.missile_value = [](std::int32_t skill, std::int32_t missile, std::int32_t field,
                         std::int32_t level) {
    return skill * 1000000 + missile * 10000 + field * 100 + level;
  };
  return env;
}

struct Outcome {
  std::int32_t value;
  std::string error;
};

Outcome run(const std::string& text, std::int32_t level = 3, Rng* rng = nullptr,
            const std::string& calc1 = "", const std::string& calc2 = "") {
  const CalcNames names = test_names();
  const Skills skills = test_skills(names, calc1, calc2);
  std::string error;
  const CalcProgram program = compile_calc(text, names, &error);
  if (!error.empty()) {
    EXPECT_TRUE(program.empty());
  }
  return {eval_calc(skills, program, test_env(rng), kFireBolt, level, 0), error};
}

Rng drawn(Rng rng, int draws) {
  for (int i = 0; i < draws; ++i) rng.next();
  return rng;
}

TEST(CalcFormula, ValuesAndMessages) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t value;
    std::string error;
  };
  const std::string nested64 = std::string(64, '(') + "1";
  const Case kCases[] = {
      {"precedence", "1+2*3", 7, ""},
      {"parentheses", "(1+2)*3", 9, ""},
      {"minus is left-associative", "10-4-3", 3, ""},
      {"power is left-associative", "2^3^2", 64, ""},
      {"unary minus binds tighter than power", "-2^2", 4, ""},
      {"a negative exponent gives 1", "2^-1", 1, ""},
      {"division truncates", "7/2", 3, ""},
      {"division truncates toward zero", "-7/2", -3, ""},
      {"division by zero gives 0", "5/0", 0, ""},
      {"? binds to the operand before it", "1<2?10:20", 1, ""},
      {"parenthesised condition", "(1<2)?10:20", 10, ""},
      {"false condition", "0?1:2", 2, ""},
      {"comparisons", "(3<=3)+(4>=5)*10+(2==2)*100+(2!=2)*1000+(5>4)*10000", 10101, ""},
      {"minus after a function's parenthesis is unary", "min(3,-4)", -4, ""},
      {"minus after a comma is unary", "max(1,-5)", 1, ""},
      {"a function name ignores case and blanks before its parenthesis", "MAX (2, 9)", 9, ""},
      {"a name that is no function is an operand", "par1 (2)", 2, ""},
      {"too few arguments", "min(1)", 0, "an operator is missing an operand"},
      {"a ) with no (", "1)", 0, "a ) with no ("},
      {"blanks only", "   ", 0, "nothing to compute"},
      {"double quotes are blanks", "\"\"", 0, "nothing to compute"},
      {"an operator without its right operand", "1+", 0, "an operator is missing an operand"},
      {"a ternary without enough operands", "1?2", 0, "an operator is missing an operand"},
      {"65 nested parentheses", std::string(65, '('), 0, "too many pending operators"},
      {"64 nested parentheses are allowed", nested64, 1, ""},
      {"an unclosed parenthesis", "(1+2", 3, ""},
      {"operators below an unclosed parenthesis are dropped", "1+(2", 2, ""},
      {"a lone parenthesis", "(", 0, ""},
      {"an unknown character ends the formula", "2#3", 2, ""},
      {"an underscore ends the formula", "2_3", 2, ""},
      {"a lone = ends the formula", "3=4", 3, ""},
      {"a lone ! ends the formula", "3!4", 3, ""},
      {"an unclosed call is dropped with the operators below it", "5+min(1,2", 2, ""},
      {"extra arguments stay on the stack", "max(1,2,3)", 3, ""},
      {"a point with nothing after it ends the formula", "4.", 4, ""},
      {"an unknown point field ends the formula", "4.zz+1", 4, ""},
      {"the first message is kept", "1)+(", 0, "a ) with no ("},
      {"a calc code by name", "par1+par2", 12, ""},
      {"a five-letter name matches a four-letter code by its first four", "par1x", 10, ""},
      {"a quoted name", "'par2'", 2, ""},
      {"a three-letter name matches only a three-letter code", "lvl*100+man", 300, ""},
      {"code names compare case-sensitively", "PAR1", 0, ""},
      {"an unknown name is 0", "nope+1", 1, ""},
      {"numbers wrap", "4294967297", 1, ""},
      {"sums wrap", "2147483647+1", INT_MIN, ""},
      {"products wrap", "65536*65536+5", 5, ""},
      {"negating the lowest value", "-(2147483647+1)", INT_MIN, ""},
      {"the lowest value by -1", "(2147483647+1)/-1", INT_MIN, ""},
      {"a huge exponent is the wrapped product", "3^2147483647", -1431655765, ""},
      {"stat() reads the stat hook", "stat('strength'.base)", 1000, ""},
      {"stat names ignore case, lowest id first", "stat('vitality'.mod)", 1003, ""},
      {"an unknown stat name is calc code 0", "stat('luck'.base)", 1014, ""},
      {"skill() runs a code at the skill-level hook's level", "skill('Ice Shard'.lvl)", 11, ""},
      {"skill() with code 41 is the base-level hook", "skill('Ice Shard'.blvl)", 101, ""},
      {"skill() of a linear code", "skill('Ice Shard'.ln12)", 300, ""},
      {"skill() of an unknown skill keeps the hook's level", "skill(2,16)", 12, ""},
      {"sklvl() runs the other skill at a level computed here", "sklvl('Ice Shard'.par1.ln12)", 280,
       ""},
      {"sklvl() of an unknown skill is 0", "sklvl(5,8,8)", 0, ""},
      {"miss() calls the missile-field hook", "miss('firebolt'.mspd)", 70203, ""},
      {"miss() falls back to the missile codes", "miss(mlvl,2)", 20203, ""},
      {"unit level", "ulvl", 42, ""},
      {"a hook code", "k26", 2603, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome out = run(c.text);
    EXPECT_EQ(out.error, c.error);
    EXPECT_EQ(out.value, c.value);
  }
}

TEST(CalcFormula, RandDrawsAtMostOnceFromTheEnvironment) {
  struct Case {
    const char* name;
    std::string text;
    Rng start;
    std::optional<std::int32_t> value;  // absent: 2 + below(6) of the start state
    int draws;
  };
  const Case kCases[] = {
      {"an empty span gives its low end without a draw", "rand(5,5)", Rng(7, 666), 5, 0},
      {"a reversed span gives its low end", "rand(7,2)", Rng(7, 666), 7, 0},
      {"one draw for a span", "rand(2,7)", Rng(7, 666), std::nullopt, 1},
      {"another state", "rand(2,7)", Rng(0xDEADBEEF, 0x1234), std::nullopt, 1},
      {"a span that overflows gives its low end", "rand(-2147483647-1,2147483647)", Rng(7, 666),
       INT_MIN, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng = c.start;
    const Outcome out = run(c.text, 3, &rng);
    EXPECT_EQ(out.error, "");
    Rng expected_rng = c.start;
    const std::int32_t expected =
        c.value ? *c.value : 2 + static_cast<std::int32_t>(expected_rng.below(6));
    EXPECT_EQ(out.value, expected);
    EXPECT_EQ(rng, drawn(c.start, c.draws));
  }
  // Without a generator "rand" gives its low end.
  EXPECT_EQ(run("rand(2,7)").value, 2);
}

TEST(CalcFormula, SubFormulasNestAtMostNineLevels) {
  struct Case {
    const char* name;
    std::string calc1;
    std::int32_t value;
  };
  const Case kCases[] = {
      // Depths 0 to 8 each add 1; the tenth run gives 0.
      {"a formula naming itself", "clc1+1", 9},
      {"two references per level stay under the budget", "clc1+clc1+1", 511},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.calc1, 1, nullptr, c.calc1).value, c.value);
  }
}

TEST(CalcFormula, WorkIsBoundedPerOutermostEvaluation) {
  // Sixteen references per level would run 16^9 times without the budget.
  std::string calc1 = "clc1";
  for (int i = 0; i < 15; ++i) calc1 += "+clc1";
  const CalcNames names = test_names();
  const Skills skills = test_skills(names, calc1 + "+1");
  const CalcEnv env = test_env(nullptr);
  const std::int32_t first = eval_calc(skills, skills.rows[0].calc[0], env, kFireBolt, 1, 0);
  // Each outermost run starts with the whole budget again.
  EXPECT_EQ(eval_calc(skills, skills.rows[0].calc[0], env, kFireBolt, 1, 0), first);
  // A small formula after a spent budget keeps its value.
  EXPECT_EQ(eval_calc(skills, compile_calc("2+3", names, nullptr), env, kFireBolt, 1, 0), 5);
}

TEST(CalcFormula, HooksThatEvaluateAgainEnd) {
  const CalcNames names = test_names();
  const Skills skills = test_skills(names, "k26+1");
  CalcEnv env;
  // The hook restarts at depth 0 each time, so depth alone would never stop it.
  env.desc_missile_value = [&](const Skill& skill, std::int32_t, std::int32_t level) {
    return eval_calc(skills, skill.calc[0], env, skill.id, level, 0);
  };
  EXPECT_EQ(eval_calc(skills, skills.rows[0].calc[0], env, kFireBolt, 1, 0), 64);
}

TEST(CalcFormula, HostileSizesAreRefusedQuickly) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const Case kCases[] = {
      {"100,000 nested parentheses", std::string(100000, '('), "too many pending operators"},
      {"a 1 MB cell", std::string(1 << 20, '1'), "formula too long"},
      {"64 KiB are compiled", std::string(64 * 1024, '1'), ""},
      {"an error in the first 64 KiB stands", "1)" + std::string(1 << 20, '1'), "a ) with no ("},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const CalcProgram program = compile_calc(c.text, test_names(), &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(program.empty(), !c.error.empty());
  }
}

TEST(CalcFormula, EvaluationEdges) {
  const CalcNames names = test_names();
  const Skills skills = test_skills(names);
  const CalcEnv env = test_env(nullptr);
  const CalcProgram seven = compile_calc("7", names, nullptr);
  EXPECT_EQ(eval_calc(skills, seven, env, kFireBolt, 1, 8), 7);
  EXPECT_EQ(eval_calc(skills, seven, env, kFireBolt, 1, 9), 0);
  EXPECT_EQ(eval_calc(skills, seven, env, 2, 1, 0), 0);
  EXPECT_EQ(eval_calc(skills, seven, env, -1, 1, 0), 0);
  EXPECT_EQ(eval_calc(skills, {}, env, kFireBolt, 1, 0), 0);
  // Missing operands read as 0.
  EXPECT_EQ(eval_calc(skills, {{kCalcAdd, 0}}, env, kFireBolt, 1, 0), 0);
  EXPECT_EQ(eval_calc(skills, {{kCalcConstant, 4}, {kCalcNegate, 0}, {kCalcNegate, 0}, {99, 0}},
                      env, kFireBolt, 1, 0),
            0);
  // Empty hooks give 0; code 41 gives the level.
  const CalcEnv bare;
  EXPECT_EQ(
      eval_calc(skills, compile_calc("stat(0,0)+k26+blvl", names, nullptr), bare, kFireBolt, 6, 0),
      6);
  EXPECT_EQ(eval_calc(skills, compile_calc("miss(1,2)+skill(1,16)", names, nullptr), bare,
                      kFireBolt, 6, 0),
            0);
}

TEST(CalcFormula, CompiledPrograms) {
  struct Case {
    const char* name;
    std::string text;
    CalcProgram program;
  };
  // clang-format off
  const Case kCases[] = {
      {"stat with a field", "stat('strength'.base)",
       {{kCalcConstant, 0}, {kCalcConstant, 1}, {kCalcCall, kCalcStat}}},
      {"a skill name outside skill() is an unknown code", "'Ice Shard'.lvl",
       {{kCalcConstant, 0}, {kCalcConstant, 16}}},
      {"a skill id and a code field inside skill()", "skill('Ice Shard'.lvl)",
       {{kCalcConstant, kIceShard}, {kCalcConstant, 16}, {kCalcCall, kCalcSkill}}},
      {"codes are code instructions", "lvl-par2",
       {{kCalcCode, 16}, {kCalcCode, 9}, {kCalcSubtract, 0}}},
      {"unary minus", "-lvl", {{kCalcCode, 16}, {kCalcNegate, 0}}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compile_calc(c.text, test_names(), nullptr), c.program);
  }
}

TEST(CalcNameLookup, ExactFirstThenLowestIdIgnoringCase) {
  const std::unordered_map<std::string, std::int32_t> map = {
      {"Fire", 5}, {"FIRE", 2}, {"fIrE", 9}, {"Ice", 4}};
  struct Case {
    const char* name;
    std::int32_t id;
  };
  const Case kCases[] = {{"Fire", 5}, {"fire", 2}, {"ICE", 4}, {"Cold", -1}, {"", -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_name_id(map, c.name), c.id);
  }
  EXPECT_EQ(resolve_calc_name(test_names(), "", -1).index, -1);
  const CalcName stat = resolve_calc_name(test_names(), "Dexterity", kCalcStat);
  EXPECT_EQ(stat.index, 2);
  EXPECT_TRUE(stat.is_id);
}

TEST(DiminishingValue, Values) {
  struct Case {
    std::int32_t low, high, level, value;
  };
  const Case kCases[] = {
      {10, 50, 0, 0},   {10, 50, -3, 0},    {10, 50, 1, 16},
      {10, 50, 20, 43}, {10, 50, 1000, 50}, {0, 100, 2147483647, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.high << " " << c.level);
    EXPECT_EQ(diminishing_value(c.low, c.high, c.level), c.value);
  }
}

}  // namespace
}  // namespace krv::rules
