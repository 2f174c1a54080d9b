// Vendor item rules: what a vendor stocks, what an item costs and what gambling gives.
#include "game/items/vendor_rules.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "game/items/create_item.hpp"
#include "game/items/durability.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/item_types.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

std::uint32_t draw_below_wide(rules::Rng& rng, std::int64_t span) {
  return internal::draw_below(rng, span);
}

std::int32_t vendor_item_level(std::int32_t hero_level, std::int32_t act, std::int32_t difficulty) {
  constexpr std::array<std::int32_t, 5> kActCaps = {12, 20, 28, 36, 45};
  const std::int32_t level = internal::wrap_add(hero_level, 5);
  if (difficulty == 0 && act >= 0 && act <= 4)
    return std::min(level, kActCaps[static_cast<std::size_t>(act)]);
  return level;
}

std::int32_t vendor_item_quality(rules::Rng& rng, std::int32_t item_level) {
  const std::uint32_t r = rng.next() % 100;
  if (item_level < 5) return r > 90 ? kLowQuality : kNormal;
  if (item_level < 10) return r > 85 ? kSuperior : kNormal;
  return r > 74 ? kSuperior : kNormal;
}

}  // namespace krv::game

namespace krv::game {

namespace {

using internal::wrap_add;
using internal::wrap_mul;
using internal::wrap_sub;

constexpr std::int32_t kStatSkillBonus = 107;
constexpr std::int32_t kStatReplenishDurability = 252;
constexpr std::int32_t kStatReplenishQuantity = 253;

std::int32_t scale(std::int32_t v, std::int32_t m) {
  scale_1024(v, m);
  return v;
}

// Division that never traps: 0 for a zero divisor, wrapping for the lowest value by -1.
std::int32_t div32(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return wrap_sub(0, a);
  return a / b;
}
std::int32_t udiv32(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(b));
}

// The vendor's multiplier scaled by each quest multiplier whose quest is done in the current
// difficulty; mult selects the sell, buy or repair column.
std::int32_t vendor_scaled(const NpcTrade& npc, const HeroQuestFlags* quests, std::int32_t v,
                           std::int32_t base_mult, const std::array<std::int32_t, 3>& quest_mults) {
  v = scale(v, base_mult);
  const HeroQuestFlags none;
  const HeroQuestFlags& record = quests != nullptr ? *quests : none;
  const std::int32_t d = current_difficulty(record);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t q = npc.quest_flags[i];
    if (q < 1 || q > 47) continue;
    const QuestFlags& flags = record.difficulties[static_cast<std::size_t>(d)];
    if (quest_flag(flags, q, 0) || quest_flag(flags, q, 1)) v = scale(v, quest_mults[i]);
  }
  return v;
}

const NpcTrade* npc_of(const ItemTables& items, std::string_view vendor) {
  const auto it = items.npc_trade.find(std::string(vendor));
  return it == items.npc_trade.end() ? nullptr : &it->second;
}

std::string_view type_code(const ItemTables& items, const Item& item) {
  return base_type_of(items, item.code);
}

// The cost pair part of a quality: automagic, then the quality's own rows.
std::int32_t quality_pairs(const ItemTables& items, const Item& item, std::int32_t test,
                           std::int32_t value) {
  std::int32_t c = item.automagic >= 1
                       ? apply_cost_pair(items.auto_magic_costs, item.automagic - 1, test, value)
                       : 0;
  switch (item.quality) {
    case kMagic:
      c = wrap_add(c, apply_cost_pair(items.magic_prefix_costs, item.prefix, test, value));
      c = wrap_add(c, apply_cost_pair(items.magic_suffix_costs, item.suffix, test, value));
      break;
    case kSetQuality:
      c = wrap_add(c, apply_cost_pair(items.set_item_costs, item.set_row, test, value));
      break;
    case kRare:
    case kCrafted:
      for (std::size_t i = 0; i < 6; ++i) {
        const auto& table = i % 2 == 0 ? items.magic_prefix_costs : items.magic_suffix_costs;
        c = wrap_add(c, apply_cost_pair(table, item.rare_affixes[i], test, value));
      }
      break;
    case kUnique:
      c = wrap_add(c, apply_cost_pair(items.unique_item_costs, item.unique_row, test, value));
      break;
    default:
      break;
  }
  return c;
}

bool quality_has_stat_value(std::int32_t quality) {
  return quality == kSuperior || quality == kMagic || quality == kRare || quality == kCrafted;
}

