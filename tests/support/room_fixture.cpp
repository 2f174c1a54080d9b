#include "support/room_fixture.hpp"

namespace krv::test {

RoomFixture::RoomFixture(std::size_t classes) {
  game.mon_stats.resize(classes);
  for (game::MonStatsRow& r : game.mon_stats) r.spawn_col = 3;
  spawning = game::make_spawning(game, 0);
  add_room(a.level, 0, 0, 2, 4);
  add_room(a.level, 2, 0, 2, 4);
  game.current_level = &a.level;
  rooms = game::object_rooms_for(game, spawning, a.level);
  spawning.state_of(a.level).active_rooms = {0};
  rooms->collect_neighbours(spawning);
  // Density monsters keep away from warp points; the fixture's room has none.
  rooms->warp_points.clear();
  rooms->room_rect = {0, 0, 10, 20};
  rooms->room_rng = rules::Rng(77);
  rooms->game_rng = rules::Rng(99);
}

void RoomFixture::name_ids(std::size_t ids) {
  game.monster_classes.resize(ids);
  for (std::size_t i = 0; i < ids; ++i) game.monster_classes[i] = i;
}

}  // namespace krv::test
