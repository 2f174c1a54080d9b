#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/crowd.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

TEST(LeechLifeMana, Table) {
  struct Case {
    const char* name;
    bool use_drain;
    std::uint8_t drain;
    bool allowed;
    std::int32_t damage, life, leech, split_percent;
    bool split;
    LeechPools pools;
    std::int32_t cap1, cap2;
    LeechPools expected;
  };
  // clang-format off
  const Case kCases[] = {
      {"plain, to the second pool", false, 0, true, 1000, 5000, 50, 0, false, {0, 0}, 9999, 9999,
       {0, 500}},
      {"drain 0 stops it", true, 0, true, 1000, 5000, 50, 0, false, {0, 0}, 9999, 9999, {0, 0}},
      {"not allowed", false, 0, false, 1000, 5000, 50, 0, false, {0, 0}, 9999, 9999, {0, 0}},
      {"drain 50 halves", true, 50, true, 1000, 5000, 50, 0, false, {0, 0}, 9999, 9999, {0, 250}},
      {"capped at the target's life", false, 0, true, 1000, 400, 50, 0, false, {0, 0}, 9999, 9999,
       {0, 200}},
      {"split 20 %", false, 0, true, 1000, 5000, 50, 20, true, {0, 0}, 9999, 9999, {100, 400}},
      {"first pool full: the rest to the pet", false, 0, true, 1000, 5000, 50, 20, true, {900, 0},
       900, 9999, {900, 500}},
      {"pet full: the overflow to the first pool", false, 0, true, 1000, 5000, 50, 20, true,
       {0, 350}, 9999, 400, {450, 400}},
      {"both full: lost", false, 0, true, 1000, 5000, 50, 20, true, {900, 400}, 900, 400,
       {900, 400}},
      {"no leech", false, 0, true, 1000, 5000, 0, 20, true, {0, 0}, 9999, 9999, {0, 0}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leech_life_mana(c.use_drain, c.drain, c.allowed, c.damage, c.life, c.leech,
                              c.split_percent, c.split, c.pools, c.cap1, c.cap2),
              c.expected);
  }
}

TEST(ReturnedDamage, MercenaryAndHeroReductions) {
  // 10 points at 20 % and flat 0: 8 whole points.
  EXPECT_EQ(returned_damage(10, 20, 0) >> 8, 8);
  EXPECT_EQ(returned_damage(10, 0, 3), 7 * 256);
  EXPECT_EQ(returned_damage(10, 0, 20), 0);                // never below 0
  EXPECT_EQ(returned_damage(INT32_MAX, 0, 0), INT32_MAX);  // x 256 held to 32 bits
}

class RevivalTest : public testing::Test {
 protected:
  RevivalTest() {
    test::FightSetup setup;
    setup.picture = "..........\n.h........\n....a.....\n..........\n";
    f = test::make_fight(setup);
    f->game.items = test::make_item_tables();
    test::add_equipment_rows(f->game.items);
    f->hero.unit_id = 5;
    f->hero.name = "Kara";
  }
  void wear(std::vector<StatEntry> first, std::vector<StatEntry> second) {
    f->hero.character.items = {test::worn_item("cap", 1, 1), test::worn_item("lbl", 8, 2)};
    f->hero.character.items[0].stats = std::move(first);
    f->hero.character.items[1].stats = std::move(second);
  }
  std::unique_ptr<test::FightFixture> f;
};

TEST_F(RevivalTest, ChancesOfOneClassAddUp) {
  wear({{155, 3, 30}}, {{155, 3, 20}});
  Monster& m = f->monster('a');
  rules::Rng expect = f->hero.rng;
  const std::uint32_t draw = expect.next();
  f->fight.mark_reanimate(m);
  EXPECT_EQ(f->hero.rng, expect);  // one roll
  EXPECT_EQ(m.revive_index, draw % 100u < 50u ? 3 : -1);
}

TEST_F(RevivalTest, EveryClassDrawsAndTheFirstSuccessMarks) {
  wear({{155, 3, 100}}, {{155, 1, 100}, {155, 7, 0}});
  Monster& m = f->monster('a');
  rules::Rng expect = f->hero.rng;
  expect.next();
  expect.next();
  f->fight.mark_reanimate(m);
  EXPECT_EQ(f->hero.rng, expect);
  EXPECT_EQ(m.revive_index, 3);
  EXPECT_EQ(m.revive_owner, 5);
  // Special monsters are never marked.
  Monster special = f->monster('a');
  special.revive_index = -1;
  special.rank = MonsterRank::kChampion;
  f->fight.mark_reanimate(special);
  EXPECT_EQ(special.revive_index, -1);
}

