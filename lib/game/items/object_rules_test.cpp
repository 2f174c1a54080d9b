// Object, chest and shrine rules, gold piles and requested items.
#include "game/items/object_rules.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game/items/requested_item.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using rules::Rng;

Rng advanced(std::uint32_t seed, int steps) {
  Rng r(seed);
  for (int i = 0; i < steps; ++i) r.next();
  return r;
}

TEST(ChestTreasureClassName, LetterActAndSuffix) {
  struct Case {
    std::int32_t act, difficulty, level, low, high;
    const char* name;
  };
  const Case kCases[] = {{1, 1, 30, 10, 40, "Act 2 (N) Chest C"},
                         {0, 0, 10, 10, 40, "Act 1 Chest A"},
                         {7, 5, 25, 10, 40, "Act 5 (H) Chest B"},
                         {-3, -1, 0, 0, 0, "Act 1 Chest C"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chest_treasure_class_name(c.act, c.difficulty, c.level, c.low, c.high), c.name);
  }
}

TEST(ChestTrap, ChanceAndDraws) {
  // Level 0: a trap below 5 percent, then its kind.
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    Rng rng(seed);
    const std::int32_t trap = roll_chest_trap(0, rng);
    Rng probe(seed);
    const bool trapped = probe.next() % 100 < 5;
    EXPECT_EQ(trap != 0, trapped);
    EXPECT_EQ(rng, advanced(seed, trapped ? 2 : 1));
    EXPECT_GE(trap, 0);
    EXPECT_LE(trap, 8);
  }
}

TEST(ShrineEffects, StatsAndPools) {
  ShrineRow row;
  row.code = 7;
  row.arg0 = 50;
  row.arg1 = 3;
  EXPECT_EQ(shrine_effect_stats(row, 40),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{19, 20}, {25, 3}}));
  row.code = 99;
  EXPECT_TRUE(shrine_effect_stats(row, 40).empty());
  row = {4, 50, 100, 0, 0, 0, 0};
  std::int64_t life = 100 * 256;
  std::int64_t mana = 0;
  apply_shrine_effect(row, life, 100 * 256, mana, 100 * 256);
  EXPECT_EQ(life, 50 * 256);
  EXPECT_EQ(mana, 50 * 256);
  std::array<Pool, 3> pools = {{{10, 100}, {100, 100}, {90, 100}}};
  EXPECT_TRUE(refill_pools(pools));
  EXPECT_EQ(pools[0].value, 60);
  EXPECT_EQ(pools[2].value, 100);
  std::array<Pool, 3> full = {{{1, 1}, {2, 2}, {3, 3}}};
  EXPECT_FALSE(refill_pools(full));
  EXPECT_EQ(bonus_amount(100, 50, 7, false), 157);
  EXPECT_EQ(bonus_amount(100, 50, 7, true), 7);
}

TEST(GemShrine, UpgradesTheFirstBackpackGem) {
  ItemTables items = test::make_item_tables();
  BaseItemStats chipped;
  chipped.better_gem = "gfv";
  test::add_base(items, "gcv", "misc", 0, chipped);
  std::vector<Item> carried(3);
  carried[0].code = "gcv";  // worn somewhere else
  carried[0].storage = 1;
  carried[1].code = "ssd";
  carried[1].page = 1;
  carried[2].code = "gcv";
  carried[2].page = 1;
  Rng rng(4);
  EXPECT_EQ(gem_shrine(items, carried, rng), "");
  EXPECT_EQ(carried[2].code, "gfv");
  EXPECT_EQ(carried[0].code, "gcv");
  EXPECT_EQ(rng, Rng(4));
  std::vector<Item> none;
  const std::string code = gem_shrine(items, none, rng);
  EXPECT_EQ(code.size(), 3U);
  EXPECT_EQ(rng, advanced(4, 1));
}

