#include "game/data/calc.hpp"

#include <array>
#include <optional>
#include <utility>

#include "common/platform/text.hpp"
#include "game/data/internal/wrap.hpp"
#include "game/data/records.hpp"
#include "game/data/rng.hpp"

namespace krv::rules {

namespace {

using internal::wrap_add;
using internal::wrap_div;
using internal::wrap_mul;
using internal::wrap_neg;
using internal::wrap_sub;

constexpr std::array<std::string_view, 7> kFunctionNames = {"min",  "max",  "rand", "skill",
                                                            "miss", "stat", "sklvl"};

// Indexed by op - 10.
constexpr std::array<std::uint8_t, 13> kPrecedence = {15, 15, 15, 15, 15, 15, 17,
                                                      17, 19, 19, 20, 21, 22};

constexpr std::size_t kMaxPending = 64;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '"';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_char(char c) { return is_letter(c) || is_digit(c); }

std::int32_t operand_count(std::uint8_t op) {
  if (op == kCalcNegate) return 1;
  if (op == kCalcChoose) return 3;
  return 2;
}

std::int32_t call_operand_count(std::int32_t function) { return function == kCalcSklvl ? 3 : 2; }

std::optional<std::int32_t> find_name(const std::unordered_map<std::string, std::int32_t>& map,
                                      std::string_view name) {
  if (const auto it = map.find(std::string(name)); it != map.end()) return it->second;
  // Keys that differ only in case: the lowest id wins, whatever order the map walks in.
  std::optional<std::int32_t> best;
  for (const auto& [key, id] : map) {
    if (ascii_iequals(key, name) && (!best || id < *best)) best = id;
  }
  return best;
}

// The first code equal to the name's first four characters (at most).
std::int32_t find_code(const std::vector<std::string>& codes, std::string_view name) {
  if (name.empty()) return -1;
  const std::string_view head = name.substr(0, std::min<std::size_t>(name.size(), 4));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == head) return static_cast<std::int32_t>(i);
  }
  return -1;
}

class Compiler {
 public:
  Compiler(std::string_view text, const CalcNames& names) : text_(text), names_(names) {}

  CalcProgram run(std::string* error) {
    // Only the first 64 KiB are read: an error met there stands, anything else is too long.
    const bool too_long = text_.size() > kCalcMaxText;
    if (too_long) text_ = text_.substr(0, kCalcMaxText);
    scan();
    if (too_long) {
      fail(kCalcTooLong);
    } else {
      finish();
    }
    if (!error_.empty()) {
      if (error != nullptr && error->empty()) *error = std::string(error_);
      out_.clear();
    }
    return std::move(out_);
  }

