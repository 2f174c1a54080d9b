// Free spots in rooms for monsters that are placed, wander or summon.
#pragma once

#include <cstdint>
#include <optional>

#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/unit_points.hpp"

namespace krv::game {

struct GameData;

// A free spot for the class in the room near (x, y) (sub-tiles), searched with the room's own
// generator; false when the room is unknown or no spot is found.
bool random_spot_in_room(const GameData& game, const Level& level, const Crowd* crowd,
                         Spawning::LevelState* room_states, std::int32_t cls, std::int32_t x,
                         std::int32_t y, std::int32_t kind, std::int32_t room,
                         std::int32_t& out_x, std::int32_t& out_y);

// A spot anywhere in the room, up to 20 tries; none for a negative or unknown room.
std::optional<SubtilePoint> random_room_spot(const GameData& game, const Level& level,
                                             const Crowd* crowd,
                                             Spawning::LevelState* room_states, std::int32_t cls,
                                             std::int32_t room);

}  // namespace krv::game
