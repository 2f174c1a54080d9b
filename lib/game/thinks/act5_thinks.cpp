// The thinks of the act 5 AIs: the siege units, traps, towers, spawners, fighters and bosses.
#include "game/thinks/act5_thinks.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "game/data/distances.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::rules {

namespace {

using A = ThinkAction;

constexpr std::uint8_t kFlagEffect = 0;
constexpr std::uint8_t kVarFourEffect = 4;
constexpr std::uint8_t kThinkModeEffect = 9;
constexpr std::uint8_t kTagKinEffect = 15;
constexpr std::int32_t kTimedSkillEnds = 12;
constexpr std::string_view kRightArrowTrap = "Trap-RightArrow";

Think of(A action, std::int32_t arg = 0) { return make_think(action, arg); }
Think idle(std::int32_t frames) { return of(A::idle, frames); }
Think skill(std::int32_t slot, std::uint8_t unit = 0) {
  return with_unit(of(A::use_skill, slot), unit);
}
Think skill_at(std::int32_t slot, std::int64_t x, std::int64_t y) {
  return with_unit(
      with_point(of(A::use_skill, slot), ActThinks::saturate(x), ActThinks::saturate(y)), 1);
}

// 2 x v, saturated: the span of a draw around a point.
std::int32_t twice(std::int32_t v) { return ActThinks::saturate(std::int64_t{v} * 2); }

// The low 8 bits of a value, read unsigned.
std::int32_t low_byte(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) & 0xFFu);
}

// The low 8 bits of a value, read as a signed byte.
std::int32_t signed_byte(std::int64_t v) {
  const auto b = static_cast<std::int32_t>(static_cast<std::uint64_t>(v) & 0xFFu);
  return b >= 0x80 ? b - 0x100 : b;
}

bool has_skill(const ThinkIn& in, std::int32_t n) {
  // clang-format off
  switch (n) {
    case 1: return in.has_skill1;
    case 2: return in.has_skill2;
    case 3: return in.has_skill3;
    case 4: return in.has_skill4;
    case 5: return in.has_skill5;
    default: return false;
  }
  // clang-format on
}

constexpr std::array<std::array<std::int8_t, 8>, 8> kAim = {{
    {0, 0, 1, 2, 5, 6, 7, 0},
    {1, 1, 1, 2, 3, 6, 7, 0},
    {1, 2, 2, 2, 3, 4, 7, 0},
    {1, 2, 3, 3, 3, 4, 5, 6},
    {1, 2, 3, 4, 4, 4, 5, 6},
    {7, 2, 3, 4, 5, 5, 5, 6},
    {7, 0, 3, 4, 5, 6, 6, 6},
    {7, 0, 1, 4, 5, 6, 7, 7},
}};
constexpr std::array<std::int8_t, 8> kAimDx = {1, 0, -1, -1, -1, 0, 1, 1};
constexpr std::array<std::int8_t, 8> kAimDy = {1, 1, 1, 0, -1, -1, -1, 0};

}  // namespace

std::int32_t turret_aim(std::int32_t sector, std::int32_t previous) {
  return kAim[static_cast<std::size_t>(sector & 7)][static_cast<std::size_t>(previous & 7)];
}

std::int32_t Act5Thinks::extra(int b, int j) const {
  return in->extra_aip[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(j - 1)];
}

Think Act5Thinks::reanimated_horde() {
  if (in->in_reach) return chance(aip(1)) ? of(A::attack1) : idle_think;
  if (in->has_skill2 && in->path_clear && in->distance > 5 && in->distance < aip(3) &&
      chance(aip(4))) {
    return skill(1);
  }
  if (chance(aip(5))) return approach_plain_think;
  if (chance(aip(6))) return with_point(of(A::keep_distance, 4), 0, 2);
  return idle(aip(7));
}

