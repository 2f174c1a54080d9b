// Item creation on small in-memory tables: qualities reached, fields and the draws of both
// generators.
#include "game/items/create_item.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using rules::Rng;

Rng advanced(std::uint32_t seed, int steps) {
  Rng r(seed);
  for (int i = 0; i < steps; ++i) r.next();
  return r;
}

struct Made {
  Item item;
  Rng item_rng;
  Rng extra_rng;
};

struct Request {
  std::string code = "ssd";
  std::int32_t quality = kNormal;
  std::uint32_t seed = 2;
  std::uint32_t extra_seed = 100;
  std::int32_t flags = 0;
  bool classic = false;
  bool with_extra = true;
  std::vector<bool> made{};
};

Made make(const ItemTables& items, const Request& r) {
  Made out{Item{}, Rng(r.seed), Rng(r.extra_seed)};
  std::vector<bool> made = r.made;
  create_item(out.item, items, r.code, 10, r.quality, out.item_rng,
              r.with_extra ? &out.extra_rng : nullptr, &made, false, 0, 0, r.classic, r.flags);
  return out;
}

TEST(CreateItem, DrawsOfTheCommonRoad) {
  const ItemTables items = test::make_item_tables();
  struct Case {
    const char* name;
    Request request;
    std::int32_t quality;
    int item_steps;
    int extra_steps;
    bool ethereal;
    std::int32_t sockets;
  };
  // Seed 2 rolls neither ethereal nor sockets, seed 1 rolls sockets (count from the restart
  // seed: 1 % 2 + 1), seed 5 makes a prefix and no suffix.
  // clang-format off
  const Case kCases[] = {
      {"normal sword: ethereal and socket draws", {.seed = 2}, kNormal, 2, 1, false, 0},
      {"sockets from the restart seed", {.seed = 1}, kNormal, 2, 1, false, 2},
      {"flag 2 skips the ethereal draw", {.seed = 2, .flags = 2}, kNormal, 1, 1, false, 0},
      {"flag 4 still draws", {.seed = 2, .flags = 4}, kNormal, 2, 1, true, 0},
      {"flag 8 still draws", {.seed = 1, .flags = 8}, kNormal, 2, 1, false, 0},
      {"flag 16 sockets without the chance", {.seed = 2, .flags = 16}, kNormal, 2, 1, false, 1},
      {"automatic affix: a discarded draw and a pick", {.code = "asd", .seed = 2}, kNormal, 4, 1,
       false, 0},
      {"magic: gates, pick and property roll", {.quality = kMagic, .seed = 5}, kMagic, 5, 1, false,
       0},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Made m = make(items, c.request);
    EXPECT_EQ(m.item.quality, c.quality);
    EXPECT_EQ(m.item_rng, advanced(c.request.seed, c.item_steps));
    EXPECT_EQ(m.extra_rng, advanced(c.request.extra_seed, c.extra_steps));
    EXPECT_EQ(m.item.ethereal, c.ethereal);
    EXPECT_EQ(m.item.sockets, c.sockets);
    EXPECT_EQ(m.item.socketed, c.sockets > 0);
    // The seed words are the extra generator's before and after the roll.
    EXPECT_TRUE(m.item.seeded);
    EXPECT_EQ(m.item.seed, c.request.extra_seed);
    EXPECT_EQ(Rng(m.item.rng_low_after, m.item.rng_high_after), m.extra_rng);
    EXPECT_EQ(m.item.item_level, 10);
    EXPECT_TRUE(m.item.identified);
    EXPECT_TRUE(m.item.created);
  }
}

