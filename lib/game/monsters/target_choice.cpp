// Which foe a monster picks: the candidate entries of the target choice and the
// selection over them.
#include "game/monsters/target_choice.hpp"

namespace krv::rules {

// Finds none until the target choice itself is built.
SpecialCandidatePick nearest_special_candidate(std::span<const TargetCandidate> /*candidates*/,
                                               std::int32_t bound, bool /*path_check*/) {
  SpecialCandidatePick pick;
  pick.distance = bound;
  return pick;
}

}  // namespace krv::rules