Think Act5Thinks::siege_beast() {
  if (in->dying) return of(A::nothing);
  if (!in->partner_found && !in->allied && in->free_kin_found) push_effect(kTagKinEffect, 0, 0);
  if (in->in_reach) {
    if (in->has_skill1 && chance(aip(3))) return skill(0, 1);
    return chance(aip(2)) ? of(A::attack1) : idle(aip(4));
  }
  if (in->has_skill1 && in->distance < in->skill1_param && chance(aip(5))) return skill(0, 1);
  if (in->path_clear && chance(aip(6))) {
    const std::int32_t s = std::clamp(aip(7), 0, 127);
    if (s != 0) set_speed(s);
  }
  return with_point(of(A::keep_distance, 12), 0, 2);
}

Think Act5Thinks::minion() {
  bool reach = in->in_reach;
  bool picked = false;
  std::uint8_t u = 0;
  if (var(4) != 0) {
    if (var(4) == 1 && in->frame < in->call_until && in->ai_var4_is_1 && !in->partner_dead) {
      reach = in->in_reach_copy;
      picked = true;
      u = 3;
    } else {
      push_effect(kVarFourEffect, 0, 0);
    }
  }
  if (reach) {
    if (!picked && !chance(aip(1))) return idle(aip(2));
    return with_unit(of(roll() < aip(2) ? A::attack2 : A::attack1), u);
  }
  if (!picked && !chance(aip(3))) return idle(aip(4));
  return with_unit(approach_plain_think, u);
}

Think Act5Thinks::succubus() {
  if (!in->target_cursed && in->distance < aip(4) && chance(aip(3))) {
    if (in->has_skill1 && in->target_life_percent >= aip(7)) return skill(0);
    if (in->has_skill2 && in->life_percent_copy <= aip(8)) return skill(1);
    if (in->has_skill3 && (in->target_max_mana < in->target_max_life || !in->has_real_target ||
                           !in->target_not_merc)) {
      return skill(2);
    }
    if (in->has_skill4 && in->has_real_target && in->target_not_merc) return skill(3);
  }
  if (in->in_reach) return chance(aip(1)) ? of(A::attack1) : idle(aip(5));
  if (in->has_skill5 && aip(8) >= 1 && in->has_second_unit && chance(aip(8))) return skill(4, 2);
  return chance(aip(2)) ? approach_plain_think : idle(aip(6));
}

Think Act5Thinks::succubus_witch() {
  if (in->has_real_target && !in->target_cursed && in->distance < aip(4) && chance(aip(3))) {
    if (in->has_skill1 && in->target_life_percent >= aip(7)) return skill(0);
    if (in->has_skill2 && aip(8) >= in->life_percent_copy) return skill(1);
    if (in->has_skill3 && (in->target_max_mana < in->target_max_life || !in->target_not_merc)) {
      return skill(2);
    }
    if (in->has_skill4 && in->target_not_merc) return skill(3);
  }
  const std::int32_t flee_step = low_byte(aip(4));
  if (in->in_reach) {
    if (chance(aip(3)) && try_flee(flee_step, true)) return of(A::nothing);
    return chance(aip(1)) ? of(A::attack1) : idle(aip(6));
  }
  std::int32_t b = in->distance;
  if (in->has_skill5 && aip(8) > 0 && chance(aip(5))) {
    if (in->has_second_unit) {
      b = in->second_distance;
      if (chance(aip(8))) return skill(4, 2);
    } else {
      b = INT32_MAX;
    }
  }
  if (b < aip(4) && chance(aip(3)) && try_flee(flee_step, true)) return of(A::nothing);
  if (!in->has_skill5 && in->has_second_unit && chance(aip(5))) {
    return with_unit(of(A::skill2), 2);
  }
  if (chance(aip(2))) return approach_plain_think;
  if (roll() > 49) return idle(aip(6));
  const std::uint32_t d = rng->next();
  if (try_flee(6)) {
    return with_point(of(A::sidestep, 6), static_cast<std::int32_t>((d >> 7) & 1u), 1);
  }
  return idle(aip(6));
}

