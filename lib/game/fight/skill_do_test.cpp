// The skill effects at the action frame on a six-monster map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/fight/free_subtile.hpp"
#include "game/fight/loot.hpp"
#include "game/items/treasure.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kSkill = 50;
constexpr std::uint32_t kTick = 10000;

// a (8, 2), b (10, 2), c (8, 4), d (8, 6), e (17, 8), f (17, 9); the hero at (2, 2).
constexpr const char* kSixMonsters =
    "....................\n"
    "....................\n"
    "..h.....a.b.........\n"
    "....................\n"
    "........c...........\n"
    "....................\n"
    "........d...........\n"
    "....................\n"
    ".................e..\n"
    ".................f..\n";

// The six monsters all of the hostile class, which walks, knocks back and follows a switched AI.
test::FightSetup six_monsters(rules::Skill skill) {
  test::FightSetup setup;
  setup.picture = kSixMonsters;
  setup.skills = {std::move(skill)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSkill, 3}};
  setup.monster_classes[0].m_gh = true;
  setup.monster_classes[0].m_kb = true;
  setup.monster_classes[0].switchai = true;
  setup.monster_classes[0].m_wl = true;
  setup.marker_monsters.clear();
  for (const char c : std::string("abcdef")) setup.marker_monsters[c] = {0, MonsterRank::kNormal};
  return setup;
}

rules::Skill& skill_of(test::FightFixture& f) {
  return f.game.skills.rows[static_cast<std::size_t>(kSkill)];
}

// The tile point at a sub-tile's centre.
std::array<float, 2> centre_of(SubtilePoint p) {
  return {(static_cast<float>(p.x) + 0.5f) / 5.0f, (static_cast<float>(p.y) + 0.5f) / 5.0f};
}

// A caster record of the hero aiming at the marker's sub-tile.
SkillCaster aiming_at(test::FightFixture& f, char marker) {
  SkillCaster c = f.fight.hero_caster(kSkill);
  const auto [x, y] = centre_of(f.level.at(marker));
  c.target_x = x;
  c.target_y = y;
  f.hero.target_point = {x, y};
  return c;
}

std::string markers_with(test::FightFixture& f, const std::function<bool(const Monster&)>& test) {
  std::string out;
  for (const char c : std::string("abcdef")) {
    if (test(f.monster(c))) out += c;
  }
  return out;
}

std::string with_state(test::FightFixture& f) {
  return markers_with(f, [](const Monster& m) {
    return std::any_of(m.states.begin(), m.states.end(),
                       [](const SkillEffect& e) { return e.skill == kSkill; });
  });
}

std::uint32_t state_end(const Monster& m) {
  for (const SkillEffect& e : m.states) {
    if (e.skill == kSkill) return e.end_tick;
  }
  return 0;
}

