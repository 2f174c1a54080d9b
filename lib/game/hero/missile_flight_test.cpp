#include "game/hero/missile_flight.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/monsters/monster_missiles.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

// A corridor with the hero at its west end and three monsters east of it; '#' cells block
// every mask, so a missile hits the wall at the east end.
constexpr const char* kCorridor =
    "##########################\n"
    "#h....a.....b.....c.....##\n"
    "##########################\n";

MissilesRow arrow_row() {
  MissilesRow m;
  m.name = "arrow";
  m.vel = 40;
  m.range = 60;
  m.collide_kill = true;
  m.size = 1;
  return m;
}

std::unique_ptr<test::FightFixture> corridor(const char* picture = kCorridor) {
  test::FightSetup setup;
  setup.picture = picture;
  setup.skills = {test::skill_row(1, "shot", 0, 17)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 1}};
  auto fx = test::make_fight(setup);
  fx->game.missiles["arrow"] = arrow_row();
  return fx;
}

float centre(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

// A missile of the row from the centre of sub-tile (sx, sy) flying east.
Missile monster_missile(const MissilesRow& row, std::int32_t sx, std::int32_t sy,
                        std::int32_t shooter_id, std::int32_t shooter_side) {
  Missile m;
  m.row = &row;
  m.x = centre(sx);
  m.y = centre(sy);
  m.vx = 5.0f;  // one sub-tile a step
  m.end_tick = 40 * 60;
  m.shooter_id = shooter_id;
  m.shooter_side = shooter_side;
  m.aim_point = TileSpot{centre(sx + 30), centre(sy)};
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  return m;
}

Foe foe_at(float x, float y, Monster* monster, std::int32_t id) {
  Foe f;
  f.x = x;
  f.y = y;
  f.monster = monster;
  f.foe_id = id;
  f.size = 1;
  return f;
}

// Steps every missile once a frame until the list is empty or the frames run out.
std::int32_t run(test::FightFixture& fx, std::vector<Foe>& foes, std::int32_t frames,
                 std::uint32_t start = 40) {
  for (std::int32_t i = 0; i < frames; ++i) {
    update_missiles(fx.level.level, fx.fight.missiles, foes, fx.rng, start + 40u * static_cast<std::uint32_t>(i),
                    fx.fight);
    if (fx.fight.missiles.empty()) return i + 1;
  }
  return frames;
}

TEST(MissileFlight, MonsterMissileKeepsToTheSideRule) {
  auto fx = corridor();
  Monster& shooter = fx->monster('a');
  Monster& friend_of_shooter = fx->monster('b');
  friend_of_shooter.side = 0;
  const MissilesRow& row = fx->game.missiles["arrow"];
  // Foes: another side-0 monster first in the path, then a hero (no monster: side 2).
  const SubtilePoint b = fx->level.at('b');
  const SubtilePoint c = fx->level.at('c');
  std::vector<Foe> foes = {foe_at(centre(b.x), centre(b.y), &friend_of_shooter, friend_of_shooter.id),
                           foe_at(centre(c.x), centre(c.y), nullptr, 900)};
  const SubtilePoint a = fx->level.at('a');
  Missile shot = monster_missile(row, a.x + 1, a.y, shooter.id, 0);
  const auto hits = shot.units_hit;
  fx->fight.missiles.push_back(shot);
  run(*fx, foes, 60);
  EXPECT_TRUE(fx->fight.missiles.empty());
  // It passed the shooter's side and ended on the hero.
  EXPECT_EQ(*hits, (std::vector<std::int32_t>{foe_hit_entry(1)}));

  // Without a shooter every touched foe may be hit, its own side included: the first foe ends it.
  auto fy = corridor();
  std::vector<Foe> foes2 = {foe_at(centre(b.x), centre(b.y), &fy->monster('b'), fy->monster('b').id)};
  fy->monster('b').side = 0;
  Missile stray = monster_missile(fy->game.missiles["arrow"], a.x + 1, a.y, -1, 0);
  fy->fight.missiles.push_back(stray);
  const std::int32_t frames = run(*fy, foes2, 60);
  EXPECT_TRUE(fy->fight.missiles.empty());
  // It ends where the foe stands, long before the wall.
  EXPECT_LT(frames, 10);
}

TEST(MissileFlight, StationaryMissileOnAWallEndsAtOnce) {
  auto fx = corridor();
  std::vector<Foe> foes;
  Missile m;
  m.row = &fx->game.missiles["arrow"];
  m.x = centre(0);  // the corridor's west wall
  m.y = centre(1);
  m.end_tick = 4000;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  fx->fight.missiles.push_back(m);
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 40, fx->fight);
  EXPECT_TRUE(fx->fight.missiles.empty());
  // On the floor it stays until its range runs out.
  m.x = centre(3);
  fx->fight.missiles.push_back(m);
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 40, fx->fight);
  EXPECT_EQ(fx->fight.missiles.size(), 1u);
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 4000, fx->fight);
  EXPECT_TRUE(fx->fight.missiles.empty());
}

TEST(MissileFlight, PiecesMadeDuringAStepJoinAfterIt) {
  auto fx = corridor();
  MissilesRow& trail_piece = fx->game.missiles["piece"];
  trail_piece.range = 3;
  MissilesRow& trail = fx->game.missiles["trail"];
  trail = arrow_row();
  trail.name = "trail";
  trail.p_srv_do_func = 2;
  trail.sub_missile1_row = &trail_piece;
  trail.collide_kill = false;
  std::vector<Foe> foes;
  const SubtilePoint a = fx->level.at('h');
  Missile m = monster_missile(trail, a.x + 1, a.y, -1, 0);
  m.cell_x = a.x + 1;
  m.cell_y = a.y;
  fx->fight.missiles.push_back(m);
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 40, fx->fight);
  // The trail moved into a new sub-tile and dropped one piece, appended after it, unstepped.
  ASSERT_GE(fx->fight.missiles.size(), 2u);
  EXPECT_EQ(fx->fight.missiles[0].row, &trail);
  EXPECT_EQ(fx->fight.missiles[1].row, &trail_piece);
  EXPECT_EQ(fx->fight.missiles[1].start_tick, 40u);
  EXPECT_FALSE(fx->fight.missiles[1].motion_started);
}

TEST(MissileFlight, VolleyMissileLivesAtMost77Frames) {
  auto fx = corridor();
  std::vector<Foe> foes;
  const SubtilePoint h = fx->level.at('h');
  Missile m = monster_missile(fx->game.missiles["arrow"], h.x, h.y, -1, 0);
  m.vx = 0.001f;
  m.end_tick = 100000;
  m.volley_index = 0;
  fx->fight.missiles.push_back(m);
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 0, fx->fight);
  ASSERT_EQ(fx->fight.missiles.size(), 1u);
  EXPECT_EQ(fx->fight.missiles[0].end_tick, 3080u);
}

}  // namespace
}  // namespace krv::game
