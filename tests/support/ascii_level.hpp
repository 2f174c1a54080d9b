// Levels drawn as text, one character per sub-tile, for the path, line and population tests:
// collision words from the picture and a legend, rooms with their flags, spawn regions and spawn
// points.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/level/level.hpp"

namespace krv::game {

// "(x,y)" in test failure messages.
void PrintTo(const SubtilePoint& p, std::ostream* out);

}  // namespace krv::game

namespace krv::test {

// Collision words of the picture's characters.
inline constexpr std::uint16_t kAsciiWall = 0x0005;     // '#': blocks every mask
inline constexpr std::uint16_t kAsciiLowWall = 0x0001;  // 'o': blocks walking and shots, not mask 4
inline constexpr std::uint16_t kAsciiDoor = 0x0800;     // 'D'
// The floor word bit of a spawn point the spot searches use.
inline constexpr std::uint16_t kUsableSpawnPoint = 0x0002;

// A picture character with its own collision word, e.g. {'m', 0x0100} for a monster footprint.
struct AsciiCell {
  char c = 0;
  std::uint16_t word = 0;
};

struct AsciiLevel {
  game::Level level;
  // Every character other than '.', '#', 'o', 'D' and the legend's, a free cell, in reading
  // order.
  std::vector<std::pair<char, game::SubtilePoint>> markers;
  std::vector<AsciiCell> legend;

  // The first marker drawn as c; throws when there is none.
  game::SubtilePoint at(char c) const;
  std::vector<game::SubtilePoint> all(char c) const;
};

// A level whose collision map is the picture: rows separated by '\n' (a leading newline is
// skipped), padded to whole tiles (5 x 5 sub-tiles) with '#' cells. Legend characters take
// their words (they win over the built-in ones). No rooms: add them with add_room.
AsciiLevel ascii_level(std::string_view picture, std::vector<AsciiCell> legend = {});

// A level of the given size in tiles, every sub-tile floor.
AsciiLevel floor_level(std::int32_t tiles_w, std::int32_t tiles_h);

// Adds a room of the level's layout (level tiles) with its flags and seed word; returns its
// index. The per-room lists (flags, unpopulated, regions, spawn points, room bits) grow with it;
// the level's room_seeds stay as they are, so the room's generator is {seed, 666}.
std::size_t add_room(game::Level& level, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, std::uint32_t flags = 0, std::uint32_t seed = 0);

// Adds a spawn region to a room: level tiles x0 <= x < x1, y0 <= y < y1, with its label.
void add_region(game::Level& level, std::size_t room, std::int32_t x0, std::int32_t y0,
                std::int32_t x1, std::int32_t y1, std::int32_t label);

// Adds a spawn point to a room at a level tile with its floor word; returns the sub-tile the
// searches try there (tile * 5 + 3).
game::SubtilePoint add_spawn_point(game::Level& level, std::size_t room, std::int32_t tile_x,
                                   std::int32_t tile_y, std::uint16_t word = kUsableSpawnPoint);

// A 256 x 256 direction field leading every cell straight toward the centre (128, 128), which
// holds 8: codes 0 to 7 step (0,-1), (1,-1), (1,0), (1,1), (0,1), (-1,1), (-1,0), (-1,-1).
std::vector<std::uint8_t> centre_direction_field();

// The level's map as text with the markers, the path's points drawn as '*' and their list below,
// for failure messages.
std::string draw_path(const AsciiLevel& level, const std::vector<game::SubtilePoint>& path);

}  // namespace krv::test