TEST(SkillDo, TimedStatesLengthsRadiiAndThinkModes) {
  struct Case {
    const char* name;
    std::int32_t fn;
    const char* state;
    std::int32_t difficulty;
    const char* length;
    const char* range;
    char centre;  // the source point for 6, the target point for the others
    const char* touched;
    std::uint32_t frames;
    std::int32_t think_mode;
  };
  const Case kCases[] = {
      {"6 at the source, shortest length", 6, "", 0, "10", "2", 'a', "abc", 25, 0},
      {"6 takes its radius squared, b and c on the edge", 6, "", 0, "30", "1", 'a', "a", 30, 0},
      {"6 with a radius below 1 does nothing", 6, "", 0, "30", "-2", 'a', "", 0, 0},
      {"30 with a negative radius reaches as far", 30, "", 0, "30", "-2", 'a', "abc", 30, 0},
      {"30 terror in hell is divided and sets mode 11", 30, "terror", 2, "100", "2", 'a', "abc", 50,
       11},
      {"30 dimvision in hell is divided and sets mode 10", 30, "dimvision", 2, "100", "2", 'd',
       "cd", 50, 10},
      {"30 another state is not divided", 30, "slowed", 2, "100", "2", 'a', "abc", 100, 0},
      {"30 terror at a zero divisor keeps its length", 30, "terror", 0, "100", "2", 'a', "abc", 100,
       11},
      {"61 is divided in hell", 61, "", 2, "100", "2", 'e', "ef", 50, 0},
      {"6 is never divided", 6, "", 2, "100", "2", 'e', "ef", 100, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Skill s = test::skill_row(kSkill, "state", 0, c.fn);
    s.auratargetstate = c.state;
    auto f = test::make_fight(six_monsters(s));
    f->game.ai_curse_divisor = {0, 3, 2};
    f->fight.difficulty = c.difficulty;
    skill_of(*f).auralencalc = f->formula(c.length);
    skill_of(*f).aurarangecalc = f->formula(c.range);
    SkillCaster caster = aiming_at(*f, c.centre);
    const auto [sx, sy] = centre_of(f->level.at(c.centre));
    caster.x = sx;
    caster.y = sy;
    f->fight.skill_do(skill_of(*f), kTick, caster);
    EXPECT_EQ(with_state(*f), c.touched);
    for (const char m : std::string(c.touched)) {
      EXPECT_EQ(state_end(f->monster(m)), kTick + c.frames * 40) << m;
      EXPECT_EQ(f->monster(m).think_mode, c.think_mode) << m;
      if (c.fn == 61) {
        EXPECT_EQ(f->monster(m).side, 1);
        EXPECT_EQ(f->monster(m).assist_state, 3);
        EXPECT_EQ(f->monster(m).assist_end, kTick + c.frames * 40);
      }
    }
  }
}

TEST(SkillDo, ConfusionAndAttractFollowTheHerosTarget) {
  // A pet casts: the hero's target a is still the one taken, whoever aims at what.
  for (const std::int32_t fn : {59, 71}) {
    SCOPED_TRACE(fn);
    auto f = test::make_fight(six_monsters(test::skill_row(kSkill, "confuse", 0, fn)));
    f->game.ai_curse_divisor = {4, 4, 4};
    skill_of(*f).auralencalc = f->formula("400");
    skill_of(*f).aurarangecalc = f->formula("2");
    SkillCaster caster = aiming_at(*f, 'e');
    caster.pet = 1;
    caster.pet_id = 77;
    f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
    f->monster('b').side = 1;  // already turned: no follower
    f->fight.skill_do(skill_of(*f), kTick, caster);
    EXPECT_EQ(with_state(*f), "a");
    if (fn == 59) {
      EXPECT_EQ(state_end(f->monster('a')), kTick + 100 * 40);  // 400 / 4 frames
      EXPECT_EQ(f->monster('a').side, 1);
      EXPECT_EQ(f->monster('a').assist_state, 0);
      EXPECT_EQ(f->monster('c').assist_state, 2);
      EXPECT_EQ(f->monster('c').assist_target, f->monster('a').id);
      EXPECT_EQ(f->monster('c').assist_end, kTick + 100 * 40);
      EXPECT_EQ(f->monster('b').assist_state, 0);
      EXPECT_EQ(f->monster('d').assist_state, 0);
    } else {
      EXPECT_EQ(state_end(f->monster('a')), kTick + 400 * 40);  // never divided
      EXPECT_EQ(f->monster('a').side, 0);
      EXPECT_EQ(f->monster('c').assist_state, 0);
    }
  }
  // No target, a target past the list, a dead one, one already turned: nothing at all.
  for (const std::int32_t t : {-1, 6, 99, 0}) {
    SCOPED_TRACE(t);
    auto f = test::make_fight(six_monsters(test::skill_row(kSkill, "confuse", 0, 59)));
    skill_of(*f).auralencalc = f->formula("400");
    skill_of(*f).aurarangecalc = f->formula("20");
    f->hero.target_index = t;
    if (t == 0) f->fight.monsters[0].side = 1;
    f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
    EXPECT_EQ(with_state(*f), "");
    EXPECT_EQ(markers_with(*f, [](const Monster& m) { return m.assist_state != 0; }), "");
  }
}

// a without lightning resistance, b at -100, c at 30, d immune; each its own class. The
// caster stands at c with a radius of 3, which holds a to d.
std::unique_ptr<test::FightFixture> life_share_fight(std::int32_t cut) {
  auto f = test::make_fight(six_monsters(test::skill_row(kSkill, "share", 0, 20)));
  skill_of(*f).calc[0] = f->formula("50");
  skill_of(*f).calc[1] = f->formula("0");
  skill_of(*f).aurarangecalc = f->formula("3");
  f->game.static_field_min = {50, 0, 0};
  f->hero.character.flags = 0x20;
  f->hero.enemy_resist_reductions = {0, cut, 0, 0};
  const auto resist = [&](char m, std::int32_t lightning) {
    f->game.mon_stats.push_back(f->game.mon_stats[0]);
    for (auto& d : f->game.mon_stats.back().difficulty)
      d.resist[rules::kResistLightning] = lightning;
    f->monster(m).class_id = static_cast<std::int32_t>(f->game.mon_stats.size() - 1);
  };
  resist('b', -100);
  resist('c', 30);
  resist('d', 100);
  f->game.monster_looks.resize(f->game.mon_stats.size());
  for (const char m : std::string("abcd")) {
    f->monster(m).life = 20;
    f->monster(m).stats.life = 20;
  }
  return f;
}

SkillCaster from_marker(test::FightFixture& f, char marker) {
  SkillCaster caster = f.fight.hero_caster(kSkill);
  const auto [x, y] = centre_of(f.level.at(marker));
  caster.x = x;
  caster.y = y;
  return caster;
}

TEST(SkillDo, LifeShareKeepsTheFloorAndCutsResistances) {
  auto f = life_share_fight(0);
  const SkillCaster caster = from_marker(*f, 'c');
  f->fight.skill_do(skill_of(*f), kTick, caster);
  EXPECT_EQ(f->monster('a').life, 10);
  EXPECT_EQ(f->monster('b').life, 10);  // the same as without resistance
  EXPECT_EQ(f->monster('c').life, 13);  // 10 less 30 %
  EXPECT_EQ(f->monster('d').life, 20);
  EXPECT_EQ(f->monster('e').life, f->monster('f').life);
  EXPECT_EQ(f->monster('e').last_attacker, -1);
  EXPECT_EQ(f->monster('a').last_attacker, f->fight.hero_source());
  // Half of the maximum left: an expansion hero's share stops there.
  f->fight.skill_do(skill_of(*f), kTick, caster);
  EXPECT_EQ(f->monster('a').life, 10);
  // Without the expansion it goes on, and never takes the last point.
  f->hero.character.flags = 0;
  for (const std::int32_t want : {5, 3, 2, 1, 1}) {
    f->fight.skill_do(skill_of(*f), kTick, caster);
    EXPECT_EQ(f->monster('a').life, want);
  }
  // A radius below 1 does nothing.
  skill_of(*f).aurarangecalc = f->formula("0");
  const std::int32_t d = f->monster('d').life;
  f->monster('c').life = 20;
  f->fight.skill_do(skill_of(*f), kTick, caster);
  EXPECT_EQ(f->monster('c').life, 20);
  EXPECT_EQ(f->monster('d').life, d);

  // The hero's lightning cut takes 30 off every resistance below 100, down to -100.
  auto cut = life_share_fight(30);
  cut->fight.skill_do(skill_of(*cut), kTick, from_marker(*cut, 'c'));
  EXPECT_EQ(cut->monster('a').life, 7);   // 10 more 30 %
  EXPECT_EQ(cut->monster('b').life, 10);  // still -100
  EXPECT_EQ(cut->monster('c').life, 10);
  EXPECT_EQ(cut->monster('d').life, 20);
}

TEST(SkillDo, KnockBackRolledBeforeTheDamageOnlyForTheHerosTarget) {
  std::int32_t knocked[2] = {0, 0};
  for (const std::int32_t fn : {21, 33}) {
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
      rules::Skill s = test::skill_row(kSkill, "bash", 0, fn);
      s.min_dam = 1;
      s.max_dam = 4;
      s.param[1] = 50;
      test::FightSetup setup = six_monsters(s);
      setup.hero_seed = seed;
      auto f = test::make_fight(setup);
      skill_of(*f).calc[0] = f->formula("50");
      f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
      SkillCaster caster = f->fight.hero_caster(kSkill);
      caster.target = static_cast<std::int32_t>(f->marker_index.at('c'));
      const std::size_t struck = f->marker_index.at(fn == 21 ? 'a' : 'c');
      // The model: the same damage roll on a copy of the hero's generator, with the knock-back
      // draw before it (21) or after it (33).
      rules::Rng copy = f->hero.rng;
      const std::uint32_t before = fn == 21 ? copy.next() : 0;
      rules::HitResult running;
      running.hit = 1;
      running.physical_raw = -1;
      running.rolled_physical = -1;
      const rules::SkillDamage dmg =
          rules::skill_damage(f->game.skills, skill_of(*f), f->fight.calc_env(), caster.level);
      const rules::HitResult hit =
          rules::roll_hit_damage(dmg, f->fight.monster_stats_for_hit(struck),
                                 f->fight.hero_resist_reductions(), copy, running, nullptr);
      const std::uint32_t draw = fn == 21 ? before : copy.next();
      const bool knocks = draw % 100 < 50;
      const std::int32_t life = f->fight.monsters[struck].life;
      f->fight.skill_do(skill_of(*f), kTick, caster);
      const Monster& m = f->fight.monsters[struck];
      EXPECT_EQ(m.life, life - hit.total_damage) << fn << " " << seed;
      EXPECT_EQ(m.mode == "KB", knocks) << fn << " " << seed;
      knocked[fn == 21 ? 0 : 1] += knocks ? 1 : 0;
      EXPECT_EQ(f->fight.monsters[f->marker_index.at(fn == 21 ? 'c' : 'a')].last_attacker, -1);
    }
  }
  EXPECT_GT(knocked[0], 0);
  EXPECT_GT(knocked[1], 0);
}

