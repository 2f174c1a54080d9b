#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/hero/missile_flight.hpp"
#include "game/items/hero_stats.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

// A wide floor between walls; '#' blocks every mask.
constexpr const char* kHall =
    "############################################################\n"
    "#h.........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "############################################################\n";

float centre(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

// Speed in tiles per second of a row with "Vel" v and "VelLev" 8 at the level.
float speed(std::int32_t vel, std::int32_t level) {
  return static_cast<float>((vel + level) * 192) * 5.0f / 4096.0f;
}

MissilesRow child_row(const char* name, std::int32_t vel) {
  MissilesRow r;
  r.name = name;
  r.vel = vel;
  r.vel_lev = 8;
  r.range = 1;
  return r;
}

struct Hall {
  std::unique_ptr<test::FightFixture> fx;
  std::vector<Foe> foes;

  Hall() {
    test::FightSetup setup;
    setup.picture = kHall;
    fx = test::make_fight(setup);
  }

  // A still monster missile of the row at sub-tile (sx, sy), its room generator already seeded.
  Missile parent(const MissilesRow& row, std::int32_t sx, std::int32_t sy, rules::Rng g) const {
    Missile m;
    m.row = &row;
    m.x = centre(sx);
    m.y = centre(sy);
    m.end_tick = 40 * 1000;
    m.level = 3;
    m.shooter_id = 7;
    m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    m.room_rng = g;
    m.room_rng_seeded = true;
    return m;
  }

  // One step at the tick; returns the missiles made in it (those starting at the tick).
  std::vector<Missile> step(std::uint32_t tick) {
    update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, tick, fx->fight);
    std::vector<Missile> made;
    for (std::size_t i = 1; i < fx->fight.missiles.size(); ++i) {
      if (fx->fight.missiles[i].start_tick == tick) made.push_back(fx->fight.missiles[i]);
    }
    return made;
  }
  Missile& first() { return fx->fight.missiles.front(); }
};

void expect_heading(const Missile& p, float ox, float oy, float v) {
  const float d = std::max(0.01f, std::hypot(ox, oy));
  EXPECT_NEAR(p.vx, ox / d * v, 1e-4f);
  EXPECT_NEAR(p.vy, oy / d * v, 1e-4f);
}

TEST(ClientChildren, SparksEveryThirdFrameFromFourRoomDraws) {
  Hall h;
  MissilesRow spark = child_row("spark", 32);
  MissilesRow row;
  row.name = "bolt";
  row.p_clt_do_func = 55;
  Missile m = h.parent(row, 20, 2, rules::Rng(4242, 666));
  m.sub_row = &spark;
  h.fx->fight.missiles.push_back(m);
  rules::Rng g(4242, 666);
  for (std::int32_t f = 0; f < 7; ++f) {
    const auto made = h.step(40u * static_cast<std::uint32_t>(f));
    if (f % 3 != 0) {
      EXPECT_TRUE(made.empty()) << f;
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << f;
    const std::uint32_t r1 = g.next(), r2 = g.next(), r3 = g.next(), r4 = g.next();
    const std::int32_t cx = 20 + static_cast<std::int32_t>(r3 & 1u) - 1;
    const std::int32_t cy = 2 + static_cast<std::int32_t>(r4 & 1u) - 1;
    const std::int32_t ox = static_cast<std::int32_t>(r1 % 20u) - 10;
    const std::int32_t oy = static_cast<std::int32_t>(r2 % 20u) - 10;
    const Missile& p = made[0];
    EXPECT_TRUE(p.visual_only);
    EXPECT_FLOAT_EQ(p.x, centre(cx));
    EXPECT_FLOAT_EQ(p.y, centre(cy));
    ASSERT_TRUE(p.aim_point.has_value());
    EXPECT_FLOAT_EQ(p.aim_point->x, centre(cx + ox));
    EXPECT_FLOAT_EQ(p.aim_point->y, centre(cy + oy));
    // The speed is taken at level 0, not the parent's.
    expect_heading(p, static_cast<float>(ox), static_cast<float>(oy), speed(32, 0));
  }
  EXPECT_EQ(h.first().room_rng, g);
}

TEST(ClientChildren, TwoCountersEachWithTheirOwnDraws) {
  Hall h;
  MissilesRow c1 = child_row("c1", 32);
  MissilesRow c2 = child_row("c2", 16);
  MissilesRow row;
  row.name = "storm";
  row.p_clt_do_func = 26;
  row.clt_param = {2, 3, 4, 0, 0};
  row.clt_sub_missile1_row = &c1;
  row.clt_sub_missile2_row = &c2;
  h.fx->fight.missiles.push_back(h.parent(row, 30, 2, rules::Rng(99, 666)));
  rules::Rng g(99, 666);
  // count_a and count_b start at 0: C1 on frames 0, 2, 4; C2 on frames 0, 3.
  const std::vector<std::vector<const MissilesRow*>> expected = {{&c1, &c2}, {},    {&c1},
                                                                 {&c2},      {&c1}, {}};
  for (std::size_t f = 0; f < expected.size(); ++f) {
    const auto made = h.step(40u * static_cast<std::uint32_t>(f) + 5u);
    ASSERT_EQ(made.size(), expected[f].size()) << f;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const Missile& p = made[i];
      EXPECT_EQ(p.row, expected[f][i]);
      if (p.row == &c2) g.next();  // dropped
      const SubtilePoint o = random_ring_offset(g, 4);
      EXPECT_EQ(p.offset_x, o.x);
      EXPECT_EQ(p.offset_y, o.y);
      EXPECT_TRUE(p.visual_only);
      EXPECT_EQ(p.cell_x, 30);
      EXPECT_EQ(p.cell_y, 2);
      ASSERT_TRUE(p.aim_point.has_value());
      EXPECT_FLOAT_EQ(p.aim_point->x, centre(30) + static_cast<float>(o.x) / 5.0f);
      EXPECT_FLOAT_EQ(p.aim_point->y, centre(2) + static_cast<float>(o.y) / 5.0f);
      // Children move at the parent's level 3.
      expect_heading(p, static_cast<float>(o.x), static_cast<float>(o.y), speed(p.row->vel, 3));
      if (p.row == &c2) {
        EXPECT_EQ(p.count_a, static_cast<std::int32_t>(g.next() % 5u));
      }
    }
  }
  EXPECT_EQ(h.first().room_rng, g);
}

