// The thinks of the act 3 AIs: the jungle, the temple and the wisps' dance.
#include "game/thinks/act3_thinks.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace krv::rules {

namespace {

using A = ThinkAction;

constexpr std::uint8_t kEffectFlag = 0;
constexpr std::uint8_t kEffectCall = 3;
constexpr std::uint8_t kEffectClearRally = 4;
constexpr std::uint8_t kEffectSurface = 7;
constexpr std::uint8_t kEffectBurrow = 8;
constexpr std::uint8_t kEffectWispVar = 11;
constexpr std::uint8_t kEffectReward = 12;

Think think_of(A action, std::int32_t arg = 0) { return make_think(action, arg); }

// The dance of a wisp group: for each place a movement point and a cast point, offsets from the
// target. Places 0 to 5 are the five-wisp dance, 24 to 52 the four-wisp one.
struct DanceStep {
  std::int8_t move_x, move_y, cast_x, cast_y;
};
constexpr std::int32_t kFiveWispFirst = 0;
constexpr std::int32_t kFourWispFirst = 24;
constexpr std::int32_t kDanceEnd = 53;
constexpr std::array<DanceStep, 6> kFiveWispDance = {{
    {-5, 0, 0, 0},
    {-5, -5, 6, 3},
    {3, -5, 3, 6},
    {6, 3, -5, 3},
    {3, 6, -5, -5},
    {-5, 3, 3, -5},
}};
constexpr std::array<DanceStep, 29> kFourWispDance = {{
    {0, 0, 6, 9},      {-10, -3, 1, -5},   {1, -5, 6, 0},     {6, 0, 4, 10},   {4, 10, -10, -3},
    {-9, -2, 1, 8},    {-6, -11, -9, -2},  {-2, -5, -5, 4},   {6, 1, 1, 8},    {0, 13, -12, 0},
    {-12, 0, 7, 5},    {7, 5, -3, -11},    {-3, -11, 11, -2}, {-15, -3, 7, 9}, {-6, -3, -15, -3},
    {-4, -5, -6, -13}, {-6, -13, 9, 7},    {-12, -2, -5, -7}, {-6, 2, -5, -7}, {-5, 5, 9, 0},
    {1, 11, -12, -2},  {-13, -6, -8, -11}, {-8, -11, -2, -6}, {-7, 0, -2, -6}, {1, 8, -13, -6},
    {-5, -8, -8, 1},   {-8, 1, 1, -6},     {1, -6, 6, 9},     {6, 9, 0, 0},
}};

// The offsets of the high priest's skill point by the two low bits of a draw.
constexpr std::array<std::array<std::int8_t, 2>, 4> kPriestOffsets = {
    {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}};

// How far the run of the zealot outpaces its walk: run x 100 / velocity - 100, 0 to 120.
std::int32_t zealot_run_bonus(const ThinkIn& in) {
  if (in.velocity < 1) return 0;
  const std::int64_t bonus = std::int64_t{in.run} * 100 / in.velocity - 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(bonus, 0, 120));
}

// How many skill slots the row fills from the first on.
std::int32_t leading_skills(const ThinkIn& in) {
  const std::array<bool, 8> has = {in.has_skill1, in.has_skill2, in.has_skill3, in.has_skill4,
                                   in.has_skill5, in.has_skill6, in.has_skill7, in.has_skill8};
  std::int32_t n = 0;
  while (n < 8 && has[static_cast<std::size_t>(n)]) ++n;
  return n;
}

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

Think hydra_think(std::string_view, const ThinkIn& in, Rng& rng, const FleeHook*) {
  const std::int32_t expires = in.ai_var1 != nullptr ? *in.ai_var1 : 0;
  if (expires < in.frame) return think_of(A::vanish);
  if (in.has_real_target && in.distance < 25 && static_cast<std::int32_t>(rng.next() % 100u) < 60) {
    return think_of(A::use_skill, 0);
  }
  return think_of(A::idle, 10);
}

