// Vendor rules on one npc row with values worked out by hand: prices, repair, stock levels and
// qualities, gambling, durability and sockets.
#include "game/items/vendor_rules.hpp"

#include <gtest/gtest.h>

#include "game/items/durability.hpp"
#include "game/items/item_queries.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

rules::Rng after_draws(rules::Rng rng, int n) {
  for (int i = 0; i < n; ++i) rng.next();
  return rng;
}

ItemType type_of(std::string equiv, bool repair, std::string class_code = "") {
  ItemType t;
  t.equiv1 = std::move(equiv);
  t.repair = repair;
  t.class_code = std::move(class_code);
  t.max_sock1 = 3;
  t.max_sock25 = 3;
  t.max_sock40 = 3;
  return t;
}

BaseItemStats stats_of(std::int32_t cost, std::int32_t durability) {
  BaseItemStats s;
  s.cost = cost;
  s.durability = durability;
  s.gemsockets = 4;
  return s;
}

// One vendor, "Ivena": buying doubles, selling quarters, repair halves; quest 3 done changes
// each by its quest multiplier.
ItemTables trade_tables() {
  ItemTables items;
  items.item_types["weap"] = {};
  items.item_types["armo"] = {};
  items.item_types["misc"] = {};
  items.item_types["axe"] = type_of("weap", true);
  items.item_types["tors"] = type_of("armo", true);
  items.item_types["bowq"] = type_of("misc", false);
  items.item_types["clas"] = type_of("weap", true, "ama");
  items.item_types["gem"] = type_of("misc", false);
  test::add_base(items, "hax", "axe", 2, stats_of(1000, 20), 1, 3);
  test::add_base(items, "big", "axe", 2, stats_of(200000, 20));
  test::add_base(items, "cla", "clas", 2, stats_of(1000, 20));
  BaseItemStats arrows = stats_of(2048, 0);
  arrows.stackable = true;
  arrows.maxstack = 500;
  arrows.nodurability = true;
  test::add_base(items, "aqv", "bowq", 0, arrows);
  BaseItemStats armour = stats_of(600, 20);
  armour.minac = 8;
  armour.maxac = 12;
  test::add_base(items, "qui", "tors", 1, armour);
  test::add_base(items, "gsv", "gem", 0, stats_of(300, 0));
  NpcTrade npc;
  npc.sell_mult = 2048;
  npc.buy_mult = 256;
  npc.rep_mult = 512;
  npc.quest_flags = {3, 0, 0};
  npc.quest_sell_mult = {512, 0, 0};
  npc.quest_buy_mult = {2048, 0, 0};
  npc.quest_rep_mult = {2048, 0, 0};
  npc.max_buy = {10000, 20000, 30000};
  items.npc_trade["Ivena"] = npc;
  return items;
}

Item make(std::string code, std::int32_t durability = 20) {
  Item item;
  item.code = std::move(code);
  item.identified = true;
  item.durability = durability;
  item.max_durability = 20;
  return item;
}

