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
  setup.marker_monsters['c'] = {0, MonsterRank::kNormal};  // hostile too
  auto fx = test::make_fight(setup);
  fx->game.missiles["arrow"] = arrow_row();
  test::add_room(fx->level.level, 0, 0, 6, 1);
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
    update_missiles(fx.level.level, fx.fight.missiles, foes, fx.rng,
                    start + 40u * static_cast<std::uint32_t>(i), fx.fight);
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
  std::vector<Foe> foes = {
      foe_at(centre(b.x), centre(b.y), &friend_of_shooter, friend_of_shooter.id),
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
  std::vector<Foe> foes2 = {
      foe_at(centre(b.x), centre(b.y), &fy->monster('b'), fy->monster('b').id)};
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

namespace krv::game {
namespace {

// A hero-side arrow of skill 0 flying east down the corridor from the hero.
Missile hero_arrow(test::FightFixture& fx, const MissilesRow& row) {
  const SubtilePoint h = fx.level.at('h');
  Missile m;
  m.row = &row;
  m.x = centre(h.x + 1);
  m.y = centre(h.y);
  m.vx = 5.0f;
  m.end_tick = 40 * 60;
  m.hero_side = true;
  m.owner_hero = fx.hero.unit_id;
  m.skill = 0;
  m.aim_point = TileSpot{centre(h.x + 40), centre(h.y)};
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  return m;
}

TEST(MissileImpact, PiercingArrowEndsOnTheThirdMonster) {
  auto fx = corridor();
  MissilesRow& row = fx->game.missiles["arrow"];
  row.pierce = true;
  fx->hero.stat_totals[312] = 50;
  for (char c : {'a', 'b', 'c'}) fx->monster(c).life = 100000;  // none dies on the way
  Missile m = hero_arrow(*fx, row);
  m.pierces = 2;
  const auto hits = m.units_hit;
  fx->fight.missiles.push_back(m);
  std::vector<Foe> foes;
  const std::int32_t frames = run(*fx, foes, 60);
  EXPECT_TRUE(fx->fight.missiles.empty());
  const std::vector<std::int32_t> want = {static_cast<std::int32_t>(fx->marker_index.at('a')),
                                          static_cast<std::int32_t>(fx->marker_index.at('b')),
                                          static_cast<std::int32_t>(fx->marker_index.at('c'))};
  EXPECT_EQ(*hits, want);
  EXPECT_LT(frames, 30);  // it ended on c, not at the wall
  // Without the piercing stat the arrow ends on the first monster.
  auto fy = corridor();
  fy->game.missiles["arrow"].pierce = true;
  Missile n = hero_arrow(*fy, fy->game.missiles["arrow"]);
  n.pierces = 2;
  const auto first = n.units_hit;
  fy->fight.missiles.push_back(n);
  run(*fy, foes, 60);
  EXPECT_EQ(first->size(), 1u);
}

TEST(MissileImpact, ChainWithOneJumpLeftDoesNotChain) {
  auto fx = corridor();
  MissilesRow& row = fx->game.missiles["arrow"];
  row.p_srv_hit_func = 12;
  row.s_hit_par1 = 200;
  for (char c : {'a', 'b', 'c'}) fx->monster(c).life = 100000;
  Missile m = hero_arrow(*fx, row);
  m.skill_param = 1;
  fx->fight.missiles.push_back(m);
  std::vector<Foe> foes;
  run(*fx, foes, 60);
  EXPECT_TRUE(fx->fight.new_missiles.empty());
  // Two jumps left: the hit launches one more missile toward the next monster.
  auto fy = corridor();
  fy->game.missiles["arrow"].p_srv_hit_func = 12;
  fy->game.missiles["arrow"].s_hit_par1 = 200;
  for (char c : {'a', 'b', 'c'}) fy->monster(c).life = 100000;
  Missile n = hero_arrow(*fy, fy->game.missiles["arrow"]);
  n.skill_param = 2;
  fy->fight.missiles.push_back(n);
  run(*fy, foes, 60);
  ASSERT_EQ(fy->fight.new_missiles.size(), 1u);
  EXPECT_EQ(fy->fight.new_missiles[0].skill_param, 1);
}

TEST(HeroMissilesFrame, ActsOncePerFrameAndSpraysWithoutDrawing) {
  auto fx = corridor();
  MissilesRow& spray = fx->game.missiles["spray"];
  spray = arrow_row();
  spray.p_srv_do_func = 10;
  MissilesRow& drop = fx->game.missiles["drop"];
  drop.range = 4;
  spray.sub_missile1_row = &drop;
  fx->game.skills.rows[1].calc[0] = fx->formula("1");
  fx->game.skills.rows[1].calc[1] = fx->formula("1");
  Missile m = hero_arrow(*fx, spray);
  m.skill = 1;
  m.vx = 0.0f;
  m.start_tick = 0;
  fx->fight.missiles.push_back(m);
  fx->fight.hero_missiles_frame(40);
  ASSERT_EQ(fx->fight.new_missiles.size(), 1u);
  // calc1 1: the drop lands exactly on the missile.
  EXPECT_EQ(fx->fight.new_missiles[0].x, m.x);
  EXPECT_EQ(fx->fight.new_missiles[0].y, m.y);
  // The spray seeds the missile's generator {sub-tile x + U, 666} and draws nothing from it.
  ASSERT_TRUE(fx->fight.missiles[0].own_rng.has_value());
  EXPECT_EQ(*fx->fight.missiles[0].own_rng,
            rules::Rng(static_cast<std::uint32_t>(fx->level.at('h').x + 1 + 1), 666));
  // A second call in the same frame does nothing.
  fx->fight.hero_missiles_frame(79);
  EXPECT_EQ(fx->fight.new_missiles.size(), 1u);
  fx->fight.hero_missiles_frame(80);
  EXPECT_EQ(fx->fight.new_missiles.size(), 2u);
}

TEST(HeroChannel, FirstStepLaunchesNothing) {
  auto fx = corridor();
  rules::Skill& s = fx->game.skills.rows[1];
  s.srvdofunc = 19;
  s.srvmissilea = "arrow";
  s.calc[0] = fx->formula("3");
  fx->fight.channel_step(s, 40);
  EXPECT_TRUE(fx->fight.new_missiles.empty());
  fx->fight.channel_step(s, 80);
  ASSERT_EQ(fx->fight.new_missiles.size(), 1u);
  EXPECT_EQ(fx->fight.new_missiles[0].end_tick, 80u + 3 * 40);
}

// The same small fight stepped twice from the same seed ends with equal missiles and words.
TEST(MissileFlight, SeededRunsRepeat) {
  for (std::uint32_t seed = 0; seed < 1000; seed += 97) {
    std::vector<std::uint32_t> words[2];
    std::vector<float> xs[2];
    for (int run_index = 0; run_index < 2; ++run_index) {
      auto fx = corridor();
      fx->rng = rules::Rng(seed, 666);
      fx->fight.rng = &fx->rng;
      MissilesRow& row = fx->game.missiles["arrow"];
      row.collide_kill = false;
      row.p_clt_do_func = 55;
      std::vector<Foe> foes;
      Missile m = hero_arrow(*fx, row);
      m.sub_row = &fx->game.missiles["arrow"];
      m.vx = 0.5f;
      fx->fight.missiles.push_back(m);
      for (std::uint32_t t = 0; t < 100; ++t) {
        fx->fight.hero_missiles_frame(t * 40);
        update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, t * 40, fx->fight);
        for (Missile& n : fx->fight.new_missiles) fx->fight.missiles.push_back(std::move(n));
        fx->fight.new_missiles.clear();
      }
      words[run_index] = {fx->rng.low, fx->rng.high,
                          static_cast<std::uint32_t>(fx->fight.missiles.size())};
      for (const Missile& n : fx->fight.missiles) xs[run_index].push_back(n.x);
    }
    EXPECT_EQ(words[0], words[1]) << seed;
    EXPECT_EQ(xs[0], xs[1]) << seed;
  }
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(MissileFlight, CloudHitsOneFoePerFrame) {
  auto fx = corridor();
  MissilesRow& row = fx->game.missiles["cloud"];
  row.p_srv_do_func = 5;
  row.collide_kill = false;
  const SubtilePoint h = fx->level.at('h');
  Missile m;
  m.row = &row;
  m.x = centre(h.x + 2);
  m.y = centre(h.y);
  m.end_tick = 4000;
  m.own_damage = rules::SkillDamage{};
  m.own_damage->element_type = 0;
  m.own_damage->element_min = 512;
  m.own_damage->element_max = 512;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  fx->fight.missiles.push_back(m);
  std::vector<Foe> foes = {foe_at(m.x, m.y, nullptr, 901), foe_at(m.x + 0.1f, m.y, nullptr, 902)};
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 40, fx->fight);
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 41, fx->fight);  // same frame
  EXPECT_EQ(foes[0].queued_hits.size(), 1u);
  EXPECT_EQ(foes[1].queued_hits.size(), 0u);
  EXPECT_EQ(foes[0].pending_damage, 2);
  // The next frame drops the old frame's entries: the first foe may be hit again.
  update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 80, fx->fight);
  EXPECT_EQ(foes[0].queued_hits.size(), 2u);
  EXPECT_EQ(foes[1].queued_hits.size(), 0u);
  ASSERT_EQ(fx->fight.missiles.size(), 1u);
  EXPECT_EQ(*fx->fight.missiles[0].units_hit, (std::vector<std::int32_t>{frame_hit_entry(2, 0)}));
}

}  // namespace
}  // namespace krv::game