Think Act3Thinks::mosquito_move() {
  switch (var(1)) {
    case 0:
      set_speed(100);
      return approach_plain_think;
    case 1: {
      set_speed(50);
      const Think t = random_walk(*rng, 4);
      set_var(2, std::int64_t{var(2)} + 1);
      if (var(2) > aip(5)) {
        set_var(2, 0);
        set_var(1, 0);
      }
      return t;
    }
    case 2:
      set_speed(100);
      try_flee(10, false);
      set_var(1, 1);
      set_var(2, 0);
      return think_of(A::nothing);
    default:
      set_var(2, 0);
      set_var(1, 0);
      return think_of(A::idle, 10);
  }
}

Think Act3Thinks::mosquito() {
  if (in->in_reach) {
    if (roll() < aip(3) || var(2) == 0) {
      set_var(2, std::int64_t{var(2)} + 1);
      if (in->has_skill1 && roll() < aip(4)) return think_of(A::use_skill, 0);
      return think_of(A::attack1);
    }
    if (roll() > 20) return think_of(A::idle, 15);
    set_var(1, 2);
    set_var(2, 0);
  }
  return mosquito_move();
}

Think Act3Thinks::thorn_hulk() {
  const std::int32_t w = in->frame < in->mode_end_frame
                             ? saturate(std::int64_t{in->mode_end_frame} - in->frame + aip(5))
                             : 0;
  if (!in->in_reach) {
    set_var(1, 0);
    return think_of(A::run_to, 7);
  }
  if (var(1) >= 1) {
    set_var(1, std::int64_t{var(1)} - 1);
    if (var(1) < 1) set_var(2, 3);
    return with_wait(think_of(A::use_skill, 0), w);
  }
  if (roll() < aip(1)) {
    if (var(2) < 1 && roll() < aip(4)) {
      set_var(1, aip(6));
      return with_wait(think_of(A::use_skill, 0), w);
    }
    set_var(2, std::int64_t{var(2)} - 1);
    return roll() < aip(2) ? think_of(A::attack2) : think_of(A::attack1);
  }
  if (roll() < aip(3)) return sidestep_and_flee(4, 0, answer);
  return think_of(A::idle, 15);
}

Think Act3Thinks::tentacle() {
  const bool head = name == "TentacleHead";
  const std::uint8_t u = in->has_real_target ? 0 : 1;
  if (!head) {
    if (!in->has_leader) return think_of(A::die);
    if (in->linked_mode == 12 && roll() < 40) return think_of(A::die);
  }
  const auto rise = [this, u](std::int32_t wait) {
    set_var(2, std::int64_t{aip(3)} * 25 + in->frame);
    set_var(3, 1);
    return with_wait(with_unit(think_of(A::use_skill, 0), u), wait);
  };
  if (in->has_skill1) {
    if (var(3) == 0) return rise(8);
    if (var(3) == 2 && var(2) < in->frame &&
        (aip(6) < in->distance || (!in->in_reach && roll() < aip(2)) ||
         (!head && in->linked_mode == 14 && roll() < 50))) {
      return rise(head ? 20 : 8);
    }
  }
  if (in->has_skill2 && var(3) == 1 && var(2) < in->frame &&
      (in->in_reach || in->distance < aip(6) || (!head && in->linked_mode != 14 && roll() < 5))) {
    set_var(2, std::int64_t{aip(4)} * 25 + in->frame);
    set_var(3, 2);
    return with_unit(think_of(A::use_skill, 1), 5);
  }
  if (var(3) == 1) return with_wait(think_of(A::nothing), aip(5));
  if (head) {
    if (roll() < aip(1)) return with_unit(think_of(A::attack1), in->has_second_unit ? 2 : 1);
    return think_of(A::idle, aip(5));
  }
  if (in->in_reach && roll() < aip(1)) return with_unit(think_of(A::attack1), u);
  return think_of(A::idle, aip(5));
}

