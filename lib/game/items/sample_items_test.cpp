// Every treasure class of the sample installation rolled over a thousand seeds and its picks
// made into items: the same items twice, and every item inside its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/treasure.hpp"
#include "support/item_fixture.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using rules::Drop;
using rules::Rng;

class SampleItems : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    game_ = new GameData(test::load_sample_items(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete game_;
    delete dir_;
  }

  static test::TempDir* dir_;
  static GameData* game_;
};

test::TempDir* SampleItems::dir_ = nullptr;
GameData* SampleItems::game_ = nullptr;

struct Outcome {
  std::vector<Drop> drops;
  std::vector<test::DroppedItem> items;
  Rng rng;
};

std::vector<Outcome> roll_all(const ItemTables& items, const std::vector<std::string>& names) {
  std::vector<Outcome> out;
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    std::vector<bool> uniques_made;
    for (const std::string& name : names) {
      Outcome o{{}, {}, Rng(seed * 0x9E3779B1u)};
      roll_treasure_class(items, name, 30, o.rng, o.drops, 1, 0, 6, 0, 1, 0, {});
      for (const Drop& pick : o.drops) {
        if (pick.code == "gld") continue;
        o.items.push_back(test::create_dropped_item(items, pick, 30, o.rng, &uniques_made));
      }
      out.push_back(std::move(o));
    }
  }
  return out;
}

void expect_inside_tables(const ItemTables& items, const test::DroppedItem& made) {
  const Item& item = made.item;
  SCOPED_TRACE(item.code);
  EXPECT_GE(item.quality, 1);
  EXPECT_LE(item.quality, 8);
  EXPECT_LT(item.unique_row, static_cast<std::int32_t>(items.unique_items.size()));
  EXPECT_LT(item.set_row, static_cast<std::int32_t>(items.set_items.size()));
  EXPECT_LT(item.prefix, static_cast<std::int32_t>(items.magic_prefixes.size()));
  EXPECT_LT(item.suffix, static_cast<std::int32_t>(items.magic_suffixes.size()));
  EXPECT_LE(item.automagic, static_cast<std::int32_t>(items.auto_magic.size()));
  for (std::size_t i = 0; i < item.rare_affixes.size(); ++i) {
    const auto& table = i % 2 == 0 ? items.magic_prefixes : items.magic_suffixes;
    EXPECT_GE(item.rare_affixes[i], 0);
    EXPECT_LT(item.rare_affixes[i], static_cast<std::int32_t>(table.size()));
  }
  EXPECT_GE(item.rare_suffix_name, 0);
  EXPECT_LE(item.rare_suffix_name, items.rare_suffix_count);
  if (item.rare_prefix_name != 0) {
    EXPECT_GT(item.rare_prefix_name, items.rare_suffix_count);
    EXPECT_LE(item.rare_prefix_name,
              items.rare_suffix_count + static_cast<std::int32_t>(items.rare_prefixes.size()));
  }
  if (item.quality == kSuperior && item.quality_row >= 0) {
    EXPECT_LT(item.quality_row, static_cast<std::int32_t>(items.quality_items.size()));
  }
  const BaseItem* base = items.find_base_item(item.code);
  ASSERT_NE(base, nullptr);
  EXPECT_LE(item.sockets, std::min(6, base->invwidth * base->invheight));
  EXPECT_TRUE(item.seeded);
  // The seed words are those of the pick's seed generator.
  Rng first = made.seed_rng;
  EXPECT_EQ(Rng(item.rng_low_after, item.rng_high_after), first);
}

TEST_F(SampleItems, EveryClassRolledTwiceGivesTheSameItemsInsideTheTables) {
  const ItemTables& items = game_->items;
  std::vector<std::string> names;
  for (const auto& [name, tc] : items.treasure_classes) names.push_back(name);
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  const std::vector<Outcome> first = roll_all(items, names);
  const std::vector<Outcome> second = roll_all(items, names);
  ASSERT_EQ(first.size(), second.size());
  std::vector<bool> qualities(9, false);
  std::size_t made = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].drops, second[i].drops);
    EXPECT_EQ(first[i].rng, second[i].rng);
    ASSERT_EQ(first[i].items.size(), second[i].items.size());
    for (std::size_t k = 0; k < first[i].items.size(); ++k) {
      const test::DroppedItem& a = first[i].items[k];
      EXPECT_TRUE(a.item == second[i].items[k].item);
      EXPECT_EQ(a.item_rng, second[i].items[k].item_rng);
      expect_inside_tables(items, a);
      qualities[static_cast<std::size_t>(a.item.quality)] = true;
      ++made;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(made, 1000U);
  // The sample's types allow no rare items and its ratios make no low quality at level 30.
  for (const std::int32_t q : {kNormal, kSuperior, kMagic, kSetQuality, kUnique})
    EXPECT_TRUE(qualities[static_cast<std::size_t>(q)]) << q;
}

}  // namespace
}  // namespace krv::game
