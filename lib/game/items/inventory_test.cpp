// Grid spots, cursor placement, putting items away and equipping from the cursor or backpack.
#include "game/items/inventory.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::backpack_item;
using test::belt_item;
using test::worn_item;
using Spot = std::pair<std::int32_t, std::int32_t>;

class Inventory : public ::testing::Test {
 protected:
  void SetUp() override {
    items_ = test::make_item_tables();
    test::add_equipment_rows(items_);
  }
  Item sized(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y) {
    const std::string code = "g" + std::to_string(w) + "x" + std::to_string(h);
    test::add_base(items_, code, "misc", 0, BaseItemStats{}, w, h);
    return backpack_item(code, x, y, 0);
  }
  const Wearer wearer_{0, 100, 100, 50, 0};
  ItemTables items_;
};

TEST_F(Inventory, FindGridSpot) {
  struct Case {
    const char* name;
    std::vector<Item> list;
    std::int32_t grid_w, grid_h, w, h;
    bool best;
    Spot spot;
  };
  const Item one = sized(1, 1, 0, 0);
  const Case kCases[] = {
      {"1 x 1 plain: columns from the right, rows from the top", {}, 10, 4, 1, 1, false, {9, 0}},
      // (9, 3) scores 2; (9, 0) scores 2 later and does not replace it.
      {"1 x 1 best: rows from the bottom", {}, 10, 4, 1, 1, true, {9, 3}},
      {"2 x 3 plain", {}, 10, 4, 2, 3, false, {0, 0}},
      {"2 x 3 best", {}, 10, 4, 2, 3, true, {0, 0}},
      {"2 x 2 plain goes down the first column", {one}, 4, 4, 2, 2, false, {0, 1}},
      {"2 x 2 best goes along the rows for the snuggest", {one}, 4, 4, 2, 2, true, {2, 0}},
      {"no room", {sized(2, 2, 0, 0)}, 2, 2, 1, 1, false, {-1, -1}},
      {"item larger than the grid", {}, 2, 2, 3, 1, true, {-1, -1}},
      {"an item reaching outside the grid covers what lies inside",
       {sized(3, 3, 1, -2)},
       2,
       1,
       1,
       1,
       false,
       {0, 0}},
      {"grid 255 wide has room", {}, 255, 1, 1, 1, false, {254, 0}},
      {"grid 256 wide has none", {}, 256, 1, 1, 1, false, {-1, -1}},
      {"grid 2^31 - 1 wide has none", {}, 0x7FFFFFFF, 4, 1, 1, true, {-1, -1}},
      {"grid 2^31 - 1 tall has none", {}, 4, 0x7FFFFFFF, 1, 2, false, {-1, -1}},
      {"empty grid", {}, 0, 4, 1, 1, false, {-1, -1}},
      {"item of width 0", {}, 4, 4, 0, 1, false, {-1, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_grid_spot(items_, c.list, c.grid_w, c.grid_h, c.w, c.h, c.best), c.spot);
  }
}

TEST_F(Inventory, ContactScore) {
  const std::vector<Item> corner = {sized(1, 1, 1, 0), sized(1, 1, 0, 1)};
  const GridOccupancy enclosed = grid_occupancy(items_, corner, 10, 4);
  const GridOccupancy empty = grid_occupancy(items_, {}, 10, 4);
  struct Case {
    const char* name;
    const GridOccupancy* occupancy;
    std::int32_t x, y, w, h;
    std::int32_t score;
  };
  const Case kCases[] = {
      {"2 x 3 at (0, 0): three left cells, two top cells", &empty, 0, 0, 2, 3, 5},
      {"touching nothing", &empty, 5, 1, 1, 1, 0},
      {"right and bottom edges", &empty, 9, 3, 1, 1, 2},
      {"corner enclosed by two items", &enclosed, 0, 0, 1, 1, 255},
      {"the left edge and the item above", &enclosed, 0, 2, 1, 1, 2},
      {"outside the grid", &empty, 9, 3, 2, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contact_score(*c.occupancy, 10, 4, c.x, c.y, c.w, c.h), c.score);
    EXPECT_EQ(grid_spot_snugness(*c.occupancy, 10, 4, c.w, c.h, c.x, c.y), c.score);
  }
  EXPECT_TRUE(grid_cell_taken(enclosed, 10, 1, 0));
  EXPECT_FALSE(grid_cell_taken(enclosed, 10, 0, 0));
  EXPECT_TRUE(grid_cell_taken(enclosed, 10, 10, 0));
  EXPECT_TRUE(grid_cell_taken(enclosed, 10, 0, 4));
  EXPECT_TRUE(grid_cell_taken(enclosed, 10, -1, 0));
  EXPECT_FALSE(grid_spot_free(enclosed, 10, 4, 2, 1, 0, 0));
  EXPECT_TRUE(grid_spot_free(enclosed, 10, 4, 2, 2, 8, 2));
  EXPECT_FALSE(grid_spot_free(enclosed, 10, 4, 2, 2, 9, 2));
  EXPECT_TRUE(grid_occupancy(items_, {}, 256, 1).empty());

  // A snug try replaces only on a strictly greater score and stops at 255.
  std::int32_t best = 0;
  Spot spot{-1, -1};
  EXPECT_FALSE(grid_spot_try(empty, 10, 4, 1, 1, 5, 1, true, best, spot));
  EXPECT_EQ(spot, (Spot{-1, -1}));
  EXPECT_FALSE(grid_spot_try(empty, 10, 4, 1, 1, 9, 3, true, best, spot));
  EXPECT_EQ(best, 2);
  EXPECT_FALSE(grid_spot_try(empty, 10, 4, 1, 1, 9, 0, true, best, spot));
  EXPECT_EQ(spot, (Spot{9, 3}));
  EXPECT_TRUE(grid_spot_try(enclosed, 10, 4, 1, 1, 0, 0, true, best, spot));
  EXPECT_EQ(best, 255);
  EXPECT_TRUE(grid_spot_try(empty, 10, 4, 1, 1, 5, 1, false, best, spot));
  EXPECT_EQ(spot, (Spot{5, 1}));
}

TEST_F(Inventory, PutInGrid) {
  std::vector<Item> list = {backpack_item("ssd", 0, 0, 1), backpack_item("ssd", 1, 0, 2)};
  std::optional<Item> cursor = backpack_item("buc", 0, 0, 3);
  // The 2 x 2 shield over both swords: refused, nothing moves.
  EXPECT_FALSE(put_in_grid(items_, list, cursor, 1, 10, 4, 0, 0));
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->id, 3);
  EXPECT_EQ(list.size(), 2U);
  // Over one sword: a swap.
  EXPECT_TRUE(put_in_grid(items_, list, cursor, 1, 10, 4, 1, 2));
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->id, 2);
  EXPECT_EQ(list.back().id, 3);
  EXPECT_EQ(list.back().x, 1);
  EXPECT_EQ(list.back().y, 2);
  // Another page does not overlap; outside the grid is refused.
  EXPECT_TRUE(put_in_grid(items_, list, cursor, 4, 10, 4, 0, 0));
  EXPECT_FALSE(cursor.has_value());
  cursor = backpack_item("ssd", 0, 0, 4);
  EXPECT_FALSE(put_in_grid(items_, list, cursor, 1, 10, 4, 9, 2));
  EXPECT_FALSE(put_in_grid(items_, list, cursor, 1, 10, 4, -1, 0));
  EXPECT_FALSE(put_in_grid(items_, list, cursor, 1, 10, 4, 0x7FFFFFFF, 0));
  cursor = backpack_item("box", 0, 0, 5);
  EXPECT_FALSE(put_in_grid(items_, list, cursor, 4, 10, 4, 5, 0));
  EXPECT_TRUE(put_in_grid(items_, list, cursor, 1, 10, 4, 5, 0));
  std::optional<Item> none;
  EXPECT_FALSE(put_in_grid(items_, list, none, 1, 10, 4, 5, 0));
}

