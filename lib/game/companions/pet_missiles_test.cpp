#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/fight/fight.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kVolley = 1;
constexpr std::int32_t kPeriodic = 2;
constexpr std::int32_t kNamed = 3;
constexpr std::int32_t kNumbered = 4;
constexpr std::int32_t kSingle = 5;

std::unique_ptr<test::FightFixture> missile_fight() {
  test::FightSetup s;
  s.picture = "..........\n.h........\n..........\n........a.\n";
  rules::Skill volley = test::skill_row(kVolley, "Volley", 0, 17);
  volley.srvmissilea = "bolt";
  rules::Skill periodic = test::skill_row(kPeriodic, "Spikes", 0, 95);
  periodic.srvmissilea = "spike";
  rules::Skill named = test::skill_row(kNamed, "Bolt Hit", 0, 0);
  rules::Skill numbered = test::skill_row(kNumbered, "Bones", 0, 149);
  numbered.srvmissile = "bone1";
  rules::Skill single = test::skill_row(kSingle, "Shot", 0, 8);
  single.srvmissilea = "bolt";
  s.skills = {volley, periodic, named, numbered, single};
  auto f = test::make_fight(s);
  MissilesRow bolt;
  bolt.name = "bolt";
  bolt.range = 7;
  bolt.vel = 10;
  bolt.skill = "Bolt Hit";
  f->game.missiles["bolt"] = bolt;
  MissilesRow spike;
  spike.name = "spike";
  spike.range = 3;
  spike.vel = 4;
  spike.param[1] = 6;
  f->game.missiles["spike"] = spike;
  for (const char *name : {"bone1", "bone2", "bone3", "bone4", "bonex"}) {
    MissilesRow bone;
    bone.name = name;
    f->game.missiles[name] = bone;
  }
  Fight::Hero::Pet pet;
  pet.monster = f->monster('a');
  pet.monster.id = 77;
  pet.monster.motion.x -= 0x30000;  // three sub-tiles west of the target
  pet.missile_skill_level = 2;
  f->hero.pets.push_back(pet);
  return f;
}

rules::Skill &skill(test::FightFixture &f, std::int32_t id) {
  return f.game.skills.rows[static_cast<std::size_t>(id)];
}

std::int32_t target_index(test::FightFixture &f) {
  return static_cast<std::int32_t>(f.marker_index.at('a'));
}

TEST(MissileOfSkill, NamesAndTheNumberedDigit) {
  auto f = missile_fight();
  struct Case {
    const char *name;
    std::string srvmissile;
    std::string srvmissilea;
    std::int32_t dofunc;
    std::int32_t index;
    const char *expected;  // null for none
  };
  const Case kCases[] = {
      {"the first column wins", "bolt", "spike", 0, 0, "bolt"},
      {"the second when the first is empty", "", "spike", 0, 0, "spike"},
      {"both empty", "", "", 0, 0, nullptr},
      {"unknown name", "nothing", "", 0, 0, nullptr},
      {"149 index 0", "bone1", "", 149, 0, "bone1"},
      {"149 index 1", "bone1", "", 149, 1, "bone2"},
      {"149 index 2", "bone1", "", 149, 2, "bone3"},
      {"149 index 6 is held to 3", "bone1", "", 149, 6, "bone4"},
      {"149 negative index is held to 0", "bone1", "", 149, -5, "bone1"},
      {"149 by the second column", "", "bone1", 149, 2, "bone3"},
      {"149 without a final 1", "bonex", "", 149, 3, "bonex"},
      {"another function keeps the digit", "bone1", "", 148, 3, "bone1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Skill row = test::skill_row(9, "Any", 0, c.dofunc);
    row.srvmissile = c.srvmissile;
    row.srvmissilea = c.srvmissilea;
    const MissilesRow *got = f->fight.missile_of_skill(row, c.index);
    if (c.expected == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->name, c.expected);
      EXPECT_EQ(f->fight.pet_missile_row(row, c.index), got);
    }
  }
}

