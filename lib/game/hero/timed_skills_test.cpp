// Timed skills on the hero: replacement by group, numbering, toggles and the start rules.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/monsters/skill_states.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

// Skills 10 and 12 share state "ward" (group 3), 11 has "veil" (group 3), 13 "glow" (group 0).
test::FightSetup timed_setup() {
  test::FightSetup s;
  s.picture = "........\n.h......\n..a.....\n........\n......b.\n";
  game::StateRow ward;
  ward.group = 3;
  game::StateRow veil = ward;
  s.states = {{"ward", ward}, {"veil", veil}, {"glow", game::StateRow{}}};
  const char* states[] = {"ward", "veil", "ward", "glow"};
  for (std::int32_t id = 10; id <= 13; ++id) {
    rules::Skill row = test::skill_row(id, "timed" + std::to_string(id), 0, 0);
    row.aurastate = states[id - 10];
    s.skills.push_back(row);
  }
  s.skill_levels = std::map<std::int32_t, std::int32_t>{{10, 1}, {11, 1}, {12, 1}, {13, 1}};
  return s;
}

std::vector<std::int32_t> running_ids(const Fight::Hero& h) {
  std::vector<std::int32_t> out;
  for (const TimedSkill& t : h.timed_skills) out.push_back(t.skill);
  return out;
}

