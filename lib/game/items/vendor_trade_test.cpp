// A trade run over the item fixture: buying into tomes, stacks, the belt and the body, selling
// under the carry limit, repairs and a gambling stock.
#include "game/items/vendor_trade.hpp"

#include <gtest/gtest.h>

#include "game/items/durability.hpp"
#include "game/items/item_queries.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using rules::Rng;

ItemTables trade_tables() {
  ItemTables items = test::make_item_tables();
  test::add_equipment_rows(items);
  items.item_types["amul"] = items.item_types["ring"];
  test::add_base(items, "amu", "amul", 0, items.base_item_stats.at("rin"));
  for (const char* type : {"ring", "amul", "scro", "book", "hpot", "bowq"}) {
    items.item_types[type].store_page = 3;
  }
  items.item_types["swor"].store_page = 1;
  items.item_types["swor"].repair = true;
  items.item_types["tors"].store_page = 0;
  items.base_item_stats["ssd"].cost = 4000;
  items.base_item_stats["aqv"].cost = 35000;
  items.base_item_stats["isc"].cost = 200;
  NpcTrade npc;
  npc.sell_mult = 1024;
  npc.buy_mult = 1024;
  npc.rep_mult = 1024;
  npc.max_buy = {100000, 100000, 100000};
  items.npc_trade["Garvo"] = npc;
  return items;
}

Item stock_item(const std::string& code, std::int32_t x = 0, std::int32_t y = 0) {
  Item i = test::backpack_item(code, x, y, 50);
  return i;
}

HeroStatRecord hero_with(std::int64_t level, std::int64_t gold, std::int64_t stash = 0) {
  HeroStatRecord h{};
  h[kHeroLevel] = level;
  h[kHeroGoldCarried] = gold;
  h[kHeroGoldStash] = stash;
  return h;
}