TEST(ClientChildren, WanderTurnsItsOffsetTowardZero) {
  Hall h;
  MissilesRow c1 = child_row("trail", 0);
  MissilesRow row;
  row.name = "wisp";
  row.p_clt_do_func = 27;
  row.clt_param = {2, 0, 0, 0, 0};
  row.clt_sub_missile1_row = &c1;
  Missile m = h.parent(row, 12, 2, rules::Rng(31337, 666));
  m.cell_x = 11;  // not its sub-tile: the first frame drops a child
  m.offset_x = 1;
  m.offset_y = 6;
  h.fx->fight.missiles.push_back(m);
  rules::Rng g(31337, 666);
  std::int64_t a = 1, b = 6;
  for (std::int32_t f = 0; f < 12; ++f) {
    const auto made = h.step(40u * static_cast<std::uint32_t>(f));
    ASSERT_EQ(made.size(), f == 0 ? 1u : 0u) << f;
    if (f == 0) {
      EXPECT_EQ(made[0].row, &c1);
      EXPECT_TRUE(made[0].visual_only);
      EXPECT_FLOAT_EQ(made[0].x, centre(12));
      EXPECT_FLOAT_EQ(made[0].y, centre(2));
    }
    Missile& w = h.first();
    if (f % 2 != 0) continue;
    const std::uint32_t d = g.next();
    const std::int64_t a0 = a, b0 = b;
    // Division toward zero, both from the old pair.
    if ((d & 3u) == 0) {
      a = (a0 - b0) * 3 / 4;
      b = (a0 + b0) * 3 / 4;
    } else if ((d & 3u) == 2) {
      a = (a0 + b0) * 3 / 4;
      b = (b0 - a0) * 3 / 4;
    }
    EXPECT_EQ(w.offset_x, a) << f;
    EXPECT_EQ(w.offset_y, b) << f;
    ASSERT_TRUE(w.new_aim.has_value());
    EXPECT_FLOAT_EQ(w.new_aim->x, centre(12 + static_cast<std::int32_t>(a)));
    EXPECT_FLOAT_EQ(w.new_aim->y, centre(2 + static_cast<std::int32_t>(b)));
    EXPECT_EQ(w.cell_x, 12);
    EXPECT_EQ(w.cell_y, 2);
  }
  EXPECT_EQ(h.first().room_rng, g);
}

TEST(ClientChildren, ScatterOnItsFramesWithAndWithoutDraws) {
  struct Case {
    std::int32_t n;       // "CltParam4"
    std::int32_t copies;  // "CltParam3"
  };
  for (const Case c : {Case{2, 3}, Case{0, 2}, Case{-1, 2}, Case{5, -4}}) {
    Hall h;
    MissilesRow c1 = child_row("ash", 0);
    MissilesRow c2 = child_row("boom", 0);
    MissilesRow row;
    row.name = "meteor";
    row.p_clt_do_func = 51;
    row.prog_sound = 17;
    row.clt_param = {1, 2, c.copies, c.n, 0};
    row.clt_sub_missile1_row = &c1;
    row.clt_sub_missile2_row = &c2;
    h.fx->fight.missiles.push_back(h.parent(row, 25, 2, rules::Rng(5, 666)));
    rules::Rng g(5, 666);
    EXPECT_TRUE(h.step(0).empty());
    const auto one = h.step(40);
    const std::size_t copies = static_cast<std::size_t>(std::max(0, c.copies));
    ASSERT_EQ(one.size(), 1 + copies) << c.n;
    EXPECT_FLOAT_EQ(one[0].x, centre(25));
    for (std::size_t i = 1; i < one.size(); ++i) {
      std::int32_t px = 25 - c.n, py = 2 - c.n;
      if (2 * c.n >= 0) {
        const auto span = static_cast<std::uint32_t>(2 * c.n + 1);
        px += static_cast<std::int32_t>(g.next() % span);
        py += static_cast<std::int32_t>(g.next() % span);
      }
      EXPECT_EQ(one[i].row, &c1);
      EXPECT_TRUE(one[i].visual_only);
      EXPECT_FLOAT_EQ(one[i].x, centre(px)) << c.n << " " << i;
      EXPECT_FLOAT_EQ(one[i].y, centre(py)) << c.n << " " << i;
    }
    EXPECT_EQ(h.first().room_rng, g) << c.n;
    const auto two = h.step(80);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].row, &c2);
    EXPECT_TRUE(two[0].visual_only);
    EXPECT_EQ(two[0].launch_sound, 17);
    EXPECT_TRUE(h.step(120).empty());
  }
}

