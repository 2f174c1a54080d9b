// The hook fixture.
#include "support/hook_fixture.hpp"

#include "game/monsters/hook_queries.hpp"
#include "game/monsters/modes.hpp"
#include "support/monster_fixture.hpp"

namespace krv::test {

namespace {

AsciiLevel two_rooms() {
  AsciiLevel map = floor_level(8, 4);
  map.level.id = kLevelId;
  add_room(map.level, 0, 0, 4, 4);
  add_room(map.level, 4, 0, 4, 4);
  return map;
}

}  // namespace

HookFixture::HookFixture() : HookFixture(two_rooms()) {}

HookFixture::HookFixture(AsciiLevel level) : game(make_monster_game()), map(std::move(level)) {
  monsters.reserve(64);
}

std::size_t HookFixture::add_monster(std::int32_t sx, std::int32_t sy, std::int32_t class_id) {
  game::Monster m;
  m.id = static_cast<std::int32_t>(monsters.size()) + 100;
  m.class_id = class_id;
  m.motion.x = game::fixed_from_subtile(sx);
  m.motion.y = game::fixed_from_subtile(sy);
  m.level_id = map.level.id;
  m.life = 50;
  m.stats.life = 50;
  monsters.push_back(m);
  return monsters.size() - 1;
}

std::size_t HookFixture::add_corpse(std::int32_t sx, std::int32_t sy, std::int32_t class_id) {
  const std::size_t i = add_monster(sx, sy, class_id);
  monsters[i].life = 0;
  monsters[i].mode = "DD";
  return i;
}

std::size_t HookFixture::add_foe(std::int32_t sx, std::int32_t sy) {
  game::Foe f;
  f.x = game::subtile_centre(sx);
  f.y = game::subtile_centre(sy);
  foes.push_back(f);
  return foes.size() - 1;
}

void HookFixture::target(std::int32_t foe) { target_index = foe; }

game::MonStatsRow& HookFixture::row(std::int32_t class_id) {
  const auto i = static_cast<std::size_t>(class_id);
  if (game.mon_stats.size() <= i) game.mon_stats.resize(i + 1);
  return game.mon_stats[i];
}

game::ThinkContext HookFixture::context() {
  game::ThinkContext ctx;
  ctx.data = &game;
  ctx.level = &map.level;
  ctx.monster = &monsters[self_index];
  ctx.row = game::class_row(game, ctx.monster->class_id);
  ctx.foes = foes;
  ctx.monsters = monsters;
  ctx.crowd = &crowd;
  ctx.tick = tick;
  ctx.rng = &ctx.monster->rng;
  ctx.frame = frame;
  ctx.self_index = self_index;
  ctx.motion = &ctx.monster->motion;
  ctx.input = &in;
  const game::SubtilePoint own = game::monster_subtile(*ctx.monster);
  own_x = own.x;
  own_y = own.y;
  target_foe = nullptr;
  target_x = own_x;
  target_y = own_y;
  if (target_index >= 0 && static_cast<std::size_t>(target_index) < foes.size()) {
    target_foe = &foes[static_cast<std::size_t>(target_index)];
    target_x = game::subtile_of_tile(target_foe->x);
    target_y = game::subtile_of_tile(target_foe->y);
  }
  has_target = target_foe != nullptr;
  ctx.own_x = &own_x;
  ctx.own_y = &own_y;
  ctx.target = &target_foe;
  ctx.distance = &distance;
  ctx.has_target = &has_target;
  ctx.target_x = &target_x;
  ctx.target_y = &target_y;
  ctx.target_dx = &target_dx;
  ctx.target_dy = &target_dy;
  ctx.think = &think;
  ctx.second = &second;
  ctx.picked2 = &picked2;
  ctx.picked = &picked;
  ctx.skill_unit = &skill_unit;
  ctx.tag_unit = &tag_unit;
  ctx.skill_x = &skill_x;
  ctx.skill_y = &skill_y;
  ctx.unit_list = &unit_list;
  return ctx;
}

}  // namespace krv::test
