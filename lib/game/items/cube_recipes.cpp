#include "game/items/cube_recipes.hpp"

#include <algorithm>
#include <limits>

#include "game/items/create_item.hpp"
#include "game/items/durability.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/properties.hpp"
#include "game/items/treasure.hpp"

namespace krv::game {

namespace {

using internal::saturate;

constexpr std::int32_t kInputSlots = 7;
constexpr std::int32_t kOutputs = 3;
constexpr std::int32_t kQuestDifficultyOp = 28;
constexpr std::int32_t kStatQuestDifficulty = 356;
constexpr std::size_t kMaxCandidates = 256;
constexpr std::int32_t kExpansionVersion100 = 100;
constexpr std::int32_t kArmourKind = 1;
constexpr std::int32_t kWeaponKind = 2;
constexpr std::int32_t kMaxDurability = 255;

bool version_usable(std::int32_t version, bool expansion) {
  return version < kExpansionVersion100 || expansion;
}

bool is_use_kind(std::int32_t kind) { return kind == kCubeKindUseItem || kind == kCubeKindUseType; }

// 0, 1, 2 for the normal, exceptional and elite code of the item's family; -1 for none.
std::int32_t tier_of(const BaseItemStats& stats, std::string_view code) {
  if (code == stats.normcode) return 0;
  if (code == stats.ubercode) return 1;
  if (code == stats.ultracode) return 2;
  return -1;
}

bool kind_matches(const ItemTables& tables, const CubeInput& in, const Item& item,
                  const BaseItemStats& stats) {
  if ((in.flags & kCubeInCode) != 0) {
    if (in.code.empty()) return true;
    if ((in.flags & kCubeInUpgrade) == 0) return in.code == item.code;
    const std::int32_t tier = tier_of(stats, item.code);
    const std::array<const std::string*, 3> family = {&stats.normcode, &stats.ubercode,
                                                      &stats.ultracode};
    for (std::int32_t t = 0; t <= tier; ++t) {
      if (in.code == *family[static_cast<std::size_t>(t)]) return true;
    }
    return false;
  }
  return (in.flags & kCubeInType) != 0 && code_is_of_type(tables, item.code, in.code);
}

// The item's quest difficulty mark: its own field, else its first stat 356 entry, else 0.
std::int32_t quest_mark(const Item& item) {
  if (item.quest_difficulty >= 0) return item.quest_difficulty;
  for (const StatEntry& e : item.stats) {
    if (e.stat == kStatQuestDifficulty) return e.value;
  }
  return 0;
}

bool item_matches(const ItemTables& tables, const CubeMainRow& row, const CubeInput& in,
                  bool first_slot, const Item& item, const BaseItemStats& stats,
                  std::int32_t difficulty) {
  if (!kind_matches(tables, in, item, stats)) return false;
  if (in.quality != 0 && in.quality != item.quality) return false;
  if ((in.flags & kCubeInNamed) != 0) {
    const std::int32_t own = item.quality == kSetQuality ? item.set_row : item.unique_row;
    if (in.named_row != internal::wrap_add(own, 1)) return false;
  }
  if ((in.flags & kCubeInNoSockets) != 0) {
    if (item.socketed) return false;
  } else if ((in.flags & kCubeInSockets) != 0 && !item.socketed) {
    return false;
  }
  if ((in.flags & kCubeInNotEthereal) != 0) {
    if (item.ethereal) return false;
  } else if ((in.flags & kCubeInEthereal) != 0 && !item.ethereal) {
    return false;
  }
  if ((in.flags & kCubeInBasic) != 0 && item.code != stats.normcode) return false;
  if ((in.flags & kCubeInExceptional) != 0 && item.code != stats.ubercode) return false;
  if ((in.flags & kCubeInElite) != 0 && item.code != stats.ultracode) return false;
  if ((in.flags & kCubeInNoRuneword) != 0 && item.runeword) return false;
  if (row.op == kQuestDifficultyOp && stats.quest && stats.questdiffcheck &&
      quest_mark(item) < difficulty)
    return false;
  if (first_slot) {
    const CubeOutput& out = row.outputs[0];
    if (is_use_kind(out.kind) && (out.flags & kCubeOutSockets) != 0 &&
        max_sockets(tables, item) <= 0)
      return false;
  }
  return true;
}

// The first slot's records for every output, from one matched item.
void record_match(const ItemTables& tables, const CubeMainRow& row, const Item& item,
                  std::int32_t index, const BaseItemStats& stats, bool expansion, CubeMatch& out) {
  for (std::size_t o = 0; o < kOutputs; ++o) {
    const CubeOutput& output = row.outputs[o];
    out.item_level[o] = item.item_level;
    if ((output.flags & kCubeOutMod) != 0 || is_use_kind(output.kind)) out.item_index[o] = index;
    if (!is_use_kind(output.kind)) continue;
    out.code[o] = output.kind == kCubeKindUseType ? item.code : std::string();
    const auto upgrade = [&](const std::string& code) {
      if (code.empty()) return;
      const BaseItemStats* upgraded = find_base_stats(tables, code);
      if (upgraded != nullptr && version_usable(upgraded->version, expansion)) out.code[o] = code;
    };
    if ((output.flags & kCubeOutExceptional) != 0) upgrade(stats.ubercode);
    if ((output.flags & kCubeOutElite) != 0) upgrade(stats.ultracode);
  }
}

// The output's level: its own, else from the recorded item level and the player level.
std::int32_t output_level(const CubeOutput& out, std::int32_t item_level,
                          std::int32_t player_level) {
  std::int64_t level = out.lvl;
  if (level == 0)
    level = std::int64_t{item_level} * out.ilvl / 100 + std::int64_t{player_level} * out.plvl / 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 1, 99));
}