Think Act3Thinks::fetish_blowgun() {
  const std::int32_t call = var(4);
  if ((call == 1 || call == 14) && in->ai_var4_is_1) {
    set_var(2, 0);
    set_var(1, 0);
    push_effect(kEffectClearRally, 0, 0);
    if (call == 1) return with_unit(think_of(A::attack1), 3);
    set_speed(50);
    return with_unit(approach_plain_think, 3);
  }
  if (call != 0) push_effect(kEffectClearRally, 0, 0);
  if (!in->in_reach && aip(1) < in->distance) {
    set_speed(50);
    return near_target(random_walk(*rng, 6));
  }
  if ((in->in_reach || in->distance < 6) && roll() < aip(2)) set_var(1, 2);
  const std::uint8_t shot_unit = in->has_second_unit ? 2 : 1;
  switch (var(1)) {
    case 0: {
      set_var(2, std::int64_t{var(2)} + 1);
      const auto d = static_cast<std::int32_t>(rng->next() % 3u + 3u);
      if (d < var(2)) {
        set_var(1, 1);
        set_var(2, 0);
      }
      if (in->has_second_unit) return with_unit(think_of(A::attack1), 2);
      return sidestep_and_flee(4, 0, answer);
    }
    case 1: {
      set_var(2, 0);
      set_var(1, 0);
      set_speed(50);
      const std::uint32_t d = rng->next();
      if (try_flee(6, false)) {
        return with_point(think_of(A::sidestep, 6), static_cast<std::int32_t>((d >> 7) & 1u), 1);
      }
      return think_of(A::idle, 10);
    }
    case 2:
      if (in->distance >= 13) {
        if (roll() < 20) {
          const Think t = sidestep_and_flee(4, 1, answer);
          if (answer) return t;
        }
        set_var(2, 0);
        set_var(1, 0);
        return think_of(A::idle, 10);
      }
      set_speed(50);
      if (try_flee(14, false)) return think_of(A::nothing);
      set_var(2, 0);
      set_var(1, 0);
      return with_unit(think_of(A::attack1), shot_unit);
    default:
      return think_of(A::idle, 10);
  }
}

Think Act3Thinks::fetish_shaman() {
  if (in->has_skill1 && in->distance < std::max(1, in->skill_level_step) && !in->timed_skill_on) {
    push_effect(kEffectCall, 1, 0);
    return think_of(A::use_skill, 0);
  }
  if (in->timed_skill_on) push_effect(kEffectFlag, 12, 0);
  const bool corpse = in->corpse_found && in->picked_distance_sq <= std::int64_t{aip(5)} * aip(5) &&
                      roll() < aip(1) && in->way_clear;
  if (!corpse) {
    if (roll() < aip(4)) return sidestep_and_flee(4, 0, answer);
    return think_of(A::idle, 10);
  }
  push_effect(kEffectCall, 14, 0);
  if (in->picked_distance_sq > aip(3)) return with_unit(near_target(random_walk(*rng, 10)), 3);
  return with_unit(think_of(A::use_skill2, 2), 3);
}

Think Act3Thinks::frog_demon() {
  const std::int32_t state = var(3);
  const auto surface = [this] {
    push_effect(kEffectSurface, 0, 0);
    set_var(3, 2);
    return with_wait(with_unit(think_of(A::use_skill, 1), 5), 12);
  };
  if (state == 0) {
    if (in->has_skill1 && in->distance > 12) {
      push_effect(kEffectBurrow, 0, 0);
      set_var(3, 1);
      return with_wait(with_unit(think_of(A::use_skill, 0), in->has_real_target ? 0 : 1), 12);
    }
    if (in->has_skill2 && in->airborne) return surface();
    if (in->own_spot_clear) set_var(3, 2);
    return think_of(A::idle, 12);
  }
  if (state == 1) {
    if (in->has_skill2 && in->airborne &&
        (in->distance < aip(8) || (in->distance <= 19 && var(2) >= 65))) {
      return surface();
    }
    push_effect(kEffectBurrow, 0, 0);
    set_var(2, std::int64_t{var(2)} + 1);
    set_var(3, 1);
    return with_wait(think_of(A::nothing), 24);
  }
  if (!in->has_real_target) return with_wait(think_of(A::nothing), 32);
  if (in->in_reach) {
    if (roll() < aip(2)) return think_of(A::attack2);
    if (roll() < aip(1)) return think_of(A::attack1);
    if (roll() < aip(3)) return sidestep_and_flee(3, 0, answer);
    return with_wait(think_of(A::nothing), aip(7));
  }
  const std::int32_t r = roll();
  if (in->distance >= aip(6)) {
    if (r < aip(4)) return sidestep_and_flee(3, 0, answer);
    return think_of(A::approach_plain, 4);
  }
  if (r < aip(5)) return think_of(A::attack2);
  if (roll() < aip(4)) return sidestep_and_flee(4, 0, answer);
  return with_wait(think_of(A::nothing), aip(7));
}

