// The hero's periodic area skills: blaze, armageddon, hurricane, bladeshield, thunderstorm and
// the town rule.
#include "game/hero/area_skills.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kBlaze = 40;
constexpr std::int32_t kArmageddon = 41;
constexpr std::int32_t kHurricane = 42;
constexpr std::int32_t kBlade = 43;
constexpr std::int32_t kThunder = 44;

test::FightSetup area_setup(std::string picture) {
  test::FightSetup s;
  s.picture = std::move(picture);
  s.marker_monsters['c'] = {0, MonsterRank::kNormal};
  const std::pair<std::int32_t, const char*> rows[] = {{kBlaze, "blaze"},
                                                       {kArmageddon, "armageddon"},
                                                       {kHurricane, "hurricane"},
                                                       {kBlade, "bladeshield"},
                                                       {kThunder, "thunderstorm"}};
  for (const auto& [id, state] : rows) {
    rules::Skill row = test::skill_row(id, state, 0, 124);
    row.aurastate = state;
    row.srvmissilea = "flame";
    s.skills.push_back(row);
  }
  return s;
}

std::unique_ptr<test::FightFixture> area_fight(std::string picture) {
  auto f = test::make_fight(area_setup(std::move(picture)));
  MissilesRow flame;
  flame.name = "flame";
  flame.range = 5;
  flame.lev_range = 1;
  f->game.missiles["flame"] = flame;
  return f;
}

std::string open_picture(std::int32_t w, std::int32_t h) {
  std::string out;
  for (std::int32_t y = 0; y < h; ++y) out += std::string(static_cast<std::size_t>(w), '.') + "\n";
  return out;
}

void put(std::string& picture, std::int32_t w, std::int32_t x, std::int32_t y, char c) {
  picture[static_cast<std::size_t>(y * (w + 1) + x)] = c;
}

TEST(AreaSkills, BlazeDropsOnePerNewSubtile) {
  auto f = area_fight(open_picture(8, 6).replace(9 + 1, 1, "h"));
  f->hero.timed_skills = {{kBlaze, 2, 0xFFFFFFFFu, 1}};
  f->hero.motion.moving = true;
  f->fight.hero_area_skills(100);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  EXPECT_FLOAT_EQ(f->fight.new_missiles[0].x, 1.5f / 5.0f);
  EXPECT_EQ(f->fight.new_missiles[0].end_tick, 100u + (5 + 2) * 40u);
  f->fight.new_missiles.clear();
  f->fight.hero_area_skills(140);
  f->hero.motion.x += 0x4000;  // within the same sub-tile
  f->fight.hero_area_skills(180);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  f->hero.motion.x += 0x10000;
  f->fight.hero_area_skills(220);
  EXPECT_EQ(f->fight.new_missiles.size(), 1u);
  // Standing still on a new sub-tile drops nothing.
  f->hero.motion.moving = false;
  f->hero.motion.x += 0x10000;
  f->fight.hero_area_skills(260);
  EXPECT_EQ(f->fight.new_missiles.size(), 1u);
}

// The sub-tiles of the straight line from a to b, both ends included.
std::vector<SubtilePoint> line_cells(SubtilePoint a, SubtilePoint b) {
  const std::int32_t dx = b.x - a.x;
  const std::int32_t dy = b.y - a.y;
  const std::int32_t n = std::max(std::abs(dx), std::abs(dy));
  std::vector<SubtilePoint> out;
  for (std::int32_t i = 0; i <= n; ++i) {
    if (std::abs(dx) >= std::abs(dy)) {
      out.push_back({a.x + (dx > 0 ? i : -i), a.y + (n == 0 ? 0 : i * dy / n)});
    } else {
      out.push_back({a.x + (n == 0 ? 0 : i * dx / n), a.y + (dy > 0 ? i : -i)});
    }
  }
  return out;
}

// The five candidates of a pulse from a stored seed, and the generator after them.
struct Pulse {
  std::vector<SubtilePoint> cells;
  rules::Rng after;
  std::uint32_t seed = 0;
};
Pulse pulse_of(std::uint32_t seed, std::int32_t r, SubtilePoint c) {
  const std::uint64_t x = std::uint64_t{seed} * 0x6AC690C5u + 666u;
  Pulse p;
  p.after = rules::Rng(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(x >> 32));
  p.seed = static_cast<std::uint32_t>(x) % 1000000u;
  for (int k = 0; k < 5; ++k) {
    const std::uint32_t a = p.after.next();
    const std::uint32_t b = p.after.next();
    const auto w = static_cast<std::uint32_t>(2 * r + 1);
    p.cells.push_back(
        {c.x - r + static_cast<std::int32_t>(a % w), c.y - r + static_cast<std::int32_t>(b % w)});
  }
  return p;
}

