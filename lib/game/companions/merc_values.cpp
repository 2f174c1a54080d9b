#include "game/companions/merc_values.hpp"

#include <algorithm>
#include <climits>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/items/equipment_totals.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kDefensePercent = 16;
constexpr std::int32_t kDefensePerLevel = 214;
constexpr std::int32_t kMaxLife = 7;
constexpr std::int32_t kMaxLifePercent = 76;
constexpr std::int32_t kMaxLifePerLevel = 216;

std::int64_t stat_at(const std::array<std::int64_t, 512>& sums, std::int32_t stat) {
  return sums[static_cast<std::size_t>(stat)];
}

// 64-bit sums of hostile stat values may overflow a product: it wraps instead.
std::int64_t wrap_mul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
std::int64_t wrap_add(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

void add_stat_entries(std::array<std::int64_t, 512>& sums, std::span<const StatEntry> entries) {
  for (const StatEntry& e : entries)
    if (e.stat >= 0 && e.stat < 512) sums[static_cast<std::size_t>(e.stat)] += e.value;
}

MercItemTotals Fight::merc_item_stats(const Hero& hero) const {
  MercItemTotals t;
  if (game == nullptr) return t;
  const std::vector<Item>& items = hero.mercenary_items;
  for (const Item& item : items) {
    if (item.storage != 1) continue;
    add_stat_entries(t.stats, item.stats);
    std::vector<std::vector<StatEntry>> socketed;
    socketed.reserve(item.socketed_items.size());
    for (const Item& s : item.socketed_items) {
      socketed.push_back(socketed_item_stats(*game, item, s));
      add_stat_entries(t.stats, socketed.back());
    }
    add_stat_entries(t.stats, set_item_bonus_stats(*game, items, item));

    std::int64_t defense_percent = 0;
    const auto scan = [&](std::span<const StatEntry> list) {
      for (const StatEntry& e : list) {
        if (e.stat == kDefensePercent) defense_percent += e.value;
        if (e.stat == kDefensePerLevel) t.defense_per_level += e.value;
      }
    };
    scan(item.stats);
    for (const auto& list : socketed) scan(list);
    if (item.defence > 0)
      t.defense = wrap_add(t.defense, wrap_mul(item.defence, wrap_add(defense_percent, 100)) / 100);

    if (item.body_slot != 4 && item.body_slot != 5) continue;
    const auto base = game->items.base_items.find(item.code);
    const auto values = game->items.base_item_stats.find(item.code);
    if (base == game->items.base_items.end() || values == game->items.base_item_stats.end())
      continue;
    if (base->second.kind == 2) {
      if (t.weapon == nullptr || item.body_slot == 4) t.weapon = &item;
    } else if (base->second.kind == 1 && values->second.block > 0) {
      t.shield = &item;
    }
  }
  if (t.weapon != nullptr) {
    add_stat_entries(t.weapon_stats, t.weapon->stats);
    for (const Item& s : t.weapon->socketed_items)
      add_stat_entries(t.weapon_stats, socketed_item_stats(*game, *t.weapon, s));
  }
  return t;
}

std::int32_t Fight::merc_cry_stat(std::int32_t stat) const {
  if (game == nullptr || current_hero == nullptr) return 0;
  const SkillEffect& cry = current_hero->mercenary_cry;
  const rules::Skill* row = game->skills.get(cry.skill);
  if (row == nullptr) return 0;
  rules::CalcEnv env;
  env.skill_base_level = [](std::int32_t) { return 0; };
  env.skill_level = [](std::int32_t) { return 0; };
  env.stat_value = [](std::int32_t) { return 0; };
  env.unit_level = current_hero->hireling_values.stats.level;
  std::uint32_t sum = 0;  // formula values add with two's complement wrap
  for (std::size_t i = 0; i < row->aurastat.size(); ++i) {
    if (row->aurastat[i] != stat) continue;
    sum += static_cast<std::uint32_t>(
        rules::eval_calc(game->skills, row->aurastatcalc[i], env, row->id, cry.level, 0));
  }
  return static_cast<std::int32_t>(sum);
}

std::int32_t Fight::merc_max_life() const {
  if (current_hero == nullptr) return 1;
  const MercItemTotals t = merc_item_stats(*current_hero);
  const HirelingStats& h = current_hero->hireling_values.stats;
  const std::int64_t base = h.life;
  const std::int64_t percent = wrap_add(stat_at(t.stats, kMaxLifePercent), merc_cry_stat(kMaxLifePercent));
  std::int64_t life = wrap_mul(h.level, stat_at(t.stats, kMaxLifePerLevel)) / 8;
  life = wrap_add(life, base);
  life = wrap_add(life, wrap_mul(base, percent) / 100);
  life = wrap_add(life, stat_at(t.stats, kMaxLife));
  if (life <= 0) return 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(life, INT32_MAX));
}

}  // namespace krv::game
