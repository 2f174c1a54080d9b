// Active items, equipment totals, set masks and bonuses, the equip order and charged skills.
#include "game/items/equipment_totals.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::backpack_item;
using test::worn_item;

constexpr std::int32_t kStatCharged = 204;

Item set_member(const test::ThreeItemSet& set, std::int32_t position, std::int32_t slot,
                std::int32_t id) {
  static const char* const kCodes[] = {"cap", "lbl", "lbt"};
  Item item = worn_item(kCodes[position], slot, id);
  item.quality = kSetQuality;
  item.set_row = set.first_row + position;
  return item;
}

class EquipmentTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.items = test::make_item_tables();
    test::add_equipment_rows(game_.items);
  }
  GameData game_;
};

TEST_F(EquipmentTotalsTest, ActiveItems) {
  Item charm = backpack_item("cm2", 0, 0, 1);
  struct Case {
    const char* name;
    Item item;
    bool active;
  };
  Item cube = charm;
  cube.page = 4;
  Item off = charm;
  off.switched_off = true;
  Item broken = worn_item("cap", 1, 1);
  broken.flags = kItemBroken;
  Item unusable = charm;
  unusable.flags = kItemUnusable;
  const Case kCases[] = {
      {"worn", worn_item("cap", 1, 1), true},
      {"worn in slot 10", worn_item("lgl", 10, 1), true},
      {"slot 11 is not worn", worn_item("ssd", 11, 1), false},
      {"charm in the backpack", charm, true},
      {"charm in the cube", cube, false},
      {"charm switched off", off, false},
      {"charm switched off by its requirements", unusable, false},
      {"broken worn item", broken, false},
      {"not a charm code", backpack_item("rin", 0, 0, 1), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item.is_active(), c.active);
  }
}

