// The item loader on the sample installation, against values worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/item_loader.hpp"
#include "game/level/level.hpp"
#include "game/world/open_game_data.hpp"
#include "game/world/town_level_fields.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

class SampleItemTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    test::write_sample_install(dir_->path());
    auto game = open_game_data(dir_->path(), {}, false);
    ASSERT_TRUE(game);
    game_ = new GameData(std::move(*game));
    load_item_tables(*game_, *game_->stack, set_town_level_fields);
  }
  static void TearDownTestSuite() {
    delete game_;
    delete dir_;
  }

  static test::TempDir* dir_;
  static GameData* game_;
};

test::TempDir* SampleItemTables::dir_ = nullptr;
GameData* SampleItemTables::game_ = nullptr;

TEST_F(SampleItemTables, GraphicsTokensAndStartLooks) {
  const GameData& g = *game_;
  ASSERT_EQ(g.gfx_tokens.size(), 256U);
  // Hand weapons pass the slots meant for swords (a kind of hand weapon), the armour takes the
  // first free ones.
  const std::vector<std::pair<std::size_t, std::string>> named = {
      {1, "lit"},  {2, "med"},  {3, "hvy"},  {4, "qui"},  {5, "cap"},  {6, "buc"}, {11, "abw"},
      {12, "slg"}, {13, "ebw"}, {14, "ssd"}, {15, "gax"}, {16, "jav"}, {17, "bst"}};
  std::vector<std::pair<std::size_t, std::string>> got;
  for (std::size_t i = 0; i < g.gfx_tokens.size(); ++i) {
    if (!g.gfx_tokens[i].name.empty()) got.emplace_back(i, g.gfx_tokens[i].name);
  }
  EXPECT_EQ(got, named);
  EXPECT_EQ(g.gfx_tokens[11].wclass, 6);
  EXPECT_EQ(g.gfx_tokens[14].wclass, 4);
  EXPECT_EQ(g.gfx_tokens[14].wclass_2h, 5);
  EXPECT_EQ(g.gfx_tokens[14].type_row, 37);
  EXPECT_TRUE(g.gfx_tokens[6].armor_kind);
  EXPECT_FALSE(g.gfx_tokens[4].armor_kind);

  struct Case {
    std::size_t klass;
    std::array<std::uint8_t, 3> bytes_5_to_7;
  };
  // clang-format off
  const Case kCases[] = {{0, {16, 0xFF, 6}},     // javelin right, buckler as shield
                         {1, {0xFF, 0xFF, 0xFF}},  // "stf" draws as "bst": no token of its code
                         {2, {0xFF, 14, 0xFF}},    // a sword in the left hand
                         {3, {14, 0xFF, 6}},
                         {5, {11, 0xFF, 0xFF}}};
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.klass);
    const auto& look = g.start_look[c.klass];
    EXPECT_EQ((std::array<std::uint8_t, 3>{look[5], look[6], look[7]}), c.bytes_5_to_7);
    for (const std::size_t lit : {1, 2, 3, 4, 8, 9}) EXPECT_EQ(look[lit], 1);
    EXPECT_EQ(look[0], 0xFF);
  }
}

