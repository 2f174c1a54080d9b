// The think rule of each kind of pet.
#include "game/companions/pet_thinks.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "game/companions/pet_time.hpp"
#include "game/data/distances.hpp"

namespace krv::game {

namespace {

std::int32_t percent(rules::Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100); }

std::int64_t sign_of(std::int64_t v) { return (v > 0) - (v < 0); }

void die(PetThinkContext& c) {
  c.decision = MinionDecision{};
  c.decision.kind = 8;
}

// The facts of the pet's target (slot 3, the nearest foe) and its second unit (slot 4).
struct Facts {
  explicit Facts(const PetThinkIn& input) : in(input) {}
  const PetThinkIn& in;

  bool act() const { return in.one_b != 0; }
  std::int32_t counter_seed() const { return in.one_a; }
  bool hold() const { return in.in_town != 0; }
  std::int32_t aip(std::size_t i) const { return in.aip[i - 1]; }
  bool has_target() const { return in.nearest_present != 0; }
  bool target_in_reach() const { return in.nearest_in_reach != 0; }
  std::int32_t target_range() const { return in.nearest_distance; }
  bool clear_line() const { return in.nearest_walk_line != 0; }
  bool has_second() const { return in.target_present != 0; }
  bool second_in_reach() const { return in.target_in_reach != 0; }
  std::int32_t second_range() const { return in.target_distance; }
  bool second_busy() const { return in.target_poisoned != 0; }
  std::int32_t second_value() const { return in.target_poison_resist; }
  bool has_corpse() const { return in.corpse_present != 0; }
  bool corpse_in_reach() const { return in.point_in_reach[2] != 0; }
  std::int32_t run_bonus() const { return pet_run_bonus(in.velocity, in.run); }
  // distance(a, b) counts a's size; gap(a, b) is the edge gap.
  std::int32_t distance(std::int32_t a, std::int32_t b) const { return in.gap(a, b); }
  std::int32_t gap(std::int32_t a, std::int32_t b) const { return in.edge(a, b); }
};

void set_run_bonus(PetThinkContext& c, const Facts& f) {
  if (const std::int32_t bonus = f.run_bonus(); bonus != 0) c.request.speed_bonus = bonus;
}

// Holding pets take only what the planner offers.
void hold_turn(PetThinkContext& c, std::int32_t wait) {
  if (!PetThink::try_attack(c, 0, false, false, 6)) c.idle(wait);
}

// The skill entry of the shadow warrior for a skill: slots 0-2 by id, else the fallback.
const MinionSkillSlot& shadow_entry(const PetThinkIn& in, std::int32_t skill) {
  for (std::size_t i = 0; i < 3; ++i)
    if (in.skill_slots[i].skill == skill) return in.skill_slots[i];
  return in.skill_slots[3];
}

std::int64_t fatigue_cap(const PetThinkIn& in) {
  return std::clamp<std::int64_t>(in.aip8_hell, 1, 256);
}

}  // namespace

std::int32_t pet_run_bonus(std::int32_t walk_speed, std::int32_t run_speed) {
  if (walk_speed <= 0) return 100;
  const std::int64_t bonus = std::int64_t{run_speed} * 100 / walk_speed - 100;
  return bonus >= 100 ? 100 : saturate_int32(bonus);
}

void pet_think_default(PetThinkContext& c) {
  const Facts f(c.in);
  if (!f.act()) return c.idle(10);
  c.memory[2] = f.counter_seed();
  const std::int32_t d = f.distance(kMinionSlot, kHeroSlot);
  if (d > 50) {
    PetThink::follow(c, 3, false, 0, 0);
    return;
  }
  if (d > 28) {
    PetThink::follow(c, 0, false, 100, 0);
    return;
  }
  if (d > 18) {
    const std::int32_t state = c.in.hero_motion;
    if ((state == 2 || state == 6) && PetThink::follow(c, 0, false, 0, 0)) return;
    if (state == 3 && PetThink::follow(c, 0, false, 100, 0)) return;
  }
  if (f.has_target() && f.clear_line() &&
      (f.target_range() <= 28 || f.distance(kMinionSlot, kNearestSlot) < 28)) {
    const std::int32_t r = percent(c.rng);
    if (!f.target_in_reach()) {
      if (r < f.aip(2)) {
        set_run_bonus(c, f);
        c.request.path_b = 40;
      }
      PetThink::walk_to(c, 0, 0, 2, kNearestSlot);
      return;
    }
    if (r < f.aip(3)) return c.use_skill_a1(c.in.skill1, kNearestSlot);
    PetThink::walk_to(c, 0, 0, 4, kNearestSlot);
    return c.set_frames(f.aip(1));
  }
  if (d > 16) {
    PetThink::follow(c, 0, false, 0, 0);
    return;
  }
  c.idle(15);
}

