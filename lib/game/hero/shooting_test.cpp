#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/fight/fight.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/item.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

// ---- pure rules ----

TEST(MissilePatterns, RingsHoldTheListedEntries) {
  EXPECT_EQ(kRing64[0], (SubtilePoint{30, 0}));
  EXPECT_EQ(kRing64[1], (SubtilePoint{29, 2}));
  EXPECT_EQ(kRing64[3], (SubtilePoint{28, 8}));
  EXPECT_EQ(kRing64[8], (SubtilePoint{21, 21}));
  EXPECT_EQ(kRing64[16], (SubtilePoint{0, 30}));
  EXPECT_EQ(kRing64[17], (SubtilePoint{-2, 29}));
  EXPECT_EQ(kRing64[32], (SubtilePoint{-30, 0}));
  EXPECT_EQ(kRing64[48], (SubtilePoint{0, -30}));
  EXPECT_EQ(kRing64[63], (SubtilePoint{29, -2}));
  // Every entry is the truncated cosine and sine.
  for (std::size_t k = 0; k < 64; ++k) {
    const double a = static_cast<double>(k) * 5.625 * 3.14159265358979323846 / 180.0;
    EXPECT_EQ(kRing64[k].x, static_cast<std::int32_t>(std::trunc(30.0 * std::cos(a)))) << k;
    EXPECT_EQ(kRing64[k].y, static_cast<std::int32_t>(std::trunc(30.0 * std::sin(a)))) << k;
  }
  const std::int32_t x16[] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
  const std::int32_t y16[] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(kRing16[i], (SubtilePoint{x16[i], y16[i]})) << i;
  const std::int32_t x18[] = {2, -2, 0, 0, -3, 0, 3, -1, 1, -1, 2, -4, -3, -1, 0, 1, 3, 4};
  const std::int32_t y18[] = {-2, -2, 2, 5, 3, 3, 3, 2, 1, -1, -1, -2, -2, -3, -4, -3, -3, -2};
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(kRing18[i], (SubtilePoint{x18[i], y18[i]})) << i;
}

TEST(MissilePatterns, PerpendicularLineCells) {
  // A shot along +x from (0, 0) to (10, 0): the step is (0, -1), the line runs up through the
  // target from y + 2 (total 5), two outer, one inner, two outer.
  std::vector<LineCell> cells = perpendicular_line(0, 0, 10, 0, 5, 1);
  ASSERT_EQ(cells.size(), 5u);
  const std::vector<LineCell> want = {
      {10, 2, true}, {10, 1, true}, {10, 0, false}, {10, -1, true}, {10, -2, true}};
  EXPECT_EQ(cells, want);
  // Inner 0 marks every cell inner.
  cells = perpendicular_line(0, 0, 10, 0, 4, 0);
  ASSERT_EQ(cells.size(), 4u);
  for (const LineCell& c : cells) EXPECT_FALSE(c.outer);
  // A short shot starts from four times the delta, then halves to a unit step: (1, 1) gives
  // (4, -4) -> (2, -2) -> (1, -1).
  cells = perpendicular_line(0, 0, 1, 1, 3, 0);
  const std::vector<LineCell> diagonal = {{0, 2, false}, {1, 1, false}, {2, 0, false}};
  EXPECT_EQ(cells, diagonal);
  // Hostile sizes: a huge total stops at the cap, far coordinates do not overflow.
  EXPECT_EQ(perpendicular_line(0, 0, 5, 0, 2000000000, 0).size(),
            static_cast<std::size_t>(kMaxMissilesPerCall));
  EXPECT_EQ(perpendicular_line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 3, 1).size(), 3u);
  EXPECT_TRUE(perpendicular_line(0, 0, 5, 0, -7, 0).empty());
}

TEST(MissilePatterns, SpiralPathHas77DistinctSteps) {
  const std::vector<SubtilePoint> path = spiral_path(100, 200);
  ASSERT_EQ(path.size(), 77u);
  // d = 1: k = 16, cos and sin of 16/512 of a turn x 9600 round to (9552, 941): the first cell
  // differs from the start only once the offsets pass half a sub-tile.
  EXPECT_NE(path[0], (SubtilePoint{100, 200}));
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_NE(path[i], path[i - 1]) << i;
  // It widens: the last cell lies farther out than the first.
  const auto r2 = [](SubtilePoint p) {
    return (p.x - 100) * (p.x - 100) + (p.y - 200) * (p.y - 200);
  };
  EXPECT_GT(r2(path.back()), r2(path.front()));
}

