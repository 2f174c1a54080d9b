#include "game/items/cube_recipes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/items/create_item.hpp"
#include "game/items/properties.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

Item item_of(const std::string& code, std::int32_t quality = kNormal) {
  Item item;
  item.code = code;
  item.quality = quality;
  item.item_level = 10;
  return item;
}

// The item fixture with an exceptional and an elite sword of the "ssd" family.
ItemTables cube_tables() {
  ItemTables t = test::make_item_tables();
  BaseItemStats& sword = t.base_item_stats["ssd"];
  sword.normcode = "ssd";
  sword.ubercode = "esd";
  sword.ultracode = "usd";
  BaseItemStats exceptional = sword;
  exceptional.level = 20;
  test::add_base(t, "esd", "swor", 2, exceptional, 1, 3);
  BaseItemStats elite = sword;
  elite.level = 40;
  elite.version = 100;
  test::add_base(t, "usd", "swor", 2, elite, 1, 3);
  return t;
}

CubeMainRow recipe(const ItemTables& t, std::vector<std::string> inputs, std::string output) {
  CubeMainRow row;
  row.enabled = true;
  row.numinputs = static_cast<std::int32_t>(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) row.inputs[i] = parse_cube_inputs(t, inputs[i]);
  row.outputs[0] = parse_cube_output(t, output);
  return row;
}

std::string numbered_code(int i) {
  std::string digits = std::to_string(i);
  return "w" + std::string(3 - digits.size(), '0') + digits;
}

TEST(CodeIsOfType, BaseTypeOrType2) {
  ItemTables t = cube_tables();
  t.base_item_stats["rin"].type2 = "tors";
  struct Case {
    const char* code;
    const char* type;
    bool want;
  };
  const Case kCases[] = {
      {"ssd", "swor", true}, {"ssd", "weap", true},  {"qui", "weap", false}, {"rin", "ring", true},
      {"rin", "armo", true}, {"zzz", "weap", false}, {"ssd", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.type);
    EXPECT_EQ(code_is_of_type(t, c.code, c.type), c.want);
  }
}

TEST(FindCubeRecipe, FirstCandidateWins) {
  const ItemTables t = cube_tables();
  const std::vector<CubeMainRow> rows = {recipe(t, {"ssd", "rin"}, "qui"),
                                         recipe(t, {"ssd", "any"}, "useitem")};
  CubeMatch match;
  EXPECT_EQ(
      find_cube_recipe(t, rows, std::vector{item_of("ssd"), item_of("rin")}, 0, true, -1, match),
      0);
  EXPECT_TRUE(match.found);
  EXPECT_EQ(
      find_cube_recipe(t, rows, std::vector{item_of("rin"), item_of("ssd")}, 0, true, -1, match),
      0);
  EXPECT_EQ(
      find_cube_recipe(t, rows, std::vector{item_of("ssd"), item_of("qui")}, 0, true, -1, match),
      1);
  EXPECT_EQ(match.item_index[0], 0);
  EXPECT_EQ(
      find_cube_recipe(t, rows, std::vector{item_of("qui"), item_of("qui")}, 0, true, -1, match),
      -1);
  EXPECT_FALSE(match.found);
  EXPECT_EQ(find_cube_recipe(t, rows, std::vector<Item>{}, 0, true, -1, match), -1);
}

