// Equipment totals, set bonuses, the equip order and charged skills.
#include "game/items/equipment_totals.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <set>

#include "game/data/game_data.hpp"
#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "game/items/equipment.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

namespace {

using internal::wrap_add;
using internal::wrap_add64;
using internal::wrap_mul64;

constexpr std::int32_t kStatDefencePercent = 16;
constexpr std::int32_t kStatDefence = 31;
constexpr std::int32_t kStatExtraDefencePercent = 171;
constexpr std::int32_t kSummedStats = 78;
constexpr std::int32_t kExtraSummedStats = 64;
constexpr std::int32_t kSetBonusCount = 5;
constexpr std::int32_t kPartialBonusSlots = 8;
constexpr std::int32_t kBodySlotFirst = 1;
constexpr std::int32_t kBodySlotLast = 10;
constexpr std::array<std::int64_t, 3> kClassicResistanceBase = {0, -20, -50};

using StatSums = std::array<std::int64_t, kSummedStats>;

bool is_worn(const Item& item) {
  return item.storage == 1 && item.body_slot >= kBodySlotFirst && item.body_slot <= kBodySlotLast;
}

// The SetItems row of a set item of a known set; null otherwise.
const NamedItemRow* set_row_of(const ItemTables& items, const Item& item) {
  if (item.quality != kSetQuality || item.set_row < 0 ||
      static_cast<std::size_t>(item.set_row) >= items.set_items.size())
    return nullptr;
  const NamedItemRow& row = items.set_items[static_cast<std::size_t>(item.set_row)];
  return row.set >= 0 ? &row : nullptr;
}

// The set a worn usable set item counts for; -1 otherwise.
std::int32_t worn_set_index(const ItemTables& items, const Item& item) {
  if (!is_worn(item) || !item_counts(item)) return -1;
  const NamedItemRow* row = set_row_of(items, item);
  return row == nullptr ? -1 : row->set;
}

void add_to_sums(StatSums& sums, std::span<const StatEntry> stats) {
  for (const StatEntry& e : stats)
    if (e.stat >= 0 && e.stat < kSummedStats)
      sums[static_cast<std::size_t>(e.stat)] =
          wrap_add64(sums[static_cast<std::size_t>(e.stat)], e.value);
}

std::int64_t stat_sum64(std::span<const StatEntry> stats, std::int32_t stat) {
  std::int64_t total = 0;
  for (const StatEntry& e : stats)
    if (e.stat == stat) total = wrap_add64(total, e.value);
  return total;
}

void append(std::vector<StatEntry>& out, const std::vector<StatEntry>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// The clamped resistance: the maximum when the raw value exceeds it, else at least -100.
std::int64_t clamp_resistance(std::int64_t raw, std::int64_t maximum) {
  return maximum < raw ? maximum : std::max<std::int64_t>(raw, -100);
}

// Skill id and level of a charge parameter, charges left and maximum of its value.
std::int32_t charge_skill(const StatEntry& e) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(e.param) >> 6);
}
std::int32_t charge_level(const StatEntry& e) { return e.param & 63; }
std::int32_t charges_left(const StatEntry& e) { return e.value & 0xFF; }
std::int32_t charges_max(const StatEntry& e) { return (e.value >> 8) & 0xFF; }

void collect_charges(std::span<const StatEntry> stats, std::int32_t item_id,
                     std::vector<ChargedSkill>& out) {
  for (const StatEntry& e : stats) {
    if (e.stat != kStatCharges || charges_left(e) <= 0 || charges_max(e) <= 0) continue;
    const std::int32_t skill = charge_skill(e);
    const bool listed = std::any_of(out.begin(), out.end(), [&](const ChargedSkill& c) {
      return c.item_id == item_id && c.skill == skill;
    });
    if (!listed) out.push_back({item_id, skill, charge_level(e), charges_left(e), charges_max(e)});
  }
}

}  // namespace

bool Item::is_active() const {
  if (!item_counts(*this)) return false;
  if (is_worn(*this)) return true;
  return in_backpack(*this) && (code == "cm1" || code == "cm2" || code == "cm3") && !switched_off;
}

std::vector<StatEntry> socketed_item_stats(const GameData& game, const Item& parent,
                                           const Item& socketed) {
  return socketed_item_stats(game.items, parent, socketed);
}

std::vector<StatEntry> equipment_stats(const GameData& game, std::span<const Item> items) {
  std::vector<StatEntry> out;
  for (const Item& item : items) {
    if (!item.is_active()) continue;
    append(out, item.stats);
    for (const Item& filler : item.socketed_items)
      append(out, socketed_item_stats(game, item, filler));
    append(out, set_item_bonus_stats(game, items, item));
  }
  append(out, set_bonus_stats(game, items, -1));
  return out;
}