TEST(MissilePatterns, FramesToReach) {
  MissilesRow row;
  row.vel = 16;  // 16 x 256 x 75 / 100 = 3072: 0.15 tiles a frame at 0.04 s
  EXPECT_EQ(missile_frames_to_reach(row, 3.0f, 4.0f),
            static_cast<std::int32_t>(5.0f / (3072.0f * 5.0f / 4096.0f * 0.04f)));
  EXPECT_EQ(missile_frames_to_reach(row, 0.0f, 0.0f), 1);
  row.vel = 0;  // at least speed 1
  EXPECT_GT(missile_frames_to_reach(row, 1.0f, 0.0f), 1000);
  row.vel = -100000;
  EXPECT_GE(missile_frames_to_reach(row, 1e30f, 0.0f), 1);
}

// A seed whose fresh generator's first draws (mod 100) pass the predicate.
template <class Pred>
std::uint32_t find_seed(Pred&& pred) {
  for (std::uint32_t seed = 0; seed < 1000000; ++seed) {
    rules::Rng g(seed, 666);
    std::vector<std::uint32_t> d;
    for (int i = 0; i < 4; ++i) d.push_back(g.next());
    if (pred(d)) return seed;
  }
  ADD_FAILURE() << "no seed";
  return 0;
}

TEST(MissilePatterns, ChanceStreakStopsAtTheFirstFailure) {
  const std::uint32_t two = find_seed([](const std::vector<std::uint32_t>& d) {
    return d[0] % 100 < 60 && d[1] % 100 < 60 && d[2] % 100 >= 60 && d[3] % 100 < 60;
  });
  EXPECT_EQ(chance_streak(60, two), 2);
  const std::uint32_t none = find_seed(
      [](const std::vector<std::uint32_t>& d) { return d[0] % 100 >= 60 && d[1] % 100 < 60; });
  EXPECT_EQ(chance_streak(60, none), 0);
  EXPECT_EQ(chance_streak(100, 12345), 4);
  EXPECT_EQ(chance_streak(0, 12345), 0);
  EXPECT_EQ(chance_streak(-5, 12345), 0);
}

TEST(MissilePatterns, RandomRingOffsetDraws) {
  // Negative n: -n on both axes, no draw.
  rules::Rng g(7, 666);
  EXPECT_EQ(random_ring_offset(g, -3), (SubtilePoint{3, 3}));
  EXPECT_EQ(g, rules::Rng(7, 666));
  // n = 0: two draws, both 0, then x = 1.
  EXPECT_EQ(random_ring_offset(g, 0), (SubtilePoint{1, 0}));
  rules::Rng two(7, 666);
  two.next();
  two.next();
  EXPECT_EQ(g, two);
  // n = 2 with two draws landing on the centre: a third draw picks 1 + below(1) = 1.
  const std::uint32_t centre =
      find_seed([](const std::vector<std::uint32_t>& d) { return d[0] % 5 == 2 && d[1] % 5 == 2; });
  rules::Rng c(centre, 666);
  EXPECT_EQ(random_ring_offset(c, 2), (SubtilePoint{1, 0}));
  rules::Rng three(centre, 666);
  for (int i = 0; i < 3; ++i) three.next();
  EXPECT_EQ(c, three);
  // Otherwise the draws give the offset directly.
  rules::Rng p(99, 666);
  rules::Rng q(99, 666);
  const std::int32_t ox = static_cast<std::int32_t>(q.next() % 9) - 4;
  const std::int32_t oy = static_cast<std::int32_t>(q.next() % 9) - 4;
  if (ox != 0 || oy != 0) {
    EXPECT_EQ(random_ring_offset(p, 4), (SubtilePoint{ox, oy}));
  }
  rules::Rng big(1, 666);
  const SubtilePoint far = random_ring_offset(big, INT32_MAX);
  EXPECT_TRUE(far.x >= -INT32_MAX && far.y >= -INT32_MAX);
}

