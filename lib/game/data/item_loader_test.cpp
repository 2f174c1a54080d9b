#include "game/data/item_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
      {"ItemTypes without rows",
       {{"ItemTypes", {"Code"}, {}}, {"experience", {"Level", "Amazon"}, {{"1", "0"}}}}},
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
  // clang-format off
  const Case kCases[] = {
      {"digit then letter", {{"a", "1", "7x", "1", "3"}}, nullptr, 2, 7},
      {"letter first", {{"a", "1", "x1", "", ""}}, "invalid stoi argument", 0, 0},
      {"out of range", {{"a", "1", "4294967296", "", ""}}, "stoi argument out of range", 0, 0},
      {"bad id", {{"a", "one", "1", "", ""}}, "invalid stoi argument", 0, 0},
      {"empty id left out", {{"a", "", "9", "", "5"}, {"b", "1", "2", "", ""}}, nullptr, 2, 2},
      {"huge id skipped", {{"a", "2000000000", "9", "", ""}, {"b", "1", "3", "", ""}}, nullptr, 2,
       3},
  };
  // clang-format on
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
  const GameData g =
      load({{"ItemTypes", {"Code", "Equiv1", "Equiv2"}, types},
            {"ItemStatCost", {"ID", "Save Bits"}, {{"0", "1"}}},
            {"weapons",
             {"code", "type", "type2", "stackable", "quest", "questdiffcheck"},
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
  // clang-format off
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
      {"armor", {"code", "type", "belt", "minac", "spawnable"},
       {{"bel", "armo", "", "3", "1"}, {"bel2", "armo", "0", "", ""}}},
      {"misc",
       {"code", "type", "mindam", "durability", "component", "spawnable", "stat1", "TobremMagicMax",
        "autobelt", "multibuy"},
       {{"dup", "misc", "9", "9", "", "1", "mana", "1", "2", ""},
        {"hp1", "misc", "", "", "0", "", "", "", "", "1"}}},
  });
  // clang-format on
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
  EXPECT_EQ(it.base_codes,
            (std::vector<std::string>{"axe", "pol", "dup", "bel", "bel2", "dup", "hp1"}));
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
  // clang-format off
  const GameData g = load({
      {"ItemStatCost", {"Stat", "ID"}, {{"strength", "0"}, {"mana", "8"}, {"strength", "3"}}},
      {"Properties",
       {"code", "func1", "stat1", "val1", "func2", "stat2", "val2"},
       {{"Str", "0", "", "", "1", "strength", "4"}, {"dmg", "7", "", "", "0", "", ""},
        {"odd", "1", "nothing", "", "20", "", ""}}},
      {"gems",
       {"code", "letter", "weaponMod1Code", "weaponMod1Min", "helmMod1Code", "helmMod1Param",
        "helmMod1Min", "shieldMod2Code", "shieldMod2Min"},
       {{"gem1", "a", "dmg", "6", "Str", "2", "5", "str", "1"},
        {"gem1", "", "odd", "1", "", "", "", "", ""}}},
      {"misc",
       {"code", "stat1", "stat2", "calc1", "calc2", "len", "pSpell", "cstate1", "cstate2", "stat3",
        "calc3"},
       {{"rvs", "hitpoints", "mana", "35", "35", "", "", "", "", "", ""},
        {"hp1", "hitpoints", "mp", "9", "", "", "6", "poison", "cold", "mana", "4"},
        {"rvs", "hpregen", "", "1", "", "", "", "", "", "", ""},
        {"plain", "", "", "", "", "", "", "", "", "", ""}}},
  });
  // clang-format on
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
  std::vector<std::vector<std::string>> weapons = {{"axe", "hand", "", "1hs", "XBW"},
                                                   {"ax2", "hand", "axe", "", ""},
                                                   {"nix", "none", "", "", ""},
                                                   {"bth", "both", "", "", ""}};
  // clang-format off
  const GameData g = load(
      {{"ItemTypes", {"Code", "Equiv1", "Equiv2"}, types},
       {"weapons", {"code", "type", "alternategfx", "wclass", "2handedwclass"}, weapons},
       {"armor", {"code", "type", "alternategfx", "Torso"},
        {{"qui", "tors", "", "2"}, {"crc", "kept", "", ""}}},
       {"misc", {"code", "type", "component"},
        {{"gm1", "gemx", ""}, {"gm2", "gem", "0"}, {"cir", "circ", "3"}}},
       {"gems", {"code", "transform"}, {{"gm1", "5"}, {"gm2", "6"}, {"zz", "7"}}},
       {"MagicPrefix", {"Name", "transformcolor"},
        {{"Red", "redc"}, {"Expansion", ""}, {"Blue", "bluc"}}},
       {"Colors", {"Code"}, {{"whit"}, {"Expansion"}, {"blac"}}}});
  // clang-format on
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
  const GameData g = load(
      {}, {{"data\\global\\items\\palette\\grey.dat", std::vector<std::uint8_t>(5376, 7)},
           {"data\\global\\items\\palette\\gold.dat", std::vector<std::uint8_t>(5375, 7)},
           {"data\\global\\items\\palette\\invgreybrown.dat", std::vector<std::uint8_t>(6000, 9)}});
  EXPECT_TRUE(g.item_palette_shifts[0].empty());
  EXPECT_EQ(g.item_palette_shifts[1].size(), 5376U);
  EXPECT_TRUE(g.item_palette_shifts[3].empty());
  EXPECT_EQ(g.item_palette_shifts[8].size(), 5376U);
}

