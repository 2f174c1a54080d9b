// The object pass of a level build: room flags that room population reads later.
#include <optional>
#include <string>

#include "game/data/text_table.hpp"
#include "game/level/build_level.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/rooms.hpp"
#include "game/vore/level_cells.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kSubClassNoGroups = 0x40;
constexpr std::int64_t kTownGap = 6;

// The town of the level's act in world tiles; none for a town itself or an unplaced town.
std::optional<RoomRect> town_rect(const GameData& game, std::int32_t id) {
  if (id >= 40) {
    std::int32_t start = act_first_levels[0];
    for (const std::int32_t first : act_first_levels) {
      if (first <= id) start = first;
    }
    if (id == start) return std::nullopt;
    std::optional<RoomRect> rect;
    for (const ActPlacement& p : act_layout_of(*game.act_layouts, id)) {
      if (p.level == start) rect = RoomRect{p.x, p.y, p.width, p.height};
    }
    return rect;
  }
  if (id == 1) return std::nullopt;
  const Level& town = *game.current_level;
  if (town.width() <= 0) return std::nullopt;
  return RoomRect{town.origin_x, town.origin_y, town.width(), town.height()};
}

}  // namespace

void place_level_objects(const GameData& game, GameData::LevelBuilder& builder, Level& level) {
  const std::vector<RoomRect> rooms = room_rects(level);
  level.room_flags.resize(rooms.size(), 0);
  level.preset_unit_rooms.resize(level.preset_units.size(), -1);
  for (std::size_t i = 0; i < level.preset_units.size(); ++i) {
    const PresetUnit& unit = level.preset_units[i];
    const std::int32_t room = level.preset_unit_rooms[i];
    if (unit.type != 2 || room < 0 || static_cast<std::size_t>(room) >= level.room_flags.size())
      continue;
    const auto it = builder.object_rows.find(std::to_string(unit.id));
    if (it == builder.object_rows.end()) continue;
    const std::int32_t sub_class = rules::cell_to_int(builder.objects.get(it->second, "SubClass"));
    if ((static_cast<std::uint32_t>(sub_class) & kSubClassNoGroups) != 0) {
      level.room_flags[static_cast<std::size_t>(room)] |= kRoomNoObjectGroups;
    }
  }
  const auto town = town_rect(game, level.id);
  if (!town) return;
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const RoomRect& r = rooms[i];
    const std::int64_t gx =
        r.x < town->x ? std::int64_t{town->x} - r.w - r.x : std::int64_t{r.x} - town->w - town->x;
    const std::int64_t gy =
        r.y < town->y ? std::int64_t{town->y} - r.h - r.y : std::int64_t{r.y} - town->h - town->y;
    if (gx < kTownGap && gy < kTownGap) level.room_flags[i] |= kRoomNoPopulation;
  }
}

}  // namespace krv::game
