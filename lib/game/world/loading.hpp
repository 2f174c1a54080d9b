// Loading a whole installation: the archives and string tables, every table loader in its
// order, the act layouts of the initial map seed and the laid town with its presets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {

// The game data of the folder for a map seed; absent after one error line ("open_game_data: ..."
// from opening, "load_game_data: ..." for a failure of a loader). An empty patch path means the
// folder's own patch files.
std::optional<GameData> load_game_data(const std::filesystem::path& folder,
                                       const std::filesystem::path& patch, std::uint32_t map_seed,
                                       bool load_tile_graphics);

// The loading after the item tables: level tables, act layouts with the town, the automap
// levels' tile lists, the laid town, the level builder, the presets, the monster tables, the
// town's critters and the skills; logs the time it took and a summary. Throws what the loaders
// throw.
void load_tables(GameData& game, mpq::Stack& stack, std::uint32_t map_seed);

}  // namespace krv::game