TEST_F(ItemLoader, TreasureClassesAndRatios) {
  const std::vector<std::string> header = {"Treasure Class", "Picks", "group", "Item1", "Prob1",
                                           "Item2",          "Prob2", "Item3", "Prob3", "Item4",
                                           "Prob4",          "Item5", "Prob5"};
  const GameData g = load(
      {{"TreasureClassEx",
        header,
        {{"A", "", "5", "\"hpot,mul=3\"", "2", "b", "", "", "5", "gld,mul=9", "1", "axe", "3"},
         {"B", "0", "5", "Sunderer", "1", "Civerb", "1", "LongSetName", "1", "axe", "1", "", ""},
         {"A", "-3", "0", "x", "1", "", "", "", "", "", "", "", ""},
         {"D", "2", "5", "B", "1", "", "", "", "", "", "", "", ""}}},
       {"ItemRatio",
        {"Version", "Uber", "Class Specific", "Unique", "UniqueDivisor", "UniqueMin", "HiQuality",
         "HiQualityDivisor"},
        {{"100", "0", "0", "400", "1", "6400", "100", "2"},
         {"100", "0", "0", "401", "1", "6400", "100", "2"},
         {"0", "0", "0", "1", "2", "3", "4", "5"},
         {"101", "0", "0", "999", "9", "9", "9", "9"},
         {"0", "1", "1", "7", "8", "9", "10", "11"}}},
       {"UniqueItems", {"index", "code"}, {{"Sunderer", "axe"}, {"Axe", "axe"}}},
       {"SetItems", {"index", "item", "set"}, {{"Sunderer", "bel"}, {"Civerb", "lrg"}}},
       {"weapons", {"code", "type"}, {{"axe", "weap"}, {"Civerb", "weap"}}}});
  const auto& tcs = g.items.treasure_classes;
  const TreasureClass& a = tcs.at("A");
  EXPECT_EQ(a.picks, 1);
  ASSERT_EQ(a.entries.size(), 3U);
  EXPECT_EQ(a.entries[0].name, "hpot");
  EXPECT_EQ(a.entries[1].name, "gld,mul=9");
  EXPECT_EQ(a.entries[2].name, "axe");
  EXPECT_EQ(a.entries[2].prob, 3);
  EXPECT_EQ(a.next, "B");
  EXPECT_EQ(a.entry_flags, (std::vector<std::int32_t>{0, 0, 0}));
  const TreasureClass& b = tcs.at("B");
  EXPECT_EQ(b.next, "");  // the dropped namesake "A" of group 0 breaks the chain
  ASSERT_EQ(b.entries.size(), 4U);
  EXPECT_EQ(b.entries[0].name, "axe");
  EXPECT_EQ(b.entry_flags[0], 1);
  EXPECT_EQ(b.entry_named_index[0], 0);
  EXPECT_EQ(b.entries[1].name, "lrg");  // five letters or more: named even though a base code
  EXPECT_EQ(b.entry_flags[1], 2);
  EXPECT_EQ(b.entry_named_index[1], 1);
  EXPECT_EQ(b.entries[2].name, "LongSetName");
  EXPECT_EQ(b.entry_flags[2], 0);
  EXPECT_EQ(b.entries[3].name, "axe");
  EXPECT_EQ(b.entry_flags[3], 0);
  EXPECT_EQ(tcs.at("D").entries[0].name, "B");

  const auto& q = g.items.quality_ratios[0];
  EXPECT_EQ(q[0].ratio, 401);
  EXPECT_EQ(q[4].divisor, 2);
  EXPECT_EQ(q[4].minimum, 0);
  EXPECT_EQ(q[5].divisor, 0);
  EXPECT_TRUE(g.items.has_version0_quality_ratios[0]);
  EXPECT_EQ(g.items.version0_quality_ratios[0][0].ratio, 1);
  EXPECT_EQ(g.items.version0_quality_ratios[0][0].minimum, 3);
  EXPECT_TRUE(g.items.has_version0_quality_ratios[3]);
  EXPECT_EQ(g.items.quality_ratios[3][0].ratio, 7);
  EXPECT_FALSE(g.items.has_version0_quality_ratios[1]);
  EXPECT_EQ(g.items.quality_ratios[1][0].divisor, 1);
}

TEST_F(ItemLoader, HighQualityAndNormalSlotsHaveNoMinimum) {
  const GameData g = load({{"ItemRatio",
                            {"Version", "Uber", "MagicMin", "HiQualityMin", "NormalMin"},
                            {{"100", "1", "5", "77", "88"}, {"0", "1", "6", "77", "88"}}}});
  struct Case {
    const char* name;
    const std::array<QualityRatio, 6>& row;
    std::int32_t magic_minimum;
  };
  const Case kCases[] = {{"expansion", g.items.quality_ratios[1], 5},
                         {"classic", g.items.version0_quality_ratios[1], 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row[3].minimum, c.magic_minimum);
    EXPECT_EQ(c.row[4].minimum, 0);
    EXPECT_EQ(c.row[5].minimum, 0);
  }
}

