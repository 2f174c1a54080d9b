// Loot on an ASCII-map level of one room with a direction field leading to the drop's cell.
#include "game/fight/loot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/object_rules.hpp"
#include "game/items/create_item.hpp"
#include "game/items/treasure.hpp"
#include "game/level/level.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/sound_queue.hpp"
#include "support/ascii_level.hpp"
#include "support/item_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

using rules::Drop;
using rules::Rng;

constexpr std::int32_t kFlippy = 11;
constexpr std::int32_t kSwordDrop = 12;
constexpr std::int32_t kGoldSound = 13;
constexpr std::int32_t kPickupSound = 14;

TreasureClass one_of(const std::string& code, std::int32_t picks = -1) {
  TreasureClass tc;
  tc.picks = picks;
  tc.entries = {{code, 1}};
  return tc;
}

// An 8 x 8-tile floor level holding one room, the item tables with a flippy file for every base
// and gold, monster classes 0 to 3, and a hero in the middle of the room.
struct LootWorld {
  LootWorld() : map(test::floor_level(8, 8)) {
    test::add_room(map.level, 0, 0, 8, 8);
    slot = &map.level;
    game.items = test::make_item_tables();
    test::add_equipment_rows(game.items);
    for (auto& [code, base] : game.items.base_items) base.flippyfile = "flp" + code;
    game.items.base_items["gld"].flippyfile = "flpgold";
    game.items.base_items["ssd"].dropsound = "item_sword";
    game.items.base_items["ssd"].dropsfxframe = 12;
    game.items.base_items["key"].flippyfile.clear();
    game.sound_ids = {{"item_flippy", kFlippy},
                      {"item_sword", kSwordDrop},
                      {"item_gold", kGoldSound},
                      {"item_pickup", kPickupSound}};
    game.expfield = test::centre_direction_field();
    auto& tcs = game.items.treasure_classes;
    tcs["normal"] = one_of("ssd");
    tcs["champion"] = one_of("qui");
    tcs["unique"] = one_of("stf");
    tcs["quest"] = one_of("rin");
    tcs["super"] = one_of("jav");
    tcs["gold"] = one_of("gld");
    tcs["six gold"] = one_of("gld", 6);
    // "normal" moves up to "upgraded" for a monster of level 5 or more.
    tcs["normal"].group = 1;
    tcs["normal"].level = 1;
    tcs["normal"].next = "upgraded";
    tcs["upgraded"] = one_of("uax");
    tcs["upgraded"].group = 1;
    tcs["upgraded"].level = 5;
    game.mon_stats.resize(4);
    for (MonStatsRow& row : game.mon_stats) {
      for (auto& d : row.difficulty) d.treasure_class1 = "normal";
      row.treasure_class2 = {"champion", "champion", "champion"};
      row.treasure_class3 = {"unique", "unique", "unique"};
    }
    game.mon_stats[1].tc_quest_id = 2;
    game.mon_stats[1].tc_quest_cp = 4;
    game.mon_stats[1].treasure_class4 = {"quest", "quest", "quest"};
    game.mon_stats[2].boss = true;
    game.mon_stats[3].no_ratio = true;
    game.super_uniques.resize(1);
    game.super_uniques[0].tc = {"super", "super", ""};

    hero.character.class_data.status = kExpansionHero;
    hero.stats[kHeroLevel] = 10;
    hero.motion.x = to_subtile_fixed(4.0f);
    hero.motion.y = to_subtile_fixed(4.0f);
    sounds.game = &game;
    loot.game = &game;
    loot.current_level = &slot;
    loot.sound_queue = &sounds;
    loot.hero = &hero;
    loot.hero_position = &hero.motion;
  }

  Monster monster(std::int32_t class_id, float x = 2.0f, float y = 2.0f) const {
    Monster m;
    m.class_id = class_id;
    m.stats.level = 10;
    m.rng = Rng(1234);
    m.motion.x = to_subtile_fixed(x);
    m.motion.y = to_subtile_fixed(y);
    return m;
  }