void pet_think_blade_creeper(PetThinkContext& c) {
  const Facts f(c.in);
  if (c.in.skill1 >= 400) return die(c);
  if (c.memory[0] < 0) c.memory[0] = saturate_int32(std::int64_t{c.in.skill_value} + c.in.frame);
  if (c.memory[0] < c.in.frame) return die(c);
  if (c.memory[2] == 0) c.memory[2] = 1;
  std::int32_t n = 3;
  if (c.in.walk_order != 0) {
    c.request.path_a = 15;
    c.request.path_b = 20;
    const SubtilePoint first = c.memory[1] != 0 ? c.in.walk_point : c.in.spawn_point;
    if (PetThink::walk_to(c, first.x, first.y, 2, 0)) return;
    c.memory[1] = c.memory[1] != 0 ? 0 : 1;
    const SubtilePoint other = c.memory[1] != 0 ? c.in.walk_point : c.in.spawn_point;
    if (PetThink::walk_to(c, other.x, other.y, 2, 0)) return;
    if (PetThink::wander_near(c, f.act() ? kHeroSlot : kMinionSlot, f.act() ? 5 : 2)) return;
    n = 5;
  }
  c.idle(n);
}

void pet_think_cycle_of_life(PetThinkContext& c) {
  const Facts f(c.in);
  if (!f.act()) return;
  if (f.gap(kMinionSlot, kHeroSlot) >= f.aip(5) && PetThink::follow(c, 3, false, 0, 6)) return;
  const bool second_dead = c.in.point_gone[1] != 0;
  const bool a = !second_dead && f.has_target();
  const bool b = !second_dead && f.target_in_reach();
  std::int32_t d = 0;
  bool near = false;
  if (c.in.skill1 > 0 && c.in.skill1 < 400 && f.has_corpse()) {
    d = f.gap(kMinionSlot, kCorpseSlot);
    near = true;
  }
  if (d >= f.aip(2)) near = false;
  const bool reach = near && f.corpse_in_reach();
  if (PetThink::try_attack(c, near ? kCorpseSlot : 0, reach, false, 6)) return;
  bool need = true;
  if (c.in.class_number == 426) need = c.in.hero_life < c.in.hero_max_life;
  if (c.in.class_number == 427) need = c.in.hero_mana < c.in.hero_max_mana;
  if (near && reach && need && std::int64_t{c.memory[1]} + f.aip(1) < c.in.frame) {
    c.use_skill(8, c.in.skill1, kCorpseSlot, 0, 0);
    c.memory[1] = c.in.frame;
    return;
  }
  if (a && b && percent(c.rng) < 25) {
    PetThink::step_away(c, kTargetSlot, f.aip(4));
    return;
  }
  if (near) {
    PetThink::walk_or_wander(c, kCorpseSlot, 7);
    return;
  }
  c.idle(f.aip(3));
}

void pet_think_death_sentry(PetThinkContext& c) {
  const Facts f(c.in);
  if (PetThink::sentry_shot(c, false)) return;
  if (f.has_second()) {
    if (f.has_corpse() && c.in.corpse_unit != c.memory[0] &&
        f.gap(kTargetSlot, kCorpseSlot) < c.in.leash_twice / 2) {
      if (PetThink::sentry_shot(c, true)) return;
      c.memory[0] = c.in.corpse_unit;
      return c.use_skill(9, c.in.skill1, kCorpseSlot, 0, 0);
    }
    if (f.second_range() < f.aip(4) && percent(c.rng) < f.aip(3)) {
      if (PetThink::sentry_shot(c, true)) return;
      return c.use_skill(14, c.in.skill2, kTargetSlot, 0, 0);
    }
  }
  c.idle(f.aip(2));
}

