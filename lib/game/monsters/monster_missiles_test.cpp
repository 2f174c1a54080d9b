// Missiles a monster launches and the direction and trail tests of missiles.
#include "game/monsters/monster_missiles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kTick = 4000;

struct Launch : testing::Test {
  Launch() {
    MissilesRow bolt;
    bolt.name = "bolt";
    bolt.vel = 10;
    bolt.vel_lev = 8;
    bolt.range = 6;
    bolt.min_damage = 512;
    bolt.max_damage = 300;  // below the minimum once shifted: raised to it
    bolt.e_type = 1;
    bolt.e_min = 4;
    bolt.e_max = 6;
    game.missiles["bolt"] = bolt;

    rules::Skill strike;
    strike.id = 1;
    strike.skill = "Strike";
    strike.min_dam = 3;
    strike.max_dam = 5;
    strike.e_type = 2;
    strike.e_min = 7;
    strike.e_max = 9;
    rules::Skill slower;
    slower.id = 2;
    slower.skill = "Slower";
    slower.auratargetstate = "slowmissiles";
    slower.aurastat = {161, -1, -1, -1, -1, -1};
    std::string error;
    slower.aurastatcalc[0] = rules::compile_calc("50", game.skills.calc_names, &error);
    game.skills.rows = {rules::Skill{}, strike, slower};
    game.skills.name_index = {{"Strike", 1}, {"Slower", 2}};

    m.id = 41;
    m.side = 2;
    m.stats.level = 7;
    m.stats.a1_rating = 90;
    m.motion.x = fixed_from_subtile(10);
    m.motion.y = fixed_from_subtile(20);
    own = spot_from_fixed(m.motion.x, m.motion.y);
  }
  GameData game;
  Monster m;
  TileSpot own;
  std::vector<Missile> missiles;
};

TEST_F(Launch, RecordFromTheRow) {
  fire_missile(game, m, "bolt", 3.0f, 4.0f, kTick, missiles, 4, nullptr);
  ASSERT_EQ(missiles.size(), 1u);
  const Missile& b = missiles[0];
  EXPECT_EQ(b.row, &game.missiles.at("bolt"));
  EXPECT_EQ(b.x, own.x);
  EXPECT_EQ(b.y, own.y);
  // (10 + 8 x 4 / 8) x 256 x 75 / 100 = 2688 in 1/256, along (0.6, 0.8).
  const float v = 2688.0f * 5.0f / 4096.0f;
  EXPECT_NEAR(b.vx, 0.6f * v, 1e-5f);
  EXPECT_NEAR(b.vy, 0.8f * v, 1e-5f);
  EXPECT_EQ(b.direction, direction_toward(own.x, own.y, 3.0f, 4.0f));
  EXPECT_EQ(b.start_tick, kTick);
  EXPECT_EQ(b.end_tick, kTick + 6 * 40);
  EXPECT_EQ(b.stats.level, 7);
  EXPECT_EQ(b.stats.a1_rating, 90);
  EXPECT_TRUE(b.stats.always_hits);  // ToHit clear
  EXPECT_EQ(b.stats.a2_min, 2);
  EXPECT_EQ(b.stats.a2_max, 2);
  EXPECT_FALSE(b.stats.no_physical_damage);
  EXPECT_EQ(b.stats.elem[0].kind, 1);
  EXPECT_EQ(b.stats.elem[0].type, "A2");
  EXPECT_EQ(b.level, 4);
  EXPECT_EQ(b.shooter_id, 41);
  EXPECT_EQ(b.shooter_side, 2);
  EXPECT_EQ(b.skill, -1);
  EXPECT_EQ(b.target_point, (TileSpot{own.x + 3.0f, own.y + 4.0f}));
  EXPECT_EQ(b.aim_point, b.target_point);
  ASSERT_NE(b.units_hit, nullptr);
  EXPECT_TRUE(b.units_hit->empty());
}

TEST_F(Launch, SkillDamageOnlyWhenTheRowNamesASkill) {
  const rules::Skill& strike = game.skills.rows[1];
  fire_missile(game, m, "bolt", 1.0f, 0.0f, kTick, missiles, 2, &strike);
  game.missiles["bolt"].skill = "Strike";
  fire_missile(game, m, "bolt", 1.0f, 0.0f, kTick, missiles, 2, &strike);
  ASSERT_EQ(missiles.size(), 2u);
  EXPECT_EQ(missiles[0].skill, 1);  // the skill id is kept either way
  EXPECT_EQ(missiles[0].stats.a2_min, 2);
  EXPECT_EQ(missiles[0].stats.elem[0].kind, 1);
  EXPECT_EQ(missiles[1].stats.a2_min, 3);
  EXPECT_EQ(missiles[1].stats.a2_max, 5);
  EXPECT_FALSE(missiles[1].stats.no_physical_damage);
  EXPECT_EQ(missiles[1].stats.elem[0].kind, 2);
}