Think Act5Thinks::overseer() {
  if (in->has_skill1 && in->just_hit && var(1) < in->frame && in->attacker_hostile) {
    set_var(1, std::int64_t{in->frame} + aip(1));
    return skill(0, 2);
  }
  if (in->in_reach && chance(aip(6))) return of(roll() < aip(7) ? A::attack2 : A::attack1);
  if (in->has_skill2 && in->hurt_minion_near && chance(aip(2))) return skill(1, 3);
  if (in->minion_near && chance(aip(3))) return skill(2, 4);
  if (in->kin_count == 0) return roll() <= 59 ? approach_plain_think : idle(10);
  const std::int64_t d = in->distance;
  if (d < std::int64_t{aip(4)} - aip(5)) {
    try_flee(low_byte(aip(4) - d));
    return of(A::nothing);
  }
  if (d > std::int64_t{aip(4)} + aip(5)) return approach_plain_think;
  if (chance(50)) return sidestep_and_flee(5, 0, answer);
  return idle(10);
}

Think Act5Thinks::imp_ride() {
  if (!in->riding || !in->partner_found) {
    push_effect(kThinkModeEffect, 0, 0);
    return idle(1);
  }
  if (in->distance > 24 || in->partner_dead || in->allied || var(2) == 0) {
    set_var(1, -1);
    return skill_near_self();
  }
  if (in->distance < extra(2, 2) && chance(extra(2, 3))) {
    const std::int32_t k = var(2);
    if (k >= 0 && k <= 4 && has_skill(*in, k + 1)) return skill(k);
    return idle(20);
  }
  return roll() < 50 ? of(A::skill1) : idle(20);
}

Think Act5Thinks::imp() {
  if (var(1) != -1 && !in->allied) {
    if (!in->ai_var4_is_1 || in->partner_dead || in->partner_found) {
      set_var(1, -1);
    } else {
      const std::uint64_t reach = squared_sum(extra(2, 1), 0);
      if (reach < squared_sum(std::int64_t{in->own_x} - in->picked_x,
                              std::int64_t{in->own_y} - in->picked_y)) {
        return with_unit(approach_plain_think, 3);
      }
      if (in->has_skill1) return skill(0, 3);
    }
  }
  if (in->in_reach) {
    if (in->has_skill1 && in->life_percent < extra(1, 1)) return skill_near_self();
    if (chance(extra(3, 2)) && try_flee(5, true)) return of(A::nothing);
  }
  if (in->has_skill1 && chance(extra(1, 3))) return skill_near_self();
  if (in->distance < extra(3, 1) && chance(extra(3, 2))) {
    try_flee(5);
    return of(A::nothing);
  }
  if (in->has_skill4 && in->has_second_unit) {
    const std::int32_t t = in->second_distance;
    if (t < extra(3, 3)) {
      if (chance(extra(3, 4))) return skill(3, 2);
    } else if (t < extra(4, 3) && chance(extra(4, 4))) {
      return skill(3, 2);
    }
  }
  if (chance(33)) return of(A::approach_plain, 4);
  if (roll() > 19) return idle(10);
  return walk(8);
}

Think Act5Thinks::frozen_horror() {
  const std::int32_t lim = std::max(0, in->skill_level_step);
  if (in->has_skill1 && in->distance < lim && chance(aip(3)) && !in->timed_skill_on) {
    return skill(0);
  }
  if (in->timed_skill_on) push_effect(kFlagEffect, kTimedSkillEnds, 0);
  const std::int32_t r = roll();
  if (in->in_reach) return r < aip(1) ? of(A::attack1) : idle(aip(4));
  return r < aip(2) ? of(A::walk_to_target) : idle(aip(4));
}

Think Act5Thinks::blood_lord() {
  const std::int32_t r = roll();
  if (!in->in_reach) return r < aip(2) ? of(A::walk_to_target) : idle(aip(4));
  if (r >= aip(1)) return idle(aip(4));
  return chance(aip(3)) ? skill(0) : of(A::attack1);
}