TEST(SellItem, CarryLimit) {
  const ItemTables items = trade_tables();
  VendorStore store;
  store.name = "Garvo";
  std::vector<Item> probe = {test::backpack_item("ssd", 0, 0, 1)};
  const std::int64_t p = item_price(items, probe[0], store.trade(0), true);
  ASSERT_GT(p, 1);
  struct Case {
    const char* name;
    std::int64_t level;
    std::int64_t gold;
    std::int64_t carried_after;
    std::int64_t excess;
  };
  const Case kCases[] = {
      {"fits", 10, 0, p, 0},
      {"half of it past the limit", 10, 100000 - p / 2, 100000, p - p / 2},
      {"exactly at the limit", 10, 100000 - p, 100000, 0},
      {"already above the limit keeps it", 10, 150000, 150000, p},
      {"huge level", std::int64_t{1} << 62, 0, p, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> inventory = probe;
    HeroStatRecord hero = hero_with(c.level, c.gold);
    EXPECT_EQ(sell_item(items, store, 0, inventory, hero), c.excess);
    EXPECT_EQ(hero[kHeroGoldCarried], c.carried_after);
    EXPECT_TRUE(inventory.empty());
  }
  // Outside the inventory nothing happens.
  std::vector<Item> inventory = probe;
  HeroStatRecord hero = hero_with(10, 5);
  EXPECT_EQ(sell_item(items, store, 1, inventory, hero), 0);
  EXPECT_EQ(sell_item(items, store, -1, inventory, hero), 0);
  EXPECT_EQ(inventory.size(), 1u);
  EXPECT_EQ(hero[kHeroGoldCarried], 5);
}

TEST(SellItem, StockRules) {
  const ItemTables items = trade_tables();
  const auto with = [](auto change) {
    Item i = test::backpack_item("ssd", 3, 1, 7);
    i.durability = 10;
    change(i);
    return i;
  };
  struct Case {
    const char* name;
    Item item;
    bool gamble;
    bool kept;
  };
  const Case kCases[] = {
      {"plain", with([](Item&) {}), false, true},
      {"low quality row 1", with([](Item& i) { i.quality = kLowQuality; i.quality_row = 1; }), false, false},
      {"low quality row 0", with([](Item& i) { i.quality = kLowQuality; }), false, true},
      {"broken", with([](Item& i) { i.flags = kItemBroken; }), false, false},
      {"unique", with([](Item& i) { i.quality = kUnique; }), false, false},
      {"personalized", with([](Item& i) { i.personalized = true; }), false, false},
      {"ethereal", with([](Item& i) { i.ethereal = true; }), false, false},
      {"socketed items", with([](Item& i) { i.socketed_items.push_back(Item{}); }), false, false},
      {"gambling stock", with([](Item&) {}), true, false},
      {"permanent", with([](Item& i) { i.code = "hp1"; }), false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VendorStore store;
    store.name = "Garvo";
    store.gamble = c.gamble;
    store.permanent_codes = {"hp1"};
    std::vector<Item> inventory = {c.item};
    HeroStatRecord hero = hero_with(10, 0);
    sell_item(items, store, 0, inventory, hero);
    EXPECT_EQ(store.pages[1].size(), c.kept ? 1u : 0u);
    if (c.kept) {
      const Item& kept = store.pages[1][0];
      EXPECT_EQ(kept.durability, max_durability_total(c.item));
      EXPECT_EQ(kept.page, 1);
      EXPECT_EQ(kept.x, 0);
      EXPECT_EQ(kept.y, 0);
    }
  }
  // A stack taken into stock is refilled to min(maxstack, 511).
  VendorStore store;
  Item arrows = test::backpack_item("aqv", 0, 0, 3);
  arrows.quantity = 4;
  std::vector<Item> inventory = {arrows};
  HeroStatRecord hero = hero_with(10, 0);
  sell_item(items, store, 0, inventory, hero);
  ASSERT_EQ(store.pages[3].size(), 1u);
  EXPECT_EQ(store.pages[3][0].quantity, 350);
}

TEST(VendorPages, FullWeaponPageSpillsOntoPageTwo) {
  const ItemTables items = trade_tables();
  VendorStore store;
  // 10 columns of 1 x 3 swords, three rows deep: 30 fill page 1.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(put_in_vendor_page(items, store, 1, stock_item("ssd")));
  EXPECT_TRUE(put_in_vendor_page(items, store, 1, stock_item("ssd")));
  EXPECT_EQ(store.pages[1].size(), 30u);
  EXPECT_EQ(store.pages[2].size(), 1u);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(put_in_vendor_page(items, store, 0, stock_item("ssd")));
  EXPECT_FALSE(put_in_vendor_page(items, store, 0, stock_item("ssd")));
  EXPECT_FALSE(put_in_vendor_page(items, store, 4, stock_item("ssd")));
  EXPECT_FALSE(put_in_vendor_page(items, store, -1, stock_item("ssd")));
  EXPECT_EQ(vendor_page_for(items, stock_item("qui")), 0);
  EXPECT_EQ(vendor_page_for(items, stock_item("ssd")), 1);
  EXPECT_EQ(vendor_page_for(items, stock_item("rin")), 3);
  EXPECT_EQ(vendor_page_for(items, stock_item("zzz")), 3);
  store.pages = {};
  store.current_page = 2;
  store.first_stocked_page();
  EXPECT_EQ(store.current_page, 0);
  store.pages[3].push_back(stock_item("rin"));
  store.first_stocked_page();
  EXPECT_EQ(store.current_page, 3);
}

TEST(BuyItem, ScrollsFillTheTome) {
  const ItemTables items = trade_tables();
  VendorStore store;
  store.name = "Garvo";
  store.permanent_codes = {"isc"};
  store.current_page = 3;
  store.pages[3] = {stock_item("isc")};
  const std::int64_t p = item_price(items, store.pages[3][0], store.trade(0), false);
  ASSERT_GT(p, 1);
  for (const bool many : {false, true}) {
    SCOPED_TRACE(many ? "many" : "one");
    Item tome = test::backpack_item("ibk", 4, 0, 2);
    tome.quantity = 5;
    std::vector<Item> inventory = {tome};
    // Gold for 3 scrolls and a half, split between purse and stash.
    HeroStatRecord hero = hero_with(10, p, 2 * p + p / 2);
    EXPECT_EQ(buy_item(items, store, 0, inventory, hero, 4, many, nullptr, 0, 10, 4), kBuyDone);
    ASSERT_EQ(inventory.size(), 1u);
    EXPECT_EQ(inventory[0].quantity, many ? 8 : 6);
    EXPECT_EQ(total_gold(hero), many ? p / 2 : 2 * p + p / 2);
    EXPECT_EQ(store.pages[3].size(), 1u);
  }
  // A full tome is no tome for the scroll: the scroll goes to the backpack.
  Item full = test::backpack_item("ibk", 4, 0, 2);
  full.quantity = max_stack_of(items, "ibk");
  std::vector<Item> inventory = {full};
  HeroStatRecord hero = hero_with(10, p);
  EXPECT_EQ(buy_item(items, store, 0, inventory, hero, 4, true, nullptr, 0, 10, 4), kBuyDone);
  EXPECT_EQ(inventory.size(), 2u);
  EXPECT_EQ(inventory[1].id, -1);
}

TEST(BuyItem, QuiverBoughtManyOntoTheWornStack) {
  const ItemTables items = trade_tables();
  VendorStore store;
  store.name = "Garvo";
  store.permanent_codes = {"aqv"};
  store.current_page = 3;
  Item arrows = stock_item("aqv");
  arrows.quantity = 1;
  store.pages[3] = {arrows};
  const std::int64_t p = item_price(items, arrows, store.trade(0), false);
  ASSERT_GT(p, 1);
  Item worn = test::worn_item("aqv", 5, 4);
  worn.quantity = 100;
  std::vector<Item> inventory = {worn, test::backpack_item("aqv", 0, 0, 6)};
  inventory[1].quantity = 10;
  HeroStatRecord hero = hero_with(10, 40 * p + p - 1);
  EXPECT_EQ(buy_item(items, store, 0, inventory, hero, 4, true, nullptr, 0, 10, 4), kBuyDone);
  EXPECT_EQ(inventory[0].quantity, 140);
  EXPECT_EQ(inventory[1].quantity, 10);
  EXPECT_EQ(hero[kHeroGoldCarried], p - 1);
  EXPECT_EQ(store.pages[3].size(), 1u);
  // No gold for even one: 12, nothing changes.
  EXPECT_EQ(buy_item(items, store, 0, inventory, hero, 4, true, nullptr, 0, 10, 4),
            kBuyNotEnoughGold);
  EXPECT_EQ(inventory[0].quantity, 140);
  // No stack to join: a new stack of what the gold buys, at most the stack limit.
  std::vector<Item> empty;
  hero = hero_with(10, 500 * p);
  EXPECT_EQ(buy_item(items, store, 0, empty, hero, 4, true, nullptr, 0, 10, 4), kBuyDone);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].quantity, 350);
  EXPECT_EQ(hero[kHeroGoldCarried], 150 * p);
}