TEST(CreateItem, DurabilityDefenceAndFields) {
  const ItemTables items = test::make_item_tables();
  {
    SCOPED_TRACE("sword: half the base durability plus a draw below the other half");
    const Made m = make(items, {.seed = 2});
    Rng extra(100);
    EXPECT_EQ(m.item.durability, 125 + static_cast<std::int32_t>(extra.below(125)));
    EXPECT_EQ(m.item.max_durability, 250);
    EXPECT_EQ(m.item.defence, -1);
  }
  {
    SCOPED_TRACE("armour: durability then defence on the extra generator");
    const Made m = make(items, {.code = "qui", .seed = 2, .flags = 2});
    Rng extra(100);
    const auto durability = 10 + static_cast<std::int32_t>(extra.below(10));
    const auto defence = 8 + static_cast<std::int32_t>(extra.below(4));
    EXPECT_EQ(m.item.durability, durability);
    EXPECT_EQ(m.item.defence, defence);
    EXPECT_EQ(m.extra_rng, advanced(100, 2));
  }
  {
    SCOPED_TRACE("without the extra generator: defence from the item generator, no finish");
    const Made m = make(items, {.code = "qui", .seed = 7, .with_extra = false});
    Rng rng(7);
    EXPECT_EQ(m.item.defence, rng.between(8, 11));
    EXPECT_EQ(m.item_rng, rng);
    EXPECT_EQ(m.item.durability, 20);
    EXPECT_EQ(m.item.max_durability, 20);
    EXPECT_FALSE(m.item.seeded);
    EXPECT_EQ(m.item.seed, 0U);
  }
  {
    SCOPED_TRACE("durability 2: one draw that is always 0");
    const Made m = make(items, {.code = "jav", .seed = 2, .flags = 2});
    EXPECT_EQ(m.item.durability, 1);
    EXPECT_EQ(m.item.max_durability, 2);
    Rng extra(100);
    const auto quantity = 20 + static_cast<std::int32_t>(extra.below(20));
    EXPECT_EQ(m.item.quantity, quantity);
    EXPECT_EQ(m.extra_rng, advanced(100, 2));
  }
  {
    SCOPED_TRACE("a book gets its books row, a quest item its difficulty stat");
    EXPECT_EQ(make(items, {.code = "tbk"}).item.book_kind, 0);
    EXPECT_EQ(make(items, {.code = "tsc"}).item.book_kind, 0);
    const Made key = make(items, {.code = "key"});
    ASSERT_EQ(key.item.stats.size(), 1U);
    EXPECT_EQ(key.item.stats[0], (StatEntry{356, 0, 0}));
  }
  {
    SCOPED_TRACE("classic items have version 0");
    EXPECT_EQ(make(items, {.classic = true}).item.version, 0);
    EXPECT_EQ(make(items, {}).item.version, 101);
  }
}

TEST(CreateItem, MagicPicksAndApplies) {
  const ItemTables items = test::make_item_tables();
  const Made m = make(items, {.quality = kMagic, .seed = 5});
  EXPECT_EQ(m.item.prefix, 1);
  EXPECT_EQ(m.item.suffix, 0);
  ASSERT_EQ(m.item.stats.size(), 1U);
  EXPECT_EQ(m.item.stats[0].stat, 0);
  EXPECT_GE(m.item.stats[0].value, 1);
  EXPECT_LE(m.item.stats[0].value, 3);
}

// A fallback makes the item exactly as the lower quality made from the same seeds would be,
// after the draws the failed step made; only the fields named here differ.
TEST(CreateItem, FallbacksRollTheLowerQualityFromTheRestartSeed) {
  const ItemTables items = test::make_item_tables();
  struct Case {
    const char* name;
    Request request;
    std::int32_t lower;
    std::int32_t durability_factor;
  };
  // clang-format off
  const Case kCases[] = {
      {"unique already made to rare", {.quality = kUnique, .seed = 11, .made = {true}}, kRare, 3},
      {"set without a row to magic", {.code = "qui", .quality = kSetQuality, .seed = 11}, kMagic,
       2},
      {"crafted without a rare name to normal", {.code = "qui", .quality = kCrafted, .seed = 11},
       kNormal, 1},
      {"rare without a rare name to magic", {.code = "qui", .quality = kRare, .seed = 11}, kMagic,
       1},
      {"magic without an affix to superior", {.code = "rin", .quality = kMagic, .seed = 11},
       kSuperior, 1},
      {"superior without a row to normal", {.code = "rin", .quality = kSuperior, .seed = 11},
       kNormal, 1},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Made fell = make(items, c.request);
    Request direct = c.request;
    direct.quality = c.lower;
    direct.made.clear();
    const Made want = make(items, direct);
    EXPECT_EQ(fell.item_rng, want.item_rng);
    EXPECT_EQ(fell.extra_rng, want.extra_rng);
    EXPECT_EQ(fell.item.quality, want.item.quality);
    EXPECT_EQ(fell.item.prefix, want.item.prefix);
    EXPECT_EQ(fell.item.suffix, want.item.suffix);
    EXPECT_EQ(fell.item.rare_affixes, want.item.rare_affixes);
    EXPECT_EQ(fell.item.stats, want.item.stats);
    EXPECT_EQ(fell.item.max_durability,
              std::min(255, want.item.max_durability * c.durability_factor));
  }
}

