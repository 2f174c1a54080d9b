// Charges: adding, releasing through the release functions, bonuses and the scatter helpers.
#include "game/hero/charges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kCharged = 20;

// Skill 20 charges up; missile row "spark" exists; the hero stands far from both monsters.
test::FightSetup charge_setup() {
  test::FightSetup s;
  s.picture =
      "..............................\n"
      ".h............................\n"
      "..............................\n"
      "..............................\n"
      "..............................\n"
      "..............................\n"
      "...........................a..\n"
      "..............................\n";
  s.states = {{"charged", game::StateRow{}}};
  rules::Skill row = test::skill_row(kCharged, "Tempest", 23, 0);
  s.skills.push_back(row);
  s.skill_levels = std::map<std::int32_t, std::int32_t>{{kCharged, 4}};
  return s;
}

std::unique_ptr<test::FightFixture> charge_fight() {
  auto f = test::make_fight(charge_setup());
  MissilesRow spark;
  spark.name = "spark";
  spark.id = 7;
  spark.vel = 8;
  spark.range = 10;
  spark.lev_range = 2;
  f->game.missiles["spark"] = spark;
  return f;
}

rules::Skill& charged(test::FightFixture& f) { return f.game.skills.rows[kCharged]; }

TEST(Charges, AddKeepsThreeChargesAndTheHighestLevel) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.auralencalc = f->formula("lvl*10");
  row.cltprgfunc = {12, 0, 13};
  row.prgsound = 100;
  std::vector<SkillCharge> list;
  const std::uint64_t source = f->hero.source_key();
  f->fight.add_charge(list, row, 8, 1000, source, 1.0f, 2.0f);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (SkillCharge{kCharged, 8, 1, 1000 + 80 * 40}));
  f->fight.add_charge(list, row, 5, 2000, source, 1.0f, 2.0f);
  // The kept level stays 8; the end tick comes from the new charge's level 5.
  EXPECT_EQ(list[0], (SkillCharge{kCharged, 8, 2, 2000 + 50 * 40}));
  f->fight.add_charge(list, row, 5, 3000, source, 1.0f, 2.0f);
  f->fight.add_charge(list, row, 1, 4000, source, 1.0f, 2.0f);
  EXPECT_EQ(list[0], (SkillCharge{kCharged, 8, 3, 4000 + 10 * 40}));
  // Charge 1 plays (12), charge 2 does not (0), the third and the fourth play (13).
  const std::vector<SoundEvent> want = {{1000, 100, 1.0f, 2.0f, 0, source, 0},
                                        {3000, 100, 1.0f, 2.0f, 0, source, 0},
                                        {4000, 100, 1.0f, 2.0f, 0, source, 0}};
  EXPECT_EQ(f->events(), want);

  // A length of 0 or less lasts one frame.
  row.auralencalc = f->formula("0");
  f->fight.add_charge(list, row, 1, 5000, source, 1.0f, 2.0f);
  EXPECT_EQ(list[0].end_tick, 5040u);
}

TEST(Charges, ProgressiveSoundsStepWithTheCharge) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.cltprgfunc = {12, 12, 12};
  row.prgsound = 100;
  row.progressive = true;
  row.aurastate = "charged";
  row.aurastat[0] = 0;
  f->game.items.stat_encodings.resize(1);
  f->fight.hero_add_charge(row, 10);
  f->fight.hero_add_charge(row, 20);
  f->fight.hero_add_charge(row, 30);
  std::vector<std::int32_t> ids;
  for (const SoundEvent& e : f->events()) ids.push_back(e.sound);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{100, 101, 102}));
  // The hero's skill level comes from the hook.
  EXPECT_EQ(f->hero.charges[0].level, 4);

  // Without a known state the id stays.
  row.aurastate = "unknown";
  f->hero.charges.clear();
  f->sound_queue.events.clear();
  f->fight.hero_add_charge(row, 10);
  f->fight.hero_add_charge(row, 20);
  ASSERT_EQ(f->events().size(), 2u);
  EXPECT_EQ(f->events()[1].sound, 100);
}