TEST_F(Inventory, PutInBelt) {
  ItemType sub;
  sub.equiv1 = "hpot";
  items_.item_types["hsub"] = sub;
  test::add_base(items_, "hs1", "hsub", 0, BaseItemStats{});
  std::vector<Item> list = {belt_item("hp1", 2, 1)};
  std::optional<Item> cursor = backpack_item("mp1", 0, 0, 2);
  EXPECT_TRUE(put_in_belt(items_, list, cursor, 2, 4));
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->id, 1);
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list[0].id, 2);
  EXPECT_EQ(list[0].storage, 2);
  EXPECT_EQ(list[0].x, 2);
  EXPECT_FALSE(put_in_belt(items_, list, cursor, 4, 4));
  EXPECT_FALSE(put_in_belt(items_, list, cursor, -1, 4));
  // A parent type's Beltable flag counts.
  cursor = backpack_item("hs1", 0, 0, 3);
  EXPECT_TRUE(put_in_belt(items_, list, cursor, 0, 4));
  EXPECT_FALSE(cursor.has_value());
  for (const char* code : {"ssd", "zzz"}) {
    SCOPED_TRACE(code);
    cursor = backpack_item(code, 0, 0, 4);
    EXPECT_FALSE(put_in_belt(items_, list, cursor, 1, 4));
    EXPECT_TRUE(cursor.has_value());
  }
  EXPECT_EQ(list.size(), 2U);
}