Think Act5Thinks::catapult_spotter() {
  const bool c = var(3) == 0 || roll() <= 2;
  if (c && in->may_die) return of(A::die);
  if (var(3) == 0) set_var(3, 1);
  if (std::int64_t{var(3)} - in->frame + aip(2) <= 0 && in->has_real_target && chance(aip(1))) {
    std::int32_t k = 0;
    if (var(2) < 1) {
      k = static_cast<std::int32_t>(rng->next() % 5u);
      set_var(1, k);
      set_var(2, aip(5));
    } else {
      k = var(1);
      set_var(2, std::int64_t{var(2)} - 1);
    }
    constexpr std::array<std::int32_t, 5> kMissiles = {287, 288, 303, 304, 305};
    const std::int32_t s = k >= 0 && k < 5 ? kMissiles[static_cast<std::size_t>(k)] : 0;
    const std::int64_t dx = rng->below(twice(aip(4)));
    const std::int64_t dy = rng->below(twice(aip(4)));
    if (!in->may_fire) return idle(15);
    set_var(3, in->frame);
    return skill_at(s, in->target_x + dx - aip(4), in->target_y + dy - aip(4));
  }
  return idle_think;
}

Think Act5Thinks::npc_barb() {
  if (in->has_real_target) {
    if (in->in_reach) return with_wait(of(A::attack1), aip(1));
    if (in->distance < aip(3) && chance(aip(2))) {
      set_speed(100);
      return of(A::run_to, 0);
    }
  }
  const auto offset = [&](std::int32_t base) { return std::int64_t{rng->next() % 20u} + base; };
  const auto walk_to = [](std::int64_t x, std::int64_t y) {
    return with_unit(with_point(of(A::walk_to_point2), saturate(x), saturate(y)), 1);
  };
  const std::int64_t ax = in->own_x + offset(-40);
  const std::int64_t ay = in->own_y + offset(-10);
  if (try_flee(-1)) return walk_to(ax, ay);
  const std::uint32_t c = rng->next();
  const std::int64_t s = (c & 1u) != 0 ? -30 : 30;
  const std::int64_t bx = in->own_x + offset(-10);
  const std::int64_t by = in->own_y + s + offset(-10);
  if (try_flee(-1)) return walk_to(bx, by);
  const std::int64_t cx = in->own_x + offset(-10);
  const std::int64_t cy = in->own_y - s + offset(-10);
  if (try_flee(-1)) return walk_to(cx, cy);
  return idle(15);
}

Think Act5Thinks::death_mauler() {
  if (in->in_reach) return chance(aip(1)) ? of(A::attack1) : idle(15);
  if (in->has_skill1 && in->distance < aip(3) && chance(aip(4))) return skill(0);
  return chance(aip(2)) ? approach_plain_think : idle(15);
}

Think Act5Thinks::rovo_minion() {
  Think t;
  if (in->has_real_target && in->in_reach) {
    if (chance(aip(1))) {
      t = in->has_skill1 && chance(aip(3)) ? skill(0) : of(A::attack1);
    } else {
      t = idle(aip(3));
    }
  } else {
    t = chance(aip(2)) ? of(A::walk_to_target) : of(A::nothing);
  }
  return with_wait(t, aip(4));
}

Think Act5Thinks::ancient_melee() {
  if (!in->in_reach_copy) return with_wait(of(A::walk_to_target), 10);
  if (chance(aip(3))) return of((rng->next() & 1u) == 0 ? A::attack2 : A::attack1);
  return idle(25);
}

Think Act5Thinks::ancient() {
  const std::int32_t index = in->ancient_index;
  if (in->ancient_busy || (index != 0 && !in->ancient_engaged) ||
      (index == 0 && (in->ancient_held || (!in->has_real_target && !in->ancient_engaged)))) {
    return idle(25);
  }
  const std::int64_t dx = std::int64_t{in->target_x} - in->own_x;
  const std::int64_t dy = std::int64_t{in->target_y} - in->own_y;
  const std::int32_t d =
      gap_distance(dx, dy, saturate(std::int64_t{in->target_size / 2} + in->own_size / 2));
  if (index == 0) {
    if (in->has_skill1 && d < aip(1) && chance(aip(2))) {
      const std::int64_t m = std::max(1, gap_distance(dx, dy, 0));
      // |dx| < 2^33 and |aip4| <= 2^31: the product fits 64 bits.
      return skill_at(0, in->target_x + dx * aip(4) / m, in->target_y + dy * aip(4) / m);
    }
    return ancient_melee();
  }
  if (index == 1) {
    if (in->in_reach_copy && chance(aip(4)) && try_flee(low_byte(aip(5)), true)) {
      return with_wait(of(A::nothing), 25);
    }
    if (in->has_skill1 && !in->effect_active && chance(aip(3))) return skill(0, 1);
    if (d < aip(1) && chance(aip(2))) return of(A::attack1);
    if (d < aip(1)) return idle(10);
    return of(A::approach_plain, signed_byte(std::int64_t{d} - aip(1)));
  }
  if (in->has_skill1 && d < aip(1) && chance(aip(2))) return of(A::use_skill2, 0);
  return ancient_melee();
}

