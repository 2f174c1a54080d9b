// The think fixture.
#include "support/think_fixture.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "game/thinks/think_registry.hpp"

namespace krv::rules {

void PrintTo(const Think& t, std::ostream* out) {
  *out << "{action " << int{t.action} << ", arg " << t.arg << ", x " << t.x << ", y " << t.y
       << ", unit " << int{t.unit} << ", wait " << t.wait << ", wait_max " << t.wait_max
       << ", at_target " << int{t.at_target} << "}";
}

void PrintTo(const ThinkEffect& e, std::ostream* out) {
  *out << "{" << int{e.kind} << ", " << e.a << ", " << e.b << "}";
}

}  // namespace krv::rules

namespace krv::test {

void PrintTo(const FleeCall& c, std::ostream* out) {
  *out << "{step " << c.step << ", run " << c.run << ", selector " << int{c.selector} << "}";
}

ThinkFixture::ThinkFixture() {
  in.ai_var1 = &vars[0];
  in.ai_var2 = &vars[1];
  in.ai_var3 = &vars[2];
  in.ai_var4 = &vars[3];
  in.speed_bonus = &speed;
  in.rally = &rally;
  in.flee_selector = &flee_selector;
  in.effects = &effects;
  in.pending = &pending;
  in.special_slot = &special_slot;
  in.approach_hint = &approach_hint;
  flee = [this](std::int32_t step, bool run) {
    flee_calls.push_back({step, run, flee_selector});
    const std::size_t i = flee_answered++;
    return i < flee_answers.size() ? bool{flee_answers[i]} : flee_rest;
  };
}

rules::Think think_of(rules::ThinkAction action, std::int32_t arg) {
  return rules::make_think(action, arg);
}

rules::Think at_second_unit(rules::ThinkAction action, std::int32_t arg) {
  rules::Think t = rules::make_think(action, arg);
  t.unit = 2;
  return t;
}

void ThinkFixture::next_decision() {
  speed = 0;
  rally = false;
  flee_selector = 0;
  effects.clear();
  pending.clear();
  flee_calls.clear();
}

rules::Think ThinkFixture::decide(rules::ThinkFn fn, std::string_view name, rules::Rng& rng) {
  next_decision();
  return fn(name, in, rng, &flee);
}

void ThinkFixture::script_flee(std::vector<bool> answers, bool rest) {
  flee_answers = std::move(answers);
  flee_answered = 0;
  flee_rest = rest;
}

void expect_decision(ThinkFixture& f, rules::ThinkFn fn, std::string_view name, std::uint32_t seed,
                     rules::Think want, int draws, int walk_at, int side_at) {
  if (walk_at >= 0) {
    rules::Rng from = advanced(rules::Rng(seed), walk_at);
    const std::uint8_t action = want.action;
    const std::uint8_t unit = want.unit;
    want = rules::random_walk(from, want.arg);
    want.action = action;
    want.unit = unit;
  }
  if (side_at >= 0) {
    rules::Rng at = advanced(rules::Rng(seed), side_at);
    want.x = static_cast<std::int32_t>((at.next() >> 7) & 1u);
  }
  rules::Rng rng(seed);
  EXPECT_EQ(f.decide(fn, name, rng), want);
  EXPECT_EQ(rng, advanced(rules::Rng(seed), draws)) << "draws";
}

void expect_think_case(const ThinkCase& c) {
  SCOPED_TRACE(c.label);
  const rules::ThinkEntry* row = rules::think_for(c.ai);
  ASSERT_NE(row, nullptr) << c.ai;
  ThinkFixture f;
  if (c.setup) c.setup(f);
  f.script_flee(c.flee_answers);
  const std::uint32_t seed = c.rolls.empty() ? 1u : seed_with_rolls(c.rolls);
  expect_decision(f, row->fn, c.ai, seed, c.want, c.draws, c.walk_at, c.side_at);
  EXPECT_EQ(f.speed, c.speed) << "speed bonus";
  if (c.vars) {
    EXPECT_EQ(f.vars, *c.vars) << "AI variables";
  }
  EXPECT_EQ(f.flee_calls, c.flees);
  EXPECT_EQ(f.effects, c.effects);
  EXPECT_EQ(f.rally, c.rally) << "rally flag";
}

}  // namespace krv::test