TEST_F(Inventory, PutInInventoryTomesAndBooks) {
  // An identify scroll goes into the tome of identify.
  std::vector<Item> list = {backpack_item("tbk", 0, 0, 1), backpack_item("ibk", 1, 0, 2)};
  list[0].quantity = 20;
  list[1].quantity = 5;
  Item scroll = backpack_item("isc", 0, 0, 3);
  EXPECT_EQ(put_in_inventory(items_, list, scroll, 10, 4, 4, nullptr, -1), kPutPlaced);
  EXPECT_EQ(list.size(), 2U);
  EXPECT_EQ(list[1].quantity, 6);
  // A full tome takes nothing: the scroll is stored.
  Item portal = backpack_item("tsc", 0, 0, 4);
  EXPECT_EQ(put_in_inventory(items_, list, portal, 10, 4, 4, nullptr, -1), kPutPlaced);
  ASSERT_EQ(list.size(), 3U);
  EXPECT_EQ(list[0].quantity, 20);
  EXPECT_EQ(list[2].code, "tsc");
  // A book adds its quantity up to the limit and keeps the rest.
  Item book = backpack_item("ibk", 0, 0, 5);
  book.quantity = 18;
  EXPECT_EQ(put_in_inventory(items_, list, book, 10, 4, 4, nullptr, -1), kPutMergedWithRest);
  EXPECT_EQ(list[1].quantity, 20);
  EXPECT_EQ(book.quantity, 4);
  EXPECT_EQ(list.size(), 3U);
}

TEST_F(Inventory, PutInInventoryStacks) {
  std::vector<Item> list = {worn_item("hbw", 4, 1), worn_item("aqv", 5, 2),
                            backpack_item("aqv", 0, 0, 3)};
  list[1].quantity = 300;
  list[2].quantity = 340;
  Item arrows = backpack_item("aqv", 0, 0, 4);
  arrows.quantity = 100;
  // The worn quiver fills first, then the backpack stack; the rest is stored.
  EXPECT_EQ(put_in_inventory(items_, list, arrows, 10, 4, 4, &wearer_, -1), kPutPlaced);
  EXPECT_EQ(list[1].quantity, 350);
  EXPECT_EQ(list[2].quantity, 350);
  ASSERT_EQ(list.size(), 4U);
  EXPECT_EQ(list[3].quantity, 40);
  EXPECT_TRUE(in_backpack(list[3]));
  EXPECT_EQ(list[3].x, 1);  // snug beside the stack it did not fit on
  EXPECT_EQ(list[3].y, 0);

  // A stack used up is not stored.
  list[1].quantity = 300;
  Item few = backpack_item("aqv", 0, 0, 5);
  few.quantity = 20;
  EXPECT_EQ(put_in_inventory(items_, list, few, 10, 4, 4, &wearer_, -1), kPutPlaced);
  EXPECT_EQ(list[1].quantity, 320);
  EXPECT_EQ(few.quantity, 0);
  EXPECT_EQ(list.size(), 4U);

  // Other arrows (a different quality) do not stack.
  Item other = backpack_item("aqv", 0, 0, 6);
  other.quantity = 10;
  other.quality = kSuperior;
  EXPECT_EQ(put_in_inventory(items_, list, other, 10, 4, 4, &wearer_, -1), kPutPlaced);
  EXPECT_EQ(list[1].quantity, 320);
  EXPECT_EQ(list.size(), 5U);

  // Merged in part, and no room for the rest: what merged stays merged, the rest is left.
  std::vector<Item> tight = {worn_item("aqv", 5, 1), worn_item("hbw", 4, 2)};
  tight[0].quantity = 340;
  Item rest = backpack_item("aqv", 0, 0, 3);
  rest.quantity = 30;
  EXPECT_EQ(put_in_inventory(items_, tight, rest, 1, 1, 4, &wearer_, -1), kPutNoRoom);
  EXPECT_EQ(tight[0].quantity, 350);
  EXPECT_EQ(rest.quantity, 20);
  EXPECT_EQ(tight.size(), 2U);
}

