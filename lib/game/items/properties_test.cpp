// Property entries into stats: functions, carried values, damage and defence rules, classic
// codes, runewords and socket fillers.
#include "game/items/properties.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/items/item_types.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using rules::Rng;

struct Applied {
  std::vector<StatEntry> stats;
  Rng rng;
  Item item;
};

Rng advanced(std::uint32_t seed, int steps) {
  Rng r(seed);
  for (int i = 0; i < steps; ++i) r.next();
  return r;
}

// Applies one entry to a fresh item of the code (version 101 unless given).
Applied apply(const ItemTables& items, const ItemMod& entry, const char* code = "ssd",
              std::int32_t version = kExpansionVersion, bool with_context = true,
              bool superior = false) {
  Applied a{{}, Rng(21), Item{}};
  a.item.code = code;
  a.item.version = version;
  a.item.item_level = 30;
  a.item.defence = 5;
  a.item.max_durability = 20;
  const std::optional<PropertyContext> context = property_context(items, a.item, superior);
  apply_property(items, entry, a.stats, a.rng, with_context && context ? &*context : nullptr);
  return a;
}

ItemTables property_tables() {
  ItemTables items = test::make_item_tables();
  items.properties["dmg-min"] = {{5, -1, 0}};
  items.properties["dmg-max"] = {{6, -1, 0}};
  items.properties["first"] = {{1, 7, 0}, {3, 9, 0}, {9, 30, 0}};
  items.properties["ac%"] = {{2, 16, 0}};
  items.properties["ac"] = {{1, 31, 0}};
  items.properties["charged"] = {{19, 204, 0}};
  items.properties["sock"] = {{14, 194, 0}};
  items.properties["ethereal"] = {{23, -1, 0}};
  items.properties["pois"] = {{1, 58, 0}};
  items.properties["fixed"] = {{18, 5, 0}};
  items.properties["param-rolled"] = {{36, 8, 77}};
  items.skill_levels.assign(10, {6, 20});
  items.skill_ids = {{"Fireball", 4}};
  // A two-handed-only sword and a throwing weapon with damage columns of their own.
  BaseItemStats two_handed = items.base_item_stats.at("ssd");
  two_handed.mindam_1h = 0;
  two_handed.maxdam_1h = 0;
  two_handed.mindam_2h = 5;
  two_handed.maxdam_2h = 9;
  test::add_base(items, "2hs", "swor", 2, two_handed, 2, 4);
  BaseItemStats small = items.base_item_stats.at("ssd");
  small.mindam_1h = 3;
  small.maxdam_1h = 3;
  test::add_base(items, "sml", "swor", 2, small, 1, 2);
  return items;
}

TEST(ApplyProperty, UnknownCodeAndFixedRanges) {
  const ItemTables items = property_tables();
  {
    SCOPED_TRACE("an unknown code adds nothing and draws nothing");
    const Applied a = apply(items, {"nothing", "", 1, 10});
    EXPECT_TRUE(a.stats.empty());
    EXPECT_EQ(a.rng, Rng(21));
  }
  {
    SCOPED_TRACE("min equal to max never draws");
    const Applied a = apply(items, {"STR", "", 4, 4});
    EXPECT_EQ(a.stats, (std::vector<StatEntry>{{0, 0, 4}}));
    EXPECT_EQ(a.rng, Rng(21));
  }
  {
    SCOPED_TRACE("stat 58 brings stat 326");
    const Applied a = apply(items, {"pois", "", 4, 4});
    EXPECT_EQ(a.stats, (std::vector<StatEntry>{{58, 0, 4}, {326, 0, 1}}));
  }
}

TEST(ApplyProperty, TheFirstValueIsCarried) {
  const ItemTables items = property_tables();
  {
    SCOPED_TRACE("a non-zero first value is reused without draws");
    const Applied a = apply(items, {"first", "Fireball", 5, 9});
    ASSERT_EQ(a.stats.size(), 3U);
    EXPECT_EQ(a.stats[1].value, a.stats[0].value);
    EXPECT_EQ(a.stats[2], (StatEntry{30, 4, a.stats[0].value}));
    EXPECT_EQ(a.rng, advanced(21, 1));
  }
  {
    SCOPED_TRACE("a first value of 0 makes each later function draw again");
    // Seed 21 rolls 0 first (-1 + 1).
    const Applied a = apply(items, {"first", "", -1, 1});
    EXPECT_EQ(a.rng, advanced(21, 3));
    for (const StatEntry& e : a.stats) EXPECT_NE(e.stat, 7);
  }
}

