// Who can use and wear an item, body locations and hands, the weapon in use and the belt.
#include "game/items/equipment.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::backpack_item;
using test::belt_item;
using test::worn_item;

class Equipment : public ::testing::Test {
 protected:
  void SetUp() override {
    items_ = test::make_item_tables();
    test::add_equipment_rows(items_);
  }
  Wearer wearer(std::int32_t class_index) const { return {class_index, 100, 100, 50, 0}; }
  ItemTables items_;
};

TEST_F(Equipment, MeetsItemRequirements) {
  BaseItem base;
  base.reqstr = 100;
  base.reqdex = 50;
  base.levelreq = 10;
  Item filler;
  filler.code = "zzz";
  filler.stats = {{91, 0, 20}};
  struct Case {
    const char* name;
    bool ethereal;
    std::vector<StatEntry> stats;
    bool socketed;
    std::int32_t strength, dexterity, level, level_requirement;
    bool ok;
  };
  const Case kCases[] = {
      {"plain, exactly met", false, {}, false, 100, 50, 10, -1, true},
      {"plain, strength short", false, {}, false, 99, 50, 10, -1, false},
      // 100 - 10 + 100 x 20 / 100: the raise is taken from the unlowered 100.
      {"ethereal with +20%: 110 is enough", true, {{91, 0, 20}}, false, 110, 50, 10, -1, true},
      {"ethereal with +20%: 109 is not", true, {{91, 0, 20}}, false, 109, 50, 10, -1, false},
      {"ethereal with +20%: dexterity 50 - 10 + 10",
       true,
       {{91, 0, 20}},
       false,
       110,
       49,
       10,
       -1,
       false},
      {"ethereal alone lowers by 10", true, {}, false, 90, 40, 10, -1, true},
      {"a socketed item's stat 91 counts", false, {}, true, 119, 60, 10, -1, false},
      {"a socketed item's stat 91, met", false, {}, true, 120, 60, 10, -1, true},
      {"-1 reads levelreq", false, {}, false, 100, 50, 9, -1, false},
      {"0 passes every level", false, {}, false, 100, 50, 0, 0, true},
      {"no cap on the requirement", false, {}, false, 100, 50, 98, 120, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item item;
    item.ethereal = c.ethereal;
    item.stats = c.stats;
    if (c.socketed) item.socketed_items = {filler};
    EXPECT_EQ(meets_item_requirements(base, item, c.strength, c.dexterity, c.level,
                                      c.level_requirement, &items_),
              c.ok);
  }
  // Without requirements, strength or dexterity of 0 still fails.
  const BaseItem none;
  const Item plain;
  EXPECT_TRUE(meets_item_requirements(none, plain, 1, 1, 0, -1, nullptr));
  EXPECT_FALSE(meets_item_requirements(none, plain, 0, 1, 0, -1, nullptr));
  EXPECT_FALSE(meets_item_requirements(none, plain, 1, 0, 0, -1, nullptr));
  // Table values that would overflow a signed sum wrap instead.
  BaseItem huge;
  huge.reqstr = 0x7FFFFFFF;
  Item raised;
  raised.stats = {{91, 0, 100}};
  EXPECT_TRUE(meets_item_requirements(huge, raised, 1, 1, 0, 0, nullptr));
}

TEST_F(Equipment, TypeClassAndUse) {
  items_.item_types["sub"] = ItemType{};
  items_.item_types["sub"].equiv1 = "none";
  items_.item_types["sub"].equiv2 = "orb";
  EXPECT_EQ(item_type_class(items_, "orb", 0), "sor");
  EXPECT_EQ(item_type_class(items_, "sub", 0), "sor");
  EXPECT_EQ(item_type_class(items_, "swor", 0), "");
  // A chain of ten types: the class at the far end lies past depth 8.
  for (int i = 0; i < 10; ++i) {
    ItemType t;
    t.equiv1 = i == 9 ? "orb" : "deep" + std::to_string(i + 1);
    items_.item_types["deep" + std::to_string(i)] = t;
  }
  EXPECT_EQ(item_type_class(items_, "deep8", 0), "sor");
  EXPECT_EQ(item_type_class(items_, "deep0", 0), "");

  const Item orb = worn_item("sor", 4, 1);
  EXPECT_TRUE(can_use(items_, orb, wearer(1), -1));
  EXPECT_FALSE(can_use(items_, orb, wearer(0), -1));
  EXPECT_FALSE(can_use(items_, orb, wearer(7), -1));
  EXPECT_FALSE(can_use(items_, orb, wearer(-1), -1));
  EXPECT_FALSE(can_use(items_, worn_item("nothing", 4, 1), wearer(1), -1));
  EXPECT_TRUE(can_use(items_, worn_item("ssd", 4, 1), wearer(7), -1));

  Item sword = backpack_item("ssd", 0, 0, 1);
  EXPECT_TRUE(can_equip_at(items_, sword, 4, wearer(0), -1));
  EXPECT_TRUE(can_equip_at(items_, sword, 5, wearer(0), -1));
  EXPECT_FALSE(can_equip_at(items_, sword, 3, wearer(0), -1));
  EXPECT_FALSE(can_equip_at(items_, sword, 0, wearer(0), -1));
  sword.identified = false;
  EXPECT_FALSE(can_equip_at(items_, sword, 4, wearer(0), -1));
}

TEST_F(Equipment, ChooseBodyLocation) {
  struct Case {
    const char* name;
    std::vector<Item> inventory;
    Item item;
    std::int32_t class_index;
    std::int32_t location;
  };
  Item ring = backpack_item("rin", 0, 0, 9);
  Item broken = ring;
  broken.flags = kItemBroken;
  Item unknown = ring;
  unknown.identified = false;
  const Item arrows = backpack_item("aqv", 0, 0, 9);
  const Case kCases[] = {
      {"ring, both ring slots free", {}, ring, 0, 6},
      {"ring, 6 taken by a ring", {worn_item("rin", 6, 1)}, ring, 0, 7},
      {"ring, both taken", {worn_item("rin", 6, 1), worn_item("rin", 7, 2)}, ring, 0, -1},
      {"ring beside something not a ring", {worn_item("ssd", 6, 1)}, ring, 0, -1},
      {"broken", {}, broken, 0, -1},
      {"not identified", {}, unknown, 0, -1},
      {"throwing potion", {}, backpack_item("gpl", 0, 0, 9), 0, -1},
      {"no location", {}, backpack_item("hp1", 0, 0, 9), 0, -1},
      {"class-only item of another class", {}, backpack_item("sor", 0, 0, 9), 0, -1},
      {"torso", {}, backpack_item("qui", 0, 0, 9), 0, 3},
      {"torso taken", {worn_item("qui", 3, 1)}, backpack_item("qui", 0, 0, 9), 0, -1},
      {"1or2handed sword beside a shield, class 4",
       {worn_item("buc", 5, 1)},
       backpack_item("2hs", 0, 0, 9),
       4,
       4},
      {"1or2handed sword beside a shield, class 3",
       {worn_item("buc", 5, 1)},
       backpack_item("2hs", 0, 0, 9),
       3,
       -1},
      {"shield beside a sword", {worn_item("ssd", 4, 1)}, backpack_item("buc", 0, 0, 9), 0, 5},
      {"second sword, class 0", {worn_item("ssd", 4, 1)}, backpack_item("ssd", 0, 0, 9), 0, -1},
      {"second sword, class 4", {worn_item("ssd", 4, 1)}, backpack_item("ssd", 0, 0, 9), 4, 5},
      {"arrows with the bow in hand 4", {worn_item("hbw", 4, 1)}, arrows, 0, 5},
      {"arrows with the bow in hand 5", {worn_item("hbw", 5, 1)}, arrows, 0, 4},
      {"arrows with a sword in hand 4, the bow in 5",
       {worn_item("ssd", 4, 1), worn_item("hbw", 5, 2)},
       arrows,
       0,
       -1},
      {"arrows without a launcher", {worn_item("ssd", 4, 1)}, arrows, 0, -1},
      {"arrows and nothing in hand", {}, arrows, 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_body_location(items_, c.inventory, c.item, wearer(c.class_index), -1),
              c.location);
  }
}

TEST_F(Equipment, HandsCompatible) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    std::int32_t class_index;
    bool ok;
  };
  const Case kCases[] = {
      {"sword and shield", "ssd", "buc", 0, true},
      {"shield and sword", "buc", "ssd", 0, true},
      {"two shields", "buc", "buc", 0, false},
      {"two swords, class 0", "ssd", "ssd", 0, false},
      {"two swords, class 4", "ssd", "ssd", 4, true},
      {"two claws, class 6", "ktr", "ktr", 6, true},
      {"claw and sword, class 6", "ktr", "ssd", 6, false},
      {"bow and arrows", "hbw", "aqv", 0, true},
      {"arrows and bow", "aqv", "hbw", 0, true},
      {"arrows and sword", "aqv", "ssd", 4, false},
      {"two-handed bow and shield", "hbw", "buc", 0, false},
      {"1or2handed and shield, class 4", "2hs", "buc", 4, true},
      {"1or2handed and shield, class 0", "2hs", "buc", 0, false},
      {"unknown code", "ssd", "zzz", 4, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        hands_compatible(items_, worn_item(c.a, 4, 1), worn_item(c.b, 5, 2), wearer(c.class_index)),
        c.ok);
  }
  EXPECT_TRUE(needs_both_hands(items_, worn_item("2hs", 4, 1), wearer(0)));
  EXPECT_FALSE(needs_both_hands(items_, worn_item("2hs", 4, 1), wearer(4)));
  EXPECT_TRUE(needs_both_hands(items_, worn_item("hbw", 4, 1), wearer(4)));
  EXPECT_FALSE(needs_both_hands(items_, worn_item("ssd", 4, 1), wearer(0)));

  const std::vector<Item> list = {worn_item("ssd", 4, 1), worn_item("hbw", 5, 2)};
  EXPECT_EQ(other_hand_two_handed_id(items_, list, 4), 2);
  EXPECT_EQ(other_hand_two_handed_id(items_, list, 5), -1);
  EXPECT_EQ(other_hand_two_handed_id(items_, list, 3), -1);
  EXPECT_EQ(partner_body_slot(4), 5);
  EXPECT_EQ(partner_body_slot(7), 6);
  EXPECT_EQ(partner_body_slot(12), 11);
  EXPECT_EQ(partner_body_slot(3), 0);
  EXPECT_EQ(paired_slot_choice(6, false, true), 6);
  EXPECT_EQ(paired_slot_choice(6, true, true), -1);
  EXPECT_EQ(paired_slot_choice(6, true, false), 7);
}