void pet_think_assassin_sentry(PetThinkContext& c) {
  const Facts f(c.in);
  if (PetThink::sentry_shot(c, false)) return;
  if (!f.has_second() || f.second_range() >= f.aip(4)) return c.idle(f.aip(3));
  if (percent(c.rng) < f.aip(1)) {
    if (PetThink::sentry_shot(c, true)) return;
    return c.use_skill(c.in.sk1_mode, c.in.skill1, kTargetSlot, 0, 0);
  }
  c.idle(f.aip(2));
}

void pet_think_hydra(PetThinkContext& c) {
  const Facts f(c.in);
  if (c.memory[0] < c.in.frame) return die(c);
  if (f.has_target() && f.target_range() < 25 && percent(c.rng) < 60)
    return c.use_skill(c.in.sk1_mode, c.in.skill1, kTargetSlot, 0, 0);
  c.idle(10);
}

void pet_think_vines(PetThinkContext& c) {
  const Facts f(c.in);
  if (!f.act()) return c.idle(25);
  if (f.gap(kMinionSlot, kHeroSlot) >= f.aip(5) && PetThink::follow(c, 3, false, 0, 6)) return;
  if (f.hold()) return hold_turn(c, f.aip(3));
  const bool near = f.has_second() && f.second_range() < f.aip(2);
  const bool reach = f.has_second() && f.second_in_reach();
  if (PetThink::try_attack(c, near ? kTargetSlot : 0, reach, false, 6)) return;
  if (near) {
    if (f.second_busy() || f.second_value() == 100) {
      PetThink::step_away(c, kTargetSlot, f.aip(4));
      return;
    }
    if (!reach) {
      PetThink::walk_or_wander(c, kTargetSlot, 7);
      return;
    }
    if (c.in.skill1 >= 0 && std::int64_t{c.memory[1]} + f.aip(1) < c.in.frame) {
      c.use_skill(c.in.sk1_mode, c.in.skill1, kTargetSlot, 0, 0);
      c.memory[1] = c.in.frame;
      return;
    }
  }
  c.idle(f.aip(3));
}

void pet_think_raven(PetThinkContext& c) {
  const Facts f(c.in);
  if (!f.act()) return c.idle(10);
  if (c.memory[0] == -1) c.memory[0] = c.in.skill1 == -1 ? 3 : c.in.skill_value;
  if (c.memory[0] == 0) return die(c);
  const std::int32_t d = f.distance(kMinionSlot, kHeroSlot);
  if (d > 50) {
    PetThink::follow(c, 3, false, 0, 0);
    return;
  }
  if (d > 28) {
    PetThink::follow(c, 0, false, f.run_bonus(), 0);
    return;
  }
  if (f.has_target() && c.memory[1] < c.in.frame) {
    const std::int32_t r = percent(c.rng);
    if (r < f.aip(4) && f.target_range() < f.aip(5)) {
      if (f.target_in_reach()) {
        PetThink::walk_to(c, 0, 0, 4, kTargetSlot);
        c.memory[0] = saturate_int32(std::int64_t{c.memory[0]} - 1);
        c.memory[1] = saturate_int32(std::int64_t{c.in.frame} + std::int64_t{f.aip(3)} * 10);
      } else {
        PetThink::walk_or_wander(c, kTargetSlot, 0);
      }
      return;
    }
  }
  if (f.aip(2) <= d && d <= f.aip(1)) {
    c.request.path_b = 4;
    c.request.path_a = c.memory[2] == 0 ? 6 : 5;
    if (PetThink::walk_to(c, 0, 0, 2, kHeroSlot)) return;
    c.memory[2] = c.memory[2] == 0 ? 1 : 0;
    c.request.path_b = 4;
    c.request.path_a = c.memory[2] == 0 ? 6 : 5;
    if (PetThink::walk_to(c, 0, 0, 2, kHeroSlot)) return;
  }
  if (const std::int64_t e = f.gap(kMinionSlot, kHeroSlot); e != 0) {
    const std::int64_t step = (std::int64_t{f.aip(1)} + f.aip(2)) / 2;
    const SubtilePoint hero = c.in.point(kHeroSlot);
    const SubtilePoint pet = c.in.point(kMinionSlot);
    const std::int64_t x = hero.x + step * (std::int64_t{pet.x} - hero.x) / e;
    const std::int64_t y = hero.y + step * (std::int64_t{pet.y} - hero.y) / e;
    if (PetThink::walk_to(c, saturate_int32(x), saturate_int32(y), 2, 0)) return;
  }
  PetThink::follow(c, 1, false, 0, 0);
}