std::int32_t base_kind(const ItemTables& tables, const Item& item) {
  const BaseItem* base = tables.find_base_item(item.code);
  return base != nullptr ? base->kind : 0;
}

// A fresh durability pair from the base row, each at most 255.
void reroll_durability(Item& item, std::int32_t d, rules::Rng& a) {
  const std::int32_t half = d / 2;
  item.durability = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::int64_t{half} + a.below(half), kMaxDurability));
  item.max_durability = std::min(d, kMaxDurability);
}

// The base values of a modified copy rolled again with generator A.
void reroll_base_values(const ItemTables& tables, Item& item, rules::Rng& a) {
  const BaseItemStats* stats = find_base_stats(tables, item.code);
  if (stats == nullptr) return;
  const std::int32_t kind = base_kind(tables, item);
  if (kind == kArmourKind) {
    reroll_durability(item, stats->durability, a);
    const std::int64_t span = std::int64_t{stats->maxac} - stats->minac + 1;
    item.defence = stats->maxac < stats->minac
                       ? stats->minac
                       : saturate(stats->minac + std::int64_t{internal::draw_below(a, span)});
  } else if (kind == kWeaponKind) {
    if (stats->stackable) {
      const std::int64_t span = std::int64_t{stats->maxstack} - stats->minstack;
      const std::int64_t q = stats->minstack + std::int64_t{internal::draw_below(a, span)};
      item.quantity = saturate(std::max<std::int64_t>(q, 1));
    }
    reroll_durability(item, stats->durability, a);
  }
}

// Sockets of a cube output: the type's limit up to the count, fewer for the named qualities.
void add_output_sockets(const ItemTables& tables, Item& item, std::int32_t count) {
  if (item.socketed) return;
  std::int32_t g = std::min(max_sockets(tables, item), count);
  if (item.quality == kMagic || item.quality == 9) g = std::min(g, 3);
  if (item.quality >= kSetQuality && item.quality <= kCrafted && g > 1) g = 1;
  if (g <= 0) return;
  item.socketed = true;
  item.sockets = g;
}