TEST(SkillDo, TargetsPastTheListOrDeadAreNoTargets) {
  for (const std::int32_t fn : {21, 33, 52, 27, 77}) {
    for (const std::int32_t t : {-1, 6, 1000}) {
      SCOPED_TRACE(testing::Message() << fn << " target " << t);
      rules::Skill s = test::skill_row(kSkill, "strike", 0, fn);
      s.min_dam = 1;
      s.max_dam = 4;
      auto f = test::make_fight(six_monsters(s));
      skill_of(*f).aurarangecalc = f->formula("40");
      f->fight.skill_event_phase = 2;
      f->hero.target_index = t;
      SkillCaster caster = f->fight.hero_caster(kSkill);
      caster.target = t;
      const rules::Rng words = f->hero.rng;
      f->fight.skill_do(skill_of(*f), kTick, caster);
      EXPECT_EQ(f->hero.rng, words);
      EXPECT_EQ(markers_with(*f, [](const Monster& m) { return m.last_attacker != -1; }), "");
    }
  }
  // A dead target is none either; 21 then draws nothing.
  auto f = test::make_fight(six_monsters(test::skill_row(kSkill, "strike", 0, 21)));
  f->hero.target_index = 0;
  f->fight.monsters[0].life = 0;
  const rules::Rng words = f->hero.rng;
  f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
  EXPECT_EQ(f->hero.rng, words);
}