  void set_difficulty(std::int32_t d) {
    hero.character.class_data.quests.status = {0, 0, 0};
    hero.character.class_data.quests.status[static_cast<std::size_t>(d)] = -128;
  }

  std::vector<std::string> dropped_codes() const {
    std::vector<std::string> out;
    for (const GroundItem& g : loot.ground_items) out.push_back(g.item.code);
    return out;
  }

  GameData game;
  test::AsciiLevel map;
  Level* slot = nullptr;
  SoundQueue sounds;
  Fight::Hero hero;
  Loot loot;
};

TEST(LootDrop, ChoosesTheMonstersClass) {
  struct Case {
    const char* name;
    std::int32_t class_id;
    MonsterRank rank;
    std::int32_t super_unique;
    std::int32_t difficulty;
    std::int32_t level;
    std::int32_t quest_flag;  // flag of quest 2 set in the difficulty; -1 none
    const char* code;
  };
  const Case kCases[] = {
      {"normal", 0, MonsterRank::kNormal, -1, 0, 10, -1, "ssd"},
      {"champion", 0, MonsterRank::kChampion, -1, 0, 10, -1, "qui"},
      {"unique", 0, MonsterRank::kUnique, -1, 0, 10, -1, "stf"},
      {"super unique", 0, MonsterRank::kSuperUnique, 0, 0, 10, -1, "jav"},
      {"super unique without a class in hell takes its rank's", 0, MonsterRank::kUnique, 0, 2, 1,
       -1, "stf"},
      {"super unique index past the table", 0, MonsterRank::kNormal, 5, 0, 10, -1, "ssd"},
      {"quest class while the quest is open", 1, MonsterRank::kNormal, -1, 0, 10, -1, "rin"},
      {"quest done (flag 15)", 1, MonsterRank::kNormal, -1, 0, 10, 15, "ssd"},
      {"quest done (flag 1)", 1, MonsterRank::kNormal, -1, 0, 10, 1, "ssd"},
      {"quest done (TCQuestCP 4)", 1, MonsterRank::kNormal, -1, 0, 10, 4, "ssd"},
      {"another flag keeps the quest class", 1, MonsterRank::kNormal, -1, 0, 10, 3, "rin"},
      {"super unique of a quest row takes the quest class", 1, MonsterRank::kSuperUnique, 0, 0, 10,
       -1, "rin"},
      {"super unique of a quest row, quest done (flag 15)", 1, MonsterRank::kSuperUnique, 0, 0, 10,
       15, "jav"},
      {"super unique of a quest row, quest done (flag 1)", 1, MonsterRank::kSuperUnique, 0, 0, 10,
       1, "jav"},
      {"super unique of a quest row, quest done (TCQuestCP 4)", 1, MonsterRank::kSuperUnique, 0, 0,
       10, 4, "jav"},
      {"super unique of a quest row in nightmare takes the quest class", 1,
       MonsterRank::kSuperUnique, 0, 1, 10, -1, "rin"},
      {"no upgrade in difficulty 0", 0, MonsterRank::kNormal, -1, 0, 10, -1, "ssd"},
      {"upgrade in nightmare", 0, MonsterRank::kNormal, -1, 1, 10, -1, "uax"},
      {"no upgrade below the next class's level", 0, MonsterRank::kNormal, -1, 1, 4, -1, "ssd"},
      {"boss never upgrades", 2, MonsterRank::kNormal, -1, 2, 10, -1, "ssd"},
      {"noRatio never upgrades", 3, MonsterRank::kNormal, -1, 1, 10, -1, "ssd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LootWorld w;
    w.set_difficulty(c.difficulty);
    if (c.quest_flag >= 0) {
      set_quest_flag(
          w.hero.character.class_data.quests.difficulties[static_cast<std::size_t>(c.difficulty)],
          2, c.quest_flag, true);
    }
    Monster m = w.monster(c.class_id);
    m.rank = c.rank;
    m.super_unique = c.super_unique;
    m.stats.level = c.level;
    Rng rng(7);
    w.loot.drop(m, rng, 100, 1, 1, 0, 0);
    EXPECT_EQ(w.dropped_codes(), std::vector<std::string>{c.code});
    // One pick of a one-entry class: no draw on the monster's generator.
    EXPECT_EQ(m.rng, Rng(1234));
  }
}

TEST(LootDrop, QuestBitsOutsideTheBlockCountAsUnset) {
  LootWorld w;
  // Bit 2 * 16 - 40 is negative: not set, so the quest class stays.
  w.game.mon_stats[1].tc_quest_cp = -40;
  set_quest_flag(w.hero.character.class_data.quests.difficulties[0], 0, 0, true);
  Rng rng(7);
  Monster m = w.monster(1);
  w.loot.drop(m, rng, 100, 1, 1, 0, 0);
  EXPECT_EQ(w.dropped_codes(), std::vector<std::string>{"rin"});
  // A negative TCQuestCP inside the block reads the bit it names: 2 * 16 - 20 = quest 0 flag 12.
  LootWorld v;
  v.game.mon_stats[1].tc_quest_cp = -20;
  set_quest_flag(v.hero.character.class_data.quests.difficulties[0], 0, 12, true);
  Monster n = v.monster(1);
  v.loot.drop(n, rng, 100, 1, 1, 0, 0);
  EXPECT_EQ(v.dropped_codes(), std::vector<std::string>{"ssd"});
}

TEST(LootDropItem, GoldTakesTwoStepsTheFirstSeedingItsGenerator) {
  LootWorld w;
  Rng rng(99);
  Rng want = rng;
  const Rng gold_rng(want.next());
  want.next();
  Rng roll = gold_rng;
  const std::int64_t base = roll_gold_amount(10, 0, roll);
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"gld", 0, 0, 0, 0}, 2.0f, 2.0f, 10, rng, 5, false, 50, nullptr));
  EXPECT_EQ(rng, want);
  ASSERT_EQ(w.loot.ground_items.size(), 1u);
  const GroundItem& g = w.loot.ground_items[0];
  EXPECT_EQ(g.gold, base * 150 / 100);
  EXPECT_EQ(g.name, std::to_string(base * 150 / 100) + " Gold");
  EXPECT_EQ(g.item.code, "gld");
  EXPECT_EQ(g.id, 0);
  // A fixed amount is used as it is.
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"gld", 0, 77, 0, 0}, 2.0f, 2.0f, 10, rng, 5, false, 50, nullptr));
  EXPECT_EQ(w.loot.ground_items.back().gold, 77);
  EXPECT_EQ(w.loot.ground_items.back().name, "77 Gold");
}

