#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/fight/fight.hpp"

#include "game/companions/merc_values.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

TEST(SkillByName, ExactFirstThenTheLowestRowIgnoringCase) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(3, "Skeleton Mastery", 0, 0),
                  test::skill_row(4, "skeleton MASTERY", 0, 0), test::skill_row(5, "Bone", 0, 0)};
  auto f = test::make_fight(setup);
  const Fight& fight = f->fight;
  EXPECT_EQ(fight.skill_by_name("skeleton MASTERY"), &f->game.skills.rows[4]);
  EXPECT_EQ(fight.skill_by_name("skeleton mastery"), &f->game.skills.rows[3]);
  EXPECT_EQ(fight.skill_by_name("BONE"), &f->game.skills.rows[5]);
  EXPECT_EQ(fight.skill_by_name("Bon"), nullptr);
  EXPECT_EQ(fight.skill_by_name(""), nullptr);
  f->game.skills.name_index["Broken"] = -1;
  f->game.skills.name_index["Far"] = 999;
  EXPECT_EQ(fight.skill_by_name("Broken"), nullptr);
  EXPECT_EQ(fight.skill_by_name("far"), nullptr);
}

TEST(FindHirelingRow, WalksToTheLastRowNotAboveTheLevel) {
  ItemTables items;
  const auto row = [&](std::int32_t version, std::int32_t id, std::int32_t level) {
    HirelingRow r;
    r.version = version;
    r.id = id;
    r.level = level;
    items.hirelings.push_back(r);
  };
  row(100, 1, 5);   // 0
  row(0, 1, 1);     // 1: another version
  row(100, 2, 1);   // 2: another id
  row(100, 1, 10);  // 3
  row(100, 1, 20);  // 4: ends the walk for levels below 20
  row(100, 1, 15);  // 5: never reached below 20
  const struct {
    std::int32_t id;
    std::int32_t level;
    std::ptrdiff_t want;  // -1: none
  } cases[] = {{1, 1, 0}, {1, 5, 0}, {1, 12, 3}, {1, 19, 3}, {1, 20, 5}, {2, 0, 2}, {3, 50, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " at " << c.level);
    const HirelingRow* found = find_hireling_row(items, c.id, c.level);
    if (c.want < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, &items.hirelings[static_cast<std::size_t>(c.want)]);
    }
  }
}

Item worn(const std::string& code, std::int32_t slot, std::vector<StatEntry> stats,
          std::int32_t defence = -1) {
  Item item = test::worn_item(code, slot, slot);
  item.stats = std::move(stats);
  item.defence = defence;
  return item;
}

TEST(MercValues, ItemTotalsWeaponAndShield) {
  auto f = test::make_fight({});
  Fight::Hero& h = f->hero;
  h.mercenary_items = {worn("uax", 5, {{16, 0, 50}, {512, 0, 9}, {-1, 0, 9}}, 10),
                       worn("ssd", 4, {{0, 0, 3}, {214, 0, 8}}), worn("qui", 5, {}), Item{}};
  h.mercenary_items.back().code = "ssd";
  h.mercenary_items.back().storage = 0;  // not worn
  h.mercenary_items.back().stats = {{0, 0, 100}};
  const MercItemTotals t = f->fight.merc_item_stats(h);
  EXPECT_EQ(t.stats[16], 50);
  EXPECT_EQ(t.stats[0], 3);
  EXPECT_EQ(t.defense, 15);
  EXPECT_EQ(t.defense_per_level, 8);
  EXPECT_EQ(t.weapon, &h.mercenary_items[1]);  // slot 4 wins over slot 5
  EXPECT_EQ(t.shield, nullptr);                // an armour without block
  EXPECT_EQ(t.weapon_stats[0], 3);
  EXPECT_EQ(t.weapon_stats[16], 0);

  f->game.items.base_item_stats["buc"].block = 20;
  h.mercenary_items = {worn("uax", 5, {}), worn("buc", 4, {})};
  const MercItemTotals u = f->fight.merc_item_stats(h);
  EXPECT_EQ(u.weapon, &h.mercenary_items[0]);
  EXPECT_EQ(u.shield, &h.mercenary_items[1]);
}

