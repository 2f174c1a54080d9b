#include "game/items/object_rules.hpp"

#include <algorithm>
#include <stdexcept>

#include "fmt/format.h"
#include "game/items/internal/arith.hpp"

namespace krv::game {

using internal::saturate;
using internal::wrap_add;
using internal::wrap_mul;
using internal::wrap_sub;

namespace {

constexpr std::array<const char*, 6> kNewGems = {"gcw", "gcr", "gcg", "gcb", "gcy", "gcv"};
constexpr std::int32_t kRandomCodeTries = 6;

bool in_rect(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t w,
             std::int64_t h) {
  return x >= left && x < left + w && y >= top && y < top + h;
}

}  // namespace

std::string chest_treasure_class_name(std::int32_t act, std::int32_t difficulty, std::int32_t level,
                                      std::int32_t low, std::int32_t high) {
  const std::int64_t third = (std::abs(std::int64_t{high} - low) + 1) / 3;
  char letter = 'B';
  if (level < low + third)
    letter = 'A';
  else if (level >= low + 2 * third)
    letter = 'C';
  static constexpr std::array<const char*, 3> kSuffixes = {"", " (N)", " (H)"};
  return fmt::format("Act {}{} Chest {}", std::clamp(act, 0, 4) + 1,
                     kSuffixes[static_cast<std::size_t>(std::clamp(difficulty, 0, 2))], letter);
}

std::vector<std::pair<std::int32_t, std::int32_t>> shrine_effect_stats(const ShrineRow& row,
                                                                       std::int32_t value) {
  // clang-format off
  switch (row.code) {
    case 6: return {{171, row.arg0}};
    case 7: return {{19, saturate(std::int64_t{value} * row.arg0 / 100)}, {25, row.arg1}};
    case 8: return {{39, row.arg0}};
    case 9: return {{43, row.arg0}};
    case 10: return {{41, row.arg0}};
    case 11: return {{45, row.arg0}};
    case 12: return {{127, 2}};
    case 13: return {{27, row.arg0}};
    case 14: return {{28, 1000}};
    case 15: return {{85, row.arg0}};
    default: return {};
  }
  // clang-format on
}

void apply_shrine_effect(const ShrineRow& row, std::int64_t& life, std::int64_t max_life,
                         std::int64_t& mana, std::int64_t max_mana) {
  switch (row.code) {
    case 1:
      life = max_life;
      mana = max_mana;
      break;
    case 2:
      life = max_life;
      break;
    case 3:
      mana = max_mana;
      break;
    case 4: {
      const std::int64_t c = row.arg0 * (life / 256) / 100 * 256;
      life -= c;
      mana += row.arg1 * c / 100;
      break;
    }
    case 5: {
      const std::int64_t c = row.arg0 * mana / 100;
      mana -= c;
      life += c * row.arg1 / 100;
      break;
    }
    default:
      break;
  }
}

std::int32_t bonus_amount(std::int32_t base, std::int32_t percent, std::int32_t amount,
                          bool fixed) {
  if (fixed) return amount;
  return saturate(std::int64_t{amount} + base + std::int64_t{base} * percent / 100);
}

bool refill_pools(std::array<Pool, 3>& pools) {
  bool any = false;
  for (Pool& p : pools) {
    if (p.value >= p.max) continue;
    any = true;
    p.value = std::min(p.max, p.value + p.max * 128 / 256);
  }
  return any;
}

std::string gem_shrine(const ItemTables& items, std::vector<Item>& items_carried, rules::Rng& rng) {
  for (Item& item : items_carried) {
    if (item.storage != 0 || item.page != 1) continue;
    const auto stats = items.base_item_stats.find(item.code);
    if (stats == items.base_item_stats.end()) continue;
    const std::string& better = stats->second.better_gem;
    if (better.empty() || better == "non") continue;
    item.code = better;
    return {};
  }
  return kNewGems[rng.next() % kNewGems.size()];
}

std::int32_t object_operate_result(std::int32_t kind, bool a, bool b, bool c) {
  if (kind == 0 || (kind == 6 && c)) return 2;
  if (kind != 2 && kind != 5) return -1;
  if (b) return 4;
  if (a) return kind == 5 ? -1 : 5;
  return 0;
}

bool object_touches_rect(std::int32_t shape, std::int32_t x, std::int32_t y, std::int32_t cx,
                         std::int32_t cy, std::int32_t w, std::int32_t h) {
  if (shape < 1 || shape > 5) return false;
  const std::int64_t left = std::int64_t{cx} - w / 2;
  const std::int64_t top = std::int64_t{cy} - h / 2;
  if (shape == 2 || shape == 4) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        if (in_rect(x + dx, y + dy, left, top, w, h)) return true;
      }
    }
    return false;
  }
  static constexpr std::array<std::array<std::int64_t, 2>, 5> kCross = {
      {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  return std::any_of(kCross.begin(), kCross.end(), [&](const std::array<std::int64_t, 2>& d) {
    return in_rect(x + d[0], y + d[1], left, top, w, h);
  });
}

std::int32_t chance_amount(std::int64_t v, std::int32_t b, std::int32_t c, std::int32_t d,
                           rules::Rng& rng) {
  const std::int32_t lo = std::max<std::int32_t>(1, static_cast<std::int32_t>(v >> 5));
  const std::int32_t hi =
      std::max<std::int32_t>(wrap_add(lo, 1), static_cast<std::int32_t>(v >> 3));
  const std::int64_t f = rng.below(b >> 2);
  const std::int64_t roll = rng.next() % 100;
  const std::int64_t gate = std::max<std::int64_t>(
      65, 2 * ((f + b) % 256) - 2 * std::int64_t{b} - 10 * (c >> 1) - std::int64_t{d} + 125);
  if (roll >= gate) return 0;
  const std::int32_t span = wrap_add(wrap_sub(hi, lo), 256);
  if (span < 1) return lo;
  return wrap_add(lo, static_cast<std::int32_t>(rng.below(span)));
}

std::int32_t level_kind_for(std::int32_t kind, std::int32_t level) {
  if (kind == 8 && level > 74) return 2;
  if (kind == 3) return level >= 40 || level == 25 ? 3 : 2;
  if (kind == 1 || kind == 4) return level < 40 ? 2 : kind;
  return kind;
}

std::int32_t class_group_of(std::span<const std::int32_t> ids, std::int32_t flag) {
  struct Group {
    std::int32_t first;
    std::int32_t last;
  };
  static constexpr std::array<Group, 5> kGroups = {
      {{170, 173}, {274, 277}, {379, 382}, {383, 386}, {387, 390}}};
  for (const std::int32_t id : ids) {
    if (flag == 1 && id >= 96 && id <= 100) return 96;
    if (flag != 1 && id >= 5 && id <= 9) return 5;
    if (id < 0) continue;
    if (id <= 3) return 0;
    for (const Group& g : kGroups) {
      if (id >= g.first && id <= g.last) return g.first;
    }
  }
  return flag != 0 ? 234 : -1;
}

std::string random_code_for_level(const ItemTables& items, bool second_list, std::int32_t value,
                                  rules::Rng& rng) {
  const std::int32_t v = std::max(1, value);
  const std::int32_t d = v < 40 ? 0 : v < 75 ? 1 : v < 103 ? 2 : v < 109 ? 3 : v < 137 ? 4 : 0;
  const auto& list = items.spawnable_codes[second_list ? 1 : 0];
  const auto stats_of = [&](const std::string& code) -> const BaseItemStats& {
    const auto it = items.base_item_stats.find(code);
    if (it == items.base_item_stats.end())
      throw std::out_of_range("invalid unordered_map<K, T> key");
    return it->second;
  };
  std::string pick;
  const std::int32_t tries = second_list ? kRandomCodeTries : 1;
  for (std::int32_t attempt = 0; attempt < tries; ++attempt) {
    std::vector<const std::string*> candidates;
    for (const std::string& code : list) {
      const BaseItemStats& s = stats_of(code);
      if (s.level > v) continue;
      const std::int32_t g = s.rarity;
      if (d < g && g - d > 0 && rng.below(g - d) != 0) continue;
      candidates.push_back(&code);
    }
    if (candidates.empty()) return {};
    pick = *candidates[rng.below(static_cast<std::int32_t>(candidates.size()))];
    if (!second_list || (stats_of(pick).bitfield1 & 2) != 0) return pick;
  }
  return pick;
}

}  // namespace krv::game
