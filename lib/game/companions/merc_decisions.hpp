// The mercenary's two decisions: staying near the hero, and how to fight. Pure functions that plan
// walks through a callback and draw from the mercenary's generator.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/companions/movement_paths.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

// What the idle decision looks at.
struct MercIdleInput {
  std::int32_t merc_class = 0;
  std::int32_t x = 0;  // sub-tiles
  std::int32_t y = 0;
  std::int32_t size = 1;
  std::int32_t mode = 1;
  std::int32_t hero_x = 0;
  std::int32_t hero_y = 0;
  std::int32_t hero_mode = 0;
  std::int32_t walk_target_x = 0;  // the hero's, sub-tiles
  std::int32_t walk_target_y = 0;
  std::array<SubtilePoint, 20> trail{};
  std::int32_t trail_index = 0;  // the slot written next
  bool blocked = false;
  bool peaceful = false;
  std::uint32_t enemy_distance = 0xFFFFFFFFu;  // unsigned: -1 is no monster
  bool slowed = false;
};

// kind: 0 nothing, 1 walk, 2 wait its aidel, 3 wait frames, 4 jump into the hero's room, 5 attack.
struct MercDecision {
  std::int32_t kind = 2;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t mode = 2;  // 2 walk, 15 run
  std::int32_t path_kind = 0;
  std::int32_t speed_bonus = 0;
  std::int32_t budget = 0;
  std::int32_t spare = 0;
  std::int32_t frames = 0;

  friend bool operator==(const MercDecision&, const MercDecision&) = default;
};

// What the attack decision looks at.
struct MercAttackInput {
  std::int32_t merc_class = 0;
  std::int32_t level = 0;
  std::int32_t ai_param = 0;         // the row's first "aip" for the difficulty
  std::int32_t target_distance = 0;  // gap distance, sub-tiles
  std::uint32_t enemy_distance_plus_one = 0;
  bool melee_reach = false;
  const HirelingRow* hireling = nullptr;
  std::array<std::int32_t, 6> skills{};
  std::array<std::int32_t, 6> levels{};
  std::array<bool, 6> auras{};
  std::array<bool, 6> active{};
  std::int32_t row_skill = -1;  // the row's first skill column
  std::int32_t row_skill_mode = 4;
};

// kind: 0 moving, 1 wait its aidel, 2 use a skill, 3 start an aura, 4 plain attack, 5 wait frames.
struct MercAttackChoice {
  std::int32_t kind = 0;
  std::int32_t skill = -1;
  std::int32_t mode = 0;
  std::int32_t frames = 0;

  friend bool operator==(const MercAttackChoice&, const MercAttackChoice&) = default;
};

// The world the idle decision asks: a planned path from the mercenary's sub-tile for a request
// (empty: none), and the region of a sub-tile point seen from another.
struct MercPathContext {
  std::function<std::vector<std::array<float, 2>>(const PathRequest& request)> plan;
  std::function<std::int32_t(SubtilePoint point, SubtilePoint from)> region;
};

// Runs at the target (run) or walks to the point; true when a path was found and the movement
// started.
using MercMove = std::function<bool(bool run, SubtilePoint point)>;

// A point on the border of the square of half-size n round p: four draws, three for n below 1.
SubtilePoint random_ring_point(rules::Rng& rng, SubtilePoint p, std::int32_t n);

MercDecision merc_idle_decision(const MercIdleInput& input, rules::Rng& rng,
                                const MercPathContext& context,
                                std::vector<std::array<float, 2>>& path);
MercAttackChoice merc_attack_decision(const MercAttackInput& input, std::int32_t& skip_count,
                                      SubtilePoint merc, SubtilePoint target, rules::Rng& rng,
                                      const MercMove& move);
MercAttackChoice merc_pick_skill(const MercAttackInput& input, rules::Rng& rng);

}  // namespace krv::game