TEST_F(ItemLoader, GroupChainsLinkOnlyNeighbours) {
  const GameData g = load({{"TreasureClassEx",
                            {"Treasure Class", "group", "Picks"},
                            {{"a", "5", "-3"}, {"b", "5", ""}, {"c", "0", ""}, {"d", "5", ""}}}});
  const auto& tcs = g.items.treasure_classes;
  EXPECT_EQ(tcs.at("a").next, "b");
  EXPECT_EQ(tcs.at("a").picks, -3);
  EXPECT_EQ(tcs.at("b").next, "");
  EXPECT_EQ(tcs.at("c").next, "");
  EXPECT_EQ(tcs.at("d").next, "");
}

TEST_F(ItemLoader, AffixTables) {
  const std::vector<std::string> header = {
      "Name",     "level",    "spawnable", "itype1",        "itype2",   "itype3", "mod1code",
      "mod2code", "mod3code", "mod3min",   "classspecific", "levelreq", "class",  "multiply"};
  // clang-format off
  const GameData g = load(
      {{"MagicPrefix", header,
        {{"Sharp", "3x", "01", "swor ", "staves", "   ", "dmg%", "", "ac", "-4", "ass", "5", "sor",
          "2"},
         {"Expansion", "", "", "", "", "", "", "", "", "", "", "", "", ""},
         {"Red", "-2", "1 ", "", "", "", "", "", "", "", "ASS", "", "", ""}}},
       {"RarePrefix", {"name", "itype1"}, {{"Beast", "weapon"}, {"Expansion", ""}, {"Bone", ""}}},
       {"RareSuffix", {"name", "etype1"}, {{"bite", "armo"}}}});
  // clang-format on
  const ItemTables& it = g.items;
  ASSERT_EQ(it.magic_prefixes.size(), 3U);
  const AffixRow& sharp = it.magic_prefixes[0];
  EXPECT_EQ(sharp.level, 3);
  EXPECT_FALSE(sharp.spawnable);
  EXPECT_EQ(sharp.itypes, (std::vector<std::string>{"swor", "stav"}));
  ASSERT_EQ(sharp.mods.size(), 2U);
  EXPECT_EQ(sharp.mods[1].code, "ac");
  EXPECT_EQ(sharp.mods[1].min, -4);
  EXPECT_EQ(sharp.class_index, 6);
  EXPECT_EQ(it.magic_prefixes[1].name, "Expansion");
  EXPECT_EQ(it.magic_prefixes[2].level, -2);
  EXPECT_FALSE(it.magic_prefixes[2].spawnable);
  EXPECT_EQ(it.magic_prefixes[2].class_index, -1);
  EXPECT_EQ(g.magic_prefix_names, (std::vector<std::string>{"Sharp", "Expansion", "Red"}));
  EXPECT_EQ(g.magic_prefix_level_reqs, (std::vector<std::int32_t>{5, 0, 0}));
  ASSERT_EQ(g.magic_prefix_class_reqs.size(), 3U);
  EXPECT_EQ(g.magic_prefix_class_reqs[0].class_index, 1);
  EXPECT_EQ(it.magic_prefix_costs.size(), 3U);
  EXPECT_EQ(it.magic_prefix_costs[0].multiply, 2);
  EXPECT_TRUE(it.magic_suffixes.empty());

  EXPECT_EQ(it.rare_prefix_count, 2);
  ASSERT_EQ(it.rare_prefixes.size(), 2U);
  EXPECT_EQ(it.rare_prefixes[0].itypes, (std::vector<std::string>{"weapon"}));
  EXPECT_EQ(g.rare_prefix_names, (std::vector<std::string>{"Beast", "Expansion", "Bone"}));
  EXPECT_EQ(it.rare_suffix_count, 1);
  EXPECT_EQ(it.rare_suffixes[0].etypes, (std::vector<std::string>{"armo"}));
}