TEST(FindCubeRecipe, Candidates) {
  const ItemTables t = cube_tables();
  const std::vector<Item> items = {item_of("ssd"), item_of("rin")};
  struct Case {
    const char* name;
    void (*change)(CubeMainRow&);
    std::int32_t difficulty;
    bool expansion;
    std::int32_t class_index;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"plain", [](CubeMainRow&) {}, 0, false, -1, 0},
      {"disabled", [](CubeMainRow& r) { r.enabled = false; }, 0, true, -1, -1},
      {"version 100 without the expansion", [](CubeMainRow& r) { r.version = 100; }, 0, false, -1,
       -1},
      {"version 100 with it", [](CubeMainRow& r) { r.version = 100; }, 0, true, -1, 0},
      {"version 99", [](CubeMainRow& r) { r.version = 99; }, 0, false, -1, 0},
      {"below the min diff", [](CubeMainRow& r) { r.min_diff = 2; }, 1, true, -1, -1},
      {"at the min diff", [](CubeMainRow& r) { r.min_diff = 2; }, 2, true, -1, 0},
      {"another class", [](CubeMainRow& r) { r.class_index = 3; }, 0, true, 2, -1},
      {"the class", [](CubeMainRow& r) { r.class_index = 3; }, 0, true, 3, 0},
      {"numinputs differs", [](CubeMainRow& r) { r.numinputs = 3; }, 0, true, -1, -1},
      {"op 1", [](CubeMainRow& r) { r.op = 1; }, 0, true, -1, -1},
      {"op 14", [](CubeMainRow& r) { r.op = 14; }, 0, true, -1, -1},
      {"op 15", [](CubeMainRow& r) { r.op = 15; }, 0, true, -1, 0},
      {"op -1", [](CubeMainRow& r) { r.op = -1; }, 0, true, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<CubeMainRow> rows = {recipe(t, {"ssd", "rin"}, "qui")};
    c.change(rows[0]);
    CubeMatch match;
    EXPECT_EQ(find_cube_recipe(t, rows, items, c.difficulty, c.expansion, c.class_index, match),
              c.want);
  }
}

TEST(MatchRecipe, CountsAndKinds) {
  const ItemTables t = cube_tables();
  Item eth_socketed = item_of("qui");
  eth_socketed.ethereal = true;
  eth_socketed.socketed = true;
  eth_socketed.sockets = 2;
  Item runeword = item_of("ssd");
  runeword.runeword = true;
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    std::vector<Item> items;
    bool want;
  };
  const Case kCases[] = {
      {"stackable: at least the count",
       {"jav,qty=2"},
       {item_of("jav"), item_of("jav"), item_of("jav")},
       true},
      {"stackable: fewer fail", {"jav,qty=2", "ssd"}, {item_of("jav"), item_of("ssd")}, false},
      {"others: exactly the count", {"ssd,qty=2"}, {item_of("ssd"), item_of("ssd")}, true},
      {"others: one more fails",
       {"ssd,qty=2"},
       {item_of("ssd"), item_of("ssd"), item_of("ssd")},
       false},
      {"others: one fewer fails", {"ssd,qty=2", "rin"}, {item_of("ssd"), item_of("rin")}, false},
      {"a slot takes every match: two single slots of one code fail",
       {"ssd", "ssd"},
       {item_of("ssd"), item_of("ssd")},
       false},
      {"a used item is not matched again",
       {"ssd,qty=2", "ssd"},
       {item_of("ssd"), item_of("ssd")},
       false},
      {"type", {"weap", "armo"}, {item_of("qui"), item_of("stf")}, true},
      {"type misses", {"weap", "weap"}, {item_of("qui"), item_of("stf")}, false},
      {"unknown code never matches", {"any"}, {item_of("zzz")}, false},
      {"any ethereal socketed", {"any,eth,sock"}, {eth_socketed}, true},
      {"any ethereal socketed misses a plain one", {"any,eth,sock"}, {item_of("qui")}, false},
      {"nos", {"any,nos"}, {eth_socketed}, false},
      {"noe", {"any,noe"}, {eth_socketed}, false},
      {"nru", {"ssd,nru"}, {runeword}, false},
      {"quality", {"ssd,mag"}, {item_of("ssd", kMagic)}, true},
      {"quality misses", {"ssd,mag"}, {item_of("ssd", kRare)}, false},
      {"upg: normal input takes the normal", {"ssd,upg"}, {item_of("ssd")}, true},
      {"upg: normal input takes the exceptional", {"ssd,upg"}, {item_of("esd")}, true},
      {"upg: normal input takes the elite", {"ssd,upg"}, {item_of("usd")}, true},
      {"upg: one slot takes every tier",
       {"ssd,upg,qty=3"},
       {item_of("usd"), item_of("esd"), item_of("ssd")},
       true},
      {"upg: exceptional input takes the elite", {"esd,upg"}, {item_of("usd")}, true},
      {"upg: exceptional input refuses the normal", {"esd,upg"}, {item_of("ssd")}, false},
      {"upg: elite input refuses the exceptional", {"usd,upg"}, {item_of("esd")}, false},
      {"upg: a code outside any family", {"qui,upg"}, {item_of("qui")}, false},
      {"without upg the code is exact", {"ssd"}, {item_of("esd")}, false},
      {"bas", {"any,bas"}, {item_of("ssd")}, true},
      {"bas misses", {"any,bas"}, {item_of("esd")}, false},
      {"exc", {"any,exc"}, {item_of("esd")}, true},
      {"eli", {"any,eli"}, {item_of("usd")}, true},
      {"eli misses", {"any,eli"}, {item_of("ssd")}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CubeMainRow row = recipe(t, c.inputs, "qui");
    CubeMatch match;
    EXPECT_EQ(match_recipe(t, row, c.items, 0, true, match), c.want);
    EXPECT_EQ(match.found, c.want);
  }
}