std::int32_t socketed_half_costs(const ItemTables& items, const Item& item) {
  std::int32_t sum = 0;
  for (const Item& filler : item.socketed_items) {
    if (const BaseItemStats* row = find_base_stats(items, filler.code))
      sum = wrap_add(sum, row->cost / 2);
  }
  return sum;
}

}  // namespace

std::int32_t armour_value(const ItemTables& items, const Item& item, std::int32_t value) {
  const BaseItemStats* row = find_base_stats(items, item.code);
  const BaseItem* base = items.find_base_item(item.code);
  if (row == nullptr || base == nullptr || !item_is_type(items, base->type, "armo")) return value;
  if (row->maxac == 0 || wrap_add(wrap_sub(row->maxac, row->minac), 1) == 0) return value;
  // 64-bit product; the quotient wraps into 32 bits.
  const std::int64_t product = std::int64_t{value} * item.defence;
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(product / row->maxac));
}

bool fixed_quantity_type(const ItemTables& items, const Item& item) {
  const std::string_view type = type_code(items, item);
  return type == "book" || type == "bowq" || type == "xboq";
}

bool restockable_stack(const ItemTables& items, const Item& item) {
  const BaseItemStats* row = find_base_stats(items, item.code);
  return row != nullptr && row->stackable && !fixed_quantity_type(items, item);
}

std::int32_t stack_divisor(const ItemTables& items, const Item& item) {
  return restockable_stack(items, item) ? std::max(max_stack(items, item), 1) : 1;
}

std::int32_t missing_stack(const ItemTables& items, const Item& item) {
  if (has_stat(item.stats, kStatReplenishQuantity)) return 0;
  const std::int32_t missing = wrap_sub(max_stack(items, item), std::max(item.quantity, 1));
  return missing > 0 ? missing : 0;
}

std::int32_t skill_bonus_value(const ItemTables& items, const Item& item, std::int32_t test,
                               std::int32_t value, bool sell) {
  const std::int32_t d = sell ? 4096 : 1024;
  std::int32_t sum = 0;
  for (const StatEntry& e : item.stats) {
    if (e.stat != kStatSkillBonus || e.param < 0 ||
        static_cast<std::size_t>(e.param) >= items.skill_costs.size())
      continue;
    const auto [mult, add] = items.skill_costs[static_cast<std::size_t>(e.param)];
    const std::int32_t part =
        test > 65535 && mult != 0 ? wrap_mul(value, mult / d) : wrap_mul(value, mult) / d;
    sum = wrap_add(sum, wrap_mul(wrap_sub(wrap_mul(2, e.value), 1), wrap_add(add, part)));
  }
  return sum;
}

std::int32_t stat_value(const ItemTables& items, const Item& item, std::int32_t test,
                        std::int32_t value, bool sell) {
  // Totals per (stat, parameter), in a fixed order.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> totals;
  const auto add_all = [&](const std::vector<StatEntry>& stats) {
    for (const StatEntry& e : stats) {
      std::int32_t& t = totals[{e.stat, e.param}];
      t = wrap_add(t, e.value);
    }
  };
  add_all(item.stats);
  for (const Item& filler : item.socketed_items) add_all(socketed_item_stats(items, item, filler));
  // Skill stats are costed per 4096 when selling, per 1024 when buying; divisions truncate.
  const std::int32_t skill_divisor = sell ? 4096 : 1024;
  std::int32_t sum = 0;
  for (const auto& [key, total] : totals) {
    const auto [stat, param] = key;
    if (total == 0 || stat < 0 || static_cast<std::size_t>(stat) >= items.stat_encodings.size())
      continue;
    const StatEncoding& row = items.stat_encodings[static_cast<std::size_t>(stat)];
    if (row.encode < 1 || row.encode > 3) {
      const std::int32_t bt = wrap_mul(value, total) / 1024;
      const std::int32_t part = wrap_mul(test, total) > 65535 && row.multiply != 0
                                    ? wrap_mul(row.multiply, bt)
                                    : wrap_mul(wrap_mul(row.multiply, value), total) / 1024;
      sum = wrap_add(sum, wrap_add(row.add, part));
      continue;
    }
    if (param < 0) continue;
    const std::int32_t skill = row.encode == 1 ? param : param >> 6;
    if (static_cast<std::size_t>(skill) >= items.skill_costs.size()) continue;
    const auto [mult, add] = items.skill_costs[static_cast<std::size_t>(skill)];
    const std::int32_t f = row.encode == 1 ? total : param & 63;
    const std::int32_t bf = wrap_mul(value, f) / skill_divisor;
    const std::int32_t part = wrap_mul(test, f) > 65535 && mult != 0
                                  ? wrap_mul(mult, bf)
                                  : wrap_mul(wrap_mul(mult, value), f) / skill_divisor;
    sum = wrap_add(sum, wrap_add(add, part));
  }
  return sum;
}