TEST_F(ItemLoader, UniqueSetQualityAndRuneTables) {
  Rows set_items;
  for (int i = 0; i < 7; ++i)
    set_items.push_back({"S" + std::to_string(i), "rin", "Trio", i == 0 ? "dmg" : "", "", "2"});
  set_items.push_back({"Lost", "amu", "trio", "", "", "0"});
  // clang-format off
  const GameData g = load(
      {{"UniqueItems",
        {"index", "code", "enabled", "prop1", "prop2", "prop3", "prop4", "min4", "lvl req"},
        {{"U1", "axe", "", "a", "b", "", "d", "7", "9"},
         {"U2", "axe", "1", "", "", "", "", "", ""}}},
       {"SetItems", {"index", "item", "set", "aprop2a", "aprop1a", "add func"}, set_items},
       {"Sets", {"index", "name", "version", "PCode2a", "FCode8"},
        {{"Trio", "Trio Set", "100", "p", "f"}}},
       {"QualityItems", {"armor", "weapon", "mod1code", "mod2code", "mod2min"},
        {{"1 ", "1", "", "ac", "3"}}},
       {"Runes", {"Name", "complete", "Rune1", "Rune2", "T1Code1"},
        {{"Runeword10", "1", "r01", "", "str"}, {"Runeword9", "", "r02", "r03", ""},
         {"Runeword22", "", "", "", ""}, {"Other", "", "", "", ""}}}});
  // clang-format on
  const ItemTables& it = g.items;
  ASSERT_EQ(it.unique_items.size(), 2U);
  EXPECT_FALSE(it.unique_items[0].enabled);
  EXPECT_TRUE(it.unique_items[1].enabled);
  ASSERT_EQ(it.unique_items[0].props.size(), 3U);
  EXPECT_EQ(it.unique_items[0].props[2].code, "d");
  EXPECT_EQ(it.unique_items[0].props[2].min, 7);
  EXPECT_EQ(it.unique_items[0].set, -1);
  EXPECT_EQ(g.unique_item_level_reqs, (std::vector<std::int32_t>{9, 0}));
  ASSERT_EQ(it.set_items.size(), 8U);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(it.set_items[static_cast<std::size_t>(i)].enabled);
    EXPECT_EQ(it.set_items[static_cast<std::size_t>(i)].set, 0);
    EXPECT_EQ(it.set_items[static_cast<std::size_t>(i)].set_position, i < 6 ? i : -1);
    EXPECT_EQ(it.set_items[static_cast<std::size_t>(i)].aprops.size(), 10U);
  }
  EXPECT_EQ(it.set_items[0].aprops[2].code, "dmg");
  EXPECT_EQ(it.set_items[0].aprops[0].code, "");
  EXPECT_TRUE(it.set_items[0].has_add_func);
  EXPECT_EQ(it.set_items[7].set, -1);
  EXPECT_EQ(it.set_items[7].set_position, -1);
  EXPECT_FALSE(it.set_items[7].has_add_func);
  ASSERT_EQ(it.sets.size(), 1U);
  EXPECT_EQ(it.sets[0].item_count, 7);
  EXPECT_EQ(it.sets[0].version, 100);
  ASSERT_EQ(it.sets[0].partial_props.size(), 8U);
  EXPECT_EQ(it.sets[0].partial_props[0].code, "p");
  ASSERT_EQ(it.sets[0].full_props.size(), 8U);
  EXPECT_EQ(it.sets[0].full_props[7].code, "f");
  EXPECT_EQ(g.set_names, (std::vector<std::string>{"Trio Set"}));
  ASSERT_EQ(it.quality_items.size(), 1U);
  EXPECT_FALSE(it.quality_items[0].allowed[0]);
  EXPECT_TRUE(it.quality_items[0].allowed[1]);
  ASSERT_EQ(it.quality_items[0].mods.size(), 1U);
  EXPECT_EQ(it.quality_items[0].mods[0].min, 3);

  EXPECT_EQ(g.runeword_names, (std::vector<std::string>{"Runeword9", "Runeword10", "Runeword22"}));
  ASSERT_EQ(it.runes.size(), 4U);
  EXPECT_EQ(it.runes[0].id, 28);
  EXPECT_EQ(it.runes[1].id, 27);
  EXPECT_EQ(it.runes[2].id, 2718);
  EXPECT_EQ(it.runes[3].id, -1);
  EXPECT_EQ(it.runes[1].rune_codes, (std::vector<std::string>{"r02", "r03"}));
  EXPECT_TRUE(it.runes[0].complete);
  ASSERT_EQ(it.runes[0].props.size(), 1U);
}

TEST_F(ItemLoader, CubeVendorAndHirelingTables) {
  // clang-format off
  const GameData g = load(
      {{"cubemain",
        {"description", "enabled", "class", "input 1", "output", "lvl", "output b", "b lvl",
         "b mod 1", "b mod 2", "b mod 2 min", "b mod 2 chance", "output c", "c lvl"},
        {{"one", "2", "sor", "\"axe,qty=3\"", "axe", "", "axe", "", "", "dmg", "4", "50", "", "0"},
         {"two", "x", "", "any", "Sunderer", "7", "", "", "", "", "", "", "", ""}}},
       {"UniqueItems", {"index", "code", "lvl"}, {{"Sunderer", "axe", "30"}}},
       {"hireling",
        {"Version", "Id", "Act", "NameFirst", "NameLast", "Skill1", "Level1"},
        {{"0", "1", "1", "merc01", "merc40", "Jab", "3"},
         {"100", "2", "2", "merc40", "merc01", "", ""},
         {"100", "3", "3", "m", "merc05", "", ""}}},
       {"DifficultyLevels", {"Name", "GambleRare"}, {{"Normal", "1"}, {"Nightmare", "2"}}},
       {"books", {"Name", "ScrollSpellCode", "BookSpellCode", "CostPerCharge"},
        {{"a", "isc", "ibk", "10"}, {"b", "tsc", "", "20"}, {"c", "isc", "ibk", "30"}}},
       {"npc", {"npc", "sell mult", "max buy (H)", "questflag B"},
        {{"Tobrem", "1", "2", "3"}, {"Tobrem", "4", "5", "6"}}}});
  // clang-format on
  ASSERT_EQ(g.cube_recipes.size(), 2U);
  const CubeMainRow& one = g.cube_recipes[0];
  EXPECT_TRUE(one.enabled);
  EXPECT_EQ(one.class_index, 1);
  EXPECT_EQ(one.inputs[0].quantity, 3);
  EXPECT_EQ(one.inputs[0].code, "axe");
  EXPECT_EQ(one.outputs[0].kind, kCubeKindItemCode);
  ASSERT_EQ(one.outputs[1].mods.size(), 1U);
  EXPECT_EQ(one.outputs[1].mods[0].code, "dmg");
  EXPECT_EQ(one.outputs[1].mods[0].min, 4);
  EXPECT_EQ(one.outputs[1].mods[0].chance, 50);
  EXPECT_EQ(one.outputs[2].kind, 0);
  EXPECT_EQ(one.outputs[2].lvl, 0);
  const CubeMainRow& two = g.cube_recipes[1];
  EXPECT_FALSE(two.enabled);
  EXPECT_EQ(two.class_index, -1);
  EXPECT_EQ(two.inputs[0].flags, kCubeInCode);
  EXPECT_EQ(two.outputs[0].ilvl, 30);
  EXPECT_EQ(two.outputs[0].lvl, 7);

  ASSERT_EQ(g.items.hirelings.size(), 3U);
  EXPECT_EQ(g.items.hirelings[0].name_count, 40);
  EXPECT_EQ(g.items.hirelings[0].skills[0].skill, "Jab");
  EXPECT_EQ(g.items.hirelings[0].skills[0].level, 3);
  EXPECT_EQ(g.items.hirelings[1].name_count, 1);
  EXPECT_EQ(g.items.hirelings[2].name_count, 1);
  EXPECT_EQ(g.items.gamble_ratios[1].rare, 10000);
  EXPECT_EQ(g.items.gamble_ratios[2].unique, 50);
  ASSERT_EQ(g.items.books.size(), 3U);
  EXPECT_EQ(g.items.books[1].book_code, "");
  EXPECT_EQ(g.items.book_charge_costs,
            (std::unordered_map<std::string, std::int32_t>{{"ibk", 30}}));
  const NpcTrade& npc = g.items.npc_trade.at("Tobrem");
  EXPECT_EQ(npc.sell_mult, 4);
  EXPECT_EQ(npc.max_buy[2], 5);
  EXPECT_EQ(npc.quest_flags[1], 6);
}