 private:
  void fail(std::string_view message) {
    if (error_.empty()) error_ = message;
  }
  bool failed() const { return !error_.empty(); }

  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }

  std::int32_t pending_function() const {
    if (ops_.empty() || ops_.back().op != kCalcCall) return -1;
    return ops_.back().arg;
  }

  void emit(std::uint8_t op, std::int32_t arg) { out_.push_back({op, arg}); }

  void emit_operand_value(std::uint8_t op, std::int32_t arg) {
    emit(op, arg);
    ++operands_;
    operand_mark_ = true;
  }

  // Takes an operator's operands from the count; false (with the message) when too few.
  bool take_operands(std::int32_t needed) {
    if (operands_ < needed) {
      fail(kCalcMissingOperand);
      return false;
    }
    operands_ = operands_ - needed + 1;
    return true;
  }

  // Emits pending operators whose precedence is at least the given one.
  void pop_operators(std::int32_t precedence) {
    while (!failed() && !ops_.empty() && ops_.back().op >= kCalcLess &&
           kPrecedence[ops_.back().op - kCalcLess] >= precedence) {
      const std::uint8_t op = ops_.back().op;
      ops_.pop_back();
      if (take_operands(operand_count(op))) emit(op, 0);
    }
  }

  // The push happens even past the limit: the message stops the scan right after it.
  void push(std::uint8_t op, std::int32_t arg) {
    if (ops_.size() >= kMaxPending) fail(kCalcTooManyPending);
    ops_.push_back({op, arg});
  }

  void push_operator(std::uint8_t op) {
    pop_operators(op);
    push(op, 0);
    operand_mark_ = false;
  }

  void name_operand(std::string_view name) {
    const CalcName n = resolve_calc_name(names_, name, pending_function());
    if (n.index < 0) {
      emit_operand_value(kCalcConstant, 0);
    } else {
      emit_operand_value(n.is_id ? kCalcConstant : kCalcCode, n.index);
    }
  }

  void close_paren() {
    pop_operators(0);
    if (failed()) return;
    if (ops_.empty()) {
      fail(kCalcUnopenedParen);
      return;
    }
    const CalcInstruction top = ops_.back();
    ops_.pop_back();
    if (top.op == kCalcCall && take_operands(call_operand_count(top.arg))) emit(kCalcCall, top.arg);
  }

  bool next_is(char c) const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == c; }

  // One token; false when the text ends here.
  bool token() {
    const char c = text_[pos_];
    if (is_digit(c)) {
      std::uint32_t value = 0;
      while (pos_ < text_.size() && is_digit(text_[pos_])) {
        value = value * 10u + static_cast<std::uint32_t>(text_[pos_] - '0');
        ++pos_;
      }
      emit_operand_value(kCalcConstant, static_cast<std::int32_t>(value));
      return true;
    }
    if (c == '\'') {
      const std::size_t start = pos_ + 1;
      std::size_t end = text_.find('\'', start);
      if (end == std::string_view::npos) end = text_.size();
      name_operand(text_.substr(start, end - start));
      pos_ = end == text_.size() ? end : end + 1;
      return true;
    }
    if (is_letter(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
      const std::string_view name = text_.substr(start, pos_ - start);
      const std::size_t after_name = pos_;
      skip_blanks();
      if (pos_ < text_.size() && text_[pos_] == '(') {
        const std::string lower = ascii_lower(name);
        for (std::size_t f = 0; f < kFunctionNames.size(); ++f) {
          if (lower != kFunctionNames[f]) continue;
          push(kCalcCall, static_cast<std::int32_t>(f));
          operand_mark_ = false;
          ++pos_;
          return true;
        }
      }
      pos_ = after_name;
      name_operand(name);
      return true;
    }
    if (c == '.') {
      if (pos_ + 1 >= text_.size()) return false;
      const std::size_t start = pos_ + 1;
      pos_ = start + 1;
      while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
      const CalcName n =
          resolve_calc_name(names_, text_.substr(start, pos_ - start), pending_function());
      if (n.index < 0) return false;
      emit_operand_value(kCalcConstant, n.index);
      return true;
    }
    ++pos_;
    // clang-format off
    switch (c) {
      case '+': push_operator(kCalcAdd); return true;
      case '*': push_operator(kCalcMultiply); return true;
      case '/': push_operator(kCalcDivide); return true;
      case '^': push_operator(kCalcPower); return true;
      case '?': push_operator(kCalcChoose); return true;
      case ':': operand_mark_ = false; return true;
      case '-': push_operator(operand_mark_ ? kCalcSubtract : kCalcNegate); return true;
      case '<':
        if (pos_ < text_.size() && text_[pos_] == '=') {
          ++pos_;
          push_operator(kCalcLessEqual);
        } else {
          push_operator(kCalcLess);
        }
        return true;
      case '>':
        if (pos_ < text_.size() && text_[pos_] == '=') {
          ++pos_;
          push_operator(kCalcGreaterEqual);
        } else {
          push_operator(kCalcGreater);
        }
        return true;
      case '=':
      case '!':
        if (pos_ >= text_.size() || text_[pos_] != '=') return false;
        ++pos_;
        push_operator(c == '=' ? kCalcEqual : kCalcNotEqual);
        return true;
      case ',':
        pop_operators(0);
        operand_mark_ = false;
        return true;
      case '(':
        push(kCalcOpen, 0);
        operand_mark_ = false;
        return true;
      case ')': close_paren(); return true;
      default: return false;
    }
    // clang-format on
  }

  void scan() {
    for (;;) {
      skip_blanks();
      if (pos_ >= text_.size()) return;
      if (!token() || failed()) return;
    }
  }

  void finish() {
    bool unclosed = false;
    while (!failed() && !ops_.empty() && ops_.back().op != kCalcCall) {
      const std::uint8_t op = ops_.back().op;
      ops_.pop_back();
      if (op == kCalcOpen) {
        unclosed = true;
        ++operands_;
      } else if (take_operands(operand_count(op)) && !unclosed) {
        emit(op, 0);
      }
    }
    if (out_.empty()) {
      if (unclosed) {
        emit(kCalcConstant, 0);
      } else {
        fail(kCalcNothing);
      }
    }
  }

  std::string_view text_;
  const CalcNames& names_;
  std::size_t pos_ = 0;
  CalcProgram out_;
  std::vector<CalcInstruction> ops_;
  std::int32_t operands_ = 0;
  bool operand_mark_ = false;
  std::string_view error_;
};

