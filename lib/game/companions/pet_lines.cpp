// Pet line tests, reach probes and the choice between two target candidates.
#include "game/companions/pet_lines.hpp"

#include <cstddef>

#include "game/fight/fight.hpp"

namespace krv::game {

bool pet_line_blocked(std::int32_t ax, std::int32_t ay, std::int32_t a_size, std::int32_t bx,
                      std::int32_t by, std::int32_t b_size, const Level &level,
                      std::uint16_t mask) {
  return line_blocked(ax, ay, a_size, bx, by, b_size, level, mask);
}

bool pet_line_blocked(std::int32_t ax, std::int32_t ay, std::int32_t a_size, std::int32_t bx,
                      std::int32_t by, std::int32_t b_size, const Fight &fight,
                      std::uint16_t mask) {
  const Level *level = fight.level();
  return level == nullptr || line_blocked(ax, ay, a_size, bx, by, b_size, *level, mask);
}

bool pet_reach_probe(std::int32_t px, std::int32_t py, std::int32_t pet_size, std::int32_t tx,
                     std::int32_t ty, const Fight &fight) {
  const Level *level = fight.level();
  return level != nullptr && clear_shot(px, py, pet_size, tx, ty, *level);
}

PetTargetPick pet_pick_target(const rules::NearestPair &candidates,
                              const PetTargetContext &context) {
  const PetTargetPick best{candidates.far_index, candidates.far_distance};
  const PetTargetPick second{candidates.near_index, candidates.near_distance};
  if (best.index < 0) return second;
  if (second.index < 0 || second.value >= 6) return best;
  // A best candidate without a known sub-tile counts as one no walk reaches.
  const auto at = static_cast<std::size_t>(best.index);
  const bool leaves = at < context.points.size() &&
                      pet_path_leaves(context.pet.x, context.pet.y, context.points[at].x,
                                      context.points[at].y, context.path_value, context.planner);
  if (leaves) return best;
  std::int32_t value = rules::kNoCandidateDistance;
  const std::int32_t other = rules::nearest_other_candidate(context.candidates, best.index, value);
  if (other >= 0 && value < 20) return {other, value};
  return second;
}

}  // namespace krv::game
