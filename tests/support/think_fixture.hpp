// One decision's input for driving think functions directly: a ThinkIn whose pointers lead into
// the fixture, four AI variables that carry over between decisions, and a scripted flee hook that
// records each call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "game/thinks/act_thinks.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {

// Readable Thinks and effects in test failure messages.
void PrintTo(const Think& t, std::ostream* out);
void PrintTo(const ThinkEffect& e, std::ostream* out);

}  // namespace krv::rules

namespace krv::test {

// One call of the fixture's flee hook: its arguments and the flee-selector byte at the call.
struct FleeCall {
  std::int32_t step = 0;
  bool run = false;
  std::uint8_t selector = 0;

  friend bool operator==(const FleeCall&, const FleeCall&) = default;
};
void PrintTo(const FleeCall& c, std::ostream* out);

// Owns every value the ThinkIn points to. Not copyable: the pointers lead into this object.
// The AI variables keep their values from one decision to the next, as on a monster.
class ThinkFixture {
 public:
  ThinkFixture();
  ThinkFixture(const ThinkFixture&) = delete;
  ThinkFixture& operator=(const ThinkFixture&) = delete;

  // Clears what one decision writes besides the AI variables (speed bonus, rally flag, flee
  // selector, effects, pending list, flee calls), as `think` does before each decision.
  void next_decision();

  // Runs the row function with the fixture's input and flee hook after next_decision().
  rules::Think decide(rules::ThinkFn fn, std::string_view name, rules::Rng& rng);

  // The flee hook answers these in order across decisions, then `rest` once they are used up.
  void script_flee(std::vector<bool> answers, bool rest = false);

  std::int32_t& var1() { return vars[0]; }
  std::int32_t& var2() { return vars[1]; }
  std::int32_t& var3() { return vars[2]; }
  std::int32_t& var4() { return vars[3]; }

  rules::ThinkIn in;
  std::array<std::int32_t, 4> vars{};
  std::int32_t speed = 0;
  bool rally = false;
  std::uint8_t flee_selector = 0;
  std::vector<rules::ThinkEffect> effects;
  rules::PendingList pending;
  std::int32_t special_slot = 0;
  std::int32_t approach_hint = 0;

  std::vector<bool> flee_answers;
  std::size_t flee_answered = 0;
  bool flee_rest = false;
  std::vector<FleeCall> flee_calls;  // this decision's calls
  // Records each call and answers from the script; lives as long as the fixture.
  rules::FleeHook flee;
};

// {action, arg}, every other field 0, and the same aimed at the second unit (unit 2).
rules::Think think_of(rules::ThinkAction action, std::int32_t arg = 0);
rules::Think at_second_unit(rules::ThinkAction action, std::int32_t arg = 0);

// Decides once on the fixture from Rng(seed) and checks the Think and the draw count. With
// walk_at >= 0 the wanted Think is the random walk of range want.arg drawn from that draw on,
// keeping want's action and unit; with side_at >= 0 want.x is bit 7 of that draw.
void expect_decision(ThinkFixture& f, rules::ThinkFn fn, std::string_view name, std::uint32_t seed,
                     rules::Think want, int draws, int walk_at = -1, int side_at = -1);

// One decision of a think table row from a fresh fixture: what goes in, the draws it is forced
// to see, and everything that must come out.
struct ThinkCase {
  const char* label = "";
  std::string_view ai = {};                       // the row, found by its AI name
  std::function<void(ThinkFixture&)> setup = {};  // inputs and AI variables before
  std::vector<Roll> rolls = {};                   // the first draws, modulo 100; seed 1 when empty
  rules::Think want = {};
  int draws = 0;     // draws the decision takes
  int side_at = -1;  // want.x is bit 7 of this draw (0 = the first)
  int walk_at = -1;  // want is the random walk of range want.arg drawn
                     // from this draw on, with want's action
  std::int32_t speed = 0;
  std::optional<std::array<std::int32_t, 4>> vars = {};  // AI variables after, when checked
  std::vector<bool> flee_answers = {};
  std::vector<FleeCall> flees = {};
  std::vector<rules::ThinkEffect> effects = {};
  bool rally = false;
};

// Runs the case with gtest expectations on every output it names.
void expect_think_case(const ThinkCase& c);

}  // namespace krv::test
