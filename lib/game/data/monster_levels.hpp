// The monster level of an area and of a monster row.
#pragma once

#include <cstdint>

namespace krv::game {

struct GameData;

// -1 for a negative level id; 1 for id 0 or an id past the per-level records; else the record's
// value for the difficulty clamped to 0..2.
std::int32_t area_monster_level(const GameData& game, std::int32_t level_id,
                                std::int32_t difficulty);

}  // namespace krv::game
