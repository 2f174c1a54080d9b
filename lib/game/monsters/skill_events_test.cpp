// The skill effects of a monster's action events on a missile and class fixture: missile counts
// and fields, spawns, curses and the generator words they move.
#include "game/monsters/skill_events.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 8000;

struct Event {
  Event() : level(test::floor_level(20, 20)) {
    game.missiles["orb"] = MissilesRow{};
    game.missiles["orb"].range = 24;
    game.missiles["shafire3"] = MissilesRow{};
    game.monster_sequences["seq"] = {{"S1", 0, 0}, {"S1", 1, 1}};
    monster.class_id = test::kPlainClass;
    monster.id = 7;
    monster.motion.x = fixed_from_subtile(40);
    monster.motion.y = fixed_from_subtile(40);
    monster.life = 30;
    monster.stats.life = 30;
    monsters.push_back(monster);
    foes.resize(1);
    foes[0].x = subtile_centre(40 + 9);
    foes[0].y = subtile_centre(40);
    foes[0].foe_id = 1;
  }
  // Gives the monster skill id 3 with the do-function, named, with or without a sequence.
  rules::Skill& skill(std::string_view name, std::int32_t dofunc, bool sequence) {
    game.skills.rows.resize(4);
    rules::Skill& s = game.skills.rows[3];
    s.id = 3;
    s.skill = std::string(name);
    s.srvdofunc = dofunc;
    s.srvmissilea = "orb";
    game.skills.name_index[std::string(name)] = 3;
    MonStatsRow& row = game.mon_stats[test::kPlainClass];
    row.skill[0] = std::string(name);
    row.skill_mode[0] = sequence ? "seq" : "";
    monsters[0].skill = 3;
    return s;
  }
  EventStep step() {
    EventStep e;
    e.game = &game;
    e.level = &level.level;
    e.monster = &monsters[0];
    e.foes = foes;
    e.fight_rng = &fight_rng;
    e.spawn_rng = &spawn_rng;
    e.tick = kTick;
    e.crowd = &crowd;
    e.missiles = &missiles;
    e.monsters = monsters;
    e.new_monsters = new_monsters;
    e.target = &foes[0];
    const TileSpot at = spot_from_fixed(monsters[0].motion.x, monsters[0].motion.y);
    e.dx = foes[0].x - at.x;
    e.dy = foes[0].y - at.y;
    e.distance = std::hypot(e.dx, e.dy);
    return e;
  }
  Monster& m() { return monsters[0]; }

  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  Monster monster;
  std::vector<Monster> monsters;
  std::vector<Foe> foes;
  std::vector<Missile> missiles;
  std::vector<Monster>* new_monsters = nullptr;
  rules::Rng fight_rng{11};
  rules::Rng spawn_rng{12};
};

TEST(MonsterSkillEvent, ArcaneTowerFires64AndAimsRoundTheCircle) {
  Event e;
  e.skill("ArcaneTower", 0, true);
  EXPECT_TRUE(monster_skill_event(e.step()));
  ASSERT_EQ(e.missiles.size(), 64u);
  EXPECT_TRUE(e.m().seq_event_done);
  // k = 16 aims at (0, 30) sub-tiles from the monster.
  ASSERT_TRUE(e.missiles[16].aim_point.has_value());
  EXPECT_FLOAT_EQ(e.missiles[16].aim_point->x, subtile_centre(40));
  EXPECT_FLOAT_EQ(e.missiles[16].aim_point->y, subtile_centre(70));
  // The fixed circle is 30 cos and 30 sin truncated.
  for (std::size_t k = 0; k < 64; ++k) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / 64.0;
    EXPECT_FLOAT_EQ(e.missiles[k].aim_point->x,
                    subtile_centre(40 + static_cast<std::int32_t>(30.0 * std::cos(a))));
    EXPECT_FLOAT_EQ(e.missiles[k].aim_point->y,
                    subtile_centre(40 + static_cast<std::int32_t>(30.0 * std::sin(a))));
  }
  // A target that cannot be attacked gets nothing, but the event is taken.
  Event n;
  n.skill("ArcaneTower", 0, true);
  n.foes[0].can_be_attacked = false;
  EXPECT_TRUE(monster_skill_event(n.step()));
  EXPECT_TRUE(n.missiles.empty());
}

TEST(MonsterSkillEvent, TentaclesDrawFourThenTwoPerTentacle) {
  Event e;
  e.skill("Tentacles", 140, false);
  e.game.mon_stats_ids["rovotentacle1"] = test::kWalkerClass;
  e.game.mon_stats_ids["rovotentacle2"] = test::kWalkerClass;
  std::vector<Monster> made;
  e.new_monsters = &made;
  rules::Rng expect = e.m().rng;
  const std::uint32_t n = 0 + expect.next() % 3 + 2;
  expect.below(2);
  expect.below(24);
  expect.below(24);
  for (std::uint32_t k = 0; k < n; ++k) {
    expect.next();
    expect.next();
  }
  rules::Rng spawn = e.spawn_rng;
  for (std::uint32_t k = 0; k < n; ++k) spawn.next();
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(made.size(), n);
  EXPECT_EQ(e.m().rng, expect);
  EXPECT_EQ(e.spawn_rng, spawn);
  for (const Monster& t : made) {
    EXPECT_EQ(t.mode, "A1");
    EXPECT_TRUE(t.has_target);
  }
  // Without a list: the four draws only.
  Event q;
  q.skill("Tentacles", 140, false);
  rules::Rng only = q.m().rng;
  only.next();
  only.below(2);
  only.below(24);
  only.below(24);
  EXPECT_TRUE(monster_skill_event(q.step()));
  EXPECT_EQ(q.m().rng, only);
  EXPECT_EQ(q.spawn_rng, rules::Rng{12});
}