TEST_F(SampleItemTables, TreasureClasses) {
  const ItemTables& it = game_->items;
  // Five from TreasureClassEx, the three chest classes and 32 for each of the two flagged types.
  EXPECT_EQ(it.treasure_classes.size(), 72U);
  for (const char* type : {"weap", "armo"}) {
    for (int level = 3; level <= 96; level += 3) {
      const std::string name = type + std::to_string(level);
      SCOPED_TRACE(name);
      ASSERT_TRUE(it.treasure_classes.contains(name));
      EXPECT_EQ(it.treasure_classes.at(name).level, level - 3);
    }
  }
  const auto entries = [&](const std::string& name) {
    std::vector<std::pair<std::string, std::int32_t>> out;
    for (const auto& e : it.treasure_classes.at(name).entries) out.emplace_back(e.name, e.prob);
    return out;
  };
  using Entries = std::vector<std::pair<std::string, std::int32_t>>;
  EXPECT_EQ(entries("weap3"), (Entries{{"abw", 2}, {"ssd", 3}, {"jav", 1}}));
  EXPECT_EQ(entries("weap21"), (Entries{{"gax", 1}}));
  EXPECT_EQ(entries("armo3"), (Entries{{"qui", 3}, {"cap", 2}, {"buc", 2}, {"lbl", 1}}));
  EXPECT_TRUE(entries("armo6").empty());

  const TreasureClass& good = it.treasure_classes.at("Act 1 Good");
  EXPECT_EQ(entries("Act 1 Good"), (Entries{{"gax", 1}, {"qui", 1}, {"weap3", 5}}));
  EXPECT_EQ(good.entry_flags, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(good.entry_named_index, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(good.next, "Act 1 Better");
  EXPECT_EQ(it.treasure_classes.at("Act 1 Better").next, "Act 1 Best");
  EXPECT_EQ(entries("Act 1 Junk"), (Entries{{"gld,mul=1280", 10}, {"hp1", 5}, {"aqv", 3}}));
  const TreasureClass& boss = it.treasure_classes.at("Act 1 Boss");
  EXPECT_EQ(boss.picks, -3);
  EXPECT_EQ(boss.no_drop, 100);
  EXPECT_EQ(boss.entry_flags, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(it.quality_ratios[2][0].ratio, 240);
  EXPECT_EQ(it.quality_ratios[1][0].ratio, 350);
  EXPECT_TRUE(it.has_version0_quality_ratios[1]);
  EXPECT_FALSE(it.has_version0_quality_ratios[2]);
}

TEST_F(SampleItemTables, NamedItemsRunewordsAndCube) {
  const GameData& g = *game_;
  const ItemTables& it = g.items;
  ASSERT_EQ(it.set_items.size(), 3U);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(it.set_items[i].set, 0);
    EXPECT_EQ(it.set_items[i].set_position, static_cast<std::int32_t>(i));
  }
  ASSERT_EQ(it.sets.size(), 1U);
  EXPECT_EQ(it.sets[0].item_count, 3);
  EXPECT_EQ(g.runeword_names, (std::vector<std::string>{"Runeword3", "Runeword10", "Runeword22"}));
  ASSERT_EQ(it.runes.size(), 4U);
  EXPECT_EQ(it.runes[0].id, 28);
  EXPECT_EQ(it.runes[1].id, 27);
  EXPECT_EQ(it.runes[2].id, 2718);
  EXPECT_EQ(it.runes[3].id, -1);
  EXPECT_EQ(it.magic_prefixes.size(), 4U);
  EXPECT_EQ(it.magic_prefixes[1].name, "Expansion");
  EXPECT_EQ(g.color_transforms.prefix_colors.size(), 4U);
  EXPECT_EQ(it.rare_prefix_count, 2);
  EXPECT_EQ(g.rare_prefix_names.size(), 3U);

  ASSERT_EQ(g.cube_recipes.size(), 2U);
  const CubeMainRow& sockets = g.cube_recipes[1];
  EXPECT_EQ(sockets.class_index, 0);
  EXPECT_EQ(sockets.inputs[0].flags, kCubeInType);
  EXPECT_EQ(sockets.inputs[0].quality, 2);
  EXPECT_EQ(sockets.inputs[1].flags, kCubeInCode);
  EXPECT_EQ(sockets.outputs[0].kind, kCubeKindUseType);
  EXPECT_EQ(sockets.outputs[0].count, 2);
  const CubeOutput& named = sockets.outputs[1];
  EXPECT_EQ(named.flags, kCubeOutNamed);
  EXPECT_EQ(named.code, "gax");
  EXPECT_EQ(named.named_row, 1);
  EXPECT_EQ(named.ilvl, 22);
  EXPECT_EQ(named.lvl, 30);
  ASSERT_EQ(named.mods.size(), 1U);
  EXPECT_EQ(named.mods[0].chance, 50);
  EXPECT_EQ(g.cube_recipes[0].inputs[0].quantity, 3);
  // With the town's two rows of one Id (sample_town.cpp).
  EXPECT_EQ(it.hirelings.size(), 38U);
  EXPECT_EQ(it.hirelings[0].name_count, 9);
}

TEST_F(SampleItemTables, StatsGemsPotionsAndVendors) {
  const GameData& g = *game_;
  const ItemTables& it = g.items;
  ASSERT_TRUE(g.item_save_format.has_value());
  EXPECT_EQ(g.item_save_format->stat_bits.size(), 334U);
  using Set = std::unordered_set<std::string>;
  EXPECT_EQ(g.item_save_format->type13_codes, (Set{"gsv", "gsy"}));
  EXPECT_EQ(g.item_save_format->type40_codes, (Set{"aqv"}));
  EXPECT_EQ(g.item_save_format->type22_18_codes, (Set{"tbk", "tsc"}));
  const auto& gsv = it.gem_mods.at("gsv");
  EXPECT_EQ(gsv[0], (std::vector<StatEntry>{{22, 0, 10}}));
  EXPECT_EQ(gsv[1], (std::vector<StatEntry>{{0, 0, 3}}));
  EXPECT_EQ(gsv[2], (std::vector<StatEntry>{{45, 0, 12}, {152, 0, 1}}));
  const auto& gsy = it.gem_mods.at("gsy");
  EXPECT_EQ(gsy[0], (std::vector<StatEntry>{{17, 0, 15}, {18, 0, 15}}));
  EXPECT_EQ(gsy[1], (std::vector<StatEntry>{{7, 0, 10}, {8, 0, 10}}));
  EXPECT_EQ(gsy[2], (std::vector<StatEntry>{{329, 0, 4}, {333, 0, 4}}));
  EXPECT_EQ(g.color_transforms.gem_colors,
            (std::unordered_map<std::string, std::int32_t>{{"gsv", 5}, {"gsy", 9}}));
  EXPECT_EQ(g.gem_letters.at("r01"), "Ash");
  EXPECT_TRUE(it.potions.at("rvs").rejuvenation);
  EXPECT_EQ(it.potions.at("gps").stats,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{45, 10}}));
  EXPECT_EQ(it.potions.at("hp1").life, 30);

  const auto codes = [&](std::size_t vendor) {
    std::vector<std::string> out;
    for (const VendorItem& v : it.vendor_items[vendor]) out.push_back(v.code);
    return out;
  };
  EXPECT_EQ(codes(0), (std::vector<std::string>{"abw", "ssd", "jav", "qui", "cap", "hp1", "mp1",
                                                "cqv", "tbk", "tsc"}));
  EXPECT_EQ(codes(1), (std::vector<std::string>{"slg", "ebw", "aqv"}));
  EXPECT_EQ(codes(2), (std::vector<std::string>{"ssd"}));
  EXPECT_EQ(it.vendor_items[1][0].version, 100);
  EXPECT_EQ(it.vendor_items[2][0].min, 3);
  EXPECT_TRUE(it.vendor_items[0][0].perm_store_item);
  EXPECT_EQ(it.spawnable_codes[1].size(), 7U);
  EXPECT_EQ(it.spawnable_codes[0].size(), 4U);
}