TEST(PetCastMissileSkill, VolleyCountIsHeldTo1Through256) {
  struct Case {
    const char *calc1;
    std::size_t count;
  };
  for (const Case &c : {Case{"3", 3}, Case{"0", 1}, Case{"-4", 1}, Case{"100000", 256}}) {
    SCOPED_TRACE(c.calc1);
    auto f = missile_fight();
    skill(*f, kVolley).calc[0] = f->formula(c.calc1);
    Fight::Hero::Pet &pet = f->hero.pets[0];
    pet.missile_skill = kVolley;
    f->fight.pet_cast_missile_skill(pet, target_index(*f), 400);
    ASSERT_EQ(f->fight.missiles.size(), c.count);
    const Monster &target = f->monster('a');
    for (std::size_t i = 0; i < c.count; ++i) {
      const Missile &m = f->fight.missiles[i];
      EXPECT_EQ(m.volley_index, static_cast<std::int32_t>(i));
      ASSERT_TRUE(m.aim_point.has_value());
      EXPECT_FLOAT_EQ(m.aim_point->x, from_subtile_fixed(target.motion.x));
      EXPECT_EQ(m.start_tick, 400u);
      EXPECT_EQ(m.end_tick, 400u + 7u * 40u);
      EXPECT_EQ(m.level, 2);
      EXPECT_TRUE(m.hero_side);
      EXPECT_EQ(m.owner_hero, f->hero.unit_id);
      EXPECT_EQ(m.skill, kNamed);  // the row names its own skill
      EXPECT_GT(m.vx, 0.0f);       // toward the target, east
      EXPECT_FLOAT_EQ(m.vy, 0.0f);
    }
  }
}

TEST(PetCastMissileSkill, OneShotRangeAndTheSkillColumn) {
  auto f = missile_fight();
  Fight::Hero::Pet &pet = f->hero.pets[0];
  pet.missile_skill = kSingle;
  f->game.missiles["bolt"].range = 0;
  f->game.missiles["bolt"].skill = "bolt hit";  // not the exact name
  f->fight.pet_cast_missile_skill(pet, target_index(*f), 80);
  ASSERT_EQ(f->fight.missiles.size(), 1u);
  const Missile &m = f->fight.missiles[0];
  EXPECT_EQ(m.end_tick, 80u + 40u);  // a range below 1 counts as 1
  EXPECT_EQ(m.skill, kSingle);
  EXPECT_EQ(m.volley_index, -1);
  EXPECT_FALSE(m.aim_point.has_value());
  // Nothing for no skill, a gap in the table or a target index out of range.
  for (std::int32_t missile_skill : {-1, 40}) {
    pet.missile_skill = missile_skill;
    f->fight.pet_cast_missile_skill(pet, target_index(*f), 80);
  }
  pet.missile_skill = kSingle;
  f->fight.pet_cast_missile_skill(pet, 1000, 80);
  f->fight.pet_cast_missile_skill(pet, -1, 80);
  EXPECT_EQ(f->fight.missiles.size(), 1u);
}

