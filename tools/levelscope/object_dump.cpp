#include "levelscope/object_dump.hpp"

#include <memory>

#include "fmt/format.h"
#include "game/data/unique_mods.hpp"
#include "game/level/build_level.hpp"
#include "game/level/collision.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/population.hpp"
#include "levelscope/game_dump.hpp"
#include "levelscope/level_dump.hpp"

namespace krv::game {

namespace {

constexpr std::uint16_t kDropMark = 0x200;

}  // namespace

std::string drop_lines(const std::vector<std::uint8_t>& direction_map,
                       std::vector<std::uint16_t>& grid, std::int32_t width, std::int32_t height,
                       const std::vector<RoomObjects>& rooms) {
  // A grid shorter than its sizes reads as outside past its end.
  const CellGridView view{width, height, grid};
  std::string out;
  for (const RoomObjects& room : rooms) {
    for (const PlacedObject& object : room.objects) {
      for (int i = 0; i < 3; ++i) {
        const SubtilePoint cell = nearest_walkable_cell(direction_map, object.x, object.y, view);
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

std::string dump_objects(GameData& game, std::uint32_t seed, std::int32_t level_id, bool drops) {
  game.reseed(seed, difficulty());
  if (game.level_builder == nullptr) return "";
  const std::unique_ptr<Level> level = build_level(game, *game.level_builder, level_id);
  if (level == nullptr) return "";
  Spawning spawning = make_spawning(game, difficulty());
  populate_level(game, spawning, *level, {}, {});
  const Spawning::LevelState& state = spawning.state_of(*level);
  std::string out;
  for (std::size_t r = 0; r < level->layout.size(); ++r) {
    const RoomObjects record =
        r < state.room_objects.size() ? state.room_objects[r] : RoomObjects{};
    out += fmt::format("room {},{} seed {:08x} post {:08x} rgn {:08x}", level->layout[r].x,
                       level->layout[r].y, record.seed, record.post, record.rgn);
    for (const PlacedObject& o : record.objects) out += fmt::format(" {}@{},{}", o.id, o.x, o.y);
    out += "\n";
  }
  out += fmt::format("rgn {:08x}\n", spawning.object_rng.low);
  if (drops) {
    std::vector<std::uint16_t> grid = collision_grid(spawning, *level);
    // Drops search with the same direction field as object placement.
    out += drop_lines(game.expfield, grid, level->width() * 5, level->height() * 5,
                      state.room_objects);
  }
  return out;
}

std::string dump_monsters(GameData& game, std::uint32_t seed, std::int32_t level_id) {
  game.reseed(seed, difficulty());
  Level* level = game.level(level_id);
  if (level == nullptr) return "";
  Spawning spawning = make_spawning(game, difficulty());
  const std::vector<PopulatedRoom> groups = populate_level(game, spawning, *level, {}, {});
  const std::vector<SpawnRecord>& placements = spawning.state_of(*level).spawns;
  std::string out;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::uint64_t d = groups[i].first;
    const std::uint64_t e = i + 1 < groups.size() ? groups[i + 1].first : placements.size();
    if (d >= e) continue;
    const LayoutRoom room = room_corner(*level, groups[i].room);
    out += fmt::format("mon {},{}:", room.x, room.y);
    for (std::uint64_t j = d; j < e && j < placements.size(); ++j) {
      const SpawnRecord& m = placements[j];
      out += fmt::format(" {}", m.cls);
      if (m.cls >= 0 && static_cast<std::size_t>(m.cls) < game.mon_stats.size()) {
        const auto boss =
            boss_unique_mods(m.cls, game.mon_stats[static_cast<std::size_t>(m.cls)].base_id);
        if (boss) {
          out += "!";
          for (std::size_t k = 0; k < boss->mods.size(); ++k)
            out += fmt::format("{}{}", k == 0 ? "" : ".", boss->mods[k]);
          if (boss->special_think) out += "h";
        }
      }
      const std::int64_t leader =
          m.group_start >= 0 ? std::int64_t{m.group_start} : static_cast<std::int64_t>(j);
      out += fmt::format("@{},{}{}/{}", m.x, m.y, m.from_preset ? "m12" : "",
                         leader - static_cast<std::int64_t>(d));
    }
    out += "\n";
  }
  return out;
}

}  // namespace krv::game
