// The think of followers.
#include "game/thinks/follower_thinks.hpp"

#include <cstdint>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

namespace {

constexpr std::uint8_t kCallEffect = 3;
constexpr std::uint8_t kClearCallEffect = 4;
constexpr std::uint8_t kThinkModeEffect = 9;
constexpr std::uint8_t kHandOverEffect = 20;
constexpr std::int32_t kAlarmRaised = 8;
constexpr std::int32_t kLastPhase = 99;
constexpr std::int32_t kSide = 5;

Think toward(ThinkAction action, std::int64_t x, std::int64_t y) {
  Think t = make_think(action);
  t.x = ActThinks::saturate(x);
  t.y = ActThinks::saturate(y);
  t.unit = 1;
  return t;
}

Think against_second(ThinkAction action, std::int32_t arg) {
  Think t = make_think(action, arg);
  t.unit = 2;
  return t;
}

bool alarm_raised(const ActThinks& t) { return t.var(4) == kAlarmRaised; }

// Kinds 3 and 9 hand over to the fight: the switch to think mode 0 after the hand-over mark.
Think hand_over(const ActThinks& t) {
  t.push_effect(kHandOverEffect, 0, 0);
  t.push_effect(kThinkModeEffect, 0, 0);
  return make_think(ThinkAction::idle, 10);
}

}  // namespace

Think ActThinks::follower_roam() {
  if (!in->follow_wander) {
    if (var(4) != 0) {
      push_effect(kClearCallEffect, 0, 0);
      return toward(ThinkAction::walk_to_point2, std::int64_t{var(1)} + in->follow_x,
                    std::int64_t{var(2)} + in->follow_y);
    }
    return make_think(ThinkAction::idle, 15);
  }
  if (roll() < 30) return make_think(ThinkAction::idle, 10);
  const std::int64_t d = var(3);
  const std::int64_t h = d + 1 <= kLastPhase ? d + 1 : 0;
  std::int64_t g = rng->next() % 10u;
  if ((rng->next() & 1u) != 0) g = -g;
  const std::int64_t ox = in->own_x;
  const std::int64_t oy = in->own_y;
  std::int64_t x = ox - kSide;
  std::int64_t y = oy + g;
  if (h < 25) {
    x = ox + g;
    y = oy - kSide;
  } else if (h < 50) {
    x = ox + kSide;
    y = oy + g;
  } else if (h < 75) {
    x = ox + g;
    y = oy + kSide;
  }
  // A missing hook refuses the step rather than throwing out of the decision.
  if (try_flee(-1, false)) {
    push_effect(kCallEffect, 2, 0);
    set_var(3, h);
    return toward(ThinkAction::walk_to_point2, x, y);
  }
  set_var(3, d + 1 <= kLastPhase ? d + 26 : 25);
  return make_think(ThinkAction::nothing);
}

Think follower_kind_think(std::int32_t kind, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  ActThinks t({}, in, rng, flee);
  switch (kind) {
    case 3:
      if (!alarm_raised(t)) {
        if (!in.follow_alarm && !in.just_hit) return t.follower_roam();
        t.push_effect(kCallEffect, kAlarmRaised, 0);
      }
      return hand_over(t);
    case 6: {
      if (!in.mode_nu) return make_think(ThinkAction::idle, 5);
      if (!in.town && in.follow_foe) {
        const std::int32_t r = t.roll();
        if (in.follow_foe_close)
          return r < 80 ? against_second(ThinkAction::attack1, 0)
                        : make_think(ThinkAction::idle, 10);
        return r < 30 ? against_second(ThinkAction::approach, 7)
                      : make_think(ThinkAction::idle, 10);
      }
      if (t.roll() < 20) return t.walk(5);
      return make_think(ThinkAction::idle, 10);
    }
    case 9:
      if (!alarm_raised(t)) {
        if (!in.follow_alarm && !in.just_hit && in.distance >= 20)
          return make_think(ThinkAction::idle, 10);
        t.push_effect(kCallEffect, kAlarmRaised, 0);
      }
      return hand_over(t);
    case 12: {
      if (!in.has_master || in.town) {
        t.push_effect(kThinkModeEffect, 0, 0);
        Think w = make_think(ThinkAction::nothing);
        w.wait_max = 1;
        return w;
      }
      std::int32_t scratch = 0;
      std::int32_t& engage = in.ai_var1 != nullptr ? *in.ai_var1 : scratch;
      if (engage == 0) {
        engage = 1;
        return make_think(ThinkAction::run_to, 7);
      }
      if (in.in_reach_copy) return make_think(ThinkAction::attack1);
      if (in.follow_foe && in.follow_foe_close) {
        engage = 0;
        return against_second(ThinkAction::attack1, 0);
      }
      engage = 1;
      return make_think(ThinkAction::run_to, 7);
    }
    default:
      return {};
  }
}

void follower_inputs(const ThinkIn& in, Rng& rng) {
  if (!in.has_master) return;
  ActThinks t({}, in, rng, nullptr);
  t.set_var(1, std::int64_t{in.own_x} - in.master_x);
  t.set_var(2, std::int64_t{in.own_y} - in.master_y);
  if (in.follow_wander) t.set_var(3, t.roll());
}

}  // namespace krv::rules