TEST(BuyItem, PermanentPotionsBeltWeaponsAndBadIndexes) {
  const ItemTables items = trade_tables();
  VendorStore store;
  store.permanent_codes = {"hp1"};
  store.current_page = 3;
  store.pages[3] = {stock_item("hp1")};
  std::vector<Item> inventory;
  HeroStatRecord hero = hero_with(10, 100000);
  EXPECT_EQ(buy_item(items, store, 0, inventory, hero, 4, false, nullptr, 0, 10, 4), kBuyDone);
  ASSERT_EQ(inventory.size(), 1u);
  EXPECT_EQ(inventory[0].id, -1);
  EXPECT_EQ(inventory[0].storage, 2);
  EXPECT_EQ(store.pages[3].size(), 1u);

  // A bought weapon is not worn while a hand holds one.
  const Wearer wearer{0, 200, 200, 50, 0};
  store.current_page = 1;
  store.pages[1] = {stock_item("ssd")};
  std::vector<Item> armed = {test::worn_item("ssd", 4, 1)};
  EXPECT_EQ(buy_item(items, store, 0, armed, hero, 4, false, &wearer, 0, 10, 4), kBuyDone);
  ASSERT_EQ(armed.size(), 2u);
  EXPECT_EQ(armed[1].storage, 0);
  EXPECT_EQ(armed[1].page, 1);
  EXPECT_TRUE(store.pages[1].empty());
  // Without a weapon worn it goes to a hand.
  store.pages[1] = {stock_item("ssd")};
  std::vector<Item> bare;
  EXPECT_EQ(buy_item(items, store, 0, bare, hero, 4, false, &wearer, 0, 10, 4), kBuyDone);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].storage, 1);

  // No room, no gold, bad indexes and pages.
  store.pages[1] = {stock_item("ssd")};
  std::vector<Item> none;
  EXPECT_EQ(buy_item(items, store, 0, none, hero, 4, false, nullptr, 0, 1, 1), kBuyNoRoom);
  HeroStatRecord poor = hero_with(10, 0);
  EXPECT_EQ(buy_item(items, store, 0, none, poor, 4, false, nullptr, 0, 10, 4), kBuyNotEnoughGold);
  EXPECT_EQ(buy_item(items, store, 1, none, hero, 4, false, nullptr, 0, 10, 4), kBuyNoRoom);
  EXPECT_EQ(buy_item(items, store, -1, none, hero, 4, false, nullptr, 0, 10, 4), kBuyNoRoom);
  EXPECT_EQ(buy_gamble_item(items, store, 1, none, hero, 10, 4), kBuyNoRoom);
  store.current_page = 4;
  EXPECT_EQ(buy_item(items, store, 0, none, hero, 4, false, nullptr, 0, 10, 4), kBuyNoRoom);
  EXPECT_EQ(buy_gamble_item(items, store, 0, none, hero, 10, 4), kBuyNoRoom);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(store.pages[1].size(), 1u);
}

