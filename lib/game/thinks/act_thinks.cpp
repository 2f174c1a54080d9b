// The shared steps of the act-thinks objects.
#include "game/thinks/act_thinks.hpp"

#include <algorithm>
#include <climits>

namespace krv::rules {

namespace {
constexpr std::int32_t kApproachArg = 7;
}  // namespace

std::uint64_t squared_sum(std::int64_t dx, std::int64_t dy) {
  const auto ax = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
  const auto ay = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
  const std::uint64_t a = ax * ax;
  const std::uint64_t b = ay * ay;
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

ActThinks::ActThinks(std::string_view ai_name, const ThinkIn& input, Rng& generator,
                     const FleeHook* hook)
    : name(ai_name),
      in(&input),
      rng(&generator),
      flee(hook),
      params(&input.aip),
      idle_think(make_think(ThinkAction::idle, input.aip[1])),
      approach_think(make_think(ThinkAction::approach, kApproachArg)),
      approach_plain_think(make_think(ThinkAction::approach, 0)) {}

Think ActThinks::sidestep_and_flee(std::int32_t step, std::int32_t y, bool& out) {
  const std::uint32_t d = rng->next();
  Think t = make_think(ThinkAction::sidestep, step);
  t.x = static_cast<std::int32_t>((d >> 7) & 1u);
  t.y = y;
  out = try_flee(step);
  return t;
}

bool ActThinks::try_flee(std::int32_t step, bool run) const {
  // Thinks never throw: a missing hook refuses the flight instead of raising.
  return flee != nullptr && *flee && (*flee)(step, run);
}

bool ActThinks::try_flee_from_second(std::int32_t step, bool run) const {
  if (in->flee_selector != nullptr) *in->flee_selector = 2;
  const bool fled = try_flee(step, run);
  if (in->flee_selector != nullptr) *in->flee_selector = 0;
  return fled;
}

std::int32_t ActThinks::roll() { return static_cast<std::int32_t>(rng->next() % 100u); }

bool ActThinks::chance(std::int32_t p) { return roll() < p; }

std::int32_t ActThinks::side_bit() { return static_cast<std::int32_t>((rng->next() >> 7) & 1u); }

Think ActThinks::sidestep(std::int32_t step) {
  Think t = make_think(ThinkAction::sidestep, step);
  t.x = side_bit();
  return t;
}

Think ActThinks::walk(std::int32_t n) { return random_walk(*rng, n); }

void ActThinks::set_speed(std::int32_t percent) const {
  if (in->speed_bonus != nullptr) *in->speed_bonus = percent;
}

void ActThinks::push_effect(std::uint8_t kind, std::int32_t a, std::int32_t b) const {
  if (in->effects != nullptr) in->effects->push_back({kind, a, b});
}

Think ActThinks::skill_near_self() { return skill_near(in->extra_aip[0][1]); }

Think ActThinks::skill_near(std::int32_t r) {
  // 2R and the sums in 64 bits: an AI parameter near the limit stays defined.
  const auto span = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{r} * 2, INT32_MIN, INT32_MAX));
  const std::int64_t x = std::int64_t{in->own_x} - r + rng->below(span);
  const std::int64_t y = std::int64_t{in->own_y} - r + rng->below(span);
  Think t = make_think(ThinkAction::use_skill, 0);
  t.x = static_cast<std::int32_t>(x);
  t.y = static_cast<std::int32_t>(y);
  t.unit = 1;
  return t;
}

namespace {
std::int32_t* var_slot(const ThinkIn& in, int k) {
  // clang-format off
  switch (k) {
    case 1: return in.ai_var1;
    case 2: return in.ai_var2;
    case 3: return in.ai_var3;
    case 4: return in.ai_var4;
    default: return nullptr;
  }
  // clang-format on
}
}  // namespace

std::int32_t ActThinks::var(int k) const {
  const std::int32_t* p = var_slot(*in, k);
  return p != nullptr ? *p : 0;
}

void ActThinks::set_var(int k, std::int64_t value) const {
  if (std::int32_t* p = var_slot(*in, k)) *p = saturate(value);
}

std::int32_t ActThinks::saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace krv::rules