Think Act3Thinks::vessoran_zealot() {
  const std::int32_t bonus = zealot_run_bonus(*in);
  const auto run_bonus = [this, bonus] {
    if (bonus != 0) set_speed(bonus);
  };
  if (in->target_quest_marked) {
    run_bonus();
    if (try_flee(8, true)) return think_of(A::nothing);
    return random_walk(*rng, 6);
  }
  if (in->just_hit) {
    if (var(2) == 0 && in->life_percent < aip(3)) {
      set_var(1, 0);
      run_bonus();
      if (try_flee(8, true)) return think_of(A::nothing);
      set_var(2, 5);
    }
    if (!in->own_spot_clear) {
      return in->in_reach ? sidestep_and_flee(4, 0, answer) : approach_think;
    }
  }
  if (var(2) != 0) set_var(2, std::int64_t{var(2)} - 1);
  if (in->in_reach) {
    if (var(1) != 0 && roll() >= aip(1)) {
      set_var(1, 0);
      if (roll() >= 80) return sidestep_and_flee(4, 0, answer);
      return think_of(A::idle, 10);
    }
    set_var(1, 1);
    return roll() < aip(2) ? think_of(A::attack2) : think_of(A::attack1);
  }
  set_var(1, 0);
  if (roll() >= aip(4)) return approach_think;
  run_bonus();
  return think_of(A::run_to);
}

Think Act3Thinks::vessoran_priest() {
  const std::int32_t f = in->frame;
  if (in->in_reach || in->just_hit) {
    if (in->has_skill3 && in->life_percent <= 32 && var(1) < f) {
      set_var(1, std::int64_t{f} + std::int64_t{aip(5)} * 4);
      if (in->way_clear) {
        const std::int64_t k = in->in_reach ? 4 : 1;
        const std::int64_t tx = in->target_x;
        const std::int64_t ty = in->target_y;
        return with_unit(with_point(think_of(A::use_skill, 2), saturate(tx + (tx - in->own_x) * k),
                                    saturate(ty + (ty - in->own_y) * k)),
                         1);
      }
    }
    if (in->in_reach && roll() < aip(1)) return think_of(A::attack1);
  }
  if (in->has_skill1 && in->hurt_kin_found &&
      in->picked_distance_sq <= std::int64_t{aip(6)} * aip(6) && roll() < 25) {
    return with_unit(think_of(A::use_skill, 0), 4);
  }
  const bool ready = in->has_skill4 && var(2) < f;
  const auto fourth_skill = [this, f] {
    set_var(2, std::int64_t{aip(5)} + f);
    return think_of(A::use_skill, 3);
  };
  const std::int32_t r = roll();
  if (in->clear_line) {
    if (r < aip(4)) {
      if (ready && roll() < aip(2)) return fourth_skill();
      if (in->has_skill2 && var(3) < f && roll() < aip(3)) {
        set_var(3, std::int64_t{f} + 20);
        return think_of(A::use_skill, 1);
      }
    }
  } else if (r < aip(1) && ready && roll() < aip(2)) {
    return fourth_skill();
  }
  if (roll() < 30) return sidestep_and_flee(4, 0, answer);
  return think_of(A::idle, 20);
}