TEST_F(EquipmentTotalsTest, HandWorkedTotals) {
  game_.class_stats[1].life_per_vitality = 8;
  game_.class_stats[1].stamina_per_vitality = 4;
  game_.class_stats[1].mana_per_magic = 6;
  game_.experience = {0, 500, 1500, 3000};
  game_.resist_penalty = {0, -40, -100};

  Item armour = worn_item("qui", 3, 1);
  armour.defence = 100;
  armour.stats = {{16, 0, 50}, {31, 0, 10}, {39, 0, 25}, {7, 0, 10}, {214, 0, 16}, {3, 0, 5}};
  Item jewel;
  jewel.code = "zzz";
  jewel.stats = {{16, 0, 50}, {2, 0, 3}};
  armour.socketed_items = {jewel};
  Item ring = worn_item("rin", 6, 2);
  ring.stats = {{45, 0, 150}, {1, 0, 10}, {100, 0, 7}, {214, 0, 8}};
  Item charm = backpack_item("cm1", 0, 0, 3);
  charm.stats = {{43, 0, -400}};
  Item cube = backpack_item("cm2", 1, 0, 4);
  cube.page = 4;
  cube.stats = {{39, 0, 100}};
  Item gloves = worn_item("lgl", 10, 5);
  gloves.flags = kItemBroken;
  gloves.stats = {{39, 0, 100}};
  const std::vector<Item> items = {armour, ring, charm, cube, gloves};
  const std::vector<ExtraStat> extras = {
      {2, 4, 0}, {171, 50, 0}, {0, 100, 1}, {64, 9, 0}, {171, 20, 5}};

  CharacterRecord hero;
  hero.status = kExpansionHero;
  hero.class_byte = 8;  // class 1
  hero.quests.status = {0, -128, 0};
  set_quest_flag(hero.quests.difficulties[0], 37, 7, true);
  set_quest_flag(hero.quests.difficulties[1], 37, 7, true);
  HeroStatRecord base{};
  base[kHeroStrength] = 30;
  base[kHeroDexterity] = 41;
  base[kHeroLevel] = 2;

  const EquipmentTotals t = equipment_totals(game_, hero, items, base, extras);
  EXPECT_EQ(t.experience, 1500);
  // D = 100 x (50 + 50 + 100) / 100; A = 16 + 8; B = 50.
  // Z = 10 + (41 + 3 + 4) / 4 + 24 x 2 / 8 + 200 = 228, then 228 + 228 x 50 / 100.
  EXPECT_EQ(t.defence, 342);
  EXPECT_EQ(t.strength, 0);
  EXPECT_EQ(t.energy, 10);
  EXPECT_EQ(t.dexterity, 7);
  EXPECT_EQ(t.vitality, 5);
  EXPECT_EQ(t.item_max_life, 10);
  EXPECT_EQ(t.max_life, 10 + 5 * 8 / 4);
  EXPECT_EQ(t.max_mana, 10 * 6 / 4);
  EXPECT_EQ(t.max_stamina, 5);
  // Difficulty 1 of an expansion hero: base -40; quest 37 in two difficulties adds 20.
  EXPECT_EQ(t.raw_fire_resistance, -40 + 25 + 20);
  EXPECT_EQ(t.fire_resistance, 5);
  EXPECT_EQ(t.raw_cold_resistance, -40 - 400 + 20);
  EXPECT_EQ(t.cold_resistance, -100);
  EXPECT_EQ(t.lightning_resistance, -20);
  EXPECT_EQ(t.raw_poison_resistance, -40 + 150 + 20);
  EXPECT_EQ(t.poison_resistance, 75);
  EXPECT_EQ(t.max_poison_resistance, 75);

  // A classic hero in hell: base -50, no quest bonus.
  CharacterRecord classic = hero;
  classic.status = 0;
  classic.quests.status = {0, 0, -1};
  const EquipmentTotals c = equipment_totals(game_, classic, items, base, {});
  EXPECT_EQ(c.raw_fire_resistance, -50 + 25);
  EXPECT_EQ(c.raw_poison_resistance, -50 + 150);
  EXPECT_EQ(c.dexterity, 3);
  EXPECT_EQ(c.defence, 10 + (41 + 3) / 4 + 24 * 2 / 8 + 200);

  // Maximum resistance stats raise the cap to at most 95; no items leave the defaults.
  Item boots = worn_item("lbt", 9, 6);
  boots.stats = {{46, 0, 10}, {45, 0, 500}, {40, 0, 50}};
  const std::vector<Item> capped = {boots};
  const EquipmentTotals m = equipment_totals(game_, classic, capped, base, {});
  EXPECT_EQ(m.max_poison_resistance, 85);
  EXPECT_EQ(m.poison_resistance, 85);
  EXPECT_EQ(m.max_fire_resistance, 95);
  const EquipmentTotals none = equipment_totals(game_, classic, {}, HeroStatRecord{}, {});
  EXPECT_EQ(none.max_cold_resistance, 75);
  EXPECT_EQ(none.raw_cold_resistance, -50);
  // Level 3 + 1 is not below the table's length.
  base[kHeroLevel] = 3;
  EXPECT_EQ(equipment_totals(game_, classic, {}, base, {}).experience, -1);
}

TEST_F(EquipmentTotalsTest, SetMaskAddFuncs) {
  const test::ThreeItemSet two = test::add_three_item_set(game_.items, 2);
  const test::ThreeItemSet one = test::add_three_item_set(game_.items, 1);
  struct Case {
    const char* name;
    const test::ThreeItemSet* set;
    std::vector<std::int32_t> worn_positions;
    std::int32_t mask;  // of the member at position 0
  };
  const Case kCases[] = {
      {"add func 2, three worn: bonuses 0 and 1", &two, {0, 1, 2}, 0b11},
      {"add func 2, two worn", &two, {0, 1}, 0b1},
      {"add func 2, alone", &two, {0}, 0},
      {"add func 1 with member 1: bonus 0", &one, {0, 1}, 0b1},
      {"add func 1 with member 2: bonus 1", &one, {0, 2}, 0b10},
      {"add func 1, all", &one, {0, 1, 2}, 0b11},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> items;
    for (const std::int32_t p : c.worn_positions)
      items.push_back(set_member(*c.set, p, p + 1, p + 1));
    EXPECT_EQ(set_bonus_mask(game_, items, items[0]), c.mask);
  }
  std::vector<Item> items = {set_member(one, 0, 1, 1), set_member(one, 1, 8, 2)};
  // A member of another set does not count; an unusable member does not count.
  items.push_back(set_member(two, 2, 9, 3));
  EXPECT_EQ(set_bonus_mask(game_, items, items[0]), 0b1);
  items[1].flags = kItemUnusable;
  EXPECT_EQ(set_bonus_mask(game_, items, items[0]), 0);
  // Not worn, not of set quality, or a row outside the table: -1.
  Item stored = set_member(one, 0, 1, 1);
  stored.storage = 0;
  EXPECT_EQ(set_bonus_mask(game_, items, stored), -1);
  Item plain = set_member(one, 0, 1, 1);
  plain.quality = kUnique;
  EXPECT_EQ(set_bonus_mask(game_, items, plain), -1);
  Item outside = set_member(one, 0, 1, 1);
  outside.set_row = 1000;
  EXPECT_EQ(set_bonus_mask(game_, items, outside), -1);
}

