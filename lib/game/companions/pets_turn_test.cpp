#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/modes.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kPetClass = 1;

// A fight on open ground with the hero at sub-tile (10, 10) and one hostile monster at 'a'.
std::unique_ptr<test::FightFixture> open_fight(const test::FightSetup& base = {}) {
  test::FightSetup setup = base;
  setup.picture = "........\n.h......\n........\n......a.\n........\n";
  return test::make_fight(setup);
}

void turn(test::FightFixture& f, std::uint32_t tick, bool life_tick = false) {
  const Crowd crowd;
  f.fight.pets_turn(tick, 0.04f, crowd, life_tick);
}

TEST(PetsTurn, ABusyPetWithTheExtensionLivesOnIn120MsSteps) {
  auto f = open_fight();
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {12, 12}, 5);
  pet.expires = 1000;
  pet.lifetime_extension = 1;
  pet.idle = 1;
  pet.monster.busy_flags[1] = true;
  turn(*f, 1000);
  EXPECT_EQ(f->hero.pets[0].expires, 1120u);
  turn(*f, 1119);
  EXPECT_EQ(f->hero.pets[0].expires, 1120u);
  turn(*f, 1120);
  EXPECT_EQ(f->hero.pets[0].expires, 1240u);
  EXPECT_EQ(f->hero.pets[0].monster.life, 100);
  f->hero.pets[0].monster.busy_flags[1] = false;
  turn(*f, 1240);
  ASSERT_FALSE(f->hero.pets.empty()) << "dies in this turn, erased once its death mode is over";
  EXPECT_EQ(f->hero.pets[0].monster.life, 0);
  EXPECT_EQ(f->hero.pets[0].monster.mode, "DT");
}

TEST(PetsTurn, WithoutTheExtensionABusyPetExpires) {
  auto f = open_fight();
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {12, 12}, 5);
  pet.expires = 1000;
  pet.monster.busy_flags[0] = true;
  turn(*f, 999);
  EXPECT_EQ(f->hero.pets[0].monster.life, 100);
  turn(*f, 1000);
  ASSERT_FALSE(f->hero.pets.empty());
  EXPECT_EQ(f->hero.pets[0].monster.mode, "DT");
}

TEST(KillLinkedPets, ADeadPetTakesItsLinkWithIt) {
  auto f = open_fight();
  std::vector<Fight::Hero::Pet> pets(5);
  for (std::size_t i = 0; i < pets.size(); ++i) {
    pets[i].monster.id = 10 + static_cast<std::int32_t>(i);
    pets[i].monster.class_id = kPetClass;
    pets[i].monster.life = 50;
  }
  pets[0].monster.group_id = 12;  // the leader's pet, linked to nobody else
  pets[1].monster.group_id = 12;
  pets[3].monster.group_id = 12;
  pets[3].monster.life = 0;  // dead: starts the search
  pets[4].monster.group_id = 7;
  Fight::kill_linked_pets(pets, f->game, 500);
  for (std::size_t i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pets[i].monster.life, 0);
    EXPECT_EQ(pets[i].monster.mode, "DT");
    EXPECT_EQ(pets[i].monster.group_id, -1);
  }
  EXPECT_EQ(pets[3].monster.group_id, -1);
  EXPECT_EQ(pets[3].monster.mode, "NU");  // never touched again
  EXPECT_EQ(pets[4].monster.life, 50);
  EXPECT_EQ(pets[4].monster.group_id, 7);

  // A link naming no pet only clears the dead pet's link.
  std::vector<Fight::Hero::Pet> lone(2);
  lone[0].monster.id = 1;
  lone[0].monster.life = 0;
  lone[0].monster.group_id = 99;
  lone[1].monster.id = 2;
  lone[1].monster.life = 10;
  lone[1].monster.group_id = 99;
  Fight::kill_linked_pets(lone, f->game, 500);
  EXPECT_EQ(lone[0].monster.group_id, -1);
  EXPECT_EQ(lone[1].monster.life, 10);
  EXPECT_EQ(lone[1].monster.group_id, 99);
}

TEST(PetsTurn, ABurstingPetStaysUntilItsBurstRuns) {
  auto f = open_fight();
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {12, 12}, 5);
  pet.monster.mods = {32};
  pet.monster.life = 0;
  set_mode(f->game, pet.monster, "DT", 1000);
  pet.monster.mode_end_tick = 1000;
  turn(*f, 1120);
  ASSERT_EQ(f->hero.pets.size(), 1u);
  EXPECT_EQ(f->hero.pets[0].monster.burst_done, 0);
  turn(*f, 1160);
  EXPECT_TRUE(f->hero.pets.empty());

  // The same pet without a burst goes at once.
  auto g = open_fight();
  Fight::Hero::Pet& plain = test::add_pet(*g, kPetClass, {12, 12}, 5);
  plain.monster.life = 0;
  set_mode(g->game, plain.monster, "DT", 1000);
  plain.monster.mode_end_tick = 1000;
  turn(*g, 1040);
  EXPECT_TRUE(g->hero.pets.empty());
}

