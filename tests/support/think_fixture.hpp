// One decision's input for driving think functions directly: a ThinkIn whose pointers lead into
// the fixture, four AI variables that carry over between decisions, and a scripted flee hook that
// records each call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/thinks/act_thinks.hpp"

namespace krv::test {

// One call of the fixture's flee hook: its arguments and the flee-selector byte at the call.
struct FleeCall {
  std::int32_t step = 0;
  bool run = false;
  std::uint8_t selector = 0;

  friend bool operator==(const FleeCall&, const FleeCall&) = default;
};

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

}  // namespace krv::test
