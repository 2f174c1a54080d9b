#include "game/monsters/missile_patterns.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/line_motion.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kDeath = 1000;
constexpr std::uint32_t kDue = kDeath + 160;
constexpr std::int32_t kGolemClass = 2;
constexpr std::int32_t kEmberClass = 3;  // a plain pet that blows up through its modifier
constexpr std::int32_t kNovaSkillId = 5;

// The pet dies at 'p'. 'a' stands in the open 6 sub-tiles away, 'c' 7 away, 'b' 6 away behind
// the wall.
constexpr const char* kBurstMap = R"(
...............
.h.............
.....p.....ac..
...............
...............
.....#.........
...............
...............
.....b.........
...............)";

std::unique_ptr<test::FightFixture> burst_fight() {
  test::FightSetup s;
  s.picture = kBurstMap;
  MonStatsRow golem = test::hostile_melee_class();
  golem.id = "firegolem";
  golem.name_str = "FireGolem";
  golem.base_id = kGolemClass;
  MonStatsRow ember = test::hostile_melee_class();
  ember.id = "ember";
  ember.name_str = "Ember";
  ember.base_id = kEmberClass;
  ember.difficulty[0].elements[0].min_d = 3;
  ember.difficulty[0].elements[0].max_d = 3;
  ember.difficulty[0].aip[2] = 2;
  s.monster_classes = {test::hostile_melee_class(), test::ally_class(), golem, ember};
  s.marker_monsters = {{'a', {0}}, {'b', {0}}, {'c', {0}}};
  s.skills = {test::skill_row(kNovaSkillId, "Nova", 0, 0)};
  s.skill_levels = std::map<std::int32_t, std::int32_t>{{268, 4}};
  auto f = test::make_fight(s);
  test::add_room(f->level.level, 0, 0, 3, 2);
  MissilesRow shown;
  shown.range = 5;
  f->game.missiles["monstercorpseexplode"] = shown;
  MissilesRow nova;
  nova.vel = 20;
  nova.range = 8;
  f->game.missiles["nova"] = nova;
  for (char c : {'a', 'b', 'c'}) {
    Monster& m = f->monster(c);
    m.life = 1000;
    m.stats.life = 1000;
  }
  return f;
}

// A dead pet of the class at 'p', its death mode begun at kDeath.
Fight::Hero::Pet& add_dead_pet(test::FightFixture& f, std::int32_t cls,
                               std::vector<std::int32_t> mods = {}) {
  Fight::Hero::Pet pet;
  Monster& m = pet.monster;
  m.class_id = cls;
  m.id = 77;
  m.life = 0;
  m.mode = "DT";
  m.motion.mode_start_tick = kDeath;
  m.mods = std::move(mods);
  m.stats.level = 3;
  m.graphics.name = f.game.monster_looks[static_cast<std::size_t>(cls)].name;
  m.rng = rules::Rng(41);
  const SubtilePoint p = f.level.at('p');
  const auto fixed = fixed_from_subtile(p);
  m.motion.x = fixed[0];
  m.motion.y = fixed[1];
  pet.level = f.level_slot;
  f.hero.pets.push_back(std::move(pet));
  return f.hero.pets.back();
}

// The info lines of this thread while it lives.
struct InfoLines {
  CapturedLines lines;
  CaptureLinesScope scope{&lines};
};

bool logged(InfoLines& log, const std::string& text) {
  const std::lock_guard<std::mutex> lock(log.lines.mutex);
  return log.lines.out.find(text) != std::string::npos;
}