Think Act5Thinks::riderevaz() {
  if (in->timed_skill_on) push_effect(kFlagEffect, kTimedSkillEnds, 0);
  if (!in->has_real_target) return in->just_hit ? skill_near(aip(2)) : idle(25);
  if (in->in_reach && chance(aip(1))) return skill_near(aip(2));
  if (in->distance < aip(5) && chance(40) && try_flee(5, true)) return of(A::nothing);
  if (in->has_skill3 && chance(aip(3)) && in->corpse_found) return skill(2, 3);
  if (in->has_skill4 && chance(60) && in->distance < 14) return skill(3);
  if (in->has_skill2 && chance(aip(4))) {
    if (in->minion_near) return skill(1, 4);
    if (in->has_skill5 && in->spawn_allowed) return skill(4);
    return walk(6);
  }
  if (in->has_skill4 && in->distance <= 13) return skill(3);
  return roll() < 60 ? with_wait(of(A::walk_to_target), 5) : idle(5);
}

Think Act5Thinks::claw_viper_ex() {
  const std::int32_t v = aip(6) == 2 ? 91 : 90;
  if (var(1) != 0 && aip(6) != 0) push_effect(kFlagEffect, v, 0);
  if (in->in_reach) return chance(aip(3)) ? of(A::attack2) : idle(aip(5));
  if (in->distance < aip(7) && chance(aip(4))) {
    if (var(2) < in->frame) {
      set_var(2, std::int64_t{aip(8)} + in->frame);
      return of(A::attack1);
    }
    return idle(aip(5));
  }
  if (in->has_skill1 && in->distance < aip(2) && chance(aip(1)) && in->way_clear) {
    if (aip(6) != 0) push_effect(kFlagEffect, v, 1);
    set_var(1, 1);
    return skill(0);
  }
  return roll() < 50 ? approach_think : idle(aip(5));
}

Think Act5Thinks::hell_meteor() {
  if (!in->has_skill1 || !chance(aip(1))) return idle(aip(2));
  const std::int64_t x = std::int64_t{in->own_x} - aip(3) + rng->below(twice(aip(3)));
  const std::int64_t y = std::int64_t{in->own_y} - aip(3) + rng->below(twice(aip(3)));
  return skill_at(0, x, y);
}

Think Act5Thinks::arcane_tower() {
  if (var(2) == 0) set_var(2, aip(1));
  if (in->frame < var(3)) return idle(10);
  set_var(2, std::int64_t{var(2)} - 1);
  std::int32_t w = 0;
  if (in->has_skill1 && var(1) == 0) {
    if (var(2) < 1) {
      set_var(1, 1);
      set_var(2, aip(4));
      w = aip(3);
    } else {
      w = aip(2);
    }
    set_var(3, std::int64_t{w} + in->frame);
    return of(A::use_skill, 0);
  }
  if (var(2) < 1) {
    set_var(1, 0);
    set_var(2, aip(1));
    w = aip(5);
  } else {
    w = aip(6);
  }
  set_var(3, std::int64_t{w} + in->frame);
  return of(A::attack1);
}