TEST(SkillDo, ConversionInTheRadiusAtTheCastersLevel) {
  struct Case {
    const char* name;
    bool by_pet;
    std::int32_t want_level;
  };
  for (const Case& c : {Case{"by the hero", false, 3}, Case{"by a pet", true, 4}}) {
    SCOPED_TRACE(c.name);
    rules::Skill s = test::skill_row(kSkill, "convert", 0, 51);
    s.param[4] = 100;
    s.param[5] = 100;
    test::FightSetup setup = six_monsters(s);
    setup.skills.push_back(test::skill_row(51, "Conversion", 0, 0));
    setup.monster_classes[0].m_wl = true;
    auto f = test::make_fight(setup);
    skill_of(*f).aurarangecalc = f->formula("2");
    f->hero.character.sheet[12] = 3;
    Fight::Hero::Pet pet;
    pet.monster.id = 77;
    pet.monster.stats.level = 4;
    f->hero.pets.push_back(pet);
    SkillCaster caster = aiming_at(*f, 'a');
    if (c.by_pet) {
      caster.pet = 1;
      caster.pet_id = 77;
    }
    const std::int32_t before = f->monster('d').stats.level;
    ASSERT_GT(before, 4);
    const rules::Rng hero_words = f->hero.rng;
    const rules::Rng pet_words = f->hero.pets[0].monster.rng;
    f->fight.skill_do(skill_of(*f), kTick, caster);
    // Each conversion rolls on the caster's generator, never on another's.
    EXPECT_EQ(f->hero.rng == hero_words, c.by_pet);
    EXPECT_EQ(f->hero.pets[0].monster.rng == pet_words, !c.by_pet);
    EXPECT_EQ(markers_with(*f, [](const Monster& m) { return m.side == 2; }), "abc");
    for (const char m : std::string("abc")) EXPECT_EQ(f->monster(m).stats.level, c.want_level);
    EXPECT_EQ(f->monster('d').stats.level, before);
    EXPECT_EQ(f->hero.conversions, 3u);
  }
}

