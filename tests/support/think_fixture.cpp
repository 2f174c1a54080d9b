// The think fixture.
#include "support/think_fixture.hpp"

#include <utility>

namespace krv::test {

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

}  // namespace krv::test
