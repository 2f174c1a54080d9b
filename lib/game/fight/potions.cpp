// Potions over time, the hero's and the mercenary's regeneration, and the party cure.
#include "game/fight/potions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/fight/fight.hpp"

#include "game/data/text_table.hpp"

#include "game/companions/merc_values.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/items/equipment.hpp"
#include "game/items/potions.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

constexpr std::size_t kLife = 6;
constexpr std::size_t kMaxLife = 7;
constexpr std::size_t kMana = 8;
constexpr std::size_t kMaxMana = 9;
constexpr std::size_t kMaxStamina = 11;
constexpr std::size_t kEnergy = 1;
constexpr std::size_t kVitality = 3;
// Sheet slots of the equipment totals of stats 0 to 3.
constexpr std::size_t kItemStatTotals = 55;
constexpr std::int32_t kMercLifeRegen = 74;
constexpr std::int64_t kWholeLimit = std::int64_t{1} << 62;

std::uint32_t frames_ms(std::int32_t frames) { return static_cast<std::uint32_t>(frames) * 40u; }

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Products of hostile 64-bit values wrap instead of overflowing.
std::int64_t wrap_mul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t sat_add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b < 0 ? INT64_MIN : INT64_MAX;
  return r;
}

// The whole part of an accumulator, truncated toward zero; the accumulator keeps the fraction.
std::int64_t take_whole(double& accumulator) {
  if (!std::isfinite(accumulator)) {
    accumulator = 0.0;
    return 0;
  }
  const double whole = std::trunc(accumulator);
  accumulator -= whole;
  return static_cast<std::int64_t>(
      std::clamp(whole, -static_cast<double>(kWholeLimit), static_cast<double>(kWholeLimit)));
}

std::int32_t rounded_rate(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(
      std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

std::vector<Fight::Hero::StatValue> slot_stats(const PotionEffect& record) {
  std::vector<Fight::Hero::StatValue> out;
  out.reserve(record.stats.size());
  for (const auto& [stat, value] : record.stats) out.push_back({stat, value});
  return out;
}

void start_slot(Fight::Hero::StatSlot& slot, const PotionEffect& record, std::uint32_t tick) {
  slot.stats = slot_stats(record);
  slot.end_tick = std::max(slot.end_tick, tick) + frames_ms(std::max(record.len, 0));
}

bool is_potion_type(const ItemTables& items, std::string_view code) {
  const BaseItem* base = items.find_base_item(code);
  if (base == nullptr) return false;
  return item_is_type(items, base->type, "hpot") || item_is_type(items, base->type, "apot") ||
         item_is_type(items, base->type, "wpot");
}

const Item* belt_item(const std::vector<Item>& items, std::int32_t slot) {
  for (const Item& item : items)
    if (item.storage == 2 && item.x == slot) return &item;
  return nullptr;
}

const PotionEffect* potion_record(const GameData& game, std::string_view code) {
  const auto it = game.items.potions.find(std::string(code));
  return it == game.items.potions.end() ? nullptr : &it->second;
}

std::int32_t cof_or_fallback(std::int32_t primary, std::int32_t fallback) {
  return std::max(primary != 0 ? primary : fallback, 1);
}

}  // namespace

std::int32_t merc_regen_rate(std::int32_t life) {
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{life} * 256 / 2000));
}

