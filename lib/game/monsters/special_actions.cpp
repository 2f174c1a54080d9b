#include "game/monsters/special_actions.hpp"

namespace krv::game {

// Least form until the teleport rule lands: no monster teleports.
bool monster_teleport(const GameData&, const Level&, Monster&, std::int32_t, const Crowd*,
                      Spawning::LevelState*, std::uint32_t) {
  return false;
}

}  // namespace krv::game