TEST_F(Inventory, PutInInventoryBodyBeltBackpack) {
  std::vector<Item> list;
  Item sword = backpack_item("ssd", 0, 0, 1);
  EXPECT_EQ(put_in_inventory(items_, list, sword, 10, 4, 4, &wearer_, -1), kPutPlaced);
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list[0].storage, 1);
  EXPECT_EQ(list[0].body_slot, 4);
  EXPECT_TRUE(list[0].in_use);
  Item potion = backpack_item("hp1", 3, 3, 2);
  EXPECT_EQ(put_in_inventory(items_, list, potion, 10, 4, 4, &wearer_, -1), kPutPlaced);
  EXPECT_TRUE(in_belt_slot(list[1], 0));
  // Without a wearer the sword goes to the backpack, snugly.
  Item second = backpack_item("ssd", 5, 5, 3);
  EXPECT_EQ(put_in_inventory(items_, list, second, 10, 4, 4, nullptr, -1), kPutPlaced);
  EXPECT_TRUE(in_backpack(list[2]));
  EXPECT_EQ(list[2].x, 0);
  EXPECT_EQ(list[2].y, 0);

  // No room anywhere: 2, nothing changes.
  const std::vector<Item> before = list;
  Item third = backpack_item("ssd", 0, 0, 4);
  const Item third_before = third;
  EXPECT_EQ(put_in_inventory(items_, list, third, 1, 3, 4, nullptr, -1), kPutNoRoom);
  EXPECT_EQ(list, before);
  EXPECT_EQ(third, third_before);
}

TEST_F(Inventory, EquipCursorItem) {
  const std::vector<Item> hands = {worn_item("ssd", 4, 1), worn_item("buc", 5, 2)};
  std::vector<Item> list = hands;
  list[0].in_use = true;
  std::optional<Item> cursor = backpack_item("hbw", 0, 0, 3);
  std::int32_t previous = -1;
  // The two-handed bow over sword and shield: the shield goes to the backpack, the sword to the
  // cursor.
  EXPECT_TRUE(equip_cursor_item(items_, list, cursor, 4, wearer_, -1, 10, 4, previous));
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->id, 1);
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0].id, 2);
  EXPECT_TRUE(in_backpack(list[0]));
  EXPECT_EQ(list[0].x, 0);
  EXPECT_EQ(list[0].y, 0);
  EXPECT_EQ(list[1].id, 3);
  EXPECT_EQ(list[1].body_slot, 4);
  EXPECT_TRUE(list[1].in_use);
  EXPECT_EQ(previous, -1);

  // No room for the shield: nothing changes.
  list = hands;
  cursor = backpack_item("hbw", 0, 0, 3);
  const std::vector<Item> before = list;
  EXPECT_FALSE(equip_cursor_item(items_, list, cursor, 4, wearer_, -1, 1, 4, previous));
  EXPECT_EQ(list, before);
  EXPECT_EQ(cursor->id, 3);

  // Only the shield is there: it takes the worn item's role and goes to the cursor.
  list = {worn_item("buc", 5, 2), worn_item("ssd", 6, 7)};
  list[1].in_use = true;
  cursor = backpack_item("hbw", 0, 0, 3);
  EXPECT_TRUE(equip_cursor_item(items_, list, cursor, 4, wearer_, -1, 10, 4, previous));
  EXPECT_EQ(cursor->id, 2);
  EXPECT_EQ(list.back().id, 3);
  EXPECT_EQ(previous, -1);  // the item in use is not in a hand

  // A ring over a ring: a swap, the weapon in use reported.
  list = {worn_item("rin", 6, 1), worn_item("ssd", 4, 2)};
  list[1].in_use = true;
  cursor = backpack_item("rin", 0, 0, 3);
  EXPECT_TRUE(equip_cursor_item(items_, list, cursor, 6, wearer_, -1, 10, 4, previous));
  EXPECT_EQ(cursor->id, 1);
  EXPECT_EQ(previous, 2);

  // Arrows onto the worn arrows merge; a location the item cannot take is refused.
  list = {worn_item("hbw", 4, 1), worn_item("aqv", 5, 2)};
  list[1].quantity = 340;
  cursor = backpack_item("aqv", 0, 0, 3);
  cursor->quantity = 30;
  EXPECT_TRUE(equip_cursor_item(items_, list, cursor, 5, wearer_, -1, 10, 4, previous));
  EXPECT_EQ(list[1].quantity, 350);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->quantity, 20);
  EXPECT_FALSE(equip_cursor_item(items_, list, cursor, 3, wearer_, -1, 10, 4, previous));
  std::optional<Item> none;
  EXPECT_FALSE(equip_cursor_item(items_, list, none, 4, wearer_, -1, 10, 4, previous));
}

