// The built-in turn of pets that are neither necromancer minions nor of a listed kind.
#include "game/fight/fight.hpp"

#include <algorithm>

namespace krv::game {

std::int32_t Fight::player_count() const {
  const std::int64_t with_heroes =
      std::int64_t{extra_players} + static_cast<std::int64_t>(heroes.size());
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::max<std::int64_t>(configured_players, with_heroes),
                               INT32_MIN, INT32_MAX));
}

void Fight::plain_pet_turn(Hero::Pet& /*pet*/, std::uint32_t /*tick*/, float /*dt*/,
                           const Crowd& /*crowd*/, std::vector<Monster>& /*spawned*/) {}

}  // namespace krv::game