TEST(MissilePatterns, SeededSpreadKeepsItsSeedWord) {
  std::uint32_t seed = 42;
  rules::Rng g(42, 666);
  const std::uint32_t a = g.next();
  const std::uint32_t b = g.next();
  const SpreadOffset s = seeded_spread(seed, 3);
  EXPECT_EQ(s.offset, (SubtilePoint{static_cast<std::int32_t>(a % 7) - 3,
                                    static_cast<std::int32_t>(b % 7) - 3}));
  EXPECT_EQ(seed, g.low);
  EXPECT_EQ(s.state, g);
  // Bit 30 set: no draws, the offsets are -n.
  std::uint32_t kept = 5;
  const SpreadOffset t = seeded_spread(kept, 0x40000001);
  EXPECT_EQ(t.offset, (SubtilePoint{-0x40000001, -0x40000001}));
  EXPECT_EQ(kept, 5u);
}

TEST(MissilePatterns, SmallValueRules) {
  const std::int32_t rooms[] = {3, 1};
  const UnitRoomEntry entries[] = {{1, true}, {3, true}, {1, false},
                                   {3, true}, {1, true}, {2, true}};
  EXPECT_EQ(units_in_rooms(rooms, entries), (std::vector<std::int32_t>{3, 1, 4, 0}));

  MissilesRow row;
  row.last_collide = true;
  row.p_srv_do_func = 3;
  EXPECT_TRUE(last_collide_only(row));
  row.p_srv_do_func = 2;
  EXPECT_FALSE(last_collide_only(row));
  row.p_srv_do_func = 1;
  row.next_hit = true;
  EXPECT_FALSE(last_collide_only(row));

  EXPECT_EQ(quantity_step(5, 9), (QuantityStep{4, 9, 5}));
  EXPECT_EQ(quantity_step(0, 9), (QuantityStep{0, 9, 0}));
  EXPECT_EQ(quantity_step(INT32_MIN, 9), (QuantityStep{0, 9, 0}));

  const std::array<std::uint8_t, 2> pairs[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}};
  EXPECT_EQ(first_set_clear_pair(pairs), 2);
  EXPECT_EQ(first_set_clear_pair({}), -1);

  EXPECT_EQ(active_entry_id(true, true, true, 4), 4);
  EXPECT_EQ(active_entry_id(true, true, false, 4), -1);
  EXPECT_EQ(active_entry_id(true, true, true, -1), -1);
}

