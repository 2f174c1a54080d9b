// Opening a folder of the game's archives into a game data record.
#pragma once

#include <filesystem>
#include <optional>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {

// The archive stack of the folder (patch layer, expansion, base, characters, sounds), the
// language and the three string tables; everything else at its defaults. An empty patch path
// means the folder's own patch files. Absent after an error line; never throws.
std::optional<GameData> open_game_data(const std::filesystem::path& folder,
                                       const std::filesystem::path& patch, bool load_tile_graphics);

// Warns for each of three tables whose row count differs from the 1.14d release's.
void check_114d(mpq::Stack& stack);

}  // namespace krv::game