TEST(BuyGambleItem, IdentifiedIntoTheBackpack) {
  const ItemTables items = trade_tables();
  VendorStore store;
  store.current_page = 3;
  store.pages[3] = {stock_item("rin")};
  const std::int64_t p = gamble_price(items, "rin", 10, 0);
  std::vector<Item> inventory;
  HeroStatRecord hero = hero_with(10, p - 1);
  EXPECT_EQ(buy_gamble_item(items, store, 0, inventory, hero, 10, 4), kBuyNotEnoughGold);
  hero = hero_with(10, p + 3);
  EXPECT_EQ(buy_gamble_item(items, store, 0, inventory, hero, 10, 4), kBuyDone);
  ASSERT_EQ(inventory.size(), 1u);
  EXPECT_TRUE(inventory[0].identified);
  EXPECT_EQ(inventory[0].page, 1);
  EXPECT_EQ(hero[kHeroGoldCarried], 3);
  EXPECT_TRUE(store.pages[3].empty());
}

TEST(Repairs, PayThenRepair) {
  const ItemTables items = trade_tables();
  VendorStore store;
  store.name = "Garvo";
  Item sword = test::worn_item("ssd", 4, 1);
  sword.max_durability = 250;
  sword.durability = 250;
  std::vector<Item> inventory = {sword};
  HeroStatRecord hero = hero_with(10, 0);
  EXPECT_EQ(repair_all(items, store, inventory, hero), (RepairAllResult{0, true}));
  inventory[0].durability = 0;
  inventory[0].flags = kItemBroken;
  EXPECT_EQ(repair_all(items, store, inventory, hero), (RepairAllResult{0, false}));
  hero = hero_with(10, 1000000);
  EXPECT_EQ(repair_all(items, store, inventory, hero), (RepairAllResult{1, true}));
  EXPECT_FALSE(inventory[0].is_broken());
  EXPECT_LT(hero[kHeroGoldCarried], 1000000);
  Item worn = sword;
  EXPECT_FALSE(repair_one(items, store, worn, hero));  // nothing to repair
  worn.durability = 1;
  EXPECT_TRUE(repair_one(items, store, worn, hero));
  HeroStatRecord poor = hero_with(10, 0);
  worn.durability = 1;
  EXPECT_FALSE(repair_one(items, store, worn, poor));
  EXPECT_FALSE(pay_gold(poor, 1));
  EXPECT_FALSE(pay_gold(poor, -1));
  EXPECT_TRUE(pay_gold(poor, 0));
  HeroStatRecord split = hero_with(10, 5, 10);
  EXPECT_TRUE(pay_gold(split, 12));
  EXPECT_EQ(split[kHeroGoldCarried], 0);
  EXPECT_EQ(split[kHeroGoldStash], 3);
}

TEST(CostliestRepairList, LaterListsWinTies) {
  const ItemTables items = trade_tables();
  Item damaged = test::worn_item("ssd", 4, 1);
  damaged.max_durability = 250;
  damaged.durability = 1;
  const std::vector<std::vector<Item>> lists = {
      {}, {test::worn_item("ssd", 4, 1)}, {test::worn_item("ssd", 4, 1)}, {damaged}, {}};
  const TradeContext trade{"Garvo", nullptr, 0};
  EXPECT_EQ(costliest_repair_list(items, lists, trade), 3);
  const std::vector<std::vector<Item>> ties = {{test::worn_item("ssd", 4, 1)},
                                               {test::worn_item("ssd", 4, 1)}};
  EXPECT_EQ(costliest_repair_list(items, ties, trade), 1);
  EXPECT_EQ(costliest_repair_list(items, std::vector<std::vector<Item>>(2), trade), -1);
}

// Replays the rounds of a classic gambling roll: which draws each round makes.
struct GambleReplay {
  Rng rng;
  Rng seed_rng;
  std::int32_t skipped = 0;
};
GambleReplay replay_classic(const ItemTables& items, std::int32_t hero_level, Rng rng,
                            Rng seed_rng) {
  const std::vector<std::string> codes = gamble_codes(items);
  GambleReplay r{rng, seed_rng, 0};
  for (std::int32_t made = 0; made < kGambleStockSize;) {
    const std::int64_t level = std::clamp<std::int64_t>(hero_level + r.rng.next() % 10u - 5, 5, 99);
    std::int32_t n = 0;
    for (const auto& c : codes) n += level >= items.base_item_stats.at(c).level ? 1 : 0;
    const std::uint32_t i = n > 0 ? r.rng.below(n) : 0;
    if (items.base_item_stats.at(codes[i]).version > 99) {
      ++r.skipped;
      continue;
    }
    r.rng.next();  // the quality draw
    r.seed_rng.next();
    r.seed_rng.next();
    ++made;
  }
  return r;
}