TEST_F(RevivalTest, AMarkForAHeroThatLeftRisesNowhere) {
  Monster& m = f->monster('a');
  m.life = 0;
  m.mode = "DD";
  m.revive_index = 0;
  m.revive_owner = 77;
  f->fight.revive_corpses(1000, Crowd{});
  EXPECT_EQ(m.revive_index, -1);
  EXPECT_TRUE(f->hero.pets.empty());
  EXPECT_FALSE(m.corpse_used);
  // A corpse not yet lying keeps its mark; one that shattered loses it.
  m.revive_owner = 5;
  m.revive_index = 0;
  m.mode = "DT";
  f->fight.revive_corpses(1000, Crowd{});
  EXPECT_EQ(m.revive_index, 0);
  m.mode = "DD";
  m.cold_death = true;
  f->fight.revive_corpses(1000, Crowd{});
  EXPECT_EQ(m.revive_index, -1);
  EXPECT_TRUE(f->hero.pets.empty());
}

TEST_F(RevivalTest, MercenaryHitTakesReturnedDamage) {
  test::add_mercenary(*f, 0, {2, 1}, 9);
  Monster& m = f->monster('a');
  m.property_totals[kReturnedDamageSlot] = 10;
  m.stats.defense = 0;
  const rules::Fighter merc = f->fight.merc_fighter();
  const std::int32_t per_hit =
      returned_damage(10, merc.damage_reduction_percent, merc.flat_damage_reduction) >> 8;
  ASSERT_GT(per_hit, 0);
  rules::DamageSpec spec;
  for (int i = 0; i < 200 && f->hero.pending_merc_damage == 0; ++i) {
    m.life = 1000;
    f->fight.merc_hit_monster(f->marker_index['a'], spec, 1000);
    EXPECT_EQ(f->fight.credit_mercenary, 0);
  }
  EXPECT_EQ(f->hero.pending_merc_damage, per_hit);
}

TEST_F(RevivalTest, PetSlowsByRank) {
  struct Case {
    const char* name;
    MonsterRank rank;
    bool boss_row;
    std::int32_t expected;
  };
  const Case kCases[] = {
      {"ordinary", MonsterRank::kNormal, false, 90},
      {"minion", MonsterRank::kMinion, false, 90},
      {"champion", MonsterRank::kChampion, false, 50},
      {"unique", MonsterRank::kUnique, false, 50},
      {"rank 3", MonsterRank::kSuperUnique, false, 50},
      {"boss row", MonsterRank::kNormal, true, 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fight::Hero::Pet& pet = test::add_pet(*f, 0, {3, 2}, 4);
    pet.stat_150 = 95;
    f->game.mon_stats[0].boss = c.boss_row;
    Monster& m = f->monster('a');
    m.rank = c.rank;
    m.life = 1000;
    m.slow_amount = 0;
    m.slowed_until = 0;
    m.states.clear();
    f->fight.pet_hit_monster(pet, f->marker_index['a'], test::landing(1), 1000);
    EXPECT_EQ(m.slow_amount, c.expected);
    f->hero.pets.clear();
  }
}

TEST_F(RevivalTest, PetLifeStealFillsThePetFirst) {
  rules::Skill golem = test::skill_row(12, "BloodGolem", 0, 0);
  golem.auraevent[1] = "domeleedamage";
  golem.auraeventfunc[1] = 23;
  golem.param[0] = 50;
  golem.param[1] = 50;  // 50 % at any level
  f->game.skills.rows.resize(13);
  f->game.skills.rows[12] = golem;
  f->game.mon_stats[0].difficulty[0].drain = 100;
  Fight::Hero::Pet& pet = test::add_pet(*f, 0, {3, 2}, 4);
  pet.summoning_skill = 12;
  pet.summoning_level = 1;
  pet.monster.life = 50;
  f->hero.character.sheet[6] = 1000;
  f->hero.character.sheet[7] = 1000;
  Monster& m = f->monster('a');
  m.life = 20;
  f->fight.pet_hit_monster(pet, f->marker_index['a'], test::landing(4), 1000);
  // 4 points = 1024; half of it, 512, goes to the pet.
  EXPECT_EQ(pet.monster.life, 52);
  EXPECT_EQ(pet.monster.life_frac, 0);
  EXPECT_EQ(f->hero.character.sheet[6], 1000);
}

}  // namespace
}  // namespace krv::game