TEST_F(Equipment, BackpackItemLocation) {
  std::vector<Item> list = {backpack_item("cap", 0, 0, 1), backpack_item("rin", 2, 0, 2),
                            backpack_item("qui", 3, 0, 3), worn_item("lgl", 10, 4),
                            backpack_item("ssd", 5, 0, 5)};
  std::optional<Item> cursor;
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 1, wearer(0), -1), 1);
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 3, wearer(0), -1), 3);
  // Rings and hands are never chosen here; a worn item is not in the backpack.
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 2, wearer(0), -1), -1);
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 5, wearer(0), -1), -1);
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 4, wearer(0), -1), -1);
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 99, wearer(0), -1), -1);
  // A requirement not met.
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 1, wearer(0), 60), -1);
  cursor = backpack_item("hp1", 0, 0, 8);
  EXPECT_EQ(backpack_item_location(items_, list, cursor, 1, wearer(0), -1), -1);
}

TEST_F(Equipment, WeaponInUse) {
  std::vector<Item> list = {worn_item("ssd", 4, 1), worn_item("ssd", 5, 2)};
  // Hand 5 is looked at first.
  list[0].in_use = list[1].in_use = true;
  EXPECT_EQ(active_weapon(items_, list), &list[1]);
  list[1].in_use = false;
  EXPECT_EQ(active_weapon(items_, list), &list[0]);
  // Whether the weapon in use counts is not asked here.
  list[0].flags = kItemBroken;
  EXPECT_EQ(active_weapon(items_, list), &list[0]);
  list[0].flags = 0;

  bool found = false;
  EXPECT_EQ(active_weapon_index(items_, list, found), 0);
  EXPECT_TRUE(found);
  // The first usable weapon (hand 4) is not the one in use: the other hand's index.
  select_weapon(list, 1);
  EXPECT_EQ(active_weapon_index(items_, list, found), 1);
  EXPECT_FALSE(found);
  list[0].flags = kItemUnusable;
  EXPECT_EQ(active_weapon_index(items_, list, found), 1);
  EXPECT_TRUE(found);

  // A weapon put in a hand takes over only from a throwing potion.
  std::vector<Item> hands = {worn_item("ssd", 4, 1), worn_item("gpl", 5, 2)};
  hands[1].in_use = true;
  pick_active_weapon(items_, hands, 0);
  EXPECT_TRUE(hands[0].in_use);
  EXPECT_FALSE(hands[1].in_use);
  EXPECT_GT(hands[0].equip_stamp, 0);
  std::vector<Item> swords = {worn_item("ssd", 4, 1), worn_item("ssd", 5, 2)};
  swords[1].in_use = true;
  pick_active_weapon(items_, swords, 0);
  EXPECT_FALSE(swords[0].in_use);
  EXPECT_TRUE(swords[1].in_use);

  // Leaving use hands the mark to the other hand's item when it counts.
  switch_weapon_hand(items_, swords, 1);
  EXPECT_TRUE(swords[0].in_use);
  EXPECT_FALSE(swords[1].in_use);
  swords[1].flags = kItemBroken;
  switch_weapon_hand(items_, swords, 0);
  EXPECT_FALSE(swords[0].in_use);
  EXPECT_FALSE(swords[1].in_use);

  // Slots 11 and 12 are passed over for the remembered weapon.
  std::vector<Item> repick = {worn_item("ssd", 4, 1), worn_item("ssd", 11, 2),
                              worn_item("buc", 5, 3), backpack_item("ssd", 0, 0, 4)};
  EXPECT_EQ(repick_weapons(items_, repick), 0);
  EXPECT_TRUE(repick[0].in_use);
  std::vector<Item> alone = {worn_item("ssd", 4, 1), worn_item("ssd", 11, 2)};
  EXPECT_EQ(repick_weapons(items_, alone), -1);
  EXPECT_TRUE(alone[0].in_use);
}

