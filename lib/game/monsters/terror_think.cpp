#include "game/monsters/terror_think.hpp"

#include <algorithm>
#include <cstdint>

namespace krv::rules {
namespace {

constexpr std::int32_t kFleeStep = 30;

void add_effect(ThinkIn& in, std::uint8_t kind) {
  if (in.effects != nullptr) in.effects->push_back({kind, 0, 0});
}

void write_run_bonus(ThinkIn& in, std::int32_t bonus) {
  if (in.speed_bonus != nullptr) *in.speed_bonus = bonus;
}

bool flee(const FleeHook& hook, bool run) { return hook ? hook(kFleeStep, run) : false; }

}  // namespace

Think terror_think(ThinkIn& in, Rng& rng, const FleeHook& flee_hook) {
  if (!in.terrified) {
    add_effect(in, 9);
    Think t = make_think(ThinkAction::nothing);
    t.wait_max = 1;
    return t;
  }
  const std::int32_t counter = in.ai_var1 != nullptr ? *in.ai_var1 : 0;
  const std::int32_t range = counter != 0 ? counter : kFleeStep;
  if (in.distance > range) return make_think(ThinkAction::idle, 10);

  std::int32_t bonus = 0;
  if (in.velocity >= 1) {
    // Widened: a large Run column cannot overflow the percent.
    const std::int64_t b = std::int64_t{in.run} * 100 / in.velocity - 100;
    bonus = static_cast<std::int32_t>(std::clamp<std::int64_t>(b, 0, 120));
  }
  const std::int32_t wait = in.aidel != 0 ? in.aidel : 15;
  if (in.ai_var3 != nullptr && *in.ai_var3 == 0) {
    *in.ai_var3 = 1;
    add_effect(in, 10);
    write_run_bonus(in, bonus);
    if (flee(flee_hook, in.can_run)) return make_think(ThinkAction::nothing);
    return make_think(ThinkAction::idle, wait);
  }
  if (in.in_reach && in.can_attack) return make_think(ThinkAction::attack1);
  write_run_bonus(in, bonus);
  if (flee(flee_hook, in.can_run)) return make_think(ThinkAction::nothing);
  return random_walk(rng, 6);
}

}  // namespace krv::rules