Think Act3Thinks::high_priest_fight() {
  set_var(1, 1);
  if (in->in_reach) {
    if (roll() < aip(7)) return think_of(A::skill1);
    if (roll() < aip(6)) {
      try_flee(6, false);
      set_var(1, 0);
      return think_of(A::nothing);
    }
    return roll() <= 89 ? think_of(A::attack1) : think_of(A::idle, 10);
  }
  if (in->distance < 6 && roll() < aip(7)) return think_of(A::skill1);
  if (roll() < aip(6)) {
    set_var(1, 0);
    return think_of(A::idle, 10);
  }
  return roll() > 69 ? random_walk(*rng, 12) : approach_think;
}

Think Act3Thinks::high_priest() {
  if (var(1) != 0) return high_priest_fight();
  const std::int32_t f = in->frame;
  if (in->in_reach) {
    if (roll() >= aip(1)) {
      try_flee(6, false);
      return think_of(A::nothing);
    }
    set_var(1, 1);
    return think_of(A::attack1);
  }
  if (in->has_skill2 && var(2) < f && roll() < aip(2) && in->hurt_kin_found &&
      in->picked_distance_sq <= 2500) {
    set_var(2, std::int64_t{aip(3)} + f);
    return with_unit(think_of(A::use_skill, 1), 4);
  }
  if (in->has_skill1 && var(2) < f && in->distance < aip(8) && roll() < aip(4)) {
    const auto& offset = kPriestOffsets[rng->next() & 3u];
    set_var(2, std::int64_t{f} + 100);
    return with_point(think_of(A::use_skill, 0), saturate(std::int64_t{in->target_x} + offset[0]),
                      saturate(std::int64_t{in->target_y} + offset[1]));
  }
  if (aip(5) > 0 && in->missile_range >= 0 && in->distance < std::int64_t{in->missile_range} - 2 &&
      roll() < aip(5)) {
    return think_of(A::skill1);
  }
  if (roll() < 80) {
    if (in->distance <= aip(8)) return sidestep_and_flee(3, 0, answer);
    return think_of(A::approach_plain, 6);
  }
  return high_priest_fight();
}

Think Act3Thinks::will_o_wisp_dance(std::int32_t state) {
  const std::int32_t f = in->frame;
  const std::int64_t c = var(3);
  const bool five = state == 5;
  const std::int64_t i = five ? c : c + 4 * std::int64_t{state};
  const std::int64_t first = five ? kFiveWispFirst : kFourWispFirst;
  // A negative place would lead before the table: it ends the dance like one past its end.
  if ((five ? c > 5 : c > 4) || i >= kDanceEnd || i < first) {
    set_var(1, 2);
    return think_of(A::idle, 8);
  }
  const DanceStep& step = five ? kFiveWispDance[static_cast<std::size_t>(i)]
                               : kFourWispDance[static_cast<std::size_t>(i - first)];
  const std::int64_t px = std::int64_t{in->target_x} + step.move_x;
  const std::int64_t py = std::int64_t{in->target_y} + step.move_y;
  const std::int64_t ax = magnitude(px - in->own_x);
  const std::int64_t ay = magnitude(py - in->own_y);
  if (2 * std::max(ax, ay) + std::min(ax, ay) >= 8) {
    if (roll() < 34) return random_walk(*rng, 4);
    return with_unit(with_point(think_of(A::walk_to_point2, 2), saturate(px), saturate(py)), 1);
  }
  if (f % 67 != 0) return think_of(A::idle, 67 - f % 67);
  if (var(2) < 3) {
    set_var(2, std::int64_t{var(2)} + 1);
    if (step.cast_x != 0 || step.cast_y != 0) {
      return with_unit(
          with_point(think_of(A::cast_at, 7), saturate(std::int64_t{in->target_x} + step.cast_x),
                     saturate(std::int64_t{in->target_y} + step.cast_y)),
          1);
    }
    const std::int32_t beat = five ? 337 : 67;
    return think_of(A::idle, beat - f % beat);
  }
  if (five) {
    set_var(1, 2);
    set_var(3, std::int64_t{f} + 1800);
  } else {
    set_var(1, std::int64_t{state} + 1);
    set_var(2, 0);
    if (var(1) > 12) {
      set_var(1, 2);
      set_var(3, std::int64_t{f} + 1800);
    }
    if (in->target_present_hero) {
      push_effect(kEffectReward, 80, saturate(std::int64_t{in->difficulty} * 50 + 50));
    }
  }
  return think_of(A::idle, 337 - f % 337);
}