EquipmentTotals equipment_totals(const GameData& game, const CharacterRecord& hero,
                                 std::span<const Item> items, const HeroStatRecord& base_stats,
                                 std::span<const ExtraStat> extra_stats) {
  EquipmentTotals t;
  const std::int64_t level = base_stats[kHeroLevel];
  if (level >= 0 && level < static_cast<std::int64_t>(game.experience.size()) - 1)
    t.experience = game.experience[static_cast<std::size_t>(level)];

  StatSums sums{};
  std::int64_t per_level = 0;     // A: defence per level
  std::int64_t item_defence = 0;  // D
  for (const Item& item : items) {
    if (!item.is_active()) continue;
    std::vector<StatEntry> own_and_sockets = item.stats;
    for (const Item& filler : item.socketed_items)
      append(own_and_sockets, socketed_item_stats(game, item, filler));
    const std::vector<StatEntry> set_stats = set_item_bonus_stats(game, items, item);
    add_to_sums(sums, own_and_sockets);
    add_to_sums(sums, set_stats);
    per_level = wrap_add64(per_level, stat_sum64(own_and_sockets, kStatDefencePerLevel));
    per_level = wrap_add64(per_level, stat_sum64(set_stats, kStatDefencePerLevel));
    const std::int64_t percent = stat_sum64(own_and_sockets, kStatDefencePercent);
    if (item.defence > 0)
      item_defence =
          wrap_add64(item_defence, wrap_mul64(item.defence, wrap_add64(percent, 100)) / 100);
  }
  add_to_sums(sums, set_bonus_stats(game, items, -1));
  std::int64_t extra_defence_percent = 0;  // B
  for (const ExtraStat& e : extra_stats) {
    if (e.off != 0) continue;
    if (e.stat >= 0 && e.stat < kExtraSummedStats)
      sums[static_cast<std::size_t>(e.stat)] =
          wrap_add64(sums[static_cast<std::size_t>(e.stat)], e.value);
    else if (e.stat == kStatExtraDefencePercent)
      extra_defence_percent = wrap_add64(extra_defence_percent, e.value);
  }

  // Resistance base and the quest bonus (before the fields are read).
  const std::int32_t difficulty = current_difficulty(hero.quests);
  std::int64_t base = 0;
  if ((hero.status & kExpansionHero) != 0) {
    base = game.resist_penalty[static_cast<std::size_t>(difficulty)];
    const std::int64_t bonus = quest37_bonus(hero.quests);
    for (const std::size_t s : {39, 43, 41, 45}) sums[s] = wrap_add64(sums[s], bonus);
  } else {
    base = kClassicResistanceBase[static_cast<std::size_t>(difficulty)];
  }

  t.strength = sums[0];
  t.energy = sums[1];
  t.dexterity = sums[2];
  t.vitality = sums[3];
  t.stat4 = sums[4];
  t.stat5 = sums[5];
  t.life = sums[6];
  t.item_max_life = t.max_life = sums[7];
  t.mana = sums[8];
  t.item_max_mana = t.max_mana = sums[9];
  t.stamina = sums[10];
  t.item_max_stamina = t.max_stamina = sums[11];
  t.life_percent = sums[76];
  t.mana_percent = sums[77];
  const ClassStats& cls = game.class_stats[hero.class_byte % 7];
  t.max_life = wrap_add64(t.max_life, wrap_mul64(t.vitality, cls.life_per_vitality) / 4);
  t.max_mana = wrap_add64(t.max_mana, wrap_mul64(t.energy, cls.mana_per_magic) / 4);
  t.max_stamina = wrap_add64(t.max_stamina, wrap_mul64(t.vitality, cls.stamina_per_vitality) / 4);

  std::int64_t z = sums[kStatDefence];
  z = wrap_add64(z, wrap_add64(base_stats[kHeroDexterity], sums[2]) / 4);
  z = wrap_add64(z, wrap_mul64(per_level, level) / 8);
  z = wrap_add64(z, item_defence);
  t.defence = wrap_add64(z, wrap_mul64(z, extra_defence_percent) / 100);

  struct Resistance {
    std::size_t stat;
    std::size_t max_stat;
    std::int64_t EquipmentTotals::*value;
    std::int64_t EquipmentTotals::*maximum;
    std::int64_t EquipmentTotals::*raw;
  };
  const std::array<Resistance, 4> kResistances = {{
      {39, 40, &EquipmentTotals::fire_resistance, &EquipmentTotals::max_fire_resistance,
       &EquipmentTotals::raw_fire_resistance},
      {43, 44, &EquipmentTotals::cold_resistance, &EquipmentTotals::max_cold_resistance,
       &EquipmentTotals::raw_cold_resistance},
      {41, 42, &EquipmentTotals::lightning_resistance, &EquipmentTotals::max_lightning_resistance,
       &EquipmentTotals::raw_lightning_resistance},
      {45, 46, &EquipmentTotals::poison_resistance, &EquipmentTotals::max_poison_resistance,
       &EquipmentTotals::raw_poison_resistance},
  }};
  for (const Resistance& r : kResistances) {
    const std::int64_t maximum = std::min<std::int64_t>(95, wrap_add64(75, sums[r.max_stat]));
    const std::int64_t raw = wrap_add64(base, sums[r.stat]);
    t.*r.maximum = maximum;
    t.*r.raw = raw;
    t.*r.value = clamp_resistance(raw, maximum);
  }
  return t;
}

