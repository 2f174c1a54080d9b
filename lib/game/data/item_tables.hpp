// The item part of the game data: item types, base items, stats, affixes, named items, treasure
// classes, cube recipes, vendors and hirelings, with the lookups every item rule asks first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krv::game {

// One ItemTypes row.
struct ItemType {
  std::string equiv1;
  std::string equiv2;
  std::int32_t body_loc1 = 0;
  std::int32_t body_loc2 = 0;
  std::string class_code;
  bool beltable = false;
  bool always_magic = false;
  bool rare = false;
  bool normal_only = false;
  bool treasure_class = false;
  std::int32_t rarity = 0;
  bool auto_stack = false;
  bool throwable = false;
  bool reload = false;
  bool re_equip = false;
  bool repair = false;
  std::string shoots;
  std::string quiver;
  std::int32_t max_sock1 = 0;
  std::int32_t max_sock25 = 0;
  std::int32_t max_sock40 = 0;
  // Class index 0 to 6 whose skills the type can carry; 7 for none.
  std::int32_t staff_mods = 7;
  std::int32_t var_inv_gfx = 0;
  // 0 "armo", 1 "weap", 3 "misc", -1 other.
  std::int32_t store_page = -1;
};

// One stat of a stat list.
struct StatEntry {
  std::int32_t stat = 0;
  std::int32_t param = 0;
  std::int32_t value = 0;
  bool operator==(const StatEntry&) const = default;
};

// The item-level columns of one weapons, armor or misc row.
struct BaseItem {
  std::string invfile;
  std::int32_t invwidth = 1;
  std::int32_t invheight = 1;
  std::string namestr;
  std::string type;
  // 1 armor, 2 weapons, 0 misc.
  std::int32_t kind = 0;
  // Armor rows only; -1 otherwise or when the cell is empty.
  std::int32_t belt = -1;
  bool two_handed = false;
  bool one_or_two_handed = false;
  std::int32_t reqstr = 0;
  std::int32_t reqdex = 0;
  std::int32_t levelreq = 0;
  std::string flippyfile;
  std::string dropsound;
  std::int32_t dropsfxframe = 0;
  std::string usesound;
  std::int32_t rangeadder = 0;
};

// The value columns of one weapons, armor or misc row.
struct BaseItemStats {
  std::int32_t minac = 0;
  std::int32_t maxac = 0;
  std::int32_t cost = 0;
  // The two-handed pair for weapons that are only two-handed.
  std::int32_t mindam = 0;
  std::int32_t maxdam = 0;
  std::int32_t strength_bonus = 0;
  std::int32_t dexterity_bonus = 0;
  std::int32_t speed = 0;
  std::int32_t block = 0;
  bool stackable = false;
  std::int32_t level = 0;
  std::int32_t durability = 0;
  std::int32_t gamble_cost = 0;
  std::int32_t minstack = 0;
  std::int32_t maxstack = 0;
  std::string normcode;
  std::string ubercode;
  std::string ultracode;
  std::string better_gem;
  std::int32_t bitfield1 = 0;
  bool quest = false;
  bool unique = false;
  std::int32_t spawnstack = 0;
  std::int32_t rarity = 0;
  bool autobelt = false;
  bool multibuy = false;
  std::int32_t gemsockets = 0;
  std::int32_t auto_prefix = 0;
  std::int32_t magic_lvl = 0;
  bool hasinv = false;
  bool nodurability = false;
  bool useable = false;
  bool questdiffcheck = false;
  std::int32_t maxdam_1h = 0;
  std::int32_t maxdam_2h = 0;
  std::int32_t mindam_1h = 0;
  std::int32_t mindam_2h = 0;
  std::string nightmare_upgrade;
  std::string hell_upgrade;
  bool spawnable = false;
  bool nameable = false;
  std::int32_t version = 0;
  std::string type2;
  std::int32_t hit_class = 0;
  std::string wclass;
  std::int32_t component = 16;
  std::int32_t minmisdam = 0;
  std::int32_t maxmisdam = 0;
  std::int32_t qntwarning = 0;
};