// A level of two tiles by two with a wall column, one room over its left tile.
struct MoveCase {
  const char* name;
  std::int32_t level_id = 2;
  std::int32_t teleport = 1;
  float x = 0.0f;
  float y = 0.0f;
  bool moves = false;
  float want_x = 0.0f;
  float want_y = 0.0f;
};

TEST(SkillDo, TeleportLandsOnTheSpotOrTheNearestFreeSubtile) {
  // Sub-tiles: the hero at (1, 1); a wall at (3, 1) and a wall column at x 6; the room holds
  // tiles 0 and 1 of the first row only.
  const char* picture =
      "..........\n"
      ".h.#..#...\n"
      "......#...\n"
      "......#...\n"
      "......#...\n"
      "......#...\n"
      "..........\n"
      "..........\n"
      "..........\n"
      "..........\n";
  const auto c = [](std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; };
  const MoveCase kCases[] = {
      {"a free spot keeps the exact point", 2, 1, 0.47f, 0.71f, true, 0.47f, 0.71f},
      {"a wall lands on the nearest free centre", 2, 1, c(3), c(1), true, c(2), c(2)},
      {"outside the rooms", 2, 1, c(2), c(7), false},
      {"in town", 1, 1, 0.47f, 0.71f, false},
      {"a level without teleport", 2, 0, 0.47f, 0.71f, false},
      {"a line test level through the wall", 2, 2, c(8), c(3), false},
      {"a line test level in the open", 2, 2, c(4), c(4), true, c(4), c(4)},
  };
  for (const MoveCase& m : kCases) {
    SCOPED_TRACE(m.name);
    test::FightSetup setup;
    setup.picture = picture;
    setup.level_id = m.level_id;
    setup.skills = {test::skill_row(kSkill, "teleport", 0, 27)};
    auto f = test::make_fight(setup);
    test::add_room(f->level.level, 0, 0, 2, 1);
    f->level.level.teleport = m.teleport;
    f->hero.target_point = {m.x, m.y};
    const std::int32_t hx = f->hero.motion.x;
    f->hero.motion.moving = true;
    f->hero.motion.tile_points = {{1.0f, 1.0f}};
    f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
    if (!m.moves) {
      EXPECT_EQ(f->hero.motion.x, hx);
      EXPECT_EQ(f->hero.skill_moved, 0);
      continue;
    }
    EXPECT_EQ(f->hero.motion.x, to_subtile_fixed(m.want_x));
    EXPECT_EQ(f->hero.motion.y, to_subtile_fixed(m.want_y));
    EXPECT_EQ(f->hero.motion.wander_x, m.want_x);
    EXPECT_EQ(f->hero.motion.wander_y, m.want_y);
    EXPECT_FALSE(f->hero.motion.moving);
    EXPECT_TRUE(f->hero.motion.tile_points.empty());
    EXPECT_EQ(f->hero.skill_moved, 1);
  }
}

TEST(SkillDo, ChargeMovesOrStrikesByTheEventPhase) {
  struct Case {
    std::uint8_t phase;
    bool moves;
    bool strikes;
  };
  for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    rules::Skill s = test::skill_row(kSkill, "charge", 0, 52);
    auto f = test::make_fight(six_monsters(s));
    skill_of(*f).aurarangecalc = f->formula("40");
    f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
    f->fight.skill_event_phase = c.phase;
    const std::int32_t hx = f->hero.motion.x;
    f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
    const Monster& a = f->monster('a');
    EXPECT_EQ(a.last_attacker == f->fight.hero_source(), c.strikes);
    if (c.moves) {
      // 0.8 tiles short of a, on the hero's side: a stands at x 1.7, the hero came from 0.5.
      EXPECT_NEAR(from_subtile_fixed(f->hero.motion.x), from_subtile_fixed(a.motion.x) - 0.8f,
                  1e-4);
      EXPECT_EQ(f->hero.motion.y, a.motion.y);
      EXPECT_EQ(f->hero.skill_moved, 1);
    } else {
      EXPECT_EQ(f->hero.motion.x, hx);
    }
  }
  // Out of reach (6 sub-tiles against 5), or beside it a wall: the hero stays.
  for (const bool wall : {false, true}) {
    rules::Skill s = test::skill_row(kSkill, "charge", 0, 52);
    test::FightSetup setup = six_monsters(s);
    if (wall) setup.picture[2 * 21 + 4] = '#';  // (4, 2), 0.8 tiles short of a
    auto f = test::make_fight(setup);
    skill_of(*f).aurarangecalc = f->formula(wall ? "40" : "5");
    f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
    f->fight.skill_event_phase = 3;
    const std::int32_t hx = f->hero.motion.x;
    f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
    EXPECT_EQ(f->hero.motion.x, hx) << wall;
    EXPECT_EQ(f->monster('a').last_attacker, -1) << wall;
  }
}

