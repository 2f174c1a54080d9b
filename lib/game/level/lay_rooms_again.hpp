// Laying a built level's rooms again in the order players reach them, with the active rooms of
// the levels linked to it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/level/spawning.hpp"
#include "game/vore/room_records.hpp"

namespace krv::game {

// The active rooms of the linked levels (the town's too), laid once more and moved into the
// level's coordinates; one priority per room is appended: the position of its activation in
// the game-wide list, that list's length when it is not there.
std::vector<LevelRoom> linked_extra_rooms(const GameData& game, const Spawning& spawning,
                                          const Level& level,
                                          std::vector<std::uint64_t>& priorities);

}  // namespace krv::game
