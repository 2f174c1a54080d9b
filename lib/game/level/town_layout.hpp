// The town's rooms: 8 x 8-tile blocks of its map made preset rooms with the seeds of the town's
// preset layout, laid as the current level, and the main thread's queries of the town's seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/level/spawning.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/room_records.hpp"

namespace krv::game {

// Lays the current level's rooms in the caller's order (positions in its town layout); leaves
// the level alone without a map, tile slots, rooms, LvlPrest definition or matching tile sets.
void lay_town(GameData& game, const LevelTables& tables,
              const std::vector<std::size_t>& room_order);

// The preset layout of level 1 for the map seed; empty without its Levels row.
LevelLayout town_preset_layout(const GameData& game, const LevelTables& tables);

// Gives every room the generator words of the last source room at the same position.
void copy_room_seeds(LevelLayout& rooms, const LevelLayout& source);

// The current town's room seeds in the given order, under the builder's mutex taken without
// waiting: none while a build holds it, an engaged empty list without a builder or its tables.
std::optional<std::vector<std::uint32_t>> try_town_room_seeds(
    const GameData& game, const std::vector<std::size_t>& room_order);

// The town's preset layout on the same terms as try_town_room_seeds.
std::optional<LevelLayout> try_town_preset(const GameData& game);

// The smallest LvlPrest Def of the level, a Def of 0 counting only when no other is found; 0
// for none.
std::int32_t town_prest_def(const LevelTables& tables, std::int32_t level_id);

// The level's 8 x 8-tile blocks as preset rooms of its lowest LvlPrest Def; empty for a level
// with room records or without a definition.
LevelLayout town_layout_from_rects(const GameData& game, const Level& level,
                                   const LevelTables& tables);

// The preset layout of a level for the map seed; empty without its Levels row.
LevelLayout preset_layout_of(const GameData& game, const LevelTables& tables, int level_id);

// The tile-file slots kept for the level's id; all null when there are none.
LevelTypeFiles level_type_files_of(const GameData& game, const Level& level);

// One seed word per town room, laid in the given order (indices counted from the last room).
std::vector<std::uint32_t> town_room_seeds(const GameData& game, const Level& level,
                                           const LevelTables& tables, const LevelLayout& preset,
                                           const std::vector<std::uint64_t>& room_order);

// The town's rooms laid in layout order, without pointers into the temporary layout.
std::vector<LevelRoom> town_rooms(const GameData& game, const Level& level,
                                  const LevelTables& tables);

// Seeds the generators of the state's active town rooms once each; false, with nothing
// changed, while a build holds the builder.
bool seed_room_rngs(const GameData& game, const Level& level, Spawning::LevelState& state);

}  // namespace krv::game