TEST(AreaSkills, ArmageddonSkipsCellsOnOrBehindWalls) {
  constexpr std::int32_t kW = 21;
  constexpr std::int32_t kR = 5;
  const SubtilePoint hero{10, 10};
  // A stored seed whose first candidate is off the hero, whose second has a cell between it and
  // the hero, and whose third sees neither of them.
  std::uint32_t seed = 1;
  Pulse p;
  SubtilePoint between{};
  for (;; ++seed) {
    p = pulse_of(seed, kR, hero);
    const SubtilePoint c1 = p.cells[0];
    const std::vector<SubtilePoint> l2 = line_cells(hero, p.cells[1]);
    if (c1 == hero || l2.size() < 3) continue;
    between = l2[1];
    if (between == c1 || p.cells[1] == c1) continue;
    bool clear = true;
    for (const SubtilePoint q : line_cells(hero, p.cells[2]))
      clear &= !(q == c1) && !(q == between);
    if (clear) break;
  }
  std::string picture = open_picture(kW, kW);
  put(picture, kW, hero.x, hero.y, 'h');
  put(picture, kW, p.cells[0].x, p.cells[0].y, '#');
  put(picture, kW, between.x, between.y, 'o');
  auto f = area_fight(picture);
  f->hero.timed_skills = {{kArmageddon, 1, 0xFFFFFFFFu, 1}};
  f->game.skills.rows[kArmageddon].aurarangecalc = f->formula("5");
  f->game.skills.rows[kArmageddon].param[3] = 0;
  f->hero.armageddon_seed = seed;
  f->hero.armageddon_timer = 1000;
  f->fight.hero_area_skills(999);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  f->fight.hero_area_skills(1000);
  EXPECT_EQ(f->hero.armageddon_timer, 1040u);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  EXPECT_FLOAT_EQ(f->fight.new_missiles[0].x, (static_cast<float>(p.cells[2].x) + 0.5f) / 5.0f);
  EXPECT_FLOAT_EQ(f->fight.new_missiles[0].y, (static_cast<float>(p.cells[2].y) + 0.5f) / 5.0f);
  EXPECT_EQ(f->hero.armageddon_seed, p.seed);
  // Three tries of two draws each.
  const std::uint64_t x = std::uint64_t{seed} * 0x6AC690C5u + 666u;
  const rules::Rng expect = test::advanced(
      rules::Rng(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(x >> 32)), 6);
  EXPECT_EQ(f->hero.rng, expect);
}

TEST(AreaSkills, ArmageddonWithoutASpotStillMovesTheGenerator) {
  // The hero stands on a low wall: every line starts blocked.
  std::string picture = open_picture(9, 9);
  put(picture, 9, 4, 4, 'o');
  put(picture, 9, 0, 0, 'h');
  auto f = area_fight(picture);
  f->place_hero(4, 4);
  f->hero.timed_skills = {{kArmageddon, 1, 0xFFFFFFFFu, 1}};
  f->hero.armageddon_seed = 1234;
  f->fight.hero_area_skills(0);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  const Pulse p = pulse_of(1234, 1, {4, 4});
  EXPECT_EQ(f->hero.rng, p.after);
  EXPECT_EQ(f->hero.armageddon_seed, p.seed);
  EXPECT_EQ(f->hero.armageddon_timer, 40u);
}

TEST(AreaSkills, ArmageddonSpotWithAWidthPastTheWordRange) {
  auto f = area_fight(open_picture(4, 4).replace(0, 1, "h"));
  rules::Rng rng(5);
  std::uint32_t seed = 7;
  const auto spot = armageddon_spot(rng, seed, 1 << 30, 2, 2, f->fight);
  const Pulse p = pulse_of(7, 0, {0, 0});
  // No draws after the re-seed; the corner cell, far outside the level, is blocked every time.
  EXPECT_EQ(rng,
            rules::Rng(static_cast<std::uint32_t>(std::uint64_t{7} * 0x6AC690C5u + 666u),
                       static_cast<std::uint32_t>((std::uint64_t{7} * 0x6AC690C5u + 666u) >> 32)));
  EXPECT_EQ(seed, p.seed);
  EXPECT_FALSE(spot.has_value());
}

