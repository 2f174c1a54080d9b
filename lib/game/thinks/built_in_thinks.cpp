// The decisions `think` makes without a table row.
#include "game/thinks/built_in_thinks.hpp"

#include <cstdlib>

namespace krv::rules {

namespace {

constexpr std::int32_t kWanderChance = 20;
constexpr std::int32_t kWanderRange = 3;
constexpr std::int32_t kIdleFrames = 10;
constexpr std::int32_t kRouteRestartFrames = 700;
constexpr std::int32_t kAtHomeReach = 25;
constexpr std::int32_t kPatrolRange = 40;

std::int32_t percent_roll(Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100u); }

void push(const ThinkIn& in, std::uint8_t kind, std::int32_t a, std::int32_t b) {
  if (in.effects != nullptr) in.effects->push_back({kind, a, b});
}

// A pointer field read as its int; 0 when `think` left it unset.
std::int32_t read(const std::int32_t* p) { return p != nullptr ? *p : 0; }
void write(std::int32_t* p, std::int32_t v) {
  if (p != nullptr) *p = v;
}

Think with_wait(Think t, std::int32_t wait, std::int32_t wait_max) {
  t.wait = wait;
  t.wait_max = wait_max;
  return t;
}

// The next route point as skill1_at, or none; an exhausted route starts over after 700 frames.
bool route_step(const ThinkIn& in, std::span<const IntPair> route, Think& out) {
  const std::int32_t i = read(in.ai_var1);
  if (i >= 0 && static_cast<std::size_t>(i) < route.size()) {
    write(in.ai_var1, i + 1);
    write(in.ai_var2, in.frame);
    out = make_think(ThinkAction::skill1_at);
    out.x = route[static_cast<std::size_t>(i)].first;
    out.y = route[static_cast<std::size_t>(i)].second;
    return true;
  }
  if (std::llabs(std::int64_t{in.frame} - read(in.ai_var2)) > kRouteRestartFrames) {
    write(in.ai_var1, 0);
  }
  return false;
}

Think patrol_and_fight(const ThinkIn& in, std::span<const IntPair> route, Rng& rng) {
  Think t;
  if (route_step(in, route, t)) return t;
  const std::int32_t r = percent_roll(rng);
  if (in.in_reach) {
    return std::int64_t{r} < std::int64_t{in.aip[2]} + 10
               ? make_think(ThinkAction::attack1)
               : make_think(ThinkAction::idle, in.aip[1]);
  }
  return r < in.aip[0] ? make_think(ThinkAction::run_to) : make_think(ThinkAction::idle, in.aip[1]);
}

Think return_home(const ThinkIn& in, const MargravineIn& where, std::span<const IntPair> route,
                  Rng& rng) {
  if (in.pending != nullptr) {
    const ThinkIn* input = &in;
    Rng* generator = &rng;
    MargravineIn again = where;
    again.resumed = true;
    in.pending->push_back([input, again, route, generator] {
      return margravine_think(*input, again, route, *generator);
    });
  }
  return make_think(ThinkAction::walk_home);
}

}  // namespace

Think idle_or_wander(const ThinkIn& in, Rng& rng) {
  if (in.in_reach && in.can_attack) return make_think(ThinkAction::attack1);
  if (percent_roll(rng) < kWanderChance) return random_walk(rng, kWanderRange);
  return make_think(ThinkAction::idle, kIdleFrames);
}

Think special_think_choice(std::string_view name, const ThinkIn& in) {
  if (is_special_boss_ai(name) || name == "FetishShaman") {
    if (in.timed_skill_on) push(in, 0, 12, 0);
    push(in, 9, 0, 0);
    return make_think(ThinkAction::idle, 1);
  }
  if (name == "BatDemon") {
    if (in.mode_s4) {
      write(in.ai_var1, 1);
      return with_wait(make_think(ThinkAction::nothing), 1, 0);
    }
    if (read(in.ai_var1) == 4) {
      write(in.ai_var1, 1);
      Think t = make_think(ThinkAction::skill3);
      t.unit = 1;
      return t;
    }
    push(in, 9, 0, 0);
    return make_think(ThinkAction::idle, 1);
  }
  if (name == "SandMaggot") {
    if (read(in.special_slot) == 1 && in.has_skill1) {
      write(in.special_slot, 0);
      return with_wait(make_think(ThinkAction::use_skill, 0), 0, 30);
    }
    push(in, 9, 0, 1);
    return with_wait(make_think(ThinkAction::nothing), 0, 1);
  }
  if (name == "FrogDemon") {
    if (in.has_skill1 && read(in.ai_var3) > 1) {
      write(in.ai_var3, 1);
      push(in, 8, 0, 0);
      return with_wait(make_think(ThinkAction::use_skill, 0), 12, 0);
    }
    push(in, 9, 0, 0);
    return with_wait(make_think(ThinkAction::nothing), 1, 0);
  }
  return {};
}

NamedAiWait named_ai_wait(std::string_view name, bool walk_animation, bool just_hit, bool blocked,
                          std::int32_t fallback_distance) {
  const bool burrower = name == "SandMaggot" || name == "FrogDemon";
  if (walk_animation && (blocked || (just_hit && !burrower))) return {true, 0, false};
  if (burrower) return {false, 20, true};
  const std::int32_t d = fallback_distance;
  const std::int32_t frames = d < 25 ? 10 : (d < 35 ? d - 10 : 25);
  return {false, frames, false};
}

Think margravine_think(const ThinkIn& in, const MargravineIn& where, std::span<const IntPair> route,
                       Rng& rng) {
  if (where.left_home_room && !where.resumed) return return_home(in, where, route, rng);
  if (where.target_left_home_room && where.at_home) {
    Think t;
    if (in.distance < kAtHomeReach && route_step(in, route, t)) return t;
    return make_think(ThinkAction::idle, kIdleFrames);
  }
  if (!where.target_left_home_room && in.home_distance <= kPatrolRange) {
    return patrol_and_fight(in, route, rng);
  }
  if (where.resumed) return patrol_and_fight(in, route, rng);
  return return_home(in, where, route, rng);
}

}  // namespace krv::rules
