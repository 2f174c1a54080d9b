#include "game/fight/potions.hpp"

#include <gtest/gtest.h>

#include "game/fight/fight.hpp"

#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::size_t kLife = 6;
constexpr std::size_t kMaxLife = 7;
constexpr std::size_t kMana = 8;
constexpr std::size_t kMaxMana = 9;

PotionEffect healing(std::int32_t life, std::int32_t length) {
  PotionEffect p;
  p.life = life;
  p.len = length;
  return p;
}

// A class-1 hero (healing at face value, mana doubled) without vitality or energy, so the
// potion roll takes no draw; life 100 of 1000 points, mana 0 of 1000.
std::unique_ptr<test::FightFixture> potion_fight(std::int32_t level_id = 2) {
  test::FightSetup setup;
  setup.hero_class = 1;
  setup.level_id = level_id;
  auto f = test::make_fight(setup);
  auto& potions = f->game.items.potions;
  potions["hp1"] = healing(30, 100);
  potions["hp2"] = healing(60, 100);
  PotionEffect mana;
  mana.mana = 20;
  mana.len = 50;
  potions["mp1"] = mana;
  PotionEffect antidote;
  antidote.poison = true;
  antidote.len = 100;
  antidote.stats = {{45, 10}};
  potions["yps"] = antidote;
  PotionEffect thawing;
  thawing.cold = true;
  thawing.len = 50;
  thawing.stats = {{43, 20}};
  potions["wms"] = thawing;
  PotionEffect both = antidote;
  both.cold = true;
  potions["ab"] = both;
  PotionEffect stamina;
  stamina.stamina = 50;
  potions["vps"] = stamina;
  PotionEffect rejuvenation;
  rejuvenation.rejuvenation = true;
  rejuvenation.life = 35;
  rejuvenation.mana = 35;
  potions["rvl"] = rejuvenation;
  auto& sheet = f->hero.character.sheet;
  sheet[kLife] = 100 * 256;
  sheet[kMaxLife] = 1000 * 256;
  sheet[kMana] = 0;
  sheet[kMaxMana] = 1000 * 256;
  f->fight.sound_queue->game = &f->game;
  f->game.sound_ids["item_potion_drink"] = 99;
  return f;
}

TEST(Potions, TwoHealingPotionsMergeIntoOneEntry) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  auto& sheet = f->hero.character.sheet;
  // 30 points over 100 frames: 7680 / 100 = 76 per frame, 1.9 per ms, ending at 5000.
  fight.drink_potion("hp1", 1000);
  ASSERT_EQ(f->hero.potions.size(), 1u);
  EXPECT_DOUBLE_EQ(f->hero.potions[0].life_per_ms, 1.9);
  EXPECT_EQ(f->hero.potions[0].end_tick, 5000u);
  fight.hero_regen(2000, 1000);
  EXPECT_EQ(sheet[kLife], 100 * 256 + 1900);
  // 75 frames left at 76 merge with 15360 over 100: (15360 + 5700) / 175 = 120 per frame.
  fight.drink_potion("hp2", 2000);
  ASSERT_EQ(f->hero.potions.size(), 1u);
  EXPECT_DOUBLE_EQ(f->hero.potions[0].life_per_ms, 3.0);
  EXPECT_EQ(f->hero.potions[0].end_tick, 9000u);
  fight.hero_regen(3000, 2000);
  EXPECT_EQ(sheet[kLife], 100 * 256 + 1900 + 3000);
  // Past the end only the time up to it counts, and the entry goes.
  fight.hero_regen(10000, 3000);
  EXPECT_EQ(sheet[kLife], 100 * 256 + 1900 + 3000 + 18000);
  EXPECT_TRUE(f->hero.potions.empty());
  EXPECT_EQ(f->events().size(), 2u);
  EXPECT_EQ(f->events()[0].sound, 99);
}

