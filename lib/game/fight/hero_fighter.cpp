// The hero's fighter values from its stats and equipment, its throw values and its hand items.
#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/skill_predicates.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/monsters/fighter_values.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kWeaponKind = 2;
constexpr std::int32_t kShieldKind = 1;

using StatBlock = Fight::StatBlock;

std::int64_t wrap_add(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

void add_stats(StatBlock& block, const std::vector<StatEntry>& stats, std::int64_t sign) {
  for (const StatEntry& e : stats) {
    if (e.stat < 0 || e.stat > 511) continue;
    auto& slot = block[static_cast<std::size_t>(e.stat)];
    slot = sign > 0 ? wrap_add(slot, e.value) : wrap_add(slot, -std::int64_t{e.value});
  }
}

// The item's own stats and those of its socketed items.
void add_item_and_sockets(const GameData& game, StatBlock& block, const Item& item,
                          std::int64_t sign) {
  add_stats(block, item.stats, sign);
  for (const Item& s : item.socketed_items)
    add_stats(block, socketed_item_stats(game, item, s), sign);
}

bool in_hand(const Item& item) {
  return item.storage == 1 && (item.body_slot == 4 || item.body_slot == 5);
}

std::string_view base_type(const GameData& game, const Item& item) {
  const BaseItem* base = game.items.find_base_item(item.code);
  return base == nullptr ? std::string_view{} : std::string_view{base->type};
}

std::int32_t to32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Stat 59 from 101, or 59 divided by 326.
StatBlock adjusted(const StatBlock& w) {
  StatBlock x = w;
  if (w[101] > 0) {
    x[59] = w[101];
  } else if (w[326] > 1) {
    x[59] = w[59] / w[326];
  }
  return x;
}

std::array<std::int32_t, 2> stat_59_pair(const StatBlock& w) {
  if (w[101] > 0) return {to32(w[101]), 0};
  return {to32(w[59]), to32(w[326])};
}

}  // namespace

