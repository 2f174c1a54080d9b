// Item level requirements, wearer values, the re-check cascade, attack lengths, replenishing
// and the quest items.
#include "game/items/item_requirements.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/quest_flags.hpp"
#include "game/items/properties.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::backpack_item;
using test::worn_item;

class ItemRequirements : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.items = test::make_item_tables();
    test::add_equipment_rows(game_.items);
    game_.magic_prefix_level_reqs = {0, 20, 12, 90};
    game_.magic_suffix_level_reqs = {0, 30, 8};
    game_.magic_prefix_class_reqs = {{}, {2, 5}, {}, {}};
    game_.magic_suffix_class_reqs = {};
    game_.auto_magic_level_reqs = {25};
    game_.auto_magic_class_reqs = {{1, 3}};
    game_.set_item_level_reqs = {33};
    game_.unique_item_level_reqs = {40, 44};
    game_.skills.rows.resize(8);
    game_.skills.rows[5].id = 5;
    game_.skills.rows[5].charclass = "sor";
    game_.skills.rows[5].reqlevel = 18;
    game_.skills.rows[6].id = 7;  // a row holding another id is no skill
    game_.skills.rows[6].reqlevel = 80;
  }
  Item made(std::int32_t quality) const {
    Item item = backpack_item("rin", 0, 0, 1);
    item.quality = quality;
    return item;
  }
  GameData game_;
};

TEST_F(ItemRequirements, RequiredLevel) {
  struct Case {
    const char* name;
    Item item;
    std::int32_t class_index;
    std::int32_t level;
  };
  Item crafted = made(kCrafted);
  crafted.rare_affixes = {1, 1, 2, 0, 0, 0};
  Item crafted_high = made(kCrafted);
  crafted_high.rare_affixes = {3, 0, 0, 0, 0, 0};
  Item rare = crafted;
  rare.quality = kRare;
  Item rare_auto = rare;
  rare_auto.automagic = 1;
  rare_auto.rare_affixes = {2, 2, 0, 0, 0, 0};
  Item magic = made(kMagic);
  magic.prefix = 1;
  magic.suffix = 2;
  Item magic_auto = magic;
  magic_auto.automagic = 1;
  Item set = made(kSetQuality);
  set.set_row = 0;
  Item set_outside = set;
  set_outside.set_row = 5;
  Item unique = made(kUnique);
  unique.unique_row = 1;
  Item unique_none = unique;
  unique_none.unique_row = -1;
  Item sword = made(kNormal);
  sword.code = "ssd";
  Item socketed = sword;
  socketed.socketed_items = {unique};
  Item skilled = made(kNormal);
  skilled.stats = {{97, 5, 1}};
  Item plus = made(kNormal);
  plus.stats = {{107, 5, 1}};
  Item lowered = set;
  lowered.stats = {{92, 0, -50}};
  Item raised = plus;
  raised.stats.push_back({92, 0, 4});
  raised.stats.push_back({92, 0, 3});
  Item not_a_skill = made(kNormal);
  not_a_skill.stats = {{107, 6, 1}, {97, 100, 1}, {97, -1, 1}};
  const Case kCases[] = {
      {"crafted: min(98, 30 + 3 x 3 + 10)", crafted, -1, 49},
      {"crafted: capped at 98", crafted_high, -1, 98},
      {"rare: the highest affix", rare, -1, 30},
      {"rare: the automatic affix when higher", rare_auto, -1, 25},
      {"rare: the automatic affix's class override", rare_auto, 1, 12},
      {"magic: the highest of prefix and suffix", magic, -1, 20},
      {"magic: the prefix override for its class", magic, 2, 8},
      {"magic: the override is only for that class", magic, 1, 20},
      {"magic with an automatic affix", magic_auto, -1, 25},
      {"set row", set, -1, 33},
      {"set row outside the table", set_outside, -1, 0},
      {"unique row", unique, -1, 44},
      {"unique row -1", unique_none, -1, 0},
      {"normal quality: 0", made(kNormal), -1, 0},
      {"the base's levelreq", sword, -1, 15},
      {"a socketed item's requirement", socketed, -1, 44},
      {"stat 97: the skill's level + 6 for another class", skilled, 0, 24},
      {"stat 97 of the own class", skilled, 1, 18},
      {"stat 97 without a class", skilled, -1, 24},
      {"stat 107 never adds 6", plus, 0, 18},
      {"stat 92 lowers, never below 0", lowered, -1, 0},
      {"stat 92 adds after the skill raise", raised, 0, 25},
      {"parameters that name no skills row", not_a_skill, 0, 0},
  };
  game_.items.base_items["ssd"].levelreq = 15;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(item_required_level(game_, c.item, c.class_index), c.level);
  }
}

