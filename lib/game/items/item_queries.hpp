// The small item questions and steps the item rules ask again and again: types, stat lists,
// where an item lies, stacks, code and level comparisons, cost arithmetic and hero points.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/platform/text.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/item.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

inline constexpr std::int32_t kStatCharges = 204;

// Type lists: the type matches a code of the list through item_is_type.
bool type_in_list(const ItemTables& items, std::string_view type,
                  std::span<const std::string> list);
bool type_not_in_list(const ItemTables& items, std::string_view type,
                      std::span<const std::string> list);
// type_in_list for the type of the item's code.
bool type_of_record_in_list(const ItemTables& items, const Item& item,
                            std::span<const std::string> list);
// The item's type is a kind of "weap"; false without a base item.
bool is_weapon_type(const ItemTables& items, const Item& item);
// Some item is worn in body slot 4 or 5 and is a weapon.
bool hand_holds_weapon(const ItemTables& items, std::span<const Item> list);

// The value row of a code; null without one.
const BaseItemStats* find_base_stats(const ItemTables& items, std::string_view code);

// The ItemTypes row of the item's code; null without a base item or type row.
const ItemType* item_type_of(const ItemTables& items, const Item& item);
// The base item's cells, (1, 1) without a base item.
std::pair<std::int32_t, std::int32_t> item_size(const ItemTables& items, const Item& item);

// The first entry whose name equals the given one ignoring ASCII case; null when none.
template <typename T>
const T* find_by_name(std::span<const T> list, std::string_view name) {
  for (const T& entry : list) {
    if (ascii_iequals(entry.name, name)) return &entry;
  }
  return nullptr;
}

// Stat lists: an entry of the stat with a non-zero value.
bool has_stat(std::span<const StatEntry> stats, std::int32_t stat);
// A stat 204 entry with charges left below its maximum.
bool has_charges_left(std::span<const StatEntry> stats);
// The stat 107 entry of the skill; null when none.
const StatEntry* find_skill_bonus(std::span<const StatEntry> stats, std::int32_t skill);
bool has_skill_bonus(std::span<const StatEntry> stats, std::int32_t skill);
// What the filler gives the holder holds stat 152.
bool socket_gives_indestructible(const ItemTables& items, const Item& holder, const Item& filler);
// The same for any socketed item of the holder.
bool socket_gives_indestructible(const ItemTables& items, const Item& holder);
// The sum of one stat over the item's own stats.
std::int32_t stat_total(const Item& item, std::int32_t stat);
// Adds every stat 91 value of the list to the total.
void add_requirement_percent(std::span<const StatEntry> stats, std::int32_t& total);
// Sets the charges left of every stat 204 entry to its maximum; true when one changed.
bool refill_charges(std::vector<StatEntry>& stats);
// (stat 73 + max_durability) plus stat 75 percent of that.
std::int32_t durability_total(const Item& item);

// Where an item lies.
bool in_backpack(const Item& item);
bool worn_in_slot(const Item& item, std::int32_t slot);
const Item* find_worn(std::span<const Item> list, std::int32_t slot);
std::int32_t find_worn_index(std::span<const Item> list, std::int32_t slot);
bool in_belt_slot(const Item& item, std::int32_t slot);
// The first item whose member equals the value; null when none.
template <typename M>
const Item* find_by_member(std::span<const Item> list, M Item::*member, const M& value) {
  for (const Item& item : list) {
    if (item.*member == value) return &item;
  }
  return nullptr;
}

// A backpack item of the same code below its stack limit.
bool stack_fits(const ItemTables& items, std::span<const Item> list, const Item& item);
// The tome a scroll goes into: "tbk" for "tsc", "ibk" for "isc"; empty for any other code.
std::string_view tome_code_for(std::string_view scroll);
// A backpack tome of the scroll's kind ("tbk" for "tsc", "ibk" for "isc") below its maxstack.
bool tome_with_room(const ItemTables& items, std::span<const Item> list, std::string_view scroll);