TEST_F(SampleItemTables, PresentationAndTown) {
  const GameData& g = *game_;
  EXPECT_EQ(g.sounds[4].group_first, 4);
  EXPECT_EQ(g.sounds[5].group_first, 4);
  EXPECT_EQ(g.sounds[6].group_first, 4);
  EXPECT_EQ(g.sounds[8].group_first, 8);
  EXPECT_EQ(g.sounds[3].volume, 255);
  EXPECT_EQ(g.sound_ids.at("cinder_on"), 1);
  EXPECT_EQ(g.states.at("burning").onsound, 1);
  EXPECT_EQ(g.states.at("burning").offsound, 2);
  EXPECT_EQ(g.states.at("cursed").offsound, 0);
  EXPECT_EQ(g.states.at("burning").itemtrans, 6);
  EXPECT_EQ(g.anim_data.size(), 4U);
  EXPECT_EQ(g.anim_data.at("AMTRLITA").first_event, 9);
  EXPECT_EQ(g.anim_data.at("SORNUHTH").first_event, -1);
  EXPECT_EQ(g.anim_data.at("HUSKNUHT").first_event, 143);
  EXPECT_EQ(g.palette_shifts.size(), 28416U);
  EXPECT_TRUE(g.item_palette_shifts[3].empty());
  EXPECT_EQ(g.item_palette_shifts[8].size(), 5376U);
  EXPECT_EQ(g.max_level, 99);
  EXPECT_EQ(g.experience.size(), 100U);
  EXPECT_EQ(g.experience[10], 50000);
  EXPECT_EQ(g.walk_velocity[1], 6);  // a velocity of 0 keeps the default
  EXPECT_EQ(g.run_drain[2], 0);
  EXPECT_EQ(g.class_skill_tab_keys[1].skill_tab[2], "StrSklTree5");
  EXPECT_EQ(g.class_starts[0].skills, (std::vector<std::string>{"Strike", "Ash Mastery"}));
  EXPECT_EQ(g.class_starts[1].items.size(), 2U);  // the "0" item is left out
  EXPECT_EQ(g.belts[0].numboxes, 4);
  EXPECT_EQ(g.belts[1].numboxes, 8);
  EXPECT_EQ(g.inventory_layouts[0].inv_left, 400);
  EXPECT_EQ(g.inventory_layouts[12].slots[1].left, 90);
  EXPECT_EQ(g.items.class_skills[0].size(), 3U);
  EXPECT_EQ(g.items.class_skills[0][1].prerequisite[0], 0);
  EXPECT_EQ(g.items.class_skills[1][2].prerequisite[0], 0);
  EXPECT_EQ(g.items.class_skills[0][0].row, 1);
  // The row without an Id counts as skill 0 and replaces Strike's columns.
  EXPECT_EQ(g.items.skill_ids.at("Unlisted"), 0);
  EXPECT_EQ(g.items.skill_itype[0], "");
  EXPECT_EQ(g.items.skill_costs[1], (std::pair<std::int32_t, std::int32_t>{128, 2000}));
  EXPECT_EQ(g.items.first_class_skill[1], 1);
  ASSERT_EQ(g.waypoints[0].size(), 3U);
  EXPECT_EQ(g.waypoints[0][0].level, 1);
  EXPECT_EQ(g.waypoints[0][2].level, 3);
  EXPECT_EQ(g.waypoints[1].size(), 3U);
  const Level& town = *g.current_level;
  EXPECT_EQ(town.name, "Town 1");
  EXPECT_EQ(town.song, 8);
  EXPECT_EQ(town.material_1, 2);
  EXPECT_EQ(town.event_delay, 300);
}

}  // namespace
}  // namespace krv::game
