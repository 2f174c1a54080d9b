#include "game/items/properties.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "common/platform/text.hpp"
#include "game/data/text_table.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item_types.hpp"

namespace krv::game {

using internal::saturate;
using internal::wrap_add;
using internal::wrap_mul;
using internal::wrap_shl;

namespace {

constexpr std::int32_t kStatDefencePercent = 16;
constexpr std::int32_t kStatDefence = 31;
constexpr std::int32_t kStatMinDamagePercent = 17;
constexpr std::int32_t kStatMaxDamagePercent = 18;
constexpr std::int32_t kStatMinDamage = 21;
constexpr std::int32_t kStatMaxDamage = 22;
constexpr std::int32_t kStatMinDamage2h = 23;
constexpr std::int32_t kStatMaxDamage2h = 24;
constexpr std::int32_t kStatPoisonMin = 58;
constexpr std::int32_t kStatPoisonMark = 326;
constexpr std::int32_t kStatDurability = 73;
constexpr std::int32_t kStatDurabilityPercent = 75;
constexpr std::int32_t kStatIndestructible = 152;
constexpr std::int32_t kStatThrownMin = 159;
constexpr std::int32_t kStatThrownMax = 160;
constexpr std::int32_t kStatReplenishDurability = 252;
constexpr std::int32_t kStatReplenishQuantity = 253;
constexpr std::int32_t kUnknownSkillLevel = std::numeric_limits<std::int32_t>::max();

bool is_weapon_context(const PropertyContext* context) {
  return context == nullptr || context->kind == 2;
}

// The one-hand, two-hand and thrown columns of a damage stat family.
struct DamageColumns {
  std::int32_t one = 0;
  std::int32_t two = 0;
  std::int32_t thrown = 0;
};

DamageColumns damage_columns(const PropertyContext* context, bool maximum) {
  if (context == nullptr || context->base_stats == nullptr) return {};
  const BaseItemStats& s = *context->base_stats;
  return maximum ? DamageColumns{s.maxdam_1h, s.maxdam_2h, s.maxmisdam}
                 : DamageColumns{s.mindam_1h, s.mindam_2h, s.minmisdam};
}

// v, or the amount that keeps column + amount at the floor.
std::int32_t clamp_damage(std::int32_t v, std::int32_t column, std::optional<std::int32_t> floor) {
  if (!floor || column == 0) return v;
  if (std::int64_t{v} + column < *floor) return saturate(std::int64_t{*floor} - column);
  return v;
}

std::int32_t carried_or_roll(std::int32_t carried, const ItemMod& entry, rules::Rng& rng) {
  return carried != 0 ? carried : roll_property_value(entry, rng);
}

std::int32_t sum_on(const std::vector<StatEntry>& stats, std::int32_t stat) {
  return stat_sum(stats, stat);
}

std::int32_t skill_param(std::int32_t level, std::int32_t skill) {
  return (level & 63) | wrap_shl(skill, 6);
}

// Function 19: a charged skill.
std::int32_t charged_skill(const ItemTables& items, const ItemMod& entry, std::int32_t stat,
                           std::int32_t skill, std::vector<StatEntry>& stats, rules::Rng& rng,
                           const PropertyContext* context) {
  if (stat < 0) return 0;
  const std::int32_t level = property_skill_level(skill, items, context, entry);
  const std::int64_t m = entry.min;
  const std::int64_t raw = m == 0 ? 5 : (m < 0 ? -m - std::int64_t{level} * m / 8 : m);
  const std::int32_t n = static_cast<std::int32_t>(std::clamp<std::int64_t>(raw, 1, 255));
  std::int32_t k = n;
  if (context != nullptr)
    k = static_cast<std::int32_t>((static_cast<std::uint32_t>(n / 8) + rng.below(n - n / 8) + 1) &
                                  255);
  stats.push_back({stat, skill_param(level, skill), k + 256 * n});
  return n;
}

// Function 14: sockets.
std::int32_t socket_property(const ItemTables& items, const ItemMod& entry, std::int32_t carried,
                             std::int32_t param, rules::Rng& rng, const PropertyContext* context) {
  if (context == nullptr || context->item == nullptr) return 0;
  Item& item = *context->item;
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return 0;
  const std::int64_t cells = std::int64_t{base->invwidth} * base->invheight;
  if (cells == 0) return 0;
  std::int64_t limit = std::min<std::int64_t>(cells, 6);
  const auto type = items.item_types.find(base->type);
  limit = std::min<std::int64_t>(
      limit, type == items.item_types.end() ? 0 : type_socket_limit(type->second, item.item_level));
  if (context->base_stats != nullptr)
    limit = std::min<std::int64_t>(limit, context->base_stats->gemsockets);
  std::int64_t v = carried;
  if (v < 1) {
    v = rng.between(std::min(entry.min, entry.max), std::max(entry.min, entry.max));
    if (v < 1) v = param;
  }
  v = std::min(std::max<std::int64_t>(v, 1), limit);
  if (v < 1) return 0;
  item.socketed = true;
  item.sockets = static_cast<std::int32_t>(v);
  return item.sockets;
}

// Function 13: durability; the new maximum becomes the current durability.
std::int32_t durability_property(std::int32_t stat, const ItemMod& entry,
                                 std::vector<StatEntry>& stats, rules::Rng& rng,
                                 const PropertyContext* context) {
  const std::int32_t v = add_stat(stats, stat, 0, roll_property_value(entry, rng));
  if (context != nullptr && context->item != nullptr && v != 0) {
    Item& item = *context->item;
    std::int64_t m = std::int64_t{item.max_durability} + sum_on(stats, kStatDurability);
    const std::int64_t s = sum_on(stats, kStatDurabilityPercent);
    m += m * s / 100;
    if (m > 0) item.durability = saturate(m);
  }
  return v;
}

// One function entry of a property; returns its result value.
std::int32_t run_function(const ItemTables& items, const PropertyStat& fn, const ItemMod& entry,
                          std::int32_t param, std::int32_t carried, std::vector<StatEntry>& stats,
                          rules::Rng& rng, const PropertyContext* context) {
  const std::int32_t stat = fn.stat;
  switch (fn.func) {
    case 1:
    case 2:
      return add_stat(stats, stat, 0, roll_property_value(entry, rng));
    case 3:
    case 4:
    case 8:
      return add_stat(stats, stat, 0, carried_or_roll(carried, entry, rng));
    case 5:
    case 6: {
      const bool maximum = fn.func == 6;
      const std::int32_t v = carried_or_roll(carried, entry, rng);
      return add_damage_stats(stats, context, maximum ? kStatMaxDamage : kStatMinDamage,
                              maximum ? kStatMaxDamage2h : kStatMinDamage2h,
                              maximum ? kStatThrownMax : kStatThrownMin, v, maximum ? 0 : 1);
    }
    case 7: {
      const std::int32_t v = carried_or_roll(carried, entry, rng);
      if (context != nullptr && context->kind == 2) {
        const DamageColumns max_cols = damage_columns(context, true);
        const std::int64_t c = std::int64_t{v} * std::max(max_cols.one, max_cols.two) / 100;
        if (c == 0) {
          add_damage_stats(stats, context, kStatMaxDamage, kStatMaxDamage2h, kStatThrownMax, 1,
                           std::nullopt);
          return v;
        }
      }
      if (v != 0) {
        stats.push_back({kStatMaxDamagePercent, 0, v});
        stats.push_back({kStatMinDamagePercent, 0, v});
      }
      return v;
    }
    case 9:
    case 24: {
      const std::int32_t v = carried_or_roll(carried, entry, rng);
      return v != 0 ? add_stat(stats, stat, param, v) : 0;
    }
    case 10: {
      const std::int32_t v = carried_or_roll(carried, entry, rng);
      return v != 0 ? add_stat(stats, stat, wrap_add(param, wrap_mul(param / 3, 5)), v) : 0;
    }
    case 11: {
      const std::int32_t level = property_skill_level(param, items, context, entry);
      return add_stat(stats, stat, skill_param(level, param), entry.min >= 1 ? entry.min : 5);
    }
    case 12:
      return add_stat(stats, stat, roll_property_value(entry, rng), param);
    case 13:
      return durability_property(stat, entry, stats, rng, context);
    case 14:
      return socket_property(items, entry, carried, param, rng, context);
    case 15:
    case 16: {
      const bool maximum = fn.func == 16;
      const std::int32_t v = maximum ? entry.max : entry.min;
      if (stat == (maximum ? kStatMaxDamage : kStatMinDamage))
        return add_damage_stats(stats, context, stat, maximum ? kStatMaxDamage2h : kStatMinDamage2h,
                                maximum ? kStatThrownMax : kStatThrownMin, v, std::nullopt);
      return add_stat(stats, stat, 0, v);
    }
    case 17: {
      const std::int32_t v = param != 0 ? param : roll_property_value(entry, rng);
      if (v == 0) return 0;
      if (stat == kStatMaxDamage)
        return add_damage_stats(stats, context, kStatMaxDamage, kStatMaxDamage2h, kStatThrownMax, v,
                                std::nullopt);
      return add_stat(stats, stat, 0, v);
    }
    case 18: {
      if (stat < 0) return 0;
      const std::int64_t b = std::clamp<std::int64_t>(std::int64_t{entry.max} + 256, 0, 1023);
      const std::int64_t a = std::clamp<std::int64_t>(std::int64_t{entry.min} + 256, 0, 1023);
      const std::int64_t c = std::clamp<std::int32_t>(param, 0, 3);
      return add_stat(stats, stat, 0, static_cast<std::int32_t>(c + 4096 * b + 4 * a));
    }
    case 19:
      return charged_skill(items, entry, stat, param, stats, rng, context);
    case 20:
      if (context == nullptr) return 0;
      stats.push_back({kStatIndestructible, 0, 1});
      return 1;
    case 21:
      return add_stat(stats, stat, fn.val, roll_property_value(entry, rng));
    case 22:
      return add_stat(stats, stat, param, roll_property_value(entry, rng));
    case 23: {
      if (context == nullptr || context->item == nullptr) return 0;
      Item& item = *context->item;
      if (item.ethereal || item.max_durability <= 0) return 0;
      item.ethereal = true;
      if (context->kind == 1) item.defence = saturate(std::int64_t{item.defence} * 3 / 2);
      return 1;
    }
    case 36:
      return add_stat(stats, stat, roll_property_value(entry, rng), fn.val);
    default:
      return 0;
  }
}

bool defence_rule_applies(const PropertyStat& fn, const PropertyContext* context) {
  if (context == nullptr || context->item == nullptr || context->kind != 1 ||
      context->base_stats == nullptr || context->base_stats->maxac == 0)
    return false;
  if (fn.stat != kStatDefencePercent && fn.stat != kStatDefence) return false;
  if (fn.func == 2 || fn.func == 4) return true;
  return context->superior && (fn.func == 1 || fn.func == 3 || fn.func == 13);
}

}  // namespace

std::optional<PropertyContext> property_context(const ItemTables& items, Item& item,
                                                bool superior) {
  const auto stats = items.base_item_stats.find(item.code);
  if (stats == items.base_item_stats.end()) return std::nullopt;
  PropertyContext context{&item, &stats->second, 0, false, superior};
  if (const BaseItem* base = items.find_base_item(item.code)) {
    context.kind = base->kind;
    const auto type = items.item_types.find(base->type);
    if (type != items.item_types.end()) context.throwable = type->second.throwable;
  }
  return context;
}

std::int32_t roll_property_value(const ItemMod& entry, rules::Rng& rng) {
  const std::int32_t lo = std::min(entry.min, entry.max);
  const std::int32_t hi = std::max(entry.min, entry.max);
  const std::int64_t span = std::int64_t{hi} - lo;
  if (lo >= hi || span >= 0x7FFFFFFF) return lo;
  return wrap_add(lo, static_cast<std::int32_t>(
                          rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(span + 1))));
}

