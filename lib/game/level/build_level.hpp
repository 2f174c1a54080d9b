// Building one level of the current map seed: layout, tile sets, rooms and warps, the level's
// settings, its density record, the object pass and the town characters of two levels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layout.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/level_tile_sets.hpp"

namespace krv::game {

// The built level, or null when it has no Levels row or its layout failed. Holds the builder's
// mutex throughout; exceptions of the archive stack (a failed reopening) pass through.
std::unique_ptr<Level> build_level(const GameData& game, GameData::LevelBuilder& builder,
                                   int level_id);

// Lays out a maze or preset level; levels_row is its row in tables.levels.
bool layout_maze_or_preset_level(const GameData& game, mpq::Stack& stack, LevelTables& tables,
                                 Level& level, std::size_t levels_row);

// Lays out an outdoor level placed by its act's layout.
bool layout_outdoor_level(const GameData& game, mpq::Stack& stack, LevelTables& tables,
                          Level& level);

// Reads the level type's DT1 files into the level's tile sets; a missing file is skipped
// silently, a damaged one with a warning.
LevelTileSets level_tile_sets(Level& level, mpq::Stack& stack, LevelTables& tables, int level_type,
                              bool headers_only);

// The placements of the act that holds the id (act 3: its placements).
const ActLayout& act_layout_of(const ActLayouts& layouts, int level_id);

// The room flag bits 0x10 << i of the level's walk-through borders i.
std::uint32_t vis_link_flags(const LevelTables& tables, const GameData& game, int level_id);

// The four critter entries of a Levels row: "cmon" + k's monster row (-1 for an empty cell),
// "cpct" + k, "camt" + k.
std::array<LevelCritter, 4> level_critters(
    const std::unordered_map<std::string, std::int32_t>& rows, const rules::TextTable& levels,
    std::size_t row);

// Marks the rooms holding a preset object of SubClass bit 0x40 and the rooms near the act's
// town; places nothing and draws nothing.
void place_level_objects(const GameData& game, GameData::LevelBuilder& builder, Level& level);

}  // namespace krv::game