TEST(SmallObjectRules, Table) {
  EXPECT_EQ(object_operate_result(0, false, false, false), 2);
  EXPECT_EQ(object_operate_result(6, false, false, true), 2);
  EXPECT_EQ(object_operate_result(6, false, false, false), -1);
  EXPECT_EQ(object_operate_result(2, true, true, false), 4);
  EXPECT_EQ(object_operate_result(2, true, false, false), 5);
  EXPECT_EQ(object_operate_result(5, true, false, false), -1);
  EXPECT_EQ(object_operate_result(5, false, false, false), 0);
  EXPECT_TRUE(object_touches_rect(2, 3, 3, 6, 6, 4, 4));   // corner (4, 4) touches [4, 8)
  EXPECT_FALSE(object_touches_rect(1, 3, 3, 6, 6, 4, 4));  // the cross misses the corner
  EXPECT_FALSE(object_touches_rect(0, 6, 6, 6, 6, 4, 4));
  EXPECT_EQ(level_kind_for(8, 75), 2);
  EXPECT_EQ(level_kind_for(8, 74), 8);
  EXPECT_EQ(level_kind_for(3, 25), 3);
  EXPECT_EQ(level_kind_for(3, 26), 2);
  EXPECT_EQ(level_kind_for(4, 39), 2);
  EXPECT_EQ(level_kind_for(4, 40), 4);
  const std::vector<std::int32_t> ids = {-4, 98, 171};
  EXPECT_EQ(class_group_of(ids, 1), 96);
  EXPECT_EQ(class_group_of(ids, 0), 170);
  EXPECT_EQ(class_group_of(std::vector<std::int32_t>{500}, 2), 234);
  EXPECT_EQ(class_group_of(std::vector<std::int32_t>{500}, 0), -1);
}

TEST(ChanceAmount, GateAndRange) {
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Rng rng(seed);
    const std::int32_t v = chance_amount(3200, 0, 0, 0, rng);
    // lo 100, hi 400: 0 or 100 .. 655.
    EXPECT_TRUE(v == 0 || (v >= 100 && v < 100 + 300 + 256)) << v;
  }
}

TEST(RandomCodeForLevel, ListsAndRarity) {
  ItemTables items = test::make_item_tables();
  items.spawnable_codes[0] = {"qui"};
  items.spawnable_codes[1] = {"ssd", "asd"};
  Rng rng(5);
  EXPECT_EQ(random_code_for_level(items, false, 10, rng), "qui");
  // Neither weapon has bit 2 of bitfield1: six tries, the last pick kept.
  const std::string code = random_code_for_level(items, true, 10, rng);
  EXPECT_TRUE(code == "ssd" || code == "asd");
  EXPECT_EQ(rng, advanced(5, 1 + 6));
  EXPECT_EQ(random_code_for_level(items, false, 0, rng), "qui");
  items.spawnable_codes[0] = {"zzz"};
  EXPECT_THROW(random_code_for_level(items, false, 10, rng), std::out_of_range);
}

TEST(RequestedItem, UpgradesAndTries) {
  ItemTables items = test::make_item_tables();
  items.base_item_stats["ssd"].hell_upgrade = "asd";
  items.base_item_stats["ssd"].nightmare_upgrade = "xxx";
  {
    SCOPED_TRACE("an unknown code: no item and no draw");
    Rng up(1);
    Rng rng(2);
    EXPECT_FALSE(make_requested_item(items, {"zzz", 2, 10, false}, 2, 40, true, up, rng, nullptr));
    EXPECT_EQ(up, Rng(1));
    EXPECT_EQ(rng, Rng(2));
  }
  {
    SCOPED_TRACE("difficulty 0 or gate level 25: no upgrade draw");
    for (const auto& [difficulty, gate] : {std::pair{0, 40}, std::pair{2, 25}}) {
      Rng up(1);
      Rng rng(2);
      const auto item = make_requested_item(items, {"ssd", 2, 10, false}, difficulty, gate, true,
                                            up, rng, nullptr);
      ASSERT_TRUE(item);
      EXPECT_EQ(item->code, "ssd");
      EXPECT_EQ(up, Rng(1));
    }
  }
  {
    SCOPED_TRACE("hell always ends with the hell upgrade; a full stack");
    Rng up(1);
    Rng rng(2);
    const auto item =
        make_requested_item(items, {"ssd", 2, 10, false}, 2, 40, true, up, rng, nullptr);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->code, "asd");
    EXPECT_EQ(up, advanced(1, 1));
    Rng up2(1);
    const auto book =
        make_requested_item(items, {"tbk", 2, 10, true}, 0, 40, true, up2, rng, nullptr);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->quantity, 20);
  }
  {
    SCOPED_TRACE("the item is made from the item generator's two steps");
    Rng up(1);
    Rng rng(2);
    const auto item =
        make_requested_item(items, {"ssd", 2, 10, false}, 0, 0, true, up, rng, nullptr);
    ASSERT_TRUE(item);
    Rng probe(2);
    EXPECT_EQ(item->seed, probe.next());
    EXPECT_EQ(rng, advanced(2, 2));
  }
}

}  // namespace
}  // namespace krv::game
