// The town's preset NPCs and objects and the small unit tables that depend on the map seed.
#pragma once

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {

// Places the town's NPCs and preset objects (the objects of its DS1 map) into the current level,
// makes the hireling looks
// and the seven special object looks, reads the monster sequences, the shrines and the level
// monster levels, hands the objects, Levels and SoundEnviron tables to the level builder and
// places the extra town NPC. Without MonPreset or MonStats2 rows nothing happens. The object
// looks draw from second_draw_rng(map_seed). Never throws on table contents.
void load_presets(GameData& game, mpq::Stack& stack);

// The index of the 8 x 8-tile block of a level (width in tiles) that holds the point (tiles);
// -1 outside the level.
std::int32_t block_index_of(std::int32_t width, std::int32_t height, float x, float y);

}  // namespace krv::game