TEST(MissilePatterns, HandStateCodes) {
  struct Case {
    HandState s;
    HandCode want;
  };
  HandState stack;
  stack.stackable = true;
  HandState refill = stack;
  refill.has_stat_125 = true;
  HandState left = stack;
  left.quantity = 3;
  HandState magic = stack;
  magic.weapon = true;
  magic.magic = true;
  HandState broken = magic;
  broken.broken = true;
  HandState quiver = stack;
  quiver.reload = true;
  HandState thrown;
  thrown.throwable = true;
  thrown.re_equip = true;
  const Case cases[] = {
      {HandState{}, {0, false, false}}, {left, {0, false, false}},   {refill, {1, false, false}},
      {magic, {2, false, false}},       {broken, {0, false, false}}, {quiver, {3, true, false}},
      {thrown, {3, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(hand_state_code(c.s), c.want);
}

// ---- the fight ----

MissilesRow missile(const std::string& name, std::int32_t hit_func = 0) {
  MissilesRow m;
  m.name = name;
  m.vel = 16;
  m.range = 10;
  m.lev_range = 2;
  m.p_srv_hit_func = hit_func;
  return m;
}

struct ShotFight {
  std::unique_ptr<test::FightFixture> fx;
  Fight& fight() { return fx->fight; }
  rules::Skill& row(std::int32_t id) { return fx->game.skills.rows[static_cast<std::size_t>(id)]; }
};

ShotFight shot_fight(std::vector<rules::Skill> skills, const std::string& picture =
                                                           "..........\n"
                                                           ".h........\n"
                                                           "......a...\n"
                                                           "..........\n"
                                                           "....b.....\n") {
  test::FightSetup setup;
  setup.picture = picture;
  setup.skills = std::move(skills);
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{1, 1}, {2, 1}, {3, 1}};
  ShotFight s{test::make_fight(setup)};
  s.fx->game.missiles["spark"] = missile("spark");
  s.fx->game.missiles["sparkb"] = missile("sparkb");
  return s;
}

ShotRequest request_at(const test::FightFixture& fx, char marker) {
  ShotRequest r;
  r.x = from_subtile_fixed(fx.hero.motion.x);
  r.y = from_subtile_fixed(fx.hero.motion.y);
  r.level = 1;
  const SubtilePoint t = fx.level.at(marker);
  r.target_x = (static_cast<float>(t.x) + 0.5f) / 5.0f;
  r.target_y = (static_cast<float>(t.y) + 0.5f) / 5.0f;
  return r;
}

TEST(SkillMissile, WhitelistsAndNames) {
  struct Case {
    std::int32_t st, dof, hit;
    std::string a, b, skill_col;
    bool alternate;
    const char* want;  // missile name or null
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 0, "", "", "", false, nullptr},             // "srvmissile" empty
      {4, 17, 0, "spark", "", "", false, "spark"},
      {5, 17, 0, "spark", "", "", false, nullptr},       // "srvstfunc" outside the list
      {0, 9, 0, "spark", "", "", false, nullptr},        // "srvdofunc" outside the list
      {0, 10, 0, "spark", "sparkb", "", false, "sparkb"},
      {0, 10, 0, "spark", "sparkb", "", true, "spark"},  // the alternate mark keeps "a"
      {0, 17, 0, "spark", "sparkb", "", false, "spark"},
      {0, 17, 5, "spark", "", "", false, nullptr},       // hit function outside the list
      {0, 17, 56, "spark", "", "", false, "spark"},
      {0, 17, 0, "spark", "", "other", false, nullptr},  // the row belongs to another skill
      {0, 17, 0, "spark", "", "s1", false, "spark"},
      {0, 17, 0, "nothing", "", "", false, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    ShotFight s = shot_fight({test::skill_row(1, "s1", c.st, c.dof)});
    s.row(1).srvmissilea = c.a;
    s.row(1).srvmissileb = c.b;
    s.fx->game.missiles["spark"].p_srv_hit_func = c.hit;
    s.fx->game.missiles["spark"].skill = c.skill_col;
    s.fx->hero.alternate_missile = c.alternate;
    const MissilesRow* got = s.fight().skill_missile(s.row(1), false);
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr) << c.st << " " << c.dof << " " << c.hit;
    } else {
      ASSERT_NE(got, nullptr) << c.st << " " << c.dof;
      EXPECT_EQ(got->name, c.want);
    }
    EXPECT_EQ(s.fight().skill_has_missile(s.row(1)), got != nullptr);
  }
  // With any = true another skill's row is still answered.
  ShotFight s = shot_fight({test::skill_row(1, "s1", 0, 17)});
  s.row(1).srvmissilea = "spark";
  s.fx->game.missiles["spark"].skill = "other";
  EXPECT_NE(s.fight().skill_missile(s.row(1), true), nullptr);
}

