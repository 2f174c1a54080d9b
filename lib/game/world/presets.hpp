// The town's preset NPCs and objects and the small unit tables that depend on the map seed.
#pragma once

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

// Places the town's NPCs and preset objects (the objects of its DS1 map) into the current level,
// makes the hireling looks
// and the seven special object looks, reads the monster sequences, the shrines and the level
// monster levels, hands the objects, Levels and SoundEnviron tables to the level builder and
// places the extra town NPC. Without MonPreset or MonStats2 rows nothing happens. The object
// looks draw from second_draw_rng(map_seed). Never throws on table contents.
void load_presets(GameData& game, mpq::Stack& stack);

// The tables load_presets reads; a table the archives lack is empty.
struct PresetTables {
  rules::TextTable mon_preset;
  rules::TextTable mon_stats;
  rules::TextTable mon_stats2;
  rules::TextTable hireling;
  rules::TextTable hiredesc;
  rules::TextTable mon_seq;
  rules::TextTable objects;
  rules::TextTable shrines;
  rules::TextTable levels;
  rules::TextTable sound_environ;
};
PresetTables read_preset_tables(mpq::Stack& stack);

// load_presets over tables already read.
void load_presets(GameData& game, const PresetTables& tables);

// The index of the 8 x 8-tile block of a level (width in tiles) that holds the point (tiles);
// -1 outside the level.
std::int32_t block_index_of(std::int32_t width, std::int32_t height, float x, float y);

}  // namespace krv::game
