#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/fight/fight.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/sound_queue.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

std::unique_ptr<test::FightFixture> two_level_fight() {
  test::FightSetup setup;
  setup.picture = "......\n.h.a..\n....b.\n";
  auto f = test::make_fight(setup);
  f->fight.own_level = &f->level.level;
  return f;
}

Missile plain_missile(float x) {
  Missile m;
  m.x = x;
  m.end_tick = 4000;
  return m;
}

Fight::Hero::SkillLink link(std::uint64_t source, std::uint64_t target) { return {source, target}; }

TEST(ChangeLevel, ToATownOnlyDropsTheLinksTheHeroStarted) {
  auto f = two_level_fight();
  Level town = test::ascii_level("...\n").level;
  town.id = 40;
  const std::uint64_t self = unit_ref(0, 1);
  const std::uint64_t other = unit_ref(1, 9);
  f->hero.skill_links = {link(self, other), link(other, self), link(self, self)};
  f->hero.target_index = 2;
  f->fight.missiles.push_back(plain_missile(1.0f));
  const std::size_t monsters = f->fight.monsters.size();
  f->fight.change_level(&town);
  EXPECT_EQ(f->fight.own_level, &f->level.level);
  EXPECT_EQ(f->fight.monsters.size(), monsters);
  EXPECT_EQ(f->fight.missiles.size(), 1u);
  EXPECT_EQ(f->hero.target_index, 2);
  ASSERT_EQ(f->hero.skill_links.size(), 1u);
  EXPECT_EQ(f->hero.skill_links[0].source, other);
}

TEST(ChangeLevel, AwayAndBackRestoresTheMonstersAndDropsTheMissiles) {
  auto f = two_level_fight();
  Level other = test::ascii_level("...\n").level;
  other.id = 3;
  const std::vector<Monster> here = f->fight.monsters;
  ASSERT_FALSE(here.empty());
  f->fight.missiles.push_back(plain_missile(1.0f));
  f->hero.target_index = 1;
  f->hero.mercenary_turn.target = 0;
  Fight::Hero::Pet pet;
  pet.target = 3;
  f->hero.pets.push_back(pet);
  f->hero.skill_links = {link(unit_ref(0, 1), unit_ref(1, 2))};

  f->fight.change_level(&other);
  EXPECT_EQ(f->fight.own_level, &other);
  EXPECT_TRUE(f->fight.monsters.empty());
  EXPECT_TRUE(f->fight.missiles.empty());
  EXPECT_EQ(f->hero.target_index, -1);
  EXPECT_EQ(f->hero.mercenary_turn.target, -1);
  EXPECT_EQ(f->hero.pets[0].target, -1);
  EXPECT_TRUE(f->hero.skill_links.empty());

  f->fight.missiles.push_back(plain_missile(2.0f));
  f->fight.parked_missiles[&f->level.level].push_back(plain_missile(3.0f));
  f->fight.change_level(&f->level.level);
  EXPECT_EQ(f->fight.monsters, here);
  EXPECT_TRUE(f->fight.missiles.empty());
  EXPECT_FALSE(f->fight.parked_monsters.contains(&f->level.level));
  EXPECT_FALSE(f->fight.parked_missiles.contains(&f->level.level));
  EXPECT_TRUE(f->fight.parked_monsters.contains(&other));

  // The same level again changes nothing.
  f->hero.target_index = 4;
  f->fight.change_level(&f->level.level);
  EXPECT_EQ(f->hero.target_index, 4);
}

TEST(ChangeLevel, ANullLevelIsNoTown) {
  auto f = two_level_fight();
  const std::size_t count = f->fight.monsters.size();
  f->fight.change_level(nullptr);
  EXPECT_EQ(f->fight.own_level, nullptr);
  EXPECT_TRUE(f->fight.monsters.empty());
  EXPECT_EQ(f->fight.parked_monsters[&f->level.level].size(), count);
  f->fight.change_level(&f->level.level);
  EXPECT_EQ(f->fight.monsters.size(), count);

  f->fight.move_to_level(nullptr);
  EXPECT_EQ(f->fight.own_level, nullptr);
  EXPECT_TRUE(f->fight.monsters.empty());
}