TEST(ApplyProperty, WeaponDamageRule) {
  const ItemTables items = property_tables();
  struct Case {
    const char* name;
    const char* code;
    ItemMod entry;
    std::vector<StatEntry> stats;
  };
  // clang-format off
  const Case kCases[] = {
      {"-5 minimum on mindam 3 keeps a minimum of 1", "sml", {"dmg-min", "", -5, -5},
       {{21, 0, -2}}},
      {"-5 maximum on maxdam 3 goes to 0", "sml", {"dmg-max", "", -5, -5}, {{22, 0, -3}}},
      {"two-handed only: no one-hand stat", "2hs", {"dmg-min", "", 2, 2}, {{23, 0, 2}}},
      {"one-handed only: no two-hand stat", "ssd", {"dmg-max", "", 2, 2}, {{22, 0, 2}}},
      {"thrown weapons also get the thrown stat", "jav", {"dmg-max", "", 2, 2},
       {{22, 0, 2}, {160, 0, 2}}},
      {"percent below one point adds 1 to the maximum", "sml", {"dmg%", "", 20, 20},
       {{22, 0, 1}}},
      {"percent of a bigger weapon", "ssd", {"dmg%", "", 20, 20}, {{18, 0, 20}, {17, 0, 20}}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(apply(items, c.entry, c.code).stats, c.stats);
  }
  SCOPED_TRACE("without an item only the one-hand stat");
  EXPECT_EQ(apply(items, {"dmg-min", "", 2, 2}, "ssd", kExpansionVersion, false).stats,
            (std::vector<StatEntry>{{21, 0, 2}}));
}

TEST(ApplyProperty, DefenceSocketsChargesAndEthereal) {
  const ItemTables items = property_tables();
  {
    SCOPED_TRACE("a percent defence lifts the defence above maxac first");
    const Applied a = apply(items, {"ac%", "", 10, 10}, "qui");
    EXPECT_EQ(a.item.defence, 12);
    const Applied plain = apply(items, {"ac", "", 10, 10}, "qui");
    EXPECT_EQ(plain.item.defence, 5);
    const Applied superior = apply(items, {"ac", "", 10, 10}, "qui", kExpansionVersion, true, true);
    EXPECT_EQ(superior.item.defence, 12);
  }
  {
    SCOPED_TRACE("sockets within the cells, the type and the gem sockets");
    EXPECT_EQ(apply(items, {"sock", "", 6, 6}, "qui").item.sockets, 2);
    EXPECT_EQ(apply(items, {"sock", "", 1, 1}, "qui").item.sockets, 1);
    EXPECT_EQ(apply(items, {"sock", "", 6, 6}, "qui", kExpansionVersion, false).item.sockets, 0);
  }
  {
    SCOPED_TRACE("-10 charges at skill level 8: 20 charges, 3 to 20 left");
    ItemTables levels = items;
    levels.skill_levels[4] = {22, 20};
    const Applied a = apply(levels, {"charged", "4", -10, 0});
    ASSERT_EQ(a.stats.size(), 1U);
    EXPECT_EQ(a.stats[0].param, (4 << 6) | 3);
    EXPECT_EQ(a.stats[0].value >> 8, 10 + 3 * 10 / 8);
    const Applied eight = apply(levels, {"charged", "4", -10, 8});
    EXPECT_EQ(eight.stats[0].value >> 8, 20);
    EXPECT_GE(eight.stats[0].value & 255, 3);
    EXPECT_LE(eight.stats[0].value & 255, 20);
  }
  {
    SCOPED_TRACE("an ethereal armour gets half again its defence, once");
    Item item;
    item.code = "qui";
    item.defence = 10;
    item.max_durability = 20;
    const auto context = property_context(items, item);
    std::vector<StatEntry> stats;
    Rng rng(1);
    apply_property(items, {"ethereal", "", 0, 0}, stats, rng, &*context);
    apply_property(items, {"ethereal", "", 0, 0}, stats, rng, &*context);
    EXPECT_TRUE(item.ethereal);
    EXPECT_EQ(item.defence, 15);
  }
  {
    SCOPED_TRACE("packed values and a rolled parameter");
    EXPECT_EQ(apply(items, {"fixed", "2", -256, 767}).stats,
              (std::vector<StatEntry>{{5, 0, 2 + 4096 * 1023}}));
    const Applied a = apply(items, {"param-rolled", "", 3, 3});
    EXPECT_EQ(a.stats, (std::vector<StatEntry>{{8, 3, 77}}));
  }
}

TEST(ApplyClassicProperty, Codes) {
  ItemTables items = property_tables();
  items.skill_levels[4] = {12, 5};
  struct Case {
    const char* name;
    const char* code;
    ItemMod entry;
    std::vector<StatEntry> stats;
    int draws;
  };
  // clang-format off
  const Case kCases[] = {
      {"unknown code", "ssd", {"nothing", "", 1, 5}, {}, 0},
      {"aura adds nothing", "ssd", {"aura", "", 1, 5}, {}, 0},
      {"fixed min", "ssd", {"Str", "", 3, 3}, {{0, 0, 3}}, 0},
      {"two-handed minimum damage", "2hs", {"dmg-min", "", 4, 4}, {{23, 0, 4}}, 0},
      {"min and max of a cold hit", "ssd", {"dmg-cold", "", 2, 6}, {{54, 0, 2}, {55, 0, 6}}, 0},
      {"poison hit", "ssd", {"dmg-pois", "5", 2, 6},
       {{57, 0, 2}, {58, 0, 6}, {59, 0, 5}, {326, 0, 1}}, 0},
      {"class skills", "ssd", {"nec", "", 2, 2}, {{83, 2, 2}}, 0},
      {"timed stat", "ssd", {"hp/time", "1", 2, 3}, {{270, 0, (3 * 1024 + 2 + 262400) * 4 + 1}}, 0},
      {"all resistances: four draws", "ssd", {"res-all", "", 5, 10}, {}, 4},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Applied a = apply(items, c.entry, c.code, kClassicVersion);
    if (c.draws == 0) {
      EXPECT_EQ(a.stats, c.stats);
    }
    EXPECT_EQ(a.rng, advanced(21, c.draws));
  }
  {
    SCOPED_TRACE("res-all values stay below the maximum");
    const Applied a = apply(items, {"res-all", "", 5, 10}, "ssd", kClassicVersion);
    ASSERT_EQ(a.stats.size(), 4U);
    for (const StatEntry& e : a.stats) {
      EXPECT_GE(e.value, 5);
      EXPECT_LE(e.value, 9);
    }
  }
  {
    SCOPED_TRACE("ac% lifts the defence to maxac + 1, ac only when superior");
    EXPECT_EQ(apply(items, {"ac%", "", 10, 10}, "qui", kClassicVersion).item.defence, 12);
    EXPECT_EQ(apply(items, {"ac", "", 10, 10}, "qui", kClassicVersion).item.defence, 5);
    EXPECT_EQ(apply(items, {"ac", "", 10, 10}, "qui", kClassicVersion, true, true).item.defence,
              12);
  }
  {
    SCOPED_TRACE("charged with max 0 at item level 30: level min(5, 18 / 4 + 1)");
    const Applied a = apply(items, {"charged", "4", 0, 0}, "ssd", kClassicVersion);
    ASSERT_EQ(a.stats.size(), 1U);
    EXPECT_EQ(a.stats[0].stat, 204);
    EXPECT_EQ(a.stats[0].param, 5 + 4 * 64);
    EXPECT_EQ(a.stats[0].value >> 8, 5);
    EXPECT_EQ(a.rng, advanced(21, 1));
  }
}

TEST(Runeword, FoundAppliedAndSaved) {
  ItemTables items = test::make_item_tables();
  RunesRow row;
  row.complete = true;
  row.itypes = {"weap"};
  row.etypes = {};
  row.rune_codes = {"r01", "r02"};
  row.props = {{"str", "", 1, 9}};
  row.id = 27;
  RunesRow excluded = row;
  excluded.etypes = {"swor"};
  items.runes = {excluded, row};
  Item sword;
  sword.code = "ssd";
  sword.sockets = 2;
  sword.seed = 77;
  for (const char* rune : {"r01", "r02"}) {
    Item filler;
    filler.code = rune;
    sword.socketed_items.push_back(filler);
  }
  EXPECT_EQ(find_runeword(items, sword), &items.runes[1]);
  ASSERT_TRUE(apply_runeword(items, sword));
  EXPECT_TRUE(sword.runeword);
  EXPECT_EQ(sword.runeword_id, 27);
  EXPECT_EQ(sword.own_stat_count, 0);
  ASSERT_EQ(sword.stats.size(), 1U);
  EXPECT_EQ(Rng(sword.rng_low_after, sword.rng_high_after), advanced(77, 1));
  EXPECT_TRUE(sword.seeded);
  EXPECT_FALSE(apply_runeword(items, sword));
  sword.quality = kMagic;
  sword.runeword = false;
  EXPECT_EQ(find_runeword(items, sword), nullptr);
}

TEST(SocketedItemStats, ListByHolder) {
  ItemTables items = test::make_item_tables();
  items.item_types["shld"] = ItemType{};
  items.item_types["shld"].equiv1 = "armo";
  test::add_base(items, "buc", "shld", 1, {});
  items.gem_mods["gem"] = {std::vector<StatEntry>{{1, 0, 1}}, std::vector<StatEntry>{{2, 0, 2}},
                           std::vector<StatEntry>{{3, 0, 3}}};
  Item gem;
  gem.code = "gem";
  gem.stats = {{9, 0, 9}};
  struct Case {
    const char* holder;
    std::int32_t stat;
  };
  for (const Case c : {Case{"ssd", 1}, Case{"qui", 2}, Case{"buc", 3}}) {
    SCOPED_TRACE(c.holder);
    Item holder;
    holder.code = c.holder;
    EXPECT_EQ(socketed_item_stats(items, holder, gem),
              (std::vector<StatEntry>{{9, 0, 9}, {c.stat, 0, c.stat}}));
  }
}

TEST(Replenish, IntervalFromTheStatTotal) {
  const ItemTables items = test::make_item_tables();
  Item item;
  item.code = "ssd";
  item.stats = {{252, 0, 60}, {252, 0, 40}};
  set_replenish_interval(items, item);
  EXPECT_EQ(item.replenish_interval, 26);
  item.stats = {{253, 0, 10}};
  set_replenish_interval(items, item);
  EXPECT_EQ(item.replenish_interval, 26);
  item.replenish_interval = 0;
  item.stats = {{253, 0, 5000}};
  apply_replenish_stat(items, item, 253);
  EXPECT_EQ(item.replenish_interval, 1);
}

TEST(ItemRecord, DefaultsAndSavedGenerator) {
  const Item item;
  EXPECT_EQ(item.quality, kNormal);
  for (const std::int32_t v :
       {item.defence, item.quantity, item.set_row, item.unique_row, item.picture, item.runeword_id,
        item.id, item.automagic, item.book_kind, item.quest_difficulty})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(item.version, 101);
  Item seeded = item;
  seeded.seed = 5;
  EXPECT_EQ(seeded.saved_rng(), Rng(5));
  seeded.seeded = true;
  seeded.rng_low_after = 7;
  seeded.rng_high_after = 8;
  EXPECT_EQ(seeded.saved_rng(), Rng(7, 8));
}

TEST(ItemTypes, BeltableThroughEquivLinks) {
  ItemTables items = test::make_item_tables();
  items.item_types["pot"].beltable = true;
  items.item_types["hpot"].equiv2 = "pot";
  items.item_types["hpot"].equiv1 = "misc";
  items.item_types["loop1"].equiv1 = "loop2";
  items.item_types["loop2"].equiv1 = "loop1";
  struct Case {
    const char* type;
    std::int32_t depth;
    bool beltable;
  };
  const Case kCases[] = {{"pot", 0, true},   {"hpot", 0, true},   {"hpot", 8, false},
                         {"misc", 0, false}, {"loop1", 0, false}, {"none", 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(is_beltable_type(items, c.type, c.depth), c.beltable);
  }
  EXPECT_EQ(book_kind(items, "ibk", BookColumn::kBook), 1);
  EXPECT_EQ(book_kind(items, "ibk", BookColumn::kScroll), 2);
}

}  // namespace
}  // namespace krv::game
