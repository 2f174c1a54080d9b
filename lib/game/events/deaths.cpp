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

namespace krv::game {

// The blast's damage comes with the death rules.
void Fight::blast_around_monster(const rules::Skill& /*skill*/, std::size_t /*monster*/,
                                 std::int32_t /*amount*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game

namespace krv::game {

// No experience for a hit: the damage the monster returns is queued with the death rules.
void Fight::reflect_to_hero(std::size_t /*monster*/, const rules::HitResult& /*hit*/) {}

}  // namespace krv::game
