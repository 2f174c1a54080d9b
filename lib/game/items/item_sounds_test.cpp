// Drop and use sounds from the base item and the unique or set rows.
#include "game/items/item_sounds.hpp"

#include <gtest/gtest.h>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

TEST(ItemSounds, BaseThenNamedRow) {
  GameData g;
  g.items = test::make_item_tables();
  BaseItem& sword = g.items.base_items.at("ssd");
  sword.dropsound = "item_sword";
  sword.usesound = "use_sword";
  sword.dropsfxframe = 0;
  BaseItem& coat = g.items.base_items.at("qui");
  coat.dropsound = "item_armor";
  coat.usesound = "use_armor";
  coat.dropsfxframe = 9;
  g.unique_item_sounds = {{"", "use_never", 3}, {"item_rare", "use_rare", 0}};
  g.set_item_sounds = {{"item_set", "", 7}};
  struct Case {
    const char* name;
    const char* code;
    std::int32_t quality;
    std::int32_t row;
    ItemDropSound drop;
    const char* use;
  };
  // clang-format off
  const Case kCases[] = {
      {"frame 0 keeps frame 12", "ssd", kNormal, -1, {"item_sword", 12}, "use_sword"},
      {"the base's frame", "qui", kNormal, -1, {"item_armor", 9}, "use_armor"},
      {"a unique row without a drop sound keeps the base's", "ssd", kUnique, 0, {"item_sword", 12},
       "use_sword"},
      {"a unique row's sound, frame 0 keeps the base frame", "qui", kUnique, 1, {"item_rare", 9},
       "use_rare"},
      {"a set row: its drop sound decides, its use sound is taken even when empty", "qui",
       kSetQuality, 0, {"item_set", 7}, ""},
      {"a row past the table", "qui", kUnique, 5, {"item_armor", 9}, "use_armor"},
      {"no base item", "zzz", kNormal, -1, {"", 12}, ""},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item item;
    item.code = c.code;
    item.quality = c.quality;
    (c.quality == kSetQuality ? item.set_row : item.unique_row) = c.row;
    const ItemDropSound got = item_drop_sound(g, item);
    EXPECT_EQ(got.name, c.drop.name);
    EXPECT_EQ(got.frame, c.drop.frame);
    EXPECT_EQ(item_sound_name(g, item, false), c.drop.name);
    EXPECT_EQ(item_sound_name(g, item, true), c.use);
  }
}

}  // namespace
}  // namespace krv::game
