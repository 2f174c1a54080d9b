// Damage, healing and hit reactions of monsters.
#include "game/monsters/monster_damage.hpp"

#include <algorithm>

#include "game/data/game_data.hpp"

namespace krv::game {

std::int32_t cold_effect(const GameData& game, const Monster& monster) {
  if (monster.class_id < 0 || static_cast<std::size_t>(monster.class_id) >= game.mon_stats.size()) {
    return 0;
  }
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(monster.class_id)];
  return row.difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))].coldeffect;
}

}  // namespace krv::game