Think Act5Thinks::desert_turret() {
  if (in->has_skill1 && var(1) == 0) {
    set_var(3, 0);
    set_var(1, in->frame);
    return skill(0, 1);
  }
  if (in->frame < var(1)) return idle(10);
  if (in->distance <= aip(4)) {
    const std::int32_t dir = direction_to(in->own_x, in->own_y, in->target_x, in->target_y);
    const std::int32_t sector = ((dir + 4) >> 3) & 7;
    const std::int32_t aim = turret_aim(sector, var(3));
    set_var(3, aim);
    if (in->has_skill1 && in->fire_lines[static_cast<std::size_t>(aim)] && in->way_clear) {
      set_var(2, std::int64_t{var(2)} + 1);
      if (var(2) > aip(2)) {
        set_var(1, std::int64_t{aip(3)} + in->frame);
        set_var(2, 0);
      } else {
        set_var(1, std::int64_t{aip(1)} + in->frame);
      }
      const auto k = static_cast<std::size_t>(aim);
      return skill_at(0, in->own_x + std::int64_t{aip(5)} * kAimDx[k],
                      in->own_y + std::int64_t{aip(5)} * kAimDy[k]);
    }
  }
  if (var(2) > 0) set_var(2, std::int64_t{var(2)} - 1);
  return idle(in->distance > aip(4) ? 15 : 10);
}

namespace {

template <Think (Act5Thinks::*Member)()>
Think decide(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act5Thinks t(name, in, rng, flee);
  return (t.*Member)();
}

}  // namespace

Think reanimated_horde_think(std::string_view name, const ThinkIn& in, Rng& rng,
                             const FleeHook* flee) {
  return decide<&Act5Thinks::reanimated_horde>(name, in, rng, flee);
}

Think siege_beast_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::siege_beast>(name, in, rng, flee);
}

Think minion_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::minion>(name, in, rng, flee);
}

Think suicide_minion_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  ActThinks t(name, in, rng, flee);
  if (t.var(1) != 0) return t.var(1) < in.frame ? of(A::die) : idle(in.aip[1]);
  if (in.in_reach) {
    t.set_var(1, std::int64_t{in.frame} + in.aip[4]);
    return idle(in.aip[1]);
  }
  return t.chance(in.aip[2]) ? of(A::approach, 0) : idle(in.aip[1]);
}

Think succubus_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::succubus>(name, in, rng, flee);
}

Think succubus_witch_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  return decide<&Act5Thinks::succubus_witch>(name, in, rng, flee);
}

Think overseer_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::overseer>(name, in, rng, flee);
}

Think minion_spawner_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  const ActThinks t(name, in, rng, flee);
  if (t.var(2) >= in.aip[0]) return of(A::nothing);
  if (in.aip[3] >= in.distance && in.frame >= t.var(1) && in.has_skill1 &&
      in.kin_count < in.aip[1]) {
    t.set_var(2, std::int64_t{t.var(2)} + 1);
    t.set_var(1, std::int64_t{in.frame} + in.aip[2]);
    return skill(0);
  }
  return idle(in.aip[1]);
}

Think imp_ride_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::imp_ride>(name, in, rng, flee);
}

Think siege_tower_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  if ((!in.partner_found || in.partner_dead) && in.has_real_target && in.free_kin_found) {
    ActThinks(name, in, rng, flee).push_effect(kTagKinEffect, 0, 0);
  }
  return idle(in.aip[0]);
}

Think imp_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::imp>(name, in, rng, flee);
}

Think catapult_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return ActThinks(name, in, rng, flee).chance(in.aip[0]) ? with_unit(of(A::attack1), 1) : idle(15);
}

Think frozen_horror_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return decide<&Act5Thinks::frozen_horror>(name, in, rng, flee);
}

Think blood_lord_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::blood_lord>(name, in, rng, flee);
}

Think catapult_spotter_think(std::string_view name, const ThinkIn& in, Rng& rng,
                             const FleeHook* flee) {
  return decide<&Act5Thinks::catapult_spotter>(name, in, rng, flee);
}

Think npc_barb_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::npc_barb>(name, in, rng, flee);
}

Think generic_spawner_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  const ActThinks t(name, in, rng, flee);
  if (!in.has_real_target) return idle(20);
  if (in.spawn_stop && !in.spawn_ok) return of(A::vanish);
  if (in.distance >= 21) return idle(20);
  if (t.var(2) >= in.aip[2]) return of(A::vanish);
  if (std::llabs(std::int64_t{in.frame} - t.var(1)) < in.aip[0]) return idle(20);
  t.set_var(1, in.frame);
  if (!in.spawn_allowed) return idle(20);
  t.set_var(2, std::int64_t{t.var(2)} + 1);
  return of(A::use_skill2, 167);
}

