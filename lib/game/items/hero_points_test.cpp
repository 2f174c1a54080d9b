// Stat and skill points, refills, identifying and the personalize and quest-item tests.
#include "game/items/hero_points.hpp"

#include <gtest/gtest.h>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

TEST(SpendStatPoints, Cases) {
  ClassStats gains;
  gains.life_per_vitality = 12;
  gains.stamina_per_vitality = 4;
  gains.mana_per_magic = 6;
  struct Case {
    const char* name;
    std::int32_t attribute;
    std::int64_t unspent;
    std::int64_t asked;
    std::int64_t spent;
    HeroStatRecord after;  // from a record of zeros with `unspent` points
  };
  const auto with = [](std::initializer_list<std::pair<std::size_t, std::int64_t>> v) {
    HeroStatRecord r{};
    for (const auto& [i, x] : v) r[i] = x;
    return r;
  };
  const Case kCases[] = {
      {"more asked than held", 0, 3, 5, 3, with({{kHeroStrength, 3}})},
      {"nothing held", 0, 0, 5, 0, with({})},
      {"a negative ask", 2, 3, -1, 0, with({{kHeroStatPoints, 3}})},
      {"vitality", 3, 2, 2, 2,
       with({{kHeroVitality, 2}, {kHeroLife, 1536}, {kHeroMaxLife, 1536}, {kHeroStamina, 512},
             {kHeroMaxStamina, 512}})},
      {"energy", 1, 5, 1, 1,
       with({{kHeroEnergy, 1}, {kHeroStatPoints, 4}, {kHeroMana, 384}, {kHeroMaxMana, 384}})},
      {"dexterity", 2, 1, 1, 1, with({{kHeroDexterity, 1}})},
      {"attribute 4", 4, 3, 1, 0, with({{kHeroStatPoints, 3}})},
      {"attribute -1", -1, 3, 1, 0, with({{kHeroStatPoints, 3}})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeroStatRecord r{};
    r[kHeroStatPoints] = c.unspent;
    EXPECT_EQ(spend_stat_points(r, c.attribute, c.asked, gains), c.spent);
    EXPECT_EQ(r, c.after);
  }
}

TEST(RefillLifeAndMana, NeverLowers) {
  HeroStatRecord r{};
  r[kHeroLife] = 300;
  r[kHeroMaxLife] = 256;
  r[kHeroMana] = 100;
  r[kHeroMaxMana] = 256;
  r[kHeroStamina] = 1;
  r[kHeroMaxStamina] = 99;
  refill_life_and_mana(r);
  EXPECT_EQ(r[kHeroLife], 300);
  EXPECT_EQ(r[kHeroMana], 256);
  EXPECT_EQ(r[kHeroStamina], 1);
}

TEST(SkillPoints, RequirementsAndPrerequisites) {
  ClassSkillTree tree;
  tree[2] = {ClassSkill{}, ClassSkill{}};
  tree[2][0].reqlevel = 1;
  tree[2][0].maxlvl = 2;
  tree[2][1].reqlevel = 6;
  tree[2][1].prerequisite = {-1, 0, -1};
  std::vector<std::uint8_t> levels = {0, 0};
  struct Case {
    const char* name;
    std::int32_t class_index;
    std::int32_t position;
    std::int32_t hero_level;
    bool result;
  };
  const Case kBefore[] = {
      {"prerequisite without a point", 2, 1, 10, false},
      {"first skill", 2, 0, 1, true},
      {"class outside 0..6", 7, 0, 10, false},
      {"negative class", -1, 0, 10, false},
      {"negative position", 2, -1, 10, false},
      {"position past the list", 2, 2, 10, false},
      {"another class's empty list", 3, 0, 10, false},
  };
  for (const Case& c : kBefore) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(can_raise_skill(tree, c.class_index, c.position, levels, c.hero_level), c.result);
  }
  levels[0] = 1;
  EXPECT_TRUE(can_raise_skill(tree, 2, 1, levels, 6));
  EXPECT_FALSE(can_raise_skill(tree, 2, 1, levels, 5));
  levels[0] = 2;
  EXPECT_FALSE(can_raise_skill(tree, 2, 0, levels, 99));  // at its maximum
  // A level list shorter than the tree: nothing to raise.
  EXPECT_FALSE(can_raise_skill(tree, 2, 1, std::span<const std::uint8_t>(levels).first(1), 10));

  HeroStatRecord r{};
  r[kHeroLevel] = 6;
  r[kHeroSkillPoints] = 1;
  EXPECT_TRUE(spend_skill_point(tree, 2, 1, levels, r));
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(r[kHeroSkillPoints], 0);
  EXPECT_FALSE(spend_skill_point(tree, 2, 1, levels, r));  // no point left
  r[kHeroSkillPoints] = 1;
  // The low 32 bits of the level count: 2^32 + 6 reads as 6, 2^32 + 1 as 1.
  r[kHeroLevel] = (std::int64_t{1} << 32) + 1;
  EXPECT_FALSE(spend_skill_point(tree, 2, 1, levels, r));
  r[kHeroLevel] = (std::int64_t{1} << 32) + 6;
  EXPECT_TRUE(spend_skill_point(tree, 2, 1, levels, r));
}