TEST(MercValues, MaximumLifeWithTheCry) {
  test::FightSetup setup;
  rules::Skill cry = test::skill_row(8, "Cry", 0, 0);
  setup.skills = {cry};
  auto f = test::make_fight(setup);
  rules::Skill& row = f->game.skills.rows[8];
  row.aurastat = {76, 9, 76, -1, -1, -1};
  row.aurastatcalc[0] = f->formula("lvl*10");
  row.aurastatcalc[1] = f->formula("99");
  row.aurastatcalc[2] = f->formula("5");
  Fight::Hero& h = f->hero;
  h.hireling_values.stats.level = 16;
  h.hireling_values.stats.life = 200;
  EXPECT_EQ(f->fight.merc_cry_stat(76), 0);
  EXPECT_EQ(f->fight.merc_max_life(), 200);
  h.mercenary_cry = {8, 2, 5000, -1};
  EXPECT_EQ(f->fight.merc_cry_stat(76), 25);
  EXPECT_EQ(f->fight.merc_cry_stat(9), 99);
  // 16 x 4 / 8 + 200 + 200 x (25 + 25) / 100 + 7.
  h.mercenary_items = {worn("ssd", 4, {{216, 0, 4}, {76, 0, 25}, {7, 0, 7}})};
  EXPECT_EQ(f->fight.merc_max_life(), 8 + 200 + 100 + 7);
  h.mercenary_items = {worn("ssd", 4, {{7, 0, -1000}})};
  EXPECT_EQ(f->fight.merc_max_life(), 1);
}

TEST(MercValues, DeathNovaLevel) {
  const struct {
    std::int32_t level;
    std::int32_t percent;
    std::int32_t want;
  } cases[] = {{29, 10, 15}, {29, 11, 1}, {0, 0, 1}, {4, 5, 3}, {-10, 0, 1}, {100, -5, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " at " << c.percent << "%");
    EXPECT_EQ(death_nova_level(c.level, c.percent), c.want);
  }
}

// A fight whose hero has a mercenary of the class at the marker 'h'.
std::unique_ptr<test::FightFixture> merc_fight(test::FightSetup setup = {}) {
  auto f = test::make_fight(setup);
  Monster merc;
  merc.class_id = 0;
  merc.motion = f->hero.motion;
  f->hero.mercenary = merc;
  return f;
}

TEST(MercFighter, ResistancesPenaltyAndCaps) {
  const struct {
    const char* name;
    std::int32_t resistance;  // item stat 39
    std::int32_t maximum;     // item stat 40
    std::int32_t hireling;
    std::uint8_t flags;
    std::array<std::int8_t, 3> difficulty;
    std::int32_t handed;
    std::int32_t total;
    std::int32_t cap;
  } cases[] = {
      {"far below the floor", -130, 0, 0, 0, {0, 0, 0}, -100, -130, 75},
      {"maximum 25 reaches 96", 200, 25, 0, 0, {0, 0, 0}, 95, 200, 95},
      {"maximum 20", 200, 20, 0, 0, {0, 0, 0}, 95, 200, 95},
      {"maximum 19", 200, 19, 0, 0, {0, 0, 0}, 94, 200, 94},
      {"a cap below the floor", 0, -180, 0, 0, {0, 0, 0}, -100, 0, -105},
      {"classic hell", 10, 0, 5, 0, {0, 0, -1}, -35, -35, 75},
      {"classic nightmare", 10, 0, 5, 0, {0, -1, -1}, -5, -5, 75},
      {"expansion nightmare", 10, 0, 5, 0x20, {0, -1, 0}, -25, -25, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = merc_fight();
    Fight::Hero& h = f->hero;
    h.hireling_values.stats.resistance = c.hireling;
    h.character.flags = c.flags;
    h.character.difficulty_bytes = c.difficulty;
    h.mercenary_items = {worn("ssd", 4, {{39, 0, c.resistance}, {40, 0, c.maximum}})};
    const rules::Fighter v = f->fight.merc_fighter();
    EXPECT_EQ(v.resist[0], c.handed);
    EXPECT_EQ(v.resist_total[0], c.total);
    EXPECT_EQ(v.resist_max[0], c.cap);
    EXPECT_EQ(v.resist_total[1], c.total - c.resistance);  // no lightning stats on the items
  }
}

TEST(MercFighter, DefenseFromSlotsListsAndCry) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(8, "Cry", 0, 0), test::skill_row(9, "Guard", 0, 0)};
  auto f = merc_fight(setup);
  rules::Skill& cry = f->game.skills.rows[8];
  cry.aurastat = {171, -1, -1, -1, -1, -1};
  cry.aurastatcalc[0] = f->formula("-50");
  rules::Skill& guard = f->game.skills.rows[9];
  guard.aurastat = {171, 7, 171, -1, -1, -1};
  guard.aurastatcalc[0] = f->formula("lvl*25");
  guard.aurastatcalc[1] = f->formula("1000");
  guard.aurastatcalc[2] = f->formula("10");
  Fight::Hero& h = f->hero;
  HirelingStats& hv = h.hireling_values.stats;
  hv.defence = 100;
  hv.level = 16;
  hv.dexterity = 10;
  h.mercenary_items = {
      worn("ssd", 4, {{31, 0, 20}, {214, 0, 4}, {16, 0, 50}, {2, 0, 2}, {171, 0, 100}}, 10)};
  // 100 + 20 + 16 x 4 / 8 + 12 / 4 + 10 x 150 / 100, doubled by the item's stat 171.
  EXPECT_EQ(f->fight.merc_fighter().defense, 146 * 2);
  h.mercenary_antidote = {{{31, 10}, {512, 99}, {-1, 99}}, 5};
  h.mercenary_thawing = {{{31, 1000}}, 0};  // an empty list
  const std::int32_t listed = 156;
  EXPECT_EQ(f->fight.merc_fighter().defense, listed * 2);
  h.mercenary_turn.self_skill = {9, 2, 5000, -1};
  h.mercenary_cry = {8, 1, 5000, -1};
  // Each 171 column of the self-skill on the running value, then 100 - 50 percent.
  const std::int32_t once = listed + listed * 50 / 100;
  const std::int32_t twice = once + once * 10 / 100;
  EXPECT_EQ(f->fight.merc_fighter().defense, twice + twice * 50 / 100);
}

