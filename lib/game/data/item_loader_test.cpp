#include "game/data/item_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "common/platform/error.hpp"
#include "game/data/game_data.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Table {
  std::string name;
  std::vector<std::string> header;
  Rows rows;
};

const std::string kExcel = "data\\global\\excel\\";

// Loads the tables from one MPQ; ItemTypes and weapons get one row each unless given, so the
// loader runs.
class ItemLoader : public ::testing::Test {
 protected:
  GameData load(std::vector<Table> tables, std::vector<test::MpqEntry> files = {}) {
    const auto has = [&](const std::string& name) {
      return std::any_of(tables.begin(), tables.end(),
                         [&](const Table& t) { return t.name == name; });
    };
    if (!has("ItemTypes")) tables.push_back({"ItemTypes", {"Code"}, {{"weap"}}});
    if (!has("weapons")) tables.push_back({"weapons", {"code", "type"}, {{"axe", "weap"}}});
    for (const Table& t : tables)
      files.push_back({kExcel + t.name + ".txt", test::to_bytes(test::make_tsv(t.header, t.rows))});
    mpq::Stack stack;
    stack.add_mpq(test::mpq_with(dir_ / ("t" + std::to_string(++archives_) + ".mpq"), files));
    GameData game;
    load_item_tables(game, stack);
    return game;
  }

  test::TempDir dir_;
  int archives_ = 0;
};

