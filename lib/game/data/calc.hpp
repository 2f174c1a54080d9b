// Table formulas: the compiler from cell text to postfix programs, the evaluator and the name
// context that resolves skill, stat and missile names at compile time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krv::game {
struct Skills;
}

namespace krv::rules {

struct Rng;
struct Skill;

// One postfix instruction; arg is the function number, calc code or constant, 0 for operators.
struct CalcInstruction {
  std::uint8_t op = 0;
  std::int32_t arg = 0;

  friend bool operator==(const CalcInstruction&, const CalcInstruction&) = default;
};

// A compiled formula; an empty program evaluates to 0.
using CalcProgram = std::vector<CalcInstruction>;

// Instruction codes. Open parenthesis and comma live only on the compiler's operator stack.
inline constexpr std::uint8_t kCalcCall = 1;
inline constexpr std::uint8_t kCalcOpen = 2;
inline constexpr std::uint8_t kCalcComma = 3;
inline constexpr std::uint8_t kCalcCode = 4;
inline constexpr std::uint8_t kCalcConstant = 7;
inline constexpr std::uint8_t kCalcLess = 10;
inline constexpr std::uint8_t kCalcGreater = 11;
inline constexpr std::uint8_t kCalcLessEqual = 12;
inline constexpr std::uint8_t kCalcGreaterEqual = 13;
inline constexpr std::uint8_t kCalcEqual = 14;
inline constexpr std::uint8_t kCalcNotEqual = 15;
inline constexpr std::uint8_t kCalcAdd = 16;
inline constexpr std::uint8_t kCalcSubtract = 17;
inline constexpr std::uint8_t kCalcMultiply = 18;
inline constexpr std::uint8_t kCalcDivide = 19;
inline constexpr std::uint8_t kCalcPower = 20;
inline constexpr std::uint8_t kCalcNegate = 21;
inline constexpr std::uint8_t kCalcChoose = 22;

// Function numbers of kCalcCall.
inline constexpr std::int32_t kCalcMin = 0;
inline constexpr std::int32_t kCalcMax = 1;
inline constexpr std::int32_t kCalcRand = 2;
inline constexpr std::int32_t kCalcSkill = 3;
inline constexpr std::int32_t kCalcMiss = 4;
inline constexpr std::int32_t kCalcStat = 5;
inline constexpr std::int32_t kCalcSklvl = 6;

// The compiler's messages; only the first of a formula is kept.
inline constexpr std::string_view kCalcMissingOperand = "an operator is missing an operand";
inline constexpr std::string_view kCalcTooManyPending = "too many pending operators";
inline constexpr std::string_view kCalcUnopenedParen = "a ) with no (";
inline constexpr std::string_view kCalcNothing = "nothing to compute";
inline constexpr std::string_view kCalcTooLong = "formula too long";

// Longer cells are refused whole.
inline constexpr std::size_t kCalcMaxText = 64 * 1024;
// Instructions one outermost evaluation may run over all its nested runs; later runs give 0.
inline constexpr std::uint32_t kCalcBudget = 1u << 18;

// The names a formula can use, complete before the first formula compiles.
struct CalcNames {
  // Position = calc code number.
  std::vector<std::string> skill_calc_codes;
  std::vector<std::string> missile_calc_codes;
  std::unordered_map<std::string, std::int32_t> skill_index;
  std::unordered_map<std::string, std::int32_t> stat_index;
  std::unordered_map<std::string, std::int32_t> missile_index;
  // missile_index's entries in the order they were added, for walks that must not depend on
  // the hash.
  std::vector<std::pair<std::string, std::int32_t>> missile_order;
};

// Adds a missile name with its Id to the index and its ordered list; a name already there keeps
// its first Id.
void add_missile_name(CalcNames& names, std::string name, std::int32_t id);

// What a formula sees of the unit it runs for. Every hook may be empty: it then gives 0 where it
// is called (code 41 gives the level instead). rng may be null: "rand" then gives its low end.
struct CalcEnv {
  std::function<std::int32_t(std::int32_t skill)> skill_base_level;
  std::function<std::int32_t(std::int32_t skill)> skill_level;
  std::function<std::int32_t(std::int32_t stat)> stat_value;
  std::int32_t unit_level = 0;
  Rng* rng = nullptr;
  std::function<std::int32_t(const Skill& skill, std::int32_t code, std::int32_t level)>
      desc_missile_value;
  std::function<std::int32_t(std::int32_t skill, std::int32_t missile, std::int32_t field,
                             std::int32_t level)>
      missile_value;
};

// The program of a formula; empty after an error, whose message goes to *error when error is not
// null and *error is still empty. Never throws.
CalcProgram compile_calc(std::string_view text, const CalcNames& names, std::string* error);

// The value of a program run for a skill at a level; 0 for an empty program, an unknown skill or
// depth > 8. Top-level callers pass depth 0.
std::int32_t eval_calc(const game::Skills& skills, const CalcProgram& program, const CalcEnv& env,
                       std::int32_t skill_id, std::int32_t level, std::int32_t depth);

struct CalcName {
  std::int32_t index = -1;
  bool is_id = false;
};

// A name read while the function pending_function (-1: none) is on top of the operator stack.
// index -1 when nothing matches.
CalcName resolve_calc_name(const CalcNames& names, std::string_view name,
                           std::int32_t pending_function);

// The id of the name: an exact key first, else the lowest id among keys equal to it ignoring
// ASCII case; -1 when none.
std::int32_t find_name_id(const std::unordered_map<std::string, std::int32_t>& map,
                          std::string_view name);

// low + ((110 * level) / (level + 6)) * (high - low) / 100, at most high; 0 for level <= 0.
std::int32_t diminishing_value(std::int32_t low, std::int32_t high, std::int32_t level);

}  // namespace krv::rules
