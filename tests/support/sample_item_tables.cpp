// Sample item, character and presentation tables: an item type tree with fillers up to row 79,
// a few base items of each kind with vendor stock, stats, properties, gems, affixes, named items,
// treasure classes, cube recipes, vendors, hirelings, character tables, overlays, states,
// sounds, colours, animation data and palettes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/bytes.hpp"
#include "support/sample_install.hpp"
#include "support/tables.hpp"

namespace krv::test {

namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kExcel = "data\\global\\excel\\";

void add_table(SampleFiles& files, const std::string& table, const std::vector<std::string>& header,
               const Rows& rows) {
  files.data.push_back({kExcel + table + ".txt", to_bytes(make_tsv(header, rows))});
}

std::string num(long long v) { return std::to_string(v); }

// The type tree: {row, code, Equiv1, Equiv2}; every other row up to 79 is a filler.
struct TypeRow {
  int row;
  const char* code;
  const char* equiv1;
  const char* equiv2;
};
constexpr TypeRow kTypes[] = {
    {0, "misc", "", ""},      {1, "sock", "misc", ""},  {2, "gold", "misc", ""},
    {3, "armo", "", ""},      {4, "tors", "armo", ""},  {5, "tpot", "misc", ""},
    {6, "hpot", "tpot", ""},  {7, "xboq", "bowq", ""},  {8, "mpot", "tpot", ""},
    {9, "rpot", "tpot", ""},  {10, "ppot", "tpot", ""}, {11, "gema", "gem", ""},
    {12, "rune", "sock", ""}, {13, "gem", "sock", ""},  {18, "book", "misc", ""},
    {22, "scro", "misc", ""}, {37, "swor", "weap", ""}, {38, "bow", "weap", ""},
    {39, "axe", "weap", ""},  {40, "bowq", "misc", ""}, {41, "jave", "weap", ""},
    {42, "staf", "weap", ""}, {43, "xbow", "weap", ""}, {45, "weap", "", ""},
    {50, "shld", "armo", ""}, {51, "helm", "armo", ""}, {75, "belt", "armo", ""},
    {76, "cyca", "cycb", ""}, {77, "cycb", "cyca", ""}};
constexpr int kTypeRows = 80;

void add_item_types(SampleFiles& files) {
  std::map<int, TypeRow> by_row;
  for (const TypeRow& t : kTypes) by_row[t.row] = t;
  // Per code: {BodyLoc1, Beltable, Rarity, TreasureClass, Throwable, Shoots, Quiver, StaffMods,
  // StorePage, MaxSock1}.
  const std::map<std::string, std::vector<std::string>> extra = {
      {"armo", {"", "", "1", "1", "", "", "", "", "armo", ""}},
      {"tors", {"tors", "", "3", "", "", "", "", "", "armo", "2"}},
      {"hpot", {"", "1", "", "", "", "", "", "", "misc", ""}},
      {"mpot", {"", "1", "", "", "", "", "", "", "misc", ""}},
      {"swor", {"rarm", "", "3", "", "", "", "", "", "weap", "3"}},
      {"bow", {"rarm", "", "2", "", "", "bowq", "", "", "weap", "3"}},
      {"bowq", {"", "", "", "", "", "", "bow", "", "misc", ""}},
      {"jave", {"rarm", "", "1", "", "1", "", "", "", "weap", ""}},
      {"staf", {"rarm", "", "1", "", "", "", "", "sor", "weap", "2"}},
      {"weap", {"", "", "1", "1", "", "", "", "", "weap", ""}},
      {"shld", {"larm", "", "2", "", "", "", "", "", "armo", "1"}},
      {"helm", {"head", "", "2", "", "", "", "", "", "armo", "1"}},
      {"belt", {"belt", "", "1", "", "", "", "", "", "armo", ""}}};
  Rows rows;
  for (int r = 0; r < kTypeRows; ++r) {
    const auto it = by_row.find(r);
    if (it == by_row.end()) {
      rows.push_back({"Filler " + num(r), "f" + num(r)});
      continue;
    }
    const TypeRow& t = it->second;
    std::vector<std::string> row = {t.code, t.code, t.equiv1, t.equiv2};
    const auto e = extra.find(t.code);
    const std::vector<std::string> cells =
        e == extra.end() ? std::vector<std::string>(10, "") : e->second;
    row.insert(row.end(), cells.begin(), cells.end());
    rows.push_back(row);
  }
  add_table(
      files, "ItemTypes",
      {"ItemType", "Code", "Equiv1", "Equiv2", "BodyLoc1", "Beltable", "Rarity", "TreasureClass",
       "Throwable", "Shoots", "Quiver", "StaffMods", "StorePage", "MaxSock1"},
      rows);
}

// Vendor columns of three vendors: Ivena, Tobrem and Mardis.
// clang-format off
const std::vector<std::string> kVendorColumns = {
    "IvenaMin",       "IvenaMax",       "IvenaMagicMin", "IvenaMagicMax", "IvenaMagicLvl",
    "TobremMin",      "TobremMax",      "TobremMagicMin", "TobremMagicMax", "TobremMagicLvl",
    "MardisMin",      "MardisMax",      "MardisMagicMin", "MardisMagicMax", "MardisMagicLvl",
    "PermStoreItem"};
// clang-format on

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

void add_base_items(SampleFiles& files) {
  // The first three rows are the ones the skills sample names, with their missile types.
  const std::vector<std::string> weapon_header = with(
      {"name",        "code",        "missiletype", "type",          "alternategfx", "level",
       "spawnable",   "quest",       "2handed",     "1or2handed",    "mindam",       "maxdam",
       "2handmindam", "2handmaxdam", "wclass",      "2handedwclass", "hit class",    "stackable",
       "minstack",    "maxstack",    "durability",  "speed",         "invwidth",     "invheight",
       "version",     "bitfield1",   "ubercode",    "cost",          "gemsockets"},
      kVendorColumns);
  // clang-format off
  add_table(files, "weapons", weapon_header,
            {with({"Ash Bow", "abw", "3", "bow", "", "3", "1", "0", "1", "", "", "", "2", "5",
                   "bow", "bow", "bow", "", "", "", "30", "0", "2", "3", "0", "1", "", "60", "3"},
                  {"1", "2", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Sling", "slg", "0", "bow", "", "5", "1", "0", "1", "", "", "", "1", "4",
                   "bow", "bow", "bow", "", "", "", "20", "5", "2", "3", "100", "0", "", "40",
                   "2"},
                  {"", "", "", "", "", "1", "1", "", "", "", "", "", "", "", "", ""}),
             with({"Ember Bow", "ebw", "3", "bow", "", "12", "1", "0", "1", "", "", "", "6",
                   "14", "bow", "bow", "bow", "", "", "", "40", "-5", "2", "4", "0", "0", "", "300",
                   "4"},
                  {"", "", "", "", "", "", "", "1", "2", "30", "", "", "", "", "", ""}),
             with({"Short Sword", "ssd", "", "swor", "", "1", "1", "0", "", "1", "2", "7", "3",
                   "9", "1hs", "2hs", "1hss", "", "", "", "24", "0", "1", "3", "0", "1", "lsd",
                   "50", "2"},
                  {"1", "3", "1", "2", "", "", "", "", "", "", "3", "1", "", "", "", ""}),
             with({"Great Axe", "gax", "", "axe", "", "20", "1", "0", "1", "", "9", "11", "20",
                   "50", "stf", "stf", "2hsl", "", "", "", "60", "10", "2", "4", "0", "0", "", "900",
                   "4"},
                  {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
             with({"Javelin", "jav", "", "jave", "", "2", "1", "0", "", "", "5", "12", "", "",
                   "1jt", "1jt", "1ht", "1", "20", "40", "2", "-10", "1", "3", "0", "0", "", "10",
                   "0"},
                  {"2", "5", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
             with({"Ember Staff", "stf", "", "staf", "bst", "8", "1", "0", "1", "", "2", "6", "4",
                   "10", "stf", "stf", "staf", "", "", "", "20", "0", "1", "4", "0", "0", "", "120",
                   "2"},
                  {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""})});
  // clang-format on
  const std::vector<std::string> armor_header = with(
      {"name", "code", "type", "level", "spawnable", "quest", "minac", "maxac", "block", "belt",
       "durability", "invwidth", "invheight", "Torso", "version", "cost", "gemsockets"},
      kVendorColumns);
  add_table(files, "armor", armor_header,
            {with({"Quilted Coat", "qui", "tors", "1", "1", "0", "8", "11", "", "", "20", "2", "3",
                   "1", "0", "60", "2"},
                  {"1", "2", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Plain Cap", "cap", "helm", "1", "1", "0", "3", "5", "", "", "12", "2", "2", "",
                   "0", "30", "2"},
                  {"", "", "1", "2", "5", "", "", "", "", "", "", "", "", "", "", ""}),
             with({"Buckler", "buc", "shld", "1", "1", "0", "4", "6", "10", "", "12", "2", "2", "",
                   "0", "30", "1"},
                  {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
             with({"Sash", "lbl", "belt", "3", "1", "0", "2", "2", "", "0", "12", "2", "1", "", "0",
                   "25", "0"},
                  {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""})});
  const std::vector<std::string> misc_header =
      with({"name",           "code",     "type",     "level",     "spawnable", "quest",
            "stackable",      "minstack", "maxstack", "stat1",     "calc1",     "stat2",
            "calc2",          "stat3",    "calc3",    "len",       "pSpell",    "cstate1",
            "cstate2",        "autobelt", "multibuy", "component", "spelldesc", "compactsave",
            "questdiffcheck", "cost"},
           kVendorColumns);
  const std::vector<std::string> no_stock(kVendorColumns.size(), "");
  // clang-format off
  add_table(files, "misc", misc_header,
            {with({"Minor Healing", "hp1", "hpot", "1", "1", "0", "", "", "", "hpregen", "30",
                   "", "", "", "", "200", "", "", "", "1", "1", "", "1", "1", "", "25"},
                  {"1", "9", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Minor Mana", "mp1", "mpot", "1", "1", "0", "", "", "", "manarecovery", "20",
                   "", "", "", "", "150", "", "", "", "1", "1", "", "1", "1", "", "25"},
                  {"1", "9", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Rejuvenation", "rvs", "rpot", "6", "1", "0", "", "", "", "hitpoints", "35",
                   "mana", "35", "", "", "", "", "", "", "1", "", "", "", "1", "", "100"},
                  no_stock),
             with({"Choking Gas", "gps", "ppot", "4", "1", "0", "1", "1", "5", "poisonresist",
                   "10", "", "", "nothing", "3", "", "6", "poison", "cold", "", "", "", "", "", "",
                   "40"},
                  no_stock),
             with({"Chipped Stone", "gsv", "gema", "1", "1", "0", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "1", "", "50"},
                  no_stock),
             with({"Ash Gem", "gsy", "gem", "6", "1", "0", "", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "1", "", "80"},
                  no_stock),
             with({"Ash Rune", "r01", "rune", "11", "1", "0", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "1", "", "10"},
                  no_stock),
             with({"Arrows", "aqv", "bowq", "0", "1", "0", "1", "250", "500", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "", "", "1"},
                  {"", "", "", "", "", "1", "1", "", "", "", "", "", "", "", "", "1"}),
             with({"Bolts", "cqv", "xboq", "0", "1", "0", "1", "250", "500", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "", "", "1"},
                  {"1", "1", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Portal Tome", "tbk", "book", "0", "1", "0", "1", "5", "20", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "", "", "", "100"},
                  {"1", "1", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Portal Scroll", "tsc", "scro", "0", "1", "0", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "", "", "100"},
                  {"1", "9", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}),
             with({"Quest Key", "key", "misc", "1", "1", "1", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "1", "0"},
                  no_stock),
             with({"Gold", "gld", "gold", "0", "0", "0", "", "", "", "", "", "", "", "", "", "",
                   "", "", "", "", "", "", "", "", "", "0"},
                  no_stock)});
  // clang-format on
}

void add_stats_and_properties(SampleFiles& files) {
  // The skills sample's stat names keep their ids.
  add_table(
      files, "ItemStatCost",
      {"Stat", "ID", "Save Bits", "Save Add", "Save Param Bits", "CSvBits", "CSvSigned",
       "descpriority", "descfunc", "descstrpos", "Multiply", "Add", "Send Bits"},
      {{"strength", "0", "8", "32", "", "", "", "67", "1", "ModStr1a", "", "", "11"},
       {"energy", "1", "7", "32", "", "", "", "61", "1", "ModStr1d", "", "", "11"},
       {"dexterity", "2", "7", "32", "", "", "", "65", "1", "ModStr1b", "", "", "11"},
       {"vitality", "3", "7", "32", "", "", "", "63", "1", "ModStr1c", "", "", "11"},
       {"maxhp", "7", "9", "32", "", "", "", "59", "1", "ModStr1u", "", "", "16"},
       {"mana", "8", "9", "32", "", "", "", "55", "1", "ModStr1e", "", "", "16"},
       {"item_mindamage_percent", "17", "9", "0", "", "", "", "129", "4", "ModStr2j", "", "", "10"},
       {"item_maxdamage_percent", "18", "9", "0", "", "", "", "129", "4", "ModStr2j", "", "", "10"},
       {"mindamage", "21", "6", "0", "", "", "", "127", "1", "ModStr1g", "", "", "8"},
       {"maxdamage", "22", "7", "0", "", "", "", "126", "1", "ModStr1f", "", "", "8"},
       {"poisonresist", "45", "8", "50", "", "", "", "34", "19", "ModStr1o", "", "", "8"},
       {"hpregen", "74", "6", "30", "", "", "", "", "", "", "", "", "6"},
       {"item_indesctructible", "152", "1", "", "", "", "", "1", "3", "ModStre9s", "", "", ""},
       {"item_singleskill", "107", "3", "0", "9", "", "", "81", "27", "", "", "", ""},
       {"passive_fire_mastery", "329", "9", "0", "", "", "", "88", "4", "ModStr5x", "", "", ""},
       {"passive_fire_pierce", "333", "8", "0", "", "", "", "88", "20", "ModStr5y", "", "", ""},
       {"item_charged_skill", "204", "16", "0", "16", "", "1", "", "", "", "1024", "10", ""}});
  // One property of each function family, and one in mixed case.
  add_table(files, "Properties",
            {"code", "func1", "stat1", "func2", "stat2", "val2", "func3", "stat3"},
            {{"str", "1", "strength", "", "", "", "", ""},
             {"dmg%", "7", "", "", "", "", "", ""},
             {"dmg-min", "5", "", "", "", "", "", ""},
             {"dmg-max", "6", "", "", "", "", "", ""},
             {"res-pois", "1", "poisonresist", "", "", "", "", ""},
             {"hp", "2", "maxhp", "3", "mana", "5", "", ""},
             {"ac%", "8", "vitality", "", "", "", "", ""},
             {"oskill", "15", "item_singleskill", "16", "item_singleskill", "", "", ""},
             {"charged", "17", "item_charged_skill", "", "", "", "", ""},
             {"indestruct", "20", "", "", "", "", "", ""},
             {"Fire-Mast", "1", "passive_fire_mastery", "0", "", "", "1", "passive_fire_pierce"}});
  add_table(
      files, "gems",
      {"name", "code", "letter", "transform", "weaponMod1Code", "weaponMod1Param", "weaponMod1Min",
       "weaponMod1Max", "helmMod1Code", "helmMod1Min", "helmMod1Max", "shieldMod1Code",
       "shieldMod1Min", "shieldMod1Max", "shieldMod2Code", "shieldMod2Min"},
      {{"Chipped Stone", "gsv", "", "5", "dmg-max", "", "10", "10", "str", "3", "3", "res-pois",
        "12", "12", "indestruct", "1"},
       {"Ash Gem", "gsy", "", "9", "dmg%", "", "15", "15", "hp", "10", "10", "Fire-Mast", "4", "4",
        "", ""},
       {"Ash Rune", "r01", "Ash", "", "dmg-min", "", "3", "3", "", "", "", "", "", "", "", ""},
       {"Lost Gem", "gzz", "", "4", "", "", "", "", "", "", "", "", "", "", "", ""}});
}

void add_affixes_and_named_items(SampleFiles& files) {
  const std::vector<std::string> affix = {
      "Name",      "version",  "spawnable",     "rare",      "level",
      "maxlevel",  "levelreq", "classspecific", "class",     "classlevelreq",
      "frequency", "group",    "mod1code",      "mod1param", "mod1min",
      "mod1max",   "mod2code", "mod2min",       "mod2max",   "transformcolor",
      "itype1",    "itype2",   "etype1",        "multiply",  "add"};
  // clang-format off
  add_table(files, "MagicPrefix", affix,
            {{"Sharp", "0", "1", "1", "1", "20", "1", "", "", "", "3", "101", "dmg%", "", "10",
              "20", "", "", "", "cblu", "weap", "", "", "1024", "500"},
             {"Expansion"},
             {"Ashen", "100", "1", "1", "12", "", "10", "sor", "sor", "6", "2", "102", "str", "",
              "3", "5", "hp", "5", "8", "lred", "staves", "armo", "shld", "1100", "300"},
             {"Hidden", "0", "0", "", "5", "", "", "", "", "", "1", "103", "", "", "", "", "ac%",
              "10", "20", "", "armo", "", "", "", ""}});
  add_table(files, "MagicSuffix", affix,
            {{"of Might", "0", "1", "1", "2", "", "1", "", "", "", "4", "201", "str", "", "1", "3",
              "", "", "", "dred", "weap", "armo", "", "1100", "100"},
             {"Expansion"},
             {"of Ash", "100", "1", "", "20", "", "18", "", "", "", "1", "202", "res-pois", "",
              "20", "30", "", "", "", "", "shld ", "", "", "", ""}});
  add_table(files, "AutoMagic", affix,
            {{"Ashblade", "100", "1", "", "1", "", "", "ama", "ama", "3", "1", "1", "dmg-min",
              "", "1", "2", "", "", "", "", "jave", "", "", "", ""}});
  // clang-format on
  add_table(
      files, "RarePrefix", {"name", "version", "itype1", "itype2", "etype1"},
      {{"Ash", "0", "weap", "armo", ""}, {"Expansion"}, {"Cinder", "100", "shield", "", "belt"}});
  add_table(files, "RareSuffix", {"name", "version", "itype1", "etype1"},
            {{"bite", "0", "weap", ""}, {"mark", "0", "armo", "shld"}});
  // clang-format off
  add_table(files, "UniqueItems",
            {"index", "version", "enabled", "ladder", "rarity", "nolimit", "lvl", "lvl req",
             "code", "cost mult", "cost add", "chrtransform", "invtransform", "dropsound",
             "dropsfxframe", "usesound", "prop1", "par1", "min1", "max1", "prop2", "min2", "max2"},
            {{"Sunderer", "100", "1", "", "3", "", "22", "18", "gax", "5", "5000", "dred", "dred",
              "item_axe", "12", "item_axe", "dmg%", "", "100", "150", "str", "10", "15"},
             {"Hollow Cap", "0", "1", "", "1", "1", "5", "3", "cap", "5", "1000", "", "", "", "",
              "", "hp", "", "10", "10"},
             {"Retired", "0", "", "", "1", "", "2", "1", "ssd", "1", "1", "", "", "", "", "", "", ""}});
  // clang-format on
  add_table(files, "Sets",
            {"index", "name", "version", "PCode2a", "PMin2a", "PMax2a", "FCode1", "FMin1", "FMax1"},
            {{"Warden's Garb", "WardenSet", "0", "str", "5", "5", "hp", "20", "20"}});
  // clang-format off
  add_table(files, "SetItems",
            {"index", "set", "item", "rarity", "lvl", "lvl req", "cost mult", "cost add",
             "chrtransform", "invtransform", "add func", "prop1", "min1", "max1", "aprop1a",
             "amin1a", "amax1a", "dropsound", "usesound", "dropsfxframe"},
            {{"Warden's Coat", "Warden's Garb", "qui", "7", "8", "6", "5", "3000", "dgry", "dgry",
              "2", "ac%", "30", "30", "str", "5", "5", "item_armor", "item_armor", "11"},
             {"Warden's Helm", "Warden's Garb", "cap", "7", "6", "4", "5", "2000", "", "", "2", "hp",
              "10", "10"},
             {"Warden's Ward", "Warden's Garb", "buc", "7", "7", "5", "5", "2500", "", "", "0",
              "res-pois", "10", "10"}});
  // clang-format on
  add_table(files, "QualityItems",
            {"armor", "weapon", "shield", "scepter", "wand", "staff", "bow", "boots", "gloves",
             "belt", "mod1code", "mod1min", "mod1max", "mod2code", "mod2min", "mod2max"},
            {{"", "1", "", "1", "1", "1", "1", "", "", "", "dmg%", "15", "30", "", "", ""},
             {"1", "", "1", "", "", "", "", "1", "1", "1", "ac%", "15", "30", "hp", "1", "2"}});
  add_table(
      files, "Runes",
      {"Name", "Rune Name", "complete", "server", "itype1", "itype2", "etype1", "Rune1", "Rune2",
       "T1Code1", "T1Min1", "T1Max1"},
      {{"Runeword10", "Ember", "1", "", "weap", "", "", "r01", "r01", "dmg%", "50", "60"},
       {"Runeword3", "Cinder", "1", "", "shld", "armo", "", "r01", "", "res-pois", "20", "20"},
       {"Runeword22", "Ashen Vow", "", "", "staf", "", "", "r01", "r01", "", "", ""},
       {"Unfinished", "", "", "", "", "", "", "", "", "", "", ""}});
  add_table(files, "Colors", {"Transform Color", "Code"},
            {{"White", "whit"},
             {"Light Grey", "lgry"},
             {"Dark Grey", "dgry"},
             {"Black", "blac"},
             {"Light Blue", "lblu"},
             {"Crystal Blue", "cblu"},
             {"Light Red", "lred"},
             {"Dark Red", "dred"}});
}

void add_treasure_classes(SampleFiles& files) {
  add_table(files, "TreasureClassEx",
            {"Treasure Class", "group", "level", "Picks", "Unique", "Set", "Rare", "Magic",
             "NoDrop", "Item1", "Prob1", "Item2", "Prob2", "Item3", "Prob3"},
            {{"Act 1 Junk", "", "", "1", "", "", "", "", "", "gld,mul=1280", "10", "hp1", "5",
              "\"aqv,cqv\"", "3"},
             {"Act 1 Good", "7", "3", "1", "", "", "", "", "5", "Sunderer", "1", "Warden's Coat",
              "1", "weap3", "5"},
             {"Act 1 Better", "7", "6", "2", "", "", "", "", "", "Act 1 Junk", "10", "armo3", "4"},
             {"Act 1 Best", "7", "9", "", "", "", "", "", "", "Act 1 Better", "2", "gld", "1"},
             {"Act 1 Boss", "", "12", "-3", "900", "900", "600", "1024", "100", "Act 1 Good", "1",
              "weap6", "2", "Unknown Thing", "1"}});
  // clang-format off
  add_table(files, "ItemRatio",
            {"Function", "Version", "Uber", "Class Specific", "Unique", "UniqueDivisor",
             "UniqueMin", "Rare", "RareDivisor", "RareMin", "Set", "SetDivisor", "SetMin",
             "Magic", "MagicDivisor", "MagicMin", "HiQuality", "HiQualityDivisor", "Normal",
             "NormalDivisor"},
            {{"Classic", "0", "0", "0", "400", "1", "6400", "100", "2", "3200", "160", "2",
              "5600", "34", "3", "192", "12", "8", "2", "2"},
             {"Classic Uber", "0", "1", "0", "400", "1", "6400", "100", "2", "3200", "160", "2",
              "5600", "34", "3", "192", "12", "8", "2", "2"},
             {"Exp", "100", "0", "0", "400", "1", "6400", "100", "2", "3200", "160", "2", "5600",
              "34", "3", "96", "12", "8", "2", "2"},
             {"Exp Uber", "100", "1", "0", "350", "1", "6400", "100", "2", "3200", "160", "2",
              "5600", "34", "3", "96", "12", "8", "2", "2"},
             {"Exp Class", "100", "0", "1", "240", "3", "6400", "120", "3", "3200", "180", "3",
              "5600", "36", "4", "96", "14", "9", "2", "2"}});
  // clang-format on
}

void add_vendor_tables(SampleFiles& files) {
  // clang-format off
  add_table(files, "cubemain",
            {"description", "enabled", "ladder", "min diff", "version", "op", "param", "value",
             "class", "numinputs", "input 1", "input 2", "output", "lvl", "output b", "b lvl",
             "b mod 1", "b mod 1 min", "b mod 1 max", "b mod 1 chance"},
            {{"3 healing -> rejuvenation", "1", "", "", "0", "", "", "", "", "3",
              "\"hp1,qty=3\"", "", "rvs", "", "", "", "", "", "", ""},
             {"socket a weapon", "1", "", "1", "100", "", "", "", "ama", "2", "\"weap,nor\"",
              "r01", "\"usetype,sock=2\"", "", "Sunderer", "30", "dmg%", "10", "20", "50"}});
  // clang-format on
  add_table(files, "gamble", {"name", "code"},
            {{"Ash Bow", "abw"}, {"Short Sword", "ssd"}, {"Plain Cap", "cap"}});
  add_table(files, "npc",
            {"npc", "buy mult", "sell mult", "rep mult", "questflag A", "questbuymult A", "max buy",
             "max buy (N)", "max buy (H)"},
            {{"Tobrem", "1024", "128", "1024", "", "", "10000", "30000", "50000"},
             {"Mardis", "1024", "256", "1024", "1", "1100", "10000", "30000", "50000"}});
  add_table(files, "books", {"Name", "ScrollSpellCode", "BookSpellCode", "pSpell", "CostPerCharge"},
            {{"Portal", "tsc", "tbk", "1", "10"}, {"Empty", "", "", "", ""}});
  Rows hirelings;
  int id = 0;
  for (const int version : {0, 100}) {
    for (int act = 1; act <= 3; ++act) {
      for (int diff = 1; diff <= 3; ++diff) {
        for (const int step : {0, 1}) {
          const int level = 3 + (diff - 1) * 25 + (act - 1) * 6 + step * 4;
          hirelings.push_back({"Guard " + num(act), num(version), num(++id), num(270 + act),
                               // The expansion's act 3 hell rows serve an act 4 that the
                               // dumps never ask for, so one act and difficulty has none.
                               num(version == 100 && act == 3 && diff == 3 ? 4 : act), num(diff),
                               num(level), num(150 + level * 5), num(100), num(40 + level * 6), "8",
                               num(level * 3), "6", "25", "1", "30", "1", "2", "4", "3",
                               "merc" + num(act) + "1", "merc" + num(act) + "9", "Jab", "1", "10",
                               "0", num(level), "1"});
        }
      }
    }
  }
  add_table(
      files, "hireling",
      {"Hireling", "Version", "Id",      "Class",   "Act",           "Difficulty", "Level",
       "Gold",     "Exp/Lvl", "HP",      "HP/Lvl",  "Defense",       "Def/Lvl",    "Str",
       "Str/Lvl",  "Dex",     "Dex/Lvl", "Dmg-Min", "Dmg-Max",       "Dmg/Lvl",    "NameFirst",
       "NameLast", "Skill1",  "Mode1",   "Chance1", "ChancePerLvl1", "Level1",     "LvlPerLvl1"},
      hirelings);
}

void add_character_tables(SampleFiles& files) {
  Rows experience;
  for (int level = 0; level <= 99; ++level)
    experience.push_back(
        {num(level), num(level == 0 ? 0 : 500LL * level * level), num(1024 - level * 4)});
  experience.push_back({"MaxLvl", "99", "10"});
  add_table(files, "experience", {"Level", "Amazon", "ExpRatio"}, experience);
  add_table(files, "PetType",
            {"pet type", "group", "basemax", "warp", "range", "automap", "drawhp", "icontype",
             "baseicon", "mclass1", "micon1", "mclass2", "micon2"},
            {{"hireable", "1", "1", "1", "", "1", "1", "1", "merc", "271", "act1hire", "", ""},
             {"golem", "2", "1", "1", "1", "", "1", "2", "golem", "0", "earth", "1", "clay"}});
  add_table(
      files, "DifficultyLevels",
      {"Name", "ResistPenalty", "MonsterColdDivisor", "StaticFieldMin", "AiCurseDivisor",
       "LifeStealDivisor", "ManaStealDivisor", "MonsterFreezeDivisor", "HireableBossDamagePercent",
       "GambleRare", "GambleSet", "GambleUnique", "GambleUber", "GambleUltra"},
      {{"Normal", "0", "1", "0", "1", "1", "1", "1", "100", "10000", "100", "50", "0", "0"},
       {"Nightmare", "-40", "2", "50", "2", "2", "2", "2", "25", "9000", "110", "55", "40", "0"},
       {"Hell", "-100", "4", "50", "4", "3", "3", "4", "20", "8000", "120", "60", "60", "20"}});
  const char* classes[] = {"Amazon",    "Sorceress", "Necromancer", "Paladin",
                           "Barbarian", "Druid",     "Assassin"};
  // Start items: javelins and a buckler for the first class; the others get what their row names.
  const std::vector<std::vector<std::string>> items = {
      {"jav", "rarm", "1", "buc", "larm", "1", "hp1", "belt", "4"},
      {"stf", "rarm", "1", "0", "", "", "hp1", "belt", "4"},
      {"ssd", "larm", "1", "qui", "tors", "1", "", "", ""},
      {"ssd", "rarm", "1", "buc", "larm", "1", "", "", ""},
      {"gax", "rarm", "1", "", "", "", "", "", ""},
      {"abw", "rarm", "1", "aqv", "larm", "1", "", "", ""},
      {"", "", "", "", "", "", "", "", ""}};
  Rows chars;
  for (int c = 0; c < 7; ++c) {
    // clang-format off
    std::vector<std::string> row = {classes[c], num(20 - c), num(25 - c), num(10 + c), num(20),
                                    num(80 + c), num(40), "2", "1", "1", "2", "1", "2", "5",
                                    num(10 + c), num(15 + c), "", "", num(c == 1 ? 0 : 6),
                                    num(9), num(c == 2 ? 0 : 20), "StrSklTabItem" + num(c),
                                    "StrSklTree" + num(c * 3), "StrSklTree" + num(c * 3 + 1),
                                    "StrSklTree" + num(c * 3 + 2), "StrClassOnly" + num(c),
                                    c == 0 ? "Strike" : "", c == 0 ? "Ash Mastery" : ""};
    // clang-format on
    row.insert(row.end(), items[static_cast<std::size_t>(c)].begin(),
               items[static_cast<std::size_t>(c)].end());
    chars.push_back(row);
  }
  chars.push_back({"Expansion"});
  // clang-format off
  add_table(files, "CharStats",
            {"class", "str", "dex", "int", "vit", "stamina", "hpadd", "LifePerLevel",
             "StaminaPerLevel", "ManaPerLevel", "LifePerVitality", "StaminaPerVitality",
             "ManaPerMagic", "StatPerLevel", "ToHitFactor", "BlockFactor", "ManaRegen",
             "StartSkill", "WalkVelocity", "RunVelocity", "RunDrain", "StrAllSkills",
             "StrSkillTab1", "StrSkillTab2", "StrSkillTab3", "StrClassOnly", "Skill 1", "Skill 2",
             "item1", "item1loc", "item1count", "item2", "item2loc", "item2count", "item3",
             "item3loc", "item3count"},
            chars);
  // clang-format on
  Rows belts;
  for (int r = 0; r < 14; ++r) {
    const int boxes = r < 7 ? 4 : 4 + (r - 7) % 3 * 4;
    std::vector<std::string> row = {"belt " + num(r), num(boxes)};
    for (int b = 1; b <= 4; ++b) {
      for (const int v : {b * 30, b * 30 + 29, 400, 429}) row.push_back(num(v + r));
    }
    belts.push_back(row);
  }
  std::vector<std::string> belt_header = {"name", "numboxes"};
  for (int b = 1; b <= 4; ++b) {
    for (const char* side : {"left", "right", "top", "bottom"})
      belt_header.push_back("box" + num(b) + side);
  }
  add_table(files, "belts", belt_header, belts);
  std::vector<std::string> inv_header = {"class",   "invLeft",      "invTop",
                                         "gridX",   "gridY",        "gridLeft",
                                         "gridTop", "gridBoxWidth", "gridBoxHeight"};
  for (const char* slot :
       {"head", "neck", "torso", "rArm", "lArm", "rHand", "lHand", "belt", "feet", "gloves"}) {
    for (const char* side : {"Left", "Top", "Width", "Height"})
      inv_header.push_back(std::string(slot) + side);
  }
  Rows inventory;
  const auto inv_row = [&](std::string name, int base) {
    std::vector<std::string> row = {name, num(320 + base), num(10 + base), "10", "4",
                                    "16", "255",           "29",           "29"};
    for (int k = 1; k <= 10; ++k) {
      for (const int v : {base + k * 10, base + k * 5, 58, 58}) row.push_back(num(v));
    }
    return row;
  };
  for (const char* c : classes) {
    inventory.push_back(inv_row(c, 0));
    inventory.push_back(inv_row(std::string(c) + "2", 80));
  }
  for (const char* panel : {"Bank Page2", "Big Bank Page2", "Trade Page 1-2", "Trade Page 2-2",
                            "Transmogrify Box2", "Hireling2"})
    inventory.push_back(inv_row(panel, 80));
  add_table(files, "inventory", inv_header, inventory);
}

void add_presentation_tables(SampleFiles& files) {
  add_table(files, "Overlay",
            {"overlay", "Filename", "Frames", "AnimRate", "1ofN", "Xoffset", "Yoffset", "Height1",
             "Trans", "PreDraw"},
            {{"aura_fire", "AuraFire", "16", "8", "", "0", "0", "60", "5", ""},
             {"curse", "Curse", "0", "16", "3", "0", "10", "120", "3", "1"},
             {"nothing", "null", "1", "16", "", "", "", "", "", ""},
             {"aura_fire", "AuraFire2", "12", "8", "", "", "", "", "", ""}});
  add_table(files, "States",
            {"state", "group", "colorpri", "colorshift", "itemtype", "itemtrans", "curse",
             "overlay1", "overlay2", "castoverlay", "armblue", "damred", "rlred", "onsound",
             "offsound", "gfxtype", "setfunc"},
            {{"none", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
             {"burning", "1", "2", "0", "", "lred", "", "aura_fire", "nothing", "", "", "1", "1",
              "cinder_on", "cinder_off", "1", "3"},
             {"cursed", "2", "3", "", "weap", "blac", "1", "curse", "", "aura_fire", "1", "", "",
              "cinder_on", "", "", ""}});
  add_table(files, "Sounds",
            {"Sound", "Index", "FileName", "Volume", "Group Size", "Loop", "Block 1", "Priority"},
            {{"None", "0", "", "", "", "", "", ""},
             {"cinder_on", "1", "skill\\cinder.wav", "200", "", "", "", "100"},
             {"cinder_off", "2", "skill\\cinderoff.wav", "180", "", "", "", ""},
             {"steps1", "4", "steps\\step1.wav", "120", "3", "", "10", ""},
             {"steps2", "5", "steps\\step2.wav", "120", "", "", "", ""},
             {"steps3", "6", "steps\\step3.wav", "120", "", "", "", ""},
             {"camp_song", "8", "music\\camp.wav", "255", "", "1", "", "250"},
             {"cinder_on", "9", "skill\\again.wav", "", "", "", "", ""}});
  add_table(files, "SoundEnviron",
            {"Handle", "Index", "Song", "Day Ambience", "Night Ambience", "Day Event",
             "Night Event", "Event Delay", "Material 1"},
            {{"None", "0", "0", "0", "0", "0", "0", "0", "0"},
             {"Camp", "1", "8", "6", "5", "4", "5", "300", "2"}});
  // Animation data: two blocks; names in both cases, a full eight-letter name, long animations.
  std::vector<std::uint8_t> anim;
  const auto record = [&](const std::string& name, std::uint32_t frames, std::uint32_t speed,
                          int event_frame) {
    std::vector<std::uint8_t> r(160, 0);
    for (std::size_t i = 0; i < name.size() && i < 8; ++i)
      r[i] = static_cast<std::uint8_t>(name[i]);
    put_le32(r, 8, frames);
    put_le32(r, 12, speed);
    if (event_frame >= 0) r[16 + static_cast<std::size_t>(event_frame)] = 1;
    anim.insert(anim.end(), r.begin(), r.end());
  };
  append_le32(anim, 3);
  record("AMTRLITA1HTH", 20, 256, 9);
  record("sornuhth", 16, 256, -1);
  record("HUSKNUHT", 200, 128, 143);
  append_le32(anim, 1);
  record("AMNUHTH", 12, 256, 0);
  files.data.push_back({"data\\global\\animdata.k7", anim});
  // The act 1 palette file, with its shift tables at the end.
  std::vector<std::uint8_t> pal(369664);
  for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<std::uint8_t>((i * 7) & 0xFF);
  files.data.push_back({"data\\global\\palette\\ACT1\\Pal.pl2", pal});
  const char* palettes[] = {"grey",      "grey2",   "gold",     "brown",
                            "greybrown", "invgrey", "invgrey2", "invgreybrown"};
  std::uint8_t fill = 1;
  for (const char* name : palettes) {
    // The gold shift file is short and leaves its slot empty.
    const std::size_t size = std::string(name) == "gold" ? 5000 : 5376;
    files.data.push_back({std::string("data\\global\\items\\palette\\") + name + ".dat",
                          std::vector<std::uint8_t>(size, fill++)});
  }
}

}  // namespace

void add_sample_item_tables(SampleFiles& files) {
  add_item_types(files);
  add_base_items(files);
  add_stats_and_properties(files);
  add_affixes_and_named_items(files);
  add_treasure_classes(files);
  add_vendor_tables(files);
  add_character_tables(files);
  add_presentation_tables(files);
}

}  // namespace krv::test