TEST(LootDropItem, GoldProductIsSaturatedNotWrapped) {
  LootWorld w;
  Rng rng(3);
  // At level 1000 the pile is at least 1000, so the bonus takes it past 32 bits.
  ASSERT_TRUE(w.loot.drop_item(Drop{"gld", 0, 0, 0, 0}, 2.0f, 2.0f, 1000, rng, 5, false, 2147483000,
                               nullptr));
  EXPECT_EQ(w.loot.ground_items[0].gold, 2147483647);
  // A bonus of -100 or below leaves nothing of a rolled pile.
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"gld", 0, 0, 0, 0}, 2.0f, 2.0f, 10, rng, 5, false, -100, nullptr));
  EXPECT_EQ(w.loot.ground_items[1].gold, 0);
}

TEST(LootDropItem, ItemTakesTwoStepsAndAClassicHeroRollsTheQualityAnyway) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "expansion");
    LootWorld w;
    w.hero.character.class_data.status = classic ? 0 : kExpansionHero;
    Rng rng(4242);
    Rng want = rng;
    Rng seed_rng(want.next());
    Rng roll_rng(want.next());
    if (classic) roll_quality(w.game.items, "ssd", 10, roll_rng, true, true);
    Item expected;
    std::vector<bool> uniques;
    create_item(expected, w.game.items, "ssd", 10, kNormal, roll_rng, &seed_rng, &uniques, false, 0,
                0, classic);
    set_replenish_interval(w.game.items, expected);
    ASSERT_TRUE(
        w.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, 2.0f, 2.0f, 10, rng, 5, false, 0, nullptr));
    EXPECT_EQ(rng, want);
    ASSERT_EQ(w.loot.ground_items.size(), 1u);
    Item got = w.loot.ground_items[0].item;
    EXPECT_TRUE(got.identified);
    EXPECT_EQ(got.id, 0);
    got.id = expected.id;
    expected.identified = true;
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(w.loot.ground_items[0].name.empty());
  }
}