std::int32_t power(std::int32_t base, std::int32_t exponent) {
  if (exponent <= 0) return 1;
  // Square and multiply wraps to the same 32 bits as repeated multiplication.
  std::uint32_t result = 1;
  std::uint32_t factor = static_cast<std::uint32_t>(base);
  for (auto e = static_cast<std::uint32_t>(exponent); e != 0; e >>= 1) {
    if (e & 1u) result *= factor;
    factor *= factor;
  }
  return static_cast<std::int32_t>(result);
}

// The work left to the outermost evaluation running on this thread and its nested runs.
struct EvalBudget {
  std::int32_t active = 0;
  std::uint32_t left = 0;
};
thread_local EvalBudget t_budget;
constexpr std::int32_t kMaxRunsOnStack = 64;

class BudgetScope {
 public:
  BudgetScope() {
    if (t_budget.active++ == 0) t_budget.left = kCalcBudget;
  }
  ~BudgetScope() { --t_budget.active; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;
};

// Never deeper than the program is long; short programs, the usual ones, allocate nothing.
class Stack {
 public:
  explicit Stack(std::size_t size) {
    if (size > small_.size()) {
      large_.resize(size);
      values_ = large_.data();
    }
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  void push(std::int32_t v) { values_[size_++] = v; }
  std::int32_t pop() { return size_ == 0 ? 0 : values_[--size_]; }
  std::int32_t top() const { return size_ == 0 ? 0 : values_[size_ - 1]; }

 private:
  std::array<std::int32_t, 32> small_;
  std::vector<std::int32_t> large_;
  std::int32_t* values_ = small_.data();
  std::size_t size_ = 0;
};

std::int32_t binary(std::uint8_t op, std::int32_t a, std::int32_t b) {
  // clang-format off
  switch (op) {
    case kCalcLess: return a < b;
    case kCalcGreater: return a > b;
    case kCalcLessEqual: return a <= b;
    case kCalcGreaterEqual: return a >= b;
    case kCalcEqual: return a == b;
    case kCalcNotEqual: return a != b;
    case kCalcAdd: return wrap_add(a, b);
    case kCalcSubtract: return wrap_sub(a, b);
    case kCalcMultiply: return wrap_mul(a, b);
    case kCalcDivide: return wrap_div(a, b);
    case kCalcPower: return power(a, b);
    default: return 0;
  }
  // clang-format on
}

std::int32_t call(const game::Skills& skills, const Skill& current, const CalcEnv& env,
                  std::int32_t function, std::int32_t level, std::int32_t depth, Stack& stack) {
  std::int32_t c = 0;
  if (function == kCalcSklvl) c = stack.pop();
  const std::int32_t b = stack.pop();
  const std::int32_t a = stack.pop();
  // clang-format off
  switch (function) {
    case kCalcMin: return std::min(a, b);
    case kCalcMax: return std::max(a, b);
    case kCalcRand:
      // At most one draw; a span that overflows gives the low end, as Rng::between does.
      if (env.rng == nullptr || b <= a) return a;
      return env.rng->between(a, b);
    case kCalcSkill: {
      constexpr std::int32_t kBaseLevelCode = 41;
      if (b == kBaseLevelCode) return env.skill_base_level ? env.skill_base_level(a) : 0;
      std::int32_t v = env.skill_level ? env.skill_level(a) : 0;
      if (const Skill* other = skills.get(a)) v = skills.calc_code(*other, env, v, b, depth + 1);
      return v;
    }
    case kCalcMiss: return env.missile_value ? env.missile_value(current.id, a, b, level) : 0;
    case kCalcStat: return env.stat_value ? env.stat_value(a) : 0;
    case kCalcSklvl: {
      const std::int32_t lv = skills.calc_code(current, env, level, b, depth + 1);
      const Skill* other = skills.get(a);
      return other ? skills.calc_code(*other, env, lv, c, depth + 1) : 0;
    }
    default: return 0;
  }
  // clang-format on
}

}  // namespace

void add_missile_name(CalcNames& names, std::string name, std::int32_t id) {
  if (names.missile_index.try_emplace(name, id).second)
    names.missile_order.emplace_back(std::move(name), id);
}

CalcProgram compile_calc(std::string_view text, const CalcNames& names, std::string* error) {
  return Compiler(text, names).run(error);
}

std::int32_t eval_calc(const game::Skills& skills, const CalcProgram& program, const CalcEnv& env,
                       std::int32_t skill_id, std::int32_t level, std::int32_t depth) {
  const Skill* current = skills.get(skill_id);
  if (program.empty() || current == nullptr || depth > 8) return 0;
  // A hook that evaluates formulas again starts from its own depth; the count of runs on the
  // stack bounds that recursion too.
  if (t_budget.active >= kMaxRunsOnStack) return 0;
  const BudgetScope scope;
  // Each run costs one unit besides its instructions.
  if (t_budget.left == 0) return 0;
  --t_budget.left;
  Stack stack(program.size());
  for (const CalcInstruction& ins : program) {
    if (t_budget.left > 0) --t_budget.left;
    switch (ins.op) {
      // clang-format off
      case kCalcConstant: stack.push(ins.arg); break;
      case kCalcCode: stack.push(skills.calc_code(*current, env, level, ins.arg, depth)); break;
      case kCalcNegate: stack.push(wrap_neg(stack.pop())); break;
      // clang-format on
      case kCalcChoose: {
        const std::int32_t z = stack.pop();
        const std::int32_t y = stack.pop();
        const std::int32_t x = stack.pop();
        stack.push(x != 0 ? y : z);
        break;
      }
      case kCalcCall:
        stack.push(call(skills, *current, env, ins.arg, level, depth, stack));
        break;
      default: {
        const std::int32_t b = stack.pop();
        const std::int32_t a = stack.pop();
        stack.push(binary(ins.op, a, b));
        break;
      }
    }
  }
  return stack.top();
}

CalcName resolve_calc_name(const CalcNames& names, std::string_view name,
                           std::int32_t pending_function) {
  switch (pending_function) {
    case kCalcSkill:
    case kCalcSklvl:
      if (const auto id = find_name(names.skill_index, name)) return {*id, true};
      return {find_code(names.skill_calc_codes, name), false};
    case kCalcMiss:
      if (const auto id = find_name(names.missile_index, name)) return {*id, true};
      return {find_code(names.missile_calc_codes, name), false};
    case kCalcStat: {
      if (const auto id = find_name(names.stat_index, name)) return {*id, true};
      const std::string lower = ascii_lower(name);
      if (lower == "base") return {1, false};
      if (lower == "mod") return {2, false};
      return {0, false};
    }
    default:
      return {find_code(names.skill_calc_codes, name), false};
  }
}

std::int32_t find_name_id(const std::unordered_map<std::string, std::int32_t>& map,
                          std::string_view name) {
  return find_name(map, name).value_or(-1);
}

std::int32_t diminishing_value(std::int32_t low, std::int32_t high, std::int32_t level) {
  if (level <= 0) return 0;
  const std::int32_t step = wrap_div(wrap_mul(110, level), wrap_add(level, 6));
  const std::int32_t v = wrap_add(low, wrap_div(wrap_mul(step, wrap_sub(high, low)), 100));
  return std::min(v, high);
}

}  // namespace krv::rules

