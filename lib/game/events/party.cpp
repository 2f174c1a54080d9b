// The party the current hero belongs to.
#include <algorithm>

#include "game/fight/fight.hpp"

namespace krv::game {

// Every hero counts as a player and only the current hero as living so far: the party ids and
// the extra players come with the party rules.
std::pair<std::int32_t, std::int32_t> Fight::party_counts() const {
  const auto players = static_cast<std::int32_t>(std::max<std::size_t>(heroes.size(), 1));
  return {players, 1};
}

}  // namespace krv::game