TEST(RollGambleStock, RingAmuletAndFourteenAtMost) {
  ItemTables items = trade_tables();
  test::add_base(items, "xsd", "swor", 2, items.base_item_stats.at("ssd"), 1, 3);
  items.base_item_stats["xsd"].version = 100;
  items.gamble_codes = {"xsd", "ssd", "nothing", "qui"};
  Rng rng(2024);
  Rng seed_rng(77);
  const GambleReplay want = replay_classic(items, 20, rng, seed_rng);
  ASSERT_GT(want.skipped, 0);
  VendorStore store;
  store.discount = 9;
  std::vector<bool> uniques;
  roll_gamble_stock(store, items, "Garvo", 20, 0, false, rng, seed_rng, &uniques);
  EXPECT_EQ(rng, want.rng);
  EXPECT_EQ(seed_rng, want.seed_rng);
  EXPECT_EQ(store.name, "Garvo");
  EXPECT_TRUE(store.gamble);
  EXPECT_EQ(store.discount, 0);
  ASSERT_EQ(store.pages[3].size(), 2u);
  EXPECT_EQ(store.pages[3][0].code, "rin");
  EXPECT_EQ(store.pages[3][1].code, "amu");
  std::size_t total = 0;
  for (const auto& page : store.pages) {
    total += page.size();
    for (const Item& i : page) {
      EXPECT_NE(i.code, "xsd");
      EXPECT_FALSE(i.identified);
    }
  }
  EXPECT_EQ(total, 14u);
  EXPECT_EQ(store.current_page, 0);

  // Expansion: the version-100 code is kept, the stock still starts with a ring and an amulet.
  Rng erng(5);
  Rng eseed(6);
  roll_gamble_stock(store, items, "Garvo", 20, 1, true, erng, eseed, nullptr);
  EXPECT_EQ(store.pages[3][0].code, "rin");
  EXPECT_EQ(store.pages[3][1].code, "amu");
}

TEST(RollGambleStock, ClassicRollOverExpansionCodesEnds) {
  ItemTables items = trade_tables();
  test::add_base(items, "xsd", "swor", 2, items.base_item_stats.at("ssd"), 1, 3);
  items.base_item_stats["xsd"].version = 100;
  items.gamble_codes = {"xsd"};
  VendorStore store;
  Rng rng(1);
  Rng seed_rng(2);
  roll_gamble_stock(store, items, "Garvo", 20, 0, false, rng, seed_rng, nullptr);
  for (const auto& page : store.pages) EXPECT_TRUE(page.empty());
  EXPECT_EQ(seed_rng, Rng(2));
  // The only reachable code is an expansion one: the level never reaches "ssd" (level 99).
  items.base_item_stats["ssd"].level = 120;
  items.gamble_codes = {"xsd", "ssd"};
  rng = Rng(1);
  roll_gamble_stock(store, items, "Garvo", 20, 0, false, rng, seed_rng, nullptr);
  for (const auto& page : store.pages) EXPECT_TRUE(page.empty());
  EXPECT_EQ(seed_rng, Rng(2));
}

TEST(NpcClasses, StoreIndexesAndGroups) {
  const std::pair<std::int32_t, std::int32_t> kStores[] = {
      {148, 0}, {147, 1}, {154, 2},  {178, 3},  {202, 4},  {177, 5},  {253, 6},
      {254, 7}, {255, 8}, {199, 9},  {252, 10}, {257, 12}, {405, 13}, {513, 14},
      {511, 15}, {512, 16}, {514, 16}, {176, -1}, {0, -1},  {-1, -1}};
  for (const auto& [id, index] : kStores) EXPECT_EQ(npc_vendor_index(id), index) << id;
  for (const std::int32_t id : {148, 176, 178, 255, 405, 513}) EXPECT_TRUE(npc_group_a(id)) << id;
  for (const std::int32_t id : {154, 253, 147, 0}) EXPECT_FALSE(npc_group_a(id)) << id;
  for (const std::int32_t id : {154, 178, 253, 257, 511}) EXPECT_TRUE(npc_group_b(id)) << id;
  for (const std::int32_t id : {148, 513, 0}) EXPECT_FALSE(npc_group_b(id)) << id;
}

}  // namespace
}  // namespace krv::game
