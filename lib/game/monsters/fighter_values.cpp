#include "game/monsters/fighter_values.hpp"

#include <algorithm>
#include <initializer_list>

#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/data/weapon_damage.hpp"
#include "game/items/item.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

namespace {

using internal::add32;
using internal::mul32;
using internal::narrow;
using internal::sub32;

// x * factor / 128 in 64 bits.
std::int32_t by_factor(std::int32_t x, std::int32_t factor) {
  return narrow(std::int64_t{x} * factor / 128);
}

constexpr std::int32_t kUndeadBluntBonus = 50;

}  // namespace

std::int32_t Fighter::hit_factor(const DamageSpec& spec) const {
  return spec.halve_two_handed && two_handed ? spec.factor / 2 : spec.factor;
}

std::int32_t Fighter::bonus_damage_percent(const DefenseValues& target,
                                           const DamageSpec& spec) const {
  std::int32_t p = spec.damage_percent;
  if (target.demon) p = add32(p, std::max(demon_damage_percent, 0));
  if (target.undead) {
    const std::int32_t undead =
        blunt ? add32(undead_damage_percent, kUndeadBluntBonus) : undead_damage_percent;
    p = add32(p, std::max(undead, 0));
  }
  return p;
}

Fighter make_fighter(std::int32_t min, std::int32_t max, std::int32_t rating_base,
                     std::int32_t defense) {
  Fighter f;
  const std::int32_t top = std::max(max, min);
  f.min_damage = f.base_min_damage = min;
  f.max_damage = f.base_max_damage = top;
  f.min_damage_256 = internal::mul32(min, 256);
  f.max_damage_256 = internal::mul32(top, 256);
  f.attack_rating = f.rating_base = rating_base;
  f.defense = defense;
  return f;
}

Fighter apply_hit_factor(const Fighter& fighter, const DamageSpec& spec) {
  Fighter f = fighter;
  const std::int32_t factor = fighter.hit_factor(spec);
  if (factor == 128) return f;
  for (DamagePair& p : f.element_damage) {
    p.min = by_factor(p.min, factor);
    p.max = by_factor(p.max, factor);
  }
  f.cold_length = by_factor(f.cold_length, factor);
  f.life_steal_percent = by_factor(f.life_steal_percent, factor);
  f.mana_steal_percent = by_factor(f.mana_steal_percent, factor);
  return f;
}

FighterDamageRange fighter_damage_range(const Fighter& fighter, const DefenseValues& target,
                                        const DamageSpec& spec) {
  std::int64_t min = spec.added_min;
  std::int64_t max = spec.added_max;
  std::int64_t percent = spec.damage_percent;
  std::int64_t extra_undead = 0;
  std::int64_t extra_demon = 0;
  if (spec.factor > 0) {
    const std::int64_t f = fighter.hit_factor(spec);
    min += f * fighter.min_damage_256 / 128;
    max += f * fighter.max_damage_256 / 128;
    percent += std::max(fighter.other_min_percent, fighter.other_max_percent);
    percent += fighter.damage_percent;
    extra_undead = fighter.undead_damage_percent + (fighter.blunt ? kUndeadBluntBonus : 0);
    extra_demon = fighter.demon_damage_percent;
  }
  FighterDamageRange out;
  const std::int64_t base = std::max<std::int64_t>(percent, -90);
  std::int64_t total = base;
  if (target.undead) total += extra_undead;
  if (target.demon) total += extra_demon;
  out.base_percent = narrow(base);
  out.percent = narrow(std::max<std::int64_t>(total, -90));
  if (min > 0 && max > 0) {
    out.min = std::min(min, max);
    out.max = std::max(min, max);
  }
  return out;
}