TEST(LootDropItem, SoundsAtTheTickAndAtTheDropFrame) {
  LootWorld w;
  Rng rng(5);
  ASSERT_TRUE(w.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, 2.0f, 2.0f, 10, rng, 1000, false, 0,
                               nullptr));
  const GroundItem& g = w.loot.ground_items[0];
  ASSERT_EQ(w.sounds.events.size(), 2u);
  EXPECT_EQ(w.sounds.events[0], (SoundEvent{1000, kFlippy, g.x, g.y, 0, 0, false}));
  EXPECT_EQ(w.sounds.events[1], (SoundEvent{1480, kSwordDrop, g.x, g.y, 0, 0, false}));
  // Without a flippy file nothing reaches the ground, and no id is spent.
  ASSERT_TRUE(w.loot.drop_item(Drop{"key", kNormal, 0, 0, 0}, 2.0f, 2.0f, 10, rng, 1000, false, 0,
                               nullptr));
  EXPECT_EQ(w.loot.ground_items.size(), 1u);
  EXPECT_EQ(w.loot.next_id, 1);
}

TEST(LootDrop, SixthPickGetsNoGoldBonus) {
  LootWorld w;
  w.game.mon_stats[0].difficulty[0].treasure_class1 = "six gold";
  Rng rng(31);
  Rng want = rng;
  std::vector<std::int32_t> expected;
  for (int n = 0; n < 6; ++n) {
    Rng gold_rng(want.next());
    want.next();
    const std::int64_t a = roll_gold_amount(10, 0, gold_rng);
    expected.push_back(static_cast<std::int32_t>(n + 1 < 6 ? a * 200 / 100 : a));
  }
  Monster m = w.monster(0);
  w.loot.drop(m, rng, 100, 1, 1, 0, 100);
  // Six picks of a positive count draw on the monster's own generator.
  EXPECT_NE(m.rng, Rng(1234));
  std::vector<std::int32_t> got;
  for (const GroundItem& g : w.loot.ground_items) got.push_back(g.gold);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(rng, want);
}

TEST(LootDropSpot, SearchesAroundTheCellBelowAndRight) {
  LootWorld w;
  // Start cell (10, 10); the centre is (12, 13).
  const DropSpot free = w.loot.drop_spot(2.0f, 2.0f, nullptr);
  EXPECT_TRUE(free.found);
  EXPECT_EQ(free.level, &w.map.level);
  EXPECT_FLOAT_EQ(free.x, 12.5f / 5);
  EXPECT_FLOAT_EQ(free.y, 13.5f / 5);
  // A ground item on the centre: the first ring's nearest cell found first, (11, 13).
  GroundItem g;
  g.item.code = "ssd";
  g.x = 12.5f / 5;
  g.y = 13.5f / 5;
  w.loot.ground_items.push_back(g);
  const DropSpot beside = w.loot.drop_spot(2.0f, 2.0f, nullptr);
  EXPECT_TRUE(beside.found);
  EXPECT_FLOAT_EQ(beside.x, 11.5f / 5);
  EXPECT_FLOAT_EQ(beside.y, 13.5f / 5);
  EXPECT_FLOAT_EQ(w.loot.drop_point(2.0f, 2.0f, nullptr).x, 11.5f / 5);
}

