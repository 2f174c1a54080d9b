#include "game/items/merc_items.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

// The item fixture with its equipment rows, spears, polearms, a barbarian helm and a melee type
// under the swords and axes.
ItemTables merc_tables() {
  ItemTables items = test::make_item_tables();
  test::add_equipment_rows(items);
  items.item_types["spea"].equiv1 = "weap";
  items.item_types["pole"].equiv1 = "weap";
  items.item_types["phlm"].equiv1 = "helm";
  items.item_types["mele"].equiv1 = "weap";
  items.item_types["swor"].equiv2 = "mele";
  items.item_types["axe"].equiv2 = "mele";
  test::add_base(items, "spr", "spea", 2, {});
  test::add_base(items, "plx", "pole", 2, {});
  test::add_base(items, "bhm", "phlm", 1, {});
  return items;
}

Item identified(const std::string& code) {
  Item item = test::worn_item(code, 1, 1);
  item.storage = 0;
  item.body_slot = 0;
  return item;
}

TEST(MercItemSlot, ByTypeAndClass) {
  const ItemTables items = merc_tables();
  struct Case {
    const char* code;
    std::int32_t monster_class;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"cap", 0, 1},   {"qui", 0, 3},   {"cap", 359, 1}, {"ssd", 0, 0},         {"hbw", 271, 4},
      {"ssd", 271, 0}, {"spr", 338, 4}, {"plx", 338, 4}, {"hbw", 338, 0},       {"buc", 359, 5},
      {"ssd", 359, 4}, {"2hs", 359, 0},  // two-handed sword
      {"uax", 560, 4}, {"2hs", 560, 0}, {"bhm", 560, 1}, {"bhm", 561, 1},       {"bhm", 359, 0},
      {"2hs", 561, 4}, {"uax", 561, 0}, {"ssd", 562, 0}, {"ssd", INT32_MIN, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.code << " for " << c.monster_class);
    EXPECT_EQ(merc_item_slot(items, identified(c.code), c.monster_class, 100, 100, 99), c.want);
  }
}

TEST(MercItemSlot, RefusesWhatCannotBeWorn) {
  ItemTables items = merc_tables();
  Item unknown = identified("zzz");
  EXPECT_EQ(merc_item_slot(items, unknown, 359, 100, 100, 99), 0);
  Item raw = identified("ssd");
  raw.identified = false;
  EXPECT_EQ(merc_item_slot(items, raw, 359, 100, 100, 99), 0);
  Item worn_out = identified("ssd");
  worn_out.max_durability = 10;
  worn_out.durability = 0;
  EXPECT_EQ(merc_item_slot(items, worn_out, 359, 100, 100, 99), 0);
  worn_out.max_durability = 0;  // no durability at all is fine
  EXPECT_EQ(merc_item_slot(items, worn_out, 359, 100, 100, 99), 4);
  // The two-handed sword needs 40 strength.
  EXPECT_EQ(merc_item_slot(items, identified("2hs"), 561, 39, 100, 99), 0);
  EXPECT_EQ(merc_item_slot(items, identified("2hs"), 561, 40, 100, 99), 4);
  for (const std::int32_t v : {INT32_MIN, INT32_MAX}) {
    merc_item_slot(items, identified("2hs"), v, v, v, v);
  }
}

TEST(WornWeapons, WornItemsBySlotWithTheirStatsRows) {
  ItemTables items = merc_tables();
  items.base_item_stats["ssd"].wclass = "1hs";
  items.base_item_stats["ssd"].component = 5;
  items.base_item_stats["buc"].component = 7;
  std::vector<Item> inventory = {
      test::worn_item("buc", 5, 1), test::backpack_item("ssd", 0, 0, 2),
      test::worn_item("ssd", 4, 3), test::worn_item("cap", 1, 4),
      test::belt_item("hp1", 0, 5), test::worn_item("qui", 11, 6),
  };
  inventory[0].flags = kItemBroken;
  inventory[2].in_use = true;
  inventory.push_back(test::worn_item("zzz", 9, 7));
  const std::vector<WornWeapon> got = worn_weapons(items, inventory);
  const std::vector<WornWeapon> want = {
      {1, 0, 16, 0, 0, 1, 0, 3},  // the helm has no component in its stats row: 16 is the default
      {4, 2, 5, 1, 1, 1, 1, 2},
      {5, 0, 7, 0, 0, 0, 0, 0},
      {9, 0, 16, 0, 0, 1, 0, 6},  // no rows at all
  };
  EXPECT_EQ(got, want);
}