TEST(Potions, ManaPotionTakesItsOwnEntryAndRejuvenationUsesWideProducts) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  fight.drink_potion("hp1", 0);
  fight.drink_potion("mp1", 0);
  ASSERT_EQ(f->hero.potions.size(), 2u);
  EXPECT_DOUBLE_EQ(f->hero.potions[0].mana_per_ms, 0.0);
  // Mana is doubled for the class: 10240 / 50 = 204 per frame.
  EXPECT_DOUBLE_EQ(f->hero.potions[1].mana_per_ms, 204 / 40.0);
  EXPECT_DOUBLE_EQ(f->hero.potions[1].life_per_ms, 0.0);
  EXPECT_EQ(f->hero.potions[1].end_tick, 2000u);

  auto& sheet = f->hero.character.sheet;
  sheet[kLife] = 0;
  sheet[kMaxLife] = 100'000'000;  // 35 x the maximum passes 32 bits
  sheet[kMana] = 10;
  sheet[kMaxMana] = 20;
  fight.drink_potion("rvl", 0);
  EXPECT_EQ(sheet[kLife], 35'000'000);
  EXPECT_EQ(sheet[kMana], 17);
  EXPECT_EQ(f->hero.potions.size(), 2u);
}

TEST(Potions, TimedSlots) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  h.potions.push_back({-0.5, 0.0, 9000, 1});
  h.potions.push_back({1.0, 0.0, 9000, 0});
  fight.drink_potion("yps", 1000);
  ASSERT_EQ(h.potions.size(), 1u);
  EXPECT_EQ(h.potions[0].poison, 0);
  EXPECT_EQ(h.antidote.end_tick, 5000u);
  ASSERT_EQ(h.antidote.stats.size(), 1u);
  EXPECT_EQ(h.antidote.stats[0].stat, 45);
  // Drunk again before its end: extended from the old end.
  fight.drink_potion("yps", 2000);
  EXPECT_EQ(h.antidote.end_tick, 9000u);

  h.chill_end = 7000;
  fight.drink_potion("wms", 3000);
  EXPECT_EQ(h.chill_end, 0u);
  EXPECT_EQ(h.thawing.end_tick, 5000u);
  // Both flags: the antidote slot takes it.
  fight.drink_potion("ab", 10000);
  EXPECT_EQ(h.antidote.end_tick, 14000u);
  EXPECT_EQ(h.thawing.end_tick, 5000u);
  // A stamina potion of length 0 lasts one frame.
  fight.drink_potion("vps", 100);
  EXPECT_EQ(h.stamina.bonus, 50);
  EXPECT_EQ(h.stamina.end_tick, 140u);
  EXPECT_EQ(h.potions.size(), 1u);
}

TEST(Potions, CodeWithoutRecordUsesNothingUp) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  auto& items = f->hero.character.items;
  items.push_back(test::belt_item("zzz", 0, 7));
  items.push_back(test::belt_item("hp1", 1, 8));
  fight.drink_belt_potion(0, 100);
  fight.drink_item_potion(7, 100);
  EXPECT_NO_THROW(fight.drink_potion("zzz", 100));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(f->hero.potions.empty());
  EXPECT_TRUE(f->events().empty());

  fight.drink_belt_potion(1, 100);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].code, "zzz");
  EXPECT_EQ(f->hero.potions.size(), 1u);
  // A dead hero drinks nothing.
  items.push_back(test::belt_item("hp1", 1, 9));
  f->hero.mode = 17;
  fight.drink_belt_potion(1, 200);
  EXPECT_EQ(items.size(), 2u);
}

