// The small item questions and steps shared by the item, trade and hero rules.
#include "game/items/item_queries.hpp"

#include <algorithm>
#include <stdexcept>

#include "game/items/durability.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item_types.hpp"

namespace krv::game {

namespace {

using internal::wrap_add;
using internal::wrap_mul;
using internal::wrap_sub;

constexpr std::int32_t kStatIndestructible = 152;
constexpr std::int32_t kStatSkillBonus = 107;
constexpr std::int32_t kStatRequirementPercent = 91;

// The hero's 64-bit values wrap instead of overflowing.
std::int64_t add64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t sub64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t mul64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

const BaseItemStats& base_stats_or_throw(const ItemTables& items, std::string_view code) {
  const auto it = items.base_item_stats.find(std::string(code));
  if (it == items.base_item_stats.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
  return it->second;
}

}  // namespace

const BaseItemStats* find_base_stats(const ItemTables& items, std::string_view code) {
  const auto it = items.base_item_stats.find(std::string(code));
  return it == items.base_item_stats.end() ? nullptr : &it->second;
}

bool type_in_list(const ItemTables& items, std::string_view type,
                  std::span<const std::string> list) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& code) { return item_is_type(items, type, code); });
}

bool type_not_in_list(const ItemTables& items, std::string_view type,
                      std::span<const std::string> list) {
  return !type_in_list(items, type, list);
}

bool type_of_record_in_list(const ItemTables& items, const Item& item,
                            std::span<const std::string> list) {
  return type_in_list(items, base_type_of(items, item.code), list);
}

bool is_weapon_type(const ItemTables& items, const Item& item) {
  const BaseItem* base = items.find_base_item(item.code);
  return base != nullptr && item_is_type(items, base->type, "weap");
}

bool hand_holds_weapon(const ItemTables& items, std::span<const Item> list) {
  return std::any_of(list.begin(), list.end(), [&](const Item& item) {
    return item.storage == 1 && (item.body_slot == 4 || item.body_slot == 5) &&
           is_weapon_type(items, item);
  });
}

const ItemType* item_type_of(const ItemTables& items, const Item& item) {
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return nullptr;
  const auto it = items.item_types.find(base->type);
  return it == items.item_types.end() ? nullptr : &it->second;
}

std::pair<std::int32_t, std::int32_t> item_size(const ItemTables& items, const Item& item) {
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return {1, 1};
  return {base->invwidth, base->invheight};
}

bool has_stat(std::span<const StatEntry> stats, std::int32_t stat) {
  return std::any_of(stats.begin(), stats.end(),
                     [stat](const StatEntry& e) { return e.stat == stat && e.value != 0; });
}

bool has_charges_left(std::span<const StatEntry> stats) {
  return std::any_of(stats.begin(), stats.end(), [](const StatEntry& e) {
    return e.stat == kStatCharges && (e.value & 0xFF) < ((e.value >> 8) & 0xFF);
  });
}

const StatEntry* find_skill_bonus(std::span<const StatEntry> stats, std::int32_t skill) {
  for (const StatEntry& e : stats) {
    if (e.stat == kStatSkillBonus && e.param == skill) return &e;
  }
  return nullptr;
}

bool has_skill_bonus(std::span<const StatEntry> stats, std::int32_t skill) {
  return find_skill_bonus(stats, skill) != nullptr;
}

bool socket_gives_indestructible(const ItemTables& items, const Item& holder, const Item& filler) {
  return has_stat(socketed_item_stats(items, holder, filler), kStatIndestructible);
}

bool socket_gives_indestructible(const ItemTables& items, const Item& holder) {
  return std::any_of(holder.socketed_items.begin(), holder.socketed_items.end(),
                     [&](const Item& f) { return socket_gives_indestructible(items, holder, f); });
}

std::int32_t stat_total(const Item& item, std::int32_t stat) { return stat_sum(item.stats, stat); }

void add_requirement_percent(std::span<const StatEntry> stats, std::int32_t& total) {
  for (const StatEntry& e : stats) {
    if (e.stat == kStatRequirementPercent) total = wrap_add(total, e.value);
  }
}

bool refill_charges(std::vector<StatEntry>& stats) {
  bool changed = false;
  for (StatEntry& e : stats) {
    if (e.stat != kStatCharges) continue;
    const std::int32_t maximum = (e.value >> 8) & 0xFF;
    if ((e.value & 0xFF) >= maximum) continue;
    e.value = (e.value & ~0xFF) | maximum;
    changed = true;
  }
  return changed;
}