TEST(MoveToLevel, AwayAndBackRestoresMonstersAndMissiles) {
  auto f = two_level_fight();
  Level other = test::ascii_level("...\n").level;
  other.id = 3;
  Level town = test::ascii_level("...\n").level;
  town.id = 1;
  const std::vector<Monster> here = f->fight.monsters;
  f->fight.missiles = {plain_missile(1.0f), plain_missile(2.0f)};
  f->hero.target_index = 1;
  f->hero.skill_links = {link(unit_ref(0, 1), unit_ref(1, 2))};

  f->fight.move_to_level(&town);
  EXPECT_EQ(f->fight.own_level, &f->level.level);
  EXPECT_EQ(f->fight.missiles.size(), 2u);

  f->fight.move_to_level(&other);
  EXPECT_EQ(f->fight.own_level, &other);
  EXPECT_TRUE(f->fight.monsters.empty());
  EXPECT_TRUE(f->fight.missiles.empty());
  EXPECT_EQ(f->hero.target_index, 1);
  EXPECT_EQ(f->hero.skill_links.size(), 1u);
  f->fight.missiles = {plain_missile(5.0f)};

  f->fight.move_to_level(&f->level.level);
  EXPECT_EQ(f->fight.monsters, here);
  ASSERT_EQ(f->fight.missiles.size(), 2u);
  EXPECT_FLOAT_EQ(f->fight.missiles[0].x, 1.0f);
  EXPECT_FLOAT_EQ(f->fight.missiles[1].x, 2.0f);
  ASSERT_EQ(f->fight.parked_missiles[&other].size(), 1u);
  EXPECT_FLOAT_EQ(f->fight.parked_missiles[&other][0].x, 5.0f);
}

MissilesRow burst_row(const char* name, std::int32_t vel, std::int32_t range) {
  MissilesRow row;
  row.name = name;
  row.vel = vel;
  row.range = range;
  return row;
}

TEST(PotionBurst, FireBallFanLaunchesSixteenWithTheDeltas) {
  auto f = two_level_fight();
  f->game.missiles["fireball"] = burst_row("fireball", 16, 10);
  rules::Skill fire = test::skill_row(5, "Fire Ball", 0, 0);
  f->game.skills.rows.resize(6);
  f->game.skills.rows[5] = fire;
  f->game.skills.name_index["Fire Ball"] = 5;
  f->fight.potion_burst(19, 10.0f, 20.0f, 12, 400);
  ASSERT_EQ(f->fight.new_missiles.size(), 16u);
  // (16 x 256) x 75 / 100 = 3072 per frame in 1/256 sub-tiles: 3.75 tiles along each delta.
  const float speed = 3072.0f * 5.0f / 4096.0f;
  std::size_t k = 0;
  for (const std::int32_t r : {1, 2, 3, 4}) {
    for (const std::int32_t d : {5, -10, 15, -20}) {
      const float dx = r % 2 == 1 ? static_cast<float>(r) : -static_cast<float>(r);
      const float dy = static_cast<float>(d) / 5.0f;
      const float len = std::hypot(dx, dy);
      const Missile& m = f->fight.new_missiles[k++];
      EXPECT_NEAR(m.vx, dx / len * speed, 1e-5f) << r << " " << d;
      EXPECT_NEAR(m.vy, dy / len * speed, 1e-5f) << r << " " << d;
      EXPECT_EQ(m.skill, 5);
      EXPECT_EQ(m.level, 2);  // 12 / 5
      EXPECT_EQ(m.end_tick, 400u + 10u * 40u);
      EXPECT_FLOAT_EQ(m.x, 10.0f);
    }
  }
  // The first by hand: delta (1, 1), 3.75 / sqrt(2) on each axis.
  EXPECT_NEAR(f->fight.new_missiles[0].vx, 2.6516504f, 1e-5f);
  EXPECT_NEAR(f->fight.new_missiles[0].vy, 2.6516504f, 1e-5f);
  // (-2, -2) for r = 2, d = -10.
  EXPECT_NEAR(f->fight.new_missiles[5].vx, -2.6516504f, 1e-5f);
  EXPECT_NEAR(f->fight.new_missiles[5].vy, -2.6516504f, 1e-5f);
}