TEST(Shoot, PatternsMakeTheirMissiles) {
  ShotFight s = shot_fight({test::skill_row(1, "s1", 0, 17), test::skill_row(2, "s2", 0, 22),
                            test::skill_row(3, "s3", 0, 8)});
  for (std::int32_t id : {1, 2, 3}) s.row(id).srvmissilea = "spark";
  Fight& f = s.fight();
  // 17 with calc1 0 still launches one missile, volley index 0.
  s.row(1).calc[0] = s.fx->formula("0");
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  ASSERT_EQ(f.new_missiles.size(), 1u);
  EXPECT_EQ(f.new_missiles[0].volley_index, 0);
  EXPECT_EQ(f.new_missiles[0].end_tick, 1000u + (10 + 2) * 40);
  EXPECT_TRUE(f.new_missiles[0].hero_side);
  EXPECT_EQ(f.new_missiles[0].skill, 1);
  // Three identical shots with volley indices 0 to 2.
  s.row(1).calc[0] = s.fx->formula("3");
  f.new_missiles.clear();
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  ASSERT_EQ(f.new_missiles.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(f.new_missiles[i].volley_index, static_cast<std::int32_t>(i));
  // A runaway count stops at the cap.
  s.row(1).calc[0] = s.fx->formula("100000");
  f.new_missiles.clear();
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  EXPECT_EQ(f.new_missiles.size(), static_cast<std::size_t>(kMaxMissilesPerCall));
  // 22: the ring of 64 shares one units-hit list; range "Range" + E.
  s.row(2).calc[0] = s.fx->formula("5");
  f.new_missiles.clear();
  f.shoot(s.row(2), 1000, request_at(*s.fx, 'a'));
  ASSERT_EQ(f.new_missiles.size(), 64u);
  for (const Missile& m : f.new_missiles) {
    EXPECT_EQ(m.units_hit, f.new_missiles[0].units_hit);
    EXPECT_EQ(m.end_tick, 1000u + 15 * 40);
  }
  ASSERT_TRUE(f.new_missiles[16].aim_point.has_value());
  EXPECT_GT(f.new_missiles[16].aim_point->y, f.new_missiles[16].y + 5.0f);
  // 8: a line of 5 with one inner cell; outer cells carry the 0x80000000 mark.
  s.row(3).calc[0] = s.fx->formula("5");
  s.row(3).calc[2] = s.fx->formula("1");
  f.new_missiles.clear();
  f.shoot(s.row(3), 1000, request_at(*s.fx, 'a'));
  ASSERT_EQ(f.new_missiles.size(), 5u);
  std::vector<std::int32_t> marks;
  for (const Missile& m : f.new_missiles) marks.push_back(m.target_id);
  const std::int32_t outer = static_cast<std::int32_t>(0x80000000u);
  EXPECT_EQ(marks, (std::vector<std::int32_t>{outer, outer, -1, outer, outer}));
  // The shooter fields are reset after every shot.
  ShotRequest merc = request_at(*s.fx, 'a');
  merc.mercenary = 1;
  merc.pet_id = 77;
  f.shoot(s.row(3), 1000, merc);
  EXPECT_EQ(f.shooter_mercenary, 0);
  EXPECT_EQ(f.shooter_pet, -1);
  EXPECT_TRUE(f.new_missiles.back().by_mercenary);
  EXPECT_EQ(f.new_missiles.back().shooter_pet, 77);
}

TEST(Shoot, VolleyRetargetsByIndexOrder) {
  ShotFight s = shot_fight({test::skill_row(1, "s1", 0, 12)});
  s.row(1).srvmissilea = "spark";
  s.row(1).calc[0] = s.fx->formula("3");
  s.row(1).calc[2] = s.fx->formula("3");
  s.row(1).aurarangecalc = s.fx->formula("100");
  Fight& f = s.fight();
  const std::size_t a = s.fx->marker_index.at('a');
  const std::size_t b = s.fx->marker_index.at('b');
  ShotRequest r = request_at(*s.fx, 'a');
  r.target = static_cast<std::int32_t>(b);
  f.shoot(s.row(1), 1000, r);
  // Two targets, E 3: max(2, min(3, 3)) = 3 shots; the first at b, the next target wraps to a.
  ASSERT_EQ(f.new_missiles.size(), 1u);
  EXPECT_EQ(s.fx->hero.multi_shot, 2);
  EXPECT_EQ(s.fx->hero.volley_target,
            static_cast<std::int32_t>(std::min(a, b) == b ? a : std::min(a, b)));
  // The chosen target dies: the next by index order is taken.
  f.monsters[static_cast<std::size_t>(s.fx->hero.volley_target)].life = 0;
  f.shoot_next_target(s.row(1), 1040);
  EXPECT_EQ(f.new_missiles.size(), 2u);
  // Every target dead: the volley ends with no shots left.
  f.monsters[a].life = 0;
  f.monsters[b].life = 0;
  f.shoot_next_target(s.row(1), 1080);
  EXPECT_EQ(f.new_missiles.size(), 2u);
  EXPECT_EQ(s.fx->hero.multi_shot, 0);
}

TEST(Shoot, PiercesOnlyForPiercingRows) {
  ShotFight s = shot_fight({test::skill_row(1, "s1", 0, 17)});
  s.row(1).srvmissilea = "spark";
  Fight& f = s.fight();
  s.fx->hero.stat_totals[312] = 100;
  s.fx->hero.pierce_seed = 5;
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  EXPECT_EQ(f.new_missiles.back().pierces, 0);
  s.fx->game.missiles["spark"].pierce = true;
  const rules::Rng before = *f.rng;
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  EXPECT_EQ(f.new_missiles.back().pierces, 4);
  // The pierce roll draws from no shared generator: only the missile's own seed was drawn.
  rules::Rng one = before;
  one.next();
  EXPECT_EQ(*f.rng, one);
  ASSERT_TRUE(f.new_missiles.back().own_rng.has_value());
}

TEST(Shoot, FirstTickRollsTheShootersChances) {
  ShotFight s = shot_fight({test::skill_row(1, "s1", 0, 17)});
  s.row(1).srvmissilea = "spark";
  s.fx->game.missiles["spark"].src_damage = 128;
  Fight& f = s.fight();
  s.fx->hero.fighter.critical_strike_chance = 100;
  const rules::Rng hero_before = s.fx->hero.rng;
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  const Missile& m = f.new_missiles.back();
  EXPECT_TRUE(m.first_tick_done);
  EXPECT_TRUE(m.double_damage);
  // One draw only: the other two chances are 0.
  rules::Rng one = hero_before;
  one.next();
  EXPECT_EQ(s.fx->hero.rng, one);
  // A row without damage gets no set-up beyond its own generator.
  s.fx->game.missiles["spark"].src_damage = 0;
  f.shoot(s.row(1), 1000, request_at(*s.fx, 'a'));
  EXPECT_FALSE(f.new_missiles.back().first_tick_done);
  EXPECT_TRUE(f.new_missiles.back().own_rng.has_value());
}

// ---- ammunition and wear ----

struct AmmoFight {
  std::unique_ptr<test::FightFixture> fx;
  std::vector<Item>& items() { return fx->hero.character.items; }
};

AmmoFight ammo_fight(std::vector<Item> items) {
  test::FightSetup setup;
  setup.items = std::move(items);
  setup.skills = {test::skill_row(1, "shot", 0, 1)};
  AmmoFight a{test::make_fight(setup)};
  a.fx->game.missiles["arrow"] = missile("arrow");
  a.fx->game.missiles["magicarrow"] = missile("magicarrow");
  a.fx->hero.stats[kHeroStrength] = 30;
  a.fx->hero.stats[kHeroDexterity] = 30;
  return a;
}

TEST(Ammunition, QuiverOfOneIsReloadedFromTheBackpack) {
  Item quiver = test::worn_item("aqv", 5, 2);
  quiver.quantity = 1;
  Item spare = test::backpack_item("aqv", 0, 0, 3);
  spare.quantity = 40;
  AmmoFight a = ammo_fight({test::worn_item("hbw", 4, 1), quiver, spare});
  a.fx->game.items.item_types["bowq"].reload = true;
  Fight& f = a.fx->fight;
  EXPECT_TRUE(f.skill_uses_ammo(a.fx->game.skills.rows[1]));
  ASSERT_EQ(f.find_ammo(), 1);
  f.consume_ammo(-1);
  // The emptied quiver is gone and the spare is worn in its slot.
  ASSERT_EQ(a.items().size(), 2u);
  const auto worn =
      std::find_if(a.items().begin(), a.items().end(), [](const Item& i) { return i.id == 3; });
  ASSERT_NE(worn, a.items().end());
  EXPECT_EQ(worn->storage, 1);
  EXPECT_EQ(worn->body_slot, 5);
  EXPECT_EQ(worn->quantity, 40);
  EXPECT_EQ(f.find_ammo(), static_cast<std::int32_t>(worn - a.items().begin()));
}

TEST(Ammunition, MagicThrowingWeaponIsKeptAndBroken) {
  Item javelins = test::worn_item("jav", 4, 1);
  javelins.quantity = 1;
  javelins.quality = 4;
  AmmoFight a = ammo_fight({javelins});
  Fight& f = a.fx->fight;
  ASSERT_EQ(f.find_ammo(), 0);
  f.consume_ammo(0);
  ASSERT_EQ(a.items().size(), 1u);
  EXPECT_EQ(a.items()[0].quantity, 0);
  EXPECT_TRUE(a.items()[0].is_broken());
  EXPECT_EQ(a.items()[0].durability, 0);
}

TEST(Ammunition, MissingMagicArrowRowIsALoadError) {
  AmmoFight a = ammo_fight({test::worn_item("hbw", 4, 1)});
  a.fx->game.missiles.erase("magicarrow");
  try {
    (void)a.fx->fight.skill_uses_ammo(a.fx->game.skills.rows[1]);
    ADD_FAILURE() << "no throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
  }
  // Without a bow the plain attack needs no ammunition and never looks.
  AmmoFight b = ammo_fight({});
  b.fx->game.missiles.erase("magicarrow");
  EXPECT_FALSE(b.fx->fight.skill_uses_ammo(b.fx->game.skills.rows[1]));
}

TEST(Wear, ArmourWalkFromTheStartSlot) {
  // Helm (slot 1, weight 3) and boots (slot 8, weight 2): total 5. A weight draw below 3 wears
  // the helm whichever slot the walk starts from, unless it starts past the helm at the boots.
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    Item helm = test::worn_item("cap", 1, 1);
    helm.max_durability = 10;
    helm.durability = 10;
    Item boots = test::worn_item("lbt", 8, 2);
    boots.max_durability = 10;
    boots.durability = 10;
    AmmoFight a = ammo_fight({helm, boots});
    a.fx->hero.rng = rules::Rng(seed, 666);
    rules::Rng model(seed, 666);
    const std::uint32_t start = model.next() % 7;
    const std::uint32_t d = model.next() % 5;
    const bool wear_roll = model.next() % 100 < 10;
    // Slots 1, 3, 4, 5 come before 8 in the walk from start 0 or 1; from 5 or 6 (slots 9, 10)
    // the walk wraps to the helm first; from 2 to 4 it meets the boots first.
    const bool helm_first = start <= 0 || start >= 5;
    const bool helm_hit = helm_first ? d < 3 : d >= 2;
    a.fx->fight.wear_armor(0);
    const std::int32_t helm_after = a.items()[0].durability;
    const std::int32_t boots_after = a.items()[1].durability;
    EXPECT_EQ(helm_after, helm_hit && wear_roll ? 9 : 10) << seed;
    EXPECT_EQ(boots_after, !helm_hit && wear_roll ? 9 : 10) << seed;
  }
}