std::array<DamagePair, 7> weapon_damage_parts(const ElementPart& part, const Fighter& fighter,
                                              std::int32_t factor) {
  std::array<DamagePair, 7> p{};
  for (std::size_t e = 0; e < 5; ++e) {
    const DamagePair raw = fighter.raw_element_damage[e];
    // Poison is already in 1/256.
    const std::int32_t scale = e == 3 ? 1 : 256;
    p[e] = {internal::mul32(raw.min, scale), internal::mul32(raw.max, scale)};
  }
  p[5] = {fighter.cold_length, fighter.skill_poison_length};
  p[6] = {fighter.poison_divisor, 0};
  if (part.type >= 0 && part.type <= 4) {
    DamagePair& own = p[static_cast<std::size_t>(part.type)];
    own.min = add32(own.min, part.min);
    own.max = add32(own.max, part.max);
    if (part.type == 2) p[5].min = add32(p[5].min, part.length);
    if (part.type == 3) p[5].max = add32(p[5].max, part.length);
  }
  if (factor != 128) {
    for (std::size_t e = 0; e < 5; ++e) {
      p[e].min = by_factor(p[e].min, factor);
      p[e].max = by_factor(p[e].max, factor);
    }
    p[5].min = by_factor(p[5].min, factor);
    p[6].min = by_factor(p[6].min, factor);
  }
  return p;
}

void flush_bonus_pair(DamagePair& pending, DamageSpec& spec) {
  spec.added_min = add32(spec.added_min, pending.min);
  spec.added_max = add32(spec.added_max, pending.max);
  pending = {};
}

SkillDamage scaled_damage_range(SkillDamage& damage, std::int32_t percent) {
  if (percent != 0) {
    const std::int32_t p = add32(100, percent);
    damage.element_min = mul_div(damage.element_min, p, 100);
    damage.element_max = mul_div(damage.element_max, p, 100);
  }
  return damage;
}

std::int32_t weapon_class_adjust(std::int32_t cls, std::string_view weapon_class) {
  if (cls < 0 || cls > 6) return 0;
  // Only the first two classes differ by weapon class; "bow", "xbw" and "ht1" give none.
  if (cls > 1) return 0;
  static constexpr std::string_view kTwos[] = {"1hs", "1ht", "stf", "2hs", "2ht"};
  static constexpr std::string_view kNones[] = {"bow", "xbw", "ht1"};
  if (std::find(std::begin(kTwos), std::end(kTwos), weapon_class) != std::end(kTwos)) return 2;
  if (std::find(std::begin(kNones), std::end(kNones), weapon_class) != std::end(kNones)) return 0;
  return 1;
}

void add_resistance(Fighter& fighter, std::int32_t element, std::int32_t change) {
  if (element < 0 || element > 3) return;
  const auto e = static_cast<std::size_t>(element);
  if (fighter.has_type_resists && change < 0 && fighter.type_resists[e] > 99) change /= 5;
  fighter.resist_total[e] = add32(fighter.resist_total[e], change);
  const std::int32_t total = fighter.resist_total[e];
  fighter.resist[e] = total > fighter.resist_max[e] ? fighter.resist_max[e] : std::max(total, -100);
}

namespace {

constexpr std::int32_t kItemNoDamage = 0x100 | 0x4000;
constexpr std::int32_t kMaxBlock = 75;
constexpr std::int32_t kMaxDamageReduction = 50;
constexpr std::int32_t kMaxMagicResist = 95;

// Stat totals read as the game's 32-bit words; sums wrap, products are formed in 64 bits and
// read back as 32-bit words.
class StatReader {
 public:
  explicit StatReader(StatTotals totals) : totals_(totals) {}
  std::int32_t operator()(std::size_t id) const { return internal::clamp32(totals_[id]); }

 private:
  StatTotals totals_;
};

// a x b / c, the product in 64 bits.
std::int32_t mdiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  return internal::muldiv64(a, b, c);
}

std::int32_t sum(std::initializer_list<std::int32_t> values) {
  std::int32_t total = 0;
  for (const std::int32_t v : values) total = add32(total, v);
  return total;
}

const game::BaseItemStats* base_stats_of(const game::ItemTables& items, const std::string& code) {
  const auto it = items.base_item_stats.find(code);
  return it == items.base_item_stats.end() ? nullptr : &it->second;
}

// The attribute percent of a row: DexBonus x dex / 100 + StrBonus x str / 100.
std::int32_t attribute_bonus(const game::BaseItemStats& row, std::int32_t str, std::int32_t dex) {
  return add32(mdiv(row.dexterity_bonus, dex, 100), mdiv(row.strength_bonus, str, 100));
}

// The element pair of two stats times the mastery percent.
DamagePair mastered(std::int32_t min, std::int32_t max, std::int32_t mastery) {
  const std::int32_t p = add32(mastery, 100);
  return {mdiv(min, p, 100), mdiv(max, p, 100)};
}

}  // namespace