// One npc.txt row: the trade multipliers of a vendor.
struct NpcTrade {
  std::int32_t sell_mult = 0;
  std::int32_t buy_mult = 0;
  std::int32_t rep_mult = 0;
  std::array<std::int32_t, 3> quest_flags{};
  std::array<std::int32_t, 3> quest_sell_mult{};
  std::array<std::int32_t, 3> quest_buy_mult{};
  std::array<std::int32_t, 3> quest_rep_mult{};
  // Normal, nightmare, hell.
  std::array<std::int32_t, 3> max_buy{};
};

struct CostFactor {
  std::int32_t multiply = 0;
  std::int32_t add = 0;
};

// One vendor's stock entry for one base row.
struct VendorItem {
  std::string code;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t magic_min = 0;
  std::int32_t magic_max = 0;
  std::int32_t magic_lvl = 0;
  bool perm_store_item = false;
  std::int32_t level = 0;
  std::int32_t version = 0;
  bool bitfield1_low = false;
};

// The vendor column prefixes, in vendor index order.
inline constexpr std::array<std::string_view, 17> kVendorPrefixes = {
    "Ivena", "Tobrem", "Mardis", "Solen", "Quillan", "Verrach", "Pellik", "Ostrun", "Benthal",
    "Garvo", "Tamsyn", "Edrik",  "Rudo",  "Seluna",  "Nessa",   "Borzek", "Ilvani"};

// One entry of a class's skill tree.
struct ClassSkill {
  std::string name_key;
  std::int32_t page = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t icon = 0;
  std::int32_t reqlevel = 1;
  std::int32_t maxlvl = 20;
  // Positions in the same class's list; -1 for none.
  std::array<std::int32_t, 3> prerequisite = {-1, -1, -1};
};

// One item property entry of affixes, quality items, named items, sets and runewords.
struct ItemMod {
  std::string code;
  std::string param;
  std::int32_t min = 0;
  std::int32_t max = 0;
};

// One MagicPrefix, MagicSuffix or AutoMagic row.
struct AffixRow {
  std::string name;
  std::int32_t level = 0;
  std::int32_t max_level = 0;
  std::int32_t group = 0;
  std::int32_t frequency = 0;
  bool spawnable = false;
  bool rare = false;
  std::vector<std::string> itypes;
  std::vector<std::string> etypes;
  std::vector<ItemMod> mods;
  std::int32_t class_index = -1;
  std::int32_t version = 0;
};

// One Runes row.
struct RunesRow {
  std::string name;
  bool complete = false;
  bool server = false;
  std::vector<std::string> itypes;
  std::vector<std::string> etypes;
  std::vector<std::string> rune_codes;
  std::vector<ItemMod> props;
  std::int32_t id = -1;
};

// One QualityItems row.
struct QualityItemsRow {
  // armor, weapon, shield, scepter, wand, staff, bow, boots, gloves, belt.
  std::array<bool, 10> allowed{};
  std::vector<ItemMod> mods;
};

struct BookSpell {
  std::string scroll_code;
  std::string book_code;
};

struct StatEncoding {
  std::int32_t multiply = 0;
  std::int32_t add = 0;
  std::int32_t encode = 0;
};

// One UniqueItems or SetItems row.
struct NamedItemRow {
  std::string code;
  std::int32_t lvl = 0;
  std::int32_t rarity = 0;
  bool enabled = false;
  std::vector<ItemMod> props;
  bool ladder = false;
  bool nolimit = false;
  // Row of the item's set in Sets; -1 for uniques and unknown sets.
  std::int32_t set = -1;
  std::string index;
  std::vector<ItemMod> aprops;
  bool has_add_func = false;
  std::int32_t add_func = 0;
  // 0 to 5 for the first six items of a set in row order; -1 otherwise.
  std::int32_t set_position = -1;
  std::int32_t version = 0;
};

// One Sets row.
struct SetRow {
  std::vector<ItemMod> partial_props;
  std::vector<ItemMod> full_props;
  std::int32_t item_count = 0;
  std::int32_t version = 0;
};