std::int32_t charges_value(const ItemTables& items, const Item& item) {
  if (item.ethereal) return 0;
  std::int64_t sum = 0;
  for (const StatEntry& e : item.stats) {
    if (e.stat != kStatCharges) continue;
    const std::int64_t current = e.value & 0xFF;
    const std::int64_t maximum = (e.value >> 8) & 0xFF;
    if (current >= maximum) continue;
    const std::int32_t skill = e.param >> 6;
    if (skill < 0 || static_cast<std::size_t>(skill) >= items.skill_costs.size()) continue;
    const auto [mult, add] = items.skill_costs[static_cast<std::size_t>(skill)];
    const std::int64_t reqlevel = static_cast<std::size_t>(skill) < items.skill_levels.size()
                                      ? items.skill_levels[static_cast<std::size_t>(skill)].first
                                      : 0;
    const std::int64_t f = (e.param & 63) + reqlevel / 6 * 2 + 2;
    const std::int64_t y = f * 10000 >= 65536 && mult != 0 ? f * 10000 / 1024 * mult
                                                           : std::int64_t{mult} * f * 10000 / 1024;
    sum += (maximum - current) * (add + y) / maximum;
  }
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(sum));
}

std::int32_t apply_discount(std::int32_t value, std::int32_t discount) {
  const std::int64_t p = std::clamp(discount, 0, 99);
  const std::int64_t v = std::int64_t{value} - std::int64_t{value} * p / 100;
  return static_cast<std::int32_t>(std::max<std::int64_t>(v, 1));
}

std::int32_t quality_value(const ItemTables& items, const Item& item, std::int32_t test,
                           std::int32_t value, bool sell) {
  if (!item.identified) return 0;
  std::int32_t c = quality_pairs(items, item, test, value);
  if (item.quality == kLowQuality) c = value / -2;
  const std::int32_t o =
      quality_has_stat_value(item.quality) ? stat_value(items, item, test, value, sell) : 0;
  const std::int32_t d = stack_divisor(items, item);
  return wrap_add(udiv32(o, d), div32(c, d));
}

std::int32_t item_price(const ItemTables& items, const Item& item, const TradeContext& trade,
                        bool sell) {
  const BaseItemStats* row = find_base_stats(items, item.code);
  const std::int32_t cost = row != nullptr ? row->cost : 0;
  const std::int32_t q = std::max(item.quantity, 1);
  const std::int32_t d = stack_divisor(items, item);
  const std::string_view type = type_code(items, item);
  std::int32_t base = cost;
  if (type == "book") {
    const auto it = items.book_charge_costs.find(item.code);
    base = wrap_add(wrap_mul(q, it != items.book_charge_costs.end() ? it->second : 0), cost);
  } else if (type == "bowq" || type == "xboq") {
    base = static_cast<std::int32_t>(std::int64_t{q} * cost / 1024);
  }
  base = armour_value(items, item, base);
  std::int32_t a = base;
  std::int32_t b = base;
  if (item.quality < kMagic) {
    a = wrap_add(base, udiv32(skill_bonus_value(items, item, base, base, false), d));
    b = wrap_add(base, udiv32(skill_bonus_value(items, item, base, base, sell), d));
  }
  const std::int32_t h = quality_value(items, item, a, b, sell);
  std::int32_t m = wrap_add(b, h);
  if (item.quality >= kMagic && item.identified) {
    const std::int32_t t = quality_value(items, item, a, b, false);
    m = wrap_add(m,
                 udiv32(skill_bonus_value(items, item, wrap_add(t, b), wrap_add(h, b), sell), d));
  }
  m = wrap_add(m, socketed_half_costs(items, item));
  if (sell) {
    if (item.ethereal) m /= 4;
    const ItemType* item_type = item_type_of(items, item);
    if (item_type != nullptr && !item_type->class_code.empty()) m /= 4;
    if (item.ethereal && has_durability(items, item) && item.durability <= 0) m = 0;
  }
  const NpcTrade* npc = npc_of(items, trade.vendor);
  const HeroQuestFlags none;
  const HeroQuestFlags& quests = trade.quests != nullptr ? *trade.quests : none;
  if (npc != nullptr) {
    m = sell ? vendor_scaled(*npc, &quests, m, npc->buy_mult, npc->quest_buy_mult)
             : vendor_scaled(*npc, &quests, m, npc->sell_mult, npc->quest_sell_mult);
  }
  if (sell && restockable_stack(items, item) && repairable(items, item)) {
    m = wrap_sub(wrap_mul(m, max_stack(items, item)),
                 wrap_mul(repair_value(items, item, trade.vendor, quests, false),
                          missing_stack(items, item)));
  } else if (!fixed_quantity_type(items, item)) {
    m = wrap_mul(m, q);
  }
  if (!sell) return apply_discount(m, trade.discount);
  if (npc != nullptr)
    m = std::min(m, npc->max_buy[static_cast<std::size_t>(current_difficulty(quests))]);
  return std::max(m, 1);
}