TEST_F(ItemLoader, CharacterTables) {
  test::LogCapture log;
  Rows belts(14, {"b", "4"});
  belts[7] = {"x", "20"};
  belts[8] = {"x", "-3", "5"};
  // clang-format off
  const GameData g = load(
      {{"experience", {"Level", "Amazon", "ExpRatio"},
        {{"1", "0", "1024"}, {"2", "500", "x"}, {"5", "9999999999", "99999999999"},
         {"256", "1", "1"},
         {" 3", "1", "1"}, {"99z", "7", "8"}, {"MaxLvl", "300", "letters"}}},
       {"PetType", {"pet type", "warp", "mclass1", "mclass2", "micon2"},
        {{"golem", "1", "0", "", "ic"}}},
       {"DifficultyLevels", {"Name", "ResistPenalty", "LifeStealDivisor", "GambleSet"},
        {{"Normal", "letters", "2", "7"}, {"Nightmare", "-50", "", "8"},
         {"Hell", "-99999999999", "4", "9"}}},
       {"CharStats",
        {"class", "WalkVelocity", "RunVelocity", "RunDrain", "StrSkillTab2", "str", "StatPerLevel",
         "StartSkill", "Skill 1", "Skill 2", "item1", "item1loc", "item1count", "item2",
         "item2loc", "item3", "item3loc"},
        {{"Amazon", "0", "7", "", "tab2", "20", "", "", "", "Jab", "axe", "rarm", "1", "0", "larm",
          "bkl", "larm"},
         {"Sorceress", "5", "", "30", "", "10", "3", "Fire", "x", "", "zzz", "rarm", "", "", "", "",
          ""}}},
       {"belts", {"name", "numboxes", "box1left", "box16bottom"}, belts},
       {"inventory",
        {"class", "invLeft", "gridX", "headLeft", "headTop", "glovesHeight"},
        {{"Amazon2", "1", "2", "3", "4", "5"}, {"amazon2", "9", "9", "9", "9", "9"},
         {"Bank Page2", "7", "6", "5", "4", "3"}, {"Hireling2", "1", "1", "-1", "4", "5"},
         {"Sorceress", "8", "8", "8", "8", "8"}}},
       {"armor", {"code", "type", "alternategfx"}, {{"bkl", "shie", ""}}},
       {"ItemTypes", {"Code", "Equiv1"}, {{"weap"}, {"t1"}, {"t2"}, {"t3"}}}});
  // clang-format on
  ASSERT_GE(g.experience.size(), 100U);
  EXPECT_EQ(g.experience[0], -1);
  EXPECT_EQ(g.experience[2], 500);
  EXPECT_EQ(g.experience[3], -1);
  EXPECT_EQ(g.experience[5], 9999999999);
  EXPECT_EQ(g.experience[99], 7);
  EXPECT_EQ(g.experience.size(), 100U);
  EXPECT_EQ(g.exp_ratio[1], 1024);
  EXPECT_EQ(g.exp_ratio[2], 0);
  EXPECT_EQ(g.exp_ratio[5], 2147483647);
  EXPECT_EQ(g.max_level, 255);
  EXPECT_EQ(g.max_level_exp_ratio, 10);
  const auto lines = log.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[WARNING] Experience.txt MaxLvl: ExpRatio isn't a number; using 10"),
            lines.end());

  ASSERT_EQ(g.pet_types.size(), 1U);
  EXPECT_TRUE(g.pet_types[0].warp);
  EXPECT_EQ(g.pet_types[0].class_icons[0].mclass, 0);
  EXPECT_EQ(g.pet_types[0].class_icons[1].mclass, -1);
  EXPECT_EQ(g.pet_types[0].class_icons[1].micon, "ic");

  EXPECT_EQ(g.resist_penalty, (std::array<std::int64_t, 3>{0, -50, -99999999999}));
  EXPECT_EQ(g.life_steal_divisor, (std::array<std::int32_t, 3>{2, 0, 4}));
  EXPECT_EQ(g.items.gamble_ratios[2].set, 9);

  EXPECT_EQ(g.walk_velocity[0], 6);
  EXPECT_EQ(g.run_velocity[0], 7);
  EXPECT_EQ(g.run_drain[0], 0);
  EXPECT_EQ(g.walk_velocity[1], 5);
  EXPECT_EQ(g.run_drain[1], 30);
  EXPECT_EQ(g.run_drain[2], 20);
  EXPECT_EQ(g.class_skill_tab_keys[0].skill_tab[1], "tab2");
  EXPECT_EQ(g.class_stats[0].stat_per_level, 0);
  EXPECT_EQ(g.class_stats[1].stat_per_level, 3);
  EXPECT_EQ(g.class_stats[2].stat_per_level, 5);
  EXPECT_EQ(g.class_starts[0].str, 20);
  EXPECT_EQ(g.class_starts[0].skills, (std::vector<std::string>{"Jab"}));
  ASSERT_EQ(g.class_starts[0].items.size(), 2U);
  EXPECT_EQ(g.class_starts[0].items[0].code, "axe");
  EXPECT_EQ(g.class_starts[0].items[1].code, "bkl");
  EXPECT_EQ(g.class_starts[1].start_skill, "Fire");

  EXPECT_EQ(g.belts[0].numboxes, 16);
  EXPECT_EQ(g.belts[1].numboxes, 0);
  EXPECT_EQ(g.belts[1].boxes[0].left, 0);
  EXPECT_EQ(g.belts[2].numboxes, 4);
  // Thirteen rows change nothing.
  const GameData short_belts = load({{"belts", {"name", "numboxes"}, Rows(13, {"b", "2"})}});
  EXPECT_EQ(short_belts.belts[6].numboxes, 4);

  EXPECT_EQ(g.inventory_layouts[0].inv_left, 1);
  EXPECT_EQ(g.inventory_layouts[0].slots[1].left, 3);
  EXPECT_EQ(g.inventory_layouts[0].slots[10].height, 5);
  EXPECT_EQ(g.inventory_layouts[7].grid_x, 6);
  EXPECT_EQ(g.inventory_layouts[7].inv_left, 400);
  EXPECT_EQ(g.inventory_layouts[12].slots[1].height, 0);
  EXPECT_EQ(g.inventory_layouts[12].slots[10].height, 5);
  EXPECT_EQ(g.inventory_layouts[1].inv_left, 400);
}