TEST(PetMissileTick, PeriodicSkillStartsOnceShootsAndEnds) {
  auto f = missile_fight();
  skill(*f, kPeriodic).calc[0] = f->formula("5");   // shot frames
  skill(*f, kPeriodic).calc[1] = f->formula("10");  // lifetime frames
  skill(*f, kPeriodic).calc[2] = f->formula("2");   // frames between shots
  Fight::Hero::Pet &pet = f->hero.pets[0];
  pet.missile_skill = kPeriodic;
  const std::int32_t target = target_index(*f);
  f->fight.pet_cast_missile_skill(pet, target, 1000);
  EXPECT_EQ(pet.monster.periodic_skill, kPeriodic);
  EXPECT_TRUE(pet.monster.periodic_active);
  EXPECT_EQ(pet.monster.periodic_end_tick, 1000u + 400u);
  EXPECT_EQ(pet.monster.periodic_next_shot, 1000u + 80u);
  EXPECT_EQ(pet.target, target);
  ASSERT_EQ(f->fight.missiles.size(), 1u);
  const Missile &first = f->fight.missiles[0];
  EXPECT_EQ(first.end_tick, 1000u + 5u * 40u);
  EXPECT_EQ(first.shooter_pet, 77);
  EXPECT_EQ(first.skill, kPeriodic);  // the row names no skill
  EXPECT_EQ(first.level, 2);

  // A running skill is not restarted: no shot, the same timing.
  f->fight.pet_cast_missile_skill(pet, -1, 1040);
  EXPECT_EQ(pet.monster.periodic_end_tick, 1400u);
  EXPECT_EQ(pet.target, target);
  f->fight.pet_repeat_skill(pet, 1040);  // not yet due
  EXPECT_EQ(f->fight.missiles.size(), 1u);
  f->fight.pet_missile_tick(pet, 1080);
  EXPECT_EQ(f->fight.missiles.size(), 2u);
  EXPECT_EQ(pet.monster.periodic_next_shot, 1160u);

  // A dead target gets no shot, but the next shot is still timed.
  f->monster('a').life = 0;
  f->fight.pet_missile_tick(pet, 1160);
  EXPECT_EQ(f->fight.missiles.size(), 2u);
  EXPECT_EQ(pet.monster.periodic_next_shot, 1240u);

  // At the end tick the skill is cleared.
  f->fight.pet_missile_tick(pet, 1400);
  EXPECT_EQ(pet.monster.periodic_skill, -1);
  EXPECT_FALSE(pet.monster.periodic_active);
}

TEST(PetMissileTick, ShotFramesAreHeldTo1Through255) {
  // calc1 below 1 gives the level + Param2 - 1 (2 + 6 - 1 = 7).
  struct Case {
    const char *calc1;
    const char *param2_note;
    std::int32_t param2;
    std::uint32_t frames;
  };
  const Case kCases[] = {
      {"5", "", 6, 5},
      {"0", "level + Param2 - 1", 6, 7},
      {"1000", "", 6, 255},
      {"0", "Param2 very low", -100, 1},
      {"0", "Param2 huge", 2147483647, 255},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.calc1) + " " + c.param2_note);
    auto f = missile_fight();
    f->game.missiles["spike"].param[1] = c.param2;
    skill(*f, kPeriodic).calc[0] = f->formula(c.calc1);
    Fight::Hero::Pet &pet = f->hero.pets[0];
    pet.missile_skill = kPeriodic;
    f->fight.pet_cast_missile_skill(pet, target_index(*f), 40);
    ASSERT_EQ(f->fight.missiles.size(), 1u);
    EXPECT_EQ(f->fight.missiles[0].end_tick, 40u + c.frames * 40u);
  }
}

TEST(PetMissileTick, WithoutAMissileRowOrWhenInactiveTheSkillIsCleared) {
  auto f = missile_fight();
  Fight::Hero::Pet &pet = f->hero.pets[0];
  pet.missile_skill = kPeriodic;
  skill(*f, kPeriodic).srvmissilea = "missing";
  f->fight.pet_cast_missile_skill(pet, target_index(*f), 40);
  EXPECT_EQ(pet.monster.periodic_skill, -1);
  EXPECT_TRUE(f->fight.missiles.empty());

  pet.monster.periodic_skill = kPeriodic;
  pet.monster.periodic_active = false;
  pet.monster.periodic_end_tick = 5000;
  f->fight.pet_missile_tick(pet, 40);
  EXPECT_EQ(pet.monster.periodic_skill, -1);
  // An empty slot does nothing.
  f->fight.pet_missile_tick(pet, 80);
  EXPECT_TRUE(f->fight.missiles.empty());
}

}  // namespace
}  // namespace krv::game