TEST(Potions, RegenStepsCountNoTimeBackwards) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  auto& sheet = h.character.sheet;
  h.life_regen = 1000;
  h.potions.push_back({1.0, 0.0, 500, 0});
  h.potions.push_back({1.0, 0.0, 5000, 0});
  h.mercenary = Monster{};
  h.mercenary->life = 5;
  h.mercenary->stats.regen = 256;
  h.hireling_values.stats.life = 100;
  for (const std::uint32_t previous : {1000u, 2000u}) {
    SCOPED_TRACE(previous);
    const std::int64_t life = sheet[kLife];
    const std::int64_t mana = sheet[kMana];
    fight.hero_regen(1000, previous);
    EXPECT_EQ(sheet[kLife], life);
    EXPECT_EQ(sheet[kMana], mana);
    EXPECT_EQ(h.mercenary->life, 5);
    ASSERT_EQ(h.potions.size(), 1u);
    EXPECT_EQ(h.potions[0].end_tick, 5000u);
  }
}

TEST(Potions, AccumulatorsKeepFractionsAndDrainsStopAtOnePoint) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  auto& sheet = h.character.sheet;
  h.potions.push_back({-0.25, 0.0, 100000, 1});
  sheet[kLife] = 10000;
  fight.hero_regen(10, 0);  // -2.5: two now, half kept
  EXPECT_EQ(sheet[kLife], 9998);
  fight.hero_regen(20, 10);
  EXPECT_EQ(sheet[kLife], 9995);

  h.potions = {{-1.0, 0.0, 100000, 1}};
  h.life_accumulator = 0.0;
  sheet[kLife] = 300;
  fight.hero_regen(2000, 1000);
  EXPECT_EQ(sheet[kLife], 256);
  sheet[kLife] = 100;
  fight.hero_regen(3000, 2000);
  EXPECT_EQ(sheet[kLife], 100);

  // A gain never lowers life above the maximum; mana never falls.
  h.potions = {{1.0, -1.0, 100000, 0}};
  h.no_mana_regen = 1;
  sheet[kLife] = sheet[kMaxLife] + 10;
  sheet[kMana] = 500;
  fight.hero_regen(4000, 3000);
  EXPECT_EQ(sheet[kLife], sheet[kMaxLife] + 10);
  EXPECT_EQ(sheet[kMana], 500);
}

struct MercCase {
  const char* name;
  std::int32_t level_id;
  std::int32_t life;
  std::int32_t deficit;
  std::string_view mode;
};

TEST(Potions, NegativelyRegeneratingMercenary) {
  // Step 10 - 210 = -200 a frame from 512: 312, 112; in town it stops under one point, outside
  // it reaches 0 and dies.
  const MercCase cases[] = {{"town", 1, 1, 144, "NU"}, {"outside", 2, 0, 0, "DT"}};
  for (const MercCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = potion_fight(c.level_id);
    Fight::Hero& h = f->hero;
    h.mercenary = Monster{};
    Monster& merc = *h.mercenary;
    merc.life = 2;
    merc.stats.regen = 10;
    merc.graphics.token = "MR";
    test::set_unit_cof(f->game, merc.graphics, "DT", 128, 12, -1);
    h.hireling_values.stats.level = 1;
    h.hireling_values.stats.life = 100;
    Item item = test::worn_item("hp1", 3, 1);
    item.stats = {{74, 0, -210}};
    h.mercenary_items.push_back(item);
    f->fight.hero_regen(400, 0);
    EXPECT_EQ(merc.life, c.life);
    EXPECT_EQ(merc.life_frac, c.deficit);
    EXPECT_EQ(merc.mode, c.mode);
    if (c.mode == "DT") {
      EXPECT_EQ(merc.motion.mode_start_tick, 400u);
      EXPECT_EQ(merc.mode_end_tick, 400u + 12u * 80u);
    }
  }
}

