#include <gtest/gtest.h>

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
  setup.skills = {test::skill_row(3, "Skeleton Mastery", 0, 0), test::skill_row(4, "skeleton MASTERY", 0, 0),
                  test::skill_row(5, "Bone", 0, 0)};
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
                       worn("ssd", 4, {{0, 0, 3}, {214, 0, 8}}),
                       worn("qui", 5, {}),
                       Item{}};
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

}  // namespace
}  // namespace krv::game
