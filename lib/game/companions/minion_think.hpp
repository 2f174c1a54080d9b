// The records the minion turns, the planner and the per-type minion thinks
// exchange.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/data/rng.hpp"
#include "game/fight/fight.hpp"
#include "game/level/level.hpp"

namespace krv::game {

struct Crowd;
class MinionPlanner;

// One monster of the foe list built per minion call.
struct MinionCandidate {
  std::int32_t distance = 0;  // gap from the minion, the monster's SizeX as radius
  std::int32_t side = 0;      // 2: the hero's allies
  std::int32_t threat = 0;
  std::uint8_t reserved = 0;
  std::uint8_t one = 1;
  std::uint8_t unusable = 0;
  std::uint8_t in_town = 0;
  std::uint8_t blocked = 0;
  std::uint8_t spare = 0;

  friend bool operator==(const MinionCandidate&, const MinionCandidate&) = default;
};

// A skill the shadow warrior may pick, with what its choice reads.
struct MinionSkillSlot {
  std::int32_t skill = 0;
  std::int32_t char_class = 7;  // 0-6 by "charclass", 7 none
  std::uint8_t usable = 0;
  std::int32_t mana_cost = 0;  // whole points
  std::int32_t range_kind = 0;
  std::int32_t mode_index = 0;
  std::int32_t delay = 0;

  friend bool operator==(const MinionSkillSlot&, const MinionSkillSlot&) = default;
};

// Point slots of the think input: 1 the minion, 2 the hero, 3 the nearest foe,
// 4 the target, 5 the corpse.
inline constexpr std::int32_t kMinionSlot = 1;
inline constexpr std::int32_t kHeroSlot = 2;
inline constexpr std::int32_t kNearestSlot = 3;
inline constexpr std::int32_t kTargetSlot = 4;
inline constexpr std::int32_t kCorpseSlot = 5;

// What a minion think reads, filled once per call (positions and distances in
// sub-tiles).
struct MinionThinkIn {
  std::int32_t class_number = 0;
  std::int32_t one_a = 1;
  std::int32_t one_b = 0;
  std::int32_t hero_motion = 1;
  std::uint8_t in_town = 0;
  std::int32_t frame = 0;  // tick / 40
  std::array<SubtilePoint, 6> points{};
  // Rows 1-5: the gap from point j (its size as radius) to points 1-5; row 0
  // unused.
  std::array<std::array<std::int32_t, 5>, 6> gap_rows{};
  // Rows 1-5: the edge distance from point j to points 1-5; row 0 unused.
  std::array<std::array<std::int32_t, 5>, 6> edge_rows{};
  std::uint8_t nearest_present = 0;
  std::uint8_t nearest_in_reach = 0;
  std::uint8_t target_present = 0;
  std::uint8_t target_in_reach = 0;
  std::uint8_t corpse_present = 0;
  std::int32_t nearest_distance = 0;
  std::int32_t target_distance = 0;
  std::uint8_t nearest_present_b = 0;
  std::uint8_t nearest_in_reach_b = 0;
  std::int32_t nearest_distance_b = 0;
  std::uint8_t nearest_walk_line = 0;
  std::uint8_t target_walk_line = 0;
  std::array<std::uint8_t, 3> point_in_reach{};  // points 3, 4, 5
  std::array<std::uint8_t, 3> point_gone{};
  std::uint8_t target_poisoned = 0;
  std::uint8_t decrepified = 0;
  std::uint8_t fenris_rage = 0;
  std::int32_t target_poison_resist = 0;
  std::int32_t hero_life = 0;  // 1/256
  std::int32_t hero_mana = 0;
  std::int32_t hero_max_life = 0;
  std::int32_t hero_max_mana = 0;
  std::int32_t skill_value = 0;
  std::int32_t level = 0;
  std::int32_t sk1_mode_copy = 0;
  std::int32_t corpse_unit = 0;
  std::int32_t leash_twice = 0;
  std::array<std::int32_t, 5> aip{};
  std::int32_t skill1 = -1;
  std::int32_t skill2 = -1;
  std::int32_t sk1_mode = 0;
  std::int32_t sk2_mode = 0;
  std::int32_t velocity = 0;
  std::int32_t run = 0;
  std::uint8_t walk_order = 0;
  SubtilePoint spawn_point;
  SubtilePoint walk_point;
  std::int32_t shadow_skill_a = -1;
  std::int32_t shadow_skill_b = -1;
  std::int32_t hero_class = 0;
  std::uint8_t has_attack_skill = 0;
  std::int32_t aip8_nightmare = 0;
  std::int32_t aip8_hell = 0;
  std::array<MinionSkillSlot, 4> skill_slots{MinionSkillSlot{}, MinionSkillSlot{},
                                             MinionSkillSlot{}, MinionSkillSlot{.skill = -2}};