Think death_mauler_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::death_mauler>(name, in, rng, flee);
}

Think putrid_defiler_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee) {
  if (in.has_real_target && in.in_reach) return of(A::attack1);
  if (in.picked_close) {
    return in.in_reach_copy ? skill(300, 3) : with_unit(of(A::walk_to_target), 3);
  }
  if (in.distance < in.aip[0]) {
    ActThinks(name, in, rng, flee).try_flee(low_byte(in.aip[1]));
    return of(A::nothing);
  }
  return idle(25);
}

Think rovo_tentacle_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  ActThinks t(name, in, rng, flee);
  if (!in.partner_found || in.partner_dead) return of(A::die);
  if (t.var(3) == 0) {
    const std::int64_t span = std::int64_t{in.aip[2]} + rng.below(in.aip[2]);
    t.set_var(3, span * 25 + in.frame);
  }
  if (t.var(3) < in.frame) return of(A::die);
  if (in.in_reach && t.chance(in.aip[0])) return of(A::attack1);
  return idle(in.aip[1]);
}

Think rovo_taunt_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  const ActThinks t(name, in, rng, flee);
  if (!in.has_real_target) return idle(25);
  if (in.target_flag) {
    t.set_var(1, std::int64_t{t.var(1)} + 1);
    if (t.var(1) > in.aip[1]) {
      t.set_var(1, 0);
      return skill(0);
    }
  } else {
    t.set_var(1, 0);
  }
  if (in.distance > in.aip[2]) {
    return with_unit(with_point(of(A::teleport), in.target_x, in.target_y), 1);
  }
  if (in.distance > in.aip[0]) return of(A::walk_to_target);
  return idle(25);
}

Think rovo_minion_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::rovo_minion>(name, in, rng, flee);
}

Think ancient_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::ancient>(name, in, rng, flee);
}

Think riderevaz_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::riderevaz>(name, in, rng, flee);
}

Think claw_viper_ex_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return decide<&Act5Thinks::claw_viper_ex>(name, in, rng, flee);
}

Think hell_meteor_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::hell_meteor>(name, in, rng, flee);
}

Think sarcophagus_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  const ActThinks t(name, in, rng, flee);
  if (in.distance > 25) return idle(25);
  if (t.var(2) > in.aip[2]) return of(A::vanish);
  if (in.has_skill1 && std::llabs(std::int64_t{in.frame} - t.var(1)) >= in.aip[0] && in.fits) {
    t.set_var(2, std::int64_t{t.var(2)} + 1);
    t.set_var(1, in.frame);
    return skill(0);
  }
  return idle(static_cast<std::int32_t>(rng.next() % 10u) + 20);
}

Think spirit_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  const ActThinks t(name, in, rng, flee);
  if (t.var(1) != 0) return idle(50);
  if (!in.in_reach) return idle(10);
  t.set_var(1, 1);
  return of(A::attack1);
}

Think arcane_tower_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act5Thinks::arcane_tower>(name, in, rng, flee);
}

Think arrow_trap_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  const ActThinks t(name, in, rng, flee);
  if (in.distance < in.aip[0] || in.distance > in.aip[1]) return idle(40);
  const std::int64_t d = name == kRightArrowTrap ? std::int64_t{in.target_x} - in.own_x
                                                 : std::int64_t{in.target_y} - in.own_y;
  if (std::llabs(d) >= 3 || t.var(1) >= in.frame) return idle(30);
  t.set_var(1, std::int64_t{in.frame} + in.aip[2]);
  if (in.trap_roll != 1) return of(A::attack1);
  if (!in.has_skill1) return idle(30);
  t.set_var(3, std::int64_t{in.frame} + in.aip[3]);
  return skill(0);
}

Think melee_trap_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  if (!in.in_reach) return idle(40);
  return ActThinks(name, in, rng, flee).chance(in.aip[0]) ? of(A::attack1) : idle(in.aip[1]);
}

Think desert_turret_think(std::string_view name, const ThinkIn& in, Rng& rng,
                          const FleeHook* flee) {
  return decide<&Act5Thinks::desert_turret>(name, in, rng, flee);
}

}  // namespace krv::rules