TEST(AreaSkills, HurricaneTimersAndRolls) {
  struct Case {
    const char* name;
    std::int32_t level_id;
    bool in_town;
    const char* range;
    std::uint32_t timer;
    bool kept;
    int draws;
  };
  const Case kCases[] = {
      {"pulse with nobody in reach", 2, false, "2", 1000 + 3 * 40, true, 2},
      {"radius 0 stops the timer", 2, false, "0", 0xFFFFFFFFu, true, 0},
      {"town without InTown", 1, false, "2", 0xFFFFFFFFu, false, 0},
      {"town with InTown: no hits", 1, true, "2", 1000 + 3 * 40, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup = area_setup(
        "h.............................\n"
        "..............................\n"
        "..............................\n"
        "..............................\n"
        ".........................a....\n");
    setup.level_id = c.level_id;
    auto f = test::make_fight(setup);
    rules::Skill& row = f->game.skills.rows[kHurricane];
    row.aurarangecalc = f->formula(c.range);
    row.in_town = c.in_town;
    row.param[3] = 3;
    row.min_dam = 2;
    row.max_dam = 4;
    row.e_type = 2;
    row.e_min = 1;
    row.e_max = 3;
    f->hero.timed_skills = {{kHurricane, 1, 0xFFFFFFFFu, 1}};
    f->hero.area_timer = 1000;
    const rules::Rng before = f->hero.rng;
    const Monster monster = f->monster('a');
    f->fight.hero_area_skills(1000);
    EXPECT_EQ(f->hero.area_timer, c.timer);
    EXPECT_EQ(f->hero.timed_skills.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(f->hero.rng, test::advanced(before, c.draws));
    EXPECT_EQ(f->monster('a'), monster);
  }
}

TEST(AreaSkills, HurricaneHitsAroundTheHero) {
  auto f = area_fight("h.a.....\n........\n........\n.......b\n");
  rules::Skill& row = f->game.skills.rows[kHurricane];
  row.aurarangecalc = f->formula("3");
  row.min_dam = 5;
  row.max_dam = 5;
  f->hero.timed_skills = {{kHurricane, 1, 0xFFFFFFFFu, 1}};
  const std::int32_t near = f->monster('a').life;
  const std::int32_t far = f->monster('b').life;
  f->fight.hero_area_skills(0);
  EXPECT_LT(f->monster('a').life, near);
  EXPECT_EQ(f->monster('b').life, far);
}

TEST(AreaSkills, BladeshieldPeriodFloor) {
  for (const auto& [delay, timer] : {std::pair{"0", 1040u}, {"-9", 1040u}, {"5", 1200u}}) {
    SCOPED_TRACE(delay);
    auto f = area_fight("h...\n");
    f->game.skills.rows[kBlade].perdelay_calc = f->formula(delay);
    f->hero.timed_skills = {{kBlade, 1, 0xFFFFFFFFu, 1}};
    f->hero.bladeshield_timer = 1000;
    f->fight.hero_area_skills(1000);
    EXPECT_EQ(f->hero.bladeshield_timer, timer);
  }
}

TEST(AreaSkills, ThunderstormCyclesThroughItsCandidates) {
  auto f = area_fight("h.......\n..a.....\n....b...\n......c.\n");
  rules::Skill& row = f->game.skills.rows[kThunder];
  row.param[6] = 30;
  f->monster('a').id = 30;
  f->monster('b').id = 12;
  f->monster('c').id = 45;
  f->hero.timed_skills = {{kThunder, 1, 0xFFFFFFFFu, 1}};
  std::vector<std::int32_t> struck;
  rules::Rng play = f->rng;
  for (std::uint32_t t = 0; t < 4; ++t) {
    f->fight.hero_area_skills(t * 40);
    struck.push_back(f->hero.last_thunder_target);
    play.next();
    EXPECT_EQ(f->rng, play);
  }
  EXPECT_EQ(struck, (std::vector<std::int32_t>{12, 30, 45, 12}));
  EXPECT_EQ(f->hero.thunder, 1);
  EXPECT_EQ(f->hero.thunderstorm_timer, 3 * 40u + 40u);

  // The last target 30 has left: the next strike goes to the next id above it.
  f->hero.last_thunder_target = 30;
  f->monster('a').removed = true;
  f->fight.hero_area_skills(1000);
  EXPECT_EQ(f->hero.last_thunder_target, 45);

  // Nobody in reach clears the last target and draws nothing.
  row.param[6] = 0;
  play = f->rng;
  f->fight.hero_area_skills(2000);
  EXPECT_EQ(f->hero.last_thunder_target, -1);
  EXPECT_EQ(f->rng, play);
}

TEST(AreaSkills, TownRuleWalksEntriesInOrder) {
  struct Case {
    const char* name;
    std::vector<TimedSkill> before;
    std::vector<std::int32_t> after;
    std::uint32_t timer;
  };
  // Skill 42 is "hurricane" with "InTown"; 43 shares the timer without it.
  const Case kCases[] = {
      {"re-armed timer protects a later entry",
       {{kHurricane, 1, 0xFFFFFFFFu, 1}, {kBlade, 1, 0xFFFFFFFFu, 2}},
       {kHurricane, kBlade},
       1000 + 2 * 40},
      {"an earlier entry without InTown goes",
       {{kBlade, 1, 0xFFFFFFFFu, 1}, {kHurricane, 1, 0xFFFFFFFFu, 2}},
       {kHurricane},
       0xFFFFFFFFu},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = area_fight("h...\n");
    rules::Skill& hurricane = f->game.skills.rows[kHurricane];
    hurricane.in_town = true;
    hurricane.aurarangecalc = f->formula("4");
    hurricane.param[3] = 2;
    f->hero.timed_skills = c.before;
    f->hero.area_timer = 1000;
    f->fight.expire_town_area_skills(1000);
    std::vector<std::int32_t> ids;
    for (const TimedSkill& t : f->hero.timed_skills) ids.push_back(t.skill);
    EXPECT_EQ(ids, c.after);
    EXPECT_EQ(f->hero.area_timer, c.timer);
  }
}

TEST(HeroSkillPasses, RepeatDrawForDraw) {
  const auto run = [](std::uint32_t seed) {
    test::FightSetup setup = area_setup("h.a.....\n..b.....\n.....c..\n");
    setup.fight_seed = seed;
    setup.hero_seed = seed;
    auto f = test::make_fight(setup);
    MissilesRow flame;
    flame.name = "flame";
    flame.range = 5;
    f->game.missiles["flame"] = flame;
    for (const std::int32_t id : {kArmageddon, kHurricane, kThunder}) {
      rules::Skill& row = f->game.skills.rows[static_cast<std::size_t>(id)];
      row.aurarangecalc = f->formula("4");
      row.min_dam = 1;
      row.max_dam = 9;
      row.e_type = 0;
      row.e_min = 1;
      row.e_max = 5;
      row.param[6] = 20;
      f->hero.timed_skills.push_back({id, 2, 0xFFFFFFFFu, 1});
    }
    f->hero.armageddon_seed = seed;
    for (std::uint32_t t = 0; t < 400; t += 40) f->fight.hero_area_skills(t);
    // The armour answers and the releases on the same monsters.
    rules::Skill& row = f->game.skills.rows[kHurricane];
    row.srvmissilea = "flame";
    row.prgcalc[0] = f->formula("3");
    row.calc[0] = f->formula("6");
    row.aurastate = "shiverarmor";
    Foe foe;
    for (const Monster& m : f->fight.monsters) foe.attackers.push_back(m.id);
    foe.damaged = foe.attackers;
    f->fight.hero_shiver_armor(foe, 400);
    row.aurastate = "frozenarmor";
    f->fight.hero_frozen_armor(foe, 400);
    for (const std::int32_t fn : {38, 39, 41, 143}) {
      f->fight.release_charge(row, fn, 1, 2, 0.5f, 0.5f, 400, f->hero.rng);
    }
    return f;
  };
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    const auto a = run(seed);
    const auto b = run(seed);
    ASSERT_EQ(a->fight.monsters, b->fight.monsters) << seed;
    ASSERT_EQ(a->hero.rng, b->hero.rng) << seed;
    ASSERT_EQ(a->rng, b->rng) << seed;
    ASSERT_EQ(a->hero.armageddon_seed, b->hero.armageddon_seed) << seed;
    ASSERT_EQ(a->hero.last_thunder_target, b->hero.last_thunder_target) << seed;
    ASSERT_EQ(a->fight.new_missiles.size(), b->fight.new_missiles.size()) << seed;
    ASSERT_EQ(a->fight.missiles.size(), b->fight.missiles.size()) << seed;
    for (std::size_t k = 0; k < a->fight.new_missiles.size(); ++k) {
      ASSERT_EQ(a->fight.new_missiles[k].path, b->fight.new_missiles[k].path) << seed;
    }
  }
}

}  // namespace
}  // namespace krv::game