// Steps 5 to 8 of one made or copied item: sockets taken out, mods, repair, sockets or stack.
void finish_output(const ItemTables& tables, const CubeOutput& out, Item& item, rules::Rng& a,
                   rules::Rng& b, CubeResult& result) {
  if ((out.flags & kCubeOutRemove) != 0) {
    for (Item filler : item.socketed_items) {
      filler.storage = 0;
      result.items.push_back(std::move(filler));
      result.words.emplace_back(0, 0);
    }
  }
  if ((out.flags & (kCubeOutRemove | kCubeOutUnsocket)) != 0) item.socketed_items.clear();

  for (const CubeOutputMod& mod : out.mods) {
    if (mod.chance >= 1 && mod.chance <= 99 &&
        static_cast<std::uint32_t>(mod.chance) < a.next() % 100)
      continue;
    const std::optional<PropertyContext> context = property_context(tables, item);
    apply_property(tables, {mod.code, mod.param, mod.min, mod.max}, item.stats, b,
                   context ? &*context : nullptr);
    if (item.ethereal) {
      if (base_kind(tables, item) == kWeaponKind) {
        item.counter = internal::wrap_add(item.counter, 1);
      } else {
        item.defence = saturate(std::int64_t{item.defence} * 3 / 2);
      }
    }
  }

  const BaseItemStats* stats = find_base_stats(tables, item.code);
  const bool stackable = stats != nullptr && stats->stackable;
  const std::int32_t maxstack = stats != nullptr ? stats->maxstack : 0;
  if ((out.flags & kCubeOutRepair) != 0) {
    if (stackable && out.count != 0) item.quantity = std::min(maxstack, out.count);
    if (item.max_durability > 0) item.durability = item.max_durability;
  }
  if ((out.flags & kCubeOutRecharge) != 0) refill_charges(item.stats);

  if (out.count != 0) {
    if ((out.flags & kCubeOutSockets) != 0) {
      add_output_sockets(tables, item, out.count);
    } else if (stackable) {
      item.quantity = std::min(maxstack, out.count);
    }
  }
}

}  // namespace

bool code_is_of_type(const ItemTables& tables, std::string_view code, std::string_view type) {
  if (const BaseItem* base = tables.find_base_item(code);
      base != nullptr && item_is_type(tables, base->type, type))
    return true;
  const BaseItemStats* stats = find_base_stats(tables, code);
  return stats != nullptr && item_is_type(tables, stats->type2, type);
}

std::string random_code_of_type(const ItemTables& tables, std::string_view type, std::int32_t level,
                                bool expansion, rules::Rng& rng) {
  const std::vector<std::string>& codes = tables.base_codes;
  const std::size_t n = codes.size();
  if (n == 0) return {};
  const std::size_t start = internal::draw_below(rng, static_cast<std::int64_t>(n));
  std::vector<const std::string*> kept;
  // Every code but the one just before the start.
  for (std::size_t step = 0; step + 1 < n && kept.size() < kMaxCandidates; ++step) {
    const std::string& code = codes[(start + step) % n];
    const BaseItemStats* stats = find_base_stats(tables, code);
    if (stats == nullptr || !stats->spawnable || !version_usable(stats->version, expansion) ||
        stats->level > level || !code_is_of_type(tables, code, type))
      continue;
    kept.push_back(&code);
  }
  if (kept.empty()) return {};
  return *kept[internal::draw_below(rng, static_cast<std::int64_t>(kept.size()))];
}

bool match_recipe(const ItemTables& tables, const CubeMainRow& row, std::span<const Item> items,
                  std::int32_t difficulty, bool expansion, CubeMatch& out) {
  out = CubeMatch{};
  std::vector<bool> used(items.size(), false);
  for (std::int32_t slot = 0; slot < kInputSlots; ++slot) {
    const CubeInput& in = row.inputs[static_cast<std::size_t>(slot)];
    if ((in.flags & (kCubeInCode | kCubeInType)) == 0) continue;
    const std::int32_t needed = std::max(in.quantity, 1);
    std::int32_t matched = 0;
    bool stackable = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (used[i]) continue;
      const Item& item = items[i];
      const BaseItemStats* stats = find_base_stats(tables, item.code);
      if (stats == nullptr || !item_matches(tables, row, in, slot == 0, item, *stats, difficulty))
        continue;
      used[i] = true;
      ++matched;
      stackable = stackable || stats->stackable;
      if (slot == 0)
        record_match(tables, row, item, static_cast<std::int32_t>(i), *stats, expansion, out);
    }
    if (stackable ? matched < needed : matched != needed) {
      out = CubeMatch{};
      return false;
    }
  }
  out.found = true;
  return true;
}

std::int32_t find_cube_recipe(const ItemTables& tables, std::span<const CubeMainRow> recipes,
                              std::span<const Item> items, std::int32_t difficulty, bool expansion,
                              std::int32_t class_index, CubeMatch& out) {
  out = CubeMatch{};
  if (items.empty()) return -1;
  for (std::size_t r = 0; r < recipes.size(); ++r) {
    const CubeMainRow& row = recipes[r];
    if (!row.enabled || !version_usable(row.version, expansion) || difficulty < row.min_diff ||
        (row.class_index != -1 && row.class_index != class_index) || row.numinputs < 0 ||
        static_cast<std::size_t>(row.numinputs) != items.size() || (row.op >= 1 && row.op <= 14))
      continue;
    if (match_recipe(tables, row, items, difficulty, expansion, out))
      return static_cast<std::int32_t>(r);
  }
  out = CubeMatch{};
  return -1;
}

