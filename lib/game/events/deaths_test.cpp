#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/modes.hpp"
#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kRisesAgainBase = 436;
constexpr std::int32_t kSuicideBase = 461;
constexpr std::int32_t kShatterBase = 501;
constexpr std::int32_t kBugBase = 91;

MissilesRow stationary(std::string name) {
  MissilesRow row;
  row.name = std::move(name);
  row.range = 5;
  return row;
}

// One monster 'a' of class 0 with the base class given.
std::unique_ptr<test::FightFixture> fight_with_base(std::int32_t base) {
  test::FightSetup setup;
  setup.picture = "..........\n.h........\n....a.....\n..........\n..........\n";
  setup.monster_classes[0].base_id = base;
  setup.monster_classes[0].corpse_sel = true;
  auto f = test::make_fight(setup);
  return f;
}

std::vector<std::string> lines_of(test::StreamCapture& out) {
  return test::unstamped_lines(out.finish());
}

void kill(test::FightFixture& f, Monster& m, std::uint32_t tick) {
  m.life = 0;
  set_mode(f.game, m, "DT", tick);
  m.mode_end_tick = tick;  // the death animation is over at once
}

TEST(MonsterDeaths, RisesTwiceThenTheThirdDeathIsFinal) {
  auto f = fight_with_base(kRisesAgainBase);
  auto& aip = f->game.mon_stats[0].difficulty[0].aip;
  aip[7] = 100;  // the reanimate roll always succeeds
  aip[0] = 2;    // (2 x 10 + 1) x 40 = 840 ms
  Monster& m = f->monster('a');
  test::StreamCapture out(1);
  std::uint32_t tick = 1000;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    kill(*f, m, tick);
    ASSERT_EQ(m.death_effect_tick, tick + 840);
    f->fight.monster_deaths({}, tick);
    EXPECT_EQ(m.mode, "DD");
    f->fight.monster_deaths({}, tick + 839);
    EXPECT_EQ(m.mode, "DD");
    f->fight.monster_deaths({}, tick + 840);
    EXPECT_EQ(m.death_effect_tick, 0u);
    if (round < 2) {
      EXPECT_EQ(m.mode, "S1");
      EXPECT_EQ(m.life, m.stats.life);
      EXPECT_EQ(m.revive_count, round + 1);
      EXPECT_TRUE(m.untouchable);
      EXPECT_EQ(m.last_action_tick, tick + 840);
      EXPECT_EQ(m.next_action_tick, tick + 840 + 2040);
    } else {
      EXPECT_EQ(m.mode, "DD");
      EXPECT_LE(m.life, 0);
    }
    tick += 4000;
  }
  const auto lines = lines_of(out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Grunt rises again"), 2);
}

TEST(MonsterDeaths, ABlockedSpotRetriesAfterTheDelay) {
  auto f = fight_with_base(kRisesAgainBase);
  auto& aip = f->game.mon_stats[0].difficulty[0].aip;
  aip[7] = 100;
  aip[0] = 3;  // retries after (3 x 10 + 1) x 40 = 1240 ms
  Monster& m = f->monster('a');
  kill(*f, m, 1000);
  m.no_experience = true;
  m.no_loot = true;
  // A hero's entry standing on the corpse.
  std::vector<Foe> foes(1);
  foes[0].x = from_subtile_fixed(m.motion.x);
  foes[0].y = from_subtile_fixed(m.motion.y);
  const std::uint32_t due = m.death_effect_tick;
  f->fight.monster_deaths(foes, 1000);
  f->fight.monster_deaths(foes, due);
  EXPECT_EQ(m.mode, "DD");
  EXPECT_EQ(m.death_effect_tick, due + 1240);
  foes[0].alive = false;
  f->fight.monster_deaths(foes, due + 1240);
  EXPECT_EQ(m.mode, "S1");
  EXPECT_FALSE(m.no_experience);
  EXPECT_FALSE(m.no_loot);
  // A delay from a hostile table holds at the last tick instead of wrapping.
  aip[0] = INT32_MAX;
  kill(*f, m, 9000);
  foes[0].alive = true;
  f->fight.monster_deaths(foes, 9000);
  f->fight.monster_deaths(foes, m.death_effect_tick);
  EXPECT_EQ(m.death_effect_tick, 0xFFFFFFFFu);
}