TEST(PotionBurst, FireBallNeedsBothNamesAndTakesAnInvalidSkillAsNone) {
  auto f = two_level_fight();
  f->fight.potion_burst(19, 1.0f, 1.0f, 10, 0);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  f->game.missiles["fireball"] = burst_row("fireball", 16, 10);
  f->fight.potion_burst(19, 1.0f, 1.0f, 10, 0);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  // The name points past the skill rows.
  f->game.skills.name_index["Fire Ball"] = 77;
  f->fight.potion_burst(19, 1.0f, 1.0f, 10, 0);
  ASSERT_EQ(f->fight.new_missiles.size(), 16u);
  for (const Missile& m : f->fight.new_missiles) EXPECT_EQ(m.skill, -1);
}

TEST(PotionBurst, PotionsMakeSixMissilesAtTheOffsets) {
  auto f = two_level_fight();
  MissilesRow explosive = burst_row("explosivepotion", 8, 0);
  explosive.s_hit_par1 = 7;
  explosive.e_type = 0;
  explosive.e_min = 10;
  explosive.e_max = 20;
  f->game.missiles["explosivepotion"] = explosive;
  f->game.missiles["chokinggaspoition"] = burst_row("chokinggaspoition", 4, 3);

  f->fight.potion_burst(21, 4.0f, 6.0f, 60, 1000);
  ASSERT_EQ(f->fight.new_missiles.size(), 6u);
  // (8 + 0) x 256 x 75 / 100 = 1536: 1.875 tiles a frame.
  const float speed = 1536.0f * 5.0f / 4096.0f;
  const std::int32_t offsets[6][2] = {{-6, 6}, {-6, -6}, {0, 6}, {0, -6}, {6, 6}, {6, -6}};
  for (std::size_t i = 0; i < 6; ++i) {
    const Missile& m = f->fight.new_missiles[i];
    const float wx = static_cast<float>(offsets[i][0]) / 5.0f;
    const float wy = static_cast<float>(offsets[i][1]) / 5.0f;
    const float len = std::hypot(wx, wy);
    EXPECT_NEAR(m.vx, wx / len * speed, 1e-5f) << i;
    EXPECT_NEAR(m.vy, wy / len * speed, 1e-5f) << i;
    EXPECT_EQ(m.direction, direction_of_delta(wx, wy)) << i;
    EXPECT_EQ(m.row, &f->game.missiles["explosivepotion"]);
    EXPECT_EQ(m.level, 8);         // 60 / 5 held to 8
    EXPECT_EQ(m.end_tick, 1040u);  // a range of 0 counts one frame
    EXPECT_EQ(m.start_tick, 1000u);
    EXPECT_TRUE(m.hero_side);
    EXPECT_EQ(m.owner_hero, 1);
    EXPECT_EQ(m.blast_radius, 7);
    ASSERT_TRUE(m.own_damage.has_value());
    EXPECT_EQ(m.own_damage->element_type, 0);
    ASSERT_NE(m.units_hit, nullptr);
    EXPECT_TRUE(m.units_hit->empty());
  }
  EXPECT_NEAR(f->fight.new_missiles[2].vx, 0.0f, 1e-6f);
  EXPECT_NEAR(f->fight.new_missiles[2].vy, speed, 1e-5f);

  // Any other kind throws choking gas; strength 3 gives level 1.
  f->fight.new_missiles.clear();
  f->fight.potion_burst(0, 4.0f, 6.0f, 3, 1000);
  ASSERT_EQ(f->fight.new_missiles.size(), 6u);
  EXPECT_EQ(f->fight.new_missiles[0].row, &f->game.missiles["chokinggaspoition"]);
  EXPECT_EQ(f->fight.new_missiles[0].level, 1);
  EXPECT_EQ(f->fight.new_missiles[0].end_tick, 1000u + 3u * 40u);

  f->fight.new_missiles.clear();
  f->game.missiles.erase("chokinggaspoition");
  f->fight.potion_burst(20, 4.0f, 6.0f, 3, 1000);
  EXPECT_TRUE(f->fight.new_missiles.empty());
}

}  // namespace
}  // namespace krv::game