Fighter& weapon_fighter(Fighter& out, const game::ItemTables& items, const game::Item* weapon,
                        const game::Item* shield, StatTotals stats, StatTotals weapon_stats,
                        StatTotals base_stats, const game::ClassStats& class_row,
                        std::int32_t defense, const std::array<std::int32_t, 4>& resistances,
                        const game::Item* boots, bool throwing) {
  const StatReader st(stats);
  const StatReader ws(weapon_stats);
  const StatReader bs(base_stats);
  const std::int32_t level = std::max(bs(12), 1);
  const std::int32_t str = bs(0);
  const std::int32_t dex = bs(2);
  // level x stat / 8.
  const auto per_level = [&](std::int32_t v) { return mdiv(level, v, 8); };

  Fighter f;
  const game::BaseItemStats* row = nullptr;
  DamagePair primary;
  DamagePair thrown;
  if (weapon) {
    const game::BaseItem* base = items.find_base_item(weapon->code);
    const game::BaseItemStats* found = base ? base_stats_of(items, weapon->code) : nullptr;
    if ((weapon->flags & kItemNoDamage) == 0) row = found;
    if (found && found->hit_class != 0) f.hit_class = found->hit_class;
    if (base) f.two_handed = base->two_handed ? 1 : 0;
    bool type_flag = false;
    if (base) {
      const auto type = items.item_types.find(base->type);
      type_flag = type != items.item_types.end() && type->second.throwable;
    }
    if (row) {
      const bool low = weapon->quality == game::kLowQuality;
      primary = weapon_damage_pair(row->mindam, row->maxdam, low, weapon->ethereal, false,
                                   weapon->created, type_flag, weapon->counter);
      thrown = weapon_damage_pair(row->minmisdam, row->maxmisdam, low, weapon->ethereal, true,
                                  weapon->created, type_flag, weapon->counter);
    }
    if (row && base) {
      f.blunt = item_is_type(items, base->type, "blun") || base->type == "blun" ? 1 : 0;
    }
  }
  const DamagePair selected = throwing ? thrown : primary;

  std::int32_t k = 2;
  std::int32_t l = sum({st(21), 1, st(111)});
  if (row) {
    k = mdiv(selected.max, sum({100, ws(17), per_level(ws(219))}), 100);
    l = sum({st(111), st(21), mdiv(selected.min, add32(ws(18), 100), 100)});
    f.throw_min_damage = add32(mdiv(thrown.min, add32(ws(18), 100), 100), st(21));
    f.throw_max_damage = sum({mdiv(thrown.max, sum({ws(17), 100, per_level(ws(219))}), 100),
                              per_level(st(218)), st(22)});
  }
  const std::int32_t m = sum({k, per_level(st(218)), st(111), st(22)});

  f.other_min_percent = sub32(st(18), ws(18));
  f.other_max_percent = sub32(st(17), ws(17));
  f.weapon_flat_damage = row ? ws(111) : 0;
  f.base_min_damage = sub32(sub32(l, st(111)), row ? 0 : 1);
  f.base_max_damage = sub32(sub32(m, st(111)), row ? 0 : 2);
  f.min_damage_256 = mul32(std::max(l, 1), 256);
  f.max_damage_256 = std::max(mul32(m, 256), add32(f.min_damage_256, 256));

  const std::int32_t bonus = row ? attribute_bonus(*row, str, dex) : 0;
  f.damage_percent = std::max(sum({st(343), st(25), bonus}), -90);

  f.undead_damage_percent = st(122);
  f.demon_damage_percent = st(121);
  const auto with_percent = [&](std::int32_t v) {
    return narrow((v + std::int64_t{v} * f.damage_percent / 100) / 256);
  };
  f.min_damage = std::max(1, with_percent(f.min_damage_256));
  f.max_damage = std::max(f.min_damage, with_percent(f.max_damage_256));

  f.rating_base = sum({class_row.to_hit_factor, -35, per_level(st(224)), mul32(dex, 5), st(19)});
  f.rating_percent = add32(st(342), st(119));
  f.rating_base_plain = f.rating_base;
  f.mastery_rating_percent = st(342);
  f.attack_rating = std::max(1, mdiv(add32(f.rating_percent, 100), f.rating_base, 100));

  // The kick and smite percents: the row's attribute bonus with stat 25, less the weapon's own
  // stat 17 and plus the total.
  const auto worn_percent = [&](const game::BaseItemStats& r) {
    return add32(sub32(std::max(-90, add32(attribute_bonus(r, str, dex), st(25))), ws(17)), st(17));
  };
  f.kick_min_damage = f.kick_max_damage = st(137);
  if (const game::BaseItemStats* r = boots ? base_stats_of(items, boots->code) : nullptr) {
    f.kick_min_damage = add32(r->mindam, st(137));
    f.kick_max_damage = add32(std::max(r->mindam, r->maxdam), st(137));
    f.kick_damage_percent = worn_percent(*r);
  }
  if (const game::BaseItemStats* r = shield ? base_stats_of(items, shield->code) : nullptr) {
    f.smite_min_damage = add32(r->mindam, st(111));
    f.smite_max_damage = add32(r->maxdam, st(111));
    f.smite_damage_percent = worn_percent(*r);
    if (r->block > 0) {
      const std::int32_t chance = internal::div32(
          mul32(sub32(dex, 15), sum({class_row.block_factor, r->block, st(20)})), mul32(level, 2));
      f.block_chance = std::clamp(chance, 0, kMaxBlock);
    }
  }

  f.element_damage[0] = mastered(st(48), st(49), st(329));
  f.element_damage[1] = mastered(st(50), st(51), st(330));
  f.element_damage[2] = mastered(st(54), st(55), st(331));
  f.element_damage[3] = mastered(mdiv(st(59), st(57), 256), mdiv(st(59), st(58), 256), st(332));
  f.element_damage[4] = mastered(st(52), st(53), st(357));
  f.raw_element_damage = {DamagePair{st(48), st(49)}, DamagePair{st(50), st(51)},
                          DamagePair{st(54), st(55)}, DamagePair{st(57), st(58)},
                          DamagePair{st(52), st(53)}};
  f.cold_length = st(56);
  f.poison_length = st(59);
  f.skill_poison_length = st(59);
  f.poison_mastery_percent = st(332);
  f.stun_length = st(66);
  f.crushing_blow_chance = st(136);
  f.deadly_strike_chance = add32(per_level(st(250)), st(141));
  f.critical_strike_chance = st(337);
  f.bleed_chance = st(135);
  f.slow_percent = st(150);
  f.mastery_critical_chance = st(344);
  f.bypass_flags =
      (st(103) != 0 ? 0x100 : 0) | (st(104) != 0 ? 0x200 : 0) | (st(106) != 0 ? 0x400 : 0);
  f.weapon_block_chance = st(348);
  f.knockback = st(81) > 0 ? 1 : 0;
  f.prevent_heal = st(117) > 0 ? 1 : 0;
  f.ignore_defense = st(115);
  f.defense_cut_percent = st(116);
  f.demon_rating_bonus = st(123);
  f.undead_rating_bonus = st(124);
  f.life_steal_percent = st(60);
  f.mana_steal_percent = st(62);
  f.attack_speed_bonus = st(93);
  f.weapon_speed = row ? row->speed : 0;
  f.walk_speed_bonus = st(96);
  f.hit_recovery_bonus = st(99);
  f.block_speed_bonus = st(102);
  f.cast_speed_bonus = st(105);
  f.defense = defense;
  f.melee_defense_bonus = st(33);
  f.missile_defense_bonus = st(32);
  f.melee_avoid_chance = st(338);
  f.missile_avoid_chance = st(339);
  f.evade_chance = st(340);
  f.damage_reduction_percent = std::min(st(36), kMaxDamageReduction);
  f.flat_damage_reduction = st(34);
  f.flat_magic_reduction = st(35);
  f.absorb_percent = {st(142), st(144), st(148), 0, st(146)};
  f.flat_absorb = {st(143), st(145), st(149), 0, st(147)};
  f.resist = resistances;
  f.resist_total = resistances;
  // A stat 38 below -175 puts the upper bound below -100: the floor wins.
  f.magic_resist = std::max(std::min(st(37), std::min(add32(st(38), 75), kMaxMagicResist)), -100);
  f.thorns_damage = st(78);
  f.thorns_lightning = st(128);
  f.thorns_percent = st(131);
  f.life_regen = st(74);
  f.mana_regen_percent = st(27);
  out = f;
  return out;
}

}  // namespace krv::rules