void pet_think_wolf(PetThinkContext& c) {
  const Facts f(c.in);
  if (!f.act()) return c.idle(10);
  c.memory[2] = f.counter_seed();
  if (f.hold()) return hold_turn(c, 33);
  bool fight = f.has_target() && f.target_range() <= f.aip(4) && f.clear_line();
  const bool melee = f.has_target() && f.target_in_reach();
  const std::int32_t g = f.gap(kHeroSlot, kMinionSlot);
  if (fight && f.aip(4) < g) fight = f.gap(kHeroSlot, kNearestSlot) <= f.aip(4);
  if (c.in.skill2 >= 0 && g > 50) {
    const SubtilePoint hero = c.in.point(kHeroSlot);
    c.use_skill(c.in.sk2_mode, c.in.skill2, 0, hero.x, hero.y);
    return c.set_frames(10);
  }
  if (f.aip(5) < g) {
    PetThink::follow(c, 0, true, 100, 0);
    return;
  }
  if (f.aip(4) < g) {
    const std::int32_t state = c.in.hero_motion;
    if (state == 3) {
      PetThink::follow(c, 0, true, 100, 0);
      return;
    }
    if (state == 2 || state == 6) {
      PetThink::follow(c, 0, false, 0, 0);
      return;
    }
  }
  const std::int32_t engage = fight ? kNearestSlot : 0;
  if (PetThink::try_attack(c, engage, melee, true, 6)) return;
  bool skip = c.in.skill1 == -1 || c.in.fenris_rage != 0;
  if (!skip) skip = percent(c.rng) >= f.aip(3) && fight && c.memory[0] == 0;
  if (skip) {
    c.memory[0] = 0;
  } else if (f.has_corpse() && f.gap(kCorpseSlot, kMinionSlot) < f.aip(4) / 2) {
    if (f.corpse_in_reach()) {
      c.memory[0] = 0;
      c.use_skill(c.in.sk1_mode, c.in.skill1, kCorpseSlot, 0, 0);
    } else if (melee) {
      PetThink::walk_to(c, 0, 0, 4, engage);
      c.set_frames(f.aip(1));
    } else {
      PetThink::walk_to_slot(c, kCorpseSlot);
      c.memory[0] = 1;
      c.memory[1] = 5;
    }
    return;
  }
  if (melee) {
    PetThink::walk_to(c, 0, 0, 4, engage);
    return c.set_frames(f.aip(1));
  }
  if (fight) {
    set_run_bonus(c, f);
    PetThink::walk_to_slot(c, kNearestSlot);
    return;
  }
  if (percent(c.rng) < f.aip(2)) {
    PetThink::wander_near(c, kMinionSlot, 10);
    return;
  }
  c.idle(15);
}