TEST(MonsterSkillEvent, SplitKillsTheCasterInEveryCase) {
  Event e;
  e.skill("Split", 84, true);
  e.game.mon_stats[test::kPlainClass].spawn = "nobody";
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(e.m().life, 0);
  EXPECT_FALSE(e.m().seq_event_done);
}

TEST(MonsterSkillEvent, NestWithoutASpotStillClearsItsBusyFlag) {
  Event e;
  e.skill("Nest", 0, true);
  std::vector<Monster> made;
  e.new_monsters = &made;
  e.game.mon_stats[test::kPlainClass].spawn = e.game.mon_stats[test::kWalkerClass].id;
  e.game.mon_stats_ids[e.game.mon_stats[test::kWalkerClass].id] = test::kWalkerClass;
  e.m().leap_flag = true;
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_FALSE(e.m().leap_flag);
  EXPECT_TRUE(made.empty());
}

TEST(MonsterSkillEvent, MaulLastsByDistance) {
  // Range 24: distance 9 gives 24 / 2 + 9 = 21 frames, distance 12 gives 24.
  for (const auto& [d, frames] : {std::pair{9, 21u}, std::pair{12, 24u}}) {
    SCOPED_TRACE(d);
    Event e;
    e.skill("Maul", 136, true);
    e.foes[0].x = subtile_centre(40 + d);
    EXPECT_TRUE(monster_skill_event(e.step()));
    ASSERT_EQ(e.missiles.size(), 1u);
    EXPECT_EQ(e.missiles[0].end_tick, kTick + frames * 40);
    EXPECT_FLOAT_EQ(e.missiles[0].x, subtile_centre(40 + d));
    EXPECT_EQ(e.missiles[0].vx, 0.0f);
  }
}

TEST(MonsterSkillEvent, RandomCurseDrawsOnceAndCursesHeroesNearTheTarget) {
  Event e;
  e.skill("Curse", 112, false);
  e.game.skills.rows.resize(100);
  rules::Skill& curse = e.game.skills.rows[72];
  curse.id = 72;
  e.foes.resize(2);
  e.foes[1].x = e.foes[0].x + 0.2f;
  e.foes[1].y = e.foes[0].y;
  e.foes[1].foe_id = 2;
  rules::Rng expect = e.m().rng;
  const std::uint32_t k = expect.below(5);
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(e.m().rng, expect);
  const std::int32_t ids[] = {66, 72, 82, 87, 91};
  // A radius of 0 (an unknown or empty formula) still takes the target's own sub-tile.
  EXPECT_EQ(e.foes[0].curse_skill, ids[k]);
  EXPECT_EQ(e.foes[0].curse_index, static_cast<std::int32_t>(k));
}

TEST(MonsterSkillEvent, VolleysAndNamedMissiles) {
  Event e;
  rules::Skill& s = e.skill("Volley", 17, false);
  (void)s;
  EXPECT_TRUE(monster_skill_event(e.step()));
  ASSERT_EQ(e.missiles.size(), 1u);  // max(1, 0)
  EXPECT_EQ(e.missiles[0].volley_index, 0);

  Event v;
  v.skill("Volley", 102, false);
  EXPECT_TRUE(monster_skill_event(v.step()));
  EXPECT_TRUE(v.missiles.empty());  // n = 0 fires nothing

  // Trailing digits and the row's TransLvl make the name.
  Event t;
  rules::Skill& n = t.skill("Named", 85, true);
  n.srvmissilea = "orb7";
  t.game.mon_stats[test::kPlainClass].trans_lvl = 2;
  t.game.missiles["orb9"] = MissilesRow{};
  EXPECT_TRUE(monster_skill_event(t.step()));
  ASSERT_EQ(t.missiles.size(), 1u);
  EXPECT_EQ(t.missiles[0].row, &t.game.missiles["orb9"]);
  EXPECT_TRUE(t.m().seq_event_done);
}

TEST(MonsterSkillEvent, PlainSkillsLeaveTheEventToTheMeleeHit) {
  Event e;
  e.skill("Nothing", 0, false);
  e.game.skills.rows[3].srvmissilea.clear();
  EXPECT_FALSE(monster_skill_event(e.step()));
  Event none;
  none.m().skill = -1;
  EXPECT_FALSE(monster_skill_event(none.step()));
  Event huge;
  huge.m().skill = 2147483647;
  EXPECT_FALSE(monster_skill_event(huge.step()));
}

}  // namespace
}  // namespace krv::game