std::int32_t durability_total(const Item& item) {
  const std::int32_t base = wrap_add(stat_sum(item.stats, 73), item.max_durability);
  return wrap_add(base, wrap_mul(stat_sum(item.stats, 75), base) / 100);
}

bool in_backpack(const Item& item) { return item.storage == 0 && item.page == 1; }

bool worn_in_slot(const Item& item, std::int32_t slot) {
  return item.storage == 1 && item.body_slot == slot;
}

const Item* find_worn(std::span<const Item> list, std::int32_t slot) {
  const std::int32_t i = find_worn_index(list, slot);
  return i < 0 ? nullptr : &list[static_cast<std::size_t>(i)];
}

std::int32_t find_worn_index(std::span<const Item> list, std::int32_t slot) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (worn_in_slot(list[i], slot)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool in_belt_slot(const Item& item, std::int32_t slot) {
  return item.storage == 2 && item.x == slot;
}

bool stack_fits(const ItemTables& items, std::span<const Item> list, const Item& item) {
  return std::any_of(list.begin(), list.end(), [&](const Item& other) {
    return in_backpack(other) && other.code == item.code &&
           other.quantity < max_stack(items, other);
  });
}

std::string_view tome_code_for(std::string_view scroll) {
  if (scroll == "tsc") return "tbk";
  if (scroll == "isc") return "ibk";
  return {};
}

bool tome_with_room(const ItemTables& items, std::span<const Item> list, std::string_view scroll) {
  const std::string_view tome = tome_code_for(scroll);
  if (tome.empty()) return false;
  return std::any_of(list.begin(), list.end(), [&](const Item& other) {
    return other.page == 1 && other.code == tome && other.quantity < max_stack_of(items, tome);
  });
}

bool named_row_eligible(const NamedItemRow& row, std::string_view code, std::int32_t item_level,
                        bool allow_restricted_set) {
  return row.enabled && row.code == code && item_level >= row.lvl &&
         (row.set != 29 || allow_restricted_set);
}

const NamedItemRow* set_item_of_set(const ItemTables& items, std::int32_t set,
                                    std::string_view key) {
  for (const NamedItemRow& row : items.set_items) {
    if (row.set == set && row.set_position >= 0 && row.index == key) return &row;
  }
  return nullptr;
}

bool codes_equal_item_codes(std::span<const std::string> codes, std::span<const Item> list) {
  if (codes.size() != list.size()) return false;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != list[i].code) return false;
  }
  return true;
}

bool base_level_less(const ItemTables& items, std::string_view a, std::string_view b) {
  return base_stats_or_throw(items, a).level < base_stats_or_throw(items, b).level;
}

std::int32_t compare_base_level(const ItemTables& items, std::string_view a, std::string_view b) {
  const std::int32_t la = base_stats_or_throw(items, a).level;
  const std::int32_t lb = base_stats_or_throw(items, b).level;
  return la > lb ? 1 : la < lb ? -1 : 0;
}

bool level_at_least_base(const ItemTables& items, std::int32_t level, std::string_view code) {
  return level >= base_stats_or_throw(items, code).level;
}

std::int32_t count_level_at_least_base(const ItemTables& items, std::int32_t level,
                                       std::span<const std::string> codes) {
  std::int32_t n = 0;
  for (const std::string& code : codes) n += level_at_least_base(items, level, code) ? 1 : 0;
  return n;
}

std::int32_t max_stack_of(const ItemTables& items, std::string_view code) {
  const BaseItemStats* row = find_base_stats(items, code);
  return row == nullptr ? 0 : row->maxstack;
}

std::int32_t level_weight(const ItemTables& items, std::string_view code, std::int32_t level,
                          std::int32_t factor) {
  const BaseItemStats* row = find_base_stats(items, code);
  if (row == nullptr) return 0;
  return wrap_add(wrap_mul(factor, wrap_sub(level, row->level)), 1);
}

std::int32_t level_distance_weight(const ItemTables& items, std::string_view code,
                                   std::int32_t level, std::int32_t divisor,
                                   std::string_view excluded) {
  if (code.empty() || code == excluded) return 0;
  const BaseItemStats* row = find_base_stats(items, code);
  if (row == nullptr || divisor == 0) return 0;
  const std::int64_t q = (std::int64_t{level} - row->level) * 100 / divisor;
  if (q < 0 || q >= 2147483647) return 0;
  return static_cast<std::int32_t>(q + 1);
}