TEST_F(EquipmentTotalsTest, SetMemberPastTheSixth) {
  const test::ThreeItemSet one = test::add_three_item_set(game_.items, 1);
  // The third row stands for a seventh member: it has no position.
  game_.items.set_items[static_cast<std::size_t>(one.first_row + 2)].set_position = -1;
  const std::vector<Item> items = {set_member(one, 0, 1, 1), set_member(one, 1, 8, 2),
                                   set_member(one, 2, 9, 3)};
  // W = 0b11; nothing is removed for it, so bonus i needs member i + 1.
  EXPECT_EQ(set_bonus_mask(game_, items, items[2]), 0b1);
  EXPECT_EQ(set_bonus_mask(game_, items, items[0]), 0b1);
  const std::vector<Item> alone = {set_member(one, 2, 9, 3)};
  EXPECT_EQ(set_bonus_mask(game_, alone, alone[0]), 0);
}

TEST_F(EquipmentTotalsTest, ItemBonusGroups) {
  const test::ThreeItemSet two = test::add_three_item_set(game_.items, 2);
  Item cap = set_member(two, 0, 1, 1);
  cap.set_bonus_stats = {{0, 0, 1}, {0, 0, 2}, {2, 0, 3}, {3, 0, 4}};
  cap.bonus_groups = 0b10011;  // groups 1, 2 and 16
  cap.bonus_counts = {2, 1, 5};
  std::vector<Item> items = {cap, set_member(two, 1, 8, 2), set_member(two, 2, 9, 3)};
  // Three worn: bits 0 and 1; group 16 would take the last entry, but bit 4 is off.
  EXPECT_EQ(set_item_bonus_stats(game_, items, items[0]),
            (std::vector<StatEntry>{{0, 0, 1}, {0, 0, 2}, {2, 0, 3}}));
  items.pop_back();
  EXPECT_EQ(set_item_bonus_stats(game_, items, items[0]),
            (std::vector<StatEntry>{{0, 0, 1}, {0, 0, 2}}));

  // A stored mask with bit 4: group 16 gets only what remains of the list.
  items[0].flags = kItemBroken;
  items[0].set_bonus_mask = 0b10000;
  EXPECT_EQ(set_item_bonus_stats(game_, items, items[0]), (std::vector<StatEntry>{{3, 0, 4}}));
  // A missing count ends the walk; a negative count takes nothing.
  items[0].bonus_counts = {2, -3};
  items[0].set_bonus_mask = 0b10011;
  EXPECT_EQ(set_item_bonus_stats(game_, items, items[0]),
            (std::vector<StatEntry>{{0, 0, 1}, {0, 0, 2}}));
  items[0].set_bonus_stats.clear();
  EXPECT_TRUE(set_item_bonus_stats(game_, items, items[0]).empty());
}

TEST_F(EquipmentTotalsTest, BrokenItemKeepsItsStoredMask) {
  const test::ThreeItemSet two = test::add_three_item_set(game_.items, 2);
  std::vector<Item> items = {set_member(two, 0, 1, 1), set_member(two, 1, 8, 2),
                             set_member(two, 2, 9, 3)};
  refresh_set_bonus_masks(game_, items);
  EXPECT_EQ(items[0].set_bonus_mask, 0b11);
  EXPECT_TRUE(items[0].worn_recorded);
  items[2].flags = kItemBroken;
  refresh_set_bonus_masks(game_, items);
  EXPECT_EQ(items[0].set_bonus_mask, 0b1);
  EXPECT_EQ(items[2].set_bonus_mask, 0b11);
  EXPECT_TRUE(items[2].worn_recorded);

  // Only worn items not yet recorded take the new mask.
  items[2].flags = 0;
  items.push_back(backpack_item("ssd", 0, 0, 4));
  items[1].worn_recorded = false;
  refresh_new_set_bonus_masks(game_, items);
  EXPECT_EQ(items[1].set_bonus_mask, 0b11);
  EXPECT_EQ(items[0].set_bonus_mask, 0b1);
  EXPECT_FALSE(items[1].worn_recorded);
  EXPECT_FALSE(items[3].worn_recorded);
}

