// A fight scene for monster decisions.
#include "support/think_scene.hpp"

#include "game/monsters/make_monster.hpp"
#include "support/monster_fixture.hpp"

namespace krv::test {

ThinkScene::ThinkScene(std::int32_t tiles_w, std::int32_t tiles_h, std::int32_t room_tiles,
                       std::string_view ai)
    : game(make_monster_game()), map(floor_level(tiles_w, tiles_h)) {
  ThinkScene& scene = *this;
  for (game::MonStatsRow& row : scene.game.mon_stats) row.ai = std::string(ai);
  std::uint32_t room = 0;
  for (std::int32_t y = 0; y + room_tiles <= tiles_h; y += room_tiles) {
    for (std::int32_t x = 0; x + room_tiles <= tiles_w; x += room_tiles) {
      add_room(scene.map.level, x, y, room_tiles, room_tiles);
      scene.state.populated.push_back(true);
      scene.state.room_rngs.emplace_back(++room);
    }
  }
}

game::Foe hero_foe_at(std::int32_t sx, std::int32_t sy) {
  game::Foe f;
  f.x = (static_cast<float>(sx) + 0.5f) / 5.0f;
  f.y = (static_cast<float>(sy) + 0.5f) / 5.0f;
  return f;
}

game::Monster& add_scene_monster(ThinkScene& scene, std::int32_t cls, std::int32_t sx,
                                 std::int32_t sy, std::uint32_t seed) {
  rules::Rng parent(seed);
  auto made = game::make_monster(scene.game, cls, (static_cast<float>(sx) + 0.5f) / 5.0f,
                                 (static_cast<float>(sy) + 0.5f) / 5.0f, parent, 0, true, 1, 0,
                                 rules::Rng(seed), nullptr);
  game::Monster& m = scene.monsters.emplace_back(std::move(*made));
  // Animations are cached by the monster's own look, which its rolled components change.
  set_unit_cof(scene.game, m.graphics, "NU", 256, 8, -1);
  set_unit_cof(scene.game, m.graphics, "WL", 256, 8, -1);
  set_unit_cof(scene.game, m.graphics, "RN", 256, 8, -1);
  set_unit_cof(scene.game, m.graphics, "A1", 256, 10, 5);
  m.id = static_cast<std::int32_t>(scene.monsters.size() - 1);
  return m;
}

}  // namespace krv::test