TEST(MissileBursts, HitBurstOnlyWhenEndedBeforeItsRange) {
  MissilesRow shard = child_row("shard", 32);
  MissilesRow row;
  row.name = "orb";
  row.p_clt_hit_func = 33;
  row.c_hit_par = {1, 0, 0};  // held to 3
  row.clt_hit_sub_missile_row = {&shard, nullptr};
  struct Case {
    std::int32_t count;
    bool range_over;
    bool always;
    std::size_t children;
  };
  for (const Case c :
       {Case{12, false, false, 12}, Case{0, false, false, 0}, Case{-3, false, false, 0},
        Case{4, true, false, 0}, Case{4, true, true, 4}}) {
    Hall h;
    row.always_explode = c.always;
    // On the west wall it ends at once; with its range over it ends on the floor.
    Missile m = h.parent(row, c.range_over ? 10 : 0, 2, rules::Rng(808, 666));
    m.count_a = c.count;
    if (c.range_over) m.end_tick = 40;
    h.fx->fight.missiles.push_back(m);
    update_missiles(h.fx->level.level, h.fx->fight.missiles, h.foes, h.fx->rng, 40, h.fx->fight);
    const auto& made = h.fx->fight.missiles;
    ASSERT_EQ(made.size(), c.children) << c.count;
    rules::Rng g(808, 666);
    for (const Missile& p : made) {
      g.next();
      std::int32_t ox = static_cast<std::int32_t>(g.next() % 7u) - 3;
      const std::int32_t oy = static_cast<std::int32_t>(g.next() % 7u) - 3;
      if (ox == 0 && oy == 0) {
        ox = 1 + static_cast<std::int32_t>(g.below(3));
      }
      EXPECT_EQ(p.row, &shard);
      EXPECT_TRUE(p.visual_only);
      EXPECT_EQ(p.offset_x, ox);
      EXPECT_EQ(p.offset_y, oy);
      EXPECT_EQ(p.cell_x, c.range_over ? 10 : 0);
      EXPECT_EQ(p.cell_y, 2);
      ASSERT_TRUE(p.aim_point.has_value());
      EXPECT_FLOAT_EQ(p.aim_point->x, m.x + static_cast<float>(ox) / 5.0f);
      EXPECT_FLOAT_EQ(p.aim_point->y, m.y + static_cast<float>(oy) / 5.0f);
      expect_heading(p, static_cast<float>(ox), static_cast<float>(oy), speed(32, 3));
    }
  }
}

TEST(MissileBursts, EndBurstAimsFromItsOwnSeed) {
  MissilesRow h_row = child_row("drop", 32);
  MissilesRow row;
  row.name = "rain";
  row.p_srv_hit_func = 58;
  row.s_hit_par1 = 0;  // b = 1
  row.hit_sub_missile1_row = &h_row;
  bool saw_centre = false;
  for (std::int32_t cx = 2; cx < 58; ++cx) {
    Hall h;
    Missile m = h.parent(row, cx, 2, rules::Rng(1, 666));
    m.end_tick = 40;
    h.fx->fight.missiles.push_back(m);
    update_missiles(h.fx->level.level, h.fx->fight.missiles, h.foes, h.fx->rng, 40, h.fx->fight);
    ASSERT_EQ(h.fx->fight.missiles.size(), 1u) << cx;
    const Missile& p = h.fx->fight.missiles[0];
    rules::Rng g(static_cast<std::uint32_t>(cx), 666);
    std::int32_t px = cx - 1 + static_cast<std::int32_t>(g.next() % 3u);
    std::int32_t py = 2 - 1 + static_cast<std::int32_t>(g.next() % 3u);
    if (px == cx && py == 2) {  // a moving child never aims at its own sub-tile
      ++px;
      ++py;
      saw_centre = true;
    }
    const float dx = centre(px) - m.x;
    const float dy = centre(py) - m.y;
    EXPECT_EQ(p.row, &h_row);
    EXPECT_FALSE(p.visual_only);
    EXPECT_FLOAT_EQ(p.x, m.x);
    ASSERT_TRUE(p.aim_point.has_value());
    EXPECT_FLOAT_EQ(p.aim_point->x, m.x + dx) << cx;
    EXPECT_FLOAT_EQ(p.aim_point->y, m.y + dy) << cx;
    expect_heading(p, dx, dy, speed(32, 3));
  }
  EXPECT_TRUE(saw_centre);

  // No shooter, or a hit function other than 58/59: nothing.
  for (const auto& [shooter, func] : {std::pair{-1, 58}, std::pair{4, 57}}) {
    Hall h;
    row.p_srv_hit_func = func;
    Missile m = h.parent(row, 9, 2, rules::Rng(1, 666));
    m.shooter_id = shooter;
    m.end_tick = 40;
    h.fx->fight.missiles.push_back(m);
    update_missiles(h.fx->level.level, h.fx->fight.missiles, h.foes, h.fx->rng, 40, h.fx->fight);
    EXPECT_TRUE(h.fx->fight.missiles.empty()) << shooter << " " << func;
  }
}