TEST_F(EquipmentTotalsTest, WholeSetBonuses) {
  const test::ThreeItemSet first = test::add_three_item_set(game_.items, 2);
  const test::ThreeItemSet second = test::add_three_item_set(game_.items, 2);
  // The draws of one generator {0, 666}: "str" 1 to 3 (mod 3), "enr" 1 to 4 (mask 3).
  rules::Rng rng(0);
  const auto str = [&] { return static_cast<std::int32_t>(1 + rng.next() % 3); };
  const auto enr = [&] { return static_cast<std::int32_t>(1 + (rng.next() & 3)); };

  std::vector<Item> two_worn = {set_member(first, 0, 1, 1), set_member(first, 1, 8, 2)};
  const std::int32_t s1 = str();
  EXPECT_EQ(set_bonus_stats(game_, two_worn, -1), (std::vector<StatEntry>{{0, 0, s1}, {2, 0, 5}}));

  // All three of both sets: PCode2a and 2b, then the full list up to its first empty code; the
  // second set continues the same generator.
  std::vector<Item> both;
  for (std::int32_t p = 0; p < 3; ++p) both.push_back(set_member(first, p, p + 1, p + 1));
  for (std::int32_t p = 0; p < 3; ++p) both.push_back(set_member(second, p, p + 8, p + 10));
  rng = rules::Rng(0);
  const std::int32_t a1 = str();
  const std::int32_t b1 = enr();
  const std::int32_t a2 = str();
  const std::int32_t b2 = enr();
  EXPECT_EQ(set_bonus_stats(game_, both, -1), (std::vector<StatEntry>{{0, 0, a1},
                                                                      {2, 0, 5},
                                                                      {1, 0, b1},
                                                                      {0, 0, 7},
                                                                      {0, 0, a2},
                                                                      {2, 0, 5},
                                                                      {1, 0, b2},
                                                                      {0, 0, 7}}));
  // One set alone starts its own generator.
  EXPECT_EQ(set_bonus_stats(game_, both, second.set),
            (std::vector<StatEntry>{{0, 0, a1}, {2, 0, 5}, {1, 0, b1}, {0, 0, 7}}));
  EXPECT_TRUE(set_bonus_stats(game_, both, 99).empty());

  // The bonus item is the latest stamp (the later one on a tie); its mark stops the set.
  both[1].equip_stamp = 5;
  both[2].equip_stamp = 5;
  both[2].same_set_mark = true;
  EXPECT_TRUE(set_bonus_stats(game_, both, first.set).empty());
  both[1].equip_stamp = 6;
  EXPECT_EQ(set_bonus_stats(game_, both, first.set).size(), 4U);
  // Two copies of one member count once.
  std::vector<Item> copies = {set_member(first, 0, 1, 1), set_member(first, 0, 2, 2)};
  EXPECT_TRUE(set_bonus_stats(game_, copies, -1).empty());
}

TEST_F(EquipmentTotalsTest, CombinedStatList) {
  const test::ThreeItemSet set = test::add_three_item_set(game_.items, 2);
  Item cap = set_member(set, 0, 1, 1);
  cap.stats = {{0, 0, 3}};
  cap.set_bonus_stats = {{1, 0, 4}};
  cap.bonus_groups = 1;
  cap.bonus_counts = {1};
  Item jewel;
  jewel.code = "zzz";
  jewel.stats = {{2, 0, 5}};
  cap.socketed_items = {jewel};
  Item belt = set_member(set, 1, 8, 2);
  Item stored = backpack_item("ssd", 0, 0, 3);
  stored.stats = {{0, 0, 50}};
  const std::vector<Item> items = {cap, belt, stored};
  rules::Rng rng(0);
  const auto s = static_cast<std::int32_t>(1 + rng.next() % 3);
  EXPECT_EQ(equipment_stats(game_, items),
            (std::vector<StatEntry>{{0, 0, 3}, {2, 0, 5}, {1, 0, 4}, {0, 0, s}, {2, 0, 5}}));
}