TEST(PetBursts, WhoBurstsOnDeath) {
  auto f = burst_fight();
  struct Case {
    const char* name;
    std::int32_t cls;
    std::vector<std::int32_t> mods;
    void (*change)(Monster&);
    bool expected;
  };
  const auto none = [](Monster&) {};
  // clang-format off
  const Case cases[] = {
      {"a fire golem", kGolemClass, {}, none, true},
      {"modifier 32", 0, {5, 32}, none, true},
      {"modifier 42", 0, {42}, none, true},
      {"a plain pet", 0, {7}, none, false},
      {"still alive", kGolemClass, {}, [](Monster& m) { m.life = 1; }, false},
      {"removed while alive", kGolemClass, {}, [](Monster& m) {
         m.life = 5;
         m.removed = true;
       }, true},
      {"not in its death mode", kGolemClass, {}, [](Monster& m) { m.mode = "DD"; }, false},
      {"already burst", kGolemClass, {}, [](Monster& m) { m.burst_done = 1; }, false},
      {"no class", kGolemClass, {42}, [](Monster& m) { m.class_id = -1; }, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->hero.pets.clear();
    Fight::Hero::Pet& pet = add_dead_pet(*f, c.cls, c.mods);
    c.change(pet.monster);
    EXPECT_EQ(f->fight.pet_bursts_on_death(pet), c.expected);
  }
}

TEST(PetBursts, FireGolemBlowsUpInTheOpenOnly) {
  auto f = burst_fight();
  Fight::Hero::Pet& pet = add_dead_pet(*f, kGolemClass);
  InfoLines log;

  EXPECT_FALSE(f->fight.pet_death_burst(pet, kDue - 1));
  EXPECT_EQ(pet.monster.burst_done, 0);
  EXPECT_EQ(f->monster('a').life, 1000);

  EXPECT_TRUE(f->fight.pet_death_burst(pet, kDue));
  EXPECT_EQ(pet.monster.burst_done, 1);
  EXPECT_FALSE(f->fight.pet_bursts_on_death(pet));
  EXPECT_EQ(f->monster('a').life, 800);   // 100 physical + 100 fire
  EXPECT_EQ(f->monster('b').life, 1000);  // behind the wall
  EXPECT_EQ(f->monster('c').life, 1000);  // 7 sub-tiles away
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  const Missile& shown = f->fight.new_missiles[0];
  EXPECT_EQ(shown.row, &f->game.missiles.at("monstercorpseexplode"));
  EXPECT_TRUE(shown.visual_only);
  EXPECT_FALSE(shown.hero_side);
  EXPECT_EQ(shown.start_tick, kDue);
  EXPECT_EQ(shown.end_tick, kDue + 200);
  EXPECT_EQ(shown.vx, 0.0f);
  EXPECT_FALSE(shown.own_rng.has_value());
  EXPECT_TRUE(logged(log, "FireGolem blows up (100 physical, 100 fire)"));

  // Once only.
  EXPECT_FALSE(f->fight.pet_death_burst(pet, kDue + 40));
  EXPECT_EQ(f->monster('a').life, 800);
}

TEST(PetBursts, ResistancesOfTheTarget) {
  struct Case {
    const char* name;
    std::int32_t physical_resist;
    std::int32_t fire_resist;
    std::int32_t lost;
  };
  const Case cases[] = {
      {"none", 0, 0, 200},
      {"fire immune", 0, 100, 100},
      {"fire above immune", 0, 250, 100},
      {"fire weak", 0, -50, 250},
      {"physical below -100 counts as -100", -150, 100, 200},
      {"physical -100", -100, 0, 300},
      {"physical immune", 100, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = burst_fight();
    f->game.mon_stats[0].difficulty[0].resist[0] = c.physical_resist;
    f->game.mon_stats[0].difficulty[0].resist[2] = c.fire_resist;
    Fight::Hero::Pet& pet = add_dead_pet(*f, kGolemClass);
    ASSERT_TRUE(f->fight.pet_death_burst(pet, kDue));
    EXPECT_EQ(f->monster('a').life, 1000 - c.lost);
  }
}

TEST(PetBursts, PlainBurstDrawsOnlyForASpread) {
  {
    SCOPED_TRACE("El1MaxD equal to El1MinD");
    auto f = burst_fight();
    Fight::Hero::Pet& pet = add_dead_pet(*f, kEmberClass, {32});
    const rules::Rng before = pet.monster.rng;
    InfoLines log;
    ASSERT_TRUE(f->fight.pet_death_burst(pet, kDue));
    EXPECT_EQ(pet.monster.rng, before);
    // aip3 2 x level 3: radius 6; 3 fire points, no physical, no missile shown.
    EXPECT_EQ(f->monster('a').life, 997);
    EXPECT_EQ(f->monster('c').life, 1000);
    EXPECT_TRUE(f->fight.new_missiles.empty());
    EXPECT_TRUE(logged(log, "Ember blows up (0 physical, 3 fire)"));
  }
  {
    SCOPED_TRACE("a spread of 4 draws once from the pet");
    auto f = burst_fight();
    f->game.mon_stats[kEmberClass].difficulty[0].elements[0].max_d = 7;
    Fight::Hero::Pet& pet = add_dead_pet(*f, kEmberClass, {32});
    rules::Rng expected = pet.monster.rng;
    const std::int32_t r = static_cast<std::int32_t>(expected.below(4));
    ASSERT_TRUE(f->fight.pet_death_burst(pet, kDue));
    EXPECT_EQ(pet.monster.rng, expected);
    EXPECT_EQ(f->monster('a').life, 1000 - (3 + r));
  }
  {
    SCOPED_TRACE("a huge table radius covers every monster in the rooms");
    auto f = burst_fight();
    f->game.mon_stats[kEmberClass].difficulty[0].aip[2] = 0x7FFFFFFF;
    Fight::Hero::Pet& pet = add_dead_pet(*f, kEmberClass, {32});
    pet.monster.stats.level = 0x7FFFFFFF;
    ASSERT_TRUE(f->fight.pet_death_burst(pet, kDue));
    EXPECT_EQ(f->monster('c').life, 997);
  }
}

TEST(PetBursts, DeathOnAnotherLevelOnlyMarksTheBurst) {
  auto f = burst_fight();
  Fight::Hero::Pet& pet = add_dead_pet(*f, kGolemClass);
  Level other;
  pet.level = &other;
  EXPECT_TRUE(f->fight.pet_death_burst(pet, kDue));
  EXPECT_EQ(pet.monster.burst_done, 1);
  EXPECT_EQ(f->monster('a').life, 1000);
  EXPECT_TRUE(f->fight.new_missiles.empty());
}

TEST(PetBursts, NovaOffsetsTable) {
  EXPECT_EQ(kRing64[0], (SubtilePoint{30, 0}));
  EXPECT_EQ(kRing64[1], (SubtilePoint{29, 2}));
  EXPECT_EQ(kRing64[8], (SubtilePoint{21, 21}));
  EXPECT_EQ(kRing64[16], (SubtilePoint{0, 30}));
  EXPECT_EQ(kRing64[32], (SubtilePoint{-30, 0}));
  EXPECT_EQ(kRing64[63], (SubtilePoint{29, -2}));
}

TEST(PetBursts, NovaOfSixtyFourMissilesOnOneHitList) {
  auto f = burst_fight();
  // Both modifiers: the nova wins and nothing blows up.
  Fight::Hero::Pet& pet = add_dead_pet(*f, 0, {32, 42});
  InfoLines log;
  ASSERT_TRUE(f->fight.pet_death_burst(pet, kDue));
  EXPECT_EQ(f->monster('a').life, 1000);
  auto& made = f->fight.new_missiles;
  ASSERT_EQ(made.size(), 64u);
  const auto list = made[0].units_hit;
  ASSERT_NE(list, nullptr);
  const float v = static_cast<float>(velocity_at_level(20, 0, 0, -1)) * 5.0f / 4096.0f;
  const SubtilePoint p = f->level.at('p');
  for (std::size_t k = 0; k < made.size(); ++k) {
    SCOPED_TRACE(k);
    const Missile& n = made[k];
    EXPECT_EQ(n.units_hit, list);
    EXPECT_EQ(n.row, &f->game.missiles.at("nova"));
    EXPECT_EQ(n.skill, kNovaSkillId);
    // Life 0: percent 0, so the level is min(4 / 2 + 1, 15).
    EXPECT_EQ(n.level, 3);
    EXPECT_TRUE(n.hero_side);
    EXPECT_EQ(n.owner_hero, f->hero.unit_id);
    EXPECT_EQ(n.shooter_pet, 77);
    EXPECT_EQ(n.start_tick, kDue);
    EXPECT_EQ(n.end_tick, kDue + 8 * 40);
    EXPECT_TRUE(n.own_rng.has_value());
    const SubtilePoint o = kRing64[k];
    EXPECT_FLOAT_EQ(std::hypot(n.vx, n.vy), v);
    EXPECT_FLOAT_EQ(n.target_point.x, (static_cast<float>(p.x + o.x) + 0.5f) / 5.0f);
    EXPECT_FLOAT_EQ(n.target_point.y, (static_cast<float>(p.y + o.y) + 0.5f) / 5.0f);
  }
  EXPECT_GT(made[16].vy, 0.0f);
  EXPECT_EQ(made[16].vx, 0.0f);
  EXPECT_TRUE(logged(log, "goes up in a nova (level 3)"));
}

TEST(PetBursts, NovaNeedsItsRowAndSkill) {
  auto f = burst_fight();
  f->game.missiles.erase("nova");
  Fight::Hero::Pet& pet = add_dead_pet(*f, 0, {42});
  EXPECT_TRUE(f->fight.pet_death_burst(pet, kDue));
  EXPECT_EQ(pet.monster.burst_done, 1);
  EXPECT_TRUE(f->fight.new_missiles.empty());
}

}  // namespace
}  // namespace krv::game