TEST(MonsterDeaths, ReviveSpotTests) {
  test::AsciiLevel lvl = test::ascii_level(".....\n..#..\n.....\n.....\n.....\n");
  const Crowd none;
  const auto at = [](std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; };
  EXPECT_TRUE(revive_spot_blocked(&lvl.level, none, {}, at(2), at(2)));   // wall above
  EXPECT_FALSE(revive_spot_blocked(&lvl.level, none, {}, at(2), at(3)));  // wall beyond reach
  EXPECT_TRUE(revive_spot_blocked(nullptr, none, {}, at(2), at(3)));
  std::vector<Foe> foes(1);
  foes[0].x = at(3);
  foes[0].y = at(4);
  EXPECT_FALSE(revive_spot_blocked(&lvl.level, none, foes, at(2), at(3)));  // 2 away
  foes[0].x = at(2);
  EXPECT_TRUE(revive_spot_blocked(&lvl.level, none, foes, at(2), at(3)));  // 1 away
  Monster own;
  foes[0].monster = &own;  // a monster's own entry does not count
  EXPECT_FALSE(revive_spot_blocked(&lvl.level, none, foes, at(2), at(3)));
  Motion other;
  other.x = fixed_from_subtile(2);
  other.y = fixed_from_subtile(3);
  Crowd crowd;
  crowd.units.push_back(&other);
  EXPECT_TRUE(revive_spot_blocked(&lvl.level, crowd, {}, at(2), at(3)));
}