TEST_F(Inventory, EquipFromBackpack) {
  std::vector<Item> list = {worn_item("cap", 1, 1), backpack_item("cap", 0, 0, 2),
                            worn_item("ssd", 4, 3)};
  list[2].in_use = true;
  std::int32_t previous = -1;
  // The worn helm may take the place the new one leaves.
  EXPECT_TRUE(equip_from_backpack(items_, list, std::nullopt, 2, wearer_, -1, 2, 2, previous));
  EXPECT_TRUE(in_backpack(list[0]));
  EXPECT_EQ(list[0].x, 0);
  EXPECT_EQ(list[1].storage, 1);
  EXPECT_EQ(list[1].body_slot, 1);
  EXPECT_GT(list[1].equip_stamp, 0);
  EXPECT_EQ(previous, 3);
  // No room for the worn 2 x 2 helm where the 1 x 1 one was.
  test::add_base(items_, "hl1", "helm", 1, BaseItemStats{});
  std::vector<Item> full = {worn_item("cap", 1, 1), backpack_item("hl1", 0, 0, 2),
                            backpack_item("lbt", 1, 0, 3)};
  const std::vector<Item> before = full;
  EXPECT_FALSE(equip_from_backpack(items_, full, std::nullopt, 2, wearer_, -1, 3, 2, previous));
  EXPECT_EQ(full, before);
  EXPECT_FALSE(equip_from_backpack(items_, full, backpack_item("hp1", 0, 0, 9), 2, wearer_, -1, 10,
                                   4, previous));
}

TEST_F(Inventory, StacksTomesAndTaking) {
  Item a = backpack_item("aqv", 0, 0, 1);
  struct Case {
    const char* name;
    void (*change)(Item&);
    bool same;
  };
  const Case kCases[] = {
      {"identical", [](Item&) {}, true},
      {"other code", [](Item& b) { b.code = "ssd"; }, false},
      {"other quality", [](Item& b) { b.quality = kSuperior; }, false},
      {"other quality row", [](Item& b) { b.quality_row = 3; }, false},
      {"ethereal", [](Item& b) { b.ethereal = true; }, false},
      {"sockets", [](Item& b) { b.sockets = 1; }, false},
      {"more damage",
       [](Item& b) {
         b.stats = {{22, 0, 1}};
       },
       false},
      {"other stats",
       [](Item& b) {
         b.stats = {{0, 0, 1}};
       },
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item b = a;
    c.change(b);
    EXPECT_EQ(a.same_stack_as(b), c.same);
  }
  Item magic = a;
  magic.quality = kMagic;
  EXPECT_FALSE(magic.same_stack_as(magic));

  std::vector<Item> list = {worn_item("aqv", 5, 1), worn_item("ssd", 4, 2)};
  EXPECT_EQ(matching_hand_stack(items_, list, a, 5), 0);
  EXPECT_EQ(matching_hand_stack(items_, list, a, 4), -1);
  EXPECT_EQ(matching_hand_stack(items_, list, a, 6), -1);

  // A merge over the limit leaves the rest on the cursor; under it, the lower durability.
  Item target = backpack_item("jav", 0, 0, 1);
  target.quantity = 30;
  target.durability = 2;
  target.max_durability = 2;
  std::optional<Item> cursor = target;
  cursor->quantity = 15;
  merge_stack(items_, target, cursor);
  EXPECT_EQ(target.quantity, 40);
  EXPECT_EQ(cursor->quantity, 5);
  target.quantity = 30;
  cursor->durability = 1;
  merge_stack(items_, target, cursor);
  EXPECT_EQ(target.quantity, 35);
  EXPECT_EQ(target.durability, 1);
  EXPECT_FALSE(cursor.has_value());

  Item tome = backpack_item("ibk", 0, 0, 1);
  tome.quantity = 19;
  EXPECT_TRUE(is_tome_for(items_, "isc", tome));
  EXPECT_FALSE(is_tome_for(items_, "tsc", tome));
  EXPECT_FALSE(is_tome_for(items_, "xsc", tome));
  tome.quantity = 20;
  EXPECT_FALSE(is_tome_for(items_, "isc", tome));
  tome.quantity = 1;
  tome.storage = 1;
  EXPECT_FALSE(is_tome_for(items_, "isc", tome));

  std::optional<Item> hand;
  EXPECT_FALSE(take_item(list, hand, 2));
  EXPECT_FALSE(take_item(list, hand, -1));
  EXPECT_TRUE(take_item(list, hand, 1));
  EXPECT_EQ(hand->id, 2);
  EXPECT_EQ(list.size(), 1U);
  EXPECT_FALSE(take_item(list, hand, 0));
  std::optional<Item> slot;
  assign_item(slot, a);
  EXPECT_EQ(slot, a);
}

}  // namespace
}  // namespace krv::game
