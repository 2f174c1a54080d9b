#include "game/fight/monster_list.hpp"

#include <gtest/gtest.h>

#include "game/fight/fight.hpp"

#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

Monster monster_at(float x, float y) {
  Monster m;
  m.life = 10;
  m.motion.x = to_subtile_fixed(x);
  m.motion.y = to_subtile_fixed(y);
  return m;
}

void place(Motion& motion, float x, float y) {
  motion.x = to_subtile_fixed(x);
  motion.y = to_subtile_fixed(y);
}

TEST(MonsterList, IndexPrefersALiveEntry) {
  auto f = test::make_fight({});
  Fight& fight = f->fight;
  fight.monsters.assign(4, Monster{});
  fight.monsters[0].id = 7;
  fight.monsters[0].removed = true;
  fight.monsters[1].id = 7;
  fight.monsters[2].id = 8;
  fight.monsters[2].removed = true;
  fight.monsters[3].id = 8;
  fight.monsters[3].removed = true;
  EXPECT_EQ(fight.monster_index(7), 1);
  EXPECT_EQ(fight.monster_index(8), 2);
  EXPECT_EQ(fight.monster_index(9), -1);
  EXPECT_EQ(fight.monster_index(-1), -1);
}

TEST(MonsterList, AddingGivesIdsAndParksOtherLevels) {
  auto f = test::make_fight({});
  Fight& fight = f->fight;
  fight.monsters.clear();
  fight.next_unit_id = 5;
  Level* slot = nullptr;
  fight.level_holder = &slot;  // no level anywhere
  Monster boss;
  boss.rank = MonsterRank::kSuperUnique;
  EXPECT_EQ(fight.add_monster_copy(boss), 0);
  EXPECT_EQ(fight.monsters[0].id, 5);
  EXPECT_EQ(fight.monsters[0].player_scaling, 1);
  EXPECT_TRUE(fight.special_monsters.empty());

  fight.level_holder = &f->level_slot;
  fight.own_level = &f->level.level;
  fight.no_player_scaling = 1;
  boss.class_id = 3;
  EXPECT_EQ(fight.add_monster(boss, nullptr), 1);
  ASSERT_EQ(fight.special_monsters.size(), 1u);
  EXPECT_EQ(fight.special_monsters[0].unit_id, 6);
  EXPECT_EQ(fight.special_monsters[0].monster_class, 3);
  EXPECT_EQ(fight.special_monsters[0].level_id, 2);
  EXPECT_EQ(fight.monsters[1].player_scaling, 0);

  Level other;
  other.id = 9;
  EXPECT_EQ(fight.add_monster(Monster{}, &other), 0);
  EXPECT_EQ(fight.add_monster(boss, &other), 1);
  EXPECT_EQ(fight.parked_monsters[&other].size(), 2u);
  EXPECT_EQ(fight.special_monsters.back().level_id, 9);
  EXPECT_EQ(fight.monsters.size(), 2u);
  EXPECT_EQ(fight.next_unit_id, 9);
}

TEST(MonsterList, NearPointIsStrictlyUnderThirtyTiles) {
  Motion p;
  place(p, 10.0f, 10.0f);
  EXPECT_TRUE(near_point(p, 39.9f, 39.9f));
  EXPECT_FALSE(near_point(p, 40.0f, 20.0f));
  EXPECT_FALSE(near_point(p, 20.0f, -20.0f));
}