TEST_F(EquipmentTotalsTest, EquipOrder) {
  const test::ThreeItemSet set = test::add_three_item_set(game_.items, 2);
  const test::ThreeItemSet other = test::add_three_item_set(game_.items, 2);
  std::vector<Item> items = {set_member(set, 2, 9, 1), set_member(set, 0, 1, 2),
                             set_member(other, 1, 8, 3), worn_item("qui", 3, 4)};
  items[3].equip_stamp = 10;
  items[0].same_set_mark = true;
  EXPECT_EQ(stamp_equip_order(items, 0), 11);
  EXPECT_FALSE(items[0].same_set_mark);
  // Body slot order: slot 1 first, then 8, then 9.
  restamp_worn_set_items(items);
  EXPECT_EQ(items[1].equip_stamp, 12);
  EXPECT_EQ(items[2].equip_stamp, 13);
  EXPECT_EQ(items[0].equip_stamp, 14);
  EXPECT_EQ(items[3].equip_stamp, 10);

  Item stash = set_member(set, 1, 0, 5);
  stash.storage = 0;
  items.push_back(stash);
  mark_same_set_items(game_.items, items, 1);
  EXPECT_TRUE(items[0].same_set_mark);
  EXPECT_TRUE(items[1].same_set_mark);
  EXPECT_FALSE(items[2].same_set_mark);
  EXPECT_FALSE(items[3].same_set_mark);
  EXPECT_TRUE(items[4].same_set_mark);
}

TEST_F(EquipmentTotalsTest, Charges) {
  const auto charge = [](std::int32_t skill, std::int32_t level, std::int32_t left,
                         std::int32_t max) {
    return StatEntry{kStatCharged, skill * 64 + level, max * 256 + left};
  };
  Item wand = worn_item("ssd", 4, 7);
  wand.stats = {charge(40, 5, 2, 3), charge(41, 1, 0, 3), charge(40, 5, 3, 3)};
  Item gem;
  gem.code = "zzz";
  gem.stats = {charge(42, 2, 1, 1)};
  wand.socketed_items = {gem};
  Item stored = backpack_item("ssd", 0, 0, 8);
  stored.stats = {charge(43, 1, 5, 5)};
  std::vector<Item> items = {wand, stored};

  const ChargedSkill fire{7, 40, 5, 2, 3};
  const ChargedSkill gem_skill{7, 42, 2, 1, 1};
  EXPECT_EQ(collect_charged_skills(items), (std::vector<ChargedSkill>{fire, gem_skill}));
  // The first entry with charges left is spent down to 0, then the next one.
  EXPECT_TRUE(use_item_charge(items, fire));
  EXPECT_EQ(items[0].stats[0].value, 3 * 256 + 1);
  EXPECT_TRUE(use_item_charge(items, fire));
  EXPECT_EQ(items[0].stats[0].value, 3 * 256);
  EXPECT_TRUE(use_item_charge(items, fire));
  EXPECT_EQ(items[0].stats[2].value, 3 * 256 + 2);
  items[0].stats[2].value = 3 * 256;
  EXPECT_FALSE(use_item_charge(items, fire));
  EXPECT_EQ(collect_charged_skills(items), (std::vector<ChargedSkill>{gem_skill}));
  // A socketed item's charge is spent through its parent's id, not through the list.
  EXPECT_FALSE(use_charge_in_list(items, gem_skill));
  EXPECT_TRUE(use_item_charge(items, gem_skill));
  EXPECT_EQ(items[0].socketed_items[0].stats[0].value, 256);
  EXPECT_TRUE(collect_charged_skills(items).empty());
  // The list form reaches an item that is not active.
  EXPECT_TRUE(use_charge_in_list(items, ChargedSkill{-1, 43, 1, 5, 5}));
  EXPECT_FALSE(use_item_charge(items, ChargedSkill{-1, 43, 1, 5, 5}));
  EXPECT_FALSE(use_item_charge(items, ChargedSkill{99, 43, 1, 5, 5}));
}

TEST_F(EquipmentTotalsTest, ArmorSpeedPenalty) {
  game_.items.base_item_stats["qui"].speed = 5;
  game_.items.base_item_stats["ssd"].speed = 20;
  EXPECT_EQ(armor_speed_penalty(game_, worn_item("qui", 3, 1)), 5);
  EXPECT_EQ(armor_speed_penalty(game_, worn_item("ssd", 4, 1)), 0);
  EXPECT_EQ(armor_speed_penalty(game_, worn_item("zzz", 4, 1)), 0);
}

}  // namespace
}  // namespace krv::game