TEST(SkillDo, LeapRecordsItsFlight) {
  for (const std::int32_t level_id : {2, 1}) {
    rules::Skill s = test::skill_row(kSkill, "leap", 0, 77);
    test::FightSetup setup = six_monsters(s);
    setup.level_id = level_id;
    auto f = test::make_fight(setup);
    skill_of(*f).aurarangecalc = f->formula("40");
    f->game.run_velocity[0] = 8;
    f->hero.target_point = centre_of({5, 7});
    f->hero.motion.moving = true;
    f->hero.motion.tile_points = {{1.0f, 1.0f}};
    const std::int32_t hx = f->hero.motion.x;
    const SkillCaster caster = f->fight.hero_caster(kSkill);
    f->fight.skill_do(skill_of(*f), kTick, caster);
    EXPECT_EQ(f->hero.motion.x, hx);  // the leap carries the hero later
    if (level_id == 1) {
      EXPECT_FALSE(f->hero.leap.has_value());
      continue;
    }
    ASSERT_TRUE(f->hero.leap.has_value());
    const Fight::Hero::Leap& leap = *f->hero.leap;
    EXPECT_EQ(leap.start_x, caster.x);
    EXPECT_EQ(leap.start_y, caster.y);
    EXPECT_EQ(leap.landing_x, centre_of({5, 7})[0]);
    EXPECT_EQ(leap.landing_y, centre_of({5, 7})[1]);
    EXPECT_EQ(leap.start_tick, kTick);
    // 8 x 0.0625 x 25 / 5 = 2.5 tiles a second over hypot(0.6, 1) tiles.
    const float length = std::hypot(leap.landing_x - caster.x, leap.landing_y - caster.y);
    EXPECT_EQ(leap.end_tick, kTick + static_cast<std::uint32_t>(length / 2.5f * 1000.0f));
    EXPECT_EQ(leap.skill, kSkill);
    EXPECT_EQ(leap.level, 3);
    EXPECT_FALSE(f->hero.motion.moving);
    EXPECT_TRUE(f->hero.motion.tile_points.empty());
  }
}

// A monster standing on the aimed sub-tile keeps the landing off it.
TEST(SkillDo, LeapLandsClearOfTheUnitsNearTheHero) {
  rules::Skill s = test::skill_row(kSkill, "leap", 0, 77);
  auto f = test::make_fight(six_monsters(s));
  skill_of(*f).aurarangecalc = f->formula("40");
  f->game.run_velocity[0] = 8;
  f->hero.target_point = centre_of({5, 7});
  f->monster('a').motion.x = game::fixed_from_subtile(5);
  f->monster('a').motion.y = game::fixed_from_subtile(7);
  f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
  ASSERT_TRUE(f->hero.leap.has_value());
  EXPECT_FALSE(f->hero.leap->landing_x == centre_of({5, 7})[0] &&
               f->hero.leap->landing_y == centre_of({5, 7})[1]);
}

// Corpses at a (the nearest to the aim), b and the living c.
std::unique_ptr<test::FightFixture> corpse_fight(std::int32_t fn) {
  rules::Skill s = test::skill_row(kSkill, "corpse", 0, fn);
  test::FightSetup setup = six_monsters(s);
  setup.level_id = 41;
  for (auto& d : setup.monster_classes[0].difficulty) d.treasure_class1 = "normal";
  auto f = test::make_fight(setup);
  for (const char m : std::string("ab")) {
    f->monster(m).life = 0;
    f->monster(m).mode = "DD";
  }
  const auto [x, y] = centre_of({7, 2});
  f->hero.target_point = {x, y};
  return f;
}