std::int32_t add_stat(std::vector<StatEntry>& stats, std::int32_t stat, std::int32_t param,
                      std::int32_t value) {
  if (stat < 0 || value == 0) return 0;
  stats.push_back({stat, param, value});
  if (stat == kStatPoisonMin) stats.push_back({kStatPoisonMark, 0, 1});
  return value;
}

std::int32_t add_damage_stats(std::vector<StatEntry>& stats, const PropertyContext* context,
                              std::int32_t one_hand_stat, std::int32_t two_hand_stat,
                              std::int32_t thrown_stat, std::int32_t value,
                              std::optional<std::int32_t> floor) {
  const DamageColumns cols = damage_columns(context, one_hand_stat == kStatMaxDamage);
  const bool weapon = is_weapon_context(context);
  const bool base_known = context != nullptr && context->base_stats != nullptr;
  if (!(weapon && base_known && cols.one == 0 && cols.two != 0))
    add_stat(stats, one_hand_stat, 0, clamp_damage(value, cols.one, floor));
  if (context == nullptr) return value;
  if (!(weapon && cols.one != 0 && cols.two == 0))
    add_stat(stats, two_hand_stat, 0, clamp_damage(value, cols.two, floor));
  if (!weapon || context->throwable)
    add_stat(stats, thrown_stat, 0, clamp_damage(value, cols.thrown, floor));
  return value;
}

