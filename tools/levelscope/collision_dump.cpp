#include "levelscope/collision_dump.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

#include <fmt/core.h>

#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "levelscope/room_order.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kFnvBasis = 0x811C9DC5u;
constexpr std::uint32_t kFnvPrime = 0x01000193u;
constexpr std::uint32_t kHighByteMultiplier = 0x3EE6B34Bu;
constexpr int kFirstCrcLevel = 1;
constexpr int kLastCrcLevel = 136;

// A room's sub-tile rectangle, level-relative, in 64 bits so that no product overflows.
struct SubtileRect {
  std::int64_t x0 = 0;
  std::int64_t y0 = 0;
  std::int64_t x1 = 0;
  std::int64_t y1 = 0;
};

SubtileRect subtiles_of(const LayoutRoom& room) {
  const std::int64_t x = std::int64_t{room.x} * 5;
  const std::int64_t y = std::int64_t{room.y} * 5;
  return {x, y, x + std::int64_t{room.width} * 5, y + std::int64_t{room.height} * 5};
}

// The cell at a level-relative sub-tile; 0 off the map or past a short map.
std::uint16_t cell_at(const Level& level, std::int64_t sx, std::int64_t sy) {
  const std::int64_t map_width = std::int64_t{std::max(level.width(), 0)} * 5;
  const std::int64_t map_height = std::int64_t{std::max(level.height(), 0)} * 5;
  if (sx < 0 || sy < 0 || sx >= map_width || sy >= map_height) return 0;
  // The row test first keeps the index product in range whatever the map claims.
  const auto row = static_cast<std::uint64_t>(sy);
  const auto stride = static_cast<std::uint64_t>(map_width);
  if (row > level.collision.size() / stride) return 0;
  const std::uint64_t index = row * stride + static_cast<std::uint64_t>(sx);
  return index < level.collision.size() ? level.collision[index] : 0;
}

std::uint32_t fnv_word(std::uint32_t h, std::int64_t value) {
  const auto word = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) h = (h ^ ((word >> shift) & 0xFFu)) * kFnvPrime;
  return h;
}

}  // namespace

std::string collision_text(const Level& level) {
  std::vector<std::size_t> rooms(level.layout.size());
  std::iota(rooms.begin(), rooms.end(), std::size_t{0});
  std::stable_sort(rooms.begin(), rooms.end(), [&](std::size_t a, std::size_t b) {
    const LayoutRoom& ra = level.layout[a];
    const LayoutRoom& rb = level.layout[b];
    return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
  });
  std::string out;
  for (const std::size_t i : rooms) {
    const LayoutRoom& room = level.layout[i];
    out += fmt::format("col {},{}\n", room.x, room.y);
    const SubtileRect r = subtiles_of(room);
    for (std::int64_t sy = r.y0; sy < r.y1; ++sy) {
      out += ' ';
      for (std::int64_t sx = r.x0; sx < r.x1; ++sx) {
        fmt::format_to(std::back_inserter(out), "{:02x}", cell_at(level, sx, sy));
      }
      out += '\n';
    }
  }
  return out;
}

CollisionCrc collision_crc(const Level& level) {
  CollisionCrc result;
  for (const LayoutRoom& room : level.layout) {
    std::uint32_t h = kFnvBasis;
    h = fnv_word(h, (std::int64_t{room.x} + level.origin_x) * 5);
    h = fnv_word(h, (std::int64_t{room.y} + level.origin_y) * 5);
    h = fnv_word(h, std::int64_t{room.width} * 5);
    h = fnv_word(h, std::int64_t{room.height} * 5);
    const SubtileRect r = subtiles_of(room);
    for (std::int64_t sy = r.y0; sy < r.y1; ++sy) {
      for (std::int64_t sx = r.x0; sx < r.x1; ++sx) {
        const std::uint16_t c = cell_at(level, sx, sy);
        h = (h ^ (c & 0xFFu)) * kFnvPrime;
        h = (h ^ (c >> 8)) * kHighByteMultiplier;
      }
    }
    result.crc += h;
    // Wraps like the game's machine-word count for rooms of negative size.
    result.cells +=
        static_cast<std::size_t>(static_cast<std::uint64_t>(std::int64_t{room.width}) *
                                 static_cast<std::uint64_t>(std::int64_t{room.height}) * 25u);
  }
  return result;
}

std::string crc_line(std::uint32_t seed, int diff, const Level& level, const CollisionCrc& crc) {
  const auto px =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{level.origin_x} * 5));
  const auto py =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{level.origin_y} * 5));
  return fmt::format(
      "{{\"seed\":{},\"diff\":{},\"levelId\":{},\"crc\":{},\"cells\":{},\"px\":{},\"py\":{}}}\n",
      seed, diff, level.id, crc.crc, crc.cells, px, py);
}

void lay_level_again(Level& level, std::uint32_t seed, std::string_view order_word) {
  const std::size_t n = level.layout.size();
  const RoomOrder order = room_order(n, seed, order_word);
  level.units.clear();
  level.room_order = {n};
  level.lay_rooms_again(std::vector<std::uint64_t>(order.begin(), order.end()), nullptr, nullptr);
}

std::string dump_collision(const GameData& game, std::uint32_t seed, int level_id,
                           std::string_view order_word) {
  if (!game.level_builder) return {};
  const std::unique_ptr<Level> level = build_level(game, *game.level_builder, level_id);
  if (!level) return {};
  lay_level_again(*level, seed, order_word);
  return collision_text(*level);
}

std::string dump_crc(const GameData& game, std::uint32_t seed, int diff) {
  std::string out;
  if (!game.level_builder) return out;
  for (int id = kFirstCrcLevel; id <= kLastCrcLevel; ++id) {
    const std::unique_ptr<Level> level = build_level(game, *game.level_builder, id);
    if (!level || level->layout.empty()) continue;
    lay_level_again(*level, seed, "list");
    out += crc_line(seed, diff, *level, collision_crc(*level));
  }
  return out;
}

}  // namespace krv::game