TEST(MatchRecipe, NamedRows) {
  ItemTables t = cube_tables();
  t.unique_items[0].index = "Bladeborn";
  t.set_items[0].index = "Wardens Edge";
  Item unique = item_of("ssd", kUnique);
  unique.unique_row = 0;
  Item set_item = item_of("ssd", kSetQuality);
  set_item.set_row = 0;
  set_item.unique_row = 5;
  Item other_set = set_item;
  other_set.set_row = 1;
  struct Case {
    const char* input;
    Item item;
    bool want;
  };
  const Case kCases[] = {
      {"bladeborn", unique, true},
      {"bladeborn", set_item, false},
      {"Wardens Edge", set_item, true},
      {"Wardens Edge", other_set, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    CubeMatch match;
    EXPECT_EQ(match_recipe(t, recipe(t, {c.input}, "qui"), std::vector{c.item}, 0, true, match),
              c.want);
  }
}

TEST(MatchRecipe, QuestDifficulty) {
  const ItemTables t = cube_tables();
  Item marked = item_of("key");
  marked.quest_difficulty = 1;
  Item by_stat = item_of("key");
  by_stat.stats = {{356, 0, 2}, {356, 0, 0}};
  Item unmarked = item_of("key");
  struct Case {
    const char* name;
    std::int32_t op;
    Item item;
    std::int32_t difficulty;
    bool want;
  };
  const Case kCases[] = {
      {"own mark below", 28, marked, 2, false},
      {"own mark at", 28, marked, 1, true},
      {"first stat 356", 28, by_stat, 2, true},
      {"no mark reads 0", 28, unmarked, 1, false},
      {"no mark at normal", 28, unmarked, 0, true},
      {"other ops do not look", 27, unmarked, 2, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CubeMainRow row = recipe(t, {"key"}, "qui");
    row.op = c.op;
    CubeMatch match;
    EXPECT_EQ(match_recipe(t, row, std::vector{c.item}, c.difficulty, true, match), c.want);
  }
}

TEST(MatchRecipe, FirstSlotRecords) {
  const ItemTables t = cube_tables();
  Item low = item_of("ssd");
  low.item_level = 5;
  Item high = item_of("ssd");
  high.item_level = 9;
  const std::vector<Item> pair = {low, high};
  struct Case {
    const char* name;
    const char* output;
    bool expansion;
    std::int32_t index;
    const char* code;
  };
  const Case kCases[] = {
      {"useitem: the later match, no code", "useitem", true, 1, ""},
      {"usetype: the item's code", "usetype", true, 1, "ssd"},
      {"usetype exc: the exceptional code", "usetype,exc", true, 1, "esd"},
      {"useitem eli with the expansion", "useitem,eli", true, 1, "usd"},
      {"useitem eli without it: a version 100 code stays out", "useitem,eli", false, 1, ""},
      {"item code with mod records the item", "qui,mod", true, 1, ""},
      {"item code alone records no item", "qui", true, -1, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CubeMatch match;
    ASSERT_TRUE(match_recipe(t, recipe(t, {"ssd,qty=2"}, c.output), pair, 0, c.expansion, match));
    EXPECT_EQ(match.item_index[0], c.index);
    EXPECT_EQ(match.code[0], c.code);
    EXPECT_EQ(match.item_level[0], 9);
    // The empty outputs record the level too, and nothing else.
    EXPECT_EQ(match.item_level[1], 9);
    EXPECT_EQ(match.item_index[1], -1);
  }
  // A socketed use output needs a first item that can have sockets.
  CubeMatch match;
  EXPECT_TRUE(
      match_recipe(t, recipe(t, {"ssd"}, "useitem,sock=1"), std::vector{low}, 0, true, match));
  EXPECT_FALSE(match_recipe(t, recipe(t, {"rin"}, "useitem,sock=1"), std::vector{item_of("rin")}, 0,
                            true, match));
  EXPECT_TRUE(match_recipe(t, recipe(t, {"rin"}, "qui,sock=1"), std::vector{item_of("rin")}, 0,
                           true, match));
}

TEST(RandomCodeOfType, DrawPins) {
  ItemTables t = cube_tables();
  t.base_codes = {"ssd", "asd", "uax", "qui", "stf", "rin", "jav"};
  for (const char* code : {"ssd", "asd", "qui", "stf", "jav"})
    t.base_item_stats[code].spawnable = true;
  t.base_item_stats["stf"].level = 5;
  t.base_item_stats["jav"].version = 100;
  struct Case {
    std::uint32_t seed;
    std::int32_t level;
    bool expansion;
    const char* want;
    rules::Rng end;
  };
  const Case kCases[] = {
      // Start 0: the last code is never visited.
      {3, 1, false, "ssd", {4234364750u, 450137606u}},
      {3, 5, true, "stf", {4234364750u, 450137606u}},
      // Start 1: "ssd", just before it, is skipped.
      {4, 1, false, "asd", {1660780263u, 1197316078u}},
      {5, 5, true, "jav", {3382163073u, 153096464u}},
      {8, 5, true, "jav", {4251344205u, 603233793u}},
      {10, 1, false, "ssd", {3399142528u, 306192651u}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seed);
    rules::Rng rng(c.seed);
    EXPECT_EQ(random_code_of_type(t, "weap", c.level, c.expansion, rng), c.want);
    EXPECT_EQ(rng, c.end);
  }

  // Only the code just before the start fits: nothing, after the one draw of the start.
  t.base_codes = {"ssd", "qui"};
  rules::Rng one(1);
  EXPECT_EQ(random_code_of_type(t, "weap", 1, false, one), "");
  EXPECT_EQ(one, rules::Rng(1791398751u, 0u));
  rules::Rng two(2);
  EXPECT_EQ(random_code_of_type(t, "weap", 1, false, two), "ssd");
  EXPECT_EQ(two, rules::Rng(2512981940u, 1494357220u));

  t.base_codes.clear();
  rules::Rng none(2);
  EXPECT_EQ(random_code_of_type(t, "weap", 99, true, none), "");
  EXPECT_EQ(none, rules::Rng(2));
}

TEST(RandomCodeOfType, KeepsAtMost256) {
  ItemTables t = test::make_item_tables();
  t.base_codes.clear();
  for (int i = 0; i < 300; ++i) {
    BaseItemStats stats;
    stats.spawnable = true;
    const std::string code = numbered_code(i);
    test::add_base(t, code, "swor", 2, stats);
    t.base_codes.push_back(code);
  }
  rules::Rng a(11);
  EXPECT_EQ(random_code_of_type(t, "weap", 1, false, a), "w042");
  EXPECT_EQ(a, rules::Rng(825558041u, 1053371123u));
  rules::Rng b(12);
  EXPECT_EQ(random_code_of_type(t, "weap", 1, false, b), "w285");
  EXPECT_EQ(b, rules::Rng(2546940851u, 9151509u));
}

class TransmuteTest : public ::testing::Test {
 protected:
  TransmuteTest() {
    source_ = item_of("ssd");
    source_.seed = 1234;
    source_.item_level = 12;
    source_.counter = 5;
    source_.durability = 10;
    source_.max_durability = 250;
    Item filler = item_of("rin");
    filler.storage = 2;
    source_.socketed = true;
    source_.sockets = 2;
    source_.socketed_items = {filler, filler};
  }

  CubeResult run(const CubeMainRow& row, const std::vector<Item>& items, rules::Rng& rng,
                 bool expansion = true) {
    CubeMatch match;
    EXPECT_TRUE(match_recipe(tables_, row, items, 0, expansion, match));
    return transmute(tables_, row, match, items, 30, expansion, 0, rng, nullptr);
  }

  ItemTables tables_ = cube_tables();
  Item source_;
};

TEST_F(TransmuteTest, ModifiedCopyPinnedByItsWords) {
  rules::Rng rng(77);
  const CubeResult result = run(recipe(tables_, {"ssd"}, "useitem,mod"), {source_}, rng);
  ASSERT_EQ(result.items.size(), 1U);
  EXPECT_TRUE(result.done);
  // Three passes of two steps (two socketed items and one more); B from the first pass, A from
  // the seed word with one draw for the durability.
  EXPECT_EQ(rng, rules::Rng(1124901830u, 391390630u));
  ASSERT_EQ(result.words.size(), 1U);
  EXPECT_EQ(result.words[0], std::make_pair(2767673767u, 2972047412u));
  const Item& item = result.items[0];
  EXPECT_EQ(item.code, "ssd");
  EXPECT_EQ(item.counter, 0);
  EXPECT_EQ(item.durability, 162);
  EXPECT_EQ(item.max_durability, 250);
  EXPECT_EQ(item.socketed_items.size(), 2U);

  // A plain copy makes the same passes and rerolls nothing.
  rules::Rng plain(77);
  const CubeResult copy = run(recipe(tables_, {"ssd"}, "useitem"), {source_}, plain);
  EXPECT_EQ(plain, rules::Rng(1124901830u, 391390630u));
  EXPECT_EQ(copy.words[0], std::make_pair(2767673767u, 1234u));
  EXPECT_EQ(copy.items[0].durability, 10);
}

TEST_F(TransmuteTest, NewItemWithForcedAffixes) {
  for (const bool expansion : {true, false}) {
    SCOPED_TRACE(expansion);
    CubeMainRow row = recipe(tables_, {"ssd"}, "ssd,mag,pre=1,suf=1,eth");
    row.outputs[0].lvl = 20;
    rules::Rng rng(5);
    const CubeResult result = run(row, {source_}, rng, expansion);
    ASSERT_EQ(result.items.size(), 1U);

    rules::Rng cube(5);
    rules::Rng a(cube.next());
    rules::Rng b(cube.next());
    // Without the expansion the quality roll runs on B even though the output names one.
    if (!expansion) roll_quality(tables_, "ssd", 20, b, true, true);
    const ForcedAffixes forced = {1, 0, 0, 1, 0, 0};
    Item want;
    create_item(want, tables_, "ssd", 20, kMagic, b, &a, nullptr, false, 0, 0, !expansion,
                kCreateAlwaysEthereal | kCreateNoSockets, &forced);
    set_replenish_interval(tables_, want);
    EXPECT_EQ(result.items[0], want);
    EXPECT_EQ(result.words[0], std::make_pair(b.low, a.low));
    EXPECT_EQ(rng, cube);
    // Classic items are never ethereal and take no forced affixes.
    if (expansion) {
      EXPECT_EQ(want.prefix, 1);
      EXPECT_EQ(want.suffix, 1);
      EXPECT_TRUE(want.ethereal);
    }
    EXPECT_EQ(want.item_level, 20);
  }
}

TEST_F(TransmuteTest, OutputLevels) {
  struct Case {
    std::int32_t lvl, plvl, ilvl;
    std::int32_t want;
  };
  const Case kCases[] = {
      {0, 50, 50, 5 + 15}, {0, 0, 0, 1},     {150, 0, 0, 99},
      {7, 100, 100, 7},    {0, 1000, 0, 99}, {0, -100, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want);
    CubeMainRow row = recipe(tables_, {"ssd"}, "qui");
    row.outputs[0].lvl = c.lvl;
    row.outputs[0].plvl = c.plvl;
    row.outputs[0].ilvl = c.ilvl;
    rules::Rng rng(9);
    // The output records the level of its item even without using it: 10 here.
    const CubeResult result = run(row, {item_of("ssd")}, rng);
    ASSERT_EQ(result.items.size(), 1U);
    EXPECT_EQ(result.items[0].item_level, c.want);
  }
}

TEST_F(TransmuteTest, SocketedItemsTakenOut) {
  rules::Rng rng(1);
  const CubeResult removed = run(recipe(tables_, {"ssd"}, "useitem,rem"), {source_}, rng);
  ASSERT_EQ(removed.items.size(), 3U);
  EXPECT_EQ(removed.items[0].code, "rin");
  EXPECT_EQ(removed.items[0].storage, 0);
  EXPECT_EQ(removed.items[1].storage, 0);
  EXPECT_EQ(removed.items[2].code, "ssd");
  EXPECT_TRUE(removed.items[2].socketed_items.empty());
  ASSERT_EQ(removed.words.size(), 3U);
  EXPECT_EQ(removed.words[0], std::make_pair(0u, 0u));

  rules::Rng again(1);
  const CubeResult unsocketed = run(recipe(tables_, {"ssd"}, "useitem,uns"), {source_}, again);
  ASSERT_EQ(unsocketed.items.size(), 1U);
  EXPECT_TRUE(unsocketed.items[0].socketed_items.empty());
  EXPECT_EQ(again, rng);
}

TEST_F(TransmuteTest, ModsByChanceWithEthereal) {
  // A = {1234, 666}: its draws modulo 100 are 12, 18, 14.
  const std::vector<CubeOutputMod> mods = {{"str", "", 3, 3, 0},
                                           {"str", "", 4, 4, 100},
                                           {"str", "", 5, 5, 50},
                                           {"str", "", 6, 6, 15},
                                           {"str", "", 7, 7, 14}};
  const std::vector<StatEntry> kept = {{0, 0, 3}, {0, 0, 4}, {0, 0, 5}, {0, 0, 7}};
  struct Case {
    const char* name;
    const char* code;
    bool ethereal;
    std::int32_t counter;
    std::int32_t defence;
  };
  const Case kCases[] = {
      {"plain weapon", "ssd", false, 0, 10},
      {"ethereal weapon counts each kept mod", "ssd", true, 4, 10},
      {"ethereal armour: defence x 3 / 2 each", "qui", true, 0, 49},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item item = item_of(c.code);
    item.seed = 1234;
    item.ethereal = c.ethereal;
    item.defence = 10;
    CubeMainRow row = recipe(tables_, {c.code}, "useitem");
    row.outputs[0].mods = mods;
    rules::Rng rng(3);
    const CubeResult result = run(row, {item}, rng);
    ASSERT_EQ(result.items.size(), 1U);
    EXPECT_EQ(result.items[0].stats, kept);
    EXPECT_EQ(result.items[0].counter, c.counter);
    EXPECT_EQ(result.items[0].defence, c.defence);
  }
}

TEST_F(TransmuteTest, RepairRechargeStacksAndSockets) {
  tables_.item_types["swor"].max_sock1 = 5;
  tables_.base_item_stats["ssd"].gemsockets = 6;
  Item charged = source_;
  charged.socketed = false;
  charged.sockets = 0;
  charged.socketed_items.clear();
  charged.stats = {{204, 67, 5 * 256 + 1}};
  Item javelins = item_of("jav");
  javelins.quantity = 3;
  javelins.max_durability = 2;
  struct Case {
    const char* name;
    Item item;
    const char* output;
    std::int32_t quality;
    std::int32_t durability;
    std::int32_t quantity;
    std::int32_t sockets;
    std::int32_t charges;
  };
  const Case kCases[] = {
      {"rep fills the durability", charged, "useitem,rep", kNormal, 250, -1, 0, 5 * 256 + 1},
      {"rch refills the charges", charged, "useitem,rch", kNormal, 10, -1, 0, 5 * 256 + 5},
      {"rep with a count sets the stack", javelins, "useitem,rep,qty=7", kNormal, 2, 7, 0, 0},
      {"a count caps at maxstack", javelins, "useitem,qty=70", kNormal, 0, 40, 0, 0},
      {"sockets up to the count", charged, "useitem,sock=4", kNormal, 10, -1, 4, 5 * 256 + 1},
      {"sockets up to the type", charged, "useitem,sock=6", kNormal, 10, -1, 5, 5 * 256 + 1},
      {"magic: at most 3", charged, "useitem,sock=4", kMagic, 10, -1, 3, 5 * 256 + 1},
      {"rare: exactly 1", charged, "useitem,sock=4", kRare, 10, -1, 1, 5 * 256 + 1},
      {"already socketed keeps its sockets", source_, "useitem,sock=4", kNormal, 10, -1, 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item item = c.item;
    item.quality = c.quality;
    rules::Rng rng(3);
    const CubeResult result = run(recipe(tables_, {item.code}, c.output), {item}, rng);
    ASSERT_EQ(result.items.size(), 1U);
    const Item& made = result.items.back();
    EXPECT_EQ(made.durability, c.durability);
    EXPECT_EQ(made.quantity, c.quantity);
    EXPECT_EQ(made.sockets, c.sockets);
    if (c.charges != 0) {
      ASSERT_FALSE(made.stats.empty());
      EXPECT_EQ(made.stats[0].value, c.charges);
    }
  }
}

TEST_F(TransmuteTest, PortalsAndMissingSourcesMakeNothing) {
  rules::Rng rng(3);
  const CubeResult portal = run(recipe(tables_, {"ssd"}, "Cow Portal"), {item_of("ssd")}, rng);
  EXPECT_TRUE(portal.items.empty());
  EXPECT_FALSE(portal.done);
  EXPECT_EQ(rng, rules::Rng(3));

  // A use output without a recorded item, and a type without a fitting code.
  const CubeMainRow use = recipe(tables_, {"ssd"}, "useitem");
  const CubeResult none =
      transmute(tables_, use, CubeMatch{}, std::vector{item_of("ssd")}, 1, true, 0, rng, nullptr);
  EXPECT_TRUE(none.items.empty());
  const CubeResult no_code =
      run(recipe(tables_, {"ssd"}, "weap"), {item_of("ssd")}, rng);  // base_codes is empty
  EXPECT_TRUE(no_code.items.empty());
  EXPECT_FALSE(no_code.done);
}

TEST_F(TransmuteTest, RegularTakesTheSourceQuality) {
  Item magic = item_of("ssd", kMagic);
  rules::Rng rng(21);
  const CubeResult result = run(recipe(tables_, {"ssd"}, "usetype,reg"), {magic}, rng);
  ASSERT_EQ(result.items.size(), 1U);
  EXPECT_EQ(result.items[0].code, "ssd");
  EXPECT_EQ(result.items[0].quality, kMagic);
}

}  // namespace
}  // namespace krv::game