struct PropertyStat {
  std::int32_t func = 0;
  // -1 when the stat name is unknown.
  std::int32_t stat = -1;
  std::int32_t val = 0;
};

// One RarePrefix or RareSuffix row.
struct RareAffixRow {
  std::vector<std::string> itypes;
  std::vector<std::string> etypes;
};

struct HirelingSkill {
  std::string skill;
  std::int32_t mode = 0;
  std::int32_t chance = 0;
  std::int32_t chance_per_level = 0;
  std::int32_t level = 0;
  std::int32_t level_per_level = 0;
};

// One hireling row.
struct HirelingRow {
  std::int32_t version = 0;
  std::int32_t id = 0;
  std::int32_t class_id = 0;
  std::int32_t act = 0;
  std::int32_t difficulty = 0;
  std::int32_t level = 0;
  std::int32_t gold = 0;
  std::int32_t exp_per_level = 0;
  std::int32_t life = 0;
  std::int32_t life_per_level = 0;
  std::int32_t defense = 0;
  std::int32_t defense_per_level = 0;
  std::int32_t strength = 0;
  std::int32_t strength_per_level = 0;
  std::int32_t dexterity = 0;
  std::int32_t dexterity_per_level = 0;
  std::int32_t damage_min = 0;
  std::int32_t damage_max = 0;
  std::int32_t damage_per_level = 0;
  std::int32_t name_count = 0;
  std::int32_t attack_rating = 0;
  std::int32_t attack_rating_per_level = 0;
  std::int32_t resist = 0;
  std::int32_t resist_per_level = 0;
  std::int32_t default_chance = 0;
  std::array<HirelingSkill, 6> skills{};
};

struct TreasureClassEntry {
  // An item or type code, another class, a gold cell or a named item's index.
  std::string name;
  std::int32_t prob = 0;
};

// One treasure class.
struct TreasureClass {
  std::int32_t picks = 0;
  std::int32_t no_drop = 0;
  std::int32_t unique = 0;
  std::int32_t set = 0;
  std::int32_t rare = 0;
  std::int32_t magic = 0;
  std::vector<TreasureClassEntry> entries;
  std::int32_t group = 0;
  std::int32_t level = 0;
  // The next class of the same group; empty unless linked.
  std::string next;
  // Per entry: 1 a unique, 2 a set item after named-item resolution; empty for automatic classes.
  std::vector<std::int32_t> entry_flags;
  std::vector<std::int32_t> entry_named_index;
};

struct PotionEffect {
  std::int32_t life = 0;
  std::int32_t mana = 0;
  std::int32_t len = 0;
  bool rejuvenation = false;
  bool poison = false;
  bool cold = false;
  std::int32_t stamina = 0;
  // {stat id, amount}.
  std::vector<std::pair<std::int32_t, std::int32_t>> stats;
};

struct QualityRatio {
  std::int32_t ratio = 0;
  std::int32_t divisor = 1;
  std::int32_t minimum = 0;
};

struct GambleRatios {
  std::int32_t rare = 10000;
  std::int32_t set = 100;
  std::int32_t unique = 50;
  std::int32_t uber = 0;
  std::int32_t ultra = 0;
};

// A weapons, armor or misc row that drops on its own.
struct SpawnableBase {
  std::string code;
  std::string type;
  std::string type2;
  std::int32_t level = 0;
};

// Input flag bits of a cube recipe.
inline constexpr std::int32_t kCubeInCode = 0x1;
inline constexpr std::int32_t kCubeInType = 0x2;
inline constexpr std::int32_t kCubeInNoSockets = 0x4;
inline constexpr std::int32_t kCubeInSockets = 0x8;
inline constexpr std::int32_t kCubeInEthereal = 0x10;
inline constexpr std::int32_t kCubeInNotEthereal = 0x20;
inline constexpr std::int32_t kCubeInNamed = 0x40;
inline constexpr std::int32_t kCubeInUpgrade = 0x80;
inline constexpr std::int32_t kCubeInBasic = 0x100;
inline constexpr std::int32_t kCubeInExceptional = 0x200;
inline constexpr std::int32_t kCubeInElite = 0x400;
inline constexpr std::int32_t kCubeInNoRuneword = 0x800;

