// The current hero's derived combat values, rebuilt once a tick from what holds at that tick.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_bonuses.hpp"
#include "game/fight/calc_env.hpp"
#include "game/fight/equipment_sheet.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/hero_death.hpp"
#include "game/items/equipment.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

using Stats = std::array<std::int64_t, 512>;

using rules::internal::add32;
using rules::internal::add_sat;
using rules::internal::clamp32;
using rules::internal::mul_sat;

// Table sums may reach the int64 limits: differences hold there instead of overflowing.
std::int64_t sat_sub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r))
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return r;
}

// The throw values of a hand in the order the skill lines read them.
rules::WeaponSlot weapon_slot(const Fight::ThrowValues& t) {
  return {t.throwable != 0, t.potion != 0, t.min_damage, t.max_damage, t.best_346, t.best_345};
}

bool usable(std::int32_t id) { return id >= 0 && id < 512; }

void add_stat(Stats& stats, std::int32_t id, std::int64_t value) {
  auto& slot = stats[static_cast<std::size_t>(id)];
  slot = add_sat(slot, value);
}

const rules::Skill* skill_row(const GameData& game, std::int32_t id) {
  const auto& rows = game.skills.rows;
  if (id < 0 || static_cast<std::size_t>(id) >= rows.size()) return nullptr;
  const rules::Skill& row = rows[static_cast<std::size_t>(id)];
  return row.id == id ? &row : nullptr;
}

// The six aura stat values of the row at the level.
std::array<std::int32_t, 6> aura_values(const GameData& game, const rules::Skill& row,
                                        std::int32_t level, const rules::CalcEnv& env) {
  std::array<std::int32_t, 6> v{};
  for (std::size_t k = 0; k < 6; ++k)
    v[k] = rules::eval_calc(game.skills, row.aurastatcalc[k], env, row.id, level, 0);
  return v;
}

// A monster's aura formulas know nothing of any hero: every hook answers 0.
rules::CalcEnv monster_env(std::int32_t level) {
  rules::CalcEnv env;
  env.skill_base_level = [](std::int32_t) { return 0; };
  env.skill_level = [](std::int32_t) { return 0; };
  env.stat_value = [](std::int32_t) { return 0; };
  env.unit_level = level;
  return env;
}

struct NamedAura {
  std::string name;
  const rules::Skill* skill = nullptr;
  std::int32_t aura_level = 0;
  std::int32_t monster_level = 0;
};

}  // namespace

void store_totals(HeroCharacter& c, const EquipmentTotals& t) {
  const std::array<std::int64_t, 33> values = {
      t.experience,
      t.defence,
      t.fire_resistance,
      t.cold_resistance,
      t.lightning_resistance,
      t.poison_resistance,
      t.max_fire_resistance,
      t.max_cold_resistance,
      t.max_lightning_resistance,
      t.max_poison_resistance,
      t.raw_fire_resistance,
      t.raw_cold_resistance,
      t.raw_lightning_resistance,
      t.raw_poison_resistance,
      t.strength,
      t.energy,
      t.dexterity,
      t.vitality,
      t.stat4,
      t.stat5,
      t.life,
      t.max_life,
      t.mana,
      t.max_mana,
      t.stamina,
      t.max_stamina,
      t.life_percent,
      t.mana_percent,
      t.item_max_life,
      t.item_max_mana,
      t.item_max_stamina,
      t.fight_record_a,
      t.fight_record_b,
  };
  std::copy(values.begin(), values.end(), c.sheet.begin() + 41);
  std::fill(c.sheet.begin() + 41 + values.size(), c.sheet.end(), 0);
}

namespace {}  // namespace