std::int32_t property_skill_level(std::int32_t skill, const ItemTables& items,
                                  const PropertyContext* context, const ItemMod& entry) {
  const bool known = skill >= 0 && static_cast<std::size_t>(skill) < items.skill_levels.size();
  const std::int64_t req =
      known ? items.skill_levels[static_cast<std::size_t>(skill)].first : kUnknownSkillLevel;
  const std::int64_t level =
      context != nullptr && context->item != nullptr ? context->item->item_level : 1;
  if (entry.max > 0) return entry.max;
  if (entry.max < 0) {
    const std::int64_t t = std::max<std::int64_t>(99 - req, 1) / entry.max;
    const std::int64_t s = std::max<std::int64_t>(-t, 1);
    return saturate(std::max<std::int64_t>((level - req) / s, 1));
  }
  std::int64_t c = (level - req) / 4;
  c = c < 0 ? 1 : c + 1;
  const std::int32_t max_level =
      known ? items.skill_levels[static_cast<std::size_t>(skill)].second : 0;
  const std::int64_t cap = known && max_level >= 1 ? max_level : 20;
  return saturate(std::min(c, cap));
}

std::int32_t property_parameter(const ItemTables& items, std::string_view text) {
  if (text.empty()) return 0;
  if ((text[0] >= '0' && text[0] <= '9') || text[0] == '-') return rules::cell_to_int(text);
  const auto exact = items.skill_ids.find(std::string(text));
  if (exact != items.skill_ids.end()) return exact->second;
  // Several names may differ only in case; the lowest id wins so the answer never depends on
  // the map's order.
  std::optional<std::int32_t> best;
  for (const auto& [name, id] : items.skill_ids) {
    if (ascii_iequals(name, text) && (!best || id < *best)) best = id;
  }
  return best.value_or(0);
}