// Rows and codes.
bool named_row_eligible(const NamedItemRow& row, std::string_view code, std::int32_t item_level,
                        bool allow_restricted_set);
// A SetItems row of the set with a position of 0 or more and the key; null when none.
const NamedItemRow* set_item_of_set(const ItemTables& items, std::int32_t set,
                                    std::string_view key);
bool codes_equal_item_codes(std::span<const std::string> codes, std::span<const Item> list);
// Throw krv::Error "invalid unordered_map<K, T> key" for a code without a base row.
bool base_level_less(const ItemTables& items, std::string_view a, std::string_view b);
std::int32_t compare_base_level(const ItemTables& items, std::string_view a, std::string_view b);
bool level_at_least_base(const ItemTables& items, std::int32_t level, std::string_view code);
std::int32_t count_level_at_least_base(const ItemTables& items, std::int32_t level,
                                       std::span<const std::string> codes);
// The base's maxstack; 0 without a row.
std::int32_t max_stack_of(const ItemTables& items, std::string_view code);
// a * (L - base level) + 1; 0 without a row.
std::int32_t level_weight(const ItemTables& items, std::string_view code, std::int32_t level,
                          std::int32_t factor);
// (L - base level) * 100 / a + 1 when in range, else 0; 0 for an empty, excluded or unknown code.
std::int32_t level_distance_weight(const ItemTables& items, std::string_view code,
                                   std::int32_t level, std::int32_t divisor,
                                   std::string_view excluded);
// 0 healing, 1 mana, 2 rejuvenation, -1 other.
std::int32_t potion_kind(std::string_view code);
bool code_in_list(std::string_view code, std::span<const std::string> list);
// Not 0 and not 4 to 9.
bool is_plain_quality(std::int32_t quality);

// Cost arithmetic in 1/1024: add + (mult * (value / 1024) when test > 65535 and mult != 0,
// else value * mult / 1024), wrapping in 32 bits.
std::int32_t pair_cost(std::int32_t mult, std::int32_t add, std::int32_t test, std::int32_t value);
// A CostPair of the table applied to v (the price form tests another value); 0 outside.
std::int32_t apply_cost_pair(std::span<const CostFactor> table, std::int32_t index, std::int32_t v);
std::int32_t apply_cost_pair(std::span<const CostFactor> table, std::int32_t index,
                             std::int32_t test, std::int32_t v);
// v scaled by m in 1/1024, written back.
void scale_1024(std::int32_t& v, std::int32_t m);

// One draw modulo 100.
std::uint32_t percent_draw(rules::Rng& rng);
// The fixed value when not 0, else a rolled one.
std::int32_t fixed_or_rolled(std::int32_t fixed, const ItemMod& entry, rules::Rng& rng);
// add_stat of v; with the clamp, a base b != 0 with b + v <= 0 adds (keep_one ? 1 : 0) - b.
std::int32_t add_clamped_stat(std::vector<StatEntry>& stats, std::int32_t stat, std::int32_t param,
                              std::int32_t v, std::int32_t base, bool clamp, bool keep_one);
// a * d * 64 added to the maximum and the current value; the clamping form adds to the current
// value only for d > 0 and caps it at the maximum.
void add_resource_gain(std::int64_t& maximum, std::int64_t& current, std::int64_t a, std::int64_t d,
                       bool clamping);

// The smallest threshold above v, else the smallest at or below it; all bits set when empty.
std::uint32_t next_breakpoint(std::span<const std::uint32_t> thresholds, std::uint32_t v);

// New attribute values in the order strength, energy, dexterity, vitality.
struct AttributeGains {
  std::int64_t life_per_vitality = 0;
  std::int64_t stamina_per_vitality = 0;
  std::int64_t mana_per_energy = 0;
};
void commit_attribute_changes(HeroStatRecord& hero, std::array<std::uint8_t, 30>& skill_counters,
                              const std::array<std::int64_t, 4>& values,
                              const AttributeGains& gains);

// Empties the slot.
void reset_item_slot(std::optional<Item>& slot);

}  // namespace krv::game