TEST_F(ItemRequirements, RequirementStats) {
  Item ring = worn_item("rin", 6, 1);
  ring.stats = {{0, 0, 7}, {2, 0, 3}, {0, 0, 1}};
  Item stored = backpack_item("rin", 0, 0, 2);
  stored.stats = {{0, 0, 100}};
  const std::vector<Item> items = {ring, stored};
  HeroStatRecord base{};
  base[kHeroStrength] = 30;
  base[kHeroDexterity] = 40;
  base[kHeroLevel] = 12;
  EXPECT_EQ(requirement_stats(game_, 3, items, base), (Wearer{3, 38, 43, 12, 0}));
  base[kHeroStrength] = std::int64_t{1} << 40;
  EXPECT_EQ(requirement_stats(game_, 3, items, base).strength, 0x7FFFFFFF);
}

TEST_F(ItemRequirements, CheckEquipmentCascade) {
  game_.items.base_items["lbt"].reqstr = 25;
  game_.items.base_items["cap"].reqdex = 25;
  game_.items.base_items["cm1"].levelreq = 20;
  Item belt = worn_item("lbl", 8, 1);
  belt.flags = kItemBroken;
  belt.stats = {{0, 0, 10}};
  Item boots = worn_item("lbt", 9, 2);
  Item helm = worn_item("cap", 1, 3);
  helm.flags = kItemUnusable;
  Item gloves = worn_item("lgl", 10, 4);
  gloves.flags = kItemUnusable;
  gloves.stats = {{2, 0, 10}};
  Item sword = worn_item("ssd", 4, 5);
  sword.flags = kItemUnusable;
  Item high_charm = backpack_item("cm1", 0, 0, 6);
  high_charm.stats = {{2, 0, 50}};
  Item charm = backpack_item("cm2", 1, 0, 7);
  Item stored = backpack_item("rin", 2, 0, 8);
  stored.switched_off = true;
  std::vector<Item> list = {belt, boots, helm, gloves, sword, high_charm, charm, stored};

  HeroStatRecord base{};
  base[kHeroStrength] = 20;
  base[kHeroDexterity] = 20;
  base[kHeroLevel] = 10;
  std::int32_t wearer_calls = 0;
  const WearerSource wearer = [&](const std::vector<Item>& items) {
    ++wearer_calls;
    return requirement_stats(game_, 0, items, base);
  };
  const RequiredLevelSource level = [&](const Item& item) {
    return item_required_level(game_, item, 0);
  };
  check_equipment_requirements(game_.items, list, wearer, level);
  // The charm needing level 20 is switched off (its dexterity never helps the helm).
  EXPECT_TRUE(list[5].switched_off);
  EXPECT_FALSE(list[6].switched_off);
  EXPECT_FALSE(list[7].switched_off);
  // The broken belt's strength is gone, so the boots go off in the same pass.
  EXPECT_EQ(list[0].flags, kItemBroken);
  EXPECT_EQ(list[1].flags, kItemUnusable);
  // The gloves come back first; the helm needs their dexterity and comes back on the next pass.
  EXPECT_EQ(list[3].flags, 0);
  EXPECT_EQ(list[2].flags, 0);
  EXPECT_EQ(list[4].flags, 0);
  EXPECT_TRUE(list[4].in_use);
  EXPECT_GT(wearer_calls, 8);

  // The helm alone without the gloves stays off.
  std::vector<Item> alone = {helm};
  check_equipment_requirements(game_.items, alone, wearer, level);
  EXPECT_EQ(alone[0].flags, kItemUnusable);
}