void pet_think_dire_wolf(PetThinkContext& c) {
  const Facts f(c.in);
  if (!f.act()) return c.idle(10);
  c.memory[2] = f.counter_seed();
  if (f.hold()) return hold_turn(c, 33);
  bool fight = false;
  bool melee = false;
  if (f.has_target()) {
    melee = f.target_in_reach();
    fight = (f.target_range() <= f.aip(4) && f.clear_line()) ||
            (f.distance(kMinionSlot, kNearestSlot) < f.aip(4) && !f.clear_line());
  }
  const std::int32_t g = f.gap(kHeroSlot, kMinionSlot);
  const SubtilePoint hero = c.in.point(kHeroSlot);
  if (c.in.skill1 >= 0 && g >= 51) {
    c.use_skill(c.in.sk1_mode, c.in.skill1, 0, hero.x, hero.y);
    return c.set_frames(10);
  }
  if (f.aip(5) < g && PetThink::follow(c, 0, true, 100, 0)) return;
  if (f.aip(3) < g) {
    const std::int32_t state = c.in.hero_motion;
    if ((state == 2 || state == 6) && PetThink::follow(c, 0, false, 0, 0)) return;
    if (state == 3 && PetThink::follow(c, 0, true, 100, 0)) return;
  }
  if (PetThink::try_attack(c, fight ? kNearestSlot : 0, melee, true, 6)) return;
  if (fight) {
    if (melee) {
      PetThink::walk_to(c, 0, 0, 4, kNearestSlot);
      return c.set_frames(f.aip(1));
    }
    if (f.gap(kHeroSlot, kNearestSlot) < f.aip(4)) {
      set_run_bonus(c, f);
      PetThink::walk_to_slot(c, kNearestSlot);
      return;
    }
    if (g <= 10) return c.idle(15);
    // A step of w sub-tiles split over the axes, toward the hero from 6 on, else away.
    const SubtilePoint pet = c.in.point(kMinionSlot);
    const std::int64_t o = f.distance(kMinionSlot, kHeroSlot);
    const std::int64_t w = std::min<std::int64_t>(std::llabs(6 - o), 8);
    const std::int64_t dx = std::llabs(std::int64_t{pet.x} - hero.x);
    const std::int64_t dy = std::llabs(std::int64_t{pet.y} - hero.y);
    const std::int64_t m = std::max(dx + dy, w);
    std::int64_t ax = 0;
    std::int64_t ay = 0;
    if (m >= 1) {
      ax = w * dx / m;
      ay = w * dy / m;
      // Both grow together: as many times as half the shortfall, rounded up.
      const std::int64_t grow = std::max<std::int64_t>(0, (w - ax - ay + 1) / 2);
      ax += grow;
      ay += grow;
    }
    const std::int64_t turn = o < 6 ? 1 : -1;
    const std::int64_t s = sign_of(std::int64_t{pet.x} - hero.x) * turn;
    const std::int64_t t = sign_of(std::int64_t{pet.y} - hero.y) * turn;
    PetThink::walk_to(c, saturate_int32(pet.x + ax * s), saturate_int32(pet.y + ay * t), 2, 0);
    return;
  }
  if (percent(c.rng) < f.aip(2)) {
    PetThink::wander_near(c, kMinionSlot, 10);
    return;
  }
  c.idle(15);
}

bool shadow_may_use(PetThinkContext& c, std::int32_t pick) {
  const PetThinkIn& in = c.in;
  const MinionSkillSlot& entry = shadow_entry(in, pick);
  if (entry.char_class != in.hero_class || entry.usable == 0) return false;
  if (pick == 0) return true;
  const std::int64_t cost = entry.mana_cost;
  if (percent(c.rng) > 100 - cost * 160 / 100) return false;
  if (in.frame < c.memory[0]) return false;
  const std::int32_t floor =
      in.aip8_nightmare < 2 ? 1 : std::min<std::int32_t>(in.aip8_nightmare, 128);
  std::int32_t& fatigue = c.memory[1];
  if (fatigue < floor || fatigue > 32 * fatigue_cap(in)) fatigue = floor;
  const std::int64_t b = c.rng.below(fatigue);
  if (percent(c.rng) < b) return false;
  // A third counter of -100 would divide by zero: that use adds no fatigue.
  const std::int64_t level = c.memory[2];
  if (level + 100 != 0) fatigue = saturate_int32(fatigue + cost * (320 - level) / (level + 100));
  return true;
}

