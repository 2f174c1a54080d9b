// Which room each unit of the fight stands in, and when it last changed.
#include "game/fight/fight.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {
namespace {

void stamp_room(const Level& level, Motion& motion, std::uint32_t& counter) {
  const std::int32_t room =
      room_index_at(level, from_subtile_fixed(motion.x), from_subtile_fixed(motion.y));
  if (room == motion.room && motion.room_level == &level) return;
  motion.room = room;
  motion.room_level = &level;
  // The counter wraps as unsigned game arithmetic.
  ++counter;
  motion.room_sequence = counter;
  if (motion.first_room_sequence == 0) motion.first_room_sequence = counter;
}

}  // namespace

void Fight::update_rooms() {
  const Level* lv = level();
  if (lv == nullptr) return;
  for (Hero* hero : heroes) {
    if (hero == nullptr) continue;
    stamp_room(*lv, hero->motion, room_changes);
    if (hero->mercenary) stamp_room(*lv, hero->mercenary->motion, room_changes);
    for (Hero::Pet& pet : hero->pets) {
      if (pet.level == lv) stamp_room(*lv, pet.monster.motion, room_changes);
    }
  }
  for (Monster& m : monsters) stamp_room(*lv, m.motion, room_changes);
}

}  // namespace krv::game
