// Treasure-class rolls and the quality rules of their picks.
#include "game/items/treasure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/items/item.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using rules::Drop;
using rules::Rng;

TreasureClass make_class(std::int32_t picks, std::vector<TreasureClassEntry> entries,
                         std::int32_t no_drop = 0) {
  TreasureClass tc;
  tc.picks = picks;
  tc.no_drop = no_drop;
  tc.entries = std::move(entries);
  return tc;
}

std::vector<std::string> codes_of(const std::vector<Drop>& drops) {
  std::vector<std::string> out;
  for (const Drop& d : drops) out.push_back(d.code);
  return out;
}

struct Rolled {
  std::vector<Drop> drops;
  Rng rng;
};

Rolled roll(const ItemTables& items, const std::string& name, std::int32_t forced = kNormal,
            std::int32_t max_drops = 6, const DropFilter& filter = {}) {
  Rolled r{{}, Rng(9)};
  roll_treasure_class(items, name, 10, r.rng, r.drops, 1, 0, max_drops, forced, 1, 0, filter);
  return r;
}

TEST(TreasureClassRoll, NegativePicksTakeEachEntryInTurnWithoutDraws) {
  ItemTables items = test::make_item_tables();
  items.treasure_classes["three"] = make_class(-3, {{"ssd", 2}, {"qui", 1}});
  items.treasure_classes["five"] = make_class(-5, {{"ssd", 2}, {"qui", 1}});
  struct Case {
    const char* name;
    std::vector<std::string> codes;
  };
  const Case kCases[] = {{"three", {"ssd", "ssd", "qui"}}, {"five", {"ssd", "ssd", "qui"}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Rolled r = roll(items, c.name);
    EXPECT_EQ(codes_of(r.drops), c.codes);
    EXPECT_EQ(r.rng, Rng(9));
  }
}

TEST(TreasureClassRoll, NoDropWeightForPlayers) {
  struct Case {
    std::int32_t no_drop;
    std::int64_t entries;
    std::int32_t players;
    std::int64_t weight;
  };
  const Case kCases[] = {{100, 100, 3, 14}, {100, 100, 1, 100}, {0, 100, 8, 0}, {5, 10, 2, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.players);
    EXPECT_EQ(no_drop_weight(c.no_drop, c.entries, c.players), c.weight);
  }
}

TEST(TreasureClassRoll, GoldEntries) {
  ItemTables items = test::make_item_tables();
  items.treasure_classes["gold"] = make_class(-2, {{"gld,mul=1280", 1}, {"gld", 1}});
  struct Case {
    std::int32_t forced;
    std::int32_t quality;
  };
  for (const Case c : {Case{0, kNormal}, Case{kMagic, kMagic}}) {
    SCOPED_TRACE(c.forced);
    const Rolled r = roll(items, "gold", c.forced);
    ASSERT_EQ(r.drops.size(), 2U);
    EXPECT_EQ(r.drops[0], (Drop{"gld", c.quality, 0, 1280, 0}));
    EXPECT_EQ(r.drops[1], (Drop{"gld", c.quality, 0, 0, 0}));
  }
}

TEST(TreasureClassRoll, MaxDropsEndsNestedRollsAndRefusedPicksDoNotCount) {
  ItemTables items = test::make_item_tables();
  items.treasure_classes["inner"] = make_class(-4, {{"ssd", 4}});
  items.treasure_classes["outer"] = make_class(-3, {{"inner", 3}});
  {
    SCOPED_TRACE("the sixth pick inside the second inner class ends everything");
    EXPECT_EQ(roll(items, "outer").drops.size(), 6U);
  }
  {
    SCOPED_TRACE("every other pick refused: six of the twelve are accepted");
    std::int32_t seen = 0;
    const Rolled r = roll(items, "outer", kNormal, 6, [&](const Drop&, std::int32_t accepted) {
      EXPECT_EQ(accepted, seen / 2);
      return seen++ % 2 == 1;
    });
    EXPECT_EQ(r.drops.size(), 6U);
    EXPECT_EQ(seen, 12);
  }
}

TEST(TreasureClassRoll, BadDataEndsTheRoll) {
  ItemTables items = test::make_item_tables();
  // Each visit picks itself twice: without a visit budget, 2^64 visits.
  items.treasure_classes["self"] = make_class(2, {{"self", 1}});
  items.treasure_classes["a"] = make_class(2, {{"b", 1}});
  items.treasure_classes["b"] = make_class(2, {{"a", 1}});
  items.treasure_classes["wide"] =
      make_class(1, {{"ssd", 0x7FFFFFFF}, {"qui", 0x7FFFFFFF}}, 0x7FFFFFFF);
  items.treasure_classes["unknown"] = make_class(1, {{"nothing", 1}});
  items.treasure_classes["billions"] = make_class(0x7FFFFFFF, {{"nothing", 1}});
  for (const char* name : {"self", "a"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(roll(items, name).drops.empty());
  }
  {
    SCOPED_TRACE("a total beyond the draw's range rolls nothing and draws nothing");
    const Rolled r = roll(items, "wide");
    EXPECT_TRUE(r.drops.empty());
    EXPECT_EQ(r.rng, Rng(9));
  }
  {
    SCOPED_TRACE("an unknown code drops nothing but made its draw");
    const Rolled r = roll(items, "unknown");
    EXPECT_TRUE(r.drops.empty());
    Rng want(9);
    want.next();
    EXPECT_EQ(r.rng, want);
  }
  {
    SCOPED_TRACE("billions of picks end with the budget: one visit and 65,535 picks");
    const Rolled r = roll(items, "billions");
    Rng want(9);
    for (std::int32_t i = 1; i < kMaxClassVisits; ++i) want.next();
    EXPECT_EQ(r.rng, want);
  }
  {
    SCOPED_TRACE("an empty chest name rolls nothing");
    std::vector<Drop> out;
    Rng rng(9);
    EXPECT_EQ(roll_first_drop_quality(items, "", rng, out, 0, {}), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(rng, Rng(9));
  }
}

TEST(TreasureClassRoll, NamedEntriesAndDrawnQualities) {
  ItemTables items = test::make_item_tables();
  TreasureClass tc = make_class(-2, {{"ssd", 1}, {"qui", 1}});
  tc.entry_flags = {1, 2};
  tc.entry_named_index = {0, 4};
  items.treasure_classes["named"] = tc;
  const Rolled r = roll(items, "named", 0);
  ASSERT_EQ(r.drops.size(), 2U);
  EXPECT_EQ(r.drops[0], (Drop{"ssd", kUnique, 0, 0, 1}));
  EXPECT_EQ(r.drops[1], (Drop{"qui", kSetQuality, 0, 0, 5}));
  EXPECT_EQ(r.rng, Rng(9));
}

TEST(TreasureClassRoll, UpgradeWalksTheGroup) {
  ItemTables items = test::make_item_tables();
  TreasureClass a = make_class(1, {{"ssd", 1}});
  a.group = 7;
  a.level = 3;
  a.next = "b";
  TreasureClass b = a;
  b.level = 6;
  b.next = "c";
  TreasureClass c = a;
  c.level = 9;
  c.next = "";
  items.treasure_classes = {{"a", a}, {"b", b}, {"c", c}};
  struct Case {
    std::int32_t level;
    const char* result;
  };
  const Case kCases[] = {{0, "a"}, {5, "a"}, {6, "b"}, {50, "c"}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.level);
    EXPECT_EQ(upgrade_treasure_class(items, "a", k.level), k.result);
  }
}

TEST(QualityChance, MagicFindAgainstItsCap) {
  const QualityRatio ratio{10, 1, 0};
  struct Case {
    const char* name;
    std::int32_t magic_find;
    std::int32_t cap;
    std::int64_t chance;
  };
  const Case kCases[] = {
      {"no magic find", 0, 250, 1280},
      {"300 against cap 250 is 136", 300, 250, 10 * 12800 / 236},
      {"-100 leaves c * 128", -100, 250, 1280},
      {"no cap", 300, 0, 10 * 12800 / 400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quality_chance({0, c.magic_find}, ratio, c.cap, 0), c.chance);
  }
  EXPECT_EQ(quality_chance({0, 0}, {10, 1, 2000}, 0, 512), 1000);
}

TEST(AllowedQuality, TypeAndBaseCorrections) {
  ItemTables items = test::make_item_tables();
  items.item_types["norm"].normal_only = true;
  test::add_base(items, "nrm", "norm", 0, {});
  items.item_types["plain"] = ItemType{};
  test::add_base(items, "pln", "plain", 0, {});
  struct Case {
    const char* code;
    std::int32_t quality;
    std::int32_t allowed;
  };
  const Case kCases[] = {{"rin", kNormal, kMagic},  {"rin", kRare, kRare},
                         {"pln", kRare, kMagic},    {"uax", kMagic, kUnique},
                         {"nrm", kUnique, kNormal}, {"zzz", kRare, kRare},
                         {"key", kNormal, kNormal}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(allowed_quality(items, c.code, c.quality), c.allowed);
  }
}

TEST(DropQuality, AlwaysMagicTypesSkipTheMagicTest) {
  ItemTables items = test::make_item_tables();
  // Unique, set and rare tests that almost never pass; a magic test that always would.
  for (auto& row : items.quality_ratios)
    row = {{{100000, 1, 0}, {100000, 1, 0}, {100000, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}}};
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    SCOPED_TRACE(seed);
    Rng rng(seed);
    EXPECT_EQ(roll_drop_quality(items, "rin", 1, {}, rng, 0), kMagic);
    // Three tests and no magic test.
    Rng want(seed);
    for (int i = 0; i < 3; ++i) want.next();
    EXPECT_EQ(rng, want);
  }
  Rng rng(1);
  EXPECT_EQ(roll_drop_quality(items, "zzz", 1, {}, rng, 0), kNormal);
  EXPECT_EQ(roll_drop_quality(items, "uax", 1, {}, rng, 0), kUnique);
  EXPECT_EQ(rng, Rng(1));
}

TEST(DropQuality, MagicFindBelowMinus99SkipsTheNamedAndMagicTests) {
  ItemTables items = test::make_item_tables();
  // Chances below 1: every test, named or superior, would pass without a draw.
  for (auto& row : items.quality_ratios)
    row = {
        {{-1000, 1, 0}, {-1000, 1, 0}, {-1000, 1, 0}, {-1000, 1, 0}, {-1000, 1, 0}, {-1000, 1, 0}}};
  struct Case {
    std::int32_t magic_find;
    std::int32_t quality;
  };
  const Case kCases[] = {{-99, kUnique}, {-100, kSuperior}, {-5000, kSuperior}, {0, kUnique}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.magic_find);
    Rng rng(3);
    EXPECT_EQ(roll_drop_quality(items, "ssd", 1, {}, rng, c.magic_find), c.quality);
    EXPECT_EQ(rng, Rng(3));
  }
}

}  // namespace
}  // namespace krv::game