TEST_F(ItemRequirements, AttackFrames) {
  game_.anim_data["BAA11HS"] = {256, 16, -1};
  game_.anim_data["AMA11HS"] = {256, 16, -1};
  game_.anim_data["SOA1"] = {256, 16, -1};
  game_.items.base_item_stats["ssd"].wclass = "1hs";
  game_.items.base_item_stats["2hs"].wclass = "1hs";
  game_.items.base_item_stats["2hs"].speed = 20;
  Item sword = worn_item("ssd", 4, 1);
  Item quick = sword;
  quick.stats = {{93, 0, 20}};
  Item jewel;
  jewel.code = "zzz";
  jewel.stats = {{93, 0, 10}};
  quick.socketed_items = {jewel};
  Item slow = worn_item("2hs", 4, 2);
  Item stopped = sword;
  stopped.stats = {{93, 0, -100}};
  Item wild = sword;
  wild.stats = {{93, 0, 0x7FFFFFFF}};
  struct Case {
    const char* name;
    Item item;
    std::int32_t class_index;
    std::int32_t frames;
  };
  const Case kCases[] = {
      {"plain: 16 x 256 / 256", sword, 4, 16},
      {"stat 93 own and socketed: 4096 / (130 x 256 / 100)", quick, 4, 12},
      {"the base's speed: 4096 / (80 x 256 / 100)", slow, 0, 20},
      {"a class without the entry", sword, 2, 45},
      {"a class index of 7", sword, 7, 45},
      {"a negative class index", sword, -1, 45},
      {"no weapon class: the entry without one", worn_item("rin", 6, 3), 1, 16},
      {"no weapon class and no such entry", worn_item("rin", 6, 3), 4, 45},
      {"g of 0", stopped, 4, 45},
      {"a huge speed bonus", wild, 4, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(attack_frames(game_, c.item, c.class_index), c.frames);
  }
  game_.anim_data["BAA11HS"] = {0xFFFFFFFF, 0xFFFFFFFF, -1};
  EXPECT_EQ(attack_frames(game_, wild, 4), 0);
  // g = 100 x (2^32 - 1) / 100: the 64-bit product keeps it.
  EXPECT_EQ(attack_frames(game_, sword, 4), 256);
}

TEST_F(ItemRequirements, Replenish) {
  Item javelins = backpack_item("jav", 0, 0, 1);
  javelins.max_durability = 10;
  javelins.durability = 5;
  javelins.quantity = 5;
  javelins.stats = {{252, 0, 100}};
  Item interval = javelins;
  set_replenish_interval(game_.items, interval);
  EXPECT_EQ(interval.replenish_interval, 26);

  struct Case {
    const char* name;
    std::vector<StatEntry> stats;
    std::int32_t durability;
    std::int32_t flags;
    bool repair;
    std::int32_t want_durability, want_quantity, want_interval, want_flags;
    bool repaired;
  };
  const Case kCases[] = {
      {"durability steps, interval at least 125",
       {{252, 0, 100}},
       5,
       0,
       false,
       6,
       5,
       125,
       0,
       false},
      {"durability at its limit: applies unchanged, the quantity waits",
       {{252, 0, 100}, {253, 0, 50}},
       10,
       0,
       false,
       10,
       5,
       0,
       0,
       false},
      {"no durability stat: the quantity steps", {{253, 0, 50}}, 5, 0, false, 5, 6, 125, 0, false},
      {"a slow quantity step", {{253, 0, 10}}, 5, 0, false, 5, 6, 251, 0, false},
      {"broken: the quantity steps and repairs",
       {{252, 0, 100}, {253, 0, 50}},
       0,
       kItemBroken,
       true,
       10,
       6,
       125,
       kItemRepaired,
       true},
      {"broken without repair",
       {{252, 0, 100}, {253, 0, 50}},
       0,
       kItemBroken,
       false,
       0,
       6,
       125,
       kItemBroken,
       false},
      {"nothing to replenish", {}, 5, 0, true, 5, 5, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item item = javelins;
    item.stats = c.stats;
    item.durability = c.durability;
    item.flags = c.flags;
    item.replenish_interval = 77;
    EXPECT_EQ(replenish_step(game_.items, item, c.repair), c.repaired);
    EXPECT_EQ(item.durability, c.want_durability);
    EXPECT_EQ(item.quantity, c.want_quantity);
    EXPECT_EQ(item.replenish_interval, c.want_interval);
    EXPECT_EQ(item.flags, c.want_flags);
  }
  // A full stack is at its limit too; a negative quantity counts as 0 and is written back.
  Item full = javelins;
  full.stats = {{253, 0, 50}};
  full.quantity = 40;
  EXPECT_FALSE(replenish_step(game_.items, full, false));
  EXPECT_EQ(full.quantity, 40);
  EXPECT_EQ(full.replenish_interval, 0);
  full.quantity = -3;
  replenish_step(game_.items, full, false);
  EXPECT_EQ(full.quantity, 1);
}

TEST_F(ItemRequirements, QuestItems) {
  CharacterRecord hero;
  hero.quests.status = {0, -1, 0};
  set_quest_flag(hero.quests.difficulties[1], 9, 5, true);
  set_quest_flag(hero.quests.difficulties[0], 20, 5, true);
  set_quest_flag(hero.quests.difficulties[1], 37, 8, true);
  EXPECT_FALSE(quest_item_usable(hero, "ass"));
  EXPECT_TRUE(quest_item_usable(hero, "xyz"));  // only difficulty 0 has it
  EXPECT_FALSE(quest_item_usable(hero, "tr2"));
  set_quest_flag(hero.quests.difficulties[1], 37, 7, true);
  EXPECT_TRUE(quest_item_usable(hero, "tr2"));
  EXPECT_FALSE(quest_item_usable(hero, "key"));
  EXPECT_FALSE(quest_item_usable(hero, "tr"));
  EXPECT_FALSE(quest_item_usable(hero, "tr2 "));
  hero.quests.status = {0, 0, 0};
  EXPECT_FALSE(quest_item_usable(hero, "xyz"));
  EXPECT_TRUE(quest_item_usable(hero, "ass"));
}

}  // namespace
}  // namespace krv::game
