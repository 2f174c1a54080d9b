// The town dumps: the room seed of each 8 x 8-tile cell of the act-1 town ("camp") and every
// tile placed in it with the DT1 file it came from ("camptiles").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/tile_choice.hpp"

namespace krv::game {

// A camp cell's corner in tiles.
struct CampCell {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const CampCell&, const CampCell&) = default;
};

// Corners every 8 tiles while y < height - 1 and, in each row, x < width - 1; rows first.
std::vector<CampCell> camp_cells(std::int32_t width, std::int32_t height);

// "room1 x,y seed %08x" per cell by y, then x; a cell past the end of the seeds prints 00000000.
std::string camp_text(const std::vector<CampCell>& cells, std::span<const std::uint32_t> seeds);

// The DT1 mask of the town's smallest LvlPrest Def (a Def of 0 counts only when no other is
// found); throws krv::Error "invalid unordered_map<K, T> key" when the town has none.
std::uint32_t town_tile_mask(const LevelTables& tables, std::int32_t town_id);

// Every placed tile of the town as " layer x,y oN file:index", cut at 95 characters, sorted in
// byte order without repeats. A tile found in none of the town's tile sets (as far as `files`
// goes) prints "?" and -1.
std::string camptiles_text(const Level& town, const TileFileList& files);

// The camp mode's text of the current town for the seed the game data holds, rooms laid in the
// word's order; none without the builder's tables or their Levels row of level 1.
std::optional<std::string> dump_camp(const GameData& game, std::uint32_t seed,
                                     std::string_view order_word);

// The camptiles mode's text; with an order word the town is laid again in that order first.
// None without the builder's tables or the town's tile-file list.
std::optional<std::string> dump_camptiles(GameData& game, std::uint32_t seed,
                                          const std::optional<std::string>& order_word);

}  // namespace krv::game