TEST(MonsterList, FollowersMoveToTheTargetLevel) {
  auto f = test::make_fight({});
  Fight& fight = f->fight;
  Level& here = f->level.level;
  fight.own_level = &here;
  Level target;
  target.id = 3;
  fight.parked_monsters[&target].push_back(Monster{});
  // The traveller is already in the target's coordinates: (10, 10) here is (-90, -40) there.
  const float ox = 100.0f;
  const float oy = 50.0f;
  place(f->hero.motion, 10.0f - ox, 10.0f - oy);
  Fight::Hero stays;
  place(stays.motion, 60.0f, 10.0f);
  fight.heroes.push_back(&stays);

  fight.monsters = {monster_at(20, 10), monster_at(35, 10),   monster_at(100, 100),
                    monster_at(15, 20), monster_at(200, 200), monster_at(12, 12)};
  auto& m = fight.monsters;
  m[0].leader = 2;  // its leader stays behind
  m[1].leader = 1;  // near the hero who stays
  m[3].leader = 4;
  m[3].spawn_link = 4;  // far away, but linked to a follower
  m[3].host = 50;
  m[4].host = 0;
  m[5].life = 0;
  Monster& a = m[0];
  a.motion.wander_x = 21.0f;
  a.motion.wander_y = 11.0f;
  a.motion.tile_points = {{22.0f, 12.0f}};
  a.leap_motion.x = to_subtile_fixed(30.0f);
  a.leap_motion.wander_y = 5.0f;
  a.home_x = 18.0f;
  a.home_y = 9.0f;
  a.route = {{600, 300}};
  a.path = {{101, 51}};
  a.path_goal_x = 700;
  a.path_goal_y = 400;
  a.skill_target_x = 510;
  a.skill_target_y = 260;
  a.skill_target_monster = 3;
  a.leap_from_x = 101.0f;
  a.leap_to_y = 52.0f;

  const Motion* travellers[] = {&f->hero.motion};
  fight.follow_to_level(&target, ox, oy, travellers);

  const std::vector<Monster>& parked = fight.parked_monsters[&target];
  ASSERT_EQ(parked.size(), 4u);
  for (std::size_t i : {0u, 3u, 4u}) EXPECT_TRUE(m[i].removed) << i;
  for (std::size_t i : {1u, 2u, 5u}) EXPECT_FALSE(m[i].removed) << i;
  const Monster& c = parked[1];
  EXPECT_FALSE(c.removed);
  EXPECT_EQ(c.leader, -1);
  EXPECT_EQ(c.skill_target_monster, -1);
  EXPECT_EQ(c.motion.x, to_subtile_fixed(20.0f) - 32768000);
  EXPECT_EQ(c.motion.y, to_subtile_fixed(10.0f) - 16384000);
  EXPECT_FLOAT_EQ(c.motion.wander_x, 21.0f - ox);
  EXPECT_FLOAT_EQ(c.motion.wander_y, 11.0f - oy);
  EXPECT_FLOAT_EQ(c.motion.tile_points[0].x, 22.0f - ox);
  EXPECT_FLOAT_EQ(c.motion.tile_points[0].y, 12.0f - oy);
  EXPECT_EQ(c.leap_motion.x, to_subtile_fixed(30.0f) - 32768000);
  EXPECT_FLOAT_EQ(c.leap_motion.wander_y, 5.0f - oy);
  EXPECT_FLOAT_EQ(c.home_x, 18.0f - ox);
  EXPECT_FLOAT_EQ(c.home_y, 9.0f - oy);
  EXPECT_EQ(c.route[0], (SubtilePoint{100, 50}));
  EXPECT_EQ(c.path[0], (SubtilePoint{-399, -199}));
  EXPECT_EQ(c.path_goal_x, 200);
  EXPECT_EQ(c.path_goal_y, 150);
  EXPECT_EQ(c.skill_target_x, 10);
  EXPECT_EQ(c.skill_target_y, 10);
  EXPECT_FLOAT_EQ(c.leap_from_x, 1.0f);
  EXPECT_FLOAT_EQ(c.leap_to_y, 2.0f);
  // The linked pair keep their links under the new numbers.
  EXPECT_EQ(parked[2].leader, 3);
  EXPECT_EQ(parked[2].spawn_link, 3);
  EXPECT_EQ(parked[2].host, -1);
  EXPECT_EQ(parked[3].host, 1);
}

TEST(MonsterList, FollowersKeepTheirLeaderUnderTheNewIndexesAndTheirGroupId) {
  // A group of a leader (index 2) and three followers, one of which (index 3) stays behind, a
  // monster that follows a leader left behind and one whose leader index is out of range.
  auto f = test::make_fight({});
  Fight& fight = f->fight;
  fight.own_level = &f->level.level;
  Level target;
  target.id = 3;
  fight.parked_monsters[&target].push_back(Monster{});
  place(f->hero.motion, 10.0f, 10.0f);
  fight.monsters = {monster_at(200, 200), monster_at(12, 10), monster_at(10, 12),
                    monster_at(150, 150), monster_at(11, 11), monster_at(9, 9)};
  auto& m = fight.monsters;
  const std::int32_t leaders[] = {-1, 2, 2, 2, 3, 99};
  for (std::size_t i = 0; i < m.size(); ++i) {
    m[i].leader = leaders[i];
    m[i].group_id = 700 + static_cast<std::int32_t>(i);  // a unit id: never renumbered
  }
  const Motion* travellers[] = {&f->hero.motion};
  fight.follow_to_level(&target, 0.0f, 0.0f, travellers);

  struct Case {
    const char* name;
    std::size_t from;
    std::size_t parked_at;
    std::int32_t leader;
  };
  const Case kCases[] = {
      {"follower of a leader that follows", 1, 1, 2},
      {"the leader points at itself", 2, 2, 2},
      {"follower of a leader left behind", 4, 3, -1},
      {"leader index out of range", 5, 4, -1},
  };
  const std::vector<Monster>& parked = fight.parked_monsters[&target];
  ASSERT_EQ(parked.size(), 5u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parked[c.parked_at].leader, c.leader);
    EXPECT_EQ(parked[c.parked_at].group_id, 700 + static_cast<std::int32_t>(c.from));
    EXPECT_TRUE(m[c.from].removed);
  }
  // The follower left behind keeps its old numbers in the fight's list.
  EXPECT_FALSE(m[3].removed);
  EXPECT_EQ(m[3].leader, 2);
  EXPECT_EQ(m[3].group_id, 703);
}

TEST(MonsterList, NoOneFollowsIntoOrOutOfATown) {
  struct Case {
    const char* name;
    std::int32_t here;
    std::int32_t there;
    bool stay;
    std::size_t moved;
  };
  const Case cases[] = {{"field", 2, 3, false, 1},
                        {"out of town", 1, 3, false, 0},
                        {"into town", 2, 40, false, 0},
                        {"stay flag", 2, 3, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = test::make_fight({});
    Fight& fight = f->fight;
    f->level.level.id = c.here;
    fight.own_level = &f->level.level;
    fight.stay = c.stay ? 1 : 0;
    Level target;
    target.id = c.there;
    place(f->hero.motion, 5.0f, 5.0f);
    fight.monsters = {monster_at(6, 6)};
    fight.follow_to_level(&target, 0.0f, 0.0f, {});
    EXPECT_EQ(fight.parked_monsters[&target].size(), c.moved);
  }
}

}  // namespace
}  // namespace krv::game