TEST(MercFighter, HirelingDamageOnlyUnderATwoHandedWeaponAndBlock) {
  auto f = merc_fight();
  Fight::Hero& h = f->hero;
  HirelingStats& hv = h.hireling_values.stats;
  hv.damage_min = 30;
  hv.damage_max = 60;
  hv.attack_rating = 0;
  h.mercenary_items = {worn("ssd", 4, {})};
  const rules::Fighter one_hand = f->fight.merc_fighter();
  hv.attack_rating = 300;
  const rules::Fighter rated = f->fight.merc_fighter();
  EXPECT_EQ(rated.rating_base, one_hand.rating_base + 300);
  EXPECT_EQ(rated.min_damage, one_hand.min_damage);
  f->game.items.base_items["ssd"].two_handed = true;
  const rules::Fighter two_hands = f->fight.merc_fighter();
  EXPECT_GT(two_hands.min_damage, one_hand.min_damage);
  EXPECT_GT(two_hands.max_damage, one_hand.max_damage);

  f->game.items.base_item_stats["buc"].block = 20;
  const struct {
    const char* name;
    std::int32_t merc_class;
    std::int32_t block_stat;
    std::int32_t want;
  } cases[] = {{"shield and stat 20", 0, 10, 30},
               {"held to 75", 0, 90, 75},
               {"held to 0", 0, -90, 0},
               {"class 359 never blocks", 359, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.mercenary->class_id = c.merc_class;
    h.mercenary_items = {worn("buc", 5, {{20, 0, c.block_stat}})};
    EXPECT_EQ(f->fight.merc_fighter().block_chance, c.want);
  }
  h.mercenary->class_id = 0;
  f->game.items.base_item_stats["buc"].block = 0;  // no longer a shield
  EXPECT_EQ(f->fight.merc_fighter().block_chance, 0);
}

TEST(MercValues, MaximumLifeSaturatesBeforeTheFloor) {
  auto f = merc_fight();
  Fight::Hero& h = f->hero;
  h.hireling_values.stats.life = 1000;
  h.mercenary_items = {worn("ssd", 4, {{76, 0, 1000000000}, {7, 0, 2000000000}})};
  EXPECT_EQ(f->fight.merc_max_life(), INT32_MAX);
  h.mercenary_items = {worn("ssd", 4, {{7, 0, -2000000000}, {7, 0, -2000000000}})};
  EXPECT_EQ(f->fight.merc_max_life(), 1);
}

}  // namespace
}  // namespace krv::game