TEST_F(Launch, EdgeCases) {
  game.missiles["bolt"].range = 0;
  game.missiles["bolt"].min_damage = 0;
  fire_missile(game, m, "bolt", 0.0f, 0.0f, kTick, missiles, 1, nullptr);
  fire_missile(game, m, "none", 1.0f, 1.0f, kTick, missiles, 1, nullptr);
  ASSERT_EQ(missiles.size(), 1u);
  EXPECT_EQ(missiles[0].direction, 0);
  EXPECT_EQ(missiles[0].vx, 0.0f);
  EXPECT_EQ(missiles[0].vy, 0.0f);
  EXPECT_EQ(missiles[0].end_tick, kTick + 40);  // a Range of 0 still lives a frame
  EXPECT_TRUE(missiles[0].stats.no_physical_damage);

  game.missiles["bolt"].range = kMax32;
  game.missiles["bolt"].vel = kMax32;
  game.missiles["bolt"].vel_lev = kMax32;
  fire_missile(game, m, "bolt", 1.0f, 0.0f, kTick, missiles, kMax32, nullptr);
  ASSERT_EQ(missiles.size(), 2u);
  EXPECT_EQ(missiles[1].end_tick, kTick + static_cast<std::uint32_t>(kMax32) * 40u);
}

TEST_F(Launch, SlowedOnlyWhenTheRowCanBeSlowed) {
  m.states = {monster_effect(2, 1, kTick + 1, false)};
  fire_missile(game, m, "bolt", 1.0f, 0.0f, kTick, missiles, 0, nullptr);
  game.missiles["bolt"].can_slow = true;
  fire_missile(game, m, "bolt", 1.0f, 0.0f, kTick, missiles, 0, nullptr);
  ASSERT_EQ(missiles.size(), 2u);
  EXPECT_NEAR(missiles[0].vx, 1920.0f * 5.0f / 4096.0f, 1e-5f);
  EXPECT_NEAR(missiles[1].vx, 960.0f * 5.0f / 4096.0f, 1e-5f);
}

TEST_F(Launch, OffsetMovesTheMissileAndAimsPastIt) {
  fire_missile_offset(game, m, "bolt", 2.0f, -1.0f, kTick, missiles, 1, nullptr);
  fire_missile_offset(game, m, "none", 2.0f, -1.0f, kTick, missiles, 1, nullptr);
  ASSERT_EQ(missiles.size(), 1u);
  const Missile& b = missiles[0];
  EXPECT_FLOAT_EQ(b.x, own.x + 2.0f);
  EXPECT_FLOAT_EQ(b.y, own.y - 1.0f);
  EXPECT_FLOAT_EQ(b.target_point.x, b.x + 0.2f);
  EXPECT_FLOAT_EQ(b.target_point.y, b.y + 0.2f);
  EXPECT_EQ(b.aim_point, b.target_point);
  EXPECT_EQ(b.direction, direction_toward(own.x, own.y, 0.2f, 0.2f));
}

TEST_F(Launch, FollowUpFromAParent) {
  Missile parent;
  parent.level = 3;
  parent.stats.level = 9;
  parent.shooter_id = 5;
  parent.shooter_side = 1;
  parent.units_hit = std::make_shared<std::vector<std::int32_t>>(1, 7);
  MissilesRow row = game.missiles.at("bolt");
  row.lev_range = 2;
  row.range = 5;
  const Missile f = make_missile(parent, row, 1.0f, 2.0f, 0.5f, -0.5f, kTick);
  EXPECT_EQ(f.row, &row);
  EXPECT_EQ(f.x, 1.0f);
  EXPECT_EQ(f.vy, -0.5f);
  EXPECT_EQ(f.direction, direction_toward(1.0f, 2.0f, 0.5f, -0.5f));
  EXPECT_EQ(f.end_tick, kTick + (2 * 3 + 5) * 40);
  EXPECT_EQ(f.stats.level, 9);
  EXPECT_EQ(f.level, 3);
  EXPECT_EQ(f.shooter_id, 5);
  EXPECT_EQ(f.shooter_side, 1);
  EXPECT_EQ(f.stats.a2_min, 2);
  EXPECT_EQ(f.stats.elem[0].kind, 1);
  ASSERT_NE(f.units_hit, nullptr);
  EXPECT_NE(f.units_hit, parent.units_hit);
  EXPECT_TRUE(f.units_hit->empty());
  EXPECT_EQ(f.skill, -1);
  EXPECT_EQ(f.room_rng, rules::Rng(0, 666));

  row.lev_range = kMax32;
  row.range = kMax32;
  parent.level = kMax32;
  EXPECT_EQ(make_missile(parent, row, 0, 0, 0, 0, kTick).end_tick,
            kTick + static_cast<std::uint32_t>(kMax32) * 40u);
}