TEST(LootDropSpot, WallsAndUnreachableCells) {
  LootWorld w;
  // Wall on the centre and around it except (13, 13); the walk from (13, 13) steps left onto
  // the wall, so it is unreachable, and the first reachable ring-2 cell is taken.
  const auto wall = [&](int x, int y) {
    w.map.level.collision[static_cast<std::size_t>(y * 40 + x)] = 1;
  };
  for (int y = 12; y <= 14; ++y) {
    for (int x = 11; x <= 13; ++x) wall(x, y);
  }
  w.map.level.collision[13 * 40 + 13] = 0;
  const DropSpot spot = w.loot.drop_spot(2.0f, 2.0f, nullptr);
  ASSERT_TRUE(spot.found);
  // Ring 2: rows 11..15 at x = 10 come first; (10, 13) is at distance 2.
  EXPECT_FLOAT_EQ(spot.x, 10.5f / 5);
  EXPECT_FLOAT_EQ(spot.y, 13.5f / 5);
}

TEST(LootDropSpot, NoRoomsAndNoCellAnywhere) {
  LootWorld w;
  Level bare;
  const DropSpot exact = w.loot.drop_spot(3.3f, 4.4f, &bare);
  EXPECT_TRUE(exact.found);
  EXPECT_EQ(exact.level, &bare);
  EXPECT_FLOAT_EQ(exact.x, 3.3f);
  EXPECT_FLOAT_EQ(exact.y, 4.4f);
  Rng rng(1);
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, 3.3f, 4.4f, 10, rng, 0, false, 0, &bare));
  ASSERT_EQ(w.loot.other_levels[&bare].size(), 1u);
  EXPECT_FLOAT_EQ(w.loot.other_levels[&bare][0].x, 3.3f);
  EXPECT_TRUE(w.sounds.events.empty());

  // Every cell blocked: no ring yields a cell, and the centre, inside the room, is used.
  std::fill(w.map.level.collision.begin(), w.map.level.collision.end(), std::uint16_t{1});
  const DropSpot centre = w.loot.drop_spot(2.0f, 2.0f, nullptr);
  EXPECT_TRUE(centre.found);
  EXPECT_FLOAT_EQ(centre.x, 12.5f / 5);
  EXPECT_FLOAT_EQ(centre.y, 13.5f / 5);

  // Outside every room the centre is 39: nothing is found and drop_item makes no draw.
  LootWorld v;
  EXPECT_FALSE(v.loot.drop_spot(-3.0f, -3.0f, nullptr).found);
  Rng before = rng;
  EXPECT_FALSE(
      v.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, -3.0f, -3.0f, 10, rng, 0, false, 0, nullptr));
  EXPECT_EQ(rng, before);
  EXPECT_TRUE(v.loot.ground_items.empty());
  const LevelDropPoint p = v.loot.drop_spot_or_point(-3.0f, -3.0f, nullptr);
  EXPECT_EQ(p.level, &v.map.level);
  EXPECT_FLOAT_EQ(p.x, -3.0f);
  EXPECT_FLOAT_EQ(v.loot.drop_point(-3.0f, -3.0f, nullptr).y, -3.0f);
}

