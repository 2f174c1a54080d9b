// The thinks of the spawner and illusion AIs.
#include "game/thinks/extra_thinks.hpp"

#include <algorithm>
#include <climits>

namespace krv::rules {

namespace {

constexpr std::uint8_t kSpawnEffect = 19;
constexpr std::uint8_t kFlagEffect = 0;
constexpr std::uint8_t kOverlayEffect = 1;
constexpr std::int32_t kPetSkill = 292;

// Table values and frame numbers are added without wrapping.
std::int32_t add_sat(std::int64_t a, std::int64_t b) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// An AI variable the input points to; a missing one reads and writes a scratch value.
struct Var {
  explicit Var(std::int32_t* p) : ptr(p != nullptr ? p : &scratch) {}
  std::int32_t* ptr;
  std::int32_t scratch = 0;
  std::int32_t& operator*() { return *ptr; }
};

Think at_point(ThinkAction action, std::int32_t arg, std::int32_t x, std::int32_t y) {
  Think t = make_think(action, arg);
  t.x = x;
  t.y = y;
  t.unit = 1;
  return t;
}

void push(const ThinkIn& in, std::uint8_t kind, std::int32_t a, std::int32_t b) {
  if (in.effects != nullptr) in.effects->push_back({kind, a, b});
}

}  // namespace

Think ExtraThinks::evil_hole() {
  Var next(in->ai_var1);
  Var left(in->ai_var2);
  const auto& aip = *params;
  if (*next < 1) {
    *next = add_sat(aip[1], in->frame);
    *left = aip[0];
  }
  if (in->own_mode == 1) {
    if (in->distance > 5) return make_think(ThinkAction::idle, 5);
    Think t = at_point(ThinkAction::cast_at, 10, 0, 0);
    t.wait = 20;
    return t;
  }
  if (in->own_mode == 10) {
    Think t = at_point(ThinkAction::cast_at, 11, 0, 0);
    t.wait = 20;
    return t;
  }
  if (in->own_mode == 11 && *left >= 1) {
    if (*next < in->frame) {
      *next = add_sat(aip[1], in->frame);
      if (in->can_spawn) {
        *left -= 1;
        push_effect(kSpawnEffect, -1, 0);
        if (in->spawn_overlay) {
          push_effect(kFlagEffect, 184, 1);
          push_effect(kOverlayEffect, 202, 0);
        }
      }
    }
    Think t = make_think(ThinkAction::nothing);
    t.wait = aip[1];
    return t;
  }
  return make_think(ThinkAction::vanish);
}

Think ExtraThinks::inviso_pet() {
  Var next(in->ai_var1);
  const auto& aip = *params;
  const std::int32_t m = in->has_master ? in->master_mode : 0;
  const std::int32_t r = m == 3 ? aip[0] / 2 : aip[0];
  if (in->frame <= *next && m != 3 && !in->just_hit) return make_think(ThinkAction::idle, aip[1]);
  const std::int32_t s = add_sat(r, r);
  const std::int64_t x = std::int64_t{in->master_x} - r + rng->below(s);
  const std::int64_t y = std::int64_t{in->master_y} - r + rng->below(s);
  *next = add_sat(aip[1], in->frame);
  return at_point(ThinkAction::use_skill, kPetSkill, add_sat(x, 0), add_sat(y, 0));
}

Think evil_hole_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  ExtraThinks thinks(name, in, rng, flee);
  return thinks.evil_hole();
}

Think inviso_spawner_think(std::string_view, const ThinkIn& in, Rng&, const FleeHook*) {
  Var next(in.ai_var1);
  Var left(in.ai_var2);
  if (*next == 0) *left = in.aip[0];
  if (in.distance > in.aip[1]) return make_think(ThinkAction::idle, 15);
  if (*left < 1) return make_think(ThinkAction::vanish);
  if (*next <= in.frame && in.can_spawn) {
    *left -= 1;
    *next = add_sat(in.frame, in.aip[2]);
    push(in, kSpawnEffect, 96, 0);
  }
  return make_think(ThinkAction::idle, 15);
}

Think mosquito_nest_think(std::string_view, const ThinkIn& in, Rng&, const FleeHook*) {
  Var next(in.ai_var1);
  Var released(in.ai_var2);
  if (in.distance > in.aip[1]) return make_think(ThinkAction::idle, 25);
  if (*released > in.aip[0]) return make_think(ThinkAction::die);
  if (in.has_skill1 && *next < in.frame && in.fits) {
    *released = add_sat(*released, 1);
    *next = add_sat(in.frame, in.aip[2]);
    return make_think(ThinkAction::use_skill, 0);
  }
  return make_think(ThinkAction::idle, 25);
}

Think seven_t_illusion_think(std::string_view, const ThinkIn& in, Rng&, const FleeHook*) {
  Var done(in.ai_var2);
  if (*done == 1) return make_think(ThinkAction::die);
  *done = 1;
  return at_point(ThinkAction::cast_at, 4, add_sat(in.own_x, -10), in.own_y);
}

Think inviso_pet_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  ExtraThinks thinks(name, in, rng, flee);
  return thinks.inviso_pet();
}

}  // namespace krv::rules