std::int32_t repair_value(const ItemTables& items, const Item& item, std::string_view vendor,
                          const HeroQuestFlags& quests, bool repair) {
  const std::int32_t w = max_durability_total(item);
  const std::int32_t u = stack_divisor(items, item);
  const BaseItemStats* row = find_base_stats(items, item.code);
  std::int32_t h = armour_value(items, item, row != nullptr ? row->cost : 0);
  if (item.quality < kMagic)
    h = wrap_add(h, udiv32(skill_bonus_value(items, item, h, h, false), u));
  std::int32_t l = item.quality == kLowQuality ? -(h / 2) : quality_pairs(items, item, h, h);
  const std::int32_t o =
      quality_has_stat_value(item.quality) ? stat_value(items, item, h, h, false) : 0;
  std::int32_t r = wrap_add(wrap_add(h, udiv32(o, u)), div32(l, u));
  if (item.quality >= kMagic)
    r = wrap_add(r, udiv32(skill_bonus_value(items, item, r, r, false), u));
  r = wrap_add(r, socketed_half_costs(items, item));
  if (repair && !is_stackable_weapon(items, item) && has_durability(items, item)) {
    std::int32_t c = 0;
    if (has_stat(item.stats, kStatReplenishDurability)) {
      c = item.durability >= wrap_sub(w, 1) ? 0 : wrap_sub(w, 1);
    } else if (item.durability < w) {
      c = wrap_sub(w, item.durability);
    }
    r = c > 0 && w != 0 ? static_cast<std::int32_t>(std::int64_t{r} * c / w) : 0;
    if (item.durability >= w) r = 0;
  }
  const NpcTrade* npc = npc_of(items, vendor);
  if (npc == nullptr) return r;
  return vendor_scaled(*npc, &quests, r, npc->rep_mult, npc->quest_rep_mult);
}

std::int32_t repair_cost(const ItemTables& items, const Item& item, const TradeContext& trade) {
  if (!repairable(items, item)) return 0;
  const HeroQuestFlags none;
  const HeroQuestFlags& quests = trade.quests != nullptr ? *trade.quests : none;
  std::int32_t v = repair_value(items, item, trade.vendor, quests, true);
  if (restockable_stack(items, item)) v = wrap_mul(v, missing_stack(items, item));
  v = wrap_add(v, charges_value(items, item));
  return apply_discount(v, trade.discount);
}

bool worn_needs_repair(const ItemTables& items, const Item& item) {
  return item.storage == 1 && needs_repair(items, item);
}

std::uint32_t repair_all_cost(const ItemTables& items, const TradeContext& trade,
                              std::span<const Item> list) {
  std::uint32_t sum = 0;
  for (const Item& item : list) {
    if (worn_needs_repair(items, item))
      sum += static_cast<std::uint32_t>(repair_cost(items, item, trade));
  }
  return sum;
}

std::pair<std::int32_t, std::int32_t> gamble_upgrade_chances(const ItemTables& items,
                                                             std::string_view code,
                                                             std::int32_t level) {
  const BaseItemStats* row = find_base_stats(items, code);
  if (row == nullptr) return {0, 0};
  const auto chance = [&](const std::string& other, std::int64_t per_level) -> std::int32_t {
    if (other.empty() || other == code) return 0;
    const BaseItemStats* up = find_base_stats(items, other);
    if (up == nullptr) return 0;
    const std::int64_t c = (std::int64_t{level} - up->level) * per_level;
    return c < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(c + 1, 2147483647));
  };
  return {chance(row->ubercode, 50), chance(row->ultracode, 25)};
}

