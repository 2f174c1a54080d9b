#include "game/companions/merc_values.hpp"

#include <algorithm>
#include <climits>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/data/quest_flags.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/internal/fight_math.hpp"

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

// Formulas of the mercenary's slots see no skills, stats or generator.
rules::CalcEnv quiet_env(const Fight& fight) {
  rules::CalcEnv env = fight.merc_calc_env();
  env.rng = nullptr;
  return env;
}

void add_stat(std::array<std::int64_t, 512>& sums, std::int32_t stat, std::int64_t value) {
  if (stat >= 0 && stat < 512)
    sums[static_cast<std::size_t>(stat)] = wrap_add(sums[static_cast<std::size_t>(stat)], value);
}

using rules::internal::clamp32;

}  // namespace

std::int32_t merc_difficulty(const std::array<std::int8_t, 3>& status) {
  HeroQuestFlags record;
  record.status = status;
  return std::clamp(current_difficulty(record), 0, 2);
}

std::int32_t death_nova_level(std::int32_t skill_level, std::int32_t life_percent) {
  if (life_percent > 10) return 1;
  return std::clamp(skill_level / 2 + 1, 1, 15);
}

void add_stat_entries(std::array<std::int64_t, 512>& sums, std::span<const StatEntry> entries) {
  for (const StatEntry& e : entries) add_stat(sums, e.stat, e.value);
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
  const rules::CalcEnv env = quiet_env(*this);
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
  const std::int64_t percent =
      wrap_add(stat_at(t.stats, kMaxLifePercent), merc_cry_stat(kMaxLifePercent));
  std::int64_t life = wrap_mul(h.level, stat_at(t.stats, kMaxLifePerLevel)) / 8;
  life = wrap_add(life, base);
  life = wrap_add(life, wrap_mul(base, percent) / 100);
  life = wrap_add(life, stat_at(t.stats, kMaxLife));
  const std::int32_t whole = clamp32(life);
  return whole <= 0 ? 1 : whole;
}

rules::Fighter Fight::merc_fighter() const {
  rules::Fighter out;
  if (game == nullptr || current_hero == nullptr) return out;
  const Hero& h = *current_hero;
  const HirelingStats& hv = h.hireling_values.stats;
  const MercItemTotals t = merc_item_stats(h);
  std::array<std::int64_t, 512> s = t.stats;
  if (t.weapon != nullptr) {
    const auto base = game->items.base_items.find(t.weapon->code);
    if (base != game->items.base_items.end() && base->second.two_handed) {
      add_stat(s, 21, hv.damage_min);
      add_stat(s, 22, hv.damage_max);
    }
  }
  add_stat(s, 19, hv.attack_rating);

  const rules::CalcEnv env = quiet_env(*this);
  if (h.mercenary_curse.skill >= 0)
    for (const rules::StatPair& p : skill_stat_lines(h.mercenary_curse, env))
      add_stat(s, p.stat, p.value);
  for (const Hero::StatSlot* list : {&h.mercenary_antidote, &h.mercenary_thawing}) {
    if (list->end_tick == 0) continue;
    for (const Hero::StatValue& p : list->stats) add_stat(s, p.stat, p.value);
  }
  if (h.mercenary) {
    const Motion& m = h.mercenary->motion;
    for (const AuraOn& aura : auras_near(from_subtile_fixed(m.x), from_subtile_fixed(m.y))) {
      if (aura.skill == nullptr) continue;
      for (std::size_t i = 0; i < aura.skill->aurastat.size(); ++i) {
        const std::int32_t stat = aura.skill->aurastat[i];
        if (stat < 0 || stat >= 512 || stat == 6) continue;
        add_stat(s, stat,
                 rules::eval_calc(game->skills, aura.skill->aurastatcalc[i], aura.env,
                                  aura.skill->id, aura.level, 0));
      }
    }
  }

  std::array<std::int64_t, 512> unit{};
  const std::int64_t strength = wrap_add(s[0], hv.strength);
  const std::int64_t dexterity = wrap_add(s[2], hv.dexterity);
  unit[0] = strength;
  unit[2] = dexterity;
  unit[12] = hv.level;
  ClassStats class_row;
  class_row.stat_per_level = 5;
  class_row.to_hit_factor = 35;
  class_row.block_factor = 0;
  class_row.mana_regen = 120;

  std::int64_t d = wrap_add(hv.defence, s[31]);
  d = wrap_add(d, wrap_mul(hv.level, t.defense_per_level) / 8);
  d = wrap_add(d, dexterity / 4);
  d = wrap_add(d, t.defense);
  if (const rules::Skill* self = game->skills.get(h.mercenary_turn.self_skill.skill)) {
    for (std::size_t i = 0; i < self->aurastat.size(); ++i) {
      if (self->aurastat[i] != 171) continue;
      const std::int32_t pct = rules::eval_calc(game->skills, self->aurastatcalc[i], env, self->id,
                                                h.mercenary_turn.self_skill.level, 0);
      d = wrap_add(d, wrap_mul(d, pct) / 100);
    }
  }
  d = wrap_add(d, wrap_mul(d, wrap_add(s[171], merc_cry_stat(171))) / 100);

  const std::int32_t played = merc_difficulty(h.character.difficulty_bytes);
  std::int64_t penalty = 0;
  if ((h.character.flags & 0x20) != 0)
    penalty = game->resist_penalty[static_cast<std::size_t>(played)];
  else
    penalty = played == 0 ? 0 : (played == 1 ? -20 : -50);
  std::array<std::int32_t, 4> handed{};
  std::array<std::int32_t, 4> totals{};
  std::array<std::int32_t, 4> maxima{};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::int64_t total = wrap_add(wrap_add(s[39 + 2 * k], hv.resistance), penalty);
    const std::int64_t top = wrap_add(75, s[40 + 2 * k]);
    const std::int64_t cap = top >= 96 ? 95 : top;
    // A cap below -100 would cross the bounds: the floor wins.
    handed[k] = clamp32(std::max<std::int64_t>(-100, std::min(total, cap)));
    totals[k] = clamp32(total);
    maxima[k] = clamp32(std::min<std::int64_t>(top, 95));
  }

  rules::weapon_fighter(out, game->items, t.weapon, t.shield, s, t.weapon_stats, unit, class_row,
                        clamp32(d), handed, nullptr, false);
  out.resist_total = totals;
  out.resist_max = maxima;
  out.ignore_defense = 0;
  out.defense_cut_percent = 0;
  out.demon_rating_bonus = 0;
  out.undead_rating_bonus = 0;
  out.attack_rate = clamp32(s[68]);
  out.block_chance = 0;
  const std::int32_t merc_class = h.mercenary ? h.mercenary->class_id : -1;
  if (t.shield != nullptr && merc_class != 359) {
    const auto row = game->items.base_item_stats.find(t.shield->code);
    if (row != game->items.base_item_stats.end())
      out.block_chance =
          clamp32(std::clamp<std::int64_t>(wrap_add(row->second.block, s[20]), 0, 75));
  }
  return out;
}

}  // namespace krv::game