TEST(MissileBursts, EndRingsTakeEveryStrideOfSixteen) {
  MissilesRow h_row = child_row("ring", 0);
  h_row.param = {10, 20, 0, 0};
  MissilesRow row;
  row.name = "nova";
  row.p_srv_hit_func = 59;
  row.hit_sub_missile1_row = &h_row;
  // (sHitPar1, children): 8 from the even ring, then 1, 1 + b, ... below 16.
  for (const auto& [par, children] :
       {std::pair{2, 16}, std::pair{3, 13}, std::pair{0, 23}, std::pair{20, 9}}) {
    Hall h;
    row.s_hit_par1 = par;
    Missile m = h.parent(row, 30, 2, rules::Rng(1, 666));
    m.end_tick = 40;
    h.fx->fight.missiles.push_back(m);
    update_missiles(h.fx->level.level, h.fx->fight.missiles, h.foes, h.fx->rng, 40, h.fx->fight);
    const auto& made = h.fx->fight.missiles;
    ASSERT_EQ(made.size(), static_cast<std::size_t>(children)) << par;
    const std::int32_t b = std::max(1, par);
    std::vector<std::int32_t> ks;
    for (std::int32_t k = 0; k < 16; k += 2) ks.push_back(k);
    for (std::int32_t k = 1; k < 16; k += b) ks.push_back(k);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const SubtilePoint o = kRing16[static_cast<std::size_t>(ks[i])];
      const float v = static_cast<float>(i < 8 ? 10 : 20) * 96.0f * 5.0f / 4096.0f;
      expect_heading(made[i], static_cast<float>(o.x), static_cast<float>(o.y), v);
      ASSERT_TRUE(made[i].aim_point.has_value());
      EXPECT_FLOAT_EQ(made[i].aim_point->x, centre(30 + o.x));
      EXPECT_FLOAT_EQ(made[i].aim_point->y, centre(2 + o.y));
    }
  }
}

// ---- hit effects of hero missiles ----

struct EffectFight {
  std::unique_ptr<test::FightFixture> fx;
  MissilesRow row;
  MissilesRow sub;

  explicit EffectFight(std::int32_t hit_func) {
    test::FightSetup setup;
    setup.picture = kHall;
    setup.skills = {test::skill_row(1, "s1", 0, 17), test::skill_row(2, "s2", 0, 17)};
    setup.skill_levels = std::map<std::int32_t, std::int32_t>{{1, 1}};
    setup.overlays = {{"dim", OverlayRow{}}, {"glow", OverlayRow{}}};
    fx = test::make_fight(setup);
    sub.name = "sub";
    sub.vel = 16;
    sub.range = 10;
    sub.lev_range = 2;
    row.name = "main";
    row.p_srv_hit_func = hit_func;
    row.hit_sub_missile1_row = &sub;
  }
  rules::Skill& skill() { return fx->game.skills.rows[1]; }

  // A hero missile of level 2 in the middle of the hall, far from every monster.
  Missile missile() {
    Missile m;
    m.row = &row;
    m.x = centre(40);
    m.y = centre(2);
    m.level = 2;
    m.skill = 1;
    m.hero_side = true;
    m.owner_hero = fx->hero.unit_id;
    m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    return m;
  }
  const std::vector<Missile>& hit(Missile& m, std::uint32_t tick = 400) {
    fx->fight.missile_hit_effect(m, tick, -1);
    return fx->fight.new_missiles;
  }
};

constexpr std::uint32_t kTick = 400;
std::uint32_t frames_after(std::int32_t n) { return kTick + 40u * static_cast<std::uint32_t>(n); }

TEST(MissileHitEffect, RunsOnceAndOnlyForASkillRow) {
  EffectFight e(4);
  Missile m = e.missile();
  ASSERT_EQ(e.hit(m).size(), 1u);
  EXPECT_EQ(m.frame_stamp, static_cast<std::int32_t>(kTick / 40));
  EXPECT_EQ(e.hit(m, 800).size(), 1u);  // already ran
  Missile none = e.missile();
  none.skill = -1;
  EXPECT_EQ(e.hit(none).size(), 1u);
  EXPECT_EQ(none.frame_stamp, -1);
  // Without a sub-row nothing is made, but the effect still counts as run.
  e.row.hit_sub_missile1_row = nullptr;
  Missile bare = e.missile();
  EXPECT_EQ(e.hit(bare).size(), 1u);
  EXPECT_EQ(bare.frame_stamp, static_cast<std::int32_t>(kTick / 40));
}