TEST_F(ItemLoader, MaxLevelWarnsAndKeeps) {
  struct Case {
    const char* amazon;
    std::int32_t max_level;
    bool warns;
  };
  const Case kCases[] = {
      {"300", 255, false}, {"0", 99, true}, {"-5", 99, true}, {"abc", 99, true}, {"40", 40, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.amazon);
    test::LogCapture log;
    const GameData g = load(
        {{"experience", {"Level", "Amazon", "ExpRatio"}, {{"MaxLvl", c.amazon, "3000000000"}}}});
    EXPECT_EQ(g.max_level, c.max_level);
    EXPECT_EQ(g.max_level_exp_ratio, 2147483647);
    const auto lines = log.lines();
    const bool warned =
        std::find(lines.begin(), lines.end(),
                  "[WARNING] Experience.txt MaxLvl: Amazon isn't a positive level; using 99") !=
        lines.end();
    EXPECT_EQ(warned, c.warns);
  }
}

TEST_F(ItemLoader, OverlaysStatesAndSounds) {
  Rows sounds = {{"s0", "0", "a.wav", "", ""},      {"s2", "2", "c.wav", "3", "7"},
                 {"grp", "10", "g.wav", "3", ""},   {"s0", "11", "dup.wav", "", ""},
                 {"top", "20000", "t.wav", "", ""}, {"over", "20001", "o.wav", "", ""},
                 {"neg", "-1", "n.wav", "", ""}};
  // clang-format off
  const GameData g = load(
      {{"Overlay", {"overlay", "Filename", "Frames", "AnimRate", "1ofN"},
        {{"glow", "glow.dc6", "0", "", "3"}, {"glow", "other.dc6", "5", "9", ""},
         {"none", "null", "2", "", ""}, {"bare", "", "", "", ""}}},
       {"Colors", {"Code"}, {{"whit"}, {"red"}, {"red"}}},
       {"States",
        {"state", "colorshift", "itemtrans", "overlay1", "overlay2", "castoverlay", "armblue",
         "damred", "rfred", "onsound", "offsound"},
        {{"burning", "0", "red", "glow", "none", "bare", "1", "1", "01", "s2", "nope"},
         {"frozen", "", "", "", "", "", "", "", "", "", ""},
         {"burning", "3", "", "", "", "", "", "", "", "grp", "grp"}}},
       {"Sounds", {"Sound", "Index", "FileName", "Group Size", "Block 2"}, sounds}});
  // clang-format on
  ASSERT_EQ(g.overlays.size(), 3U);
  EXPECT_EQ(g.overlays.at("glow").filename, "glow.dc6");
  EXPECT_EQ(g.overlays.at("glow").frames, 1);
  EXPECT_EQ(g.overlays.at("glow").anim_rate, 0);
  ASSERT_EQ(g.overlay_rows.size(), 4U);
  EXPECT_EQ(g.overlay_rows[0], &g.overlays.at("glow"));
  EXPECT_EQ(g.overlay_rows[1], nullptr);
  EXPECT_EQ(g.overlay_rows[2], nullptr);
  EXPECT_EQ(g.overlay_rows[3], nullptr);
  ASSERT_EQ(g.overlay_timings.size(), 4U);
  EXPECT_EQ(g.overlay_timings[1].frames, 5);
  EXPECT_EQ(g.overlay_timings[0].one_of_n, 3);

  EXPECT_EQ(g.state_names, (std::vector<std::string>{"burning", "frozen", "burning"}));
  const StateRow& burning = g.states.at("burning");
  EXPECT_EQ(burning.id, 0);
  EXPECT_EQ(burning.colorshift, 0);
  EXPECT_EQ(burning.itemtrans, 2);
  EXPECT_EQ(burning.overlay[0], &g.overlays.at("glow"));
  EXPECT_EQ(burning.overlay[1], nullptr);
  EXPECT_EQ(burning.overlay_index[1], 2);
  EXPECT_EQ(burning.overlay[4], nullptr);
  EXPECT_EQ(burning.overlay_index[4], 3);
  EXPECT_EQ(burning.overlay_index[2], -1);
  EXPECT_EQ(burning.blue_mask, 1);
  EXPECT_EQ(burning.red_mask, 64);
  // Both rows named "burning" link the first row's sounds; the later one wins.
  EXPECT_EQ(burning.onsound, 10);
  EXPECT_EQ(burning.offsound, 10);
  const StateRow& frozen = g.states.at("frozen");
  EXPECT_EQ(frozen.colorshift, -1);
  EXPECT_EQ(frozen.itemtrans, -1);
  EXPECT_EQ(frozen.onsound, 0);

  ASSERT_EQ(g.sounds.size(), 20001U);
  EXPECT_EQ(g.sounds[1].file_name, "");
  EXPECT_EQ(g.sounds[1].volume, 255);
  EXPECT_EQ(g.sounds[1].block, (std::array<std::int32_t, 3>{-1, -1, -1}));
  EXPECT_EQ(g.sounds[1].group_first, 0);
  EXPECT_EQ(g.sounds[2].volume, 0);
  EXPECT_EQ(g.sounds[2].block[1], 7);
  EXPECT_EQ(g.sounds[3].group_first, 2);
  EXPECT_EQ(g.sounds[4].group_first, 2);
  EXPECT_EQ(g.sounds[11].group_first, 10);
  EXPECT_EQ(g.sounds[12].group_first, 10);
  EXPECT_EQ(g.sounds[13].group_first, 0);
  EXPECT_EQ(g.sounds[11].file_name, "dup.wav");
  EXPECT_EQ(g.sound_ids.at("s0"), 0);
  EXPECT_FALSE(g.sound_ids.contains("over"));
  EXPECT_EQ(g.sounds[20000].file_name, "t.wav");
}