void Fight::drink_potion(std::string_view code, std::uint32_t tick) {
  if (code.empty() || game == nullptr || current_hero == nullptr) return;
  const PotionEffect* record = potion_record(*game, code);
  if (record == nullptr) return;
  Hero& h = *current_hero;
  auto& sheet = h.character.sheet;

  if (record->poison)
    std::erase_if(h.potions, [](const Hero::PotionEffect& e) { return e.poison != 0; });
  if (record->cold) h.chill_end = 0;
  if (record->poison || record->cold)
    start_slot(record->poison ? h.antidote : h.thawing, *record, tick);
  if (record->stamina != 0)
    h.stamina = {record->stamina, tick + frames_ms(std::max(record->len, 1))};

  if (!record->poison && !record->cold && record->stamina == 0) {
    if (record->rejuvenation) {
      const std::int64_t max_life = sheet[kMaxLife];
      const std::int64_t max_mana = sheet[kMaxMana];
      sheet[kLife] =
          std::min(max_life, sat_add(sheet[kLife], wrap_mul(record->life, max_life) / 100));
      sheet[kMana] =
          std::min(max_mana, sat_add(sheet[kMana], wrap_mul(record->mana, max_mana) / 100));
    } else {
      const bool life = record->life > 0;
      const std::size_t stat = life ? kVitality : kEnergy;
      const std::int64_t total = sat_add(sheet[stat], sheet[kItemStatTotals + stat]);
      const std::int32_t amount = potion_heal_amount(
          life ? record->life : record->mana, h.character.hero_class, life, clamp32(total), h.rng);
      const auto runs = [life](const Hero::PotionEffect& e) {
        return e.poison == 0 && (life ? e.life_per_ms : e.mana_per_ms) > 0;
      };
      auto it = std::find_if(h.potions.begin(), h.potions.end(), runs);
      if (it == h.potions.end()) it = h.potions.insert(h.potions.end(), Hero::PotionEffect{});
      const std::uint32_t remaining = it->end_tick > tick ? (it->end_tick - tick) / 40 : 0;
      const std::int32_t frames = std::max(record->len, 1);
      double& rate = life ? it->life_per_ms : it->mana_per_ms;
      rate = merge_heal_rate(rounded_rate(rate * 40.0), static_cast<std::int32_t>(remaining),
                             amount, frames) /
             40.0;
      it->end_tick = tick + (static_cast<std::uint32_t>(frames) + remaining) * 40u;
    }
  }
  if (sound_queue != nullptr)
    sound_queue->add_named_at("item_potion_drink", tick, from_subtile_fixed(h.motion.x),
                              from_subtile_fixed(h.motion.y));
}

void Fight::drink_belt_potion(std::int32_t slot, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || hero_dead()) return;
  std::vector<Item>& items = current_hero->character.items;
  const Item* item = belt_item(items, slot);
  // The record is looked up before the item is used up: a code without one keeps its item.
  if (item == nullptr || potion_record(*game, item->code) == nullptr) return;
  const std::array<std::string, 1> usable = {item->code};
  drink_potion(use_belt_item(usable, items, slot), tick);
}

void Fight::drink_item_potion(std::int32_t item_id, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || hero_dead()) return;
  std::vector<Item>& items = current_hero->character.items;
  const auto it = std::find_if(items.begin(), items.end(),
                               [item_id](const Item& i) { return i.id == item_id; });
  if (it == items.end() || potion_record(*game, it->code) == nullptr) return;
  const std::array<std::string, 1> usable = {it->code};
  drink_potion(use_item_by_id(usable, items, item_id), tick);
}

void Fight::merc_drink_potion(std::string_view code, std::uint32_t tick) {
  if (code.empty() || game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  if (!h.mercenary) return;
  const PotionEffect* record = potion_record(*game, code);
  if (record == nullptr) return;
  Monster& merc = *h.mercenary;

  if (record->poison) {
    h.mercenary_poison_slot.end_tick = 0;
    h.mercenary_poison_slot.accumulator = 0.0;
  }
  if (record->poison || record->cold)
    start_slot(record->poison ? h.mercenary_antidote : h.mercenary_thawing, *record, tick);

  if (record->rejuvenation) {
    const std::int64_t max_life = merc_max_life();
    merc.life =
        clamp32(std::min(max_life, std::int64_t{merc.life} + max_life * record->life / 100));
  } else if (record->life > 0) {
    const std::int32_t frames = std::max(record->len, 1);
    const MercItemTotals items = merc_item_stats(h);
    const std::int32_t amount =
        potion_heal_amount(record->life, -1, true, clamp32(items.stats[kVitality]), merc.rng);
    Hero::TimedRate& healing = h.mercenary_healing;
    const double remaining =
        tick < healing.end_tick ? static_cast<double>(healing.end_tick - tick) * healing.rate : 0.0;
    healing.end_tick = std::max(healing.end_tick, tick) + frames_ms(frames);
    const std::uint32_t span = healing.end_tick - tick;
    healing.rate = span == 0 ? 0.0 : (remaining + amount / 256) / static_cast<double>(span);
    if (merc.life > 0) merc.stats.regen = merc_regen_rate(h.hireling_values.stats.life);
  }
  if (sound_queue != nullptr)
    sound_queue->add_named_at("item_potion_drink", tick, from_subtile_fixed(merc.motion.x),
                              from_subtile_fixed(merc.motion.y));
}

void Fight::give_belt_potion_to_merc(std::int32_t slot, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || hero_dead()) return;
  Hero& h = *current_hero;
  if (!h.mercenary || h.mercenary->life <= 0) return;
  std::vector<Item>& items = h.character.items;
  const Item* item = belt_item(items, slot);
  if (item == nullptr || !is_potion_type(game->items, item->code) ||
      potion_record(*game, item->code) == nullptr)
    return;
  const std::array<std::string, 1> usable = {item->code};
  merc_drink_potion(use_belt_item(usable, items, slot), tick);
}

