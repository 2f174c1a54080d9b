#include "game/data/item_tables.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/platform/error.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/records.hpp"

namespace krv::game {
namespace {

TEST(ItemLookups, BodyLocationsAndWeaponSpeedClasses) {
  struct Case {
    const char* code;
    std::int32_t body;
    std::int32_t speed;
  };
  const Case kCases[] = {
      {"head", 1, 0}, {"glov", 10, 0}, {"Head", 0, 0}, {"", 0, 0},    {"rarm", 4, 0},
      {"hth", 0, 1},  {"over", 0, 13}, {"HTH", 0, 0},  {"1hs", 0, 0}, {"belt", 8, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(body_location_index(c.code), c.body);
    EXPECT_EQ(weapon_speed_class_index(c.code), c.speed);
  }
  EXPECT_EQ(to_lower_copy("AbC-9z"), "abc-9z");
  EXPECT_EQ(class_code_index("ass"), 6);
  EXPECT_EQ(class_code_index("Ass"), -1);
  EXPECT_EQ(class_code_index(""), -1);
}

TEST(ItemLookups, TreasureClassCells) {
  struct Case {
    const char* cell;
    const char* name;
  };
  // clang-format off
  const Case kCases[] = {
      {"\"hpot,mul=2\"", "hpot"},     {"gld,mul=1280", "gld,mul=1280"},
      {"\"gld,mul=3\"", "gld,mul=3"}, {"", ""},
      {"\"\"", ""},                   {",abc", ""},
      {"Act 1 Junk", "Act 1 Junk"},   {"gld", "gld"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cell);
    const TreasureClassCell cell = split_treasure_class_cell(c.cell);
    EXPECT_EQ(cell.name, c.name);
    EXPECT_EQ(cell.flag, 0);
    EXPECT_EQ(cell.named_index, 0);
  }
}

ItemTables types_with(
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> rows) {
  ItemTables items;
  for (auto& [code, equiv] : rows) {
    ItemType t;
    t.equiv1 = equiv.first;
    t.equiv2 = equiv.second;
    items.item_types.emplace(code, t);
  }
  return items;
}

TEST(ItemIsType, FollowsEquivLinksEightDeep) {
  // A chain t0 -> t1 -> ... -> t10, a cycle a <-> b, and a second parent.
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> rows;
  for (int i = 0; i < 10; ++i)
    rows.push_back({"t" + std::to_string(i), {"t" + std::to_string(i + 1), ""}});
  rows.push_back({"a", {"b", ""}});
  rows.push_back({"b", {"a", "c"}});
  rows.push_back({"x", {"", "y"}});
  const ItemTables items = types_with(rows);
  struct Case {
    const char* type;
    const char* wanted;
    bool want;
  };
  const Case kCases[] = {
      {"t0", "t8", true}, {"t0", "t9", false}, {"t1", "t9", true}, {"nope", "nope", true},
      {"", "", false},    {"t0", "", false},   {"a", "c", true},   {"a", "zz", false},
      {"x", "y", true},   {"t3", "t0", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.wanted);
    EXPECT_EQ(item_is_type(items, c.type, c.wanted), c.want);
  }
}

TEST(ItemTypeIndex, AnswersAsWithoutCyclesAndEndsOnThem) {
  ItemTypeIndex index;
  // 0 -> 1 -> 2, 3 <-> 4 -> 2, 5 alone.
  index.parents = {{1}, {2}, {}, {4}, {3, 2}, {}};
  struct Case {
    std::int32_t a;
    std::int32_t b;
    bool want;
  };
  const Case kCases[] = {{0, 2, true},  {5, 5, true},  {-1, -1, true}, {-1, 7, false},
                         {3, 2, true},  {4, 3, true},  {3, 0, false},  {9, 9, true},
                         {9, 2, false}, {2, 0, false}, {0, 6, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(index.is_a(c.a, c.b), c.want);
  }
}

TEST(AutoTreasureClasses, LevelStepsWeightsAndPotions) {
  ItemTables items = types_with({{"weap", {"", ""}},
                                 {"swor", {"weap", ""}},
                                 {"tpot", {"", ""}},
                                 {"hpot", {"tpot", ""}},
                                 {"misc", {"", ""}}});
  items.item_types["weap"].treasure_class = true;
  items.item_types["tpot"].treasure_class = true;
  items.item_types["swor"].rarity = 3;
  items.item_types["hpot"].rarity = -2;
  TreasureClass kept;
  kept.picks = 5;
  items.treasure_classes["weap6"] = kept;
  const std::vector<SpawnableBase> bases = {{"ssd", "swor", "", 3},     {"lsd", "swor", "", 4},
                                            {"bad", "misc", "swor", 6}, {"hp1", "hpot", "", 2},
                                            {"wp", "weap", "hpot", 1},  {"unk", "none", "", 1}};
  items.build_auto_treasure_classes({"weap", "misc", "tpot", "nope", "weap"}, bases);
  // 32 classes each for weap and tpot; weap6 kept.
  EXPECT_EQ(items.treasure_classes.size(), 64U);
  const TreasureClass& weap3 = items.treasure_classes.at("weap3");
  EXPECT_EQ(weap3.picks, 1);
  EXPECT_EQ(weap3.level, 0);
  ASSERT_EQ(weap3.entries.size(), 1U);
  EXPECT_EQ(weap3.entries[0].name, "ssd");
  EXPECT_EQ(weap3.entries[0].prob, 3);
  EXPECT_TRUE(weap3.entry_flags.empty());
  EXPECT_EQ(items.treasure_classes.at("weap6").picks, 5);
  const TreasureClass& tpot3 = items.treasure_classes.at("tpot3");
  ASSERT_EQ(tpot3.entries.size(), 2U);
  EXPECT_EQ(tpot3.entries[0].name, "hp1");
  EXPECT_EQ(tpot3.entries[0].prob, 1);
  EXPECT_EQ(tpot3.entries[1].name, "wp");
  EXPECT_EQ(tpot3.entries[1].prob, 1);
  EXPECT_EQ(items.treasure_classes.at("tpot96").level, 93);
  EXPECT_FALSE(items.treasure_classes.contains("misc3"));
}

TEST(CubeCells, InputsAndOutputs) {
  ItemTables items = types_with({{"weap", {"", ""}}, {"rune", {"", ""}}});
  items.base_item_stats["hpot"] = {};
  items.base_item_stats["weap"] = {};
  items.base_item_stats["r01"] = {};
  NamedItemRow unique;
  unique.index = "Sunderer";
  unique.code = "axe";
  unique.lvl = 30;
  NamedItemRow set_item;
  set_item.index = "Sunderer";
  set_item.code = "set";
  NamedItemRow other;
  other.index = "Civerb";
  other.code = "lrg";
  other.lvl = 12;
  items.unique_items = {NamedItemRow{}, unique};
  items.set_items = {set_item, other};
  // A name of five or more characters is always a unique or set name, even where a type or a
  // base code is spelt the same.
  items.item_types["sunderer"] = {};
  items.base_item_stats["sunderer"] = {};

  struct InCase {
    const char* cell;
    CubeInput want;
  };
  const InCase kInputs[] = {
      {"\"hpot,qty=3\"", {kCubeInCode, "hpot", 0, 0, 3}},
      {"any,eth,sock", {kCubeInCode | kCubeInEthereal | kCubeInSockets, "", 0, 0, 0}},
      {"ANY", {kCubeInCode, "", 0, 0, 0}},
      {"weap,mag,qty=2,zzz,nos", {kCubeInType, "weap", 0, 4, 2}},
      {"sunderer", {kCubeInCode | kCubeInNamed, "axe", 2, 7, 0}},
      {"civerb,upg", {kCubeInCode | kCubeInNamed | kCubeInUpgrade, "lrg", 2, 5, 0}},
      {"", {}},
      {"nothing", {}},
      {"r01,nru", {kCubeInCode | kCubeInNoRuneword, "r01", 0, 0, 0}},
  };
  for (const InCase& c : kInputs) {
    SCOPED_TRACE(c.cell);
    const CubeInput in = parse_cube_inputs(items, c.cell);
    EXPECT_EQ(in.flags, c.want.flags);
    EXPECT_EQ(in.code, c.want.code);
    EXPECT_EQ(in.named_row, c.want.named_row);
    EXPECT_EQ(in.quality, c.want.quality);
    EXPECT_EQ(in.quantity, c.want.quantity);
  }

  struct OutCase {
    const char* cell;
    std::int32_t flags;
    std::int32_t kind;
    const char* code;
    std::int32_t count;
    std::int32_t ilvl;
    std::vector<std::int32_t> prefixes;
  };
  const OutCase kOutputs[] = {
      {"usetype,sock=4", kCubeOutSockets, kCubeKindUseType, "", 4, 0, {}},
      {"usetype,qty=2,sock=3", kCubeOutSockets, kCubeKindUseType, "", 3, 0, {}},
      {"weap,pre=1,pre=2,pre=3,pre=4", 0, kCubeKindItemCode, "weap", 0, 0, {1, 2, 3}},
      {"rune,eth,rem", kCubeOutEthereal | kCubeOutRemove, kCubeKindItemType, "rune", 0, 0, {}},
      {"cow portal", 0, 1, "", 0, 0, {}},
      {"Tumult Finale Portal", 0, 3, "", 0, 0, {}},
      {"useitem,reg", kCubeOutRegular, kCubeKindUseType, "", 0, 0, {}},
      {"civerb,qty=2", kCubeOutNamed, kCubeKindItemCode, "lrg", 2, 12, {}},
      {"Sunderer", kCubeOutNamed, kCubeKindItemCode, "axe", 0, 30, {}},
      {"unknown,qty=2", 0, 0, "", 0, 0, {}},
      {"", 0, 0, "", 0, 0, {}},
  };
  for (const OutCase& c : kOutputs) {
    SCOPED_TRACE(c.cell);
    const CubeOutput out = parse_cube_output(items, c.cell);
    EXPECT_EQ(out.flags, c.flags);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.count, c.count);
    EXPECT_EQ(out.ilvl, c.ilvl);
    EXPECT_EQ(out.prefix_ids, c.prefixes);
    EXPECT_TRUE(out.mods.empty());
  }
}

TEST(CellConversions, StrictAndValidated) {
  struct Case {
    const char* cell;
    std::int32_t strict;
    const char* strict_error;
    std::optional<std::int64_t> parsed;
  };
  const Case kCases[] = {
      {"", 0, nullptr, std::nullopt},
      {"12abc", 12, nullptr, 12},
      {"  -7", -7, nullptr, -7},
      {"+5", 5, nullptr, 5},
      {"+-5", 0, "invalid stoi argument", -5},
      {"x1", 0, "invalid stoi argument", std::nullopt},
      {"-", 0, "invalid stoi argument", std::nullopt},
      {"2147483647", 2147483647, nullptr, 2147483647},
      {"-2147483648", -2147483647 - 1, nullptr, -2147483648LL},
      {"2147483648", 0, "stoi argument out of range", 2147483648LL},
      {"\t9", 9, nullptr, 9},
      {"\n9", 9, nullptr, std::nullopt},
      {"9223372036854775807", 0, "stoi argument out of range", INT64_MAX},
      {"9223372036854775808", 0, "stoi argument out of range", std::nullopt},
      {"-9223372036854775808", 0, "stoi argument out of range", INT64_MIN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cell);
    if (c.strict_error != nullptr) {
      try {
        (void)rules::cell_strict_int(c.cell);
        ADD_FAILURE() << "no error";
      } catch (const krv::Error& e) {
        EXPECT_STREQ(e.what(), c.strict_error);
      }
    } else {
      EXPECT_EQ(rules::cell_strict_int(c.cell), c.strict);
    }
    EXPECT_EQ(rules::parse_cell_int(c.cell), c.parsed);
  }
  EXPECT_TRUE(rules::cell_flag("1"));
  EXPECT_FALSE(rules::cell_flag("01"));
  EXPECT_FALSE(rules::cell_flag(" 1"));
  EXPECT_TRUE(rules::cell_nonzero("2"));
  EXPECT_FALSE(rules::cell_positive("-2"));
}

}  // namespace
}  // namespace krv::game