std::int32_t gamble_price(const ItemTables& items, std::string_view code, std::int32_t hero_level,
                          std::int32_t discount) {
  const BaseItemStats* row = find_base_stats(items, code);
  if (row == nullptr) return 0;
  std::string_view used = code;
  if (!row->normcode.empty()) {
    used = row->normcode;
    row = find_base_stats(items, used);
    if (row == nullptr) return 0;
  }
  if (used == "rin" || used == "amu") return apply_discount(row->gamble_cost, discount);
  const auto [e, u] = gamble_upgrade_chances(items, used, hero_level);
  std::int64_t s = (std::int64_t{row->minstack} + row->maxstack) / 2;
  if (s < 2) s = 1;
  const BaseItemStats* uber = find_base_stats(items, row->ubercode);
  const BaseItemStats* ultra = find_base_stats(items, row->ultracode);
  const std::int64_t c1 = uber != nullptr ? uber->cost : 0;
  const std::int64_t c2 = ultra != nullptr ? ultra->cost : 0;
  const std::int64_t l = std::max(hero_level, 5);
  const std::int64_t v = std::max<std::int64_t>(std::int64_t{row->level} - 45, 0);
  // Wrapping 64-bit products: hostile costs must not overflow signed arithmetic.
  const auto mul = [](std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
  };
  const std::int64_t t =
      static_cast<std::int64_t>(
          static_cast<std::uint64_t>(mul(mul(10000 - std::int64_t{e} - u, row->cost), s)) +
          static_cast<std::uint64_t>(mul(e, c1)) + static_cast<std::uint64_t>(mul(u, c2))) /
          10000 +
      (l + v - row->level / 2) * 250 / 3;
  const std::int64_t price = mul(t, (2 * l + 1) / 3 + 20) / 15;
  return apply_discount(static_cast<std::int32_t>(static_cast<std::uint64_t>(price)), discount);
}

std::string gamble_upgrade(const ItemTables& items, std::string_view code, std::int32_t level,
                           const GambleRatios& row, rules::Rng& rng) {
  const BaseItemStats* base = find_base_stats(items, code);
  if (base == nullptr) return std::string(code);
  const BaseItemStats* uber = find_base_stats(items, base->ubercode);
  if (uber == nullptr) return std::string(code);
  const std::int64_t c1 = (std::int64_t{level} - uber->level) * row.uber + 1;
  if (c1 <= 0) return std::string(code);
  if (rng.next() % 10000 < c1) return base->ubercode;
  if (const BaseItemStats* ultra = find_base_stats(items, base->ultracode)) {
    const std::int64_t c2 = (std::int64_t{level} - ultra->level) * row.ultra + 1;
    if (c2 > 0 && rng.next() % 10000 < c2) return base->ultracode;
  }
  return std::string(code);
}

bool can_reroll_as_rare(const ItemTables& items, const Item& item, bool keep_throwable) {
  if (item.code == "gld" || (item.flags & kItemNoPersonalize) != 0) return false;
  const BaseItemStats* row = find_base_stats(items, item.code);
  if (row == nullptr || (row->bitfield1 & 1) == 0) return false;
  if (!keep_throwable) {
    const ItemType* type = item_type_of(items, item);
    if (type != nullptr && type->throwable) return false;
  }
  if (row->quest && item.code != "leg") return false;
  if (item.socketed || !item.socketed_items.empty()) return false;
  return item.quality >= kLowQuality && item.quality <= kSuperior;
}

Item reroll_as_rare(const ItemTables& items, const Item& item, std::int32_t level,
                    rules::Rng& rng) {
  rules::Rng extra(rng.next(), rules::Rng::kSeedHigh);
  rules::Rng item_rng(rng.next(), rules::Rng::kSeedHigh);
  std::int32_t l = std::max(level, 1);
  if (l >= 6) l += 4;
  Item made;
  create_item(made, items, item.code, l, kRare, item_rng, &extra, nullptr, false, 0, 0, false,
              item.ethereal ? kCreateAlwaysEthereal : kCreateNeverEthereal, nullptr);
  made.personalized = item.personalized;
  made.owner_name = item.owner_name;
  return made;
}

}  // namespace krv::game
