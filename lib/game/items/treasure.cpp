#include "game/items/treasure.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/text_table.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item.hpp"

namespace krv::game {

using internal::draw_below;
using internal::saturate;

namespace {

constexpr std::int32_t kMaxDepth = 64;
constexpr std::int64_t kDrawRange = std::numeric_limits<std::int32_t>::max();

enum RatioSlot { kUniqueSlot, kSetSlot, kRareSlot, kMagicSlot, kHiQualitySlot, kNormalSlot };

// A type missing from ItemTypes, as the drop quality reads it.
const ItemType& missing_type() {
  static const ItemType type = [] {
    ItemType t;
    t.rare = true;
    t.rarity = 1;
    return t;
  }();
  return type;
}

struct ItemRows {
  const BaseItem* base = nullptr;
  const BaseItemStats* stats = nullptr;
  const ItemType* type = nullptr;
};

ItemRows rows_of(const ItemTables& items, const std::string& code) {
  ItemRows rows;
  rows.base = items.find_base_item(code);
  const auto s = items.base_item_stats.find(code);
  if (s != items.base_item_stats.end()) rows.stats = &s->second;
  if (rows.base != nullptr) {
    const auto t = items.item_types.find(rows.base->type);
    if (t != items.item_types.end()) rows.type = &t->second;
  }
  return rows;
}

bool exceptional_or_elite(const ItemTables& items, const std::string& code, const ItemRows& rows) {
  const std::string& type = rows.base->type;
  if (!item_is_type(items, type, "weap") && !item_is_type(items, type, "armo")) return false;
  if (type == "tpot") return false;
  return code == rows.stats->ubercode || code == rows.stats->ultracode;
}

// ratio - d / max(1, divisor), without overflow.
std::int64_t ratio_less(const QualityRatio& r, std::int64_t d) {
  return std::int64_t{r.ratio} - d / std::max<std::int64_t>(1, r.divisor);
}

bool passes_128(std::int64_t chance, rules::Rng& rng) {
  return chance < 1 || draw_below(rng, chance) < 128;
}

}  // namespace

std::string upgrade_treasure_class(const ItemTables& items, const std::string& name,
                                   std::int32_t level) {
  if (level <= 0 || items.treasure_classes.empty()) return name;
  std::string current = name;
  for (std::size_t i = 0; i < items.treasure_classes.size(); ++i) {
    const auto it = items.treasure_classes.find(current);
    if (it == items.treasure_classes.end() || it->second.group == 0 || it->second.next.empty())
      break;
    const auto next = items.treasure_classes.find(it->second.next);
    if (next == items.treasure_classes.end() || next->second.level > level) break;
    current = it->second.next;
  }
  return current;
}

void roll_treasure_class(const ItemTables& items, const std::string& name, std::int32_t level,
                         rules::Rng& rng, std::vector<rules::Drop>& out, std::int32_t players,
                         std::int32_t magic_find, std::int32_t max_drops,
                         std::int32_t forced_quality, std::int32_t party_players,
                         std::int32_t player_cap, const DropFilter& filter) {
  const auto it = items.treasure_classes.find(name);
  if (it == items.treasure_classes.end()) return;
  TreasureRollCount count;
  std::int64_t p = std::int64_t{party_players} + (std::int64_t{players} - party_players) / 2;
  if (player_cap > 0 && player_cap < p) p = player_cap;
  roll_treasure_class_row(items, it->second, ClassRatios{}, level, rng, out, count, max_drops,
                          saturate(p), magic_find, 0, forced_quality, filter);
}

std::int64_t no_drop_weight(std::int32_t no_drop, std::int64_t entry_total, std::int32_t players) {
  std::int64_t n = no_drop;
  if (n == 0 || players <= 1) return n;
  const double q = static_cast<double>(n) / static_cast<double>(n + entry_total);
  double r = q;
  for (std::int32_t i = 1; i < players && r != 0.0; ++i) r *= q;
  const double a = 1.0 - r;
  if (a == 0) return 0;
  const double v = (1.0 - a) * static_cast<double>(entry_total) / a;
  // Weights beyond any draw's range are cut so the conversion stays defined.
  if (!(v < 9.0e18)) return std::numeric_limits<std::int64_t>::max() / 2;
  if (!(v > -9.0e18)) return std::numeric_limits<std::int64_t>::min() / 2;
  return static_cast<std::int64_t>(v);
}

bool roll_treasure_class_row(const ItemTables& items, const TreasureClass& tc, ClassRatios ratios,
                             std::int32_t level, rules::Rng& rng, std::vector<rules::Drop>& out,
                             TreasureRollCount& count, std::int32_t max_drops, std::int32_t players,
                             std::int32_t magic_find, std::int32_t depth,
                             std::int32_t forced_quality, const DropFilter& filter) {
  // A class that names itself, or a cycle, would multiply its picks to depth 64.
  if (++count.visits > kMaxClassVisits) return false;
  const std::array<std::int32_t, 4> own = {tc.unique, tc.set, tc.rare, tc.magic};
  for (std::size_t i = 0; i < ratios.size(); ++i) ratios[i] = std::max(ratios[i], own[i]);
  std::int64_t e = 0;
  for (const TreasureClassEntry& entry : tc.entries) e += entry.prob;
  if (tc.entries.empty() || e == 0) return true;
  const std::int64_t n = no_drop_weight(tc.no_drop, e, players);
  const std::int64_t total = e + n;
  // A total the draw cannot cover rolls nothing.
  if (total > kDrawRange || e > kDrawRange) return true;
  const std::int64_t picks = std::max<std::int64_t>(1, std::abs(std::int64_t{tc.picks}));
  for (std::int64_t k = 0; k < picks; ++k) {
    if (++count.visits > kMaxClassVisits) return false;
    std::int64_t position = 0;
    if (tc.picks >= 0) {
      const std::int64_t v = total < 1 ? 0 : rng.below(static_cast<std::int32_t>(total));
      if (v < n) continue;
      position = v - n;
    } else {
      if (k >= e) return true;
      position = k;
    }
    std::size_t chosen = tc.entries.size();
    for (std::size_t i = 0; i < tc.entries.size(); ++i) {
      if (tc.entries[i].prob > position) {
        chosen = i;
        break;
      }
      position -= tc.entries[i].prob;
    }
    if (chosen == tc.entries.size()) continue;
    const std::string& name = tc.entries[chosen].name;
    const auto sub = items.treasure_classes.find(name);
    if (sub != items.treasure_classes.end()) {
      if (depth >= kMaxDepth) continue;
      if (!roll_treasure_class_row(items, sub->second, ratios, level, rng, out, count, max_drops,
                                   players, magic_find, depth + 1, forced_quality, filter))
        return false;
      continue;
    }
    rules::Drop pick;
    if (name.rfind("gld", 0) == 0) {
      pick.code = "gld";
      pick.quality = forced_quality != 0 ? forced_quality : kNormal;
      const auto mul = name.find("mul=");
      if (mul != std::string::npos)
        pick.gold_multiplier = rules::cell_to_int(std::string_view(name).substr(mul + 4));
    } else {
      if (items.find_base_item(name) == nullptr) continue;
      pick.code = name;
      const std::int32_t flags = chosen < tc.entry_flags.size() ? tc.entry_flags[chosen] : 0;
      const std::int32_t named =
          chosen < tc.entry_named_index.size() ? tc.entry_named_index[chosen] : 0;
      if ((flags & 1) != 0) {
        pick.quality = kUnique;
        pick.named_index = named + 1;
      } else if ((flags & 2) != 0) {
        pick.quality = kSetQuality;
        pick.named_index = named + 1;
      } else {
        pick.quality = forced_quality != 0
                           ? forced_quality
                           : roll_drop_quality(items, name, level, ratios, rng, magic_find);
      }
    }
    if (filter && !filter(pick, count.accepted)) continue;
    out.push_back(std::move(pick));
    if (++count.accepted == max_drops) return false;
  }
  return true;
}

std::int64_t quality_chance(const ChanceContext& context, const QualityRatio& ratio,
                            std::int32_t cap, std::int32_t class_ratio) {
  const std::int64_t c = ratio_less(ratio, context.level_difference);
  std::int64_t chance = c * 128;
  std::int64_t m = context.magic_find;
  if (m != 0) {
    if (cap != 0 && m >= 11) m = m * cap / (m + cap);
    if (m + 100 != 0) chance = c * 12800 / (m + 100);
  }
  chance = std::max<std::int64_t>(chance, ratio.minimum);
  return chance - chance * class_ratio / 1024;
}

bool quality_chance_test(const ChanceContext& context, const QualityRatio& ratio, std::int32_t cap,
                         std::int32_t class_ratio, rules::Rng& rng) {
  const std::int64_t chance = quality_chance(context, ratio, cap, class_ratio);
  return chance <= 0 || draw_below(rng, chance) < 128;
}

std::int32_t roll_drop_quality(const ItemTables& items, const std::string& code, std::int32_t level,
                               const ClassRatios& ratios, rules::Rng& rng,
                               std::int32_t magic_find) {
  const ItemRows rows = rows_of(items, code);
  if (rows.base == nullptr || rows.stats == nullptr) return kNormal;
  const ItemType& type = rows.type != nullptr ? *rows.type : missing_type();
  if (type.normal_only) return kNormal;
  if (rows.stats->unique) return kUnique;
  if (type.always_magic && rows.stats->quest) return kUnique;
  const std::size_t row = (type.class_code.empty() ? 0U : 2U) +
                          (exceptional_or_elite(items, code, rows) && !rows.stats->quest ? 1U : 0U);
  const auto& r = items.quality_ratios[row];
  const ChanceContext context{internal::wrap_sub(level, rows.stats->level), magic_find};
  const std::int64_t d = context.level_difference;
  if (magic_find >= -99) {
    if (quality_chance_test(context, r[kUniqueSlot], 250, ratios[0], rng)) return kUnique;
    if (quality_chance_test(context, r[kSetSlot], 500, ratios[1], rng)) return kSetQuality;
    if (type.rare && quality_chance_test(context, r[kRareSlot], 600, ratios[2], rng)) return kRare;
    if (type.always_magic) return kMagic;
    if (quality_chance_test(context, r[kMagicSlot], 0, ratios[3], rng)) return kMagic;
  }
  if (passes_128(ratio_less(r[kHiQualitySlot], d) * 128, rng)) return kSuperior;
  if (passes_128(ratio_less(r[kNormalSlot], d) * 128, rng)) return kNormal;
  return kLowQuality;
}

std::int32_t roll_quality(const ItemTables& items, const std::string& code, std::int32_t level,
                          rules::Rng& rng, bool classic, bool superior_fallback) {
  const ItemRows rows = rows_of(items, code);
  if (rows.base == nullptr || rows.stats == nullptr || rows.stats->quest) return kNormal;
  const bool has_class = rows.type != nullptr && !rows.type->class_code.empty();
  const std::size_t row =
      (has_class ? 2U : 0U) + (exceptional_or_elite(items, code, rows) ? 1U : 0U);
  const std::array<QualityRatio, 6>* r = &items.quality_ratios[row];
  std::int64_t l = level;
  if (classic) {
    if (items.has_version0_quality_ratios[row]) r = &items.version0_quality_ratios[row];
  } else {
    l = item_is_type(items, rows.base->type, "misc")
            ? 1
            : std::max<std::int64_t>(1, std::int64_t{level} - rows.stats->level);
  }
  struct Test {
    std::int32_t quality;
    RatioSlot slot;
  };
  static constexpr Test kOrder[] = {{kUnique, kUniqueSlot},      {kRare, kRareSlot},
                                    {kSetQuality, kSetSlot},     {kMagic, kMagicSlot},
                                    {kSuperior, kHiQualitySlot}, {kNormal, kNormalSlot}};
  std::int32_t taken = 0;
  for (const Test& t : kOrder) {
    const QualityRatio& q = (*r)[t.slot];
    if (classic) {
      const bool named = t.quality == kUnique || t.quality == kRare || t.quality == kSetQuality;
      const std::int64_t x = named ? std::int64_t{q.ratio} - l : ratio_less(q, l);
      if (draw_below(rng, std::max<std::int64_t>(1, x)) == 0) {
        taken = t.quality;
        break;
      }
    } else {
      const std::int64_t x = ratio_less(q, l);
      if (x < 1 || draw_below(rng, x) == 0) {
        taken = t.quality;
        break;
      }
    }
  }
  if (taken == 0) taken = superior_fallback ? kSuperior : kLowQuality;
  return allowed_quality(items, code, taken);
}

std::int32_t allowed_quality(const ItemTables& items, const std::string& code,
                             std::int32_t quality) {
  const ItemRows rows = rows_of(items, code);
  if (rows.base == nullptr || rows.stats == nullptr) return quality;
  if (rows.type == nullptr) return kNormal;
  std::int32_t q = quality;
  if (rows.type->always_magic) {
    if (rows.stats->quest)
      q = kUnique;
    else if (q < 4 || q > 9)
      q = kMagic;
  }
  if (!rows.type->rare && q == kRare) q = kMagic;
  if (rows.stats->unique) q = kUnique;
  if (rows.type->normal_only) q = kNormal;
  return q;
}

std::int32_t roll_first_drop_quality(const ItemTables& items, const std::string& name,
                                     rules::Rng& rng, std::vector<rules::Drop>& out,
                                     std::int32_t forced_quality, const DropFilter& filter) {
  // An empty name has no last letter to read a level from.
  if (name.empty()) return 0;
  const std::size_t before = out.size();
  const std::int32_t level = static_cast<unsigned char>(name.back()) - 'A';
  roll_treasure_class(items, name, level, rng, out, 1, 0, 6, forced_quality, 1, 0, filter);
  if (out.size() == before) return 0;
  return allowed_quality(items, out[before].code, out[before].quality);
}

}  // namespace krv::game
