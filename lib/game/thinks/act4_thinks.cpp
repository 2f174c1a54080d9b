// The thinks of the act 4 AIs and the endgame bosses.
#include "game/thinks/act4_thinks.hpp"

#include <algorithm>
#include <climits>

#include "game/data/distances.hpp"

namespace krv::rules {

namespace {

constexpr std::int32_t kTimedSkillEnds = 12;
constexpr std::uint8_t kAnchorEffect = 14;
constexpr std::uint8_t kFirstSightEffect = 13;
constexpr std::uint8_t kCloneEffect = 17;
constexpr std::int32_t kKorvanRange = 85;
constexpr std::int32_t kKorvanFarRange = 105;
constexpr std::int32_t kRovoRange = 75;
constexpr std::int32_t kRovoFarRange = 100;
constexpr std::int32_t kRovoWait = 25;
constexpr std::string_view kRovoClone = "RovoCrabClone";

std::uint64_t square(std::int64_t v) { return squared_sum(v, 0); }

Think skill(std::int32_t slot, std::uint8_t unit = 0) {
  return with_unit(make_think(ThinkAction::use_skill, slot), unit);
}

Think idle(std::int32_t frames) { return make_think(ThinkAction::idle, frames); }

Think walk_to(std::int32_t x, std::int32_t y) {
  return with_unit(with_point(make_think(ThinkAction::walk_to_point2), x, y), 1);
}

// The most dangerous skills a target can bring, by id and the level from which they count.
bool dangerous_skill(std::int32_t id, std::int32_t level) {
  return id == 59 || id == 56 || (id == 51 && level > 3) || (id == 27 && level > 7);
}

bool danger(const ThinkIn& in) {
  return dangerous_skill(in.target_skill1, in.target_skill1_level) ||
         dangerous_skill(in.target_skill2, in.target_skill2_level);
}

// The target's distance from the anchor.
std::int32_t anchor_gap(const ThinkIn& in, std::int32_t ax, std::int32_t ay) {
  return gap_distance(std::int64_t{in.target_x} - ax, std::int64_t{in.target_y} - ay,
                      (in.target_size >> 1) + 1);
}

std::int32_t own_target_gap(const ThinkIn& in) {
  return gap_distance(std::int64_t{in.own_x} - in.target_x, std::int64_t{in.own_y} - in.target_y,
                      in.own_size);
}

std::int32_t by_difficulty(std::int32_t difficulty, std::int32_t d0, std::int32_t d1,
                           std::int32_t d2) {
  if (difficulty <= 0) return d0;
  return difficulty == 1 ? d1 : d2;
}

}  // namespace

std::optional<std::int32_t> weighted_option(std::span<const std::int64_t> weights, Rng& rng) {
  std::int64_t total = 0;
  for (const std::int64_t w : weights) total += w;
  std::int64_t n = 0;
  if (total > 0) {
    const std::uint64_t d = rng.next();
    const auto t = static_cast<std::uint64_t>(total);
    n = static_cast<std::int64_t>((t & (t - 1)) == 0 ? d & (t - 1) : d % t);
  }
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum > n) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

KorvanWeights korvan_weights(const ThinkIn& in, std::int32_t ax, std::int32_t ay) {
  constexpr KorvanWeights kReach = {0, 0, 40, 70, 0, 40, 24, 40, 15, 0, 0, 0, 0, 0, 0, 0, 0};
  constexpr KorvanWeights kClear = {0, 0, 0, 0, 0, 25, 25, 0, 15, 20, 10, 0, 20, 0, 0, 0, 0};
  constexpr KorvanWeights kBlocked = {0, 0, 0, 0, 5, 0, 25, 0, 25, 40, 0, 0, 25, 0, 0, 0, 0};

  const bool f2 = in.target_not_merc && in.ai_var4_is_1;
  const bool near = f2 && in.boss_level &&
                    gap_distance(std::int64_t{in.picked_x} - ax, std::int64_t{in.picked_y} - ay,
                                 0) < kKorvanRange;
  const std::int32_t p = in.target_is_hero;
  const std::int32_t q = anchor_gap(in, ax, ay);
  const bool threat = danger(in) || q > kKorvanRange;
  KorvanWeights w{};
  std::int64_t h = 0;
  std::int64_t g = 0;
  if (in.in_reach_copy) {
    w = kReach;
    if (in.target_life_percent < 20) w[2] = 50;
    if (in.target_marked) w[7] = w[8] = 0;
    if (in.target_lightning_resist < in.target_fire_resist) w[6] = 14;
    if (in.target_lightning_resist > in.target_fire_resist) w[6] = 34;
    if (!in.clear_line) w[5] = w[6] = 0;
    g = near ? 10 : 0;
  } else if (in.clear_line) {
    w = kClear;
    if (own_target_gap(in) > 25) {
      w[8] = 10;
      w[10] = 20;
      w[5] = 0;
    }
    std::int64_t o = w[6];
    if (in.target_lightning_resist < in.target_fire_resist) {
      o = w[6] = 15;
      w[8] -= 10;
    } else if (in.target_fire_resist < in.target_lightning_resist) {
      o = w[6] = o + 10;
      w[8] += 10;
    }
    if (p < 2) o = w[6] = o - 10;
    if (p > 3) o = w[6] = o + 5;
    h = in.target_rating > 60 ? 30 : 20;
    if (p < 2 && in.difficulty_step < 2) h = 0;
    if (threat) {
      if (q > kKorvanRange) {
        w[12] = 10;
        w[10] = 0;
        w[13] = 15;
        if (h == 0) h = 10;
        if (q > kKorvanFarRange) {
          h = 20;
          w[14] = 60;
        }
      } else {
        w[10] = 30;
        w[6] = o + 10;
        w[13] = 15;
      }
    }
    g = near ? 15 : 0;
  } else {
    w = kBlocked;
    if (p < 2) {
      w[8] = 20;
      w[6] = 0;
      w[1] = 25;
      h = 0;
    } else {
      h = 40;
    }
    if (threat) {
      if (q > kKorvanRange) {
        w[1] = 0;
        w[12] = 15;
        if (h == 0) h = 20;
        w[13] = 25;
        if (p < 2) h -= 5;
        if (q > kKorvanFarRange) w[14] = 60;
      } else {
        w[13] = 15;
      }
    }
    g = near ? 20 : 0;
  }
  w[9] = in.way_clear ? 0 : h;
  w[15] = (g != 0 && f2 && !in.way_clear) ? 0 : g;
  return w;
}

RovoCrabWeights rovo_crab_weights(const ThinkIn& in, std::int32_t ax, std::int32_t ay) {
  const bool d0 = in.difficulty == 0;
  const std::int64_t b1 = (d0 ? 175 : 150) - std::int64_t{in.life_percent};
  const std::int64_t b2 = (d0 ? 225 : 200) - std::int64_t{in.life_percent};
  const std::int32_t p = in.target_is_hero;
  const std::int32_t q = anchor_gap(in, ax, ay);
  const bool threat = danger(in) || q > kRovoRange;
  RovoCrabWeights w{};
  if (in.in_reach_copy) {
    w = {0, b1, 0, 0, 0, 0, 0, 0, 20, 30, 150, 10, 10, d0 ? 45 : 70, 40, 0};
    if (in.target_life_percent < 33) w[10] = 200;
    if (in.target_marked) w[11] = w[13] = w[8] = 0;
    if (!in.clear_line) w[12] = w[13] = w[11] = 0;
  } else if (in.clear_line) {
    const std::int64_t clones = in.ai_var2 != nullptr ? *in.ai_var2 : 0;
    w = {0,  b2,
         5,  5,
         5,  0,
         5,  0,
         40, 40,
         0,  70,
         80, d0 ? 40 : 60,
         20, std::max<std::int64_t>(0, 20 - 10 * clones)};
    const std::int32_t u = own_target_gap(in);
    if (u > 35) {
      w[6] = 15;
      w[11] = 0;
      w[13] = 0;
      w[14] = 30;
    } else if (u > 25) {
      w[11] = 0;
      w[14] = 30;
    }
    if (p < 2) w[11] -= 10;
    if (p > 3) w[13] += 25;
    if (in.target_rating > 60) w[8] = 70;
    if (p < 2 && in.difficulty < 2) w[8] = 0;
    if (threat) {
      if (q > kRovoRange) {
        w[6] += 25;
        w[2] = 0;
        w[14] += 35;
        w[3] = 25;
        if (q > kRovoFarRange) w[5] = 60;
      } else {
        w[6] += 30;
        w[14] += 15;
        w[11] += 10;
      }
    }
  } else {
    w = {0, b2, 20, 20, 20, 0, 20, 0, 80, 70, 0, 0, 0, 0, 0, 0};
    if (p < 2) {
      w[2] = 45;
      w[10] = 25;
    }
    if (threat) {
      if (q > kRovoRange) {
        w[13] = 25;
        w[2] = 0;
        w[6] = 0;
        w[3] = 35;
        w[11] = 25;
        if (q > kRovoFarRange) w[5] = 60;
      } else {
        w[13] = 50;
        w[14] = 50;
      }
    }
  }
  return w;
}

std::array<std::int32_t, 2> Act4Thinks::anchor() {
  if (in->anchor_set) return {in->anchor_x, in->anchor_y};
  push_effect(kAnchorEffect, in->own_x, in->own_y);
  return {in->own_x, in->own_y};
}

Think Act4Thinks::vile_mother() {
  if (var(1) < aip(1) && chance(aip(3)) && in->kin_count < aip(2) && in->spawn_point_found) {
    set_var(1, var(1) + 1);  // below aip1, so the sum fits
    return make_think(ThinkAction::spawn, 2);
  }
  if (in->in_reach) return chance(aip(4)) ? make_think(ThinkAction::attack1) : idle(aip(7));
  if (var(1) >= aip(1) || chance(aip(5))) return approach_think;
  if (chance(aip(6))) return sidestep_and_flee(4, 0, answer);
  return idle(15);
}

Think Act4Thinks::abyss_knight() {
  if (in->has_skill2 && !in->effect_active && in->life_percent < aip(1) && chance(aip(2))) {
    return skill(1, 1);
  }
  if (in->in_reach) return chance(aip(3)) ? make_think(ThinkAction::attack1) : idle(aip(4));
  if (in->distance < aip(5) && var(1) < 1) set_var(1, aip(6));
  if (in->has_skill1 && var(1) == 0) {
    set_var(1, aip(6));
    return skill(0);
  }
  if (var(1) > 0) set_var(1, var(1) - 1);
  if (chance(aip(7))) {
    rng->next();  // drawn and left unused
    return approach_think;
  }
  if (in->distance < aip(8)) return sidestep_and_flee(3, 0, answer);
  return idle(15);
}

Think Act4Thinks::oblivion_knight() {
  if (in->distance < aip(1)) {
    if (in->has_skill4 && !in->effect_active) {
      set_var(1, std::int64_t{in->frame} + aip(3));
      return skill(3);
    }
    if (in->picked_found && in->picked_distance_sq <= 2500 &&
        square(in->distance) < squared_sum(std::int64_t{in->picked_x} - in->target_x,
                                           std::int64_t{in->picked_y} - in->target_y)) {
      return with_unit(make_think(ThinkAction::approach, 4), 3);
    }
    set_speed(50);
    if (try_flee(10, true)) return make_think(ThinkAction::nothing);
    if (in->has_skill3) return skill(2);
  }
  if (in->has_second_unit && in->second_distance < aip(2)) {
    if (in->has_skill6 && var(1) < in->frame && chance(aip(4))) {
      set_var(1, std::int64_t{in->frame} + aip(3));
      return skill(5);
    }
    if (chance(aip(5))) {
      if (in->has_skill3 && chance(aip(6))) return skill(2, 2);
      if (in->has_skill1) return skill(0, 2);
    }
  }
  if (aip(8) < in->distance && chance(aip(7))) {
    return near_target(walk(6));
  }
  if (chance(70)) return sidestep_and_flee(3, 0, answer);
  return idle(10);
}

Think Act4Thinks::megademon() {
  const std::int32_t lim = std::max(1, in->skill_level_step);
  const std::int64_t next_use = std::int64_t{aip(6)} + in->frame;
  const bool far_use = in->has_skill1 && !in->in_reach && in->distance < lim;
  if (far_use && !in->timed_skill_on) {
    if (var(1) < in->frame && chance(aip(1))) {
      set_var(1, next_use);
      return skill(0);
    }
  } else {
    // A running timed skill ends here, whether the target is within its range or not.
    if (in->timed_skill_on) push_effect(0, kTimedSkillEnds, 0);
    if (!far_use && in->in_reach) {
      if (in->has_skill1 && var(1) < in->frame && chance(aip(2))) {
        set_var(1, next_use);
        return skill(0);
      }
      if (chance(aip(3))) return make_think(ThinkAction::attack1);
      if (chance(aip(5))) return sidestep_and_flee(3, 0, answer);
      return idle(5);
    }
  }
  return chance(aip(4)) ? approach_think : idle(10);
}

Think Act4Thinks::finger_mage() {
  std::int32_t c = 0;
  if (in->velocity > 0) {
    const std::int64_t e = std::int64_t{in->run} * 100 / in->velocity;
    c = static_cast<std::int32_t>(std::clamp<std::int64_t>(e - 100, 0, 120));
  }
  if (in->just_hit) {
    set_var(1, 0);
    if (in->in_reach) return make_think(ThinkAction::attack1);
    if (in->has_skill1 && in->distance < aip(5)) return skill(0);
  }
  if (var(1) == 1) {
    set_var(2, std::int64_t{var(2)} + 1);
    if (in->life_percent <= aip(3) && roll() >= 25 && var(2) <= aip(6)) {
      if (in->distance >= 14) return idle(15);
      if (c != 0) set_speed(c);
      try_flee(14, false);
      return make_think(ThinkAction::nothing);
    }
    set_var(1, 0);
    return idle(15);
  }
  if (!in->has_leader && in->life_percent < aip(4)) {
    set_var(1, 1);
    set_var(2, 0);
    try_flee(9, false);
    return make_think(ThinkAction::nothing);
  }
  if (!in->in_reach) {
    if (in->distance < aip(5)) {
      if (in->has_skill1 && chance(aip(2))) return skill(0);
      return in->effect_active ? approach_plain_think : idle(aip(8));
    }
    return in->distance < aip(7) ? approach_think : idle(15);
  }
  if (chance(aip(1))) return make_think(ThinkAction::attack1);
  if (in->has_skill1 && chance(aip(2))) return skill(0);
  return sidestep_and_flee(5, 0, answer);
}

Think Act4Thinks::regurgitator_reset() {
  set_var(3, 0);
  set_var(2, 0);
  set_var(1, 0);
  return walk(8);
}

Think Act4Thinks::regurgitator_fetch() const {
  set_var(1, 2);
  set_var(2, in->picked_id);
  set_var(3, 0);
  return with_unit(make_think(ThinkAction::approach_plain, 1), 3);
}

Think Act4Thinks::regurgitator() {
  const bool near =
      in->corpse_found && (in->picked_distance_sq < 0 ||
                           static_cast<std::uint64_t>(in->picked_distance_sq) <= square(aip(6)));
  const bool ok = in->ai_var4_is_1 && in->linked_mode == 12;
  const std::uint64_t sq =
      squared_sum(std::int64_t{in->own_x} - in->picked_x, std::int64_t{in->own_y} - in->picked_y);
  switch (var(1)) {
    case 2:  // going to the corpse
      if (!ok) return regurgitator_reset();
      if (sq > 4) {
        if (var(3) > 5) return regurgitator_reset();
        set_var(3, var(3) + 1);
      }
      set_var(1, 3);
      return idle(8);
    case 3:  // arrived
      if (in->has_skill1 && ok) {
        set_var(1, 4);
        return skill(0, 3);
      }
      return regurgitator_reset();
    case 4:  // eating
      if (in->in_reach) {
        try_flee(8, true);
        return make_think(ThinkAction::nothing);
      }
      set_var(1, 5);
      return make_think(ThinkAction::attack2);
    case 5:
      try_flee(16, true);
      set_var(1, 0);
      return make_think(ThinkAction::nothing);
    case 1:  // looking for a corpse
      if (!near) {
        if (chance(20)) {
          set_var(3, 0);
          set_var(2, 0);
          set_var(1, 0);
          return make_think(ThinkAction::nothing);
        }
        return walk(8);
      }
      set_var(2, in->picked_id);
      set_var(3, 0);
      if (sq <= 2) {
        set_var(1, 3);
        return idle(8);
      }
      set_var(1, 2);
      return with_unit(make_think(ThinkAction::approach_plain, 1), 3);
    default:
      break;
  }
  if (near) {
    if (sq < 9 && chance(aip(2))) return regurgitator_fetch();
    if (chance(aip(5))) return regurgitator_fetch();
  }
  const std::int32_t r = roll();
  if (in->in_reach) return r < aip(1) ? make_think(ThinkAction::attack1) : idle(15);
  if (r < aip(3)) return approach_plain_think;
  if (near && chance(aip(4))) return regurgitator_fetch();
  return idle(8);
}

Think Act4Thinks::trapped_soul() {
  if (!in->has_real_target || in->distance > 4) {
    return var(1) != 0 ? make_think(ThinkAction::skill1) : idle(15);
  }
  if (var(1) == 0) {
    set_var(1, 1);
    set_var(2, in->frame);
    return make_think(ThinkAction::skill2);
  }
  if (in->in_reach && var(2) < in->frame) {
    const std::int64_t frame = in->frame;
    if (in->target_x <= in->own_x && in->target_y >= in->own_y) {
      set_var(2, frame + 35);
      return make_think(ThinkAction::attack1);
    }
    if (in->target_x >= in->own_x && in->target_y <= in->own_y) {
      set_var(2, frame + 35);
      return make_think(ThinkAction::attack2);
    }
    set_var(2, frame + 5);
    return make_think(ThinkAction::skill1);
  }
  return make_think(ThinkAction::skill1);
}

Think Act4Thinks::rozir_steps() {
  // The skill at the target, with a pending wait and a streak set up for the next decisions.
  const auto strike = [this] {
    set_var(2, aip(5));
    set_var(3, aip(6));
    return at_target(skill(0));
  };
  if (const std::int32_t t = var(2); t != 0) {
    set_var(2, 0);
    return idle(t);
  }
  if (in->in_reach) {
    if (var(3) > 0 || chance(aip(1))) {
      if (var(3) > 0) set_var(3, var(3) - 1);
      return make_think(ThinkAction::attack1);
    }
    set_var(3, 0);
    if (in->has_skill1 && chance(aip(4))) return strike();
    return idle(in->aidel);
  }
  if (in->has_skill1 && in->distance < 10) {
    if (var(3) > 0) return approach_think;
    if (chance(aip(3))) return strike();
  }
  if (var(3) >= 1 || chance(aip(2))) return approach_think;
  if (in->distance >= 11) {
    return with_point(make_think(ThinkAction::keep_distance, 6), 9, 2);
  }
  return idle(in->aidel);
}

Think Act4Thinks::rozir() {
  if (var(1) == 0) {
    set_var(1, 1);
    push_effect(kFirstSightEffect, 0, 0);
  }
  return rozir_steps();
}

Think Act4Thinks::uber_rozir() {
  if (in->has_skill2 && !in->effect_active) return skill(1, 1);
  if (!in->clear_line) {
    return at_target(skill(2, 1));
  }
  return rozir_steps();
}

Think Act4Thinks::korvan_option(std::int32_t option, std::int32_t ax, std::int32_t ay) {
  const auto skill_or_idle = [](bool has, std::int32_t slot) {
    return has ? skill(slot) : idle(2);
  };
  switch (option) {
    case 1: {
      set_speed(20);
      return walk_to(in->target_x, in->target_y);
    }
    case 2:
      return make_think(ThinkAction::attack1);
    case 3:
      return make_think(ThinkAction::attack2);
    case 4:
      return make_think(ThinkAction::skill4);
    case 5:
      if (!in->has_skill1) return idle(2);
      if (!in->timed_skill_on) {
        set_var(1, 5);
        return skill(0);
      }
      push_effect(0, kTimedSkillEnds, 0);
      return idle(2);
    case 6:
      return skill_or_idle(in->has_skill3, 2);
    case 7:
      return skill_or_idle(in->has_skill2, 1);
    case 8:
      return skill_or_idle(in->has_skill4, 3);
    case 9:
      return skill_or_idle(in->has_skill7, 6);
    case 10:
      return skill_or_idle(in->has_skill5, 4);
    case 12:
      return sidestep_and_flee(4, 0, answer);
    case 13:
      return skill_or_idle(in->has_skill6, 5);
    case 14: {
      set_speed(50);
      if (try_flee(-1, false)) return walk_to(ax, ay);
      // Halfway back: the anchor moved towards the own spot by half the gap on each axis.
      const std::int64_t h =
          gap_distance(std::int64_t{in->own_x} - ax, std::int64_t{in->own_y} - ay, 0) >> 1;
      const auto towards = [h](std::int32_t own, std::int32_t a) {
        return ActThinks::saturate(std::int64_t{a} + (own > a ? h : 0) - (own < a ? h : 0));
      };
      const std::int32_t x = towards(in->own_x, ax);
      const std::int32_t y = towards(in->own_y, ay);
      set_speed(50);
      if (try_flee(-1, false)) return walk_to(x, y);
      return idle(2);
    }
    case 15:
      if (in->has_real_target && in->target_not_merc) {
        return in->ai_var4_is_1 && in->has_skill7 ? skill(6, 1) : idle(2);
      }
      return idle(3);
    case 16:
      set_speed(20);
      return walk(5);
    default:
      return idle(by_difficulty(in->difficulty, 12, 8, 4));
  }
}

Think Act4Thinks::korvan() {
  const auto [ax, ay] = anchor();
  constexpr std::int32_t kFallback = 11;
  constexpr std::int32_t kRepeat = 5;
  std::int32_t option = var(1);
  if (option != 0) {
    set_var(1, 0);
  } else if (in->has_real_target) {
    const KorvanWeights w = korvan_weights(*in, ax, ay);
    option = weighted_option(w, *rng).value_or(kFallback);
    set_var(1, 0);
  } else {
    if (in->own_spot_blocked) {
      option = 16;
    } else {
      option = rng->next() % 1000u != 0 ? kFallback : 4;
    }
    set_var(1, 0);
  }
  if (option != kRepeat && in->has_skill8 && !in->effect_active) {
    return skill(7, in->has_real_target ? 0 : 1);
  }
  return korvan_option(option, ax, ay);
}

Think Act4Thinks::rovo_crab_option(std::int32_t option, std::int32_t ax, std::int32_t ay) {
  const std::uint8_t u = in->has_real_target ? 0 : 1;
  switch (option) {
    case 1:
      return idle(by_difficulty(in->difficulty, 35, 15, 5));
    case 2:
    case 6:
      return with_unit(with_point(make_think(ThinkAction::keep_distance, 12), 0, 2), u);
    case 3: {
      Think t = with_unit(sidestep(6), u);
      try_flee(6, false);
      t.y = 1;
      return t;
    }
    case 4:
      return walk(16);
    case 5:
      return walk_to(ax, ay);
    case 8:
      if (!in->has_real_target) break;
      if (in->has_skill6 && (in->target_max_mana < in->target_max_life || !in->target_not_merc)) {
        return skill(5);
      }
      if (in->has_skill7 && in->target_not_merc) return skill(6);
      return make_think(ThinkAction::nothing);
    case 9:
      return skill(2, u);
    case 10:
      return with_unit(make_think(ThinkAction::attack2), u);
    case 11:
      return skill(0, u);
    case 12:
      return skill(1, u);
    case 13:
      return skill(3, u);
    case 14:
      if (in->has_real_target && in->room_spot) {
        if (const std::optional<IntPair> spot = in->room_spot()) {
          return with_point(skill(4, 1), spot->first, spot->second);
        }
      }
      break;
    case 15:
      push_effect(kCloneEffect, 0, 0);
      break;
    default:
      break;
  }
  return idle(5);
}

Think Act4Thinks::rovo_crab() {
  const bool clone = name == kRovoClone;
  if (clone && (!in->partner_found || in->partner_dead)) return make_think(ThinkAction::die);
  const auto [ax, ay] = anchor();
  std::int32_t option = var(1);
  if (option == 0) {
    if (in->has_real_target) {
      const RovoCrabWeights w = rovo_crab_weights(*in, ax, ay);
      option = weighted_option(w, *rng).value_or(1);
    } else if (in->own_spot_blocked) {
      option = 4;
    } else {
      option = chance(8) ? 9 : 1;
    }
  }
  if (clone) {
    if (option == 7 || option == 9 || option == 14 || option == 15) option = 2;
    if (!in->has_real_target) return idle(15);
  }
  return with_wait(rovo_crab_option(option, ax, ay), kRovoWait);
}

namespace {

template <Think (Act4Thinks::*Member)()>
Think decide(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  Act4Thinks t(name, in, rng, flee);
  return (t.*Member)();
}

}  // namespace

Think vile_mother_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::vile_mother>(name, in, rng, flee);
}

