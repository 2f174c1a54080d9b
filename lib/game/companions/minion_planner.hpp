// The minions' movement planner: follow the hero, catch up, loiter, spread out,
// warp, wander.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "game/companions/minion_think.hpp"

namespace krv::game {

// The decision of a walk that found a path: the request's values, its target kind as the
// follow and target slot values.
MinionDecision walk_decision(const MinionWalkRequest& request, std::int32_t kind);

// The region label of b seen from a, both sub-tiles taken at their tile
// centres.
std::int32_t region_between(const Fight& fight, std::int32_t ax, std::int32_t ay, std::int32_t bx,
                            std::int32_t by);

// The working object of one planner operation over a mover. The necromancer
// minion's walk goes through the same rules over its own walk callable.
class MinionPlan {
 public:
  using Walker = std::function<bool(const MinionWalkRequest&)>;

  MinionPlan(const MinionFollowIn& follow, rules::Rng& generator, const Fight& fight,
             Walker walk_hook, std::function<bool()> warp_hook)
      : follow_in(follow),
        rng(generator),
        world(fight),
        walker(std::move(walk_hook)),
        warp(std::move(warp_hook)) {}

  // Walks with the template (then reset); on a path the decision becomes the
  // walk.
  bool walk(std::int32_t x, std::int32_t y, std::int32_t gait, std::int32_t target_kind);
  // A walk to a drawn point round (x, y): d1, below(radius) when radius > 0,
  // s1, s2.
  bool wander(std::int32_t x, std::int32_t y, std::int32_t radius);
  // A walk away from (x, y) by the distance on each axis.
  bool step_from(std::int32_t x, std::int32_t y, std::int32_t distance);
  // True when the rule decided.
  bool follow_rule(std::int32_t engaged, bool force, bool no_idle, std::int32_t distance);
  bool move_rule(std::int32_t type, bool run, std::int32_t speed, std::int32_t distance);

  MinionDecision decision;
  MinionWalkRequest request;
  const MinionFollowIn& follow_in;
  rules::Rng& rng;
  const Fight& world;
  Walker walker;
  std::function<bool()> warp;  // empty: no hook

 private:
  bool idle_ending();
  void stop();
  std::int32_t gap_to_hero() const;
};

// The planner a minion call makes for its thinks.
class MinionPlanner {
 public:
  MinionPlanner(MinionMover& walks, const MinionFollowIn& follow, rules::Rng& generator,
                Fight& fight, std::function<bool()> warp_hook,
                std::function<void()> skill_use_hook = {})
      : mover(walks),
        follow_in(follow),
        rng(generator),
        world(fight),
        warp(std::move(warp_hook)),
        skill_hook(std::move(skill_use_hook)) {}

  // The follow and move rules; the decision becomes the rule's whatever the
  // result.
  bool follow(std::int32_t engaged, bool force, bool no_idle, std::int32_t distance);
  bool move(std::int32_t type, bool run, std::int32_t speed, std::int32_t distance);
  // Runs the skill-use hook when one is set.
  void refresh_skills() {
    if (skill_hook) skill_hook();
  }

  MinionMover& mover;
  const MinionFollowIn& follow_in;
  rules::Rng& rng;
  Fight& world;
  std::function<bool()> warp;  // empty: no hook
  MinionDecision decision;
  std::function<void()> skill_hook;

 private:
  MinionPlan plan();
};

// The sentry's target: monster index (-1 none) and its distance (max int none).
std::pair<std::int32_t, std::int32_t> sentry_target(Fight& fight, const Fight::Hero::Pet& pet,
                                                    std::int32_t size, const Crowd& crowd);

}  // namespace krv::game
