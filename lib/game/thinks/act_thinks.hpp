// The object most think table rows build on their stack: the decision's inputs, the prepared
// Thinks and the steps that the thinks of several tables share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/monsters/think_records.hpp"

namespace krv::rules {

// The function of a think table row.
using ThinkFn = Think (*)(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

// Shorthands for the Think fields a rule names besides action and argument.
inline Think with_unit(Think t, std::uint8_t unit) {
  t.unit = unit;
  return t;
}
inline Think with_wait(Think t, std::int32_t wait) {
  t.wait = wait;
  return t;
}
inline Think with_wait_max(Think t, std::int32_t wait_max) {
  t.wait_max = wait_max;
  return t;
}
inline Think at_target(Think t) {
  t.at_target = 1;
  return t;
}
// A point (or offset) in x and y.
inline Think with_point(Think t, std::int32_t x, std::int32_t y) {
  t.x = x;
  t.y = y;
  return t;
}
// The same walk, carried out as `walk_near_target`.
inline Think near_target(Think t) {
  t.action = static_cast<std::uint8_t>(ThinkAction::walk_near_target);
  return t;
}

// dx² + dy² of two differences of int32 values, saturated: each square fits 64 unsigned bits,
// the sum may not.
std::uint64_t squared_sum(std::int64_t dx, std::int64_t dy);

struct ActThinks {
  // The object a row function builds: `idle` with aip2, `approach` with 7 and with 0.
  ActThinks(std::string_view ai_name, const ThinkIn& input, Rng& generator, const FleeHook* hook);

  // One raw draw picks the side (bit 7), then the flee hook walks `step` away; its answer goes
  // to `out`. The sidestep is the result whatever the hook said. A null or empty hook answers
  // false without a call.
  Think sidestep_and_flee(std::int32_t step, std::int32_t y, bool& out);
  // Appends {kind, a, b} to the decision's effect list when there is one.
  void push_effect(std::uint8_t kind, std::int32_t a, std::int32_t b) const;
  // Skill1 at a random point within R of the own sub-tile, R the aip2 of the first extra block.
  Think skill_near_self();
  // The kind-3 follower's move: back to its offset from the followed point, or a step round the
  // square five sub-tiles about its own spot (follower_thinks.cpp).
  Think follower_roam();
  // The same skill with a radius of r.
  Think skill_near(std::int32_t r);

  // One percent roll: a fresh draw modulo 100.
  std::int32_t roll();
  // A fresh roll below p, compared signed: drawn also when p <= 0, which never passes.
  bool chance(std::int32_t p);
  // Bit 7 of a fresh draw: the side of a sidestep.
  std::int32_t side_bit();
  // {sidestep, step, x = a fresh side bit}.
  Think sidestep(std::int32_t step);
  // The random walk of range n with its draws.
  Think walk(std::int32_t n);
  // Stores the decision's speed bonus when there is a place for it.
  void set_speed(std::int32_t percent) const;
  // The flee hook's answer for (step, run); a null or empty hook answers false without a call.
  bool try_flee(std::int32_t step, bool run = false) const;
  // try_flee with the flee selector at 2 for the call and 0 after it: away from the second unit.
  bool try_flee_from_second(std::int32_t step, bool run = false) const;
  // AI parameter n (1 to 8).
  std::int32_t aip(int n) const { return (*params)[static_cast<std::size_t>(n - 1)]; }
  // AI variable k (1 to 4); an unset pointer reads 0 and drops writes.
  std::int32_t var(int k) const;
  // Stores a wide value saturated into the int32 range.
  void set_var(int k, std::int64_t value) const;
  // A wide value saturated into the int32 range.
  static std::int32_t saturate(std::int64_t value);

  std::string_view name;
  const ThinkIn* in = nullptr;
  Rng* rng = nullptr;
  const FleeHook* flee = nullptr;
  const std::array<std::int32_t, 8>* params = nullptr;
  Think idle_think;
  Think approach_think;
  Think approach_plain_think;
  bool answer = false;
};

}  // namespace krv::rules