bool Fight::give_potion_to_merc(std::string_view code, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || hero_dead()) return false;
  const Hero& h = *current_hero;
  if (!h.mercenary || h.mercenary->life <= 0) return false;
  if (potion_record(*game, code) == nullptr || !is_potion_type(game->items, code)) return false;
  merc_drink_potion(code, tick);
  return true;
}

void Fight::hero_regen(std::uint32_t now, std::uint32_t previous) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  auto& sheet = h.character.sheet;
  // A previous tick after now counts no time.
  if (previous > now) previous = now;

  double life_sum = 0.0;
  double mana_sum = 0.0;
  for (const Hero::PotionEffect& e : h.potions) {
    const std::uint32_t d = std::min(e.end_tick, now) - std::min(e.end_tick, previous);
    life_sum += static_cast<double>(d) * e.life_per_ms;
    mana_sum += static_cast<double>(d) * e.mana_per_ms;
  }
  std::erase_if(h.potions, [now](const Hero::PotionEffect& e) { return e.end_tick <= now; });

  const std::uint32_t frames = now / 40 - previous / 40;
  h.life_accumulator +=
      static_cast<double>(h.life_regen) * static_cast<double>(now - previous) / 40.0 + life_sum;
  const std::size_t cls = static_cast<std::size_t>(std::clamp(h.character.hero_class, 0, 6));
  const std::int32_t mana_rate =
      regen_rate(clamp32(sheet[kMaxMana]), game->class_stats[cls].mana_regen, h.mana_regen_percent,
                 h.mana_regen_base, h.no_mana_regen != 0);
  h.mana_accumulator += static_cast<double>(mana_rate) * static_cast<double>(frames) + mana_sum;

  if (h.mercenary && h.mercenary->life > 0) {
    Monster& merc = *h.mercenary;
    Hero::TimedRate& poison = h.mercenary_poison_slot;
    if (previous < poison.end_tick) {
      poison.accumulator +=
          static_cast<double>(std::min(poison.end_tick, now) - previous) * poison.rate;
      h.mercenary_poison = clamp32(sat_add(h.mercenary_poison, take_whole(poison.accumulator)));
    }
    Hero::TimedRate& healing = h.mercenary_healing;
    if (previous < healing.end_tick) {
      healing.accumulator +=
          static_cast<double>(std::min(healing.end_tick, now) - previous) * healing.rate;
      const std::int64_t gain = take_whole(healing.accumulator);
      merc.life = clamp32(std::min<std::int64_t>(sat_add(merc.life, gain), merc_max_life()));
    }
  }

  if (h.mercenary && h.mercenary->stats.regen > 0 && h.mercenary->life > 0) {
    Monster& merc = *h.mercenary;
    const MercItemTotals items = merc_item_stats(h);
    // Beyond these bounds one step already reaches the cap or 0, so clamping changes nothing.
    constexpr std::int64_t kStepLimit = std::int64_t{1} << 42;
    const std::int64_t step =
        std::clamp(sat_add(merc.stats.regen, items.stats[kMercLifeRegen]), -kStepLimit, kStepLimit);
    const std::int64_t cap = std::int64_t{merc_max_life()} * 256;
    const Level* here = level();
    const bool town = here == nullptr || rules::is_town_level(here->id);
    std::int64_t exact = std::int64_t{merc.life} * 256 - merc.life_frac;
    for (std::uint32_t k = 0; k < frames && merc.stats.regen > 0 && exact > 0; ++k) {
      if (step == 0) {
        merc.stats.regen = 0;
        break;
      }
      // Below one point in town a drain stops for good: nothing changes in later frames either.
      if (step < 0 && exact < 256 && town) break;
      exact += step;
      if (exact > cap) {
        merc.stats.regen = 0;
        exact = cap;
      }
      exact = std::max<std::int64_t>(exact, 0);
    }
    const std::int64_t life = (exact + 255) / 256;
    merc.life = clamp32(life);
    merc.life_frac = clamp32(life * 256 - exact);
    if (exact <= 0) {
      merc.mode = "DT";
      merc.motion.mode_start_tick = now;
      merc.motion.moving = false;
      merc.path.clear();
      const CofInfo& cof = unit_cof(*game, merc.graphics, "DT");
      const auto n = static_cast<std::uint32_t>(cof_or_fallback(cof.anim_frames, cof.cof_frames));
      const auto s = cof_or_fallback(cof.anim_speed, cof.cof_speed);
      merc.mode_end_tick = now + n * static_cast<std::uint32_t>(10240 / s);
    }
  }

  if (const std::int64_t delta = take_whole(h.life_accumulator); delta < 0) {
    sheet[kLife] =
        std::max(sat_add(sheet[kLife], delta), std::min<std::int64_t>(sheet[kLife], 256));
  } else if (delta > 0) {
    sheet[kLife] = std::max(sheet[kLife], std::min(sat_add(sheet[kLife], delta), sheet[kMaxLife]));
  }
  if (const std::int64_t delta = take_whole(h.mana_accumulator); delta != 0)
    sheet[kMana] = std::max(sheet[kMana], std::min(sat_add(sheet[kMana], delta), sheet[kMaxMana]));
}

