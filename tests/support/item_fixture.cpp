#include "support/item_fixture.hpp"

#include <stdexcept>
#include <utility>

#include "game/data/item_loader.hpp"
#include "game/data/records.hpp"
#include "game/items/create_item.hpp"
#include "game/world/open_game_data.hpp"
#include "game/world/town_level_fields.hpp"
#include "support/sample_install.hpp"

namespace krv::test {

using game::AffixRow;
using game::BaseItem;
using game::BaseItemStats;
using game::ItemMod;
using game::ItemTables;
using game::ItemType;
using game::NamedItemRow;

namespace {

ItemType type_of(const std::string& equiv, int sockets = 0) {
  ItemType t;
  t.equiv1 = equiv;
  t.max_sock1 = t.max_sock25 = t.max_sock40 = sockets;
  t.rare = true;
  return t;
}

AffixRow affix(const std::string& name, int group, std::vector<std::string> itypes,
               std::vector<ItemMod> mods) {
  AffixRow r;
  r.name = name;
  r.level = 1;
  r.frequency = 2;
  r.group = group;
  r.spawnable = true;
  r.rare = true;
  r.itypes = std::move(itypes);
  r.mods = std::move(mods);
  return r;
}

}  // namespace

void add_base(ItemTables& items, const std::string& code, const std::string& type, int kind,
              const BaseItemStats& stats, int width, int height) {
  BaseItem base;
  base.type = type;
  base.kind = kind;
  base.invwidth = width;
  base.invheight = height;
  base.namestr = code;
  items.base_items[code] = base;
  items.base_item_stats[code] = stats;
}

ItemTables make_item_tables() {
  ItemTables items;
  items.item_types["weap"] = ItemType{};
  items.item_types["armo"] = ItemType{};
  items.item_types["misc"] = ItemType{};
  items.item_types["swor"] = type_of("weap", 3);
  items.item_types["axe"] = type_of("weap", 3);
  items.item_types["tors"] = type_of("armo", 2);
  items.item_types["staf"] = type_of("weap", 2);
  items.item_types["staf"].staff_mods = 1;
  items.item_types["jave"] = type_of("weap");
  items.item_types["jave"].throwable = true;
  items.item_types["ring"] = type_of("misc");
  items.item_types["ring"].always_magic = true;
  items.item_types["scro"] = type_of("misc");
  items.item_types["book"] = type_of("misc");

  BaseItemStats sword;
  sword.level = 1;
  sword.durability = 250;
  sword.hasinv = true;
  sword.gemsockets = 2;
  sword.mindam = sword.mindam_1h = 2;
  sword.maxdam = sword.maxdam_1h = 7;
  add_base(items, "ssd", "swor", 2, sword, 1, 3);
  BaseItemStats auto_sword = sword;
  auto_sword.auto_prefix = 1;
  add_base(items, "asd", "swor", 2, auto_sword, 1, 3);
  BaseItemStats axe = sword;
  axe.unique = true;
  add_base(items, "uax", "axe", 2, axe, 2, 3);
  BaseItemStats armour;
  armour.level = 1;
  armour.minac = 8;
  armour.maxac = 11;
  armour.durability = 20;
  armour.hasinv = true;
  armour.gemsockets = 2;
  add_base(items, "qui", "tors", 1, armour, 2, 3);
  BaseItemStats staff = sword;
  staff.durability = 20;
  add_base(items, "stf", "staf", 2, staff, 1, 4);
  BaseItemStats ring;
  ring.level = 1;
  ring.nodurability = true;
  add_base(items, "rin", "ring", 0, ring);
  BaseItemStats scroll;
  add_base(items, "tsc", "scro", 0, scroll);
  BaseItemStats book;
  book.stackable = true;
  book.minstack = 5;
  book.maxstack = 20;
  add_base(items, "tbk", "book", 0, book);
  BaseItemStats javelin = sword;
  javelin.stackable = true;
  javelin.minstack = 20;
  javelin.maxstack = 40;
  javelin.durability = 2;
  add_base(items, "jav", "jave", 2, javelin, 1, 3);
  BaseItemStats key;
  key.quest = true;
  key.questdiffcheck = true;
  key.nodurability = true;
  add_base(items, "key", "misc", 0, key);
  items.books = {{"tsc", "tbk"}, {"isc", "ibk"}};

  items.properties["str"] = {{1, 0, 0}};
  items.properties["dmg%"] = {{7, -1, 0}};
  items.properties["sock"] = {{14, 194, 0}};
  const ItemMod strength{"str", "", 1, 3};
  // Row 0 is never an affix: id 0 means none.
  items.magic_prefixes = {AffixRow{}, affix("Sharp", 101, {"weap"}, {strength}),
                          affix("Sturdy", 102, {"armo"}, {strength})};
  items.magic_suffixes = {AffixRow{}, affix("of Might", 201, {"weap", "armo"}, {strength}),
                          affix("of Holes", 202, {"weap"}, {{"sock", "", 2, 2}})};
  items.auto_magic = {affix("Edged", 1, {"swor"}, {{"str", "", 1, 1}})};
  items.rare_prefixes = {{{"weap"}, {}}};
  items.rare_suffixes = {{{"weap", "armo"}, {}}, {{"ring"}, {}}};
  items.rare_prefix_count = 1;
  items.rare_suffix_count = 2;
  game::QualityItemsRow superior;
  superior.allowed[1] = true;
  superior.mods = {{"dmg%", "", 15, 15}};
  items.quality_items = {superior};

  NamedItemRow unique;
  unique.code = "ssd";
  unique.lvl = 1;
  unique.rarity = 1;
  unique.enabled = true;
  unique.props = {{"str", "", 5, 5}};
  NamedItemRow unique_axe = unique;
  unique_axe.code = "uax";
  unique_axe.enabled = false;
  items.unique_items = {unique, unique_axe};
  NamedItemRow set_item = unique;
  set_item.set = 0;
  set_item.set_position = 0;
  set_item.add_func = 2;
  set_item.aprops = {{"str", "", 2, 2}, {"str", "", 3, 3}, {"str", "", 4, 4}};
  items.set_items = {set_item};
  items.sets = {game::SetRow{}};
  items.first_class_skill = {0, 5, 10, 15, 20, 25, 30};
  items.skill_itype.assign(40, "");
  return items;
}

namespace {

struct DescRow {
  std::int32_t stat;
  game::StatDesc desc;
};

game::StatDesc desc(std::int32_t priority, std::int32_t func, std::int32_t val, std::string pos,
                    std::string str2 = "") {
  game::StatDesc d;
  d.descpriority = priority;
  d.descfunc = func;
  d.descval = val;
  d.descstrpos = pos;
  d.descstrneg = pos;
  d.descstr2 = std::move(str2);
  return d;
}

game::StatDesc grouped(game::StatDesc d, std::int32_t dgrp, std::int32_t func, std::int32_t val,
                       std::string key) {
  d.dgrp = dgrp;
  d.dgrpfunc = func;
  d.dgrpval = val;
  d.dgrpstrpos = key;
  d.dgrpstrneg = std::move(key);
  return d;
}

game::StatDesc per_level(game::StatDesc d, std::int32_t op, std::int32_t op_param) {
  d.op = op;
  d.op_param = op_param;
  return d;
}

std::vector<DescRow> text_desc_rows() {
  const std::string kLevel = "increaseswithplaylevelX";
  return {
      {0, grouped(desc(67, 1, 1, "ModStr1a"), 1, 1, 1, "Moditem2allattrib")},
      {1, grouped(desc(61, 1, 1, "ModStr1d"), 1, 1, 1, "Moditem2allattrib")},
      {2, grouped(desc(65, 1, 1, "ModStr1b"), 1, 1, 1, "Moditem2allattrib")},
      {3, grouped(desc(63, 1, 1, "ModStr1c"), 1, 1, 1, "Moditem2allattrib")},
      {7, desc(59, 1, 1, "ModStr1u")},
      {16, desc(74, 4, 1, "Modstr2v")},
      {17, desc(129, 4, 1, "ModStr2j")},
      {18, desc(129, 4, 1, "ModStr2k")},
      {19, desc(115, 1, 1, "ModStr1h")},
      {20, desc(134, 2, 2, "ModStr3g")},
      {21, desc(127, 1, 1, "ModStr1g")},
      {22, desc(126, 1, 1, "ModStr1f")},
      {23, desc(127, 1, 1, "ModStr1g")},
      {24, desc(126, 1, 1, "ModStr1f")},
      {31, desc(71, 1, 1, "ModStr1i")},
      {39, grouped(desc(36, 4, 2, "ModStr1j"), 2, 4, 2, "strModAllResistances")},
      {41, grouped(desc(34, 4, 2, "ModStr1l"), 2, 4, 2, "strModAllResistances")},
      {43, grouped(desc(38, 4, 2, "ModStr1k"), 2, 4, 2, "strModAllResistances")},
      {45, grouped(desc(32, 4, 2, "ModStr1m"), 2, 4, 2, "strModAllResistances")},
      {48, desc(102, 1, 1, "ModStr1n")},
      {49, desc(101, 1, 1, "ModStr1o")},
      {50, desc(99, 1, 1, "ModStr1r")},
      {51, desc(98, 1, 1, "ModStr1s")},
      {52, desc(104, 1, 1, "ModStr1t")},
      {53, desc(103, 1, 1, "ModStr1v")},
      {54, desc(96, 1, 1, "ModStr1w")},
      {55, desc(95, 1, 1, "ModStr1x")},
      {56, desc(94, 1, 1, "ModStr1y")},
      {57, desc(92, 1, 1, "ModStr1z")},
      {58, desc(91, 1, 1, "ModStr2a")},
      {59, desc(90, 1, 1, "ModStr2b")},
      {60, desc(88, 2, 1, "ModStr2c")},
      {75, desc(3, 2, 2, "ModStr2i")},
      {91, desc(0, 4, 2, "ModStr3h")},
      {93, desc(145, 4, 2, "ModStr4m")},
      {97, desc(81, 28, 0, "")},
      {107, desc(81, 27, 0, "")},
      {112, desc(20, 5, 2, "ModStr3p")},
      {115, desc(33, 3, 0, "ModStr5h")},
      {116, desc(22, 20, 2, "ModStr5i")},
      {117, desc(21, 21, 1, "ModStr5j")},
      {83, desc(150, 13, 0, "")},
      {151, desc(159, 16, 0, "ModitemAura")},
      {152, desc(4, 3, 0, "ModStre9s")},
      {159, desc(127, 1, 1, "ModStr1g")},
      {160, desc(126, 1, 1, "ModStr1f")},
      {179, desc(80, 23, 1, "ModStr6a")},
      {188, desc(150, 14, 0, "")},
      {198, desc(160, 15, 0, "ItemExpansiveChancX")},
      {204, desc(1, 24, 0, "ModStre10d")},
      {214, per_level(desc(86, 6, 1, "ModStr1i", kLevel), 4, 3)},
      {216, per_level(desc(58, 6, 1, "ModStr1u", kLevel), 2, 3)},
      {218, per_level(desc(125, 6, 1, "ModStr1f", kLevel), 4, 3)},
      {219, per_level(desc(124, 8, 1, "ModStr2j", kLevel), 4, 3)},
      {225, desc(40, 7, 1, "ModStr6b", kLevel)},
      {227, desc(40, 8, 1, "ModStr6c", kLevel)},
      {230, desc(40, 9, 1, "ModStr6d", kLevel)},
      {232, desc(40, 10, 2, "ModStr6e", kLevel)},
      {235, desc(40, 12, 1, "ModStr6f")},
      {240, desc(40, 19, 0, "ModStre8a")},
      {242, desc(40, 22, 1, "ModStr6g")},
      {252, desc(1, 11, 0, "ModStre9t")},
  };
}

struct KeyText {
  const char* key;
  const char* text;
};

// Keys whose texts are templates or carry what a test looks for (a line feed, trailing blanks).
constexpr KeyText kTemplateKeys[] = {
    {"strModMinDamageRange", "Adds %d-%d damage"},
    {"strModFireDamageRange", "Adds %d-%d fire damage"},
    {"strModFireDamage", "+%d fire damage"},
    {"strModLightningDamageRange", "Adds %d-%d lightning damage"},
    {"strModLightningDamage", "+%d lightning damage"},
    {"strModMagicDamageRange", "Adds %d-%d magic damage"},
    {"strModMagicDamage", "+%d magic damage"},
    {"strModColdDamageRange", "Adds %d-%d cold damage"},
    {"strModColdDamage", "+%d cold damage"},
    {"strModPoisonDamageRange", "Adds %d-%d poison damage over %d seconds"},
    {"strModPoisonDamage", "+%d poison damage over %d seconds"},
    {"strModEnhancedDamage", "Enhanced Damage \n \n"},
    {"Moditem2allattrib", "to all Attributes"},
    {"strModAllResistances", "All Resistances"},
    {"ModStre9t", "Repairs %d durability in %d seconds"},
    {"ItemExpansiveChancX", "%d%% chance to cast level %d %s on striking"},
    {"ModitemAura", "Level %d %s Aura When Equipped"},
    {"ModStre10d", "(%d/%d Charges)"},
    {"ModStre8a", "Level %d bonus %s"},
    {"AmaTab1", "%+d to Bow Skills"},
    {"AmaTab2", "%+d to Passive Skills"},
    {"AmaTab3", "%+d to Spear Skills"},
    {"SorTab1", "%+d to Fire Skills"},
    {"StrSkill2", "Skill Two"},
};

// Plain keys: each shows as "<key>".
// clang-format off
constexpr const char* kPlainKeys[] = {
    "ModStr1a", "ModStr1b", "ModStr1c", "ModStr1d", "ModStr1f", "ModStr1g", "ModStr1h",
    "ModStr1i", "ModStr1j", "ModStr1k", "ModStr1l", "ModStr1m", "ModStr1n", "ModStr1o",
    "ModStr1r", "ModStr1s", "ModStr1t", "ModStr1u", "ModStr1v", "ModStr1w", "ModStr1x",
    "ModStr1y", "ModStr1z", "ModStr2a", "ModStr2b", "ModStr2c", "ModStr2i", "ModStr2j",
    "ModStr2k", "ModStr3g", "ModStr3h", "ModStr3p", "ModStr4m", "ModStr5h", "ModStr5i",
    "ModStr5j", "ModStr6a", "ModStr6b", "ModStr6c", "ModStr6d", "ModStr6e", "ModStr6f",
    "ModStr6g", "Modstr2v", "ModStre9s", "increaseswithplaylevelX", "StrSkill1",
    "AmaAllSkills", "SorAllSkills", "AmaOnly", "SorOnly", "NecOnly", "Hiquality", "Crude",
    "Cracked", "Damaged", "Low Quality",
};
// clang-format on

// Every string index the item texts read.
std::vector<std::uint32_t> text_indices() {
  std::vector<std::uint32_t> ids = {3453,  3455,  3457,  3458,  3459,  3461,  3462,  3463,  3464,
                                    3465,  3466,  3467,  3468,  3469,  3996,  5382,  11018, 11073,
                                    11074, 11075, 11076, 11080, 20438, 20506, 21258, 21782, 22745};
  for (std::uint32_t id = 4077; id <= 4093; ++id) ids.push_back(id);
  for (std::uint32_t id = 10917; id <= 10923; ++id) ids.push_back(id);
  return ids;
}

std::u16string widened(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

namespace {

// The rows describe_item reads beyond the equipment rows: shields, socket fillers, throwing
// potions, spell items, name lists, the three-item set and one attack animation.
void add_item_text_rows(game::GameData& game) {
  ItemTables& items = game.items;
  add_equipment_rows(items);
  items.item_types["shld"] = type_of("armo");
  items.item_types["shie"].equiv2 = "shld";
  items.item_types["sock"] = type_of("misc");
  items.item_types["rune"] = type_of("sock");
  items.item_types["gem"] = type_of("sock");
  items.item_types["pala"] = type_of("shld");
  items.item_types["pala"].class_code = "pal";
  items.item_types["necr"] = type_of("shld");
  items.item_types["necr"].class_code = "nec";
  add_base(items, "r01", "rune", 0, BaseItemStats{});
  add_base(items, "r02", "rune", 0, BaseItemStats{});
  add_base(items, "gsv", "gem", 0, BaseItemStats{});
  items.gem_mods["r01"] = {{{{19, 0, 50}}, {{31, 0, 15}}, {}}};
  items.gem_mods["r02"] = {{{{48, 0, 3}, {49, 0, 5}}, {{0, 0, 2}}, {{20, 0, 7}}}};
  game.gem_letters = {{"r01", "El"}, {"r02", "Eld"}};
  items.base_item_stats["buc"].block = 20;
  items.base_item_stats["buc"].mindam = 1;
  items.base_item_stats["buc"].maxdam = 3;
  add_base(items, "pss", "pala", 1, items.base_item_stats.at("buc"), 2, 2);
  add_base(items, "nss", "necr", 1, items.base_item_stats.at("buc"), 2, 2);
  items.base_item_stats["lbt"].mindam = 4;
  items.base_item_stats["lbt"].maxdam = 8;
  items.base_items["2hs"].levelreq = 12;
  items.base_items["2hs"].reqdex = 25;
  items.base_items["ssd"].reqstr = 10;
  items.base_item_stats["ssd"].wclass = "1hs";
  add_base(items, "gfb", "tpot", 2, items.base_item_stats.at("gpl"));
  add_base(items, "gmx", "tpot", 2, items.base_item_stats.at("gpl"));

  const auto extras = [&](const std::string& code) -> game::BaseItemDesc& {
    return game.base_item_descs[code];
  };
  extras("ssd") = {"1hs", "", 2, 7, 0, 0, 0, 0, false, 0, 0, -1};
  extras("2hs") = {"2hs", "", 3, 9, 8, 17, 0, 0, false, 0, 0, -1};
  extras("jav") = {"1ht", "", 1, 7, 0, 0, 6, 14, false, 0, 0, -1};
  extras("hp1") = {"", "StrHeal", 0, 0, 0, 0, 0, 0, true, 2, 30, 6};
  extras("mp1") = {"", "StrMana", 0, 0, 0, 0, 0, 0, true, 1, 30, 8};
  extras("rvl") = {"", "StrRejuv", 0, 0, 0, 0, 0, 0, true, 4, 35, -1};
  extras("hp3") = {"", "StrHeal", 0, 0, 0, 0, 0, 0, true, 3, 40, 6};
  game.weapon_missiles = {{"gpl", "poisonpot"}, {"gfb", "firepot"}, {"gmx", "nothing"}};
  game::MissilesRow poison;
  poison.e_type = 3;
  poison.e_min = 50;
  poison.e_max = 100;
  poison.e_len = 100;
  game.missiles["poisonpot"] = poison;
  game::MissilesRow fire;
  fire.e_type = 0;
  fire.min_damage = 2;
  fire.max_damage = 2;
  fire.e_min = 3;
  fire.e_max = 3;
  game.missiles["firepot"] = fire;

  game.skills.rows.resize(118);
  rules::Skill& block = game.skills.rows[117];
  block.id = 117;
  block.param[4] = 10;
  block.param[5] = 40;
  block.min_dam = 2;
  block.max_dam = 4;
  block.hit_shift = 8;
  game.class_stats[3].block_factor = 25;
  game.class_stats[0].block_factor = 5;
  game.anim_data["AMA11HS"] = {256, 16};

  add_three_item_set(items, 2);
  game.magic_prefix_names = {"", "Sharp", "Sturdy"};
  game.magic_suffix_names = {"", "of Might", "of Holes"};
  game.rare_prefix_names = {"Beast"};
  game.rare_suffix_names = {"Bite", "Song"};
  game.unique_item_names = {"Bladeborn", "TwoLine"};
  game.set_item_names = {"Wardens Edge", "Capped", "Belted", "Booted"};
  game.set_names = {"Warden", "Threefold"};
  game.runeword_names.assign(30, "");
  game.runeword_names[21] = "Runeword21";
  game.runeword_names[3] = "Runeword3";
  const char* const names[] = {"Sharp",     "Sturdy",  "of Might",  "of Holes",     "Beast",
                               "Bite",      "Song",    "Bladeborn", "Wardens Edge", "Capped",
                               "Belted",    "Booted",  "Warden",    "Threefold",    "Runeword21",
                               "Runeword3", "StrHeal", "StrMana"};
  for (const char* key : names) game.strings.by_key[key] = widened(std::string("<") + key + ">");
  game.strings.by_key["TwoLine"] = u"Upper\nMiddle\nLower";
  game.strings.by_key["StrRejuv"] = u"Heals %d%%";
}

}  // namespace

game::GameData make_item_text_game() {
  game::GameData game;
  game.items = make_item_tables();
  game.has_patch = true;
  for (const DescRow& row : text_desc_rows()) {
    if (game.stat_descs.size() <= static_cast<std::size_t>(row.stat))
      game.stat_descs.resize(static_cast<std::size_t>(row.stat) + 1);
    game.stat_descs[static_cast<std::size_t>(row.stat)] = row.desc;
  }
  for (const std::uint32_t id : text_indices()) {
    const std::u16string text = widened("#" + std::to_string(id));
    if (id < 10000) {
      game.strings.by_index_map[static_cast<std::uint16_t>(id)] = text;
    } else if (id < 20000) {
      game.patch_strings.by_index_map[static_cast<std::uint16_t>(id - 10000)] = text;
    } else {
      game.expansion_strings.by_index_map[static_cast<std::uint16_t>(id - 20000)] = text;
    }
  }
  for (const KeyText& k : kTemplateKeys) game.strings.by_key[k.key] = widened(k.text);
  for (const char* key : kPlainKeys)
    game.strings.by_key[key] = widened(std::string("<") + key + ">");
  game.skill_name_keys = {"", "StrSkill1", "StrSkill2", ""};
  game.skill_class = {-1, 0, -1, 1};
  game.class_skill_tab_keys[0] = {"AmaAllSkills", {"AmaTab1", "AmaTab2", "AmaTab3"}, "AmaOnly"};
  game.class_skill_tab_keys[1] = {"SorAllSkills", {"SorTab1", "", ""}, "SorOnly"};
  game.class_skill_tab_keys[2] = {"", {"", "", ""}, "NecOnly"};
  game.monster_looks.resize(3);
  game.monster_looks[0].name = "Zombie";
  game.monster_looks[2].name = "Fallen";
  add_item_text_rows(game);
  return game;
}

void add_equipment_rows(ItemTables& items) {
  const auto located = [&](const std::string& code, const std::string& equiv, int loc1,
                           int loc2) -> ItemType& {
    ItemType& t = items.item_types[code];
    if (t.equiv1.empty()) t.equiv1 = equiv;
    t.body_loc1 = loc1;
    t.body_loc2 = loc2;
    return t;
  };
  located("swor", "weap", 4, 5);
  located("axe", "weap", 4, 5);
  located("tors", "armo", 3, 3);
  located("ring", "misc", 6, 7);
  located("shie", "armo", 4, 5);
  located("helm", "armo", 1, 1);
  located("belt", "armo", 8, 8);
  located("boot", "armo", 9, 9);
  located("glov", "armo", 10, 10);
  located("bow", "weap", 4, 5).shoots = "bowq";
  ItemType& arrows = located("bowq", "misc", 4, 5);
  arrows.quiver = "bow";
  arrows.auto_stack = true;
  located("h2h", "weap", 4, 5);
  located("orb", "weap", 4, 5).class_code = "sor";
  for (const char* potion : {"hpot", "mpot", "rpot"}) located(potion, "misc", 0, 0).beltable = true;
  located("tpot", "weap", 4, 5);
  items.item_types["char"] = type_of("misc");
  items.item_types["scha"] = type_of("char");
  items.item_types["mcha"] = type_of("char");

  BaseItemStats weapon;
  weapon.durability = 50;
  weapon.mindam = 3;
  weapon.maxdam = 9;
  add_base(items, "2hs", "swor", 2, weapon, 1, 4);
  items.base_items["2hs"].two_handed = true;
  items.base_items["2hs"].one_or_two_handed = true;
  items.base_items["2hs"].reqstr = 40;
  add_base(items, "hbw", "bow", 2, weapon, 2, 3);
  items.base_items["hbw"].two_handed = true;
  add_base(items, "ktr", "h2h", 2, weapon, 1, 3);
  add_base(items, "sor", "orb", 2, weapon, 1, 2);
  BaseItemStats arrow_stack;
  arrow_stack.stackable = true;
  arrow_stack.maxstack = 350;
  arrow_stack.nodurability = true;
  add_base(items, "aqv", "bowq", 0, arrow_stack, 1, 3);
  BaseItemStats armour;
  armour.durability = 12;
  armour.minac = 2;
  armour.maxac = 3;
  add_base(items, "buc", "shie", 1, armour, 2, 2);
  add_base(items, "cap", "helm", 1, armour, 2, 2);
  add_base(items, "lbl", "belt", 1, armour, 2, 1);
  add_base(items, "lbt", "boot", 1, armour, 2, 2);
  add_base(items, "lgl", "glov", 1, armour, 2, 2);
  BaseItemStats potion;
  potion.nodurability = true;
  add_base(items, "hp1", "hpot", 0, potion);
  add_base(items, "hp3", "hpot", 0, potion);
  add_base(items, "mp1", "mpot", 0, potion);
  add_base(items, "rvl", "rpot", 0, potion);
  items.base_item_stats["hp1"].autobelt = true;
  add_base(items, "gpl", "tpot", 2, potion);
  add_base(items, "cm1", "scha", 0, potion);
  add_base(items, "cm2", "mcha", 0, potion, 1, 2);
  add_base(items, "isc", "scro", 0, BaseItemStats{});
  add_base(items, "ibk", "book", 0, items.base_item_stats.at("tbk"));
}

ThreeItemSet add_three_item_set(ItemTables& items, std::int32_t add_func) {
  items.properties["dex"] = {{1, 2, 0}};
  items.properties["vit"] = {{1, 3, 0}};
  items.properties["enr"] = {{1, 1, 0}};
  const ThreeItemSet out{static_cast<std::int32_t>(items.sets.size()),
                         static_cast<std::int32_t>(items.set_items.size())};
  const char* const codes[] = {"cap", "lbl", "lbt"};
  for (std::int32_t i = 0; i < 3; ++i) {
    NamedItemRow row;
    row.code = codes[i];
    row.enabled = true;
    row.set = out.set;
    row.set_position = i;
    row.add_func = add_func;
    row.has_add_func = true;
    row.aprops = {{"str", "", 1, 1}, {"dex", "", 1, 1}};
    items.set_items.push_back(row);
  }
  game::SetRow set;
  set.item_count = 3;
  set.partial_props = {{"str", "", 1, 3}, {"dex", "", 5, 5}, {"vit", "", 1, 2}, {}, {}, {}, {}, {}};
  set.full_props = {{"enr", "", 1, 4}, {"str", "", 7, 7}, {}, {"dex", "", 9, 9}};
  items.sets.push_back(set);
  return out;
}

namespace {

game::Item placed_item(const std::string& code, std::int32_t storage, std::int32_t id) {
  game::Item item;
  item.code = code;
  item.identified = true;
  item.storage = storage;
  item.id = id;
  return item;
}

}  // namespace

game::Item worn_item(const std::string& code, std::int32_t slot, std::int32_t id) {
  game::Item item = placed_item(code, 1, id);
  item.body_slot = slot;
  return item;
}

game::Item backpack_item(const std::string& code, std::int32_t x, std::int32_t y, std::int32_t id) {
  game::Item item = placed_item(code, 0, id);
  item.page = 1;
  item.x = x;
  item.y = y;
  return item;
}

game::Item belt_item(const std::string& code, std::int32_t slot, std::int32_t id) {
  game::Item item = placed_item(code, 2, id);
  item.x = slot;
  return item;
}

game::GameData load_sample_items(const std::filesystem::path& dir) {
  write_sample_install(dir);
  auto game = game::open_game_data(dir, {}, false);
  if (!game) throw std::runtime_error("the sample installation does not open");
  game::load_item_tables(*game, *game->stack, game::set_town_level_fields);
  return std::move(*game);
}

DroppedItem create_dropped_item(const game::ItemTables& items, const rules::Drop& pick,
                                std::int32_t level, rules::Rng& rng,
                                std::vector<bool>* uniques_made) {
  DroppedItem out{{}, rules::Rng(rng.next()), rules::Rng(rng.next())};
  const std::int32_t quality =
      pick.quality != 0 ? pick.quality
                        : game::roll_quality(items, pick.code, level, out.item_rng, false, true);
  game::create_item(out.item, items, pick.code, level, quality, out.item_rng, &out.seed_rng,
                    uniques_made, false, 0, pick.named_index, false);
  return out;
}

}  // namespace krv::test
