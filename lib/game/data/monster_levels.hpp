// The monster level of an area and of a monster row.
#pragma once

#include <cstdint>

namespace krv::rules {
class TextTable;
}

namespace krv::game {

struct GameData;

// Fills level_monster_levels from a Levels table (MonLvl1Ex..MonLvl3Ex and MonLvl1, by "Id");
// rows with an id outside 0..1000 are left out.
void load_level_monster_levels(GameData& game, const rules::TextTable& levels);

// -1 for a negative level id; 1 for id 0 or an id past the per-level records; else the record's
// value for the difficulty clamped to 0..2.
std::int32_t area_monster_level(const GameData& game, std::int32_t level_id,
                                std::int32_t difficulty);

}  // namespace krv::game
