// A world made from an installation folder and a map seed, as the game data loader will make
// it: the opened archives, the level tables, the five act layouts and a level builder with its
// tables. Monster tables stay empty; tests set what they need.
#pragma once

#include <cstdint>
#include <filesystem>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"

namespace krv::test {

// Throws std::runtime_error when the folder does not open. The monster tables are loaded too.
game::GameData make_world(const std::filesystem::path& folder, std::uint32_t map_seed);

// Moves a world made by make_world to another map seed: lays the five act layouts and the act
// towns' tile lists again. Levels built before keep what they were built with.
void lay_sample_acts(game::GameData& game, std::uint32_t map_seed);

// Makes the current level the sample's act-1 town as the world loader leaves it before the town
// is laid: id 1, its Levels row's name and type, the preset map of its LvlPrest definition (the
// act layout's town file) and the tile sets of its level type. Throws std::runtime_error when
// the sample lacks them.
void set_sample_town(game::GameData& game);

// make_world, then set_sample_town.
game::GameData make_town_world(const std::filesystem::path& folder, std::uint32_t map_seed);

// A 64-bit digest of every field of a built level that a build sets: equal levels give equal
// digests. Tile pointers count by the tile they name.
std::uint64_t level_digest(const game::Level& level);

}  // namespace krv::test