void apply_property(const ItemTables& items, const ItemMod& entry, std::vector<StatEntry>& stats,
                    rules::Rng& rng, const PropertyContext* context) {
  if (context != nullptr && context->item != nullptr && context->item->version == kClassicVersion) {
    apply_classic_property(items, entry, stats, rng, context);
    return;
  }
  const auto row = items.properties.find(to_lower_copy(entry.code));
  if (row == items.properties.end()) return;
  const std::int32_t param = property_parameter(items, entry.param);
  std::int32_t carried = 0;
  bool first = true;
  for (const PropertyStat& fn : row->second) {
    if (defence_rule_applies(fn, context)) {
      Item& item = *context->item;
      item.defence = wrap_add(std::max(item.defence, context->base_stats->maxac), 1);
    }
    const std::int32_t result =
        run_function(items, fn, entry, param, first ? 0 : carried, stats, rng, context);
    if (first) carried = result;
    first = false;
  }
}

const RunesRow* find_runeword(const ItemTables& items, const Item& item) {
  if (item.quality >= 4 && item.quality <= 9) return nullptr;
  const auto stats = items.base_item_stats.find(item.code);
  if (stats == items.base_item_stats.end() || stats->second.quest) return nullptr;
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return nullptr;
  if (item.socketed_items.empty() ||
      item.socketed_items.size() != static_cast<std::size_t>(std::max(item.sockets, 0)))
    return nullptr;
  const auto matches = [&](const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& t) { return item_is_type(items, base->type, t); });
  };
  for (const RunesRow& row : items.runes) {
    if (!row.complete || row.server || row.rune_codes.size() != item.socketed_items.size())
      continue;
    bool same = true;
    for (std::size_t i = 0; i < row.rune_codes.size() && same; ++i)
      same = row.rune_codes[i] == item.socketed_items[i].code;
    if (!same || matches(row.etypes)) continue;
    if (matches(row.itypes)) return &row;
  }
  return nullptr;
}

