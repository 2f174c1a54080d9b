// Pet services the missile rules call. The pet rules fill in the stat rebuild; until then a
// rebuild keeps the pet as it is.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::pet_stats_rebuild(Hero::Pet& /*pet*/) {}

}  // namespace krv::game
