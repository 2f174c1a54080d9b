#include "game/items/create_item.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "game/items/internal/arith.hpp"
#include "game/items/item_types.hpp"

namespace krv::game {

using internal::multiply_durability;
using internal::saturate;
using internal::wrap_add;
using internal::wrap_sub;

namespace {

constexpr std::int32_t kStatDurability = 73;
constexpr std::int32_t kStatDurabilityPercent = 75;
constexpr std::int32_t kStatIndestructible = 152;
constexpr std::int32_t kStatQuestDifficulty = 356;
constexpr std::int32_t kAffixTries = 252;
constexpr std::int32_t kSlotsPerKind = 3;

// What a quality step asks for next.
constexpr std::int32_t kDone = 0;
// Make the item again as superior, from the generators as they are.
constexpr std::int32_t kAgainAsSuperior = -1;

std::int32_t forced_id(const ItemRoll& roll, std::size_t entry) {
  return roll.forced_affixes == nullptr ? 0 : (*roll.forced_affixes)[entry];
}

// minstack + a draw below (upper - minstack), at least 1.
std::int32_t roll_stack(rules::Rng& rng, std::int32_t minstack, std::int32_t upper) {
  const std::int32_t q =
      wrap_add(minstack, static_cast<std::int32_t>(rng.below(wrap_sub(upper, minstack))));
  return std::max(1, q);
}

void roll_durability(ItemRoll& roll, rules::Rng& extra) {
  const std::int32_t d = roll.stats->durability;
  const std::int64_t draw = d > 1 ? extra.below(d / 2) : 0;
  roll.item.durability = saturate(std::min<std::int64_t>(255, d / 2 + draw));
  roll.item.max_durability = std::min(255, d);
}

void roll_start(ItemRoll& roll, std::string_view code, std::int32_t item_level) {
  Item& item = roll.item;
  item.code = std::string(code);
  item.identified = true;
  item.created = true;
  item.version = roll.classic ? kClassicVersion : kExpansionVersion;
  item.item_level = std::max(1, item_level);
  roll.find_rows();
  const BaseItemStats* s = roll.stats;
  if (s != nullptr && roll.extra_rng != nullptr) {
    rules::Rng& extra = *roll.extra_rng;
    const std::int32_t kind = roll.base_kind();
    if (roll.type_code == "bowq" || roll.type_code == "xboq") {
      item.quantity = roll_stack(extra, s->minstack, s->maxstack);
    } else if (kind == 1) {
      roll_durability(roll, extra);
      item.defence = wrap_add(
          s->minac,
          static_cast<std::int32_t>(extra.below(wrap_add(wrap_sub(s->maxac, s->minac), 1))));
    } else if (kind == 2) {
      if (s->stackable) item.quantity = roll_stack(extra, s->minstack, s->maxstack);
      roll_durability(roll, extra);
    } else if (s->stackable) {
      const std::int32_t upper = s->spawnstack == 0 || s->spawnstack < s->minstack
                                     ? std::max(s->minstack, s->maxstack)
                                     : s->spawnstack;
      item.quantity = roll_stack(extra, s->minstack, upper);
    }
  } else if (s != nullptr) {
    if (roll.base_kind() == 1) item.defence = roll.rng.between(s->minac, s->maxac);
    item.max_durability = s->durability;
    if (s->durability > 0) item.durability = s->durability;
  }
  if (roll.extra_rng != nullptr && roll.type != nullptr && roll.type->var_inv_gfx > 0)
    item.picture = static_cast<std::int32_t>(roll.extra_rng->below(roll.type->var_inv_gfx));
}

void set_book_kind(ItemRoll& roll) {
  if (roll.item.quality != kNormal) return;
  const auto is = [&](std::string_view t) {
    return roll.classic ? roll.type_code == t : roll.type_is(t);
  };
  if (is("scro")) roll.item.book_kind = book_kind(roll.items, roll.item.code, BookColumn::kScroll);
  if (is("book")) roll.item.book_kind = book_kind(roll.items, roll.item.code, BookColumn::kBook);
}

void finish_item(ItemRoll& roll) {
  if (roll.extra_rng == nullptr || roll.stats == nullptr) return;
  Item& item = roll.item;
  const BaseItemStats& s = *roll.stats;
  const std::int32_t kind = roll.base_kind();
  if ((roll.flags & kCreateNeverEthereal) == 0 && !roll.classic && (kind == 1 || kind == 2) &&
      item.quality != kLowQuality && item.quality != kSetQuality && !s.quest &&
      durability_applies(roll)) {
    const std::uint32_t x = roll.rng.next();
    if (x % 100 < 5 || (roll.flags & kCreateAlwaysEthereal) != 0) {
      item.ethereal = true;
      if (kind == 1) item.defence = saturate(std::int64_t{item.defence} * 3 / 2);
      if (durability_applies(roll)) {
        item.max_durability = item.max_durability / 2 + 1;
        const std::int64_t c =
            std::int64_t{stat_sum(item.stats, kStatDurability)} + item.max_durability;
        const std::int64_t p = stat_sum(item.stats, kStatDurabilityPercent);
        item.durability = saturate(c + p * c / 100);
      }
    }
  }
  roll_sockets(roll);
  const std::int32_t q = item.quality;
  if (!roll.classic && s.auto_prefix != 0 && q != kSetQuality && q != kUnique && q >= 1 && q <= 9) {
    roll.rng.next();
    if (const std::optional<std::int32_t> row = pick_automagic(roll)) {
      item.automagic = *row + 1;
      apply_affix(roll, roll.items.auto_magic, *row);
    }
  }
  if (s.quest && s.questdiffcheck) item.stats.push_back({kStatQuestDifficulty, 0, roll.difficulty});
}

bool classic_mods_allowed(std::string_view type) {
  return type != "scro" && type != "book" && type != "char" && type != "body" && type != "play";
}

void fall_back_to_normal(ItemRoll& roll) {
  roll.restart();
  roll.item.quality = kNormal;
  roll.item.quality_row = -1;
}

void roll_superior(ItemRoll& roll) {
  const auto& rows = roll.items.quality_items;
  std::size_t n = rows.size();
  if (((roll.type != nullptr && roll.type->throwable) || roll.stats->nodurability) && n > 3) n = 4;
  // Without rows there is nothing to draw from: normal, as when no row applies.
  if (n == 0) {
    fall_back_to_normal(roll);
    return;
  }
  std::vector<bool> tried(n, false);
  std::size_t left = n;
  while (true) {
    const std::size_t r = rules::reduce_draw(roll.rng.next(), static_cast<std::uint32_t>(n));
    if (tried[r]) continue;
    if (superior_row_applies(roll.items, rows[r], roll.type_code)) {
      roll.item.quality_row = static_cast<std::int32_t>(r);
      const std::optional<PropertyContext> context = roll.context(true);
      for (const ItemMod& mod : rows[r].mods)
        apply_property(roll.items, mod, roll.item.stats, roll.rng, context ? &*context : nullptr);
      roll_staff_mods(roll);
      return;
    }
    tried[r] = true;
    if (--left == 0) {
      fall_back_to_normal(roll);
      return;
    }
  }
}

void roll_low_quality(ItemRoll& roll) {
  Item& item = roll.item;
  const std::int32_t kind = roll.base_kind();
  if (kind != 1 && kind != 2) {
    fall_back_to_normal(roll);
    return;
  }
  item.quality_row = static_cast<std::int32_t>(roll.rng.next() & 3);
  if (durability_applies(roll)) {
    const std::int64_t d = roll.stats->durability;
    const std::int32_t s = saturate(std::max<std::int64_t>(1, roll.classic ? d / 3 : d * 33 / 100));
    item.durability =
        saturate(std::max<std::int64_t>(1, std::int64_t{roll.extra_rng->below(s / 2)} + s / 2));
    item.max_durability = s;
    if (kind == 1)
      item.defence = saturate(std::max<std::int64_t>(1, std::int64_t{item.defence} * 75 / 100));
  }
  if (!roll.classic) roll_staff_mods(roll);
}

void roll_plain_quality(ItemRoll& roll, std::int32_t quality) {
  Item& item = roll.item;
  item.quality = std::max(1, quality);
  if (roll.extra_rng == nullptr) {
    if (roll.stats != nullptr && roll.stats->stackable)
      item.quantity = roll.rng.between(roll.stats->minstack, roll.stats->maxstack);
    set_book_kind(roll);
    return;
  }
  if (roll.stats == nullptr) {
    set_book_kind(roll);
    return;
  }
  if (item.quality == kLowQuality)
    roll_low_quality(roll);
  else if (item.quality == kSuperior)
    roll_superior(roll);
  set_book_kind(roll);
  if (item.quality == kNormal) {
    if (!roll.classic) {
      roll_staff_mods(roll);
    } else if (classic_mods_allowed(roll.type_code)) {
      roll_staff_mods(roll);
      roll_sockets(roll);
    }
  }
  finish_item(roll);
}

void apply_named_row(ItemRoll& roll, std::int32_t quality, std::int32_t row_index) {
  Item& item = roll.item;
  item.quality = quality;
  const auto& rows = quality == kUnique ? roll.items.unique_items : roll.items.set_items;
  (quality == kUnique ? item.unique_row : item.set_row) = row_index;
  const NamedItemRow& row = rows[static_cast<std::size_t>(row_index)];
  const std::optional<PropertyContext> context = roll.context();
  const PropertyContext* ctx = context ? &*context : nullptr;
  for (const ItemMod& mod : row.props) apply_property(roll.items, mod, item.stats, roll.rng, ctx);
  std::array<std::vector<StatEntry>, 5> bonus;
  for (std::size_t i = 0; i < row.aprops.size(); ++i) {
    auto& target = row.add_func != 0 ? bonus[(i / 2) % 5] : item.stats;
    apply_property(roll.items, row.aprops[i], target, roll.rng, ctx);
  }
  for (std::size_t k = 0; k < bonus.size(); ++k) {
    if (bonus[k].empty()) continue;
    item.bonus_groups |= 1 << k;
    item.bonus_counts.push_back(static_cast<std::int64_t>(bonus[k].size()));
    item.set_bonus_stats.insert(item.set_bonus_stats.end(), bonus[k].begin(), bonus[k].end());
  }
  finish_item(roll);
}

std::int32_t roll_named(ItemRoll& roll, std::int32_t quality) {
  Item& item = roll.item;
  const auto& rows = quality == kUnique ? roll.items.unique_items : roll.items.set_items;
  const std::int32_t row =
      roll.classic ? pick_classic_named_row(roll, quality, rows) : pick_named_row(roll, rows);
  bool failed = false;
  if (!roll.classic && quality == kUnique && row >= 0 && roll.stats != nullptr &&
      roll.uniques_made != nullptr) {
    auto& made = *roll.uniques_made;
    const auto bit = static_cast<std::size_t>(row);
    if (made.size() <= bit) made.resize(bit + 1, false);
    if (made[bit] && !roll.stats->quest)
      failed = true;
    else if (!rows[bit].nolimit)
      made[bit] = true;
  }
  if (row >= 0 && !failed) {
    apply_named_row(roll, quality, row);
    return kDone;
  }
  if (!roll.classic && quality == kUnique && row < 0 && roll.stats != nullptr &&
      roll.stats->unique) {
    item.quality = kUnique;
    finish_item(roll);
    return kDone;
  }
  const BaseItemStats* s = roll.stats;
  if (!roll.classic && s != nullptr && s->durability > 0 && !s->nodurability &&
      item.max_durability > 0 && stat_sum(item.stats, kStatIndestructible) <= 0)
    multiply_durability(item.durability, item.max_durability, quality == kUnique ? 3 : 2);
  roll.restart();
  item.quality_row = -1;
  return quality == kUnique && roll.type != nullptr && roll.type->rare ? kRare : kMagic;
}

void clear_rare(ItemRoll& roll) {
  roll.item.rare_prefix_name = 0;
  roll.item.rare_suffix_name = 0;
  roll.item.rare_affixes.fill(0);
  roll.groups.clear();
}

bool pick_rare_names(ItemRoll& roll) {
  roll.item.rare_prefix_name =
      pick_rare_name(roll, roll.items.rare_prefixes, roll.items.rare_suffix_count);
  roll.item.rare_suffix_name = pick_rare_name(roll, roll.items.rare_suffixes, 0);
  return roll.item.rare_prefix_name != 0 && roll.item.rare_suffix_name != 0;
}

// Slot index of a kind's k-th affix: prefixes in the even slots, suffixes in the odd ones.
std::size_t slot_of(bool suffix, std::int32_t k) {
  return static_cast<std::size_t>(k) * 2 + (suffix ? 1 : 0);
}

const std::vector<AffixRow>& table_of(const ItemRoll& roll, bool suffix) {
  return suffix ? roll.items.magic_suffixes : roll.items.magic_prefixes;
}

// True when id repeats the row or the group of an affix of its kind already in a slot.
bool repeats_slot(const ItemRoll& roll, bool suffix, std::int32_t id) {
  const auto& table = table_of(roll, suffix);
  const auto group_of = [&](std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size()
               ? table[static_cast<std::size_t>(i)].group
               : 0;
  };
  for (std::int32_t k = 0; k < kSlotsPerKind; ++k) {
    const std::int32_t placed = roll.item.rare_affixes[slot_of(suffix, k)];
    if (placed != 0 && (placed == id || group_of(placed) == group_of(id))) return true;
  }
  return false;
}

void refill_groups(ItemRoll& roll) {
  roll.groups.clear();
  for (const bool suffix : {false, true}) {
    const auto& table = table_of(roll, suffix);
    for (std::int32_t k = 0; k < kSlotsPerKind; ++k) {
      const std::int32_t id = roll.item.rare_affixes[slot_of(suffix, k)];
      if (id == 0) break;
      if (static_cast<std::size_t>(id) < table.size())
        roll.groups.push_back(table[static_cast<std::size_t>(id)].group);
    }
  }
}

void apply_rare_affixes(ItemRoll& roll) {
  for (std::size_t i = 0; i < roll.item.rare_affixes.size(); ++i) {
    const std::int32_t id = roll.item.rare_affixes[i];
    if (id != 0) apply_affix(roll, table_of(roll, i % 2 == 1), id);
  }
}

std::int32_t roll_crafted(ItemRoll& roll) {
  if (roll.classic || roll.stats == nullptr) return kRare;
  Item& item = roll.item;
  item.quality = kCrafted;
  if (!pick_rare_names(roll)) {
    clear_rare(roll);
    roll.restart();
    item.quality_row = -1;
    roll_plain_quality(roll, kNormal);
    return kDone;
  }
  const std::int32_t level = item.item_level;
  const std::int32_t minimum = level < 31 ? 1 : level < 51 ? 2 : level <= 70 ? 3 : 4;
  const std::int32_t count = std::max(minimum, static_cast<std::int32_t>(roll.rng.next() % 5));
  std::array<std::int32_t, 2> placed{};
  for (std::int32_t pass = 0; pass < count; ++pass) {
    const std::uint32_t y = roll.rng.next();
    const bool suffix = placed[0] == kSlotsPerKind || (placed[1] < kSlotsPerKind && (y & 1) != 0);
    std::int32_t& used = placed[suffix ? 1 : 0];
    if (used >= kSlotsPerKind) continue;
    const std::int32_t wanted = forced_id(roll, static_cast<std::size_t>(used + (suffix ? 3 : 0)));
    for (std::int32_t attempt = 0; attempt < kAffixTries; ++attempt) {
      refill_groups(roll);
      const std::int32_t id = pick_affix(roll, table_of(roll, suffix), wanted > 0, wanted);
      if (id != 0 && repeats_slot(roll, suffix, id)) continue;
      item.rare_affixes[slot_of(suffix, used)] = id;
      ++used;
      break;
    }
  }
  apply_rare_affixes(roll);
  roll_staff_mods(roll);
  finish_item(roll);
  return kDone;
}

std::int32_t place_classic_rare_affixes(ItemRoll& roll) {
  const std::int32_t n = roll.type_code == "jewl"
                             ? static_cast<std::int32_t>(roll.rng.below(2)) + 3
                             : static_cast<std::int32_t>(roll.rng.below(3)) + 4;
  std::array<std::int32_t, 2> placed{};
  for (std::int32_t pass = 0; pass < n; ++pass) {
    bool suffix = false;
    if (placed[0] == kSlotsPerKind)
      suffix = true;
    else if (placed[1] < kSlotsPerKind)
      suffix = (roll.rng.next() & 1) != 0;
    std::int32_t& used = placed[suffix ? 1 : 0];
    if (used >= kSlotsPerKind) continue;
    for (std::int32_t attempt = 0; attempt < kAffixTries; ++attempt) {
      const std::int32_t id = pick_classic_affix(roll, table_of(roll, suffix), false);
      if (id == 0) break;
      if (repeats_slot(roll, suffix, id)) continue;
      roll.item.rare_affixes[slot_of(suffix, used)] = id;
      ++used;
      break;
    }
  }
  return placed[0] + placed[1];
}

std::int32_t place_rare_affixes(ItemRoll& roll) {
  static constexpr std::array<std::int32_t, 8> kCounts = {3, 4, 4, 5, 5, 5, 6, 6};
  const std::int32_t count = roll.type_code == "jewl"
                                 ? static_cast<std::int32_t>(roll.rng.below(2)) + 3
                                 : kCounts[roll.rng.next() & 7];
  std::array<std::int32_t, 2> placed{};
  std::array<bool, 2> full{};
  std::int32_t total = 0;
  while (total < count) {
    if (full[0] && full[1]) break;
    bool suffix = false;
    if (full[0])
      suffix = true;
    else if (!full[1])
      suffix = (roll.rng.next() & 1) != 0;
    const std::size_t kind = suffix ? 1 : 0;
    const std::int32_t wanted =
        forced_id(roll, static_cast<std::size_t>(placed[kind] + (suffix ? 3 : 0)));
    const std::int32_t id = pick_affix(roll, table_of(roll, suffix), wanted > 0, wanted);
    if (id == 0) {
      full[kind] = true;
      continue;
    }
    roll.item.rare_affixes[slot_of(suffix, placed[kind])] = id;
    if (++placed[kind] == kSlotsPerKind) full[kind] = true;
    ++total;
  }
  return total;
}

std::int32_t roll_rare(ItemRoll& roll) {
  Item& item = roll.item;
  item.quality = kRare;
  const ItemTables& items = roll.items;
  if (roll.stats == nullptr) {
    // Prefix name ids follow the suffix ids, whatever the table sizes.
    item.rare_prefix_name =
        items.rare_prefix_count > 0
            ? wrap_add(items.rare_suffix_count + 1,
                       static_cast<std::int32_t>(roll.rng.below(items.rare_prefix_count)))
            : 0;
    item.rare_suffix_name =
        items.rare_suffix_count > 0
            ? 1 + static_cast<std::int32_t>(roll.rng.below(items.rare_suffix_count))
            : 0;
    const std::uint32_t x = roll.rng.next();
    for (std::uint32_t i = 0; i <= (x & 3) + 2; ++i)
      item.rare_affixes[i] = add_affix_without_base(roll, i % 2 == 0);
    return kDone;
  }
  if (pick_rare_names(roll)) {
    const std::int32_t placed =
        roll.classic ? place_classic_rare_affixes(roll) : place_rare_affixes(roll);
    if (placed > 0) {
      apply_rare_affixes(roll);
      roll_staff_mods(roll);
      finish_item(roll);
      return kDone;
    }
  }
  clear_rare(roll);
  roll.restart();
  return kMagic;
}

std::int32_t pick_magic_affix(ItemRoll& roll, bool suffix, bool forced, std::int32_t wanted) {
  const auto& table = table_of(roll, suffix);
  return roll.classic ? pick_classic_affix(roll, table, forced)
                      : pick_affix(roll, table, forced, wanted);
}

std::int32_t roll_magic(ItemRoll& roll) {
  Item& item = roll.item;
  item.quality = kMagic;
  const std::int32_t wanted_prefix = forced_id(roll, 0);
  const std::int32_t wanted_suffix = forced_id(roll, 3);
  item.prefix = pick_magic_affix(roll, false, !roll.classic && wanted_prefix > 0, wanted_prefix);
  if (item.prefix != 0) apply_affix(roll, roll.items.magic_prefixes, item.prefix);
  item.suffix = pick_magic_affix(roll, true, item.prefix == 0 || wanted_suffix > 0, wanted_suffix);
  if (item.suffix != 0) apply_affix(roll, roll.items.magic_suffixes, item.suffix);
  if (item.prefix != 0 || item.suffix != 0) {
    roll_staff_mods(roll);
    finish_item(roll);
    return kDone;
  }
  roll.restart();
  roll_plain_quality(roll, kSuperior);
  return kDone;
}

std::int32_t roll_magic_without_base(ItemRoll& roll) {
  Item& item = roll.item;
  item.quality = kMagic;
  const std::uint32_t x = roll.rng.next() & 3;
  if (x == 1) {
    item.suffix = add_affix_without_base(roll, false);
  } else {
    item.prefix = add_affix_without_base(roll, true);
    if (x != 0) item.suffix = add_affix_without_base(roll, false);
  }
  return item.prefix != 0 || item.suffix != 0 ? kDone : kAgainAsSuperior;
}

// Runs the quality steps from the wanted quality through its fallbacks.
std::int32_t roll_quality_steps(ItemRoll& roll, std::int32_t quality) {
  std::int32_t q = quality;
  while (true) {
    if (q <= kSuperior) {
      roll_plain_quality(roll, q);
      return kDone;
    }
    std::int32_t next = kDone;
    if (q == kSetQuality || q == kUnique)
      next = roll_named(roll, q);
    else if (q == kCrafted)
      next = roll_crafted(roll);
    else if (q == kRare)
      next = roll_rare(roll);
    else if (q == kMagic && roll.stats != nullptr)
      next = roll_magic(roll);
    else
      return roll_magic_without_base(roll);
    if (next == kDone) return kDone;
    q = next;
  }
}

}  // namespace

Item roll_item(const ItemTables& items, std::string_view code, std::int32_t item_level,
               std::int32_t quality, rules::Rng& item_rng, rules::Rng* extra_rng,
               std::vector<bool>* uniques_made, bool allow_restricted_set, std::int32_t difficulty,
               std::int32_t named_row, bool classic, std::int32_t flags,
               const ForcedAffixes* forced_affixes) {
  ItemRoll roll{.items = items,
                .rng = item_rng,
                .extra_rng = extra_rng,
                .uniques_made = uniques_made,
                .allow_restricted_set = allow_restricted_set,
                .difficulty = difficulty,
                .named_row = named_row,
                .classic = classic,
                .flags = flags,
                .forced_affixes = classic ? nullptr : forced_affixes};
  roll_start(roll, code, item_level);
  roll.restart_seed = item_rng.low;
  if (roll_quality_steps(roll, quality) == kAgainAsSuperior)
    return roll_item(items, code, item_level, kSuperior, item_rng, extra_rng, uniques_made,
                     allow_restricted_set, difficulty, 0, classic, flags, forced_affixes);
  return std::move(roll.item);
}

Item& create_item(Item& item, const ItemTables& items, std::string_view code,
                  std::int32_t item_level, std::int32_t quality, rules::Rng& item_rng,
                  rules::Rng* extra_rng, std::vector<bool>* uniques_made, bool allow_restricted_set,
                  std::int32_t difficulty, std::int32_t named_row, bool classic, std::int32_t flags,
                  const ForcedAffixes* forced_affixes) {
  const std::uint32_t seed = extra_rng != nullptr ? extra_rng->low : 0;
  item = roll_item(items, code, item_level, quality, item_rng, extra_rng, uniques_made,
                   allow_restricted_set, difficulty, named_row, classic, flags, forced_affixes);
  if (extra_rng != nullptr) {
    item.seed = seed;
    item.rng_low_after = extra_rng->low;
    item.rng_high_after = extra_rng->high;
    item.seeded = true;
  }
  return item;
}

}  // namespace krv::game