// Output flag bits and kinds of a cube recipe.
inline constexpr std::int32_t kCubeOutMod = 0x1;
inline constexpr std::int32_t kCubeOutSockets = 0x2;
inline constexpr std::int32_t kCubeOutEthereal = 0x4;
inline constexpr std::int32_t kCubeOutNamed = 0x8;
inline constexpr std::int32_t kCubeOutUnsocket = 0x10;
inline constexpr std::int32_t kCubeOutRemove = 0x20;
inline constexpr std::int32_t kCubeOutRegular = 0x40;
inline constexpr std::int32_t kCubeOutExceptional = 0x80;
inline constexpr std::int32_t kCubeOutElite = 0x100;
inline constexpr std::int32_t kCubeOutRepair = 0x200;
inline constexpr std::int32_t kCubeOutRecharge = 0x400;
inline constexpr std::int32_t kCubeKindItemCode = 252;
inline constexpr std::int32_t kCubeKindItemType = 253;
inline constexpr std::int32_t kCubeKindUseItem = 254;
inline constexpr std::int32_t kCubeKindUseType = 255;

// One input slot of a cube recipe; flags 0 is an empty slot.
struct CubeInput {
  std::int32_t flags = 0;
  // Empty for "any".
  std::string code;
  // Unique or set row + 1; 0 for none.
  std::int32_t named_row = 0;
  // 1 to 9; 0 any.
  std::int32_t quality = 0;
  std::int32_t quantity = 0;
};

struct CubeOutputMod {
  std::string code;
  std::string param;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t chance = 0;
};

// One output of a cube recipe; kind 0 is no output.
struct CubeOutput {
  std::int32_t flags = 0;
  std::int32_t kind = 0;
  std::string code;
  std::int32_t named_row = 0;
  std::int32_t quality = 0;
  std::int32_t count = 0;
  std::int32_t lvl = 0;
  std::int32_t plvl = 0;
  std::int32_t ilvl = 0;
  // At most three each.
  std::vector<std::int32_t> prefix_ids;
  std::vector<std::int32_t> suffix_ids;
  std::vector<CubeOutputMod> mods;
};

// One cubemain row.
struct CubeMainRow {
  std::string description;
  bool enabled = false;
  bool ladder = false;
  std::int32_t min_diff = 0;
  std::int32_t op = 0;
  std::int32_t param = 0;
  std::int32_t value = 0;
  // -1 for any class.
  std::int32_t class_index = -1;
  std::int32_t numinputs = 0;
  std::int32_t version = 0;
  std::array<CubeInput, 7> inputs{};
  std::array<CubeOutput, 3> outputs{};
};

struct ItemTables {
  // The base item of a code; null for an unknown code.
  const BaseItem* find_base_item(std::string_view code) const;

  // Adds the per-level classes "<type>3" to "<type>96" of every listed type flagged for treasure
  // classes, from the spawnable bases; a name already held keeps its class.
  void build_auto_treasure_classes(const std::vector<std::string>& type_codes,
                                   const std::vector<SpawnableBase>& bases);