TEST(IdentifyAll, WornBackpackAndCubeOnly) {
  std::vector<Item> list(6);
  list[0].storage = 1;                  // worn
  list[1].page = 1;                     // backpack
  list[2].page = 4;                     // cube
  list[3].page = 5;                     // stash
  list[4].storage = 2;                  // belt
  list[5].page = 1;
  list[5].identified = true;
  EXPECT_EQ(identify_all(list), 3);
  const bool expected[] = {true, true, true, false, false, true};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].identified, expected[i]) << i;
  EXPECT_EQ(identify_all(list), 0);
}

TEST(ItemServices, PersonalizeAndQuestItems) {
  ItemTables items = test::make_item_tables();
  test::add_equipment_rows(items);
  items.base_item_stats["ssd"].wclass = "1hs";
  items.base_item_stats["aqv"].wclass = "bow";
  items.base_item_stats["qui"].wclass = "x";
  items.base_item_stats["key"].quest = true;
  test::add_base(items, "gld", "gold", 0, BaseItemStats{});
  items.item_types["ques"] = ItemType{};
  test::add_base(items, "qqq", "ques", 0, BaseItemStats{});
  const auto item = [](const char* code) {
    Item i;
    i.code = code;
    return i;
  };
  Item broken = item("ssd");
  broken.flags = kItemBroken;
  Item barred = item("ssd");
  barred.flags = kItemNoPersonalize;
  Item named = item("ssd");
  named.personalized = true;
  Item refused = item("ssd");
  refused.no_personalize = true;
  struct Case {
    const char* name;
    Item item;
    bool personalize;
    bool not_quest;
  };
  const Case kCases[] = {
      {"a sword", item("ssd"), true, true},
      {"gold", item("gld"), false, true},
      {"a quiver", item("aqv"), false, true},
      {"one-letter weapon class", item("qui"), false, true},
      {"broken", broken, false, true},
      {"flag 0x1000", barred, false, false},
      {"personalized", named, false, true},
      {"no_personalize", refused, false, true},
      {"unknown code", item("zzz"), false, true},
      {"quest base", item("key"), false, false},
      {"ques type", item("qqq"), false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(can_personalize(items, c.item), c.personalize);
    EXPECT_EQ(not_quest_item(items, c.item), c.not_quest);
  }
}

TEST(ItemFlags, BrokenCountsAndIdentify) {
  Item i;
  EXPECT_FALSE(i.is_broken());
  EXPECT_TRUE(i.counts());
  i.flags = kItemUnusable;
  EXPECT_FALSE(i.is_broken());
  EXPECT_FALSE(i.counts());
  i.flags = kItemBroken | 1;
  EXPECT_TRUE(i.is_broken());
  EXPECT_FALSE(i.counts());
  EXPECT_EQ(at_least_one(0), 1);
  EXPECT_EQ(at_least_one(-5), 1);
  EXPECT_EQ(at_least_one(7), 7);
}

}  // namespace
}  // namespace krv::game