CubeResult transmute(const ItemTables& tables, const CubeMainRow& row, const CubeMatch& match,
                     std::span<const Item> items, std::int32_t player_level, bool expansion,
                     std::int32_t difficulty, rules::Rng& rng, std::vector<bool>* uniques_made) {
  CubeResult result;
  for (std::size_t o = 0; o < kOutputs; ++o) {
    const CubeOutput& out = row.outputs[o];
    if (out.kind < kCubeKindItemCode) continue;  // none, or a portal
    const std::int32_t index = match.item_index[o];
    const Item* source = index >= 0 && static_cast<std::size_t>(index) < items.size()
                             ? &items[static_cast<std::size_t>(index)]
                             : nullptr;
    const std::int32_t level = output_level(out, match.item_level[o], player_level);
    const bool modify = (out.flags & kCubeOutMod) != 0;
    const bool copy = modify || out.kind == kCubeKindUseItem;

    Item item;
    rules::Rng a;
    rules::Rng b;
    if (copy) {
      if (source == nullptr) continue;
      item = *source;
      if (modify) {
        std::string code;
        if (out.kind == kCubeKindUseItem || out.kind == kCubeKindUseType) {
          code = match.code[o];
        } else if (out.kind == kCubeKindItemCode) {
          code = out.code;
        } else if (out.kind == kCubeKindItemType) {
          code = random_code_of_type(tables, out.code, level, expansion, rng);
        } else {
          code = source->code;
        }
        if (!code.empty()) item.code = std::move(code);
      }
      // One pass of two steps per socketed item and one more; B comes from the first pass.
      for (std::size_t pass = 0; pass <= source->socketed_items.size(); ++pass) {
        rng.next();
        const std::uint32_t second = rng.next();
        if (pass == 0) b = rules::Rng(second);
      }
      a = rules::Rng(item.seed);
      item.counter = 0;
      if (modify) reroll_base_values(tables, item, a);
    } else {
      std::string code;
      if (out.kind == kCubeKindItemCode) {
        code = out.code;
      } else if (out.kind == kCubeKindItemType) {
        code = random_code_of_type(tables, out.code, level, expansion, rng);
      } else {
        code = match.code[o];
      }
      if (code.empty()) continue;
      a = rules::Rng(rng.next());
      b = rules::Rng(rng.next());
      std::int32_t quality = out.quality;
      std::int32_t named = out.named_row;
      if ((out.flags & kCubeOutRegular) != 0 && source != nullptr) {
        quality = source->quality;
        named = quality == kSetQuality ? internal::wrap_add(source->set_row, 1)
                : quality == kUnique   ? internal::wrap_add(source->unique_row, 1)
                                       : 0;
      }
      if (quality != 0 && expansion) {
        quality = allowed_quality(tables, code, quality);
      } else {
        const std::int32_t rolled = roll_quality(tables, code, level, b, !expansion, true);
        quality = quality != 0 ? allowed_quality(tables, code, quality) : rolled;
      }
      std::int32_t flags =
          (out.flags & kCubeOutEthereal) != 0 ? kCreateAlwaysEthereal : kCreateNeverEthereal;
      flags += (out.flags & kCubeOutSockets) != 0 && out.count == 0 ? kCreateSurelySockets
                                                                    : kCreateNoSockets;
      ForcedAffixes forced{};
      for (std::size_t i = 0; i < 3; ++i) {
        if (i < out.prefix_ids.size()) forced[i] = out.prefix_ids[i];
        if (i < out.suffix_ids.size()) forced[3 + i] = out.suffix_ids[i];
      }
      create_item(item, tables, code, level, quality, b, &a, uniques_made, false, difficulty, 0,
                  !expansion, flags, &forced);
      if (named > 0) {
        if (item.quality == kUnique) item.unique_row = named - 1;
        if (item.quality == kSetQuality) item.set_row = named - 1;
      }
      set_replenish_interval(tables, item);
    }
    finish_output(tables, out, item, a, b, result);
    result.items.push_back(std::move(item));
    result.words.emplace_back(b.low, a.low);
    result.done = true;
  }
  return result;
}

}  // namespace krv::game