TEST(MissileHitEffect, SingleFollowUpsAndTheirRanges) {
  struct Case {
    std::int32_t func;
    std::int32_t par1;
    const char* calc1;
    std::int32_t e_min;
    std::int32_t frames;  // of the one sub-missile
    std::int32_t fixed;
  };
  // The usual range is level 2 x "LevRange" 2 + "Range" 10 = 14 frames.
  // clang-format off
  const Case cases[] = {
      {4, 0, "0", 0, 14, -1},   {36, 0, "0", 0, 14, -1}, {51, 0, "0", 0, 14, -1},
      {26, 7, "0", 0, 7, -1},   // "sHitPar1" itself
      {26, 0, "2", 0, 5, -1},   // calc1 held to at least 5
      {26, 0, "9", 0, 9, -1},   {56, 0, "0", 6, 14, 6},  // fixed damage from "EMin"
      {56, 0, "0", 0, 14, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    EffectFight e(c.func);
    e.row.s_hit_par1 = c.par1;
    e.sub.e_min = c.e_min;
    e.skill().calc[0] = e.fx->formula(c.calc1);
    Missile m = e.missile();
    const auto& made = e.hit(m);
    ASSERT_EQ(made.size(), 1u) << c.func;
    EXPECT_EQ(made[0].row, &e.sub);
    EXPECT_FLOAT_EQ(made[0].x, m.x);
    EXPECT_FLOAT_EQ(made[0].y, m.y);
    EXPECT_EQ(made[0].end_tick, frames_after(c.frames)) << c.func << " " << c.calc1;
    EXPECT_EQ(made[0].fixed_damage, c.fixed) << c.func;
    EXPECT_EQ(made[0].level, 2);
    EXPECT_EQ(made[0].skill, 1);
    EXPECT_TRUE(made[0].hero_side);
  }
}

TEST(MissileHitEffect, RingOfEighteenByStride) {
  const std::array<std::int32_t, 18> rx = {2,  -2, 0,  0,  -3, 0, 3, -1, 1,
                                           -1, 2,  -4, -3, -1, 0, 1, 3,  4};
  const std::array<std::int32_t, 18> ry = {-2, -2, 2,  5,  3,  3,  3,  2,  1,
                                           -1, -1, -2, -2, -3, -4, -3, -3, -2};
  struct Case {
    std::int32_t func, stride, par1, param3, param4, e_min;
    std::int32_t frames, fixed;
  };
  // clang-format off
  const Case cases[] = {
      {14, 0, 0, 3, 2, 0, 5, -1},   // (2 - 1) x 2 + 3
      {14, 4, 0, 0, 0, 0, 14, -1},  // w below 1: the usual range
      {14, 17, 0, -9, 1, 0, 14, -1},
      {47, 1, 3, 0, 0, 8, 3, 8},    // w = the radius
      {47, 5, 0, 0, 0, 0, 1, -1},   // radius aurarangecalc 0, held to 1
  };
  // clang-format on
  for (const Case& c : cases) {
    EffectFight e(c.func);
    e.row.s_hit_par1 = c.par1;
    e.row.s_hit_par2 = c.stride;
    e.sub.e_min = c.e_min;
    e.skill().param[2] = c.param3;
    e.skill().param[3] = c.param4;
    e.skill().aurarangecalc = e.fx->formula("0");
    Missile m = e.missile();
    const auto& made = e.hit(m);
    const std::int32_t step = std::max(1, c.stride);
    ASSERT_EQ(made.size(), static_cast<std::size_t>((17 / step) + 1)) << c.func << " " << c.stride;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const std::size_t k = i * static_cast<std::size_t>(step);
      EXPECT_FLOAT_EQ(made[i].x, m.x + static_cast<float>(rx[k]) / 5.0f) << k;
      EXPECT_FLOAT_EQ(made[i].y, m.y + static_cast<float>(ry[k]) / 5.0f) << k;
      EXPECT_EQ(made[i].end_tick, frames_after(c.frames)) << c.func << " " << k;
      EXPECT_EQ(made[i].fixed_damage, c.fixed);
    }
  }
}

TEST(MissileHitEffect, RingOfSixtyFourAndTheAimedFollowUp) {
  for (const auto& [stride, count] : {std::pair{0, 64}, std::pair{1, 64}, std::pair{5, 13},
                                      std::pair{64, 1}, std::pair{-3, 64}}) {
    EffectFight e(29);
    e.row.s_hit_par1 = stride;
    Missile m = e.missile();
    const auto& made = e.hit(m);
    ASSERT_EQ(made.size(), static_cast<std::size_t>(count)) << stride;
    const std::int32_t step = std::max(1, stride);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const SubtilePoint o = kRing64[i * static_cast<std::size_t>(step)];
      const TileSpot aim = subtile_center(m.x, m.y, o.x, o.y);
      ASSERT_TRUE(made[i].aim_point.has_value());
      EXPECT_FLOAT_EQ(made[i].aim_point->x, aim.x);
      EXPECT_FLOAT_EQ(made[i].aim_point->y, aim.y);
      // Heading along the offset.
      EXPECT_NEAR(made[i].vx * static_cast<float>(o.y), made[i].vy * static_cast<float>(o.x),
                  1e-4f);
      EXPECT_GT(made[i].vx * static_cast<float>(o.x) + made[i].vy * static_cast<float>(o.y), 0.0f);
      EXPECT_EQ(made[i].end_tick, frames_after(14));
    }
  }
  EffectFight e(48);
  Missile m = e.missile();
  m.target_point = TileSpot{m.x - 3.0f, m.y + 4.0f};
  const auto& made = e.hit(m);
  ASSERT_EQ(made.size(), 1u);
  const float v = 16.0f * 192.0f * 5.0f / 4096.0f;
  expect_heading(made[0], -3.0f, 4.0f, v);
}

// ---- shots that draw from the caster ----

