// Monster deaths and kill credit.
#include "game/fight/fight.hpp"

namespace krv::game {

// The death itself so far: the monster's life ends. Credit, experience, loot and the death's
// events come with the death handling.
void Fight::kill_monster(std::size_t monster, std::uint32_t /*tick*/, bool /*credit*/) {
  if (monster >= monsters.size()) return;
  Monster& m = monsters[monster];
  if (m.life > 0) m.life = 0;
}

}  // namespace krv::game