TEST(LootPickUp, GoldPiles) {
  struct Case {
    const char* name;
    std::int64_t gold;  // the hero's gold, level 10 (limit 100000)
    std::int32_t pile;
    std::int32_t members;  // party members with room to spare; -1: no party hook
    std::int32_t no_share;
    std::int64_t hero_after;
    std::int64_t member_after;
    std::int32_t pile_after;  // 0: removed
    bool sound;
  };
  const Case kCases[] = {
      {"room for 300 of 1000", 99700, 1000, -1, 0, 100000, 0, 700, true},
      {"no room, no party: untouched", 100000, 1000, -1, 0, 100000, 0, 1000, false},
      {"all taken", 0, 1000, -1, 0, 1000, 0, 0, true},
      {"shared with two members", 0, 900, 2, 0, 300, 300, 0, true},
      {"not shared", 0, 900, 2, 1, 900, 0, 0, true},
      {"an empty party", 0, 900, 0, 0, 900, 0, 0, true},
      {"members take while the hero is full", 100000, 900, 2, 0, 100000, 300, 300, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LootWorld w;
    w.hero.stats[kHeroGoldCarried] = c.gold;
    std::vector<Fight::Hero> members(static_cast<std::size_t>(std::max(c.members, 0)));
    for (auto& m : members) m.stats[kHeroLevel] = 1;
    if (c.members >= 0) {
      w.loot.party = [&] {
        std::vector<Fight::Hero*> out;
        for (auto& m : members) out.push_back(&m);
        return out;
      };
    }
    Rng rng(2);
    ASSERT_TRUE(
        w.loot.drop_item(Drop{"gld", 0, c.pile, 0, 0}, 2.0f, 2.0f, 1, rng, 0, false, 0, nullptr));
    w.loot.ground_items[0].no_share = c.no_share;
    w.sounds.events.clear();
    w.loot.pick_up(0, 3);
    EXPECT_EQ(w.hero.stats[kHeroGoldCarried], c.hero_after);
    for (const auto& m : members) EXPECT_EQ(m.stats[kHeroGoldCarried], c.member_after);
    if (c.pile_after == 0) {
      EXPECT_TRUE(w.loot.ground_items.empty());
    } else {
      ASSERT_EQ(w.loot.ground_items.size(), 1u);
      EXPECT_EQ(w.loot.ground_items[0].gold, c.pile_after);
      EXPECT_EQ(w.loot.ground_items[0].name, std::to_string(c.pile_after) + " Gold");
    }
    if (c.sound) {
      ASSERT_EQ(w.sounds.events.size(), 1u);
      EXPECT_EQ(w.sounds.events[0], (SoundEvent{0, kGoldSound, 4.0f, 4.0f, 0, 0, false}));
    } else {
      EXPECT_TRUE(w.sounds.events.empty());
    }
  }
}

TEST(LootPickUp, ItemsGoToTheInventoryOrStayWithAMessage) {
  LootWorld w;
  Rng rng(8);
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"qui", kNormal, 0, 0, 0}, 2.0f, 2.0f, 1, rng, 0, false, 0, nullptr));
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, 2.0f, 2.0f, 1, rng, 0, false, 0, nullptr));
  const std::string sword_name = w.loot.ground_items[1].name;
  // A one-cell grid for class 0: the armour fits nowhere but is worn (no wearer blocks it); a
  // full grid then turns the sword away.
  w.game.inventory_layouts[0].grid_x = 1;
  w.game.inventory_layouts[0].grid_y = 1;
  w.hero.character.items.push_back(test::backpack_item("rin", 0, 0, 90));
  std::vector<std::pair<std::string, std::int32_t>> messages;
  w.loot.message = [&](std::string_view text, std::int32_t value) {
    messages.emplace_back(std::string(text), value);
  };
  w.sounds.events.clear();
  test::StreamCapture out(1);
  w.loot.pick_up(1, 6);
  const std::string log = out.finish();
  EXPECT_EQ(w.loot.ground_items.size(), 2u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (std::pair<std::string, std::int32_t>{"amazon_cantcarry_1", 6}));
  EXPECT_NE(log.find("no room for " + sword_name + "\n"), std::string::npos) << log;
  EXPECT_TRUE(w.sounds.events.empty());
  // Outside the list: nothing.
  w.loot.pick_up(2, 0);
  w.loot.pick_up(-1, 0);
  EXPECT_EQ(w.loot.ground_items.size(), 2u);
  EXPECT_EQ(w.hero.character.items.size(), 1u);
}