std::int32_t set_bonus_mask(const GameData& game, std::span<const Item> items, const Item& item) {
  if (!is_worn(item)) return -1;
  const NamedItemRow* row = set_row_of(game.items, item);
  if (row == nullptr) return -1;
  std::uint32_t worn = 0;  // W
  for (const Item& other : items) {
    if (worn_set_index(game.items, other) != row->set) continue;
    const std::int32_t position =
        game.items.set_items[static_cast<std::size_t>(other.set_row)].set_position;
    if (position >= 0 && position < 32) worn |= 1U << position;
  }
  const std::int32_t n = row->set_position;
  // A member past the sixth has no bit of its own to leave out.
  const std::uint32_t others = n >= 0 && n < 32 ? worn & ~(1U << n) : worn;
  std::int32_t mask = 0;
  for (std::int32_t i = 0; i < kSetBonusCount; ++i) {
    bool on = false;
    if (row->add_func == 1) {
      const std::int32_t bit = i >= n ? i + 1 : i;
      on = ((others >> bit) & 1U) != 0;
    } else if (row->add_func == 2) {
      on = std::popcount(worn) >= i + 2;
    }
    if (on) mask |= 1 << i;
  }
  return mask;
}

void refresh_set_bonus_masks(const GameData& game, std::vector<Item>& items) {
  for (Item& item : items) {
    item.worn_recorded = is_worn(item);
    if (!item_counts(item)) continue;
    const std::int32_t mask = set_bonus_mask(game, items, item);
    if (mask != -1) item.set_bonus_mask = mask;
  }
}

void refresh_new_set_bonus_masks(const GameData& game, std::vector<Item>& items) {
  for (Item& item : items) {
    if (!is_worn(item) || item.worn_recorded || !item_counts(item)) continue;
    const std::int32_t mask = set_bonus_mask(game, items, item);
    if (mask != -1) item.set_bonus_mask = mask;
  }
}

std::vector<StatEntry> set_item_bonus_stats(const GameData& game, std::span<const Item> items,
                                            const Item& item) {
  std::vector<StatEntry> out;
  if (item.quality != kSetQuality || item.set_bonus_stats.empty()) return out;
  std::int32_t mask = item.set_bonus_mask;
  if (item_counts(item)) {
    const std::int32_t computed = set_bonus_mask(game, items, item);
    if (computed != -1) mask = computed;
  }
  const std::vector<StatEntry>& list = item.set_bonus_stats;
  std::size_t next = 0;
  std::size_t group = 0;
  for (std::int32_t bit = 0; bit < kSetBonusCount; ++bit) {
    if ((item.bonus_groups & (1 << bit)) == 0) continue;
    if (group >= item.bonus_counts.size()) break;
    const std::int64_t count = item.bonus_counts[group++];
    const std::size_t take = count <= 0 ? 0
                             : static_cast<std::uint64_t>(count) > list.size() - next
                                 ? list.size() - next
                                 : static_cast<std::size_t>(count);
    if ((mask & (1 << bit)) != 0)
      out.insert(out.end(), list.begin() + static_cast<std::ptrdiff_t>(next),
                 list.begin() + static_cast<std::ptrdiff_t>(next + take));
    next += take;
  }
  return out;
}