namespace krv::game {

namespace {

using rules::CalcEnv;
using rules::CalcProgram;
using rules::Skill;
using rules::internal::wrap_add;
using rules::internal::wrap_mul;

// linear(x, y): 0 below level 1, else (level - 1) * y + x.
std::int32_t linear(std::int32_t x, std::int32_t y, std::int32_t level) {
  if (level < 1) return 0;
  return wrap_add(wrap_mul(level - 1, y), x);
}

}  // namespace

const Skill* Skills::get(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= rows.size()) return nullptr;
  const Skill& row = rows[static_cast<std::size_t>(id)];
  return row.id == id ? &row : nullptr;
}

std::int32_t Skills::calc_code(const Skill& skill, const CalcEnv& env, std::int32_t level,
                               std::int32_t code, std::int32_t depth) const {
  const auto sub = [&](const CalcProgram& program) {
    return rules::eval_calc(*this, program, env, skill.id, level, depth + 1);
  };
  const auto& p = skill.param;
  constexpr bool kNoMastery = false;
  constexpr bool kMastery = true;
  // clang-format off
  switch (code) {
    case 0: return linear(p[0], p[1], level);
    case 1: return rules::diminishing_value(p[0], p[1], level);
    case 2: return linear(p[2], p[3], level);
    case 3: return rules::diminishing_value(p[2], p[3], level);
    case 4: return linear(p[4], p[5], level);
    case 5: return rules::diminishing_value(p[4], p[5], level);
    case 6: return linear(p[6], p[7], level);
    case 7: return rules::diminishing_value(p[6], p[7], level);
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
      return p[static_cast<std::size_t>(code - 8)];
    case 16: return level;
    case 17: return element_damage(skill, env, level, rules::kDamageMin, depth, kNoMastery) >> 8;
    case 18: return element_damage(skill, env, level, rules::kDamageMax, depth, kNoMastery) >> 8;
    case 19:
    case 51: return element_length(skill, env, level, depth);
    case 20: return attack_rating(skill, env, level, depth);
    case 21: return skill.mana_cost(level) >> 8;
    case 22: {
      if (level < 1) return 0;
      const std::int32_t base = wrap_add(wrap_mul(level - 1, skill.lvlmana), skill.mana);
      const std::int32_t cost = rules::internal::wrap_div(wrap_mul(base, 25), 2);
      return rules::shift_left_wrapped(cost, skill.manashift) >> 8;
    }
    case 23:
    case 24:
    case 25:
      for (std::size_t n = 0; n < skill.passivestat.size(); ++n) {
        if (skill.passivestat[n] == 319 + code || skill.passivestat[n] == 322 + code) {
          return sub(skill.passivecalc[n]);
        }
      }
      return 0;
    case 38: return element_damage(skill, env, level, rules::kDamageMin, depth, kNoMastery);
    case 39: return element_damage(skill, env, level, rules::kDamageMax, depth, kNoMastery);
    case 40: return env.unit_level;
    case 41: return env.skill_base_level ? env.skill_base_level(skill.id) : level;
    case 42: return level < 1 ? 0 : skill.raw_mana_cost(level);
    case 49: return element_damage(skill, env, level, rules::kDamageMin, depth, kMastery) >> 8;
    case 50: return element_damage(skill, env, level, rules::kDamageMax, depth, kMastery) >> 8;
    case 52: return element_damage(skill, env, level, rules::kDamageMin, depth, kMastery);
    case 53: return element_damage(skill, env, level, rules::kDamageMax, depth, kMastery);
    case 54: return sub(skill.auralencalc);
    case 55: case 56: case 57: case 58: return sub(skill.calc[static_cast<std::size_t>(code - 55)]);
    case 59: return sub(skill.aurarangecalc);
    case 60: case 61: case 62: case 63: case 64: case 65:
      return sub(skill.aurastatcalc[static_cast<std::size_t>(code - 60)]);
    case 66: case 67: case 68: case 69: case 70:
      return sub(skill.passivecalc[static_cast<std::size_t>(code - 66)]);
    case 71: return sub(skill.petmax);
    default:
      if ((code >= 26 && code <= 37) || (code >= 43 && code <= 48)) {
        return env.desc_missile_value ? env.desc_missile_value(skill, code, level) : 0;
      }
      return 0;
  }
  // clang-format on
}

}  // namespace krv::game