TEST(PetsTurn, ARequestedSummonIsMadeAtTheNextTurnAndTakesItsTurn) {
  test::FightSetup setup;
  rules::Skill walker = test::skill_row(8, "Walker", 0, 44);
  walker.summon = "warden";
  setup.skills = {walker};
  auto f = open_fight(setup);
  f->hero.summon_requests.push_back({8, 3, 4.0f, 4.0f, 2.0f, 2.0f, 7});
  f->hero.summon_requests.push_back({999, 3, 4.0f, 4.0f, 2.0f, 2.0f, 7});  // no such skill
  turn(*f, 400);
  EXPECT_TRUE(f->hero.summon_requests.empty());
  ASSERT_EQ(f->hero.pets.size(), 1u);
  const Fight::Hero::Pet& made = f->hero.pets[0];
  EXPECT_TRUE(made.walk_order);
  EXPECT_EQ(made.monster.stats.level, 7);
  EXPECT_EQ(made.walk_to[0], 20);
  EXPECT_EQ(made.monster.motion.updated, 1);
}

// The monster's life and the generators after one pets turn with the first n of two timed
// area skills running on an idle pet.
struct AreaHitRecord {
  std::int32_t life = 0;
  rules::Rng pet_rng;
  rules::Rng monster_rng;
  std::uint32_t next_hit = 0;

  friend bool operator==(const AreaHitRecord&, const AreaHitRecord&) = default;
};

AreaHitRecord area_hits(std::size_t n, const std::vector<std::uint32_t>& ticks) {
  test::FightSetup setup;
  for (const std::int32_t id : {5, 6}) {
    rules::Skill s = test::skill_row(id, id == 5 ? "Ring" : "Ring2", 0, 54);
    s.min_dam = 4;
    s.max_dam = 4;
    setup.skills.push_back(s);
  }
  auto f = open_fight(setup);
  for (const std::int32_t id : {5, 6}) {
    rules::Skill& row = f->game.skills.rows[static_cast<std::size_t>(id)];
    row.perdelay_calc = f->formula("5");
    row.prgcalc[0] = f->formula("40");
    row.aurarangecalc = f->formula("40");
  }
  f->hero.fighter.attack_rating = 1000;
  const Monster& a = f->monster('a');
  Fight::Hero::Pet& pet =
      test::add_pet(*f, kPetClass, {(a.motion.x >> 16) - 3, a.motion.y >> 16}, 5);
  pet.idle = 1;
  pet.timed_skills = {{5, 1, 0xFFFFFFFFu, 0}, {6, 1, 0xFFFFFFFFu, 0}};
  pet.timed_skills.resize(n);
  for (const std::uint32_t t : ticks) turn(*f, t);
  return {f->monster('a').life, f->hero.pets[0].monster.rng, f->monster('a').rng,
          f->hero.pets[0].next_periodic_cast};
}

TEST(PetsTurn, TwoAreaSkillsShareOneNextHitTick) {
  const AreaHitRecord one = area_hits(1, {1000});
  EXPECT_EQ(one.next_hit, 1200u);
  EXPECT_NE(one.pet_rng, rules::Rng(5)) << "the hit rolls on the pet's generator";
  EXPECT_EQ(area_hits(2, {1000}), one);
  EXPECT_EQ(area_hits(2, {1000, 1040, 1160}), one);
  const AreaHitRecord again = area_hits(2, {1000, 1200});
  EXPECT_EQ(again.next_hit, 1400u);
  EXPECT_EQ(again, area_hits(1, {1000, 1200}));
  EXPECT_NE(again.pet_rng, one.pet_rng);
}

TEST(PetsTurn, APetOnAnotherLevelOnlyExpiresAndKeepsTime) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(5, "Boost", 0, 0)};
  auto f = open_fight(setup);
  Level elsewhere;
  elsewhere.id = 7;
  Fight::Hero::Pet& away = test::add_pet(*f, kPetClass, {12, 12}, 5);
  away.level = &elsewhere;
  away.timed_skills = {{5, 1, 900, 0}, {5, 1, 5000, 0}};
  away.effect = SkillEffect{5, 1, 800, -1};
  away.target = 0;
  Fight::Hero::Pet& linked = test::add_pet(*f, kPetClass, {14, 12}, 6);
  linked.level = &elsewhere;
  linked.expires = 1000;
  linked.monster.group_id = f->hero.pets[0].monster.id;
  turn(*f, 1000);
  const Fight::Hero::Pet& a = f->hero.pets[0];
  EXPECT_EQ(a.timed_skills.size(), 1u);
  EXPECT_EQ(a.effect.skill, -1);
  EXPECT_EQ(a.monster.motion.updated, 0);  // no turn of its own
  EXPECT_EQ(a.monster.life, 0) << "dies with its link";
  EXPECT_EQ(f->hero.pets[1].monster.mode, "DT");
}

TEST(PetsTurn, EmptyAndMissingHeroesAreQuiet) {
  auto f = open_fight();
  turn(*f, 100);
  EXPECT_TRUE(f->hero.pets.empty());
  f->fight.current_hero = nullptr;
  turn(*f, 140);
}

}  // namespace
}  // namespace krv::game