TEST(SkillDo, CorpseExplosionTakesTheNearestWholeCorpse) {
  auto f = corpse_fight(55);
  skill_of(*f).calc[0] = f->formula("100");
  skill_of(*f).calc[1] = f->formula("100");
  skill_of(*f).aurarangecalc = f->formula("20");
  f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
  EXPECT_EQ(markers_with(*f, [](const Monster& m) { return m.corpse_used; }), "a");
  EXPECT_EQ(f->monster('c').last_attacker, f->fight.hero_source());
  // Then b, then none: a used corpse is not offered again, and one 2 tiles away is too far.
  f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
  EXPECT_EQ(markers_with(*f, [](const Monster& m) { return m.corpse_used; }), "ab");
  auto far = corpse_fight(63);
  const float ax = from_subtile_fixed(far->monster('a').motion.x);
  const float ay = from_subtile_fixed(far->monster('a').motion.y);
  far->hero.target_point = {ax - 2.01f, ay};
  far->fight.skill_do(skill_of(*far), kTick, far->fight.hero_caster(kSkill));
  EXPECT_EQ(markers_with(*far, [](const Monster& m) { return m.corpse_used; }), "");
  far->hero.target_point = {ax - 1.99f, ay};
  far->fight.skill_do(skill_of(*far), kTick, far->fight.hero_caster(kSkill));
  EXPECT_EQ(markers_with(*far, [](const Monster& m) { return m.corpse_used; }), "a");
  EXPECT_TRUE(far->fight.new_missiles.empty());  // no "srvmissilea" row: nothing bursts
  // With its row the burst leaves from the corpse.
  MissilesRow burst;
  burst.name = "burst";
  burst.range = 4;
  burst.lev_range = 1;
  burst.vel = 10;
  far->game.missiles["burst"] = burst;
  skill_of(*far).srvmissilea = "burst";
  far->monster('b').mode = "DD";
  far->hero.target_point = {from_subtile_fixed(far->monster('b').motion.x), ay};
  far->fight.skill_do(skill_of(*far), kTick, far->fight.hero_caster(kSkill));
  EXPECT_TRUE(far->monster('b').corpse_used);
  ASSERT_FALSE(far->fight.new_missiles.empty());
  EXPECT_NEAR(far->fight.new_missiles.back().x, from_subtile_fixed(far->monster('b').motion.x),
              0.2f);
  EXPECT_EQ(far->fight.new_missiles.back().end_tick, kTick + (4 + 3) * 40);
}

// The fight's loot on the fixture's level with a flippy file for every base item.
struct LootOf {
  explicit LootOf(test::FightFixture& f) {
    for (auto& [code, base] : f.game.items.base_items) base.flippyfile = "flp" + code;
    TreasureClass tc;
    tc.picks = 1;
    tc.entries = {{"ssd", 1}};
    f.game.items.treasure_classes["normal"] = tc;
    f.game.expfield = test::centre_direction_field();
    loot.game = &f.game;
    loot.current_level = &f.level_slot;
    loot.sound_queue = &f.sound_queue;
    loot.hero = &f.hero;
    loot.hero_position = &f.hero.motion;
    f.fight.loot = &loot;
    f.fight.spawning.rng = rules::Rng(99, 7);
  }
  std::vector<std::string> codes() const {
    std::vector<std::string> out;
    for (const GroundItem& g : loot.ground_items) out.push_back(g.item.code);
    return out;
  }
  Loot loot;
};

