// Levels drawn as text, one character per sub-tile, for the path and line tests.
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

struct AsciiLevel {
  game::Level level;
  // Every character other than '.', '#', 'o' and 'D', a free cell, in reading order.
  std::vector<std::pair<char, game::SubtilePoint>> markers;

  // The first marker drawn as c; throws when there is none.
  game::SubtilePoint at(char c) const;
  std::vector<game::SubtilePoint> all(char c) const;
};

// A level whose collision map is the picture: rows separated by '\n' (a leading newline is
// skipped), padded to whole tiles (5 x 5 sub-tiles) with '#' cells.
AsciiLevel ascii_level(std::string_view picture);

// A level of the given size in tiles, every sub-tile floor.
AsciiLevel floor_level(std::int32_t tiles_w, std::int32_t tiles_h);

// Adds a room of the level's layout (level tiles) with its flags; returns its index.
std::size_t add_room(game::Level& level, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, std::uint32_t flags = 0);

// The level's map as text with the markers, the path's points drawn as '*' and their list below,
// for failure messages.
std::string draw_path(const AsciiLevel& level, const std::vector<game::SubtilePoint>& path);

}  // namespace krv::test