TEST(MonsterDeaths, DeathEffectChoice) {
  struct Case {
    const char* name;
    RevivalRecord record;
    RevivalChoice expected;
  };
  const Case kCases[] = {
      {"rises", {true, false, false, false, true, 0, 0, 4}, {2, 51}},
      {"blocked", {true, false, false, true, true, 0, 0, 4}, {1, 41}},
      {"not dying", {false, false, false, true, true, 0, 0, 4}, {}},
      {"shattered", {true, true, false, false, true, 0, 0, 4}, {}},
      {"boss", {true, false, true, false, true, 0, 0, 4}, {}},
      {"a hero's minion", {true, false, false, true, true, 2, 0, 4}, {}},
      {"twice risen", {true, false, false, false, true, 0, 2, 4}, {}},
      {"no corpse", {true, false, false, false, false, 0, 0, 4}, {}},
      {"not hostile", {true, false, false, false, true, 1, 0, 4}, {}},
      {"blocked, twice risen", {true, false, false, true, true, 0, 2, 4}, {1, 41}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(death_effect_choice(c.record), c.expected);
  }
}

TEST(MonsterDeaths, SuicideExplosionComes160MsAfterDeath) {
  auto f = fight_with_base(kSuicideBase);
  f->game.missiles["suicidecorpseexplode"] = stationary("suicidecorpseexplode");
  auto& aip = f->game.mon_stats[0].difficulty[0].aip;
  aip[0] = 0;  // no element
  aip[3] = 3;  // blast radius in sub-tiles
  Monster& m = f->monster('a');
  m.mode = "GH";
  std::vector<Foe> foes(2);
  const std::int32_t sx = m.motion.x >> 16;
  foes[0].x = subtile_centre(sx + 3);  // at the radius: inside
  foes[0].y = from_subtile_fixed(m.motion.y);
  foes[1].x = subtile_centre(sx + 4);  // one further: outside
  foes[1].y = foes[0].y;
  test::StreamCapture out(1);
  f->fight.monster_deaths(foes, 1000);
  EXPECT_EQ(m.mode, "DT");
  EXPECT_LE(m.life, 0);
  EXPECT_EQ(m.death_ticks[1], 1160u);
  const rules::Rng before = m.rng;
  f->fight.monster_deaths(foes, 1159);
  EXPECT_FALSE(m.death_processed);
  f->fight.monster_deaths(foes, 1160);
  EXPECT_TRUE(m.death_processed);
  EXPECT_NE(m.rng, before);  // one draw for 3 to 5
  EXPECT_EQ(foes[0].hit_count, 1);
  EXPECT_EQ(foes[0].last_attacker, m.id);
  EXPECT_EQ(foes[1].hit_count, 0);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  EXPECT_EQ(f->fight.new_missiles[0].row->name, "suicidecorpseexplode");
  const auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Grunt blows up (", 0), 0u);
  EXPECT_EQ(lines[0].find('+'), std::string::npos);
  // Once only.
  f->fight.monster_deaths(foes, 2000);
  EXPECT_EQ(f->fight.new_missiles.size(), 1u);
}

TEST(MonsterDeaths, ChargedBoltsKeep400MsApart) {
  auto f = fight_with_base(0);
  f->game.missiles["lightunique"] = stationary("lightunique");
  Monster& m = f->monster('a');
  m.rank = MonsterRank::kUnique;
  m.mods = {17};
  m.mode = "GH";
  test::StreamCapture out(1);
  f->fight.monster_deaths({}, 1000);  // just hit: the timer is set
  EXPECT_EQ(m.death_ticks[2], 1080u);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  f->fight.monster_deaths({}, 1080);
  ASSERT_EQ(f->fight.new_missiles.size(), 8u);
  EXPECT_EQ(m.death_ticks[0], 1080u);
  // Pairs in the four directions, aimed at the neighbouring sub-tiles.
  const std::int32_t sx = m.motion.x >> 16;
  const std::int32_t sy = m.motion.y >> 16;
  const std::int32_t dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (std::size_t k = 0; k < 8; ++k) {
    const Missile& mi = f->fight.new_missiles[k];
    EXPECT_EQ(mi.pair_flag, k % 2);
    ASSERT_TRUE(mi.aim_point.has_value());
    EXPECT_EQ(subtile_of_tile(mi.aim_point->x), sx + dirs[k / 2][0]);
    EXPECT_EQ(subtile_of_tile(mi.aim_point->y), sy + dirs[k / 2][1]);
    EXPECT_EQ(mi.units_hit, f->fight.new_missiles[0].units_hit);
    EXPECT_EQ(mi.level, std::max(1, m.stats.level / 2));
  }
  f->fight.new_missiles.clear();
  m.hit_this_tick = true;
  f->fight.monster_deaths({}, 1479);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  EXPECT_FALSE(m.hit_this_tick);
  m.hit_this_tick = true;
  f->fight.monster_deaths({}, 1480);
  EXPECT_EQ(f->fight.new_missiles.size(), 8u);
  const auto lines = lines_of(out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Grunt lets off charged bolts"), 2);
}

TEST(MonsterDeaths, ABusyMonsterDiesNoEarlierThan120MsLater) {
  auto f = fight_with_base(0);
  Monster& m = f->monster('a');
  m.death_ticks[3] = 1000;
  m.busy_flags[1] = true;
  f->fight.monster_deaths({}, 1000);
  EXPECT_EQ(m.death_ticks[3], 1120u);
  EXPECT_GT(m.life, 0);
  m.busy_flags[1] = false;
  f->fight.monster_deaths({}, 1119);
  EXPECT_GT(m.life, 0);
  f->fight.monster_deaths({}, 1120);
  EXPECT_EQ(m.life, 0);
  EXPECT_EQ(m.mode, "DT");
  EXPECT_EQ(m.death_ticks[3], 0u);
  ASSERT_EQ(f->fight.kills.size(), 1u);
  EXPECT_EQ(f->fight.kills[0].killer, 0);
  EXPECT_EQ(f->fight.kills[0].monster_id, m.id);
}

TEST(MonsterDeaths, ShatterMissilesOnlyForStationaryRows) {
  struct Case {
    const char* name;
    std::int32_t spike_velocity;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"both stationary", 0, {"monglacialspike", "icebreaksmoke"}},
      {"a moving spike", 4, {"icebreaksmoke"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = fight_with_base(kShatterBase);
    f->game.missiles["monglacialspike"] = stationary("monglacialspike");
    f->game.missiles["monglacialspike"].vel = c.spike_velocity;
    f->game.missiles["icebreaksmoke"] = stationary("icebreaksmoke");
    Monster& m = f->monster('a');
    m.motion.shape.shape_size = 0;
    m.unit_flags = 0x1F3;
    kill(*f, m, 1000);
    f->fight.monster_deaths({}, 1000);
    EXPECT_TRUE(m.cold_death);
    EXPECT_TRUE(m.corpse_used);
    EXPECT_EQ(m.unit_flags, 0xA3);
    std::vector<std::string> names;
    for (const Missile& mi : f->fight.new_missiles) {
      names.push_back(mi.row->name);
      ASSERT_TRUE(mi.own_rng.has_value());
      EXPECT_EQ(mi.direction, static_cast<std::int32_t>(mi.own_rng->low & 63u));
      EXPECT_EQ(mi.end_tick, 1000u + 5u * 40u);
    }
    EXPECT_EQ(names, c.expected);
  }
}

TEST(MonsterDeaths, DueBugLightningTicksFireOldestFirst) {
  auto f = fight_with_base(kBugBase);
  f->game.missiles["buglightning"] = stationary("buglightning");
  Monster& m = f->monster('a');
  m.mode = "GH";
  f->fight.monster_deaths({}, 500);  // the hit queues 580
  m.bug_lightning_ticks.insert(m.bug_lightning_ticks.begin(), {100, 200});
  m.bug_lightning_ticks.push_back(900);
  test::StreamCapture out(1);
  f->fight.monster_deaths({}, 600);
  EXPECT_EQ(m.bug_lightning_ticks, (std::vector<std::uint32_t>{900}));
  EXPECT_EQ(f->fight.new_missiles.size(), 24u);
  const auto lines = lines_of(out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Grunt lets off its bugs' lightning"), 3);
}

TEST(MonsterDeaths, ColdNovaOffsets) {
  const auto& t = cold_nova_offsets();
  EXPECT_EQ(t[0], (std::array<std::int32_t, 2>{30, 0}));
  EXPECT_EQ(t[1], (std::array<std::int32_t, 2>{29, 2}));
  EXPECT_EQ(t[16], (std::array<std::int32_t, 2>{0, 30}));
  EXPECT_EQ(t[32], (std::array<std::int32_t, 2>{-30, 0}));
  EXPECT_EQ(t[48], (std::array<std::int32_t, 2>{0, -30}));
}

TEST(MonsterDeaths, GroupDiesWithItsMember) {
  test::FightSetup setup;
  setup.picture = "..........\n.h..a.....\n....a.....\n....a.....\n";
  setup.monster_classes[0].base_id = 340;
  auto f = test::make_fight(setup);
  // The fixture makes the first 'a' only; two more of the group by copy.
  Monster lead = f->monster('a');
  f->fight.monsters.push_back(lead);
  f->fight.monsters.push_back(lead);
  auto& ms = f->fight.monsters;
  ms[0].group_id = 7;
  ms[1].group_id = 7;
  ms[1].id = 50;
  ms[2].id = 7;  // the unit whose id is the link dies too
  ms[2].group_id = -1;
  kill(*f, ms[0], 1000);
  f->fight.monster_deaths({}, 1000);
  EXPECT_EQ(ms[0].group_id, -1);
  EXPECT_EQ(ms[1].group_id, -1);
  EXPECT_EQ(ms[1].mode, "DT");
  EXPECT_EQ(ms[2].mode, "DT");
  EXPECT_LE(ms[2].life, 0);
}

// What a run leaves that the next one must repeat: monsters, missiles and generator words.
struct DeathRun {
  std::vector<Monster> monsters;
  std::vector<std::tuple<std::string, float, float, float, float, std::int32_t, std::uint32_t,
                         std::uint32_t, std::optional<rules::Rng>, std::optional<TileSpot>,
                         std::uint8_t, std::int32_t>>
      missiles;
  rules::Rng fight_rng;
  rules::Rng play_rng;
  std::size_t kills = 0;
};

DeathRun death_run(std::uint32_t seed) {
  test::FightSetup setup;
  setup.fight_seed = seed;
  setup.picture =
      "....................\n.h..................\n"
      "..a.................\n....................\n";
  // Classes of the built-in modifiers 10, 15, 20, 22, 33, 34 and 35, and a plain one.
  const std::int32_t bases[] = {96, 340, 91, 540, 461, 436, 501, 0};
  setup.monster_classes.clear();
  for (const std::int32_t base : bases) {
    MonStatsRow row = test::hostile_melee_class();
    row.base_id = base;
    row.corpse_sel = true;
    for (auto& d : row.difficulty) {
      d.aip[0] = 1;
      d.aip[3] = 4;
      d.aip[7] = 60;
    }
    setup.monster_classes.push_back(row);
  }
  auto f = test::make_fight(setup);
  for (const char* name : {"buglightning", "lightunique", "corpsepoisoncloud", "coldunique",
                           "monglacialspike", "icebreaksmall", "icebreakmedium", "icebreaksmoke",
                           "monstercorpseexplode", "suicidefireexplode", "suicidecorpseexplode"}) {
    f->game.missiles[name] = stationary(name);
    f->game.missiles[name].vel = 3;
  }
  f->game.missiles["icebreaksmoke"].vel = 0;
  const Monster first = f->monster('a');
  auto& ms = f->fight.monsters;
  ms.clear();
  for (std::int32_t i = 0; i < 20; ++i) {
    Monster m = first;
    m.class_id = i % 8;
    m.id = 100 + i;
    m.group_id = i % 8 == 1 ? 100 + (i + 8) % 20 : -1;
    m.motion.x = fixed_from_subtile(1 + i % 10);
    m.motion.y = fixed_from_subtile(i < 10 ? 2 : 3);
    m.motion.shape.shape_size = static_cast<std::uint8_t>(i % 4);
    if (i % 3 == 0) {
      m.rank = MonsterRank::kUnique;
      m.mods = {9, 17, 18, 22, 33, 34, 35, 10, 15, 20};
    }
    ms.push_back(m);
  }
  std::vector<Foe> foes(2);
  foes[0].x = subtile_centre(1);
  foes[0].y = subtile_centre(1);
  foes[1].x = subtile_centre(6);
  foes[1].y = subtile_centre(3);
  rules::Rng script(seed, 777);
  for (std::uint32_t t = 0; t < 200; ++t) {
    const std::uint32_t tick = 1000 + t * 40;
    for (Monster& m : ms) {
      const std::uint32_t r = script.next() % 40;
      if (!m.alive()) continue;
      if (r == 0) set_mode(f->game, m, "GH", tick);
      if (r == 1) kill(*f, m, tick);
      if (r == 2) m.hit_this_tick = true;
      if (r == 3 && m.death_ticks[3] == 0) m.death_ticks[3] = tick + 80;
      if (r == 4) m.chilled_until = tick + 200;
    }
    f->fight.monster_deaths(foes, tick);
    for (Missile& mi : f->fight.new_missiles) f->fight.missiles.push_back(std::move(mi));
    f->fight.new_missiles.clear();
  }
  DeathRun run;
  run.monsters = ms;
  for (const Missile& mi : f->fight.missiles) {
    run.missiles.emplace_back(mi.row != nullptr ? mi.row->name : "", mi.x, mi.y, mi.vx, mi.vy,
                              mi.direction, mi.start_tick, mi.end_tick, mi.own_rng, mi.aim_point,
                              mi.pair_flag, mi.level);
  }
  run.fight_rng = f->rng;
  run.play_rng = f->fight.spawning.rng;
  run.kills = f->fight.kills.size();
  return run;
}

// Seeds first, first + step, ... below 1000, each run twice.
void check_seeds(std::uint32_t first, std::uint32_t step) {
  std::size_t missiles = 0;
  std::size_t kills = 0;
  const bool info = log_enabled(kLogInfo);
  set_log_level(kLogWarning);  // thousands of death lines
  for (std::uint32_t seed = first; seed < 1000; seed += step) {
    const DeathRun a = death_run(seed);
    const DeathRun b = death_run(seed);
    ASSERT_EQ(a.monsters, b.monsters) << "seed " << seed;
    ASSERT_EQ(a.missiles, b.missiles) << "seed " << seed;
    ASSERT_EQ(a.fight_rng, b.fight_rng) << "seed " << seed;
    ASSERT_EQ(a.play_rng, b.play_rng) << "seed " << seed;
    missiles += a.missiles.size();
    kills += a.kills;
  }
  set_log_level(info ? kLogInfo : kLogWarning);
  // The script reaches the effects at all.
  EXPECT_GT(missiles, 1000u / step);
  EXPECT_GT(kills, 0u);
}

#ifdef __SANITIZE_ADDRESS__
constexpr std::uint32_t kSeedStep = 20;  // the sanitizer build runs ten times slower
#else
constexpr std::uint32_t kSeedStep = 2;
#endif

TEST(MonsterDeaths, SeededPassesRepeatEvenSeeds) { check_seeds(0, kSeedStep); }
TEST(MonsterDeaths, SeededPassesRepeatOddSeeds) { check_seeds(kSeedStep / 2, kSeedStep); }

}  // namespace
}  // namespace krv::game
