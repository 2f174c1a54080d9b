#include "levelscope/object_dump.hpp"

#include "fmt/format.h"
#include "game/level/collision.hpp"
#include "game/level/object_rooms.hpp"

namespace krv::game {

namespace {

constexpr std::uint16_t kDropMark = 0x200;

}  // namespace

std::string drop_lines(std::vector<std::uint16_t>& grid, std::int32_t width, std::int32_t height,
                       const std::vector<RoomObjects>& rooms) {
  // A grid shorter than its sizes reads as outside past its end.
  const CellGridView view{width, height, grid};
  // No direction map is loaded: every cell counts as reachable.
  const std::vector<std::uint8_t> no_map;
  std::string out;
  for (const RoomObjects& room : rooms) {
    for (const PlacedObject& object : room.objects) {
      for (int i = 0; i < 3; ++i) {
        const SubtilePoint cell = nearest_walkable_cell(no_map, object.x, object.y, view);
        if (cell.x >= 0 && cell.y >= 0 && cell.x < width && cell.y < height) {
          const std::size_t at =
              static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(cell.x);
          if (at < grid.size() && grid[at] != kInactiveCell) grid[at] |= kDropMark;
        }
        out += fmt::format("drop {},{}\n", cell.x, cell.y);
      }
    }
  }
  return out;
}

}  // namespace krv::game