bool Fight::cure_party(std::uint32_t tick, bool quiet) {
  if (current_hero == nullptr) return false;
  Hero& h = *current_hero;
  bool changed = tick < h.curse.end_tick;
  const std::size_t before = h.potions.size();
  std::erase_if(h.potions, [](const Hero::PotionEffect& e) { return e.poison != 0; });
  changed = changed || h.potions.size() != before;
  h.curse = SkillEffect{};
  if (h.mercenary && h.mercenary->life > 0) {
    Monster& merc = *h.mercenary;
    if (!quiet)
      changed =
          changed || tick < h.mercenary_curse.end_tick || tick < h.mercenary_poison_slot.end_tick;
    const std::int32_t max_life = merc_max_life();
    changed = changed || merc.life < max_life;
    merc.life = max_life;
    h.mercenary_curse = SkillEffect{};
    h.mercenary_poison_slot.end_tick = 0;
    h.mercenary_poison_slot.accumulator = 0.0;
  }
  for (Hero::Pet& pet : h.pets) {
    Monster& m = pet.monster;
    if (m.life <= 0 || m.removed) continue;
    changed = changed || m.life < m.stats.life;
    m.life = m.stats.life;
  }
  return changed;
}

std::array<std::int64_t, 35> Fight::hero_base_vitals() const {
  std::array<std::int64_t, 35> v{};
  if (current_hero == nullptr) return v;
  const Hero& h = *current_hero;
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = i <= 30 ? h.character.sheet[i] : h.stat_totals[i];
  const std::array<std::size_t, 3> maxima = {kMaxLife, kMaxMana, kMaxStamina};
  for (std::size_t k = 0; k < maxima.size(); ++k)
    v[maxima[k]] = static_cast<std::int64_t>(static_cast<std::uint64_t>(v[maxima[k]]) -
                                             static_cast<std::uint64_t>(h.percent_bonuses[k]) -
                                             static_cast<std::uint64_t>(h.flat_additions[k]));
  return v;
}

}  // namespace krv::game