std::int32_t potion_kind(std::string_view code) {
  if (code.size() != 3) return -1;
  const bool digit = code[2] >= '1' && code[2] <= '5';
  if (code.substr(0, 2) == "hp" && digit) return 0;
  if (code.substr(0, 2) == "mp" && digit) return 1;
  if (code == "rvs" || code == "rvl") return 2;
  return -1;
}

bool code_in_list(std::string_view code, std::span<const std::string> list) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

bool is_plain_quality(std::int32_t quality) { return quality != 0 && (quality < 4 || quality > 9); }

std::int32_t pair_cost(std::int32_t mult, std::int32_t add, std::int32_t test, std::int32_t value) {
  const std::int32_t scaled =
      test > 65535 && mult != 0 ? wrap_mul(mult, value / 1024) : wrap_mul(value, mult) / 1024;
  return wrap_add(add, scaled);
}

std::int32_t apply_cost_pair(std::span<const CostFactor> table, std::int32_t index,
                             std::int32_t v) {
  return apply_cost_pair(table, index, v, v);
}

std::int32_t apply_cost_pair(std::span<const CostFactor> table, std::int32_t index,
                             std::int32_t test, std::int32_t v) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return 0;
  const CostFactor& pair = table[static_cast<std::size_t>(index)];
  return pair_cost(pair.multiply, pair.add, test, v);
}

void scale_1024(std::int32_t& v, std::int32_t m) { v = pair_cost(m, 0, v, v); }

std::uint32_t percent_draw(rules::Rng& rng) { return rng.next() % 100; }

std::int32_t fixed_or_rolled(std::int32_t fixed, const ItemMod& entry, rules::Rng& rng) {
  return fixed != 0 ? fixed : roll_property_value(entry, rng);
}

std::int32_t add_clamped_stat(std::vector<StatEntry>& stats, std::int32_t stat, std::int32_t param,
                              std::int32_t v, std::int32_t base, bool clamp, bool keep_one) {
  if (clamp && base != 0 && std::int64_t{base} + v <= 0) v = wrap_sub(keep_one ? 1 : 0, base);
  return add_stat(stats, stat, param, v);
}

void add_resource_gain(std::int64_t& maximum, std::int64_t& current, std::int64_t a, std::int64_t d,
                       bool clamping) {
  const std::int64_t gain = mul64(mul64(a, d), 64);
  maximum = add64(maximum, gain);
  if (!clamping) {
    current = add64(current, gain);
    return;
  }
  if (d > 0) current = add64(current, gain);
  current = std::min(current, maximum);
}

std::uint32_t next_breakpoint(std::span<const std::uint32_t> thresholds, std::uint32_t v) {
  std::optional<std::uint32_t> above;
  std::optional<std::uint32_t> below;
  for (const std::uint32_t t : thresholds) {
    // Thresholds of 2^31 or more never count as found.
    if (t >= 0x80000000u) continue;
    if (t > v) {
      if (!above || t < *above) above = t;
    } else if (!below || t < *below) {
      below = t;
    }
  }
  if (above) return *above;
  if (below) return *below;
  return 0xFFFFFFFFu;
}

void commit_attribute_changes(HeroStatRecord& hero, std::array<std::uint8_t, 30>& skill_counters,
                              const std::array<std::int64_t, 4>& values,
                              const AttributeGains& gains) {
  for (std::uint8_t& counter : skill_counters) {
    hero[kHeroSkillPoints] = add64(hero[kHeroSkillPoints], counter);
    counter = 0;
  }
  std::array<std::int64_t, 4> delta{};
  for (std::size_t i = 0; i < 4; ++i) {
    delta[i] = sub64(values[i], hero[i]);
    hero[kHeroStatPoints] = sub64(hero[kHeroStatPoints], delta[i]);
    hero[i] = values[i];
  }
  add_resource_gain(hero[kHeroMaxMana], hero[kHeroMana], gains.mana_per_energy, delta[kHeroEnergy],
                    true);
  add_resource_gain(hero[kHeroMaxLife], hero[kHeroLife], gains.life_per_vitality,
                    delta[kHeroVitality], true);
  add_resource_gain(hero[kHeroMaxStamina], hero[kHeroStamina], gains.stamina_per_vitality,
                    delta[kHeroVitality], true);
}

void reset_item_slot(std::optional<Item>& slot) { slot.reset(); }

}  // namespace krv::game