TEST_F(ItemLoader, PalettesSkillsLevelsAndTrees) {
  std::vector<std::uint8_t> pal(369664);
  for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<std::uint8_t>(i % 251);
  // clang-format off
  const GameData g = load(
      {{"SkillDesc", {"skilldesc", "str name", "SkillPage", "SkillRow", "IconCel"},
        {{"jab", "StrJab", "1", "2", "3"}, {"jab", "StrJab2", "4", "5", "6"},
         {"fire", "StrFire", "", "", ""}}},
       {"skills",
        {"skill", "Id", "charclass", "skilldesc", "itypea1", "reqlevel", "maxlvl", "cost mult",
         "reqskill1", "reqskill2"},
        {{"Attack", "0", "", "", "", "", "", "", "", ""},
         {"Jab", "1", "ama", "jab", "spea", "0", "0", "1024", "", ""},
         {"Fend", "5", "ama", "none", "", "18", "5", "", "Jab", "Fire"},
         {"Fire", "6", "sor", "fire", "", "1", "", "", "", ""},
         {"Neg", "-2", "ama", "", "", "", "", "", "", ""},
         {"Huge", "99999", "ama", "", "", "", "", "", "", ""}}},
       {"Levels", {"Name", "Id", "LevelName", "Act", "Waypoint"},
        {{"a", "1", "Camp", "0", "255"}, {"b", "3", "Field", "0", "2"},
         {"c", "4", "Hill", "0", "1"},
         {"d", "5", "Far", "5", "0"}, {"e", "3", "Field2", "1", ""}}}},
      {{"data\\global\\palette\\ACT1\\Pal.pl2", pal}});
  // clang-format on
  ASSERT_EQ(g.palette_shifts.size(), 28416U);
  EXPECT_EQ(g.palette_shifts[0], pal[341248]);
  EXPECT_EQ(g.palette_shifts.back(), pal.back());

  ASSERT_EQ(g.skill_class.size(), 7U);
  EXPECT_EQ(g.skill_class, (std::vector<std::int32_t>{-1, 0, -1, -1, -1, 0, 1}));
  EXPECT_EQ(g.skill_name_keys[1], "StrJab2");
  EXPECT_EQ(g.skill_name_keys[2], "");
  EXPECT_EQ(g.skill_name_keys[5], "");
  EXPECT_EQ(g.items.skill_ids.at("Fend"), 5);
  EXPECT_FALSE(g.items.skill_ids.contains("Huge"));
  EXPECT_EQ(g.items.first_class_skill[0], 1);
  EXPECT_EQ(g.items.first_class_skill[1], 6);
  EXPECT_EQ(g.items.skill_itype[1], "spea");
  EXPECT_EQ(g.items.skill_levels[5], (std::pair<std::int32_t, std::int32_t>{18, 5}));
  EXPECT_EQ(g.items.skill_costs[1].first, 1024);

  const auto& ama = g.items.class_skills[0];
  ASSERT_EQ(ama.size(), 4U);  // Jab, Fend, Neg, Huge
  EXPECT_EQ(ama[0].reqlevel, 1);
  EXPECT_EQ(ama[0].maxlvl, 20);
  EXPECT_EQ(ama[0].page, 4);
  EXPECT_EQ(ama[0].name_key, "StrJab2");
  EXPECT_EQ(ama[1].reqlevel, 18);
  EXPECT_EQ(ama[1].maxlvl, 5);
  EXPECT_EQ(ama[1].name_key, "");
  EXPECT_EQ(ama[1].prerequisite, (std::array<std::int32_t, 3>{0, -1, -1}));
  ASSERT_EQ(g.items.class_skills[1].size(), 1U);

  EXPECT_EQ(g.level_names.at(3), "Field2");
  ASSERT_EQ(g.waypoints[0].size(), 2U);
  EXPECT_EQ(g.waypoints[0][0].level, 4);
  EXPECT_EQ(g.waypoints[0][1].name, "Field");
  EXPECT_TRUE(g.waypoints[1].empty());
}