void Fight::update_fighters(std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& hero = *current_hero;
  HeroCharacter& ch = hero.character;
  auto& sheet = ch.sheet;
  const float hx = from_subtile_fixed(hero.motion.x);
  const float hy = from_subtile_fixed(hero.motion.y);

  // 1. Timed skills that ended.
  std::erase_if(hero.timed_skills, [tick](const TimedSkill& s) { return s.end_tick <= tick; });

  // 2. Equipment totals with the passive skill stats.
  Stats stats{};
  const rules::CalcEnv env = calc_env();
  const std::vector<rules::PassiveStat> passives = rules::passive_skill_stats(game->skills, env);
  {
    HeroStatRecord base{};
    std::copy(sheet.begin(), sheet.begin() + base.size(), base.begin());
    std::vector<ExtraStat> extras;
    extras.reserve(passives.size());
    for (const rules::PassiveStat& p : passives)
      extras.push_back({p.stat, p.value, p.item_type.empty() ? 0u : 1u});
    store_totals(ch, equipment_totals(*game, ch.class_data, ch.items, base, extras));
  }
  hero.state_flags = {};

  // 3. Timed skills, with the mark slot while it runs.
  std::vector<TimedSkill> timed = hero.timed_skills;
  if (tick < hero.mark.end_tick)
    timed.push_back({hero.mark.skill, hero.mark.level, hero.mark.end_tick});
  for (const TimedSkill& entry : timed) {
    const rules::Skill* s = skill_row(*game, entry.skill);
    if (s == nullptr) continue;
    if (s->srvdofunc == 47) {
      for (std::size_t k = 0; k < 5; ++k) {
        const std::int32_t id = s->passivestat[k];
        if (!usable(id) || id == 6) continue;
        add_stat(stats, id,
                 rules::eval_calc(game->skills, s->passivecalc[k], env, s->id, entry.level, 0));
      }
    } else {
      for (std::size_t k = 0; k < 6; ++k) {
        const std::int32_t id = s->aurastat[k];
        if (!usable(id) || id == 6) continue;
        const std::int32_t v =
            rules::eval_calc(game->skills, s->aurastatcalc[k], env, s->id, entry.level, 0);
        add_stat(stats, id, v);
        if (id == 68) add_stat(stats, 69, v);
      }
    }
  }

  // 4. Monster auras reaching the hero, one per aura name at its highest level.
  std::vector<NamedAura> named;
  const bool dead = hero_dead();
  const std::int32_t hsx = subtile_of_fixed(hero.motion.x);
  const std::int32_t hsy = subtile_of_fixed(hero.motion.y);
  for (const Monster& m : monsters) {
    if (m.life < 1 || m.removed || m.aura_skill == 0 || m.aura_level < 1) continue;
    const rules::Skill* s = skill_row(*game, m.aura_skill);
    if (s == nullptr || (s->srvdofunc != 66 && s->srvdofunc != 81)) continue;
    const rules::CalcEnv menv = monster_env(m.stats.level);
    const std::int32_t r =
        rules::eval_calc(game->skills, s->aurarangecalc, menv, s->id, m.aura_level, 0);
    const std::int32_t dx = hsx - subtile_of_fixed(m.motion.x);
    const std::int32_t dy = hsy - subtile_of_fixed(m.motion.y);
    if (r <= 0 || !rules::within_radius(dx, dy, r)) continue;
    if (!may_target_spot(s->aurafilter, hx, hy, dead, m.side == 2, from_subtile_fixed(m.motion.x),
                         from_subtile_fixed(m.motion.y)))
      continue;
    std::string name = !s->auratargetstate.empty() ? s->auratargetstate
                       : !s->aurastate.empty()     ? s->aurastate
                                                   : std::to_string(s->id);
    auto it = std::find_if(named.begin(), named.end(),
                           [&](const NamedAura& a) { return a.name == name; });
    if (it == named.end())
      named.push_back({std::move(name), s, m.aura_level, m.stats.level});
    else if (it->aura_level < m.aura_level)
      *it = {std::move(name), s, m.aura_level, m.stats.level};
  }
  for (const NamedAura& a : named) {
    const std::array<std::int32_t, 6> values =
        aura_values(*game, *a.skill, a.aura_level, monster_env(a.monster_level));
    for (const rules::StatPair& p : rules::collect_stat_pairs(a.skill->aurastat, values, -50))
      if (p.stat == 67 || p.stat == 68 || p.stat == 69) add_stat(stats, p.stat, p.value);
  }

  // 5. Friendly auras.
  const std::vector<AuraOn> friendly = auras_near(hx, hy);
  for (const AuraOn& a : friendly) {
    if (a.skill == nullptr) continue;
    const std::array<std::int32_t, 6> values = aura_values(*game, *a.skill, a.level, a.env);
    for (const rules::StatPair& p : rules::collect_stat_pairs(a.skill->aurastat, values, -50))
      if (usable(p.stat) && p.stat != 6) add_stat(stats, p.stat, p.value);
  }

  // 6. The curse slot.
  const bool cursed = tick < hero.curse.end_tick;
  if (cursed)
    for (const rules::StatPair& p : skill_stat_lines(hero.curse, env))
      if (usable(p.stat) && p.stat != 6) add_stat(stats, p.stat, p.value);

  // 7. Potion and shrine slots.
  if (tick < hero.stamina.end_tick) add_stat(stats, 28, hero.stamina.bonus);
  for (const Hero::StatSlot* slot : {&hero.antidote, &hero.thawing})
    if (tick < slot->end_tick)
      for (const Hero::StatValue& p : slot->stats)
        if (usable(p.stat)) add_stat(stats, p.stat, p.value);
  const bool shrine_runs = tick < hero.shrine.end_tick;
  if (shrine_runs)
    for (const Hero::StatValue& p : hero.shrine.stats)
      if (usable(p.stat)) add_stat(stats, p.stat, p.value);

  // 8. Maximum life, mana and stamina. D and F carry what the last tick added, so repeating
  // a tick changes nothing.
  for (std::size_t i = 0; i < 3; ++i) {
    std::int64_t& B = sheet[7 + 2 * i];
    std::int64_t& C = sheet[6 + 2 * i];
    std::int64_t& D = hero.percent_bonuses[i];
    std::int64_t& F = hero.flat_additions[i];
    std::int64_t a = 0;
    if (i < 2) {
      const std::int64_t e = sheet[67 + i];
      const std::int64_t s = stats[76 + i];
      const std::int64_t r = sat_sub(sat_sub(add_sat(B, mul_sat(sheet[69 + i], 256)), D), F);
      const std::int64_t bonus =
          sat_sub(rules::mul_div_wide(r, add_sat(e, s), 100), rules::mul_div_wide(r, e, 100));
      B = sat_sub(add_sat(B, bonus), D);
      C = std::min(B, add_sat(C, std::max<std::int64_t>(sat_sub(bonus, D), 0)));
      D = bonus;
      a = add_sat(mul_sat(sheet[62 + 2 * i], 256), rules::mul_div_wide(r, e, 100));
    } else {
      std::int64_t p0 = stats[162];
      std::int64_t p1 = stats[163];
      for (const rules::PassiveStat& p : passives) {
        if (!p.item_type.empty()) continue;
        if (p.stat == 162) p0 = add_sat(p0, p.value);
        if (p.stat == 163) p1 = add_sat(p1, p.value);
      }
      const std::int64_t w = sat_sub(add_sat(sat_sub(B, D), mul_sat(sheet[71], 256)), F);
      const std::int64_t bonus =
          add_sat(rules::mul_div_wide(p0, w, 100), rules::mul_div_wide(p1, w, 100));
      B = add_sat(sat_sub(B, D), bonus);
      D = bonus;
      a = mul_sat(sheet[66], 256);
    }
    B = sat_sub(add_sat(a, B), F);
    C = std::min(B, C);
    F = a;
  }

  // 9. The main fighter values, and one per hand for a class that wields two weapons.
  std::vector<PassiveStat> fighter_passives;
  fighter_passives.reserve(passives.size());
  for (const rules::PassiveStat& p : passives)
    fighter_passives.push_back({p.stat, p.value, p.item_type});
  rules::Fighter& main = hero.fighter;
  main = rules::Fighter{};
  hero.base_fighter = rules::Fighter{};
  hero_fighter(main, &hero.base_fighter, &stats, &fighter_passives, &hero.stat_totals, nullptr,
               false);
  hero.dual = 0;
  const Item* left = hand_item(4);
  const Item* right = hand_item(5);
  if ((ch.hero_class == 4 || ch.hero_class == 6) && left != nullptr && right != nullptr) {
    hero.dual = 1;
    hero.first_hand = rules::Fighter{};
    hero.second_hand = rules::Fighter{};
    hero_fighter(hero.first_hand, nullptr, &stats, &fighter_passives, nullptr, left, false);
    hero_fighter(hero.second_hand, nullptr, &stats, &fighter_passives, nullptr, right, false);
  }

  // 10. Resistances: fire 0, lightning 1, cold 2, poison 3 of the fighter.
  struct Resistance {
    std::size_t stat;
    std::size_t max_stat;
    std::size_t sheet_max;
    std::int32_t element;
  };
  static constexpr std::array<Resistance, 4> kResistances = {
      {{39, 40, 47, 0}, {41, 42, 49, 1}, {43, 44, 48, 2}, {45, 46, 50, 3}}};
  for (const Resistance& r : kResistances) {
    if (stats[r.stat] == 0 && stats[r.max_stat] == 0) continue;
    main.resist_max[static_cast<std::size_t>(r.element)] =
        clamp32(std::min<std::int64_t>(add_sat(stats[r.max_stat], sheet[r.sheet_max]), 95));
    rules::add_resistance(main, r.element, clamp32(stats[r.stat]));
  }

  // 11. Speed, defense, and the sheet's attribute and maximum totals.
  main.attack_rate = clamp32(add_sat(main.attack_rate, stats[68]));
  hero.anim_percent = clamp32(add_sat(100, stats[69]) - (tick < hero.chill_end ? 50 : 0));
  std::int64_t walk = add_sat(main.walk_speed_bonus, stats[67]);
  for (const Item& item : ch.items)
    if (item.storage == 1 && item.is_active())
      walk = sat_sub(walk, armor_speed_penalty(*game, item));
  for (const rules::PassiveStat& p : passives)
    if (p.stat == 67 && p.item_type.empty()) walk = add_sat(walk, p.value);
  main.walk_speed_bonus = clamp32(walk);
  std::int64_t d = main.defense;
  d = add_sat(d, mul_sat(d, add_sat(stats[16], stats[171])) / 100);
  d = add_sat(d, mul_sat(d, stats[182]) / 100);
  main.defense = clamp32(std::max<std::int64_t>(d, 0));
  sheet[43] = std::max(main.resist[0], -100);
  sheet[45] = std::max(main.resist[1], -100);
  sheet[44] = std::max(main.resist[2], -100);
  sheet[46] = std::max(main.resist[3], -100);
  sheet[42] = main.defense;
  for (std::size_t k = 0; k < 4; ++k) sheet[55 + k] = add_sat(sheet[55 + k], stats[k]);
  for (std::size_t i = 0; i < 3; ++i)
    sheet[62 + 2 * i] = add_sat(sheet[62 + 2 * i], hero.percent_bonuses[i] >> 8);

  // 12. State flags of every state named by what runs on the hero.
  std::vector<std::string_view> names;
  for (const TimedSkill& entry : timed)
    if (const rules::Skill* s = skill_row(*game, entry.skill)) names.push_back(s->aurastate);
  for (const AuraOn& a : friendly)
    if (a.skill != nullptr) names.push_back(a.skill->aurastate);
  if (cursed)
    if (const rules::Skill* s = skill_row(*game, hero.curse.skill))
      names.push_back(s->auratargetstate);
  if (tick < hero.antidote.end_tick) names.push_back("antidote");
  if (tick < hero.thawing.end_tick) names.push_back("thawing");
  if (shrine_runs && hero.shrine.shrine > 0 &&
      static_cast<std::size_t>(hero.shrine.shrine) < game->shrines.size())
    names.push_back(
        shrine_state_name(game->shrines[static_cast<std::size_t>(hero.shrine.shrine)].code));
  for (const std::string_view name : names) {
    const auto it = game->states.find(std::string(name));
    if (it != game->states.end()) {
      hero.state_flags[0] |= it->second.blue_mask;
      hero.state_flags[1] |= it->second.red_mask;
    }
    if (name == "holyshield") hero.state_flags[0] |= 1;
  }

  // 13. What the selected skills' lines read.
  rules::SkillSlotInputs in;
  in.aura_percent_on = no_player_scaling != 0;
  in.strength = add32(sheet[0], sheet[55]);
  in.dexterity = add32(sheet[2], sheet[57]);
  if (skill_level_hook && find_hero_timed_skill("holyshield") != nullptr)
    in.holy_shield_level = skill_level_hook(117);
  for (const std::int32_t slot : {4, 5}) {
    const auto worn = std::find_if(ch.items.begin(), ch.items.end(), [slot](const Item& i) {
      return i.storage == 1 && i.body_slot == slot;
    });
    if (worn == ch.items.end() || (worn->flags & 0x4100) != 0) continue;
    const BaseItem* base = game->items.find_base_item(worn->code);
    const auto row = game->items.base_item_stats.find(worn->code);
    if (base == nullptr || row == game->items.base_item_stats.end() ||
        !game->items.item_types.contains(base->type) ||
        !item_is_type(game->items, base->type, "shld"))
      continue;
    in.has_shield = true;
    in.shield_min_damage = row->second.mindam;
    in.shield_max_damage = row->second.maxdam;
    in.shield_strength_bonus = row->second.strength_bonus;
    in.shield_dexterity_bonus = row->second.dexterity_bonus;
    break;
  }
  const Item* weapon = active_weapon(game->items, ch.items);
  in.main_weapon = weapon_slot(throw_values(weapon));
  in.has_weapon = weapon != nullptr;

  rules::Fighter no_throw;
  rules::Fighter no_throw_base;
  hero_fighter(no_throw, &no_throw_base, &stats, &fighter_passives, nullptr, nullptr, true);
  hero.no_throw_rating_percent = no_throw.rating_percent;
  no_throw.rating_base_plain = main.rating_base_plain;
  in.kick_fighter = &no_throw_base;
  in.charge_rating_bonus = charge_bonus_total();
  for (const SkillCharge& c : hero.charges)
    if (c.charges > 0) in.charges.push_back({c.skill, c.level, c.charges});

  rules::Fighter first_hand;
  rules::Fighter second_hand;
  if (ch.hero_class == 4 || ch.hero_class == 6) {
    in.dual_wield_class = true;
    in.both_hands_filled = left != nullptr && right != nullptr;
    if (in.both_hands_filled && weapon != nullptr) {
      const Item* other = weapon->body_slot == 4 ? right : left;
      const BaseItem* other_base = game->items.find_base_item(other->code);
      const bool usable_other = other != weapon && other_base != nullptr &&
                                item_is_type(game->items, other_base->type, "weap") &&
                                (weapon->flags & 0x4100) == 0;
      if (usable_other)
        hero_fighter(first_hand, nullptr, &stats, &fighter_passives, nullptr, weapon, true);
      else
        first_hand = no_throw;
      in.first_weapon_fighter = &first_hand;
      in.first_weapon = weapon_slot(throw_values(weapon));
      if (usable_other) {
        hero_fighter(second_hand, nullptr, &stats, &fighter_passives, nullptr, other, true);
        in.second_weapon_fighter = &second_hand;
        in.second_weapon = weapon_slot(throw_values(other));
      }
    }
  }

  // 14. The selected skills' lines.
  hero.block_value = main.block_chance;
  hero.skill_values = {};
  const rules::CalcEnv texts = skill_text::with_missiles(*game, env);
  for (std::size_t i = 0; i < 2; ++i) {
    const rules::Skill* s = skill_row(*game, ch.selected_skills[i]);
    if (s == nullptr) continue;
    in.aura_percent = concentration_bonus(hx, hy, s->param[0]);
    const std::int32_t check = skill_use_check(s->id, tick);
    const std::int32_t level = skill_level_hook ? skill_level_hook(s->id) : 1;
    hero.skill_values[i] = rules::skill_slot_damage(
        game->skills, *s, texts, level, no_throw, no_throw.mastery_rating_percent,
        hero.state_flags[0], hero.state_flags[1], check, in);
  }

  // 15.
  limit_pets();
}

}  // namespace krv::game