std::vector<StatEntry> set_bonus_stats(const GameData& game, std::span<const Item> items,
                                       std::int32_t set_index) {
  const ItemTables& tables = game.items;
  std::vector<StatEntry> out;
  rules::Rng rng(0);
  for (std::size_t s = 0; s < tables.sets.size(); ++s) {
    const auto set = static_cast<std::int32_t>(s);
    if (set_index != -1 && set != set_index) continue;
    std::set<std::int32_t> rows;
    const Item* bonus_item = nullptr;
    for (const Item& item : items) {
      if (worn_set_index(tables, item) != set) continue;
      rows.insert(item.set_row);
      if (bonus_item == nullptr || item.equip_stamp >= bonus_item->equip_stamp) bonus_item = &item;
    }
    const auto n = static_cast<std::int64_t>(rows.size());
    if (n == 0 || bonus_item->same_set_mark) continue;
    const SetRow& row = tables.sets[s];
    std::vector<const ItemMod*> entries;
    const std::int64_t limit = 2 * std::min<std::int64_t>(std::int64_t{row.item_count} - 1, n) - 2;
    for (std::int64_t p = 0; p < kPartialBonusSlots && p < limit &&
                             p < static_cast<std::int64_t>(row.partial_props.size());
         ++p) {
      const ItemMod& mod = row.partial_props[static_cast<std::size_t>(p)];
      if (!mod.code.empty()) entries.push_back(&mod);
    }
    if (n >= row.item_count) {
      for (const ItemMod& mod : row.full_props) {
        if (mod.code.empty()) break;
        entries.push_back(&mod);
      }
    }
    Item copy = *bonus_item;
    const std::optional<PropertyContext> context = property_context(tables, copy);
    for (const ItemMod* mod : entries)
      apply_property(tables, *mod, out, rng, context ? &*context : nullptr);
  }
  return out;
}

void mark_same_set_items(const ItemTables& tables, std::vector<Item>& items, std::size_t index) {
  if (index >= items.size()) return;
  const NamedItemRow* row = set_row_of(tables, items[index]);
  if (row == nullptr) return;
  const std::int32_t set = row->set;
  for (Item& item : items) {
    const NamedItemRow* other = set_row_of(tables, item);
    if (other != nullptr && other->set == set) item.same_set_mark = true;
  }
}

std::int32_t stamp_equip_order(std::vector<Item>& items, std::size_t index) {
  if (index >= items.size()) return 0;
  std::int32_t highest = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (i == 0 || items[i].equip_stamp > highest) highest = items[i].equip_stamp;
  Item& item = items[index];
  item.equip_stamp = wrap_add(highest, 1);
  item.same_set_mark = false;
  return item.equip_stamp;
}

void restamp_worn_set_items(std::vector<Item>& items) {
  for (std::int32_t slot = kBodySlotFirst; slot <= kBodySlotLast; ++slot)
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      if (worn_in_slot(item, slot) && item_counts(item) && item.quality == kSetQuality)
        stamp_equip_order(items, i);
    }
}

std::vector<ChargedSkill> collect_charged_skills(std::span<const Item> items) {
  std::vector<ChargedSkill> out;
  for (const Item& item : items) {
    if (!item.is_active()) continue;
    collect_charges(item.stats, item.id, out);
    for (const Item& filler : item.socketed_items) collect_charges(filler.stats, item.id, out);
  }
  return out;
}

bool use_skill_charge(const ChargedSkill& charge, Item& item) {
  for (StatEntry& e : item.stats) {
    if (e.stat != kStatCharges || charge_skill(e) != charge.skill ||
        charge_level(e) != charge.level || charges_left(e) <= 0)
      continue;
    const std::int32_t maximum = charges_max(e);
    e.value = std::min(maximum, charges_left(e) - 1) + maximum * 256;
    return true;
  }
  return false;
}

bool use_item_charge(std::vector<Item>& items, const ChargedSkill& charge) {
  if (charge.item_id < 0) return false;
  const auto it = std::find_if(items.begin(), items.end(),
                               [&](const Item& item) { return item.id == charge.item_id; });
  if (it == items.end()) return false;
  if (use_skill_charge(charge, *it)) return true;
  for (Item& filler : it->socketed_items)
    if (use_skill_charge(charge, filler)) return true;
  return false;
}

bool use_charge_in_list(std::vector<Item>& items, const ChargedSkill& charge) {
  for (Item& item : items)
    if (use_skill_charge(charge, item)) return true;
  return false;
}

std::int32_t armor_speed_penalty(const GameData& game, const Item& item) {
  const BaseItem* base = game.items.find_base_item(item.code);
  if (base == nullptr || base->kind != 1) return 0;
  const BaseItemStats* stats = find_base_stats(game.items, item.code);
  return stats == nullptr ? 0 : stats->speed;
}

}  // namespace krv::game