TEST(CreateItem, FallbackEndStates) {
  const ItemTables items = test::make_item_tables();
  {
    SCOPED_TRACE("superior without a row: normal, row -1, generator back at the restart seed");
    const Made m = make(items, {.code = "rin", .quality = kSuperior, .seed = 11});
    EXPECT_EQ(m.item.quality, kNormal);
    EXPECT_EQ(m.item.quality_row, -1);
    EXPECT_EQ(m.item_rng, Rng(11));
  }
  {
    SCOPED_TRACE("no base row: magic re-rolled as superior without a reset");
    const Made m = make(items, {.code = "zzz", .quality = kMagic, .seed = 11});
    EXPECT_EQ(m.item.quality, kSuperior);
    EXPECT_EQ(m.item_rng, advanced(11, 1));
  }
  {
    SCOPED_TRACE("unique already made: the durability is tripled and capped");
    const Made m = make(items, {.quality = kUnique, .seed = 11, .flags = 2, .made = {true}});
    EXPECT_EQ(m.item.max_durability, 255);
    EXPECT_EQ(m.item.unique_row, -1);
    EXPECT_EQ(m.item.quality, kRare);
  }
  {
    SCOPED_TRACE("a unique-only base without a row stays unique");
    const Made m = make(items, {.code = "uax", .quality = kUnique, .seed = 11, .flags = 2});
    EXPECT_EQ(m.item.quality, kUnique);
    EXPECT_EQ(m.item.unique_row, -1);
  }
  {
    SCOPED_TRACE("no QualityItems rows: normal without a draw");
    ItemTables none = items;
    none.quality_items.clear();
    const Made m = make(none, {.quality = kSuperior, .seed = 11, .flags = 2 | 8});
    EXPECT_EQ(m.item.quality, kNormal);
    EXPECT_EQ(m.item.quality_row, -1);
    // Only the socket draw of the normal item.
    EXPECT_EQ(m.item_rng, advanced(11, 1));
  }
}

TEST(CreateItem, UniquesMadeAreMarked) {
  const ItemTables items = test::make_item_tables();
  std::vector<bool> made{};
  Item item;
  Rng rng(3);
  Rng extra(4);
  create_item(item, items, "ssd", 10, kUnique, rng, &extra, &made, false, 0, 0, false, 2);
  EXPECT_EQ(item.quality, kUnique);
  EXPECT_EQ(item.unique_row, 0);
  EXPECT_EQ(made, std::vector<bool>{true});
  ASSERT_FALSE(item.stats.empty());
  EXPECT_EQ(item.stats[0], (StatEntry{0, 0, 5}));
}

