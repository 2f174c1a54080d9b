#include "game/fight/mercenary.hpp"

#include <gtest/gtest.h>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/monsters/make_monster.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

HirelingSkill column(std::string_view skill, std::int32_t mode, std::int32_t level,
                     std::int32_t per_level) {
  HirelingSkill c;
  c.skill = std::string(skill);
  c.mode = mode;
  c.level = level;
  c.level_per_level = per_level;
  return c;
}

Skills skill_table() {
  Skills skills;
  skills.rows.resize(5);
  for (std::int32_t id = 1; id < 5; ++id) skills.rows[static_cast<std::size_t>(id)].id = id;
  skills.rows[1].reqlevel = 1;
  skills.rows[2].reqlevel = 1;
  skills.rows[3].reqlevel = 40;
  skills.rows[4].reqlevel = 1;
  return skills;
}

TEST(MercSkillLevels, ShiftsFloorsAndStops) {
  const Skills skills = skill_table();
  struct Case {
    const char* name;
    std::int32_t row_level;
    std::array<HirelingSkill, 6> columns;
    std::array<std::int32_t, 6> ids;
    std::int32_t level;
    std::array<std::int32_t, 6> want;
  };
  // clang-format off
  const Case cases[] = {
      // (10 - 8) x 24 >> 5 = 1, + 1.
      {"rises", 8, {column("a", 1, 1, 24)}, {1}, 10, {2}},
      // (5 - 8) x 24 = -72 >> 5 floors to -3 (a division would give -2): 5 - 3 = 2.
      {"negative product floors", 8, {column("a", 1, 5, 24)}, {1}, 5, {2}},
      {"negative per level", 1, {column("a", 1, 4, -64)}, {1}, 3, {0}},
      {"capped at 32", 1, {column("a", 1, 30, 320)}, {1}, 2, {32}},
      {"mode 16 stops", 1,
       {column("a", 1, 1, 0), column("b", 16, 5, 0), column("c", 1, 5, 0), column("d", 1, 5, 0)},
       {1, 2, 4, 4}, 10, {1, 0, 0, 0}},
      {"an empty id stops", 1, {column("a", 1, 1, 0), column("b", 1, 5, 0), column("c", 1, 5, 0)},
       {1, 0, 4}, 10, {1, 0, 0}},
      // A required level above the mercenary's keeps 0 and goes on; an unknown id counts 32767.
      {"high required level", 1,
       {column("a", 1, 1, 0), column("b", 1, 5, 0), column("c", 1, 6, 0), column("d", 1, 7, 0)},
       {1, 3, 4, 99}, 10, {1, 0, 6, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HirelingRow row;
    row.level = c.row_level;
    row.skills = c.columns;
    EXPECT_EQ(merc_skill_levels(skills, row, c.ids, c.level), c.want);
  }
}

std::unique_ptr<test::FightFixture> merc_fight() {
  test::FightSetup setup;
  setup.skills = {test::skill_row(5, "Jab", 0, 0), test::skill_row(6, "Stop", 0, 0)};
  auto f = test::make_fight(setup);
  f->fight.spawning.rng = rules::Rng(77, 666);
  HirelingRow low;
  low.version = 100;
  low.id = 5;
  low.level = 1;
  low.exp_per_level = 100;
  low.life = 50;
  low.life_per_level = 10;
  low.skills = {column("jab", 1, 1, 24), column("Stop", 16, 1, 0)};
  HirelingRow high = low;
  high.level = 20;
  high.skills = {};
  f->game.items.hirelings = {low, high};
  f->hero.hireling.id = 5;
  f->hero.hireling.experience = 110000;  // level 10
  return f;
}

TEST(Mercenary, AppliesTheHirelingRow) {
  auto f = merc_fight();
  f->fight.apply_hireling_row();
  const Fight::Hero::HirelingValues& v = f->hero.hireling_values;
  EXPECT_EQ(v.stats.level, 10);
  EXPECT_EQ(v.stats.life, 140);
  // "jab" finds "Jab" ignoring case; the second column's mode stops the levels there.
  EXPECT_EQ(v.skills, (std::array<std::int32_t, 6>{5, 6, 0, 0, 0, 0}));
  EXPECT_EQ(v.skill_levels, (std::array<std::int32_t, 6>{7, 0, 0, 0, 0, 0}));
}

TEST(Mercenary, ReseedsFromThePlayGenerator) {
  auto f = merc_fight();
  Fight& fight = f->fight;
  const rules::Rng start = fight.spawning.rng;
  fight.reseed_hero(0, 0);
  EXPECT_EQ(fight.spawning.rng, test::advanced(start, 1));
  EXPECT_EQ(f->hero.rng, rules::Rng(test::advanced(start, 1).low, 666));

  f->hero.mercenary = Monster{};  // class -1: the draw is the seed itself
  fight.spawning.rng = start;
  fight.reseed_hero(0, 0);
  EXPECT_EQ(fight.spawning.rng, test::advanced(start, 2));
  EXPECT_EQ(f->hero.mercenary->rng, rules::Rng(test::advanced(start, 2).low, 666));

  fight.spawning.rng = start;
  fight.reseed_hero(1, 2);
  EXPECT_EQ(fight.spawning.rng, test::advanced(start, 8));
  EXPECT_EQ(f->hero.mercenary->rng, rules::Rng(test::advanced(start, 4).low, 666));

  fight.spawning.rng = start;
  fight.reset_merc(true);
  EXPECT_EQ(fight.spawning.rng, start);
}

TEST(Mercenary, ResetMakesAThrowAwayMonsterForItsGenerator) {
  for (const std::int32_t cls : {0, 99}) {
    SCOPED_TRACE(cls);
    auto f = merc_fight();
    Fight& fight = f->fight;
    f->hero.mercenary = Monster{};
    Monster& merc = *f->hero.mercenary;
    merc.motion.x = fixed_from_subtile(12);
    merc.motion.y = fixed_from_subtile(7);
    MonStatsRow row;
    row.id = cls == 0 ? "grunt" : "nobody";
    f->hero.mercenary_row = &row;
    f->hero.mercenary_turn.target = 4;
    f->hero.mercenary_poison = 9;
    f->hero.mercenary_healing = {1.0, 0.5, 800};
    const rules::Rng start = fight.spawning.rng;
    fight.reset_merc(false);
    EXPECT_EQ(fight.spawning.rng, test::advanced(start, 1));
    const rules::Rng seed(test::advanced(start, 1).low, 666);
    if (cls == 0) {
      EXPECT_EQ(merc.class_id, 0);
      rules::Rng parent(0, 666);
      const auto made = make_monster(f->game, 0, from_subtile_fixed(merc.motion.x),
                                     from_subtile_fixed(merc.motion.y), parent, merc.difficulty,
                                     true, 1, 2, seed, nullptr);
      ASSERT_TRUE(made);
      EXPECT_EQ(merc.rng, made->rng);
      EXPECT_NE(merc.rng, seed);
    } else {
      EXPECT_EQ(merc.class_id, -1);
      EXPECT_EQ(merc.rng, seed);
    }
    EXPECT_EQ(merc.life, 140);
    EXPECT_EQ(merc.mode, "NU");
    EXPECT_EQ(f->hero.mercenary_turn.target, -1);
    EXPECT_EQ(f->hero.mercenary_poison, 0);
    EXPECT_EQ(f->hero.mercenary_healing.end_tick, 0u);
    EXPECT_EQ(f->hero.mercenary_turn.position_stamp, 19);
    EXPECT_EQ(f->hero.mercenary_turn.near_heroes, std::vector<std::int32_t>{f->hero.unit_id});
  }
}

}  // namespace
}  // namespace krv::game
