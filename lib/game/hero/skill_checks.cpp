// The hero's skill-use checks and target candidates.
#include "game/fight/fight.hpp"

namespace krv::game {

// No candidate until the hero's target search is built.
std::vector<std::uint32_t> Fight::hero_target_candidates() const { return {}; }

}  // namespace krv::game