TEST(AnimData, RecordsBlocksAndTruncation) {
  const auto record = [](std::string name, std::uint32_t frames, std::uint32_t speed,
                         std::size_t event_at) {
    std::vector<std::uint8_t> r(160, 0);
    for (std::size_t i = 0; i < name.size() && i < 8; ++i)
      r[i] = static_cast<std::uint8_t>(name[i]);
    for (int b = 0; b < 4; ++b) {
      r[8 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(frames >> (8 * b));
      r[12 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(speed >> (8 * b));
    }
    if (event_at < 144) r[16 + event_at] = 1;
    return r;
  };
  const auto count = [](std::uint32_t n) {
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
        static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
  };
  std::vector<std::uint8_t> bytes = count(2);
  for (const auto& r : {record("abcdefgh", 10, 256, 3), record("low", 200, 1, 150)})
    bytes.insert(bytes.end(), r.begin(), r.end());
  // A second block: one record, then a count far past what is left.
  const auto second = count(1);
  bytes.insert(bytes.end(), second.begin(), second.end());
  const auto late = record("LOW", 4, 9, 2);
  bytes.insert(bytes.end(), late.begin(), late.end());
  const auto huge = count(0xFFFFFFFF);
  bytes.insert(bytes.end(), huge.begin(), huge.end());
  const auto next = record("next", 12, 1, 11);
  bytes.insert(bytes.end(), next.begin(), next.end());
  bytes.push_back(7);
  const auto anim = read_anim_data(bytes);
  ASSERT_EQ(anim.size(), 3U);
  EXPECT_EQ(anim.at("ABCDEFGH").frames, 10U);
  EXPECT_EQ(anim.at("ABCDEFGH").speed, 256U);
  EXPECT_EQ(anim.at("ABCDEFGH").first_event, 3);
  EXPECT_EQ(anim.at("LOW").frames, 200U);  // the first record of a name wins
  EXPECT_EQ(anim.at("LOW").first_event, -1);
  EXPECT_EQ(anim.at("NEXT").first_event, 11);
  EXPECT_TRUE(read_anim_data({}).empty());
}

TEST(NamedEntries, ClassesWithoutFlagSlotsAreLeftAlone) {
  ItemTables items;
  NamedItemRow unique;
  unique.index = "longcode";
  unique.code = "axe";
  items.unique_items = {unique};
  items.set_items = {unique};
  TreasureClass automatic;
  automatic.entries = {{"longcode", 1}, {"shrt", 2}};
  TreasureClass loaded = automatic;
  loaded.entry_flags = {0, 0};
  loaded.entry_named_index = {0, 0};
  items.treasure_classes = {{"auto3", automatic}, {"loaded", loaded}};
  resolve_named_entries(items);
  EXPECT_EQ(items.treasure_classes.at("auto3").entries[0].name, "longcode");
  EXPECT_TRUE(items.treasure_classes.at("auto3").entry_flags.empty());
  EXPECT_EQ(items.treasure_classes.at("loaded").entries[0].name, "axe");
  EXPECT_EQ(items.treasure_classes.at("loaded").entry_flags, (std::vector<std::int32_t>{1, 0}));
}

}  // namespace
}  // namespace krv::game