TEST(MissileDirections, TowardUsesTheDeltaUpTo101Hundredths) {
  // A delta just crossing a sub-tile row: the scaled delta points straight along x, the cells
  // one row down.
  const float y = 0.19999f;
  const std::int32_t along = rules::direction_to(0, 0, 255, 0);
  const std::int32_t cells = rules::direction_to(0, 0, 5, 1);
  ASSERT_NE(along, cells);
  EXPECT_EQ(direction_toward(0.0f, y, 1.01f, 1e-4f), along);
  EXPECT_EQ(direction_toward(0.0f, y, 1.02f, 1e-4f), cells);
}

TEST(MissileDirections, OfDelta) {
  const struct {
    float dx;
    float dy;
    std::int32_t x;
    std::int32_t y;
  } cases[] = {
      {1.0f, 0.0f, 255, 0},     {0.0f, -3.0f, 0, -255}, {2.0f, -1.0f, 255, -128},
      {-2.0f, 1.0f, -255, 128}, {4.0f, 1.0f, 255, 64},  {-0.5f, -0.5f, -255, -255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(direction_of_delta(c.dx, c.dy), rules::direction_to(0, 0, c.x, c.y))
        << c.dx << "," << c.dy;
  }
  EXPECT_EQ(direction_of_delta(0.0f, 0.0f), 0);
  EXPECT_EQ(direction_of_delta(std::nanf(""), 1.0f), 0);
  EXPECT_EQ(direction_of_delta(INFINITY, 1.0f), 0);
}

TEST(MissileTrail, TouchesBySizes) {
  Level level;
  level.origin_x = 2;
  level.origin_y = 3;
  MissilesRow row;
  Missile m;
  m.row = &row;
  // The unit at tile (1.0, 1.0): sub-tile (5, 5), (15, 20) in the world.
  const struct {
    std::int32_t m;
    std::int32_t u;
    std::int32_t a;
    std::int32_t b;
    bool touches;
  } cases[] = {
      {1, 1, 0, 0, true},  {1, 1, 1, 0, false},  {1, 2, 1, 0, true},  {2, 1, 1, 1, false},
      {1, 3, 1, 1, true},  {3, 1, 2, 0, false},  {2, 2, 2, 0, true},  {2, 2, 2, 1, false},
      {2, 3, 2, 1, true},  {3, 2, 1, 2, true},   {2, 3, 2, 2, false}, {3, 3, 2, 2, true},
      {3, 3, 3, 0, false}, {3, 7, 2, 2, true},   {0, 1, 0, 0, false}, {4, 1, 0, 0, false},
      {1, 0, 0, 0, false}, {2, -1, 0, 0, false},
  };
  for (const auto& c : cases) {
    row.size = c.m;
    m.motion.visited = {{100, 100}, {15 + c.a, 20 - c.b}};
    EXPECT_EQ(missile_path_touches(level, m, 1.0f, 1.0f, c.u), c.touches)
        << c.m << "/" << c.u << " at " << c.a << "," << c.b;
  }
  Missile rowless;
  rowless.motion.visited = {{15, 20}};
  EXPECT_TRUE(missile_path_touches(level, rowless, 1.0f, 1.0f, 1));
  rowless.motion.visited = {{16, 20}};
  EXPECT_FALSE(missile_path_touches(level, rowless, 1.0f, 1.0f, 1));
  EXPECT_FALSE(missile_path_touches(level, Missile{}, 1.0f, 1.0f, 1));  // no trail
  level.origin_x = kMax32;
  EXPECT_FALSE(missile_path_touches(level, rowless, 1.0f, 1.0f, 1));
}

}  // namespace
}  // namespace krv::game