TEST(SkillDo, CorpseLootRollsOnTheCastersGeneratorAndDropsOnThePlayOne) {
  struct Case {
    const char* name;
    std::int32_t fn;
    const char* chance;
    std::int32_t draws;  // of the hero's generator
    std::vector<std::string> codes;
  };
  const Case kCases[] = {
      {"69 finds a healing potion of act 2", 69, "100", 2, {"hp3"}},
      {"69 fails its roll", 69, "0", 1, {}},
      {"72 rolls the treasure class again", 72, "100", 1, {"ssd"}},
      {"72 fails its roll", 72, "0", 1, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = corpse_fight(c.fn);
    LootOf loot(*f);
    skill_of(*f).calc[0] = f->formula(c.chance);
    rules::Rng words = f->hero.rng;
    for (std::int32_t i = 0; i < c.draws; ++i) words.next();
    f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
    EXPECT_EQ(f->hero.rng, words);
    EXPECT_EQ(loot.codes(), c.codes);
    EXPECT_EQ(f->fight.spawning.rng == rules::Rng(99, 7), c.codes.empty());
    EXPECT_EQ(markers_with(*f, [](const Monster& m) { return m.corpse_used; }), "a");
  }
  // No corpse near the aim: no draw at all.
  auto f = corpse_fight(69);
  LootOf loot(*f);
  f->hero.target_point = centre_of({0, 9});
  const rules::Rng words = f->hero.rng;
  f->fight.skill_do(skill_of(*f), kTick, f->fight.hero_caster(kSkill));
  EXPECT_EQ(f->hero.rng, words);
}

// Javelins in the hands (slot 4, and 5 when two), thrown toward (3, 1) tiles as "javmis".
std::unique_ptr<test::FightFixture> throw_fight(std::int32_t fn, std::vector<std::int32_t> slots,
                                                std::int32_t quantity) {
  rules::Skill s = test::skill_row(kSkill, "throw", 0, fn);
  s.to_hit = 20;
  s.lev_to_hit = 5;
  test::FightSetup setup = six_monsters(s);
  std::int32_t id = 1;
  for (const std::int32_t slot : slots) {
    Item javelin = test::worn_item("jav", slot, id++);
    javelin.quantity = quantity;
    javelin.in_use = true;
    setup.items.push_back(javelin);
  }
  auto f = test::make_fight(setup);
  skill_of(*f).calc[0] = f->formula("17");
  f->game.weapon_missiles["jav"] = "javmis";
  MissilesRow row;
  row.name = "javmis";
  row.range = 10;
  row.lev_range = 2;
  row.vel = 10;
  f->game.missiles["javmis"] = row;
  f->hero.target_point = {3.0f, 1.0f};
  return f;
}

TEST(SkillDo, ThrowsFromTheHandsUseOneEach) {
  struct Case {
    const char* name;
    std::int32_t fn;
    std::vector<std::int32_t> slots;
    std::int32_t quantity;
    bool mapped;
    std::size_t thrown;
  };
  const Case kCases[] = {
      {"3 throws the weapon in use", 3, {4}, 5, true, 1},
      {"74 throws from both hands", 74, {4, 5}, 5, true, 2},
      {"74 with one hand empty throws one", 74, {5}, 5, true, 1},
      {"a weapon without a missile is kept", 3, {4}, 5, false, 0},
      {"74 with a missile-less pair keeps both", 74, {4, 5}, 5, false, 0},
      {"nothing left to throw", 74, {4, 5}, 0, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = throw_fight(c.fn, c.slots, c.quantity);
    if (!c.mapped) f->game.weapon_missiles.clear();
    const SkillCaster caster = f->fight.hero_caster(kSkill);
    f->fight.skill_do(skill_of(*f), kTick, caster);
    const std::int32_t left = c.thrown > 0 ? c.quantity - 1 : c.quantity;
    for (const Item& item : f->hero.character.items) EXPECT_EQ(item.quantity, left);
    // Each launch replaces the last one's entry, so only the latest is there to read.
    ASSERT_EQ(f->fight.new_missiles.empty(), c.thrown == 0);
    if (c.thrown == 0) continue;
    const Missile& m = f->fight.new_missiles.back();
    EXPECT_EQ(m.skill, kSkill);
    EXPECT_EQ(m.level, 3);
    EXPECT_EQ(m.end_tick, kTick + (10 + 3 * 2) * 40);
    EXPECT_EQ(m.x, caster.x);
    EXPECT_GT(m.vx, 0.0f);  // toward the target point
    // Only the hand throw sets its skill values.
    EXPECT_EQ(m.skill_value, c.fn == 74 ? 17 : 0);
    EXPECT_EQ(m.hit_rating_percent, c.fn == 74 ? 20 + 2 * 5 : 0);
  }
  // A range step that passes 32 bits wraps instead of overflowing.
  auto f = throw_fight(74, {4}, 5);
  f->game.missiles["javmis"].range = 1;
  f->game.missiles["javmis"].lev_range = 0x7FFFFFFF;
  f->fight.throw_hand_item(skill_of(*f), 3, 4, kTick);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  EXPECT_EQ(f->fight.new_missiles.back().end_tick, kTick + 0x7FFFFFFEu * 40u);
}

}  // namespace
}  // namespace krv::game
