#include "support/object_fixture.hpp"

#include <algorithm>

#include "support/game_rows.hpp"
#include "support/tables.hpp"

namespace krv::test {

namespace {

std::string objects_table(const std::vector<ObjectCells>& rows) {
  // Every row has a token, so that it becomes a unit, unless it gives an empty one.
  std::vector<std::string> header = {"Name", "Id", "Token"};
  for (const ObjectCells& row : rows) {
    for (const auto& cell : row) {
      if (std::find(header.begin(), header.end(), cell.first) == header.end())
        header.push_back(cell.first);
    }
  }
  std::vector<std::vector<std::string>> lines;
  for (const ObjectCells& row : rows) {
    std::vector<std::string> line(header.size());
    line[0] = "object";
    line[2] = "tk";
    for (const auto& [column, value] : row) {
      const auto at = std::find(header.begin(), header.end(), column) - header.begin();
      line[static_cast<std::size_t>(at)] = value;
    }
    lines.push_back(line);
  }
  return make_tsv(header, lines);
}

GameRows rows_of(const std::vector<ObjectCells>& objects, std::size_t classes) {
  GameRows rows;
  rows.objects = objects_table(objects);
  rows.mon_stats.resize(classes);
  for (std::size_t k = 0; k < classes; ++k) {
    rows.mon_stats[k].id = "m" + std::to_string(k);
    rows.mon_stats[k].spawn_col = 3;
  }
  return rows;
}

}  // namespace

ObjectFixture::ObjectFixture(const std::vector<ObjectCells>& objects, std::int32_t tiles_w,
                             std::int32_t tiles_h, std::size_t classes, std::int32_t level_id)
    : game(game_data_with(rows_of(objects, classes))), a(floor_level(tiles_w, tiles_h)) {
  a.level.id = level_id;
  add_room(a.level, 0, 0, tiles_w, tiles_h);
  game.current_level = &a.level;
  spawning = game::make_spawning(game, 0);
  rooms = game::object_rooms_for(game, spawning, a.level);
  game::Spawning::LevelState& s = spawning.state_of(a.level);
  s.active_rooms = {0};
  rooms->collect_neighbours(spawning);
  rooms->warp_points.clear();
  rooms->room_rect = {0, 0, tiles_w * 5, tiles_h * 5};
  rooms->room_index = 0;
  rooms->object_rng = rules::Rng(11);
  rooms->room_rng = rules::Rng(77);
  rooms->game_rng = rules::Rng(99);
  rooms->spawns = &s.spawns;
  rooms->room_record = &s.room_objects[0];
  rooms->level_state = &s;
  rooms->spawning = &spawning;
}

}  // namespace krv::test