TEST(HeroTimedSkills, StartsReplaceBySkillAndGroup) {
  struct Case {
    const char* name;
    std::vector<TimedSkill> before;
    std::int32_t start;
    std::vector<std::int32_t> after;
  };
  const Case kCases[] = {
      {"same skill again", {{10, 1, 500, 1}}, 10, {10}},
      {"another state of the group", {{11, 1, 500, 1}, {13, 1, 500, 2}}, 10, {13, 10}},
      {"another skill of the same state stays", {{12, 1, 500, 1}}, 10, {12, 10}},
      {"group 0 keeps the others", {{10, 1, 500, 1}, {11, 1, 500, 2}}, 13, {10, 11, 13}},
      // An entry whose row is not valid is matched by its id only.
      {"invalid row kept", {{77, 1, 500, 1}}, 11, {77, 11}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = test::make_fight(timed_setup());
    f->hero.timed_skills = c.before;
    f->hero.timed_skill_counter = 4;
    f->fight.add_hero_timed_skill(f->game.skills.rows[static_cast<std::size_t>(c.start)], 2, 900);
    EXPECT_EQ(running_ids(f->hero), c.after);
    EXPECT_EQ(f->hero.timed_skills.back(), (TimedSkill{c.start, 2, 900, 5}));
    EXPECT_EQ(f->hero.timed_skill_counter, 5u);
  }
}

TEST(HeroTimedSkills, CounterAtItsLargestValueNumbersZero) {
  auto f = test::make_fight(timed_setup());
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  f->hero.timed_skill_counter = kMax;
  f->fight.add_hero_timed_skill(f->game.skills.rows[10], 1, 100);
  EXPECT_EQ(f->hero.timed_skills.back().seq, 0u);
  EXPECT_EQ(f->hero.timed_skill_counter, kMax);
}

TEST(HeroTimedSkills, ToggleRemovesTheWholeGroup) {
  auto f = test::make_fight(timed_setup());
  const std::vector<TimedSkill> running = {
      {10, 1, 500, 1}, {13, 1, 500, 2}, {11, 1, 500, 3}, {12, 1, 500, 4}, {77, 1, 500, 5}};
  f->hero.timed_skills = running;
  EXPECT_FALSE(f->fight.hero_skill_active(f->game.skills.rows[13]));
  EXPECT_EQ(f->hero.timed_skills, running);
  EXPECT_TRUE(f->fight.hero_skill_active(f->game.skills.rows[11]));
  EXPECT_EQ(running_ids(f->hero), (std::vector<std::int32_t>{13, 77}));
  EXPECT_FALSE(f->fight.hero_skill_active(f->game.skills.rows[10]));
}

TEST(HeroTimedSkills, SkillTimerLengths) {
  struct Case {
    const char* name;
    std::int32_t start_function;
    const char* calc2;
    std::uint32_t end;
  };
  const Case kCases[] = {
      {"start function 39", 39, "3", 1000 + 3 * 40},
      {"calc2 of 0 runs 10 frames", 39, "0", 1000 + 400},
      {"negative calc2 runs 10 frames", 39, "-4", 1000 + 400},
      {"other start functions end with the mode", 5, "3", 7777},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto f = test::make_fight(timed_setup());
    rules::Skill& row = f->game.skills.rows[13];
    row.srvstfunc = c.start_function;
    row.calc[1] = f->formula(c.calc2);
    f->hero.mode_end = 7777;
    f->fight.add_skill_timer(row, 1000);
    ASSERT_EQ(f->hero.timed_skills.size(), 1u);
    EXPECT_EQ(f->hero.timed_skills[0].end_tick, c.end);
  }
}

TEST(HeroTimedSkills, StartLengthsCloaksAndShields) {
  auto f = test::make_fight(timed_setup());
  rules::Skill& row = f->game.skills.rows[13];
  row.aurastate = "cloak_of_shadows";
  row.auralencalc = f->formula("0");
  EXPECT_TRUE(f->fight.start_timed_skill(row, 1, 100));
  EXPECT_EQ(f->hero.timed_skills.back().end_tick, 0xFFFFFFFFu);
  row.auralencalc = f->formula("-3");
  EXPECT_TRUE(f->fight.start_timed_skill(row, 1, 100));
  row.auralencalc = f->formula("6");
  EXPECT_TRUE(f->fight.start_timed_skill(row, 1, 100));
  EXPECT_EQ(f->hero.timed_skills.back().end_tick, 100u + 240u);
  EXPECT_EQ(f->fight.cloak_list, (std::vector<std::int32_t>{0, -3, 6}));

  // Stat 132 sets the pool from two runs of its line, 133 the second value; the later line wins.
  rules::Skill& shield = f->game.skills.rows[12];
  shield.aurastat = {132, 133, 132, -1, -1, -1};
  shield.aurastatcalc[0] = f->formula("9999");
  shield.aurastatcalc[1] = f->formula("-7");
  shield.aurastatcalc[2] = f->formula("1000");
  EXPECT_TRUE(f->fight.start_timed_skill(shield, 1, 100));
  EXPECT_EQ(f->hero.shield_pool, 1000 >> 8);
  EXPECT_EQ(f->hero.shield_pool_fraction, 1000 & 255);
  EXPECT_EQ(f->hero.shield_skill, 12);
  EXPECT_EQ(f->hero.second_shield_value, -7);
  shield.aurastatcalc[2] = f->formula("-5");
  f->fight.start_timed_skill(shield, 1, 100);
  EXPECT_EQ(f->hero.shield_pool, -1);
  EXPECT_EQ(f->hero.shield_pool_fraction, 0);
}

TEST(HeroTimedSkills, PeriodicStartsArmTheirTimers) {
  auto f = test::make_fight(timed_setup());
  rules::Skill& row = f->game.skills.rows[13];
  row.srvdofunc = 124;
  row.param[3] = 5;
  row.aurastate = "hurricane";
  const rules::Rng before = f->hero.rng;
  f->fight.start_timed_skill(row, 1, 1000);
  EXPECT_EQ(f->hero.area_timer, 1000u + 200u);
  EXPECT_EQ(f->hero.rng, before);

  // Armageddon keeps its own timer and takes one hero draw for its seed.
  row.aurastate = "armageddon";
  row.param[3] = -2;
  rules::Rng copy = f->hero.rng;
  const std::uint32_t draw = copy.next();
  f->fight.start_timed_skill(row, 1, 1000);
  EXPECT_EQ(f->hero.armageddon_timer, 1000u - 80u);
  EXPECT_EQ(f->hero.armageddon_seed, draw & 0xFFFFu);
  EXPECT_EQ(f->hero.rng, copy);
  EXPECT_EQ(f->hero.area_timer, 1000u + 200u);
}

TEST(HeroTimedSkills, StateCastIsRefusedWhileItsStateRuns) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "by state name" : "by id");
    auto f = test::make_fight(timed_setup());
    rules::Skill& row = f->game.skills.rows[11];
    row.srvdofunc = 47;
    if (!named) row.aurastate.clear();
    row.auralencalc = f->formula("10");
    row.aurarangecalc = f->formula("3");
    Monster& near = f->monster('a');
    Monster& far = f->monster('b');
    EXPECT_TRUE(f->fight.start_timed_skill(row, 2, 1000));
    ASSERT_EQ(near.states.size(), 1u);
    EXPECT_EQ(near.states[0].skill, 11);
    EXPECT_EQ(near.states[0].end_tick, 1400u);
    EXPECT_TRUE(far.states.empty());

    near.states.clear();
    EXPECT_FALSE(f->fight.start_timed_skill(row, 2, 1399));
    EXPECT_TRUE(near.states.empty());
    EXPECT_EQ(f->hero.timed_skills.size(), 1u);
    EXPECT_TRUE(f->fight.start_timed_skill(row, 2, 1400));
    EXPECT_EQ(near.states.size(), 1u);
  }
}

TEST(HeroTimedSkills, StateCastOfAnotherSkillWithTheSameState) {
  auto f = test::make_fight(timed_setup());
  rules::Skill& row = f->game.skills.rows[10];
  row.srvdofunc = 47;
  // Skill 12 runs "ward" too: the cast is refused although its own id is not running.
  f->hero.timed_skills = {{12, 1, 5000, 1}};
  EXPECT_FALSE(f->fight.start_timed_skill(row, 1, 1000));
  // An entry of an invalid row never matches by name.
  f->hero.timed_skills = {{77, 1, 5000, 1}};
  EXPECT_TRUE(f->fight.start_timed_skill(row, 1, 1000));
}

}  // namespace
}  // namespace krv::game