TEST(Potions, CurePartyAndDrawsOfThePotionRoll) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  h.mercenary = Monster{};
  h.hireling_values.stats.level = 1;
  h.hireling_values.stats.life = 100;
  h.mercenary->life = 100;
  Fight::Hero::Pet pet;
  pet.monster.life = 30;
  pet.monster.stats.life = 30;
  h.pets.push_back(pet);
  EXPECT_FALSE(fight.cure_party(1000, false));
  h.pets[0].monster.life = 10;
  EXPECT_TRUE(fight.cure_party(1000, false));
  EXPECT_EQ(h.pets[0].monster.life, 30);
  h.mercenary_poison_slot.end_tick = 2000;
  EXPECT_FALSE(fight.cure_party(1000, true));
  h.mercenary_poison_slot.end_tick = 2000;
  EXPECT_TRUE(fight.cure_party(1000, false));
  EXPECT_EQ(h.mercenary_poison_slot.end_tick, 0u);

  // Vitality makes the hero's roll take two draws of its own generator, and the mercenary's
  // item vitality two of the mercenary's.
  h.character.sheet[3] = 10;
  const rules::Rng hero_rng = h.rng;
  const rules::Rng merc_rng = h.mercenary->rng;
  fight.drink_potion("hp1", 0);
  EXPECT_EQ(h.rng, test::advanced(hero_rng, 2));
  EXPECT_EQ(h.mercenary->rng, merc_rng);
  Item item = test::worn_item("hp1", 3, 1);
  item.stats = {{3, 0, 10}};
  h.mercenary_items.push_back(item);
  fight.merc_drink_potion("hp1", 0);
  EXPECT_EQ(h.rng, test::advanced(hero_rng, 2));
  EXPECT_EQ(h.mercenary->rng, test::advanced(merc_rng, 2));
  EXPECT_GT(h.mercenary_healing.rate, 0.0);
  EXPECT_EQ(h.mercenary_healing.end_tick, 4000u);
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(Potions, GivingPotionsToTheMercenary) {
  auto f = potion_fight();
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  h.hireling_values.stats.level = 1;
  h.hireling_values.stats.life = 100;
  auto& items = h.character.items;
  items.push_back(test::belt_item("hp1", 2, 5));
  // No mercenary yet: nothing is used up.
  fight.give_belt_potion_to_merc(2, 0);
  EXPECT_FALSE(fight.give_potion_to_merc("hp1", 0));
  EXPECT_EQ(items.size(), 1u);

  h.mercenary = Monster{};
  h.mercenary->life = 10;
  fight.give_belt_potion_to_merc(2, 0);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(h.mercenary_healing.end_tick, 4000u);
  EXPECT_EQ(h.mercenary->stats.regen, merc_regen_rate(100));
  EXPECT_TRUE(fight.give_potion_to_merc("hp1", 0));
  EXPECT_EQ(h.mercenary_healing.end_tick, 8000u);
  EXPECT_FALSE(fight.give_potion_to_merc("zzz", 0));
  EXPECT_FALSE(fight.give_potion_to_merc("ssd", 0));  // a base item that is no potion
  h.mode = 0;
  EXPECT_FALSE(fight.give_potion_to_merc("hp1", 0));
  EXPECT_EQ(merc_regen_rate(2000), 256);
  EXPECT_EQ(merc_regen_rate(-50), 0);
  EXPECT_EQ(merc_regen_rate(2147483647), 274877906);  // the product takes 64 bits
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(Potions, BaseVitalsLeaveOutTheAdjustments) {
  auto f = test::make_fight({});
  Fight::Hero& h = f->hero;
  auto& sheet = h.character.sheet;
  sheet[0] = 25;
  sheet[7] = 10000;
  sheet[9] = 5000;
  sheet[11] = 3000;
  h.stat_totals[33] = 8;
  h.percent_bonuses = {100, 200, 300};
  h.flat_additions = {1, 2, 3};
  const std::array<std::int64_t, 35> v = f->fight.hero_base_vitals();
  EXPECT_EQ(v[0], 25);
  EXPECT_EQ(v[7], 10000 - 101);
  EXPECT_EQ(v[9], 5000 - 202);
  EXPECT_EQ(v[11], 3000 - 303);
  EXPECT_EQ(v[33], 8);
}

}  // namespace
}  // namespace krv::game
