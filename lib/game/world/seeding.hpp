// Everything of the world that depends on the map seed: the act layouts with the town they
// choose, and moving a loaded game to another seed and difficulty.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

// The town DS1 of the act-1 layout's town value; values below 1 (no level 1 placed) and above 3
// give townN1.
std::string_view town_file(std::int32_t town_value);

// Stores the seed, lays act 1, loads its town into the current level (the world loader, which
// throws "DS1: ..." for a bad town map), copies the town's position from the act-1 layout, then
// lays acts 2 to 5, each from a fresh act generator of the seed.
void lay_acts(GameData& game, mpq::Stack& stack, const LevelTables& tables, std::uint32_t seed);

// The same slots in a copy of the tables that hold them: each file points at the copy's record of
// the same position; a slot of no file of `from` stays as it is.
LevelTypeFiles files_in_copy(const LevelTables& from, const LevelTables& copy,
                             const LevelTypeFiles& files);

// A world of its own for another thread, made from a loaded game without reading its tables from
// the archives again: copies of the tables, the caches, the act layouts' tile lists and the
// builder's tables; the stack reopened on the same archives, skipping the names found bad; the
// town with only what its level row gave; no built level. Its first reseed lays everything,
// whatever the pair. Waits for the loaded game's pending builds first.
GameData copy_for_worker(const GameData& loaded);

}  // namespace krv::game
