// The collision and crc dumps: a built level's sub-tile collision cells, room by room, as hex
// text or as one hash per level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"

namespace krv::game {

// Every layout room by y, then x: a "col x,y" line, then one line per sub-tile row of the room,
// one blank and each cell as "%02x". Cells outside the collision map read 0.
std::string collision_text(const Level& level);

struct CollisionCrc {
  std::uint32_t crc = 0;
  std::size_t cells = 0;

  friend bool operator==(const CollisionCrc&, const CollisionCrc&) = default;
};

// The sum over the rooms, in list order, of a hash of the room's world rectangle and its cells.
CollisionCrc collision_crc(const Level& level);

// The crc mode's JSON line of one level.
std::string crc_line(std::uint32_t seed, int diff, const Level& level, const CollisionCrc& crc);

// Lays a built level's rooms again in the order the word gives for the seed, with its units
// cleared and its remembered order {n}, so the laying always runs; no linked levels take part.
void lay_level_again(Level& level, std::uint32_t seed, std::string_view order_word);

// The collision mode's text of one level for the seed the game data holds, built on this thread
// and laid again in the word's order; empty when the level does not build.
std::string dump_collision(const GameData& game, std::uint32_t seed, int level_id,
                           std::string_view order_word);

// The crc mode's lines of levels 1 to 136, each laid again in "list" order; a level that does
// not build or has no rooms prints none.
std::string dump_crc(const GameData& game, std::uint32_t seed, int diff);

}  // namespace krv::game
