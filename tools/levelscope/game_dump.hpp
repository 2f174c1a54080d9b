// The game dump: levels of one map seed populated as the game does, with the generator words
// each room consumed and the contents each new object gives when operated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/level/spawning.hpp"

namespace krv::game {

// The number of 8 x 8-tile cells the town case populates: ((width + 6) / 8) x ((height + 6) / 8).
std::size_t town_cell_count(const Level& level);

// Where a room's lines print it: the layout room, past the layout the room query's 8 x 8-tile
// room, past those 0,0.
LayoutRoom room_corner(const Level& level, std::uint64_t room);

// The chest treasure class of a level at difficulty 0: by its monster level between those of
// the first and the last level of its act.
std::string level_chest_class(const GameData& game, std::int32_t level_id);

// An object's contents are rolled (and printed) only for these operate functions.
bool rolls_contents(std::int32_t operate_fn);

// The object's Objects row names InitFn "28"; false without the builder or the row.
bool opens_empty(const GameData& game, std::int32_t object_id);

// The "open" line of one new object unit, rolling its contents unless it is empty (its
// contents flag set or InitFn "28"); each drop and code then takes two steps of the spawning's
// game generator. Nothing for operate functions that roll no contents.
std::string open_line(const GameData& game, Spawning& spawning, UnitGraphics& unit,
                      const std::string& chest_class);

// The room line of room `room` of a level with room records; a word the room has no record of
// (a room population skipped) prints 00000000.
std::string room_line(const Level& level, const Spawning::LevelState& state, std::uint64_t room,
                      const Spawning& spawning, bool town);

// The game mode's text of one seed: `GameData::reseed` with the difficulty, one spawning state,
// then per id of `ids` that gives a level its rooms, objects and contents. Links the new levels
// to the town and to the earlier levels of their act. The AREA_IDS level's room areas go to
// standard error.
std::string dump_game(GameData& game, std::uint32_t seed, const std::vector<std::int32_t>& ids,
                      std::string_view order_word);

}  // namespace krv::game
