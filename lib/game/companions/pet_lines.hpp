// Pet line tests, reach probes, the walk test of a target pick and the choice
// between two target candidates.
#pragma once

#include <cstdint>
#include <span>

#include "game/monsters/direct_walks.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

struct Fight;

// True when the line between two units meets a sub-tile of the mask
// (kShotLineMask or kTargetLineMask); sizes above 2 count as 2, units nearer
// than their sizes are never blocked.
bool pet_line_blocked(std::int32_t ax, std::int32_t ay, std::int32_t a_size, std::int32_t bx,
                      std::int32_t by, std::int32_t b_size, const Level &level, std::uint16_t mask);

// The same on the fight's current level; without a level every line counts as
// blocked.
bool pet_line_blocked(std::int32_t ax, std::int32_t ay, std::int32_t a_size, std::int32_t bx,
                      std::int32_t by, std::int32_t b_size, const Fight &fight, std::uint16_t mask);

// The minion code's names: walk_line_blocked tests the shot mask,
// minion_line_blocked the target-choice mask.
inline bool walk_line_blocked(std::int32_t ax, std::int32_t ay, std::int32_t a_size,
                              std::int32_t bx, std::int32_t by, std::int32_t b_size,
                              const Fight &fight) {
  return pet_line_blocked(ax, ay, a_size, bx, by, b_size, fight, kShotLineMask);
}
inline bool minion_line_blocked(std::int32_t ax, std::int32_t ay, std::int32_t a_size,
                                std::int32_t bx, std::int32_t by, std::int32_t b_size,
                                const Fight &fight) {
  return pet_line_blocked(ax, ay, a_size, bx, by, b_size, fight, kTargetLineMask);
}

// True when the pet has a free shot line to the target sub-tile or to one of
// the two points beside it.
inline bool pet_reach_probe(std::int32_t px, std::int32_t py, std::int32_t pet_size,
                            std::int32_t tx, std::int32_t ty, const Level &level) {
  return clear_shot(px, py, pet_size, tx, ty, level);
}
// The same on the fight's current level; false without a level.
bool pet_reach_probe(std::int32_t px, std::int32_t py, std::int32_t pet_size, std::int32_t tx,
                     std::int32_t ty, const Fight &fight);
// The minion code's name for pet_reach_probe.
inline bool clear_walk_line(std::int32_t ax, std::int32_t ay, std::int32_t a_size, std::int32_t bx,
                            std::int32_t by, const Fight &fight) {
  return pet_reach_probe(ax, ay, a_size, bx, by, fight);
}

// True when a walk planned from a to b (value as its step limit) holds a step
// other than a; false for a equal to b or more than 100 sub-tiles apart on an
// axis.
inline bool pet_path_leaves(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                            std::int32_t value, const WalkTest &planner) {
  return has_path(SubtilePoint{ax, ay}, SubtilePoint{bx, by}, value, planner);
}
// The minion code's name for pet_path_leaves; the walk test carries the
// minion's shape.
inline bool line_path_moves(std::int32_t from_x, std::int32_t from_y, std::int32_t to_x,
                            std::int32_t to_y, std::int32_t step_limit, const WalkTest &shape) {
  return pet_path_leaves(from_x, from_y, to_x, to_y, step_limit, shape);
}

// What a target pick looks at: the pet's sub-tile, the value its walk test is
// handed, the candidate list the two winners index and the sub-tile of each
// entry.
struct PetTargetContext {
  SubtilePoint pet;
  std::int32_t path_value = 0;
  std::span<const rules::Candidate> candidates;
  std::span<const SubtilePoint> points;
  WalkTest planner;
};

// A chosen candidate: its index in the candidate list (-1 none) and its value.
struct PetTargetPick {
  std::int32_t index = -1;
  std::int32_t value = rules::kNoCandidateDistance;

  friend bool operator==(const PetTargetPick &, const PetTargetPick &) = default;
};

// The best candidate (far_index), unless the second (near_index) is nearer than
// 6 and no walk leaves toward the best: then the nearest other best-kind
// candidate below 20, else the second.
PetTargetPick pet_pick_target(const rules::NearestPair &candidates,
                              const PetTargetContext &context);
// The minion code's name for pet_pick_target.
inline PetTargetPick sentry_pick(const rules::NearestPair &candidates,
                                 const PetTargetContext &context) {
  return pet_pick_target(candidates, context);
}

}  // namespace krv::game
