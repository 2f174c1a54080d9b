// The item part of the game data. Row records whose loaders are not part of the library yet are
// empty placeholders; each gains its fields with its loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krv::game {

// Placeholder row records.
struct ItemType {};
struct StatEntry {};
struct BaseItem {};
struct BaseItemStats {};
struct NpcTrade {};
struct CostFactor {};
struct VendorItem {};
struct ClassSkill {};
struct AffixRow {};
struct RunesRow {};
struct QualityItemsRow {};
struct BookSpell {};
struct StatEncoding {};
struct NamedItemRow {};
struct SetRow {};
struct PropertyStat {};
struct RareAffixRow {};
struct HirelingRow {};
struct TreasureClass {};
struct PotionEffect {};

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

struct ItemTables {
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
  std::array<std::vector<std::string>, 2> spawnable_codes;
  std::array<std::vector<ClassSkill>, 7> class_skills;
  std::vector<AffixRow> magic_prefixes;
  std::vector<AffixRow> magic_suffixes;
  std::vector<AffixRow> auto_magic;
  std::vector<RunesRow> runes;
  std::vector<QualityItemsRow> quality_items;
  std::vector<std::string> skill_itype;
  std::vector<std::pair<std::int32_t, std::int32_t>> skill_levels;
  std::unordered_map<std::string, std::int32_t> book_charge_costs;
  std::vector<BookSpell> books;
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

}  // namespace krv::game
