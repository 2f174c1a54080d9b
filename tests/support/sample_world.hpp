// A world made from an installation folder and a map seed, as the game data loader will make
// it: the opened archives, the level tables, the five act layouts and a level builder with its
// tables. Monster tables stay empty; tests set what they need.
#pragma once

#include <cstdint>
#include <filesystem>

#include "game/data/game_data.hpp"

namespace krv::test {

// Throws std::runtime_error when the folder does not open.
game::GameData make_world(const std::filesystem::path& folder, std::uint32_t map_seed);

}  // namespace krv::test
