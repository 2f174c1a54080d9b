// The think rule of each kind of pet: ordered tests on the think input with
// percent draws on the pet's generator, filling the decision through the minion
// planner.
#pragma once

#include <cstdint>
#include <functional>

#include "game/companions/minion_planner.hpp"
#include "game/companions/minion_think.hpp"

namespace krv::game {

// The pet rules' names of the planner operations, by their arguments.
struct PetThink {
  // Keeping up with the hero: the move rule (plan type, run, speed percent,
  // distance).
  static bool follow(PetThinkContext &c, std::int32_t plan, bool run, std::int32_t speed,
                     std::int32_t last) {
    return c.move(plan, run, speed, last);
  }
  // An attack the planner offers: the follow rule (engaged slot, force, no
  // idle, distance).
  static bool try_attack(PetThinkContext &c, std::int32_t engage, bool in_reach, bool flag,
                         std::int32_t last) {
    return c.follow(engage, in_reach, flag, last);
  }
  static bool walk_to(PetThinkContext &c, std::int32_t x, std::int32_t y, std::int32_t style,
                      std::int32_t slot) {
    return c.walk(x, y, style, slot);
  }
  static bool walk_to_slot(PetThinkContext &c, std::int32_t slot) { return c.chase(slot); }
  static bool walk_or_wander(PetThinkContext &c, std::int32_t slot, std::int32_t flags) {
    return c.chase_or_wander(slot, flags);
  }
  static bool wander_near(PetThinkContext &c, std::int32_t slot, std::int32_t radius) {
    return c.wander(slot, radius);
  }
  static bool step_away(PetThinkContext &c, std::int32_t slot, std::int32_t steps) {
    return c.step_from_point(slot, steps);
  }
  static bool sentry_shot(PetThinkContext &c, bool consume) { return c.sentry_charge(consume); }
};

// 100 when the walk speed is 0 or less; else run x 100 / walk - 100, 100 from
// 100 on.
std::int32_t pet_run_bonus(std::int32_t walk_speed, std::int32_t run_speed);

// The rules by kind. Each fills c.decision and may change the pet's generator,
// its three kind counters (c.memory) and the walk template.
void pet_think_default(PetThinkContext &c);
void pet_think_blade_creeper(PetThinkContext &c);
void pet_think_cycle_of_life(PetThinkContext &c);
void pet_think_death_sentry(PetThinkContext &c);
void pet_think_assassin_sentry(PetThinkContext &c);
void pet_think_hydra(PetThinkContext &c);
void pet_think_vines(PetThinkContext &c);
void pet_think_raven(PetThinkContext &c);
void pet_think_wolf(PetThinkContext &c);
void pet_think_dire_wolf(PetThinkContext &c);
void pet_think_shadow_warrior(PetThinkContext &c);
// Whether the shadow warrior may use the picked skill now; draws and raises its
// fatigue.
bool shadow_may_use(PetThinkContext &c, std::int32_t pick);

// The minion code's names for the rules.
inline void think_minion(MinionThink &c) { pet_think_default(c); }
inline void think_blade_creeper(MinionThink &c) { pet_think_blade_creeper(c); }
inline void think_cycle_of_life(MinionThink &c) { pet_think_cycle_of_life(c); }
inline void think_death_sentry(MinionThink &c) { pet_think_death_sentry(c); }
inline void think_assassin_sentry(MinionThink &c) { pet_think_assassin_sentry(c); }
inline void think_hydra(MinionThink &c) { pet_think_hydra(c); }
inline void think_vines(MinionThink &c) { pet_think_vines(c); }
inline void think_raven(MinionThink &c) { pet_think_raven(c); }
inline void think_druid_wolf(MinionThink &c) { pet_think_wolf(c); }
inline void think_druid_wolf_420(MinionThink &c) { pet_think_dire_wolf(c); }
inline void think_shadow_warrior(MinionThink &c) { pet_think_shadow_warrior(c); }

// What the necromancer minion's rule reads (sub-tiles).
struct NecroThinkIn {
  SubtilePoint pet;
  SubtilePoint hero;
  std::int32_t pet_size = 0;
  bool has_target = false;
  SubtilePoint target;
  std::int32_t target_range = 0;
  bool flag_a = false;  // in melee reach
  bool flag_b = false;
  bool flag_c = false;  // a clear line
  bool flag_d = false;
  std::int32_t walk_speed = 0;
  std::int32_t run_speed = 0;
};

// The necromancer minion's rule over the planner's rules on the necromancer
// mover's walk. The catch-up hook (empty: none) is asked far from the hero;
// slot 3 is the target.
MinionDecision pet_think_necro(const NecroThinkIn &in, const MinionFollowIn &follow,
                               rules::Rng &rng, const Fight &fight, MinionPlan::Walker walker,
                               std::function<bool()> catch_up);
inline MinionDecision necro_decide(const NecroThinkIn &in, const MinionFollowIn &follow,
                                   rules::Rng &rng, const Fight &fight, MinionPlan::Walker walker,
                                   std::function<bool()> catch_up) {
  return pet_think_necro(in, follow, rng, fight, std::move(walker), std::move(catch_up));
}

}  // namespace krv::game
