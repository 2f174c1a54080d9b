#include "game/monsters/monster_groups.hpp"

namespace krv::game {

// Least forms until the room searches land: no spot is ever found.
bool random_spot_in_room(const GameData&, const Level&, const Crowd*, Spawning::LevelState*,
                         std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t&, std::int32_t&) {
  return false;
}

std::optional<SubtilePoint> random_room_spot(const GameData&, const Level&, const Crowd*,
                                             Spawning::LevelState*, std::int32_t, std::int32_t) {
  return std::nullopt;
}

}  // namespace krv::game