TEST(Wear, WeaponAtDurabilityOne) {
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Item sword = test::worn_item("ssd", 4, 1);
    sword.max_durability = 250;
    sword.durability = 1;
    AmmoFight a = ammo_fight({sword});
    a.fx->hero.rng = rules::Rng(seed, 666);
    rules::Rng model(seed, 666);
    const bool passes = model.next() % 100 < 4;
    a.fx->fight.wear_weapon(40);
    EXPECT_EQ(a.items()[0].durability, passes ? 0 : 1) << seed;
    EXPECT_FALSE(a.items()[0].is_broken());
    EXPECT_EQ(a.fx->events().size(), passes ? 1u : 0u);
  }
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(Ammunition, RefillingStackIsNeverEmptied) {
  Item javelins = test::worn_item("jav", 4, 1);
  javelins.quantity = 0;
  javelins.stats.push_back({125, 0, 1});
  AmmoFight a = ammo_fight({javelins});
  Fight& f = a.fx->fight;
  // In supply at quantity 0, and taking a unit keeps the item.
  ASSERT_EQ(f.find_ammo(), 0);
  f.consume_ammo(0);
  ASSERT_EQ(a.items().size(), 1u);
  EXPECT_FALSE(a.items()[0].is_broken());
}

}  // namespace
}  // namespace krv::game