TEST(ShootCasterDraws, ScatterAroundTheTargetThenOneByteShot) {
  struct Case {
    const char* count;   // prgcalc1
    const char* radius;  // aurarangecalc
    std::size_t shots;
    std::int32_t r;
  };
  for (const Case c : {Case{"3", "2", 3, 2}, Case{"0", "0", 1, 1}, Case{"-4", "5", 1, 5}}) {
    EffectFight e(0);
    e.fx->game.missiles["main"] = e.sub;
    const MissilesRow* row = &e.fx->game.missiles["main"];
    rules::Skill& s = e.skill();
    s.srvdofunc = 43;
    s.srvmissilea = "main";
    s.prgcalc[0] = e.fx->formula(c.count);
    s.aurarangecalc = e.fx->formula(c.radius);
    ShotRequest q;
    q.x = centre(10);
    q.y = centre(2);
    q.level = 1;
    q.target_x = centre(30);
    q.target_y = centre(2);
    rules::Rng g = e.fx->fight.caster_rng(q);
    e.fx->fight.shoot(s, kTick, q);
    const auto& made = e.fx->fight.new_missiles;
    ASSERT_EQ(made.size(), c.shots) << c.count;
    const auto span = static_cast<std::uint32_t>(2 * c.r + 1);
    for (const Missile& m : made) {
      const float px =
          q.target_x + static_cast<float>(static_cast<std::int32_t>(g.next() % span) - c.r) / 5.0f;
      const float py =
          q.target_y + static_cast<float>(static_cast<std::int32_t>(g.next() % span) - c.r) / 5.0f;
      EXPECT_EQ(m.row, row);
      EXPECT_FLOAT_EQ(m.x, q.x);
      ASSERT_TRUE(m.aim_point.has_value());
      EXPECT_FLOAT_EQ(m.aim_point->x, px);
      EXPECT_FLOAT_EQ(m.aim_point->y, py);
      EXPECT_FLOAT_EQ(m.target_point.x, q.target_x);
      const std::int32_t frames = missile_frames_to_reach(*row, px - q.x, py - q.y);
      EXPECT_EQ(m.end_tick, frames_after(frames));
    }
    EXPECT_EQ(e.fx->fight.caster_rng(q), g) << c.count;

    // 123: one draw, its low byte kept by a still missile at the target.
    e.fx->fight.new_missiles.clear();
    s.srvdofunc = 123;
    rules::Rng h = e.fx->fight.caster_rng(q);
    e.fx->fight.shoot(s, kTick, q);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].random_byte, static_cast<std::int32_t>(h.next() & 0xFFu));
    EXPECT_FLOAT_EQ(made[0].x, q.target_x);
    EXPECT_FLOAT_EQ(made[0].y, q.target_y);
    EXPECT_EQ(made[0].vx, 0.0f);
    EXPECT_EQ(made[0].vy, 0.0f);
    EXPECT_EQ(e.fx->fight.caster_rng(q), h);
  }
}

// ---- hero missiles frame by frame ----

// Runs the frame U frames after the missile's start (kTick); returns what it launched.
std::vector<Missile> frame_at(EffectFight& e, std::int32_t u) {
  e.fx->fight.new_missiles.clear();
  e.fx->fight.hero_missiles_frame(frames_after(u));
  return e.fx->fight.new_missiles;
}

Missile frame_missile(EffectFight& e, std::int32_t do_func) {
  e.row.p_srv_do_func = do_func;
  e.row.hit_sub_missile1_row = nullptr;
  e.row.sub_missile1_row = &e.sub;
  Missile m = e.missile();
  m.start_tick = kTick;
  m.end_tick = frames_after(100);
  return m;
}