TEST(LootPickUp, APlacedItemLeavesTheGroundWithItsSound) {
  LootWorld w;
  Rng rng(8);
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"rin", kNormal, 0, 0, 0}, 2.0f, 2.0f, 1, rng, 0, false, 0, nullptr));
  w.sounds.events.clear();
  w.loot.pick_up(0, 0);
  EXPECT_TRUE(w.loot.ground_items.empty());
  ASSERT_EQ(w.hero.character.items.size(), 1u);
  EXPECT_EQ(w.hero.character.items[0].code, "rin");
  ASSERT_EQ(w.sounds.events.size(), 1u);
  EXPECT_EQ(w.sounds.events[0].sound, kPickupSound);
  EXPECT_EQ(w.sounds.events[0].tick, 0u);
}

TEST(LootLevels, SetLevelAndBackKeepsTheListsAndIds) {
  LootWorld w;
  w.loot.set_level(&w.map.level);
  Rng rng(8);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(
        w.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, 2.0f, 2.0f, 1, rng, 0, false, 0, nullptr));
  }
  const std::vector<GroundItem> here = w.loot.ground_items;
  Level other;
  w.loot.set_level(&other);
  EXPECT_TRUE(w.loot.ground_items.empty());
  Item item;
  item.code = "qui";
  w.loot.put_item(item, 1.0f, 1.0f, 0);
  ASSERT_EQ(w.loot.ground_items.size(), 1u);
  EXPECT_EQ(w.loot.ground_items[0].id, 2);
  EXPECT_EQ(w.loot.ground_items[0].item.storage, 3);
  w.loot.set_level(&w.map.level);
  EXPECT_EQ(w.loot.ground_items, here);
  EXPECT_EQ(w.loot.other_levels.at(&other).size(), 1u);
  w.loot.set_level(&w.map.level);
  EXPECT_EQ(w.loot.ground_items, here);
  EXPECT_EQ(w.loot.next_id, 3);
}

TEST(LootLevels, ItemsLaidBeforeAnyLevelWasSetStayWithTheCurrentLevel) {
  LootWorld w;
  Rng rng(8);
  ASSERT_TRUE(
      w.loot.drop_item(Drop{"ssd", kNormal, 0, 0, 0}, 2.0f, 2.0f, 1, rng, 0, false, 0, nullptr));
  Level other;
  w.loot.set_level(&other);
  w.loot.set_level(&w.map.level);
  EXPECT_EQ(w.loot.ground_items.size(), 1u);
}

TEST(LootDrop, EqualStatesDropEqualItems) {
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    LootWorld a;
    LootWorld b;
    a.game.mon_stats[0].difficulty[0].treasure_class1 = "mixed";
    b.game.mon_stats[0].difficulty[0].treasure_class1 = "mixed";
    TreasureClass mixed;
    mixed.picks = 3;
    mixed.entries = {{"ssd", 3}, {"gld", 2}, {"qui", 2}, {"rin", 1}};
    a.game.items.treasure_classes["mixed"] = mixed;
    b.game.items.treasure_classes["mixed"] = mixed;
    Monster m = a.monster(0);
    m.rng = Rng(seed * 2654435761u);
    Rng ra(seed);
    Rng rb(seed);
    Monster n = m;
    a.loot.drop(m, ra, 40, 1, 1, 100, 50);
    b.loot.drop(n, rb, 40, 1, 1, 100, 50);
    ASSERT_EQ(ra, rb) << seed;
    ASSERT_EQ(m.rng, n.rng) << seed;
    ASSERT_EQ(a.loot.ground_items, b.loot.ground_items) << seed;
    ASSERT_EQ(a.sounds.events, b.sounds.events) << seed;
  }
}

}  // namespace
}  // namespace krv::game