  std::unordered_map<std::string, ItemType> item_types;
  std::unordered_map<std::string, std::array<std::vector<StatEntry>, 3>> gem_mods;
  std::unordered_map<std::string, BaseItem> base_items;
  std::unordered_map<std::string, BaseItemStats> base_item_stats;
  std::unordered_map<std::string, NpcTrade> npc_trade;
  std::vector<CostFactor> magic_prefix_costs;
  std::vector<CostFactor> magic_suffix_costs;
  std::vector<CostFactor> unique_item_costs;
  std::vector<CostFactor> set_item_costs;
  std::vector<CostFactor> auto_magic_costs;
  std::array<std::vector<VendorItem>, 17> vendor_items;
  // 0 armor, 1 weapons.
  std::array<std::vector<std::string>, 2> spawnable_codes;
  std::array<std::vector<ClassSkill>, 7> class_skills;
  std::vector<AffixRow> magic_prefixes;
  std::vector<AffixRow> magic_suffixes;
  std::vector<AffixRow> auto_magic;
  std::vector<RunesRow> runes;
  std::vector<QualityItemsRow> quality_items;
  std::vector<std::string> skill_itype;
  // {reqlevel, maxlvl} by skill id.
  std::vector<std::pair<std::int32_t, std::int32_t>> skill_levels;
  std::unordered_map<std::string, std::int32_t> book_charge_costs;
  std::vector<BookSpell> books;
  // {cost mult, cost add} by skill id.
  std::vector<std::pair<std::int32_t, std::int32_t>> skill_costs;
  std::vector<StatEncoding> stat_encodings;
  std::array<std::int32_t, 7> first_class_skill{};
  std::vector<NamedItemRow> unique_items;
  std::vector<NamedItemRow> set_items;
  std::vector<std::string> base_codes;
  std::vector<SetRow> sets;
  std::unordered_map<std::string, std::vector<PropertyStat>> properties;
  std::unordered_map<std::string, std::int32_t> skill_ids;
  std::int32_t rare_prefix_count = 0;
  std::int32_t rare_suffix_count = 0;
  std::vector<RareAffixRow> rare_prefixes;
  std::vector<RareAffixRow> rare_suffixes;
  std::vector<std::string> gamble_codes;
  std::array<GambleRatios, 3> gamble_ratios{};
  std::vector<HirelingRow> hirelings;
  std::unordered_map<std::string, TreasureClass> treasure_classes;
  std::array<std::array<QualityRatio, 6>, 4> quality_ratios{};
  std::array<std::array<QualityRatio, 6>, 4> version0_quality_ratios{};
  std::array<bool, 4> has_version0_quality_ratios{};
  std::unordered_map<std::string, PotionEffect> potions;
};

// "head" 1, "neck" 2, "tors" 3, "rarm" 4, "larm" 5, "rrin" 6, "lrin" 7, "belt" 8, "feet" 9,
// "glov" 10; 0 for any other text.
std::int32_t body_location_index(std::string_view code);

// "hth" 1, "1hss" 2, "1hsl" 3, "2hss" 4, "2hsl" 5, "1ht" 6, "2ht" 7, "club" 8, "staf" 9, "bow" 10,
// "xbow" 11, "claw" 12, "over" 13; 0 for any other text.
std::int32_t weapon_speed_class_index(std::string_view code);

// A copy with ASCII letters lowered.
std::string to_lower_copy(std::string_view text);

// The character class codes, by class index.
inline constexpr std::array<std::string_view, 7> kClassCodes = {"ama", "sor", "nec", "pal",
                                                                "bar", "dru", "ass"};

// The class index of a code of kClassCodes (exact); -1 otherwise.
std::int32_t class_code_index(std::string_view code);

// One TreasureClassEx item cell as the loader takes it; the flag and named index start at 0.
struct TreasureClassCell {
  std::string name;
  std::int32_t flag = 0;
  std::int32_t named_index = 0;
};

// The name of one item cell: quotes removed, cut at the first comma unless it is a gold cell
// ("gld,...").
TreasureClassCell split_treasure_class_cell(std::string_view cell);

// True when the type is the wanted type or reaches it through Equiv links within eight steps;
// callers pass depth 0. An empty type is never a kind of anything.
bool item_is_type(const ItemTables& items, std::string_view type, std::string_view wanted,
                  std::int32_t depth = 0);

// One cubemain input cell: an item code, a type code, "any" or a named unique or set item, with
// its modifiers. Unknown names give an empty slot.
CubeInput parse_cube_inputs(const ItemTables& items, std::string_view cell);

// One cubemain output cell; unknown names give an empty output (kind 0). The levels and mods
// come from the loader.
CubeOutput parse_cube_output(const ItemTables& items, std::string_view cell);

}  // namespace krv::game