void pet_think_shadow_warrior(PetThinkContext& c) {
  const Facts f(c.in);
  const PetThinkIn& in = c.in;
  if (!f.act()) return c.idle(100);
  std::int64_t fatigue = std::int64_t{c.memory[1]} - (std::int64_t{f.aip(4)} + 1);
  if (fatigue < 0 || fatigue > 64 * fatigue_cap(in)) fatigue = 0;
  c.memory[1] = static_cast<std::int32_t>(fatigue);
  const std::int32_t g =
      f.has_target() && f.target_range() <= f.aip(1) && f.gap(kMinionSlot, kHeroSlot) <= f.aip(2)
          ? kTargetSlot
          : 0;
  if (PetThink::try_attack(c, g, f.target_in_reach(), false, 6)) return;
  const std::int32_t first = in.shadow_skill_a;
  const std::int32_t second = in.shadow_skill_b;
  if (g == kTargetSlot && first >= 0 && second >= 0) {
    c.planner.refresh_skills();
    std::int32_t pick = (c.rng.next() & 1) != 0 ? first : second;
    if (f.target_in_reach()) {
      const std::int64_t plain =
          std::clamp<std::int64_t>(f.aip(3) - 2 * std::max<std::int64_t>(1, c.memory[2]), 5, 100);
      if (percent(c.rng) < plain) pick = 0;
    }
    if ((pick == 0 && in.has_attack_skill == 0 && first != 0 && second != 0) ||
        !shadow_may_use(c, pick)) {
      pick = pick == first ? second : first;
      if (!shadow_may_use(c, pick)) pick = 0;
    }
    const MinionSkillSlot& entry = shadow_entry(in, pick);
    if (entry.range_kind == 1 && !f.target_in_reach()) {
      PetThink::walk_to_slot(c, g);
      return;
    }
    c.use_skill(entry.mode_index, pick, g, 0, 0);
    c.memory[0] = saturate_int32(std::int64_t{in.frame} + entry.delay / 3 + 18);
    return;
  }
  c.idle(25);
}

MinionDecision pet_think_necro(const NecroThinkIn& in, const MinionFollowIn& follow,
                               rules::Rng& rng, const Fight& fight, MinionPlan::Walker walker,
                               std::function<bool()> catch_up) {
  MinionPlan plan(follow, rng, fight, std::move(walker), catch_up);
  const auto distance = [&](SubtilePoint to) {
    return rules::gap_distance(std::int64_t{to.x} - in.pet.x, std::int64_t{to.y} - in.pet.y,
                               in.pet_size);
  };
  const std::int32_t d = distance(in.hero);
  if (d >= 51) {
    if (!catch_up || catch_up()) {
      plan.decision = MinionDecision{};
      plan.decision.kind = 3;
    }
    return plan.decision;
  }
  if (d > 28) {
    plan.move_rule(0, false, pet_run_bonus(in.walk_speed, in.run_speed), 0);
    return plan.decision;
  }
  const bool near =
      in.has_target && (in.target_range <= 6 || (!in.flag_b && distance(in.target) < 36));
  const bool careful = percent(rng) < 15;
  if (plan.follow_rule(near && in.flag_c, in.has_target && in.flag_a, careful, careful ? 8 : 7))
    return plan.decision;
  if (near && in.flag_c && !in.flag_d) {
    if (in.flag_a) {
      if (percent(rng) > 79) {
        plan.decision = MinionDecision{};
        plan.decision.kind = 2;
        plan.decision.frames = 10;
      } else {
        plan.decision = MinionDecision{};
        plan.decision.kind = 4;
        plan.decision.target_slot = kNearestSlot;
      }
      return plan.decision;
    }
    plan.request.path_a = 12;
    plan.request.path_b = 13;
    if (plan.walk(in.target.x, in.target.y, 2, kNearestSlot)) return plan.decision;
    if (percent(rng) > 69) {
      plan.decision = MinionDecision{};
      plan.decision.kind = 2;
      plan.decision.frames = 10;
      plan.decision.check_line = 1;
      return plan.decision;
    }
  }
  plan.wander(in.pet.x, in.pet.y, 4);
  return plan.decision;
}

}  // namespace krv::game