  // The gap and the edge distance from point j to point k (both 1-5); 0
  // outside.
  std::int32_t gap(std::int32_t j, std::int32_t k) const;
  std::int32_t edge(std::int32_t j, std::int32_t k) const;
  // Point j (0-5); the zero point outside.
  SubtilePoint point(std::int32_t j) const;
};

// What the planner reads about the hero it follows.
struct MinionFollowIn {
  std::int32_t minion_x = 0;  // sub-tiles
  std::int32_t minion_y = 0;
  std::int32_t minion_size = 0;
  std::int32_t hero_x = 0;
  std::int32_t hero_y = 0;
  std::int32_t hero_motion = 0;
  std::int32_t hero_fx = 0;  // float position x 5, floored
  std::int32_t hero_fy = 0;
  std::int32_t walk_target_x = 0;  // walk target x 5, floored
  std::int32_t walk_target_y = 0;
  std::array<SubtilePoint, 20> trail{};
  std::int32_t trail_index = 0;
  std::int32_t gather_x = 0;
  std::int32_t gather_y = 0;
  std::int32_t live_minions = 0;
  std::int32_t crowding = 0;
  std::uint8_t in_town = 0;
  std::uint8_t decrepified = 0;
};

// What a minion think returns.
struct MinionDecision {
  // 0 walk a planned path, 1 wait the AI delay, 2 idle, 3 stop, 4 plain attack,
  // 5 chase, 6 skill with a given mode, 7 skill with "A1", 8 die.
  std::int32_t kind = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t gait = 2;  // 15 runs
  std::int32_t path_a = 0;
  std::int32_t speed_bonus = 0;
  std::int32_t path_b = 0;
  std::int32_t follow_hero = 0;  // 2: follow the hero's position
  std::int32_t frames = 0;
  std::uint8_t check_line = 0;
  std::int32_t target_slot = 0;  // 1-5, 0 none
  std::int32_t skill = -1;
  std::int32_t mode_index = 0;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;

  friend bool operator==(const MinionDecision&, const MinionDecision&) = default;
};

// One walk a minion asks for: the point, gait (15 runs), the two path-search
// values, the speed bonus and the target kind (0 a point, 2 the hero, other:
// the monster in that target slot).
struct MinionWalkRequest {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t gait = 2;
  std::int32_t path_a = 0;
  std::int32_t speed_bonus = 0;
  std::int32_t path_b = 0;
  std::int32_t target_kind = 0;

  friend bool operator==(const MinionWalkRequest&, const MinionWalkRequest&) = default;
};

// How the planner moves the minion; every member refers into one minion call.
struct MinionMover {
  Fight& fight;
  Motion& motion;
  const Crowd& crowd;
  std::array<std::int32_t, 6>& slots;  // monster index per target slot, -1 none
  std::int32_t& path_target;           // monster a planned path leads to, -1 none
  std::vector<std::array<float, 2>>& path;
  std::int32_t x = 0;  // the minion's sub-tile
  std::int32_t y = 0;

  // Plans the request's walk; true when a path exists.
  bool walk_to(const MinionWalkRequest& request);
};

// The object a per-type minion think runs on: its input, the minion's generator
// and think memory, the planner, its own decision and walk request template.
class MinionThink {
 public:
  MinionThink(const MinionThinkIn& input, rules::Rng& generator,
              std::array<std::int32_t, 3>& think_memory, MinionPlanner& owner)
      : in(input), rng(generator), memory(think_memory), planner(owner) {}

  // Walks with the template (then reset); gait 4 makes an attack on the slot.
  // True on a path.
  bool walk(std::int32_t x, std::int32_t y, std::int32_t gait, std::int32_t target_kind);
  // The planner's follow and move rules; their decision is copied when they
  // decide.
  bool follow(std::int32_t engaged, bool force, bool no_idle, std::int32_t distance);
  bool move(std::int32_t type, bool run, std::int32_t speed, std::int32_t distance);
  // A walk away from the slot's point by the distance on each axis.
  bool step_from_point(std::int32_t slot, std::int32_t distance);
  // A walk that brings the gap to the slot's point toward `wanted`, at most
  // `step` long.
  bool keep_distance(std::int32_t slot, std::int32_t step, std::int32_t wanted);
  // A walk to the point n sub-tiles from the slot's point toward the minion;
  // false at edge 0.
  bool approach_fraction(std::int32_t slot, std::int32_t n);
  // A walk toward the slot's unit, running unless decrepified.
  bool chase(std::int32_t slot);
  // chase at walking gait; on failure flags bit 1 allows a wander or a 10-frame
  // idle.
  bool chase_or_wander(std::int32_t slot, std::int32_t flags);
  // A walk to a drawn point round the slot's point.
  bool wander(std::int32_t slot, std::int32_t radius);
  void use_skill(std::int32_t mode_index, std::int32_t skill, std::int32_t slot, std::int32_t aim_x,
                 std::int32_t aim_y);
  void use_skill_a1(std::int32_t skill, std::int32_t slot);
  void idle(std::int32_t frames);
  void set_frames(std::int32_t frames) { decision.frames = frames; }
  // The sentry's charge count (think memory 1); true when the sentry is done
  // and dies.
  bool sentry_charge(bool use);

  const MinionThinkIn& in;
  rules::Rng& rng;
  std::array<std::int32_t, 3>& memory;
  MinionPlanner& planner;
  MinionDecision decision;
  MinionWalkRequest request;
};

// The pet rules' names for the minion records.
using PetThinkIn = MinionThinkIn;
using PetDecision = MinionDecision;
using PetThinkContext = MinionThink;

}  // namespace krv::game
