// The stat sums, defence and weapon damage of the items a monster or minion wears.
#include "game/items/equipment_stats.hpp"

#include <algorithm>
#include <limits>

#include "game/data/skill_values.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kStatDefencePercent = 16;
constexpr std::int32_t kStatMaxDamagePercent = 17;
constexpr std::int32_t kStatMinDamagePercent = 18;
constexpr std::int32_t kStatMinDamage = 21;
constexpr std::int32_t kStatMaxDamage = 22;
constexpr std::int32_t kStatTwoHandMinDamage = 23;
constexpr std::int32_t kStatTwoHandMaxDamage = 24;
constexpr std::int32_t kBodyRightArm = 4;
constexpr std::int32_t kBodyLeftArm = 5;
constexpr std::int32_t kWeaponKind = 2;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

using internal::saturated_add;

// v x (percent + 100) / 100; the sums of 32-bit stats stay far from the 64-bit limits, but a
// table's percent is kept from overflowing the product all the same.
std::int64_t with_percent(std::int64_t v, std::int64_t percent) {
  const std::int64_t factor = saturated_add(percent, 100);
  std::int64_t product = 0;
  if (__builtin_mul_overflow(v, factor, &product)) return (v < 0) == (factor < 0) ? kMax64 : kMin64;
  return product / 100;
}

// The wrapped 32-bit reading of a sum.
std::uint32_t low_word(std::int64_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace

std::int64_t EquipmentStatArray::sum(std::int32_t stat) const {
  if (stat < 0 || static_cast<std::size_t>(stat) >= sums.size()) return 0;
  return sums[static_cast<std::size_t>(stat)];
}

std::int64_t EquipmentStatArray::life_bonus(std::int64_t life) const {
  std::int64_t flat = 0;
  if (__builtin_mul_overflow(sum(kStatMaxLife), 256, &flat)) {
    flat = sum(kStatMaxLife) > 0 ? kMax64 : kMin64;
  }
  return saturated_add(flat, rules::mul_div_wide(life, sum(kStatMaxLifePercent), 100));
}

EquipmentStatArray equipment_stat_array(const ItemTables& items, std::span<const Item> worn) {
  EquipmentStatArray out;
  for (const Item& item : worn) {
    std::int64_t defence_pct = 0;
    std::int64_t min_pct = 0;
    std::int64_t max_pct = 0;
    for (const StatEntry& e : item.stats) {
      if (e.stat == kStatDefencePercent) {
        defence_pct += e.value;
      } else if (e.stat == kStatMinDamagePercent) {
        min_pct += e.value;
      } else if (e.stat == kStatMaxDamagePercent) {
        max_pct += e.value;
      } else if (e.stat >= 0 && static_cast<std::size_t>(e.stat) < out.sums.size()) {
        auto& total = out.sums[static_cast<std::size_t>(e.stat)];
        total = saturated_add(total, e.value);
      }
    }
    if (item.defence > 0) {
      out.defence = saturated_add(out.defence, with_percent(item.defence, defence_pct));
    }
    if (out.weapon_found) continue;
    if (item.body_slot != kBodyRightArm && item.body_slot != kBodyLeftArm) continue;
    const BaseItem* base = items.find_base_item(item.code);
    const auto stats = items.base_item_stats.find(item.code);
    if (base == nullptr || base->kind != kWeaponKind || stats == items.base_item_stats.end()) {
      continue;
    }
    out.weapon_found = true;
    out.two_handed = base->two_handed;
    out.weapon_min = with_percent(stats->second.mindam, min_pct);
    out.weapon_max = with_percent(stats->second.maxdam, max_pct);
  }
  return out;
}

EquipmentDamageRange equipment_damage_range(const EquipmentStatArray& worn, std::int32_t extra_min,
                                            std::int32_t extra_max) {
  std::uint32_t lo = low_word(worn.weapon_min);
  std::uint32_t hi = low_word(worn.weapon_max);
  if (worn.two_handed) {
    lo += low_word(worn.sum(kStatTwoHandMinDamage));
    hi += low_word(worn.sum(kStatTwoHandMaxDamage));
  } else {
    lo += low_word(worn.sum(kStatMinDamage)) + static_cast<std::uint32_t>(extra_min);
    hi += low_word(worn.sum(kStatMaxDamage)) + static_cast<std::uint32_t>(extra_max);
  }
  return {static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi)};
}

std::int32_t nonzero_or_triple_capped(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (a != 0) return a;
  const std::int64_t tripled = std::max<std::int64_t>(1, std::int64_t{3} * b);
  return static_cast<std::int32_t>(std::min<std::int64_t>(c, tripled));
}

}  // namespace krv::game