TEST(HeroMissilesFrame, TrailsOnANewSubTileWithTheirRanges) {
  struct Case {
    std::int32_t func;
    const char* calc;  // "SrvCalc1", empty for none
    std::int32_t loop;
    std::int32_t frames;
  };
  // Sub-row "Range" 4, "LevRange" 3, "SubStop" - "SubStart" = 5; the missile is level 2.
  // clang-format off
  const Case cases[] = {
      {6, "", 1, 10},  {23, "", 1, 4},  {2, "", 1, 10},
      {2, "1", 1, 20},  // + 5 x (2 x 2 - 2)
      {2, "0", 1, 10},  // a formula of 0 adds nothing
      {2, "1", 0, 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    EffectFight e(0);
    e.sub.range = 4;
    e.sub.lev_range = 3;
    e.sub.sub_start = 4;
    e.sub.sub_stop = 9;
    e.sub.sub_loop = c.loop;
    e.row.srv_calc1.text = c.calc;
    if (*c.calc != '\0') e.row.srv_calc1.program = e.fx->formula(c.calc);
    e.fx->fight.missiles.push_back(frame_missile(e, c.func));
    const auto made = frame_at(e, 0);
    ASSERT_EQ(made.size(), 1u) << c.func << " " << c.calc;
    EXPECT_FLOAT_EQ(made[0].x, centre(40));
    EXPECT_EQ(made[0].vx, 0.0f);
    EXPECT_EQ(made[0].end_tick, frames_after(c.frames)) << c.func << " " << c.calc << " " << c.loop;
    EXPECT_EQ(e.fx->fight.missiles[0].cell_x, 40);
    EXPECT_EQ(e.fx->fight.missiles[0].cell_y, 2);
    EXPECT_TRUE(frame_at(e, 1).empty());  // still on the same sub-tile
  }
}

TEST(HeroMissilesFrame, HealsOnceAndOnlyWhenBelowTheMaximum) {
  for (const std::int32_t func : {29, 33}) {
    const std::size_t cur = func == 29 ? kHeroLife : kHeroMana;
    for (const bool full : {false, true}) {
      EffectFight e(0);
      e.row.param[0] = 2;
      e.row.prog_overlay = "glow";
      e.skill().calc[0] = e.fx->formula("30");
      auto& stats = e.fx->hero.stats;
      stats[cur + 1] = std::int64_t{200} << 8;
      stats[cur] = full ? stats[cur + 1] : (std::int64_t{100} << 8) + 77;
      e.fx->hero.overlays.clear();
      e.fx->fight.missiles.push_back(frame_missile(e, func));
      frame_at(e, 1);  // before "Param1"
      EXPECT_EQ(stats[cur] >> 8, full ? 200 : 100);
      frame_at(e, 2);
      // 100 + 200 x 30 / 100, the fraction dropped.
      EXPECT_EQ(stats[cur], std::int64_t{full ? 200 : 160} << 8) << func << " " << full;
      EXPECT_EQ(e.fx->hero.overlays.size(), full ? 0u : 1u);
      if (!full) {
        EXPECT_EQ(e.fx->hero.overlays[0].id, 1);
      }
      stats[cur] = std::int64_t{50} << 8;
      frame_at(e, 3);
      frame_at(e, 9);
      EXPECT_EQ(stats[cur], std::int64_t{50} << 8) << "healed twice";
    }
  }
}

TEST(HeroMissilesFrame, RotatingSprayAndEcho) {
  EffectFight e(0);
  e.sub.range = 6;
  e.row.param = {2, 5, 0, 0};
  Missile m = frame_missile(e, 15);
  m.turn_counter = 62;
  e.fx->fight.missiles.push_back(m);
  std::int32_t spin = 62;
  for (std::int32_t u = 0; u < 6; ++u) {
    const auto made = frame_at(e, u);
    if (u % 2 != 0) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << u;
    const SubtilePoint o = kRing64[static_cast<std::size_t>(spin & 63)];
    const TileSpot aim = subtile_center(m.x, m.y, o.x, o.y);
    ASSERT_TRUE(made[0].aim_point.has_value());
    EXPECT_FLOAT_EQ(made[0].aim_point->x, aim.x) << u;
    EXPECT_FLOAT_EQ(made[0].aim_point->y, aim.y) << u;
    EXPECT_EQ(made[0].end_tick, frames_after(u + 6));
    spin += 5;
    EXPECT_EQ(e.fx->fight.missiles[0].turn_counter, spin);
  }

  EffectFight f(0);
  Missile echo = frame_missile(f, 31);
  echo.vx = -1.5f;
  echo.vy = 2.0f;
  f.fx->fight.missiles.push_back(echo);
  const auto made = frame_at(f, 0);
  ASSERT_EQ(made.size(), 1u);
  expect_heading(made[0], -1.5f, 2.0f, 16.0f * 192.0f * 5.0f / 4096.0f);
  EXPECT_EQ(made[0].end_tick, frames_after(10));  // the sub-row's "Range" alone
}

TEST(HeroMissilesFrame, SpreadBurstWalksItsSeedWord) {
  EffectFight e(0);
  e.row.param = {1, 3, 0, 5};  // every frame, radius 3, while 0 < U < 5
  Missile m = frame_missile(e, 28);
  m.random_byte = 77;
  e.fx->fight.missiles.push_back(m);
  std::uint32_t seed = 77;
  for (std::int32_t u = 0; u < 7; ++u) {
    const auto made = frame_at(e, u);
    if (u == 0 || u >= 5) {
      EXPECT_TRUE(made.empty()) << u;
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << u;
    rules::Rng g(seed, 666);
    const std::int32_t dx = static_cast<std::int32_t>(g.next() % 7u) - 3;
    const std::int32_t dy = static_cast<std::int32_t>(g.next() % 7u) - 3;
    seed = g.low;
    const Missile& w = e.fx->fight.missiles[0];
    EXPECT_EQ(static_cast<std::uint32_t>(w.random_byte), seed) << u;
    ASSERT_TRUE(w.own_rng.has_value());
    EXPECT_EQ(*w.own_rng, g);
    EXPECT_FLOAT_EQ(made[0].x, m.x);
    const float fx = static_cast<float>(dx) / 5.0f;
    const float fy = static_cast<float>(dy) / 5.0f;
    if (dx != 0 || dy != 0) expect_heading(made[0], fx, fy, 16.0f * 192.0f * 5.0f / 4096.0f);
    EXPECT_EQ(made[0].end_tick, frames_after(u + missile_frames_to_reach(e.sub, fx, fy)));
  }
}

TEST(HeroMissilesFrame, FollowsALivingPetAndEndsWhenItIsGone) {
  struct Case {
    bool has_pet;
    std::int32_t life;
    const char* mode;
    bool follows;
  };
  for (const Case c :
       {Case{true, 10, "NU", true}, Case{true, 0, "NU", false}, Case{true, 10, "DT", false},
        Case{true, 10, "DD", false}, Case{false, 10, "NU", false}}) {
    EffectFight e(0);
    if (c.has_pet) {
      Fight::Hero::Pet pet;
      pet.monster.id = 321;
      pet.monster.life = c.life;
      pet.monster.mode = c.mode;
      pet.monster.motion.x = fixed_from_subtile(17);
      pet.monster.motion.y = fixed_from_subtile(3);
      e.fx->hero.pets.push_back(pet);
    }
    Missile m = frame_missile(e, 20);
    m.followed_pet = 321;
    e.fx->fight.missiles.push_back(m);
    frame_at(e, 3);
    const Missile& w = e.fx->fight.missiles[0];
    if (c.follows) {
      EXPECT_FLOAT_EQ(w.x, centre(17));
      EXPECT_FLOAT_EQ(w.y, centre(3));
      EXPECT_EQ(w.end_tick, frames_after(3) + 400u);
    } else {
      EXPECT_FLOAT_EQ(w.x, m.x) << c.life << " " << c.mode;
      EXPECT_EQ(w.end_tick, frames_after(3)) << c.life << " " << c.mode;
    }
  }
}

TEST(HeroMissilesFrame, PeriodicChildLaunchedByTheNamedSkill) {
  struct Case {
    const char* skill;  // the sub-row's "Skill"
    std::int32_t launcher;
  };
  for (const Case c : {Case{"", 1}, Case{"s2", 2}, Case{"nobody", 1}}) {
    EffectFight e(0);
    e.sub.skill = c.skill;
    e.row.param[0] = 3;
    Missile m = frame_missile(e, 26);
    m.x += 0.07f;  // off the centre of its sub-tile
    e.fx->fight.missiles.push_back(m);
    for (std::int32_t u = 0; u < 7; ++u) {
      const auto made = frame_at(e, u);
      ASSERT_EQ(made.size(), u % 3 == 0 ? 1u : 0u) << u;
      if (made.empty()) continue;
      EXPECT_EQ(made[0].skill, c.launcher) << c.skill;
      EXPECT_FLOAT_EQ(made[0].x, centre(40));
      EXPECT_EQ(made[0].end_tick, frames_after(u + 14));
    }
  }
}

TEST(HeroMissilesFrame, EndEffectRunsInTheLastFrameOnly) {
  for (const auto& [hit_func, makes] :
       {std::pair{4, true}, std::pair{51, true}, std::pair{5, false}}) {
    EffectFight e(hit_func);
    Missile m = e.missile();
    m.start_tick = kTick;
    m.end_tick = frames_after(3);
    e.fx->fight.missiles.push_back(m);
    EXPECT_TRUE(frame_at(e, 1).empty());
    EXPECT_EQ(frame_at(e, 2).size(), makes ? 1u : 0u) << hit_func;
    EXPECT_TRUE(frame_at(e, 3).empty());  // ran once
  }
}

// ---- starting a skill toward a point ----

TEST(HeroSkillAt, ModeByAnimationAndTheRefusals) {
  struct Case {
    const char* anim;
    const char* seqtrans;
    std::int32_t do_func;
    std::int32_t mode;
  };
  // clang-format off
  const Case cases[] = {
      {"A1", "", 17, 7}, {"TH", "", 17, 7}, {"SQ", "SC", 17, 10}, {"SC", "", 17, 10},
      {"", "", 17, 10},
      {"SQ", "", 17, 7},  // a sequence skill without sequence frames
      {"A1", "", 19, 7},  // a channel: its end set, its started mark cleared
  };
  // clang-format on
  for (const Case& c : cases) {
    EffectFight e(0);
    e.fx->game.missiles["main"] = e.sub;
    rules::Skill& s = e.skill();
    s.srvdofunc = c.do_func;
    s.srvmissilea = "main";
    s.anim = c.anim;
    s.seqtrans = c.seqtrans;
    Fight::Hero& h = e.fx->hero;
    h.action_started = 1;
    h.channel.started = 1;
    const float px = centre(30);
    const float py = centre(2);
    ASSERT_TRUE(e.fx->fight.hero_skill_at(1, px, py, kTick)) << c.anim << " " << c.seqtrans;
    EXPECT_EQ(h.mode, c.mode) << c.anim << " " << c.seqtrans;
    EXPECT_EQ(h.skill, 1);
    EXPECT_FLOAT_EQ(h.channel.x, px);
    EXPECT_FLOAT_EQ(h.channel.y, py);
    EXPECT_EQ(h.action_started, 0);
    if (c.do_func == 19) {
      EXPECT_EQ(h.channel.end_tick, kTick + 800u);
      EXPECT_EQ(h.channel.started, 0);
    }
    // Already in a mode: refused, nothing changed.
    EXPECT_FALSE(e.fx->fight.hero_skill_at(1, centre(5), py, kTick + 40u));
    EXPECT_FLOAT_EQ(h.channel.x, px);
  }

  EffectFight e(0);
  rules::Skill& s = e.skill();
  s.srvdofunc = 17;
  s.srvmissilea = "";  // neither a missile nor a target skill
  EXPECT_FALSE(e.fx->fight.hero_skill_at(1, centre(30), centre(2), kTick));
  EXPECT_EQ(e.fx->hero.mode, -1);
  for (const std::int32_t id : {-1, 99})
    EXPECT_FALSE(e.fx->fight.hero_skill_at(id, 1.0f, 1.0f, kTick));
}

}  // namespace
}  // namespace krv::game