// The "not implemented" lines that the call prints, in order.
template <typename Call>
std::vector<std::string> release_lines(Call call) {
  test::StreamCapture out(1);
  call();
  std::vector<std::string> lines;
  for (const std::string& line : test::unstamped_lines(out.finish())) {
    if (line.find("not implemented") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(Charges, ReleaseRunsStackedChargesInOrderAndReportsOnce) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.srvprgfunc = {77, 78, 79};
  row.srvmissilea = row.srvmissileb = row.srvmissilec = "spark";
  const std::size_t target = f->marker_index.at('a');
  const auto release = [&](std::vector<SkillCharge> list) {
    f->hero.charges = std::move(list);
    f->fight.release_charges(f->hero.charges, target, 100, false, f->hero.rng);
    EXPECT_TRUE(f->hero.charges.empty());
  };
  row.prgstack = true;
  const std::vector<std::string> stacked = release_lines([&] {
    release({{kCharged, 2, 3, 9999}});
  });
  EXPECT_EQ(stacked, (std::vector<std::string>{
                         "not implemented: Tempest's release srvprgfunc 77 (1 charges)",
                         "not implemented: Tempest's release srvprgfunc 78 (2 charges)",
                         "not implemented: Tempest's release srvprgfunc 79 (3 charges)"}));

  // Once per function for the fight; without "prgstack" only the last charge's function runs;
  // entries of invalid rows are skipped.
  row.prgstack = false;
  row.srvprgfunc = {77, 80, 81};
  const std::vector<std::string> single = release_lines([&] {
    release({{kCharged, 2, 3, 9999}, {99, 1, 1, 9999}});
    release({{kCharged, 2, 3, 9999}});
  });
  EXPECT_EQ(
      single,
      (std::vector<std::string>{"not implemented: Tempest's release srvprgfunc 81 (3 charges)"}));

  // Without its missile row an unknown function says nothing.
  row.srvmissilec = "none";
  row.srvprgfunc = {77, 80, 82};
  EXPECT_TRUE(release_lines([&] { release({{kCharged, 2, 3, 9999}}); }).empty());
}

TEST(Charges, AreaReleaseRollsBeforeTestingMonsters) {
  struct Case {
    const char* name;
    std::int32_t min_dam, max_dam;
    std::int32_t e_type, e_min, e_max;
    int draws;
  };
  const Case kCases[] = {
      {"physical and element", 2, 4, 0, 1, 3, 2}, {"physical only", 2, 4, -1, 0, 0, 1},
      {"element only", 0, 0, 2, 1, 3, 1},         {"zero-width physical range", 3, 3, -1, 0, 0, 0},
      {"nothing to roll", 0, 0, 5, 1, 3, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = charge_fight();
    rules::Skill& row = charged(*f);
    row.min_dam = c.min_dam;
    row.max_dam = c.max_dam;
    row.e_type = c.e_type;
    row.e_min = c.e_min;
    row.e_max = c.e_max;
    row.prgcalc[0] = f->formula("2");
    const Monster before = f->monster('a');
    rules::Rng rng(1234);
    // Nobody stands within 2 sub-tiles of the point.
    f->fight.release_charge(row, 38, 1, 3, 0.1f, 0.1f, 100, rng);
    EXPECT_EQ(rng, test::advanced(rules::Rng(1234), c.draws));
    EXPECT_EQ(f->monster('a'), before);
  }
}

TEST(Charges, AreaReleaseHitsMonstersInRange) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.min_dam = 50;
  row.max_dam = 50;
  row.prgcalc[1] = f->formula("0");
  row.aurarangecalc = f->formula("1");
  Monster& m = f->monster('a');
  const std::int32_t life = m.life;
  rules::Rng rng(5);
  // Charge 2 with a "prgcalc" 2 of 0 falls back to the range formula.
  f->fight.release_charge(row, 38, 2, 3, from_subtile_fixed(m.motion.x) + 0.2f,
                          from_subtile_fixed(m.motion.y), 100, rng);
  EXPECT_LT(m.life, life);
}

TEST(Charges, ScatterReleaseTriesBSquaredSpots) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.prgcalc[0] = f->formula("3");
  rules::Rng rng(77);
  rules::Rng expect_child(rules::Rng(77).next());
  // An independent count: of 9 spreads (draw % 6) the ones inside the radius-3 circle.
  std::size_t inside = 0;
  for (int k = 0; k < 9; ++k) {
    const std::int32_t dx = 3 - static_cast<std::int32_t>(expect_child.next() % 6);
    const std::int32_t dy = 3 - static_cast<std::int32_t>(expect_child.next() % 6);
    if (dx * dx + dy * dy <= 9) ++inside;
  }
  // Without its row the child draw still happens.
  f->fight.release_charge(row, 39, 1, 1, 3.0f, 1.0f, 100, rng);
  EXPECT_EQ(rng, test::advanced(rules::Rng(77), 1));
  EXPECT_TRUE(f->fight.missiles.empty());

  row.srvmissilea = "spark";
  rng = rules::Rng(77);
  f->fight.release_charge(row, 39, 1, 1, 3.0f, 1.0f, 100, rng);
  EXPECT_EQ(rng, test::advanced(rules::Rng(77), 1));
  EXPECT_EQ(f->fight.missiles.size(), inside);
  for (const Missile& m : f->fight.missiles) {
    EXPECT_EQ(m.skill, kCharged);
    EXPECT_TRUE(m.hero_side);
    EXPECT_EQ(m.end_tick, 100u + (10 + 2) * 40u);
    EXPECT_EQ(m.vx, 0.0f);
  }
}

TEST(Charges, FanReleaseStepsThroughTheRing) {
  struct Case {
    const char* name;
    const char* b;
    const char* range;
    std::size_t missiles;
  };
  const Case kCases[] = {
      {"every eighth direction", "8", "0", 8},
      {"b of 0 and range 0: all", "0", "0", 64},
      {"b of 0 takes the range formula", "0", "16", 4},
      {"b of 64 or more: only the first", "1000000000", "0", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = charge_fight();
    rules::Skill& row = charged(*f);
    row.srvmissilea = "spark";
    row.prgcalc[0] = f->formula(c.b);
    row.aurarangecalc = f->formula(c.range);
    rules::Rng rng(3);
    f->fight.release_charge(row, 37, 1, 2, 3.0f, 1.0f, 100, rng);
    EXPECT_EQ(f->fight.new_missiles.size(), c.missiles);
    EXPECT_EQ(rng, rules::Rng(3));
  }
}

TEST(Charges, BonusesFoldIntoTheAttack) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.prgdam = 1;
  row.calc[0] = f->formula("lvl*10");
  row.aurastat[0] = 325;
  row.aurastatcalc[0] = f->formula("7");
  const std::vector<SkillCharge> list = {{kCharged, 2, 2, 0}, {99, 5, 3, 0}};
  rules::Fighter values;
  rules::DamageSpec hit;
  hit.damage_percent = 5;
  // The hook's level 4 beats the kept 2 only when asked for.
  f->fight.sum_charge_bonuses(list, values, hit, false);
  EXPECT_EQ(hit.damage_percent, 5 + 2 * 20);
  EXPECT_EQ(hit.rating_percent, 2 * 7);
  f->fight.sum_charge_bonuses(list, values, hit, true);
  EXPECT_EQ(hit.damage_percent, 5 + 2 * 20 + 2 * 40);
  f->hero.charges = list;
  EXPECT_EQ(f->fight.charge_bonus_total(), 14);
}

TEST(Charges, ElementDamageOfTheSkill) {
  auto f = charge_fight();
  rules::Skill& row = charged(*f);
  row.e_type = 3;
  row.e_min = 8;
  row.e_max = 16;
  row.e_len = 25;
  rules::Fighter values;
  values.poison_length = 10;
  f->fight.add_skill_element_damage(values, row);
  const std::int32_t len = f->game.skills.element_length(row, f->fight.calc_env(), 4, 0);
  const std::int32_t lo =
      f->game.skills.element_damage(row, f->fight.calc_env(), 4, rules::kDamageMin, 0, true);
  EXPECT_EQ(values.element_damage[3].min,
            static_cast<std::int32_t>((std::int64_t{lo} * std::max(len, 1)) >> 8));
  EXPECT_EQ(values.poison_length, std::max(10, len));
  row.e_type = 5;
  const auto kept = values.element_damage;
  f->fight.add_skill_element_damage(values, row);
  EXPECT_EQ(values.element_damage, kept);
}

TEST(ChargeHelpers, RandomOffsetNeverZero) {
  // A seed whose first two draws both land on 20 of 40.
  const std::uint32_t seed =
      test::first_seed([](rules::Rng& r) { return r.next() % 40 == 20 && r.next() % 40 == 20; });
  rules::Rng rng(seed);
  EXPECT_EQ(random_offset_20(rng), (std::pair<std::int32_t, std::int32_t>{20, 0}));
  EXPECT_EQ(rng, test::advanced(rules::Rng(seed), 2));
  for (std::uint32_t s = 0; s < 2000; ++s) {
    rules::Rng r(s);
    const auto [dx, dy] = random_offset_20(r);
    EXPECT_FALSE(dx == 0 && dy == 0);
    EXPECT_TRUE(dx >= -20 && dx <= 20 && dy >= -20 && dy <= 19);
  }
}

TEST(ChargeHelpers, RandomSpread) {
  struct Case {
    const char* name;
    std::int32_t n;
    int draws;
  };
  const Case kCases[] = {
      {"n 0: no draw", 0, 0},
      {"negative n: no draw", -5, 0},
      {"power of two", 4, 2},
      {"remainder", 3, 2},
      {"largest n", std::numeric_limits<std::int32_t>::max(), 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t s = 1; s < 200; ++s) {
      rules::Rng rng(s);
      const auto [dx, dy] = random_spread(rng, c.n);
      ASSERT_EQ(rng, test::advanced(rules::Rng(s), c.draws));
      if (c.draws == 0) {
        EXPECT_EQ(dx, c.n);
        EXPECT_EQ(dy, c.n);
      } else {
        EXPECT_TRUE(dx > -c.n && dx <= c.n && dy > -c.n && dy <= c.n);
      }
    }
  }
  rules::Rng rng(9);
  rules::Rng copy = rng;
  const std::uint32_t a = copy.next();
  const std::uint32_t b = copy.next();
  EXPECT_EQ(random_spread(rng, 4),
            (std::pair<std::int32_t, std::int32_t>{4 - static_cast<std::int32_t>(a & 7),
                                                   4 - static_cast<std::int32_t>(b & 7)}));
}

TEST(ChargeHelpers, CurvedPathDrawsAndSteps) {
  struct Case {
    std::int32_t count;
    int draws;
  };
  for (const Case c : {Case{0, 2}, Case{1, 3}, Case{15, 3}, Case{16, 4}, Case{31, 5}}) {
    SCOPED_TRACE(c.count);
    rules::Rng rng(41);
    const std::vector<SubtilePoint> path = curved_path(10, 10, 40, 10, c.count, rng);
    EXPECT_EQ(rng, test::advanced(rules::Rng(41), c.draws));
    ASSERT_EQ(path.size(), static_cast<std::size_t>(c.count));
    SubtilePoint last{10, 10};
    for (const SubtilePoint& p : path) {
      const std::int32_t dx = p.x - last.x;
      const std::int32_t dy = p.y - last.y;
      EXPECT_TRUE(std::abs(dx) <= 2 && std::abs(dy) <= 2 && (dx != 0 || dy != 0));
      EXPECT_TRUE(dx % 2 == 0 && dy % 2 == 0);
      last = p;
    }
  }
}

}  // namespace
}  // namespace krv::game