rules::Fighter& Fight::hero_fighter(rules::Fighter& result, rules::Fighter* base,
                                    const StatBlock* input,
                                    const std::vector<PassiveStat>* passives, StatBlock* totals,
                                    const Item* only_hand, bool no_throw) const {
  if (game == nullptr || current_hero == nullptr) return result;
  const GameData& data = *game;
  const Hero& h = *current_hero;
  const std::vector<Item>& items = h.character.items;
  StatBlock w{};
  if (input != nullptr) w = *input;
  StatBlock v{};
  const Item* weapon = nullptr;
  const Item* shield = nullptr;
  const Item* slot9 = nullptr;
  for (const Item& item : items) {
    if (!item.is_active()) continue;
    const BaseItem* row = data.items.find_base_item(item.code);
    const bool typed = row != nullptr && data.items.item_types.count(row->type) != 0;
    if (only_hand != nullptr && in_hand(item) && &item != only_hand && row != nullptr &&
        row->kind == kWeaponKind) {
      continue;
    }
    add_stats(w, item.stats, 1);
    for (const Item& s : item.socketed_items) add_stats(w, socketed_item_stats(data, item, s), 1);
    add_stats(w, set_item_bonus_stats(data, items, item), 1);
    if (item.storage != 1) continue;
    if (item.body_slot == 9) slot9 = &item;
    if (!in_hand(item) || !typed) continue;
    const auto stats_row = data.items.base_item_stats.find(item.code);
    if (row->kind == kWeaponKind) {
      if ((weapon == nullptr || item.body_slot == 4) &&
          (only_hand == nullptr || &item == only_hand)) {
        weapon = &item;
      }
    } else if (row->kind == kShieldKind && stats_row != data.items.base_item_stats.end() &&
               stats_row->second.block > 0) {
      shield = &item;
    }
  }
  add_stats(w, set_bonus_stats(data, items, -1), 1);

  bool throwing = false;
  if (!no_throw && weapon != nullptr && is_indexed_stackable(data, *weapon) && h.skill >= 0 &&
      static_cast<std::size_t>(h.skill) < data.skills.rows.size()) {
    const rules::Skill& s = data.skills.rows[static_cast<std::size_t>(h.skill)];
    throwing = s.id == h.skill && s.range == "rng" && !s.itypea1.empty() &&
               item_is_type(data.items, s.itypea1, "thro");
  }
  const std::int32_t first_mastery = throwing ? 345 : 342;

  if (passives != nullptr) {
    std::vector<std::string_view> hand_types;
    for (const Item& item : items) {
      if (in_hand(item)) hand_types.push_back(base_type(data, item));
    }
    const bool two_claws = hand_types.size() == 2 &&
                           item_is_type(data.items, hand_types[0], "h2h") &&
                           item_is_type(data.items, hand_types[1], "h2h");
    const std::string_view weapon_type =
        weapon == nullptr ? std::string_view{} : base_type(data, *weapon);
    std::array<std::int64_t, 4> best{};
    for (const PassiveStat& p : *passives) {
      if (p.stat < 0 || p.stat > 511) continue;
      if (p.item_type.empty()) {
        w[static_cast<std::size_t>(p.stat)] =
            wrap_add(w[static_cast<std::size_t>(p.stat)], p.value);
        continue;
      }
      std::size_t k = 0;
      if (p.stat >= first_mastery && p.stat <= first_mastery + 2) {
        k = static_cast<std::size_t>(p.stat - first_mastery);
      } else if (p.stat == 348) {
        k = 3;
      } else {
        continue;
      }
      bool counts = false;
      if (k <= 2) {
        counts = weapon != nullptr && item_is_type(data.items, weapon_type, p.item_type);
      } else {
        counts =
            two_claws && std::any_of(hand_types.begin(), hand_types.end(), [&](std::string_view t) {
              return item_is_type(data.items, t, p.item_type);
            });
      }
      if (counts) best[k] = std::max<std::int64_t>(best[k], p.value);
    }
    w[342] = wrap_add(w[342], best[0]);
    w[343] = wrap_add(w[343], best[1]);
    w[344] = wrap_add(w[344], best[2]);
    w[348] = wrap_add(w[348], best[3]);
  }

  if (weapon != nullptr) add_item_and_sockets(data, v, *weapon, 1);
  if (totals != nullptr) *totals = w;

  // The base stats of the sheet by stat id, and the sheet's defence and resistances.
  const auto& sheet = h.character.sheet;
  StatBlock base_stats{};
  for (std::size_t i = 0; i <= 30; ++i) base_stats[i] = sheet[i];
  const ClassStats& class_row =
      data.class_stats[static_cast<std::size_t>(std::clamp(h.character.hero_class, 0, 6))];
  const std::int32_t defense = to32(sheet[42]);
  const std::array<std::int32_t, 4> resistances = {to32(sheet[43]), to32(sheet[45]),
                                                   to32(sheet[44]), to32(sheet[46])};
  auto build = [&](rules::Fighter& out, const Item* wpn, const StatBlock& stats,
                   const StatBlock& own, bool thr) {
    const StatBlock x = adjusted(stats);
    rules::weapon_fighter(out, data.items, wpn, shield, x, own, base_stats, class_row, defense,
                          resistances, slot9, thr);
  };
  build(result, weapon, w, v, throwing);

  result.sheet_resistances = {to32(sheet[51]), to32(sheet[53]), to32(sheet[52]), to32(sheet[54]),
                              to32(sheet[47]), to32(sheet[49]), to32(sheet[48]), to32(sheet[50])};
  result.stat_59 = stat_59_pair(w);
  std::string_view wclass;
  if (weapon != nullptr) {
    const auto it = data.items.base_item_stats.find(weapon->code);
    if (it != data.items.base_item_stats.end()) wclass = it->second.wclass;
  }
  result.weapon_class_adjust = class_weapon_value(h.character.hero_class, wclass);
  result.bow = wclass == "bow" ? 1 : 0;

  std::int32_t d = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (h.character.difficulty_bytes[i] < 0) {
      d = static_cast<std::int32_t>(i);
      break;
    }
  }
  std::int64_t penalty = 0;
  if ((h.character.flags & 0x20) != 0) {
    penalty = data.resist_penalty[static_cast<std::size_t>(d)];
  } else {
    penalty = d == 0 ? 0 : (d == 1 ? -20 : -50);
  }
  result.penalty_resistance =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(wrap_add(w[110], penalty), -100, 75));
  result.flag_118 = w[118] > 0 ? 1 : 0;
  result.flag_153 = w[153] > 0 ? 1 : 0;

  if (base != nullptr) {
    StatBlock b0{};
    for (std::size_t i = 0; i < b0.size(); ++i) {
      b0[i] = static_cast<std::int64_t>(static_cast<std::uint64_t>(w[i]) -
                                        static_cast<std::uint64_t>(v[i]));
    }
    const StatBlock c = b0;
    for (const Item& item : items) {
      if (&item == weapon || !in_hand(item) || !item.is_active()) continue;
      const auto row = data.items.base_item_stats.find(item.code);
      const BaseItem* bi = data.items.find_base_item(item.code);
      if (row == data.items.base_item_stats.end() || bi == nullptr) continue;
      if (!item_is_type(data.items, bi->type, "weap")) continue;
      add_item_and_sockets(data, b0, item, -1);
    }
    const StatBlock zero{};
    build(*base, nullptr, b0, zero, false);
    base->stat_59 = stat_59_pair(b0);
    rules::Fighter t;
    build(t, nullptr, c, zero, false);
    result.rating_base_plain = t.rating_base;
    base->rating_base = result.rating_base;
    base->rating_percent = result.rating_percent;
    base->attack_rating = result.attack_rating;
    base->kick_damage_percent = result.kick_damage_percent;
    base->slow_percent = result.slow_percent;
  }
  return result;
}

Fight::ThrowValues Fight::throw_values(const Item* item) const {
  ThrowValues out;
  if (game == nullptr || item == nullptr || !is_indexed_stackable(*game, *item)) return out;
  const auto row = game->items.base_item_stats.find(item->code);
  if (row == game->items.base_item_stats.end()) return out;
  const std::string_view type = base_type(*game, *item);
  out.throwable = 1;
  out.potion = item_is_type(game->items, type, "tpot") ? 1 : 0;
  out.min_damage = row->second.minmisdam;
  out.max_damage = row->second.maxmisdam;
  if (current_hero == nullptr) return out;
  for (const PassiveStat& p : current_hero->passive_stats) {
    if (!item_is_type(game->items, type, p.item_type)) continue;
    if (p.stat == 346) out.best_346 = std::max(out.best_346, p.value);
    if (p.stat == 345) out.best_345 = std::max(out.best_345, p.value);
  }
  return out;
}

const Item* Fight::hand_item(std::int32_t slot) const {
  if (current_hero == nullptr) return nullptr;
  for (const Item& item : current_hero->character.items) {
    if (item.storage != 1 || item.body_slot != slot) continue;
    if ((item.flags & 0x4100) != 0) return nullptr;
    if (game != nullptr && item_is_type(game->items, base_type(*game, item), "tpot"))
      return nullptr;
    return &item;
  }
  return nullptr;
}

}  // namespace krv::game