TEST(CreateItem, SetRowFillsTheBonusLists) {
  const ItemTables items = test::make_item_tables();
  const Made m = make(items, {.quality = kSetQuality, .seed = 3, .flags = 2});
  EXPECT_EQ(m.item.quality, kSetQuality);
  EXPECT_EQ(m.item.set_row, 0);
  // Entries 0 and 1 go to list 0, entry 2 to list 1.
  EXPECT_EQ(m.item.bonus_groups, 3);
  EXPECT_EQ(m.item.bonus_counts, (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(m.item.set_bonus_stats, (std::vector<StatEntry>{{0, 0, 2}, {0, 0, 3}, {0, 0, 4}}));
}

TEST(ItemRoll, ClassicSetPickGivesBackTheLowWord) {
  const ItemTables items = test::make_item_tables();
  Rng rng(0x1234, 0x5678);
  ItemRoll roll{.items = items, .rng = rng, .classic = true};
  roll.item.code = "qui";
  roll.item.durability = 10;
  roll.item.max_durability = 200;
  roll.find_rows();
  EXPECT_EQ(pick_classic_set_row(roll), -1);
  EXPECT_EQ(rng, Rng(0x1234));
  EXPECT_EQ(roll.item.durability, 20);
  EXPECT_EQ(roll.item.max_durability, 255);
  roll.item.code = "ssd";
  roll.find_rows();
  Rng before = rng;
  EXPECT_EQ(pick_classic_set_row(roll), 0);
  before.next();
  EXPECT_EQ(rng, before);
}

// Three weapon prefixes of weight 1 after the unused row 0.
ItemTables three_prefixes() {
  ItemTables items = test::make_item_tables();
  AffixRow row = items.magic_prefixes[1];
  row.frequency = 1;
  items.magic_prefixes.resize(1);
  for (const std::int32_t group : {301, 302, 303}) {
    row.group = group;
    items.magic_prefixes.push_back(row);
  }
  return items;
}

ItemRoll roll_for(const ItemTables& items, Rng& rng, const char* code, bool classic = false) {
  ItemRoll roll{.items = items, .rng = rng, .classic = classic};
  roll.item.code = code;
  roll.item.item_level = 10;
  roll.find_rows();
  return roll;
}

TEST(ItemRoll, PickAffixDrawsOverZeroToTheTotal) {
  const ItemTables items = three_prefixes();
  {
    SCOPED_TRACE("seed 1: gate odd, the pick draw is 3 of 0..3 (0 of 0..2): the last candidate");
    Rng rng(1);
    ItemRoll roll = roll_for(items, rng, "ssd");
    EXPECT_EQ(pick_affix(roll, items.magic_prefixes, false, 0), 3);
    EXPECT_EQ(roll.groups, std::vector<std::int32_t>{303});
    EXPECT_EQ(rng, advanced(1, 2));
  }
  {
    SCOPED_TRACE("forced: the gate draw is still made, the forced row needs no second draw");
    Rng rng(2);
    ItemRoll roll = roll_for(items, rng, "ssd");
    EXPECT_EQ(pick_affix(roll, items.magic_prefixes, true, 2), 2);
    EXPECT_EQ(rng, advanced(2, 1));
  }
  {
    SCOPED_TRACE("forced without a candidate: only the gate draw, no affix");
    Rng rng(2);
    ItemRoll roll = roll_for(items, rng, "qui");
    EXPECT_EQ(pick_affix(roll, items.magic_prefixes, true, 0), 0);
    EXPECT_EQ(rng, advanced(2, 1));
  }
  {
    SCOPED_TRACE("a taken group is skipped");
    Rng rng(1);
    ItemRoll roll = roll_for(items, rng, "ssd");
    roll.groups = {301, 302, 303};
    EXPECT_EQ(pick_affix(roll, items.magic_prefixes, true, 0), 0);
  }
}

TEST(ItemRoll, PickAffixRowSkipsRowZeroAndDrawsBelowTheTotal) {
  ItemTables items = three_prefixes();
  items.magic_prefixes.resize(3);
  items.magic_prefixes[0] = items.magic_prefixes[1];
  std::vector<std::int32_t> groups;
  // Seed 6 draws 1 of 0..1 (it would be 2 of 0..2).
  Rng rng(6);
  EXPECT_EQ(pick_affix_row(items, items.magic_prefixes, "swor", 10, false, groups, rng, false), 1);
  EXPECT_EQ(rng, advanced(6, 1));
  Rng none(6);
  EXPECT_EQ(pick_affix_row(items, items.magic_prefixes, "tors", 10, false, groups, none, false), 0);
  EXPECT_EQ(none, Rng(6));
}

TEST(ItemRoll, ClassicAffixPicks) {
  ItemTables items = three_prefixes();
  {
    SCOPED_TRACE("a stackable base: one draw, no affix");
    Rng rng(1);
    ItemRoll roll = roll_for(items, rng, "jav", true);
    EXPECT_EQ(pick_classic_affix(roll, items.magic_prefixes, true), 0);
    EXPECT_EQ(rng, advanced(1, 1));
  }
  {
    SCOPED_TRACE("only the first 511 candidates take part");
    AffixRow row = items.magic_prefixes[1];
    items.magic_prefixes.assign(600, row);
    Rng rng(1);
    ItemRoll roll = roll_for(items, rng, "ssd", true);
    const std::int32_t id = pick_classic_affix(roll, items.magic_prefixes, true);
    Rng probe(1);
    probe.next();
    EXPECT_EQ(id, static_cast<std::int32_t>(probe.next() % 511));
  }
  {
    SCOPED_TRACE("the classic unique pick makes no draw");
    Rng rng(1);
    ItemRoll roll = roll_for(items, rng, "ssd", true);
    EXPECT_EQ(pick_classic_named_row(roll, kUnique, items.unique_items), 0);
    EXPECT_EQ(rng, Rng(1));
  }
}

TEST(CreateItem, ForcedAffixesOfAMagicItem) {
  const ItemTables items = test::make_item_tables();
  const ForcedAffixes forced = {1, 0, 0, 1, 0, 0};
  for (const std::uint32_t seed : {1U, 2U, 3U, 4U}) {
    SCOPED_TRACE(seed);
    Item item;
    Rng rng(seed);
    Rng extra(9);
    create_item(item, items, "ssd", 10, kMagic, rng, &extra, nullptr, false, 0, 0, false, 2,
                &forced);
    EXPECT_EQ(item.prefix, 1);
    EXPECT_EQ(item.suffix, 1);
    // Two gates and two strength rolls; no pick draws, no ethereal draw (flag 2).
    EXPECT_EQ(rng, advanced(seed, 4));
    EXPECT_EQ(item.stats.size(), 2U);
  }
}

TEST(CreateItem, RareCraftedAndClassSkills) {
  const ItemTables items = test::make_item_tables();
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    for (const std::int32_t quality : {kRare, kCrafted}) {
      Item item;
      Rng rng(seed);
      Rng extra(seed + 1);
      create_item(item, items, "ssd", 40, quality, rng, &extra, nullptr, false, 0, 0, false);
      if (item.quality != quality) {
        // Every affix pick failed: magic, with the names cleared.
        EXPECT_EQ(item.rare_prefix_name, 0);
        continue;
      }
      // The only names: prefix row 0 after the two suffix rows, suffix row 0.
      EXPECT_EQ(item.rare_prefix_name, 3);
      EXPECT_EQ(item.rare_suffix_name, 1);
      std::int32_t placed = 0;
      for (std::size_t i = 0; i < 6; ++i) {
        const std::int32_t id = item.rare_affixes[i];
        EXPECT_LE(id, 2);
        placed += id != 0 ? 1 : 0;
      }
      // A crafted item keeps the passes whose pick gave nothing.
      if (quality == kRare) {
        EXPECT_GE(placed, 1);
      }
    }
    Item staff;
    Rng rng(seed);
    Rng extra(seed + 1);
    create_item(staff, items, "stf", 40, kNormal, rng, &extra, nullptr, false, 0, 0, false);
    for (const StatEntry& e : staff.stats) {
      if (e.stat != 107) continue;
      // Second class, first skill 5; item level 40 gives tiers 3 to 6.
      EXPECT_GE(e.param, 5 + 2 * 5);
      EXPECT_LT(e.param, 5 + 6 * 5);
      EXPECT_GE(e.value, 1);
      EXPECT_LE(e.value, 3);
    }
  }
}

}  // namespace
}  // namespace krv::game