Think Act3Thinks::will_o_wisp() {
  const std::int32_t f = in->frame;
  if (in->has_real_target && f > var(3) && var(1) < 4) {
    const std::int64_t dx = std::int64_t{in->target_x} - in->own_x;
    const std::int64_t dy = std::int64_t{in->target_y} - in->own_y;
    const bool near = magnitude(dx) < 32 && magnitude(dy) < 32 && dx * dx + dy * dy < 1024;
    if (near && std::int64_t{rng->next() % 1000u} <= in->difficulty + 2LL) {
      set_var(1, 4);
    }
  }
  const std::int32_t state = var(1);
  if (state == 4) {
    const std::int32_t count = in->wisp_count;
    if (count != 4 && count != 5) {
      set_var(1, 2);
      return think_of(A::idle, 8);
    }
    for (std::int32_t e = 0; e < count; ++e) {
      push_effect(kEffectWispVar, 4 * e + 1, count == 4 ? 6 : 5);
      push_effect(kEffectWispVar, 4 * e + 2, 0);
      push_effect(kEffectWispVar, 4 * e + 3, e + 1);
    }
    return think_of(A::idle, 337 - f % 337);
  }
  if (state >= 5 && state <= 12) return will_o_wisp_dance(state);
  if (state == 1) {
    if (var(2) <= 0) {
      if (in->in_reach) {
        set_var(1, 3);
        return with_unit(think_of(A::skill1), 1);
      }
      if (roll() < aip(1)) {
        set_var(1, 2);
        return with_unit(think_of(A::skill1), 1);
      }
    }
    set_var(2, std::int64_t{var(2)} - 1);
    set_var(1, 1);
    return roll() < aip(3) ? approach_plain_think : random_walk(*rng, 6);
  }
  if (!in->in_reach) {
    if (state == 2 || roll() < aip(1)) {
      set_var(1, 0);
      return think_of(A::cast);
    }
  } else if (state == 3 || roll() < aip(2)) {
    set_var(1, 0);
    return think_of(A::attack1);
  }
  set_var(1, 1);
  set_var(2, 3);
  return roll() < aip(3) ? approach_plain_think : random_walk(*rng, 4);
}

// ---- zerezero ----

Think Act3Thinks::zerezero_approach() {
  set_var(3, 0);
  set_speed(50);
  const Think t = random_walk(*rng, 6);
  if (in->pending != nullptr) {
    in->pending->push_back([] { return with_point(think_of(A::keep_distance, 12), 6, 2); });
    Rng* generator = rng;
    in->pending->push_back([generator] { return random_walk(*generator, 12); });
  }
  return near_target(t);
}

Think Act3Thinks::zerezero_flee(std::int32_t o) {
  set_var(3, 0);
  set_speed(50);
  if (try_flee(8, false)) return think_of(A::nothing);
  return zerezero_combo(o);
}

Think Act3Thinks::zerezero_strike(std::int32_t o) {
  set_var(3, 0);
  if (roll() >= o + 80) {
    set_speed(50);
    return zerezero_back_off();
  }
  return roll() < 80 - o ? think_of(A::attack1) : think_of(A::use_skill, 2);
}

Think Act3Thinks::zerezero_start(std::int32_t o) {
  set_var(1, rng->next() % 3u + 3u);
  set_var(3, 2);
  return zerezero_combo(o);
}

