// Explosions after a death and the boss-death event.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::corpse_explode(const Monster& /*monster*/, std::span<Foe> /*foes*/,
                           std::uint32_t /*tick*/) {}
void Fight::suicide_explode(Monster& /*monster*/, std::span<Foe> /*foes*/,
                            std::uint32_t /*tick*/) {}
void Fight::boss_death(std::size_t /*boss*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