TEST_F(ItemLoader, GuardLeavesEverythingAtDefaults) {
  struct Case {
    const char* name;
    std::vector<Table> tables;
  };
  const Case kCases[] = {
      {"ItemTypes without rows", {{"ItemTypes", {"Code"}, {}}, {"experience", {"Level", "Amazon"}, {{"1", "0"}}}}},
      {"no weapons table", {{"weapons", {"code"}, {}}, {"misc", {"code"}, {{"hp1"}}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const GameData g = load(c.tables);
    EXPECT_TRUE(g.items.item_types.empty());
    EXPECT_TRUE(g.items.base_items.empty());
    EXPECT_TRUE(g.items.treasure_classes.empty());
    EXPECT_TRUE(g.gfx_tokens.empty());
    EXPECT_FALSE(g.item_type_index.has_value());
    EXPECT_FALSE(g.item_save_format.has_value());
    EXPECT_TRUE(g.experience.empty());
    EXPECT_EQ(g.max_level, 99);
    EXPECT_EQ(g.items.gamble_ratios[0].rare, 10000);
    EXPECT_EQ(g.inventory_layouts[0].inv_left, 400);
  }
}

TEST_F(ItemLoader, SaveFormatUsesStrictIntegers) {
  const std::vector<std::string> header = {"Stat", "ID", "Save Bits", "CSvSigned", "Multiply"};
  struct Case {
    const char* name;
    Rows rows;
    const char* error;
    std::size_t bits;  // size of stat_bits
    std::int32_t bits_of_1;
  };
  const Case kCases[] = {
      {"digit then letter", {{"a", "1", "7x", "1", "3"}}, nullptr, 2, 7},
      {"letter first", {{"a", "1", "x1", "", ""}}, "invalid stoi argument", 0, 0},
      {"out of range", {{"a", "1", "4294967296", "", ""}}, "stoi argument out of range", 0, 0},
      {"bad id", {{"a", "one", "1", "", ""}}, "invalid stoi argument", 0, 0},
      {"empty id left out", {{"a", "", "9", "", "5"}, {"b", "1", "2", "", ""}}, nullptr, 2, 2},
      {"huge id skipped", {{"a", "2000000000", "9", "", ""}, {"b", "1", "3", "", ""}}, nullptr, 2, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    if (c.error != nullptr) {
      try {
        load({{"ItemStatCost", header, c.rows}});
        ADD_FAILURE() << "no error";
      } catch (const krv::Error& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      continue;
    }
    const GameData g = load({{"ItemStatCost", header, c.rows}});
    ASSERT_TRUE(g.item_save_format.has_value());
    ASSERT_EQ(g.item_save_format->stat_bits.size(), c.bits);
    EXPECT_EQ(g.item_save_format->stat_bits[1].save_bits, c.bits_of_1);
    EXPECT_LE(g.stat_descs.size(), 2U);
  }
  // The empty ID counts as 0 for the descriptions and encodings.
  const GameData g = load({{"ItemStatCost", header, {{"a", "", "9", "", "5"}}}});
  ASSERT_EQ(g.items.stat_encodings.size(), 1U);
  EXPECT_EQ(g.items.stat_encodings[0].multiply, 5);
  // One warning for the table's ids out of range, however many rows have them.
  test::LogCapture log;
  load({{"ItemStatCost", header, {{"a", "2000000000", "1", "", ""}, {"b", "-4", "1", "", ""}}}});
  const auto lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("ItemStatCost") != l.npos; }),
            2);  // the save format and the descriptions each read the table once
}

TEST_F(ItemLoader, SaveFormatCodeSets) {
  // Row 0 x, row 1 y (kind of x); the sets test rows 13, 40, 7, 22 and 18.
  Rows types;
  for (int i = 0; i < 41; ++i) types.push_back({"t" + std::to_string(i), "", ""});
  types[1] = {"y13", "t13", ""};
  types[2] = {"both", "t40", "t7"};
  types[3] = {"y40", "", "t40"};
  types[4] = {"y18", "t18", ""};
  types[5] = {"cyc", "cyc2", ""};
  types[6] = {"cyc2", "cyc", ""};
  const GameData g = load(
      {{"ItemTypes", {"Code", "Equiv1", "Equiv2"}, types},
       {"ItemStatCost", {"ID", "Save Bits"}, {{"0", "1"}}},
       {"weapons", {"code", "type", "type2", "stackable", "quest", "questdiffcheck"},
        {{"w1", "y13", "", "1", "1", "1"}, {"w2", "both", "", "01", "0", "1"}}},
       {"armor", {"code", "type", "compactsave"}, {{"a1", "y40", "1"}, {"a2", "cyc", ""}}},
       {"misc", {"code", "type2"}, {{"m1", "y18"}}}});
  ASSERT_TRUE(g.item_save_format.has_value());
  const ItemSaveFormat& f = *g.item_save_format;
  using Set = std::unordered_set<std::string>;
  EXPECT_EQ(f.weapon_codes, (Set{"w1", "w2"}));
  EXPECT_EQ(f.armor_codes, (Set{"a1", "a2"}));
  EXPECT_EQ(f.stackable_codes, (Set{"w1"}));
  EXPECT_EQ(f.compact_codes, (Set{"a1"}));
  EXPECT_EQ(f.quest_diff_codes, (Set{"w1"}));
  EXPECT_EQ(f.type13_codes, (Set{"w1"}));
  EXPECT_EQ(f.type40_codes, (Set{"a1"}));
  EXPECT_EQ(f.type22_18_codes, (Set{"m1"}));
}

TEST_F(ItemLoader, BaseItemsAndTypes) {
  const GameData g = load({
      {"ItemTypes",
       {"Code", "Equiv1", "BodyLoc1", "ReEquip", "Throwable", "StorePage", "StaffMods", "Rarity"},
       {{"weap", "", "rarm", "2", "2", "Armo", "SOR", "3"},
        {"armo", "", "tors", "", "", "armo", "sor", ""}}},
      {"weapons",
       {"code", "type", "invwidth", "2handed", "1or2handed", "mindam", "maxdam", "2handmindam",
        "2handmaxdam", "hit class", "spawnable", "quest", "TobremMin", "TobremMax",
        "TobremMagicMax", "bitfield1", "wclass", "component"},
       {{"axe", "weap", "0", "1", "", "1", "2", "10", "20", "1hss", "1", "0", "3", "0", "0", "3",
         "1hs", ""},
        {"pol", "weap", "-3", "1", "1", "4", "5", "40", "50", "HTH", "1", "0", "2", "5", "0", "0",
         "", ""},
        {"dup", "weap", "2", "", "", "7", "8", "", "", "", "", "", "", "", "", "", "2hs", "9"}}},
      {"armor", {"code", "type", "belt", "minac", "spawnable"}, {{"bel", "armo", "", "3", "1"}, {"bel2", "armo", "0", "", ""}}},
      {"misc",
       {"code", "type", "mindam", "durability", "component", "spawnable", "stat1", "TobremMagicMax",
        "autobelt", "multibuy"},
       {{"dup", "misc", "9", "9", "", "1", "mana", "1", "2", ""}, {"hp1", "misc", "", "", "0", "", "", "", "", "1"}}},
  });
  const ItemTables& it = g.items;
  const ItemType& weap = it.item_types.at("weap");
  EXPECT_TRUE(weap.re_equip);
  EXPECT_FALSE(weap.throwable);
  EXPECT_EQ(weap.store_page, -1);
  EXPECT_EQ(weap.staff_mods, 7);
  EXPECT_EQ(weap.body_loc1, 4);
  EXPECT_EQ(weap.rarity, 3);
  EXPECT_EQ(it.item_types.at("armo").store_page, 0);
  EXPECT_EQ(it.item_types.at("armo").staff_mods, 1);

  EXPECT_EQ(it.base_items.at("axe").invwidth, 1);
  EXPECT_EQ(it.base_items.at("pol").invwidth, 1);
  EXPECT_EQ(it.base_items.at("axe").kind, 2);
  EXPECT_EQ(it.base_items.at("bel").belt, -1);
  EXPECT_EQ(it.base_items.at("bel2").belt, 0);
  EXPECT_EQ(it.base_items.at("dup").kind, 0);  // the misc row replaced the weapon
  ASSERT_NE(it.find_base_item("axe"), nullptr);
  EXPECT_EQ(it.find_base_item("zzz"), nullptr);

  const BaseItemStats& axe = it.base_item_stats.at("axe");
  EXPECT_EQ(axe.mindam, 10);
  EXPECT_EQ(axe.maxdam, 20);
  EXPECT_EQ(axe.mindam_1h, 1);
  EXPECT_EQ(axe.maxdam_2h, 20);
  EXPECT_EQ(axe.hit_class, 2);
  EXPECT_EQ(axe.component, 0);
  const BaseItemStats& pol = it.base_item_stats.at("pol");
  EXPECT_EQ(pol.mindam, 4);
  EXPECT_EQ(pol.hit_class, 0);
  const BaseItemStats& dup = it.base_item_stats.at("dup");
  EXPECT_EQ(dup.mindam, 0);
  EXPECT_EQ(dup.durability, 0);
  EXPECT_EQ(dup.component, 0);
  EXPECT_TRUE(dup.autobelt);
  EXPECT_FALSE(dup.multibuy);
  EXPECT_TRUE(it.base_item_stats.at("hp1").multibuy);
  EXPECT_EQ(it.base_item_stats.at("bel").minac, 3);

  const BaseItemDesc& desc = g.base_item_descs.at("dup");
  EXPECT_EQ(desc.wclass, "");
  EXPECT_EQ(desc.mindam, 7);
  EXPECT_EQ(desc.spell_stat, 8);
  EXPECT_EQ(it.base_codes, (std::vector<std::string>{"axe", "pol", "dup", "bel", "bel2", "dup", "hp1"}));
  EXPECT_EQ(it.spawnable_codes[1], (std::vector<std::string>{"axe", "pol"}));
  EXPECT_EQ(it.spawnable_codes[0], (std::vector<std::string>{"bel"}));
  // Tobrem is vendor 1: "pol" has a Max, "dup" (misc) a MagicMax; "axe" has only a Min.
  ASSERT_EQ(it.vendor_items[1].size(), 2U);
  EXPECT_EQ(it.vendor_items[1][0].code, "pol");
  EXPECT_EQ(it.vendor_items[1][0].min, 2);
  EXPECT_EQ(it.vendor_items[1][1].code, "dup");
  EXPECT_TRUE(it.vendor_items[0].empty());
}

TEST_F(ItemLoader, PropertiesGemsAndPotions) {
  const GameData g = load({
      {"ItemStatCost", {"Stat", "ID"}, {{"strength", "0"}, {"mana", "8"}, {"strength", "3"}}},
      {"Properties",
       {"code", "func1", "stat1", "val1", "func2", "stat2", "val2"},
       {{"Str", "0", "", "", "1", "strength", "4"}, {"dmg", "7", "", "", "0", "", ""},
        {"odd", "1", "nothing", "", "20", "", ""}}},
      {"gems",
       {"code", "letter", "weaponMod1Code", "weaponMod1Min", "helmMod1Code", "helmMod1Param",
        "helmMod1Min", "shieldMod2Code", "shieldMod2Min"},
       {{"gem1", "a", "dmg", "6", "Str", "2", "5", "str", "1"}, {"gem1", "", "odd", "1", "", "", "", "", ""}}},
      {"misc",
       {"code", "stat1", "stat2", "calc1", "calc2", "len", "pSpell", "cstate1", "cstate2", "stat3", "calc3"},
       {{"rvs", "hitpoints", "mana", "35", "35", "", "", "", "", "", ""},
        {"hp1", "hitpoints", "mp", "9", "", "", "6", "poison", "cold", "mana", "4"},
        {"rvs", "hpregen", "", "1", "", "", "", "", "", "", ""},
        {"plain", "", "", "", "", "", "", "", "", "", ""}}},
  });
  const ItemTables& it = g.items;
  ASSERT_TRUE(it.properties.contains("str"));
  ASSERT_EQ(it.properties.at("str").size(), 1U);
  EXPECT_EQ(it.properties.at("str")[0].func, 1);
  EXPECT_EQ(it.properties.at("str")[0].stat, 3);  // the later row of the name
  EXPECT_EQ(it.properties.at("str")[0].val, 4);
  EXPECT_FALSE(it.properties.contains("Str"));
  EXPECT_EQ(it.properties.at("odd")[0].stat, -1);
  const auto& mods = it.gem_mods.at("gem1");
  EXPECT_EQ(mods[0], (std::vector<StatEntry>{{17, 0, 6}, {18, 0, 6}, {152, 0, 1}}));
  EXPECT_EQ(mods[1], (std::vector<StatEntry>{{3, 2, 5}}));
  EXPECT_TRUE(mods[2].empty());  // "str" is not the property's case
  EXPECT_EQ(g.gem_letters.at("gem1"), "a");

  const PotionEffect& rvs = it.potions.at("rvs");
  EXPECT_TRUE(rvs.rejuvenation);
  EXPECT_EQ(rvs.life, 35);
  const PotionEffect& hp1 = it.potions.at("hp1");
  EXPECT_FALSE(hp1.rejuvenation);
  EXPECT_TRUE(hp1.poison);
  EXPECT_TRUE(hp1.cold);
  // The first row of a stat name wins here: "mana" is 8.
  EXPECT_EQ(hp1.stats, (std::vector<std::pair<std::int32_t, std::int32_t>>{{8, 4}}));
  EXPECT_FALSE(it.potions.contains("plain"));
}

TEST_F(ItemLoader, GraphicsTokensLooksAndColours) {
  // Row 45 is the hand type, 50 body armour, 37 another kept type, 75 excluded.
  Rows types;
  for (int i = 0; i < 76; ++i) types.push_back({"t" + std::to_string(i), "", ""});
  types[45] = {"hand", "", ""};
  types[50] = {"body", "t3", ""};
  types[37] = {"kept", "", ""};
  types[75] = {"excl", "", ""};
  types[10] = {"both", "kept", "excl"};
  types[11] = {"gem", "", ""};
  types[12] = {"gemx", "gem", ""};
  types[13] = {"tors", "body", ""};
  std::vector<std::vector<std::string>> weapons = {
      {"axe", "hand", "", "1hs", "XBW"}, {"ax2", "hand", "axe", "", ""}, {"nix", "none", "", "", ""},
      {"bth", "both", "", "", ""}};
  const GameData g = load(
      {{"ItemTypes", {"Code", "Equiv1", "Equiv2"}, types},
       {"weapons", {"code", "type", "alternategfx", "wclass", "2handedwclass"}, weapons},
       {"armor", {"code", "type", "alternategfx", "Torso"}, {{"qui", "tors", "", "2"}, {"crc", "kept", "", ""}}},
       {"misc", {"code", "type", "component"}, {{"gm1", "gemx", ""}, {"gm2", "gem", "0"}, {"cir", "circ", "3"}}},
       {"gems", {"code", "transform"}, {{"gm1", "5"}, {"gm2", "6"}, {"zz", "7"}}},
       {"MagicPrefix", {"Name", "transformcolor"}, {{"Red", "redc"}, {"Expansion", ""}, {"Blue", "bluc"}}},
       {"Colors", {"Code"}, {{"whit"}, {"Expansion"}, {"blac"}}}});
  ASSERT_EQ(g.gfx_tokens.size(), 256U);
  EXPECT_EQ(g.gfx_tokens[0].name, "");
  EXPECT_EQ(g.gfx_tokens[1].name, "lit");
  EXPECT_EQ(g.gfx_tokens[3].name, "hvy");
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 4; i < g.gfx_tokens.size(); ++i) {
    if (!g.gfx_tokens[i].name.empty()) at[g.gfx_tokens[i].name] = i;
  }
  // "axe" skips the hand slots 4 to 19 of the slot table only when slot rows are hand types:
  // this table's row 45 is not in the slot table, so the first free slot serves.
  ASSERT_TRUE(at.contains("axe"));
  EXPECT_EQ(at.size(), 3U);  // axe, qui, crc; "ax2" repeats axe, "nix" unknown, "bth" excluded
  EXPECT_EQ(g.gfx_tokens[at["axe"]].wclass, 4);
  EXPECT_EQ(g.gfx_tokens[at["axe"]].wclass_2h, 1);
  EXPECT_EQ(g.gfx_tokens[at["axe"]].type_row, 45);
  EXPECT_TRUE(g.gfx_tokens[at["qui"]].armor_kind);
  EXPECT_FALSE(g.gfx_tokens[at["crc"]].armor_kind);

  EXPECT_EQ(g.item_looks.at("ax2").gfx, "axe");
  EXPECT_EQ(g.item_looks.at("axe").component, 16);
  EXPECT_EQ(g.item_looks.at("gm1").component, 16);
  EXPECT_EQ(g.item_looks.at("gm2").component, 0);
  EXPECT_EQ(g.item_looks.at("cir").component, 16);
  EXPECT_EQ(g.item_looks.at("qui").torso, 2);
  EXPECT_EQ(g.item_looks.at("qui").legs, -1);

  const ColorTransforms& ct = g.color_transforms;
  EXPECT_EQ(ct.gem_colors, (std::unordered_map<std::string, std::int32_t>{{"gm1", 5}, {"gm2", 6}}));
  EXPECT_EQ(ct.prefix_colors, (std::vector<std::string>{"redc", "", "bluc"}));
  EXPECT_EQ(ct.color_codes, (std::vector<std::string>{"whit", "blac"}));
  ASSERT_TRUE(g.item_type_index.has_value());
  EXPECT_TRUE(g.item_type_index->is_a(13, 50));
}

TEST_F(ItemLoader, GraphicsTokensStayInTheirSlots) {
  // Far more looks than tokens: the list stays 256 long and later rows are left out.
  Rows weapons;
  for (int i = 0; i < 600; ++i) weapons.push_back({"w" + std::to_string(i), "hand"});
  Rows types;
  for (int i = 0; i < 46; ++i) types.push_back({"t" + std::to_string(i)});
  types[45] = {"hand"};
  const GameData g = load({{"ItemTypes", {"Code"}, types}, {"weapons", {"code", "type"}, weapons}});
  ASSERT_EQ(g.gfx_tokens.size(), 256U);
  EXPECT_EQ(g.gfx_tokens[4].name, "w0");
  EXPECT_EQ(g.gfx_tokens[255].name, "w251");
}

TEST_F(ItemLoader, ItemPalettesNeedTheirFullLength) {
  const GameData g = load({}, {{"data\\global\\items\\palette\\grey.dat", std::vector<std::uint8_t>(5376, 7)},
                               {"data\\global\\items\\palette\\gold.dat", std::vector<std::uint8_t>(5375, 7)},
                               {"data\\global\\items\\palette\\invgreybrown.dat", std::vector<std::uint8_t>(6000, 9)}});
  EXPECT_TRUE(g.item_palette_shifts[0].empty());
  EXPECT_EQ(g.item_palette_shifts[1].size(), 5376U);
  EXPECT_TRUE(g.item_palette_shifts[3].empty());
  EXPECT_EQ(g.item_palette_shifts[8].size(), 5376U);
}

}  // namespace
}  // namespace krv::game
