// Worn items summed into the equipment stat array, its damage range and life bonus.
#include "game/items/equipment_stats.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

Item worn(const std::string& code, std::int32_t slot, std::vector<StatEntry> stats,
          std::int32_t defence = -1) {
  Item item;
  item.code = code;
  item.storage = 1;
  item.body_slot = slot;
  item.stats = std::move(stats);
  item.defence = defence;
  return item;
}

class EquipmentStats : public ::testing::Test {
 protected:
  void SetUp() override {
    items_ = test::make_item_tables();
    BaseItemStats maul;
    maul.mindam = 10;
    maul.maxdam = 30;
    test::add_base(items_, "mau", "axe", 2, maul, 2, 4);
    items_.base_items["mau"].two_handed = true;
    items_.base_item_stats["ssd"].mindam = 2;
    items_.base_item_stats["ssd"].maxdam = 8;
  }
  ItemTables items_;
};

TEST_F(EquipmentStats, SumsStatsAndRaisesDefenceAndFirstWeapon) {
  const std::vector<Item> list = {
      worn("qui", 3, {{16, 0, 50}, {7, 0, 20}, {39, 0, 15}}, 10),
      worn("ssd", 4, {{18, 0, 100}, {17, 0, 50}, {21, 0, 3}, {7, 0, 5}}),
      // A second hand weapon adds only its stats.
      worn("mau", 5, {{22, 0, 4}, {17, 0, 900}}),
      // Stat ids outside the array are dropped.
      worn("rin", 6, {{512, 0, 9}, {-1, 0, 9}, {511, 0, 1}}),
  };
  const EquipmentStatArray a = equipment_stat_array(items_, list);
  EXPECT_EQ(a.defence, 15);  // 10 x (50 + 100) / 100
  EXPECT_TRUE(a.weapon_found);
  EXPECT_FALSE(a.two_handed);
  EXPECT_EQ(a.weapon_min, 4);   // 2 x 200 / 100
  EXPECT_EQ(a.weapon_max, 12);  // 8 x 150 / 100
  EXPECT_EQ(a.sum(7), 25);
  EXPECT_EQ(a.sum(39), 15);
  EXPECT_EQ(a.sum(16), 0);  // the percents are not summed
  EXPECT_EQ(a.sum(17), 0);
  EXPECT_EQ(a.sum(21), 3);
  EXPECT_EQ(a.sum(22), 4);
  EXPECT_EQ(a.sum(511), 1);
  EXPECT_EQ(a.sum(512), 0);
  EXPECT_EQ(equipment_damage_range(a, 1, 2), (EquipmentDamageRange{4 + 3 + 1, 12 + 4 + 2}));
}

TEST_F(EquipmentStats, WeaponOutsideTheHandsOrWithoutRowsIsNoWeapon) {
  const std::vector<Item> list = {worn("ssd", 3, {}), worn("zzz", 4, {}), worn("qui", 5, {})};
  const EquipmentStatArray a = equipment_stat_array(items_, list);
  EXPECT_FALSE(a.weapon_found);
  EXPECT_EQ(a, EquipmentStatArray{});
}

TEST_F(EquipmentStats, TwoHandedWeaponIgnoresTheExtras) {
  const std::vector<Item> list = {worn("mau", 4, {{23, 0, 5}, {24, 0, 6}, {21, 0, 100}})};
  const EquipmentStatArray a = equipment_stat_array(items_, list);
  EXPECT_TRUE(a.two_handed);
  EXPECT_EQ(equipment_damage_range(a, 1000, 1000), (EquipmentDamageRange{15, 36}));
}

TEST_F(EquipmentStats, DamageSumsWrapIn32Bits) {
  EquipmentStatArray a;
  a.weapon_max = std::int64_t{1} << 32;  // reads as 0
  a.sums[22] = std::numeric_limits<std::int32_t>::max();
  const EquipmentDamageRange r = equipment_damage_range(a, 0, 1);
  EXPECT_EQ(r.max, std::numeric_limits<std::int32_t>::min());
}

TEST(EquipmentLifeBonus, FlatTimes256PlusPercent) {
  EquipmentStatArray a;
  a.sums[kStatMaxLife] = 10;
  a.sums[kStatMaxLifePercent] = 50;
  EXPECT_EQ(a.life_bonus(1000), 10 * 256 + 500);
  // A life above 0x100000 is divided by 100 before the percent: 25600 x 50, not 1280025.
  EXPECT_EQ(a.life_bonus(2560050), 10 * 256 + 1280000);
  a.sums[kStatMaxLifePercent] = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(a.life_bonus(1000), std::numeric_limits<std::int64_t>::max());
}

TEST(NonzeroOrTripleCapped, Table) {
  struct Case {
    std::int32_t a, b, c, want;
  };
  const Case kCases[] = {
      {5, 100, 1, 5}, {0, 4, 100, 12}, {0, 40, 100, 100},
      {0, 0, 100, 1}, {0, -5, 100, 1}, {0, std::numeric_limits<std::int32_t>::max(), 7, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    EXPECT_EQ(nonzero_or_triple_capped(c.a, c.b, c.c), c.want);
  }
}

}  // namespace
}  // namespace krv::game