Think vile_dog_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  if (in.ai_var1 == nullptr || *in.ai_var1 == 0) {
    if (in.ai_var1 != nullptr) *in.ai_var1 = 1;
    return idle(5);
  }
  const std::int32_t r = ActThinks(name, in, rng, flee).roll();
  if (in.in_reach) return r < in.aip[0] ? make_think(ThinkAction::attack1) : idle(in.aip[1]);
  return r < in.aip[2] ? make_think(ThinkAction::approach, 7) : idle(10);
}

Think doom_knight_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  const std::int32_t r = ActThinks(name, in, rng, flee).roll();
  if (in.in_reach) return r < in.aip[0] ? make_think(ThinkAction::attack1) : idle(in.aip[1]);
  return r >= in.aip[2] ? idle(in.aip[3]) : make_think(ThinkAction::run_to, 7);
}

Think abyss_knight_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::abyss_knight>(name, in, rng, flee);
}

Think oblivion_knight_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee) {
  return decide<&Act4Thinks::oblivion_knight>(name, in, rng, flee);
}

Think megademon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::megademon>(name, in, rng, flee);
}

Think finger_mage_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::finger_mage>(name, in, rng, flee);
}

Think regurgitator_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::regurgitator>(name, in, rng, flee);
}

Think korvan_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::korvan>(name, in, rng, flee);
}

Think rovo_crab_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::rovo_crab>(name, in, rng, flee);
}

Think trapped_soul_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::trapped_soul>(name, in, rng, flee);
}

Think rozir_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::rozir>(name, in, rng, flee);
}

Think uber_rozir_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  return decide<&Act4Thinks::uber_rozir>(name, in, rng, flee);
}

Think uber_boss_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) {
  return make_think(ThinkAction::nothing);
}

}  // namespace krv::rules