bool apply_runeword(const ItemTables& items, Item& item) {
  if (item.runeword) return false;
  const RunesRow* row = find_runeword(items, item);
  if (row == nullptr) return false;
  const std::optional<PropertyContext> context = property_context(items, item);
  if (!context) return false;
  item.runeword = true;
  item.runeword_id = row->id;
  item.own_stat_count = static_cast<std::int64_t>(item.stats.size());
  rules::Rng rng = item.saved_rng();
  for (const ItemMod& mod : row->props) apply_property(items, mod, item.stats, rng, &*context);
  item.rng_low_after = rng.low;
  item.rng_high_after = rng.high;
  item.seeded = true;
  return true;
}

std::vector<StatEntry> socketed_item_stats(const ItemTables& items, const Item& holder,
                                           const Item& filler) {
  std::vector<StatEntry> out = filler.stats;
  const auto mods = items.gem_mods.find(filler.code);
  const BaseItem* base = items.find_base_item(holder.code);
  if (mods == items.gem_mods.end() || base == nullptr) return out;
  std::size_t list = 1;
  if (base->kind == 2)
    list = 0;
  else if (item_is_type(items, base->type, "shld"))
    list = 2;
  out.insert(out.end(), mods->second[list].begin(), mods->second[list].end());
  return out;
}

std::int32_t item_stat_total(const ItemTables& items, const Item& item, std::int32_t stat) {
  std::int32_t total = stat_sum(item.stats, stat);
  for (const Item& filler : item.socketed_items)
    total = wrap_add(total, stat_sum(socketed_item_stats(items, item, filler), stat));
  return total;
}

void apply_replenish_stat(const ItemTables& items, Item& item, std::int32_t stat) {
  if (item.replenish_interval != 0) return;
  const std::int32_t total = item_stat_total(items, item, stat);
  if (total == 0) return;
  item.replenish_interval = std::max(1, saturate(std::int64_t{2500} / total + 1));
}

void set_replenish_interval(const ItemTables& items, Item& item) {
  apply_replenish_stat(items, item, kStatReplenishDurability);
  apply_replenish_stat(items, item, kStatReplenishQuantity);
}

}  // namespace krv::game
