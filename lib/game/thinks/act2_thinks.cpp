// The thinks of the act 2 AIs: the desert, tomb and jungle-edge monsters.
#include "game/thinks/act2_thinks.hpp"

#include <algorithm>
#include <cstdint>

#include "game/data/distances.hpp"

namespace krv::rules {

namespace {

using A = ThinkAction;

constexpr std::uint8_t kEffectFlag = 0;
constexpr std::uint8_t kEffectOverlay = 1;
constexpr std::uint8_t kEffectStat = 2;
constexpr std::uint8_t kEffectClearRally = 4;
constexpr std::uint8_t kEffectArm = 6;
constexpr std::uint8_t kEffectLand = 7;
constexpr std::uint8_t kEffectTakeOff = 8;
constexpr std::int32_t kRegenStat = 74;
constexpr std::int32_t kFlagA = 90;
constexpr std::int32_t kFlagB = 91;

Think think_of(A action, std::int32_t arg = 0) { return make_think(action, arg); }

// The second unit's distance, or the largest value when there is none.
std::int32_t second_or_far(const ThinkIn& in) {
  return in.has_second_unit ? in.second_distance : kLargestValue;
}

// The speed gain of running: run x 100 / velocity above 100, at most 120.
std::int32_t baboon_run_bonus(const ThinkIn& in) {
  if (in.velocity < 1) return 0;
  const std::int64_t ratio = std::int64_t{in.run} * 100 / in.velocity;
  return ratio >= 100 ? static_cast<std::int32_t>(std::min<std::int64_t>(ratio - 100, 120)) : 0;
}

// regeneration x aip / 8, rounded towards zero.
std::int64_t regen_share(const ThinkIn& in, std::int32_t aip) {
  return std::int64_t{in.life_regen} * aip / 8;
}

std::int32_t sign_of(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

Think swarm_think(std::string_view, const ThinkIn& in, Rng& rng, const FleeHook*) {
  const std::int32_t r = static_cast<std::int32_t>(rng.next() % 100u);
  if (in.in_reach) return r < in.aip[2] ? think_of(A::attack1) : think_of(A::idle, in.aip[1]);
  return r < in.aip[0] ? think_of(A::approach, 7) : think_of(A::idle, in.aip[1]);
}

Think Act2Thinks::zazera() {
  if (in->has_skill4 && !in->armed) push_effect(kEffectArm, 3, 0);
  if (in->in_reach) {
    if (in->has_skill3 && roll() < aip(2)) return think_of(A::use_skill, 2);
    if (in->has_skill2 && roll() < aip(3)) return think_of(A::use_skill, 1);
    return roll() < aip(4) ? think_of(A::attack2) : think_of(A::attack1);
  }
  if (!in->has_skill1 || roll() >= aip(5)) return approach_think;
  return think_of(A::use_skill, 0);
}

Think Act2Thinks::pin_head() {
  if (!in->in_reach) {
    set_var(1, 0);
    return roll() < aip(3) ? approach_think : think_of(A::idle, aip(4));
  }
  if (var(1) != 0 && roll() >= aip(1)) return idle_think;
  set_var(1, 1);
  if (in->has_skill1 && roll() < aip(5)) return think_of(A::use_skill, 0);
  if (in->has_skill2 && roll() < aip(6)) return think_of(A::use_skill, 1);
  return think_of(A::attack1);
}

Think Act2Thinks::mummy() {
  if (in->just_hit && !in->in_reach) return approach_think;
  if (aip(1) < in->distance) {
    return roll() < aip(2) ? random_walk(*rng, 3) : think_of(A::idle, aip(5));
  }
  if (!in->in_reach || roll() >= aip(3)) return approach_think;
  return roll() < aip(4) ? think_of(A::attack1) : think_of(A::attack2);
}

Think Act2Thinks::sand_leaper() {
  if (in->has_skill1 && in->distance < 5 && roll() < aip(1) && in->way_clear) {
    return think_of(A::use_skill, 0);
  }
  if (in->in_reach) return roll() < aip(2) ? think_of(A::attack2) : think_of(A::idle, 10);
  if (in->distance > 10) {
    set_speed(75);
    return near_target(random_walk(*rng, 5));
  }
  if (roll() < aip(3)) return approach_think;
  if (roll() < aip(4)) return sidestep(4);
  return think_of(A::idle, 10);
}

Think Act2Thinks::claw_viper() {
  const std::int32_t bit = aip(6) == 2 ? kFlagB : kFlagA;
  if (var(1) != 0 && aip(6) != 0) push_effect(kEffectFlag, bit, 0);
  if (in->in_reach) {
    if (roll() < aip(3)) return roll() < aip(4) ? think_of(A::attack1) : think_of(A::attack2);
    return think_of(A::idle, aip(5));
  }
  if (in->has_skill1 && in->distance < aip(2) && roll() < aip(1) && in->way_clear) {
    if (aip(6) != 0) push_effect(kEffectFlag, bit, 1);
    set_var(1, 1);
    return think_of(A::use_skill, 0);
  }
  return roll() < 50 ? approach_think : think_of(A::idle, aip(5));
}

Think Act2Thinks::panther_woman() {
  const std::int32_t r = roll();
  if (in->in_reach) return r < aip(2) ? think_of(A::attack1) : think_of(A::idle, aip(4));
  if (r < aip(1)) {
    set_speed(75);
    return think_of(A::run_to, 7);
  }
  if (in->picked_found && std::int64_t{aip(3)} * aip(3) < in->picked_distance_sq) {
    set_speed(75);
    return with_unit(approach_think, 3);
  }
  return roll() > 24 ? think_of(A::idle, aip(4)) : sidestep(3);
}

Think Act2Thinks::panther_javelin() {
  const std::int32_t a = second_or_far(*in);
  if (in->has_second_unit && a < 8 && roll() < aip(4)) {
    try_flee(16, false);
    return think_of(A::nothing);
  }
  if (std::int64_t{aip(6)} - 6 < a && roll() < aip(1)) return near_target(random_walk(*rng, 4));
  if (in->has_second_unit && a < aip(6)) {
    return roll() < aip(2) ? with_unit(think_of(A::attack1), 2) : think_of(A::idle, aip(5));
  }
  if (in->picked_found && aip(3) < in->picked_distance_sq) return with_unit(approach_think, 3);
  return think_of(A::idle, aip(5));
}

Think Act2Thinks::scarab() {
  const std::int32_t v = var(4);
  const bool hold = v != 0 || in->distance >= 20 || !in->is_leader || roll() >= aip(5);
  if (hold && v != 1) {
    if (in->in_reach) {
      if (roll() >= aip(1)) return think_of(A::idle, aip(3));
      if (in->has_skill1 && roll() < aip(4)) return think_of(A::use_skill, 0);
      return roll() < aip(2) ? think_of(A::attack1) : think_of(A::attack2);
    }
    if (var(1) != 0) {
      if (roll() > 10) set_var(1, 0);
      return approach_think;
    }
    set_var(1, 1);
    return sidestep(0);
  }
  if (!hold && in->rally != nullptr) *in->rally = true;
  if (!in->in_reach || !in->has_skill1) {
    set_speed(100);
    return approach_plain_think;
  }
  push_effect(kEffectClearRally, 0, 0);
  return think_of(A::use_skill, 0);
}

Think Act2Thinks::greater_mummy() {
  if (in->in_reach && roll() < aip(1)) return think_of(A::attack1);
  if (in->distance <= 4 && roll() < aip(1)) return think_of(A::attack2);
  if (in->has_skill2 && in->hurt_kin_found && roll() < aip(3)) {
    return with_unit(think_of(A::use_skill, 1), 4);
  }
  if (in->corpse_found && roll() < aip(2) && in->way_clear) {
    return with_unit(think_of(A::use_skill2, 0), 3);
  }
  if (in->has_skill3 && roll() < aip(4) && in->has_second_unit) {
    return with_unit(think_of(A::use_skill, 2), 2);
  }
  if (in->undead_near <= 0) {
    set_speed(50);
    return think_of(A::approach_plain, 3);
  }
  return roll() < 50 ? sidestep(3) : think_of(A::idle, 6);
}

Think Act2Thinks::summoner() {
  if (in->distance < 5 && roll() < aip(6)) try_flee(6, false);
  if (roll() >= aip(1)) return random_walk(*rng, 4);
  if (in->has_skill5 && roll() < aip(2)) return at_target(think_of(A::use_skill, 4));
  const std::int32_t r3 = roll();
  const bool first = r3 > aip(3) ? in->target_fire_resist < in->target_cold_resist
                                 : in->target_fire_resist >= in->target_cold_resist;
  const bool ready2 = in->has_skill2 && var(2) < in->frame && in->distance < aip(7);
  const auto second_skill = [this] {
    set_var(2, std::int64_t{in->frame} + aip(4));
    return at_target(think_of(A::use_skill, 1));
  };
  if (first) {
    if (ready2) return second_skill();
    if (in->has_skill1 && in->has_second_unit && in->distance < aip(8)) {
      return at_target(with_unit(think_of(A::use_skill, 0), 2));
    }
  }
  if (in->has_skill4 && var(3) < in->frame) {
    set_var(3, std::int64_t{in->frame} + aip(5));
    return at_target(think_of(A::use_skill, 3));
  }
  if (in->has_skill3 && in->has_second_unit && in->distance < aip(8)) {
    return at_target(with_unit(think_of(A::use_skill, 2), 2));
  }
  if (!first && ready2) return second_skill();
  if (in->has_skill5) return at_target(think_of(A::use_skill, 4));
  return random_walk(*rng, 4);
}

Think sand_maggot_queen_think(std::string_view, const ThinkIn& in, Rng&, const FleeHook*) {
  std::int32_t scratch = 0;
  std::int32_t& laid = in.ai_var1 != nullptr ? *in.ai_var1 : scratch;
  std::int32_t& egg = in.ai_var2 != nullptr ? *in.ai_var2 : scratch;
  std::int32_t& rest = in.ai_var3 != nullptr ? *in.ai_var3 : scratch;
  if (rest != 0) {
    rest = 0;
    return think_of(A::idle, ActThinks::saturate(std::int64_t{in.aip[1]} * 25));
  }
  if (egg == 0 && laid >= in.aip[0]) return think_of(A::nothing);
  const bool on_its_way = egg != 0;
  rest = on_its_way ? 1 : 0;
  egg = on_its_way ? 0 : 1;
  return with_wait(think_of(A::spawn, on_its_way ? 1 : 0), in.aip[1]);
}

Think maggot_egg_think(std::string_view, const ThinkIn& in, Rng& rng, const FleeHook*) {
  if (in.ai_var1 != nullptr && *in.ai_var1 == 1) return think_of(A::die);
  if (in.has_skill1 && static_cast<std::int32_t>(rng.next() % 100u) < in.aip[1]) {
    if (in.ai_var1 != nullptr) *in.ai_var1 = 1;
    return with_wait(think_of(A::use_skill, 0), in.aip[0]);
  }
  return think_of(A::idle, in.aip[0]);
}

Think maggot_larva_think(std::string_view, const ThinkIn& in, Rng& rng, const FleeHook*) {
  std::int32_t scratch = 0;
  std::int32_t& struck = in.ai_var1 != nullptr ? *in.ai_var1 : scratch;
  if (!in.in_reach) {
    struck = 0;
    return static_cast<std::int32_t>(rng.next() % 100u) < in.aip[2] ? think_of(A::approach, 1)
                                                                    : think_of(A::idle, in.aip[3]);
  }
  if (struck != 0) {
    struck = 0;
    return think_of(A::idle, in.aip[1]);
  }
  if (static_cast<std::int32_t>(rng.next() % 100u) < in.aip[0]) {
    struck = 1;
    return think_of(A::attack1);
  }
  struck = 0;
  return think_of(A::idle, in.aip[1]);
}

// ---- the stateful four ----

Think Act2Thinks::baboon_strike() {
  return roll() < aip(4) ? think_of(A::attack1) : think_of(A::attack2);
}

Think Act2Thinks::baboon_frenzy_rush(std::int32_t bonus) {
  if (in->distance > 23 && !in->just_hit) {
    if (roll() < 33) rng->next();
    return think_of(A::idle, 20);
  }
  if (bonus != 0) set_speed(bonus);
  if (try_flee(15, false)) return think_of(A::nothing);
  return in->in_reach ? baboon_strike() : random_walk(*rng, 5);
}

Think Act2Thinks::baboon() {
  const std::int32_t bonus = baboon_run_bonus(*in);
  if (var(1) == 0) {
    if (!in->in_reach) return think_of(A::run_to, 7);
    if (in->just_hit && in->life_percent < aip(1) && roll() < 50) {
      set_var(1, rng->next() % 5u + 2u);
      if (in->life_regen != 0) {
        set_var(3, regen_share(*in, aip(5)));
        push_effect(kEffectStat, kRegenStat, saturate(std::int64_t{in->life_regen} + var(3)));
      } else {
        set_var(3, 0);
      }
      if (bonus != 0) set_speed(bonus);
      try_flee(15, false);
      return think_of(A::nothing);
    }
    if (in->just_hit && var(2) != 0 && roll() < 20) {
      set_var(2, 0);
      return sidestep(3);
    }
    if (var(2) != 0 && roll() >= aip(3)) {
      if (roll() < aip(2)) {
        rng->next();
        set_var(2, 0);
      }
      return think_of(A::idle, 15);
    }
    set_var(2, 1);
    return baboon_strike();
  }
  set_var(1, std::int64_t{var(1)} - 1);
  set_var(2, 0);
  if (var(1) == 0 || in->life_percent > 75) {
    push_effect(kEffectStat, kRegenStat, saturate(std::int64_t{in->life_regen} - var(3)));
  }
  if (in->in_reach) {
    if (roll() < 33) return baboon_strike();
    return baboon_frenzy_rush(bonus);
  }
  if (in->life_percent > 75) {
    set_var(1, 0);
    if (bonus != 0) set_speed(bonus);
    return think_of(A::run_to, 7);
  }
  return baboon_frenzy_rush(bonus);
}

Think Act2Thinks::bat_demon() {
  const std::int32_t stage = var(1);
  const auto flee_away = [this](std::int32_t step, std::int32_t next_stage) {
    if (!try_flee(step, false)) return false;
    set_var(1, next_stage);
    return true;
  };
  switch (stage) {
    case 0:
    case 4:
      set_var(1, 1);
      set_var(2, 0);
      if (in->life_regen != 0) {
        set_var(3, regen_share(*in, aip(5)));
        push_effect(kEffectStat, kRegenStat, saturate(std::int64_t{in->life_regen} + var(3)));
      } else {
        set_var(3, 0);
      }
      return with_wait(with_unit(think_of(A::skill3), 1), 8);
    case 1: {
      const std::int32_t c = var(2);
      if (c > 1 && (in->in_reach || in->distance <= 6 || in->just_hit ||
                    (in->distance <= 13 && in->life_percent >= 51))) {
        if (var(3) != 0) {
          push_effect(kEffectStat, kRegenStat, saturate(std::int64_t{in->life_regen} - var(3)));
        }
        set_var(1, 3);
        return with_wait(with_unit(think_of(A::skill2), 1), 6);
      }
      set_var(2, std::int64_t{c} + 1);
      return with_wait(with_unit(think_of(A::skill4), 1), c == 0 ? 10 : 15);
    }
    case 2:
      if (in->life_percent < aip(1) && flee_away(15, 4)) return think_of(A::nothing);
      if (roll() < 33) {
        set_var(1, 3);
        return approach_plain_think;
      }
      return roll() < 15 ? random_walk(*rng, 6) : think_of(A::idle, 10);
    case 3:
      if (in->life_percent < aip(1) && flee_away(15, 4)) return think_of(A::nothing);
      if (!in->in_reach) return approach_plain_think;
      if (var(2) > 0) {
        set_var(2, 0);
        return think_of(A::attack2);
      }
      if (in->just_hit && roll() < aip(2) && flee_away(12, 2)) return think_of(A::nothing);
      if (roll() >= aip(3)) return think_of(A::idle, 10);
      return roll() < aip(4) ? think_of(A::attack2) : think_of(A::attack1);
    default:
      if (in->distance < 15) {
        set_var(1, 3);
        return approach_plain_think;
      }
      set_var(1, 4);
      return think_of(A::idle, 15);
  }
}

void Act2Thinks::sand_raider_cycle_check() const {
  const std::int64_t a5 = aip(5);
  if (a5 + std::max<std::int64_t>(24 - a5, 6) < var(1)) {
    set_var(2, 0);
    set_var(1, 0);
  }
}

Think Act2Thinks::sand_raider() {
  if (var(1) == 0) {
    push_effect(kEffectFlag, kFlagA, 0);
    push_effect(kEffectFlag, kFlagB, 0);
    set_var(2, 0);
  }
  set_var(1, std::int64_t{var(1)} + 1);
  if (var(1) == aip(5)) {
    push_effect(kEffectOverlay, aip(6) == 1 ? 150 : 46, 0);
    return think_of(A::idle, saturate(std::int64_t{in->aidel} + 1));
  }
  if (var(1) > aip(5)) {
    push_effect(kEffectFlag, aip(6) == 1 ? kFlagA : kFlagB, 1);
    set_var(2, 1);
  }
  if (var(3) < 7 && in->life_percent < aip(1)) {
    if (in->picked_found) return with_unit(approach_plain_think, 3);
    set_var(3, std::int64_t{var(3)} + 1);
  }
  if (in->distance > 4 && var(2) == 0 && roll() < aip(2)) return sidestep(0);
  if (!in->in_reach) {
    if (var(2) == 0 && roll() >= aip(4)) {
      sand_raider_cycle_check();
      return think_of(A::idle, 15);
    }
    return approach_plain_think;
  }
  if (var(2) == 1 && in->has_skill1) {
    set_var(2, 0);
    set_var(1, 0);
    return think_of(A::use_skill, 0);
  }
  if (roll() < aip(3)) return roll() < aip(7) ? think_of(A::attack2) : think_of(A::attack1);
  sand_raider_cycle_check();
  return think_of(A::idle, 15);
}

Think Act2Thinks::sand_maggot() {
  const std::int32_t a = in->frame;
  const std::int32_t b = var(2);
  const std::int32_t s = second_or_far(*in);
  if (var(1) == 3) {
    if (b < a && in->has_skill1) {
      set_var(2, std::int64_t{a} + aip(5));
      set_var(1, 1);
      return with_wait_max(think_of(A::use_skill, 0), 25);
    }
    return with_wait_max(think_of(A::nothing), 20);
  }
  if (in->life_percent < 25 && in->has_skill2 && s < 7 && b < a && roll() < 20) {
    set_var(2, std::int64_t{aip(5)} + a);
    set_var(1, 3);
    return with_wait_max(think_of(A::use_skill, 1), 30);
  }
  if (in->in_reach && roll() < aip(4)) return think_of(A::attack1);
  if (in->has_second_unit && s < 15 && roll() < aip(2)) return with_unit(think_of(A::attack2), 2);
  if (roll() < 20) return sidestep(6);
  if (var(3) < aip(3) && roll() < aip(1)) {
    if (var(1) == 2 && in->has_skill3) {
      set_var(3, std::int64_t{var(3)} + 1);
      set_var(1, 1);
      return with_wait_max(think_of(A::use_skill, 2), 20);
    }
    set_var(1, 2);
    return sidestep(6);
  }
  return with_wait_max(think_of(A::nothing), 12);
}

// ---- the vulture ----

Think Act2Thinks::vulture_move() {
  set_var(1, 0);
  if (roll() < aip(4)) return with_wait(sidestep(6), 12);
  Think t = think_of(A::keep_distance, 9);
  t.y = 2;
  return with_wait(t, 12);
}

Think Act2Thinks::vulture_on_ground(std::int32_t e) {
  if (in->in_reach) {
    if (roll() < aip(1)) return with_wait(think_of(A::attack1), e);
    return with_wait(think_of(A::nothing), aip(2));
  }
  if (var(1) != -1 && roll() >= aip(5)) return with_wait(think_of(A::nothing), aip(2));
  return vulture_move();
}

Think Act2Thinks::vulture() {
  const std::int64_t dx = std::int64_t{in->own_x} - in->target_x;
  const std::int64_t dy = std::int64_t{in->own_y} - in->target_y;
  // A delta past 144 is far on its own; below it the squares are small.
  const bool beyond = dx > 144 || dx < -144 || dy > 144 || dy < -144 || dx * dx + dy * dy > 144;
  const std::int32_t v = var(1);
  const auto land = [this] {
    push_effect(kEffectLand, 0, 0);
    set_var(1, -1);
    Think t = think_of(A::keep_distance, 2);
    t.x = 3;
    t.y = 9;
    return with_wait(t, 12);
  };
  if (!in->same_room_as_target && beyond) {
    if (v < 1) {
      Think t = think_of(A::keep_distance, 9);
      t.y = 2;
      return t;
    }
    if (in->airborne) return with_unit(land(), 5);
  }
  if (v == 0 && !in->has_leader && beyond && roll() < 60) {
    push_effect(kEffectTakeOff, 0, 0);
    set_var(1, (rng->next() & 7u) | 24u);
    Think t = think_of(A::keep_distance, 8);
    t.x = 8;
    t.y = 8;
    return with_wait(t, 12);
  }
  bool landing = v == 1;
  if (v >= 2) {
    if (in->weak_unit_near || (in->distance <= 5 && roll() < 15)) {
      set_var(1, 1);
      landing = true;
    } else {
      push_effect(kEffectTakeOff, 0, 0);
      const std::int64_t px = var(2);
      const std::int64_t py = var(3);
      if (px != 0 && py != 0 && approx_distance(px - in->own_x, py - in->own_y) >= 2) {
        if (in->landing_point) {
          set_var(2, in->landing_point->first);
          set_var(3, in->landing_point->second);
        }
      } else {
        const std::int64_t n = -8 - std::int64_t{v};
        const std::int32_t span = saturate(2 * std::int64_t{v} + 16);
        std::int64_t x = std::int64_t{in->target_x} + n + rng->below(span);
        std::int64_t y = std::int64_t{in->target_y} + n + rng->below(span);
        const std::int32_t bound = std::clamp(span, 12, 36);
        while (approx_distance(x - in->own_x, y - in->own_y) < bound) {
          x += sign_of(x - in->own_x);
          y += sign_of(y - in->own_y);
          if (x == in->own_x && y == in->own_y) {
            x += 1;
            y += 1;
          }
        }
        set_var(2, x);
        set_var(3, y);
      }
      set_var(1, std::int64_t{v} - 1);
      Think t = think_of(A::walk_to_point, 8);
      t.x = var(2);
      t.y = var(3);
      t.unit = 1;
      return with_wait(t, 12);
    }
  }
  if (landing) {
    if (in->airborne) return land();
    set_var(1, 8);
    return vulture_on_ground(12);
  }
  return vulture_on_ground(0);
}

// ---- row functions ----

namespace {
template <Think (Act2Thinks::*Member)()>
Think run_member(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act2Thinks thinks(name, in, rng, flee);
  return (thinks.*Member)();
}
}  // namespace

Think zazera_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::zazera>(name, in, rng, flee);
}
Think pin_head_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::pin_head>(name, in, rng, flee);
}
Think mummy_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::mummy>(name, in, rng, flee);
}
Think sand_leaper_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::sand_leaper>(name, in, rng, flee);
}
Think claw_viper_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::claw_viper>(name, in, rng, flee);
}
Think panther_woman_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return run_member<&Act2Thinks::panther_woman>(name, in, rng, flee);
}
Think panther_javelin_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return run_member<&Act2Thinks::panther_javelin>(name, in, rng, flee);
}
Think scarab_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::scarab>(name, in, rng, flee);
}
Think bat_demon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::bat_demon>(name, in, rng, flee);
}
Think baboon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::baboon>(name, in, rng, flee);
}
Think sand_raider_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::sand_raider>(name, in, rng, flee);
}
Think greater_mummy_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return run_member<&Act2Thinks::greater_mummy>(name, in, rng, flee);
}
Think sand_maggot_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::sand_maggot>(name, in, rng, flee);
}
Think summoner_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::summoner>(name, in, rng, flee);
}
Think vulture_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return run_member<&Act2Thinks::vulture>(name, in, rng, flee);
}

}  // namespace krv::rules