TEST(ItemPrice, OneNpcRowByHand) {
  const ItemTables items = trade_tables();
  HeroQuestFlags quests;
  HeroQuestFlags quest_done;
  set_quest_flag(quest_done.difficulties[0], 3, 0, true);
  HeroQuestFlags nightmare;
  nightmare.status = {0, -1, 0};
  HeroQuestFlags hell;
  hell.status = {0, 0, -1};
  Item ethereal_class = make("cla", 10);
  ethereal_class.ethereal = true;
  Item arrows = make("aqv", 0);
  arrows.quantity = 500;
  Item socketed = make("hax");
  socketed.socketed = true;
  socketed.sockets = 1;
  socketed.socketed_items = {make("gsv", 0)};
  Item armour = make("qui");
  armour.defence = 9;
  struct Case {
    const char* name;
    Item item;
    const HeroQuestFlags* quests;
    std::int32_t discount;
    bool sell;
    std::int32_t price;
  };
  const Case kCases[] = {
      {"buying: cost x 2048 / 1024", make("hax"), &quests, 0, false, 2000},
      {"selling: cost x 256 / 1024", make("hax"), &quests, 0, true, 250},
      {"ethereal class item: 1000 / 4 / 4 = 62, then quartered", ethereal_class, &quests, 0, true,
       15},
      {"max buy of normal: 256 x (200000 / 1024) cut", make("big"), &quests, 0, true, 10000},
      {"max buy of nightmare", make("big"), &nightmare, 0, true, 20000},
      {"max buy of hell", make("big"), &hell, 0, true, 30000},
      {"discount 150 counts as 99", make("hax"), &quests, 150, false, 20},
      {"discount -5 counts as 0", make("hax"), &quests, -5, false, 2000},
      {"full arrow stack: 500 x 2048 / 1024, not times 500 again", arrows, &quests, 0, false, 2000},
      {"socketed gem adds half its cost", socketed, &quests, 0, false, 2300},
      {"quest 3 done: buying halves", make("hax"), &quest_done, 0, false, 1000},
      {"quest 3 done: selling doubles", make("hax"), &quest_done, 0, true, 500},
      {"armour by defence: 600 x 9 / 12 = 450, doubled", armour, &quests, 0, false, 900},
      {"no vendor row: the value itself", make("hax"), nullptr, 0, true, 1000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const TradeContext trade{c.quests != nullptr ? "Ivena" : "Nobody", c.quests, c.discount};
    EXPECT_EQ(item_price(items, c.item, trade, c.sell), c.price);
  }
}

TEST(RepairCost, OneNpcRowByHand) {
  const ItemTables items = trade_tables();
  HeroQuestFlags quests;
  HeroQuestFlags quest_done;
  set_quest_flag(quest_done.difficulties[0], 3, 1, true);
  Item replenishing = make("hax", 10);
  replenishing.stats = {{252, 0, 1}};
  Item nearly = replenishing;
  nearly.durability = 19;
  Item ethereal = make("hax", 10);
  ethereal.ethereal = true;
  Item socketed = make("hax", 10);
  socketed.socketed_items = {make("gsv", 0)};
  struct Case {
    const char* name;
    Item item;
    const HeroQuestFlags* quests;
    std::int32_t discount;
    std::int32_t cost;
  };
  const Case kCases[] = {
      {"half the durability: 1000 x 10 / 20, halved", make("hax", 10), &quests, 0, 250},
      {"full durability costs 0, at least 1", make("hax", 20), &quests, 0, 1},
      {"stat 252: all but one point missing", replenishing, &quests, 0, 475},
      {"stat 252 at maximum - 1: 0, at least 1", nearly, &quests, 0, 1},
      {"quest 3 pending reward: doubled", make("hax", 10), &quest_done, 0, 500},
      {"discount 150: 250 - 247", make("hax", 10), &quests, 150, 3},
      {"ethereal items are not repaired", ethereal, &quests, 0, 0},
      {"half gem cost scaled by durability: 1150 x 10 / 20 / 2", socketed, &quests, 0, 287},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(repair_cost(items, c.item, TradeContext{"Ivena", c.quests, c.discount}), c.cost);
  }
  Item worn = make("hax", 10);
  worn.storage = 1;
  const std::vector<Item> list = {worn, make("hax", 10), worn};
  EXPECT_EQ(repair_all_cost(items, TradeContext{"Ivena", &quests, 0}, list), 500u);
  // A low quality item's value is about half.
  Item low = make("hax", 10);
  low.quality = kLowQuality;
  EXPECT_EQ(repair_value(items, low, "Nobody", quests, true), 250);
}

// Skill stats (Encode 1 to 3) cost per 1024 when buying and per 4096 when selling; a negative
// product truncates toward zero, it is not shifted down.
TEST(StatValue, SkillStatsTruncateTowardZero) {
  ItemTables items;
  items.stat_encodings.resize(100);
  items.stat_encodings[97] = {0, 0, 1};
  items.stat_encodings[98] = {0, 0, 2};
  items.skill_costs.resize(8);
  items.skill_costs[5] = {1000, 3};
  struct Case {
    const char* name;
    std::int32_t stat;
    std::int32_t param;
    std::int32_t total;
    std::int32_t test;
    std::int32_t value;
    bool sell;
    std::int32_t expected;
  };
  const Case kCases[] = {
      {"buying: 3 + 1000 x 100 x -1 / 1024", 97, 5, -1, 100, 100, false, 3 - 97},
      {"selling: 3 + 1000 x 100 x -1 / 4096", 97, 5, -1, 100, 100, true, 3 - 24},
      {"test above 65535: 3 + 1000 x (100 x -1 / 1024)", 97, 5, -1, -70000, 100, false, 3},
      {"encode 2, a negative value: 3 + 1000 x -100 x 1 / 1024", 98, 5 << 6 | 1, 7, 100, -100,
       false, 3 - 97},
      {"a positive product is unchanged: 3 + 1000 x 100 x 2 / 1024", 97, 5, 2, 100, 100, false,
       3 + 195},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item item;
    item.stats = {{c.stat, c.param, c.total}};
    EXPECT_EQ(stat_value(items, item, c.test, c.value, c.sell), c.expected);
  }
}

TEST(VendorStock, LevelsAndQualities) {
  EXPECT_EQ(vendor_item_level(30, 0, 0), 12);
  EXPECT_EQ(vendor_item_level(30, 0, 1), 35);
  EXPECT_EQ(vendor_item_level(30, 7, 0), 35);
  EXPECT_EQ(vendor_item_level(1, 4, 0), 6);
  // Find generators whose next draw modulo 100 is the wanted r.
  const auto with_r = [](std::uint32_t r) {
    for (std::uint32_t s = 0;; ++s) {
      rules::Rng probe(s, rules::Rng::kSeedHigh);
      if (probe.next() % 100 == r) return rules::Rng(s, rules::Rng::kSeedHigh);
    }
  };
  struct Case {
    std::int32_t level;
    std::uint32_t r;
    std::int32_t quality;
  };
  const Case kCases[] = {{4, 91, 1}, {4, 90, 2}, {5, 86, 3}, {5, 85, 2}, {10, 75, 3}, {10, 74, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level * 1000 + static_cast<std::int32_t>(c.r));
    rules::Rng rng = with_r(c.r);
    const rules::Rng start = rng;
    EXPECT_EQ(vendor_item_quality(rng, c.level), c.quality);
    EXPECT_EQ(rng, after_draws(start, 1));
  }
}

TEST(Gamble, UpgradesAndPrices) {
  ItemTables items = trade_tables();
  BaseItemStats normal = stats_of(100, 20);
  normal.level = 10;
  normal.ubercode = "hx2";
  normal.ultracode = "hx3";
  test::add_base(items, "hx1", "axe", 2, normal);
  BaseItemStats uber = stats_of(1000, 20);
  uber.level = 30;
  test::add_base(items, "hx2", "axe", 2, uber);
  BaseItemStats ultra = stats_of(5000, 20);
  ultra.level = 60;
  test::add_base(items, "hx3", "axe", 2, ultra);
  BaseItemStats ring = stats_of(0, 0);
  ring.gamble_cost = 40000;
  test::add_base(items, "rin", "misc", 0, ring);

  EXPECT_EQ(gamble_upgrade_chances(items, "hx1", 40),
            (std::pair<std::int32_t, std::int32_t>{501, 0}));
  EXPECT_EQ(gamble_upgrade_chances(items, "hx1", 70),
            (std::pair<std::int32_t, std::int32_t>{2001, 251}));
  EXPECT_EQ(gamble_price(items, "rin", 1, 10), 36000);
  EXPECT_EQ(gamble_price(items, "rin", 90, 10), 36000);
  // Level 5: (10000 x 100 x 1) / 10000 + (5 + 0 - 5) x 250 / 3 = 100; x (11 / 3 + 20) / 15.
  EXPECT_EQ(gamble_price(items, "hx1", 1, 0), 100 * 23 / 15);
  EXPECT_EQ(gamble_price(items, "nope", 1, 0), 0);

  GambleRatios row;
  row.uber = 100;
  row.ultra = 10;
  struct Case {
    std::int32_t level;
    int max_draws;
  };
  for (const Case& c : {Case{29, 0}, Case{40, 2}, Case{200, 1}}) {
    SCOPED_TRACE(c.level);
    rules::Rng rng(77, rules::Rng::kSeedHigh);
    const std::string code = gamble_upgrade(items, "hx1", c.level, row, rng);
    if (c.max_draws == 0) {
      EXPECT_EQ(code, "hx1");
      EXPECT_EQ(rng, after_draws(rules::Rng(77, rules::Rng::kSeedHigh), 0));
    } else if (c.level == 200) {
      // (200 - 30) x 100 + 1 passes every draw.
      EXPECT_EQ(code, "hx2");
      EXPECT_EQ(rng, after_draws(rules::Rng(77, rules::Rng::kSeedHigh), 1));
    } else {
      const bool one = rng == after_draws(rules::Rng(77, rules::Rng::kSeedHigh), 1);
      const bool two = rng == after_draws(rules::Rng(77, rules::Rng::kSeedHigh), 2);
      EXPECT_TRUE(one || two);
    }
  }
}

TEST(Durability, TotalsStacksAndSockets) {
  ItemTables items = trade_tables();
  Item item = make("hax");
  item.max_durability = 20;
  item.stats = {{73, 0, 10}, {75, 0, 50}};
  EXPECT_EQ(max_durability_total(item), 45);

  Item arrows = make("aqv");
  arrows.stats = {{254, 0, 20}};
  EXPECT_EQ(max_stack(items, arrows), 511);

  // An indestructible jewel makes its holder indestructible: no durability to repair.
  Item holder = make("hax", 5);
  Item jewel = make("gsv", 0);
  jewel.stats = {{152, 0, 1}};
  holder.socketed_items = {jewel};
  EXPECT_TRUE(is_indestructible(items, holder));
  EXPECT_FALSE(has_durability(items, holder));
  EXPECT_FALSE(needs_repair(items, holder));

  // Broken, repaired: the flags turn and the charges refill.
  Item broken = make("hax", 0);
  broken.flags = kItemBroken;
  broken.stats = {{204, 64, (5 << 8) | 2}};
  EXPECT_TRUE(repair_item(items, broken));
  EXPECT_EQ(broken.flags, kItemRepaired);
  EXPECT_EQ(broken.durability, 20);
  EXPECT_EQ(broken.stats[0].value, (5 << 8) | 5);

  // Sockets: hax allows 3 (1 x 3 cells).
  Item magic = make("hax");
  magic.quality = kMagic;
  magic.seed = 1234;
  const Item with = add_sockets(items, magic);
  rules::Rng drawn(1234);
  const std::uint32_t draw = drawn.next();
  EXPECT_EQ(with.sockets, static_cast<std::int32_t>(draw & 1) + 1);
  EXPECT_TRUE(with.seeded);
  EXPECT_EQ(rules::Rng(with.rng_low_after, with.rng_high_after), drawn);
  Item rare = make("hax");
  rare.quality = kRare;
  EXPECT_EQ(add_sockets(items, rare).sockets, 1);
  EXPECT_EQ(add_sockets(items, make("hax")).sockets, 3);
  items.item_types["axe"].max_sock1 = 4;
  EXPECT_EQ(add_sockets(items, make("hax")).sockets, 3);
  EXPECT_TRUE(can_add_sockets(items, make("hax")));
  Item has_sockets = make("hax");
  has_sockets.sockets = 2;
  EXPECT_FALSE(can_add_sockets(items, has_sockets));
}

TEST(ItemQueries, SmallRules) {
  const ItemTables items = trade_tables();
  EXPECT_FALSE(type_in_list(items, "axe", {}));
  EXPECT_TRUE(type_not_in_list(items, "axe", {}));
  const std::vector<std::string> weapons = {"weap"};
  EXPECT_TRUE(type_in_list(items, "axe", weapons));
  const std::vector<std::uint32_t> thresholds = {5, 10, 20, 0x80000000u};
  EXPECT_EQ(next_breakpoint(thresholds, 5), 10u);
  EXPECT_EQ(next_breakpoint(thresholds, 15), 20u);
  EXPECT_EQ(next_breakpoint(thresholds, 25), 5u);
  EXPECT_EQ(next_breakpoint({}, 25), 0xFFFFFFFFu);
  EXPECT_EQ(potion_kind("hp"), -1);
  EXPECT_EQ(potion_kind("hp5"), 0);
  EXPECT_EQ(potion_kind("mp1"), 1);
  EXPECT_EQ(potion_kind("rvl"), 2);
  EXPECT_EQ(potion_kind("hp6"), -1);
  EXPECT_THROW(base_level_less(items, "hax", "nope"), std::out_of_range);
  EXPECT_EQ(max_stack_of(items, "aqv"), 500);
  EXPECT_EQ(max_stack_of(items, "nope"), 0);
  std::int32_t v = 200000;
  scale_1024(v, 512);
  EXPECT_EQ(v, 512 * (200000 / 1024));
}

}  // namespace
}  // namespace krv::game
