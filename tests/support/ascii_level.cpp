// Levels drawn as text, one character per sub-tile.
#include "support/ascii_level.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace krv::game {

void PrintTo(const SubtilePoint& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ")"; }

}  // namespace krv::game

namespace krv::test {

namespace {

std::vector<std::string_view> rows_of(std::string_view picture) {
  if (!picture.empty() && picture.front() == '\n') picture.remove_prefix(1);
  std::vector<std::string_view> rows;
  while (!picture.empty()) {
    const std::size_t end = picture.find('\n');
    rows.push_back(picture.substr(0, end));
    if (end == std::string_view::npos) break;
    picture.remove_prefix(end + 1);
  }
  return rows;
}

std::uint16_t builtin_word(char c) {
  switch (c) {
    case '#':
      return kAsciiWall;
    case 'o':
      return kAsciiLowWall;
    case 'D':
      return kAsciiDoor;
    default:
      return 0;
  }
}

const AsciiCell* legend_cell(const std::vector<AsciiCell>& legend, char c) {
  for (const AsciiCell& cell : legend)
    if (cell.c == c) return &cell;
  return nullptr;
}

char char_of(const std::vector<AsciiCell>& legend, std::uint16_t word) {
  for (const AsciiCell& cell : legend)
    if (cell.word == word) return cell.c;
  switch (word) {
    case 0:
      return '.';
    case kAsciiWall:
      return '#';
    case kAsciiLowWall:
      return 'o';
    case kAsciiDoor:
      return 'D';
    default:
      return '?';
  }
}

void grow_room_lists(game::Level& level, std::size_t room) {
  if (room >= level.room_regions.size()) level.room_regions.resize(room + 1);
  if (room >= level.room_floor_words.size()) level.room_floor_words.resize(room + 1);
}

}  // namespace

game::SubtilePoint AsciiLevel::at(char c) const {
  for (const auto& [m, p] : markers) {
    if (m == c) return p;
  }
  throw std::runtime_error(std::string("no marker ") + c);
}

std::vector<game::SubtilePoint> AsciiLevel::all(char c) const {
  std::vector<game::SubtilePoint> out;
  for (const auto& [m, p] : markers) {
    if (m == c) out.push_back(p);
  }
  return out;
}

AsciiLevel ascii_level(std::string_view picture, std::vector<AsciiCell> legend) {
  const std::vector<std::string_view> rows = rows_of(picture);
  std::size_t columns = 0;
  for (const std::string_view r : rows) columns = std::max(columns, r.size());
  AsciiLevel out;
  out.legend = std::move(legend);
  game::Level& level = out.level;
  level.map.width = static_cast<std::int32_t>((columns + 4) / 5);
  level.map.height = static_cast<std::int32_t>((rows.size() + 4) / 5);
  const std::size_t width = static_cast<std::size_t>(level.map.width) * 5;
  const std::size_t height = static_cast<std::size_t>(level.map.height) * 5;
  level.collision.assign(width * height, kAsciiWall);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const AsciiCell* cell = legend_cell(out.legend, c);
      level.collision[y * width + x] = cell != nullptr ? cell->word : builtin_word(c);
      if (cell == nullptr && c != '.' && builtin_word(c) == 0) {
        out.markers.push_back(
            {c, game::SubtilePoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}});
      }
    }
  }
  level.base_collision = level.collision;
  return out;
}

AsciiLevel floor_level(std::int32_t tiles_w, std::int32_t tiles_h) {
  const std::string row(static_cast<std::size_t>(std::max(tiles_w, 0)) * 5, '.');
  std::string picture;
  for (std::int32_t y = 0; y < tiles_h * 5; ++y) picture += row + "\n";
  return ascii_level(picture);
}

std::size_t add_room(game::Level& level, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, std::uint32_t flags, std::uint32_t seed) {
  game::LayoutRoom room;
  room.x = x;
  room.y = y;
  room.width = w;
  room.height = h;
  room.seed = seed;
  level.layout.push_back(room);
  const std::size_t count = level.layout.size();
  level.room_flags.resize(count - 1, 0);
  level.room_flags.push_back(flags);
  level.unpopulated.resize(count, false);
  level.room_regions.resize(count);
  level.room_floor_words.resize(count);
  level.room_bits.resize(count, false);
  return count - 1;
}

void add_region(game::Level& level, std::size_t room, std::int32_t x0, std::int32_t y0,
                std::int32_t x1, std::int32_t y1, std::int32_t label) {
  grow_room_lists(level, room);
  game::RoomRegion region;
  region.x0 = region.cx0 = x0;
  region.y0 = region.cy0 = y0;
  region.x1 = region.cx1 = x1;
  region.y1 = region.cy1 = y1;
  region.label = label;
  level.room_regions[room].push_back(region);
}

game::SubtilePoint add_spawn_point(game::Level& level, std::size_t room, std::int32_t tile_x,
                                   std::int32_t tile_y, std::uint16_t word) {
  grow_room_lists(level, room);
  level.room_floor_words[room].push_back({tile_x, tile_y, word});
  return {tile_x * 5 + 3, tile_y * 5 + 3};
}

std::string draw_path(const AsciiLevel& level, const std::vector<game::SubtilePoint>& path) {
  const auto width = static_cast<std::int64_t>(level.level.width()) * 5;
  const auto height = static_cast<std::int64_t>(level.level.height()) * 5;
  std::vector<std::string> rows(static_cast<std::size_t>(height),
                                std::string(static_cast<std::size_t>(width), '.'));
  const auto inside = [&](game::SubtilePoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
  };
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          char_of(level.legend, level.level.collision[static_cast<std::size_t>(y * width + x)]);
    }
  }
  for (const auto& [c, p] : level.markers) {
    if (inside(p)) rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = c;
  }
  std::string points;
  for (const game::SubtilePoint& p : path) {
    if (inside(p)) rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = '*';
    points += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  }
  std::string text = "\n";
  for (const std::string& r : rows) text += r + "\n";
  return text + "path:" + (points.empty() ? std::string(" empty") : points) + "\n";
}

std::vector<std::uint8_t> centre_direction_field() {
  std::vector<std::uint8_t> field(256 * 256, 8);
  for (int my = 0; my < 256; ++my) {
    for (int mx = 0; mx < 256; ++mx) {
      const int sx = (128 > mx) - (128 < mx);
      const int sy = (128 > my) - (128 < my);
      std::uint8_t code = 8;
      if (sx == 0 && sy < 0) code = 0;
      if (sx > 0 && sy < 0) code = 1;
      if (sx > 0 && sy == 0) code = 2;
      if (sx > 0 && sy > 0) code = 3;
      if (sx == 0 && sy > 0) code = 4;
      if (sx < 0 && sy > 0) code = 5;
      if (sx < 0 && sy == 0) code = 6;
      if (sx < 0 && sy < 0) code = 7;
      field[static_cast<std::size_t>(my * 256 + mx)] = code;
    }
  }
  return field;
}

}  // namespace krv::test