WornWeapon hand(std::int32_t slot, std::int32_t class_number, std::int32_t hand_slot,
                std::uint8_t active) {
  return {slot, class_number, hand_slot, 1, 1, 1, active, 0};
}

TEST(FindHandEntry, OneHandedWeaponsAnswerByTheirActiveMark) {
  const std::vector<WornWeapon> two = {hand(4, 2, 16, 0), hand(5, 3, 16, 1)};
  EXPECT_EQ(find_hand_entry(two, 5), &two[1]);
  EXPECT_EQ(find_hand_entry(two, 6), &two[0]);
  const std::vector<WornWeapon> others = {hand(4, 5, 6, 1), hand(5, 0, 5, 0)};
  EXPECT_EQ(find_hand_entry(others, 6), &others[0]);  // two-handed: by its hand
  EXPECT_EQ(find_hand_entry(others, 5), &others[1]);
  EXPECT_EQ(find_hand_entry(others, 7), nullptr);
  EXPECT_EQ(find_hand_entry({}, 5), nullptr);
}

TEST(PickStrikeEntry, RightHandFirstThenTheHandChoice) {
  const WornWeapon right = hand(4, 2, 16, 1);
  const WornWeapon left = hand(5, 3, 16, 0);
  const std::vector<WornWeapon> both = {right, left};
  EXPECT_EQ(pick_strike_entry(both, false, false), &both[0]);
  EXPECT_EQ(pick_strike_entry(both, true, false), &both[0]);  // hand 5 is the active one
  EXPECT_EQ(pick_strike_entry(both, true, true), &both[1]);   // the second hand is preferred

  std::vector<WornWeapon> broken_right = both;
  broken_right[0].usable = 0;
  EXPECT_EQ(pick_strike_entry(broken_right, false, false), &broken_right[1]);
  // Hand 5 is the broken one; it is kept out, so the slot choice stands.
  EXPECT_EQ(pick_strike_entry(broken_right, true, false), &broken_right[1]);

  // Only an inactive one-handed weapon: it answers hand 6 and is taken as the hand choice.
  const std::vector<WornWeapon> left_only = {left};
  EXPECT_EQ(pick_strike_entry(left_only, true, false), &left_only[0]);

  // A shield alone: nothing strikes.
  const std::vector<WornWeapon> shield = {{5, 0, 7, 0, 0, 1, 0, 0}};
  EXPECT_EQ(pick_strike_entry(shield, false, false), nullptr);
  EXPECT_EQ(pick_strike_entry(shield, true, true), nullptr);

  // Hand 5 holds no weapon and hand 6 none: the slot choice.
  const std::vector<WornWeapon> odd = {hand(4, 0, 16, 0), {5, 0, 5, 0, 0, 1, 0, 0}};
  EXPECT_EQ(pick_strike_entry(odd, true, false), &odd[0]);
}

TEST(HasBothHandEntries, BothHandsMelee) {
  std::vector<WornWeapon> both = {hand(4, 2, 16, 1), hand(5, 3, 16, 0)};
  EXPECT_TRUE(has_both_hand_entries(both));
  both[1].melee = 0;
  EXPECT_FALSE(has_both_hand_entries(both));
  EXPECT_FALSE(has_both_hand_entries(std::vector<WornWeapon>{hand(4, 2, 16, 1)}));
}

TEST(WeaponClassNumber, ByCode) {
  struct Case {
    const char* code;
    std::int32_t want;
  };
  const Case kCases[] = {{"bow", 1}, {"1hs", 2},  {"1ht", 3}, {"stf", 4}, {"2hs", 5}, {"2ht", 6},
                         {"xbw", 7}, {"ht1", 12}, {"ht2", 0}, {"hth", 0}, {"", 0},    {"BOW", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(weapon_class_number(c.code), c.want);
  }
}

}  // namespace
}  // namespace krv::game