Think Act3Thinks::zerezero_combo(std::int32_t o) {
  set_var(1, std::int64_t{var(1)} - 1);
  if (var(1) == 0) set_var(3, 0);
  if (var(2) == 0) {
    set_var(2, 2);
    return zerezero_back_off();
  }
  set_var(2, std::int64_t{var(2)} + 1);
  std::uint8_t h = 0;
  if (in->foe_near && roll() < aip(2)) h = 2;
  if (h == 0 && in->foe_in_range && roll() < aip(3)) h = in->foe_near ? 2 : 1;
  const std::int32_t n = leading_skills(*in);
  Think t;
  if (n == 0) {
    t = random_walk(*rng, 6);
  } else {
    const auto u = static_cast<std::int32_t>(rng->next() % 100u);
    const std::int32_t q = 100 / n;
    std::int32_t s = 0;
    if (in->difficulty >= 1 && !((h == 1 || in->clear_line) && in->distance <= 30)) {
      s = 5;
    } else if (in->distance < 15 && u < q && in->difficulty >= 1) {
      s = 4;
    } else if (u < 2 * q) {
      s = 3;
    } else if (u < 3 * q) {
      s = 1;
    }
    t = with_unit(think_of(A::use_skill, s), h);
  }
  if (roll() < 50 - o) set_var(2, 0);
  return t;
}

Think Act3Thinks::zerezero_hesitate() {
  if (roll() > 64) {
    set_var(3, 0);
    return think_of(A::idle, 10);
  }
  const std::int32_t r2 = roll();
  set_var(3, 0);
  if (r2 > 64 && in->distance < 6) {
    if (in->approach_hint != nullptr) *in->approach_hint = 4;
    return approach_think;
  }
  return sidestep_and_flee(4, 0, answer);
}

Think Act3Thinks::zerezero_back_off() {
  const Think t = sidestep_and_flee(3, 1, answer);
  if (answer) return t;
  return random_walk(*rng, 12);
}

Think Act3Thinks::zerezero() {
  const auto o = static_cast<std::int32_t>(
      std::max<std::int64_t>(0, (100 - std::int64_t{in->life_percent}) / 5));
  if (in->in_reach) return roll() <= aip(1) ? zerezero_start(o) : zerezero_strike(o);
  if (in->distance > 20 || var(3) == 4) return zerezero_approach();
  switch (var(3)) {
    case 0:
      if (in->life_percent <= 20 && in->distance <= 4 && roll() < 40) return zerezero_flee(o);
      return roll() < o + 50 ? zerezero_start(o) : zerezero_hesitate();
    case 1:
      return zerezero_flee(o);
    case 2:
      return zerezero_combo(o);
    case 3:
      return zerezero_strike(o);
    default:
      return zerezero_hesitate();
  }
}

// ---- row functions ----

namespace {
template <Think (Act3Thinks::*Member)()>
Think run_member(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act3Thinks thinks(name, in, rng, flee);
  return (thinks.*Member)();
}
}  // namespace

Think mosquito_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::mosquito>(name, in, rng, flee);
}
Think thorn_hulk_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::thorn_hulk>(name, in, rng, flee);
}
Think tentacle_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::tentacle>(name, in, rng, flee);
}
Think fetish_blowgun_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  return run_member<&Act3Thinks::fetish_blowgun>(name, in, rng, flee);
}
Think fetish_shaman_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return run_member<&Act3Thinks::fetish_shaman>(name, in, rng, flee);
}
Think frog_demon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::frog_demon>(name, in, rng, flee);
}
Think vessoran_zealot_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return run_member<&Act3Thinks::vessoran_zealot>(name, in, rng, flee);
}
Think vessoran_priest_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return run_member<&Act3Thinks::vessoran_priest>(name, in, rng, flee);
}
Think high_priest_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::high_priest>(name, in, rng, flee);
}
Think zerezero_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::zerezero>(name, in, rng, flee);
}
Think will_o_wisp_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act3Thinks::will_o_wisp>(name, in, rng, flee);
}

}  // namespace krv::rules