TEST_F(Equipment, BeltSlots) {
  struct Case {
    const char* name;
    std::vector<Item> belt;
    const char* code;
    std::int32_t belt_slots;
    std::int32_t slot;
  };
  const Case kCases[] = {
      {"hp3 onto a column of hp1", {belt_item("hp1", 2, 1)}, "hp3", 16, 6},
      {"mp1 not onto hp1, no autobelt", {belt_item("hp1", 0, 1)}, "mp1", 16, -1},
      {"hp1 autobelts to the first free bottom slot", {belt_item("mp1", 0, 1)}, "hp1", 16, 1},
      {"rejuvenation group", {belt_item("rvl", 3, 1), belt_item("rvl", 7, 2)}, "rvl", 16, 11},
      {"8-slot belt: a column with 0 and 4 is full",
       {belt_item("mp1", 0, 1), belt_item("mp1", 4, 2)},
       "mp1",
       8,
       -1},
      {"16-slot belt: the same column has room",
       {belt_item("mp1", 0, 1), belt_item("mp1", 4, 2)},
       "mp1",
       16,
       8},
      {"full column, autobelt elsewhere",
       {belt_item("hp1", 0, 1), belt_item("hp1", 4, 2), belt_item("hp1", 8, 3),
        belt_item("hp1", 12, 4)},
       "hp1",
       16,
       1},
      {"autobelt with the bottom row full",
       {belt_item("mp1", 0, 1), belt_item("mp1", 1, 2), belt_item("mp1", 2, 3),
        belt_item("mp1", 3, 4)},
       "hp1",
       16,
       -1},
      {"not beltable", {}, "ssd", 16, -1},
      {"columns past the belt are not looked at", {belt_item("mp1", 2, 1)}, "mp1", 2, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(belt_slot_for(items_, c.belt, backpack_item(c.code, 0, 0, 9), c.belt_slots), c.slot);
  }

  std::vector<Item> list = {backpack_item("hp3", 0, 0, 1), belt_item("hp1", 0, 2)};
  EXPECT_TRUE(move_to_belt(items_, list, 1, 16));
  EXPECT_EQ(list[0].storage, 2);
  EXPECT_EQ(list[0].x, 4);
  EXPECT_FALSE(move_to_belt(items_, list, 1, 16));  // no longer in the backpack
}

TEST_F(Equipment, UseUpItemSlidesTheColumnDown) {
  const std::vector<std::string> usable = {"hp1", "mp1"};
  std::vector<Item> list = {belt_item("hp1", 1, 1), belt_item("mp1", 5, 2), belt_item("hp1", 9, 3),
                            worn_item("hp1", 3, 4), belt_item("hp1", 2, 5)};
  EXPECT_EQ(use_belt_item(usable, list, 1), "hp1");
  ASSERT_EQ(list.size(), 4U);
  EXPECT_EQ(list[0].code, "mp1");
  EXPECT_EQ(list[0].x, 1);
  EXPECT_EQ(list[1].x, 5);
  EXPECT_EQ(list[3].x, 2);  // another column stays
  EXPECT_EQ(use_belt_item(usable, list, 9), "");
  // Worn items and codes not usable are never used up.
  EXPECT_EQ(use_item_by_id(usable, list, 4), "");
  EXPECT_EQ(use_item_by_id({}, list, 2), "");
  EXPECT_EQ(use_item_by_id(usable, list, 99), "");
  EXPECT_EQ(use_up_item(usable, list, -1), "");
  EXPECT_EQ(use_item_by_id(usable, list, 5), "hp1");
  EXPECT_EQ(list.size(), 3U);
}

TEST_F(Equipment, EmptyBeltIntoTheBackpack) {
  std::vector<Item> list = {belt_item("hp1", 0, 1), belt_item("mp1", 1, 2), belt_item("rvl", 4, 3),
                            backpack_item("qui", 0, 0, 4)};
  // A 3 x 3 backpack holding the 2 x 3 armour has room for one more column of three.
  const std::vector<Item> left = empty_belt_from(items_, list, 1, 3, 3);
  ASSERT_EQ(left.size(), 0U);
  std::int32_t in_backpack_count = 0;
  for (const Item& item : list) in_backpack_count += in_backpack(item) ? 1 : 0;
  EXPECT_EQ(in_backpack_count, 3);
  EXPECT_TRUE(in_belt_slot(list[0], 0));

  std::vector<Item> full = {belt_item("hp1", 0, 1), belt_item("mp1", 1, 2),
                            backpack_item("qui", 0, 0, 4)};
  const std::vector<Item> none = empty_belt_from(items_, full, -5, 2, 3);
  ASSERT_EQ(none.size(), 2U);
  EXPECT_EQ(none[0].code, "hp1");
  EXPECT_EQ(full.size(), 1U);
}

TEST_F(Equipment, ActiveCharmAndBeltable) {
  EXPECT_TRUE(is_active_charm(items_, backpack_item("cm1", 0, 0, 1)));
  Item cube = backpack_item("cm1", 0, 0, 1);
  cube.page = 4;
  EXPECT_FALSE(is_active_charm(items_, cube));
  Item off = backpack_item("cm2", 0, 0, 1);
  off.flags = kItemUnusable;
  EXPECT_FALSE(is_active_charm(items_, off));
  EXPECT_FALSE(is_active_charm(items_, backpack_item("rin", 0, 0, 1)));
  EXPECT_TRUE(is_beltable(items_, backpack_item("hp1", 0, 0, 1)));
  EXPECT_FALSE(is_beltable(items_, backpack_item("ssd", 0, 0, 1)));
}

}  // namespace
}  // namespace krv::game
