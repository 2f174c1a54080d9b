#include "game/monsters/attack_resolution.hpp"

#include <algorithm>
#include <cstdlib>

#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

namespace {

using internal::add32;
using internal::add_sat;
using internal::clamp32;
using internal::div32;
using internal::low8;
using internal::mul32;
using internal::mul_sat;
using internal::muldiv64;
using internal::narrow;
using internal::sub32;

constexpr std::int32_t kMaxStun = 250;
// Do kind of the skills that convert their damage into one element.
constexpr std::int32_t kConvertDoKind = 12;

// A percent roll already drawn: true when the draw's value modulo 100 is below the percent.
bool below_percent(std::uint32_t draw, std::int32_t percent) {
  return std::int64_t{draw % 100} < percent;
}

// One draw: a percent roll.
bool percent_roll(Rng& rng, std::int32_t percent) { return below_percent(rng.next(), percent); }

// One draw taken modulo span (low bits when it is a power of two); span must be above 0.
std::int64_t draw_below(Rng& rng, std::int64_t span) {
  const auto s = static_cast<std::uint64_t>(span);
  const std::uint64_t draw = rng.next();
  return static_cast<std::int64_t>((s & (s - 1)) == 0 ? draw & (s - 1) : draw % s);
}

// amount x (100 - resistance) / 100, 0 at 100 or more.
std::int32_t resisted(std::int64_t amount, std::int32_t resistance) {
  if (resistance >= 100) return 0;
  return narrow(mul_sat(amount, 100 - std::int64_t{resistance}) / 100);
}

// The resistance less a pierce below 100, at least -100.
std::int32_t pierced(std::int32_t resistance, std::int32_t pierce) {
  if (resistance >= 100) return resistance;
  return clamp32(std::max<std::int64_t>(std::int64_t{resistance} - pierce, -100));
}

// A monster entry's or range's poison against the defender; keeps the stronger poison. Entry
// poison lasts twice as long as its length (scale 2), the monster's own poison range once.
void keep_stronger_poison(HitRoll& h, const Fighter& d, std::int32_t value, std::int32_t length,
                          std::int32_t scale) {
  const std::int32_t strength = resisted(value, d.resist[kPoison]);
  if (strength < h.poison_amount) return;
  h.poison_amount = strength;
  const std::int64_t keep = scale * (100 - std::int64_t{d.poison_length_reduction});
  h.poison_length = d.poison_length_reduction >= 100 ? 0 : narrow(mul_sat(keep, length) / 100);
}

// The element totals of a landed monster hit or fixed hit on the defender, p the damage-taken
// percent.
void reduce_elements(HitRoll& h, const Fighter& d, std::int32_t element, std::int32_t amount) {
  const std::int32_t res = element == kMagic ? d.magic_resist : d.resist[element];
  const std::int32_t flat = mul32(d.flat_magic_reduction, 256);
  h.element_256[element] = damage_after_reduction(
      amount, flat, res, true, d.absorb_percent[element], d.flat_absorb[element]);
  h.absorbed_256[element] =
      damage_absorbed(amount, flat, res, true, d.absorb_percent[element], d.flat_absorb[element]);
  h.element_whole[element] = std::max(h.element_256[element], 0) / 256;
  if (element != kMagic) h.element_damage = add32(h.element_damage, h.element_whole[element]);
}

void reduce_physical(HitRoll& h, const Fighter& d, std::int32_t physical) {
  h.rolled_physical = physical;
  h.physical_256 = reduce_flat_then_percent(physical, d.damage_reduction_percent,
                                            mul32(d.flat_damage_reduction, 256));
  h.physical_damage = std::max(h.physical_256, 0) / 256;
}

void finish_totals(HitRoll& h) {
  std::int32_t total = h.physical_256;
  for (const std::int32_t e : {kFire, kLightning, kCold, kMagic})
    total = add32(total, h.element_256[e]);
  h.total_256 = total;
  h.done = 1;
  const std::int32_t kept = std::max(total, 0);
  h.total_damage = kept / 256;
  h.fraction = kept & 0xFF;
}

// A positive amount scaled by a damage-taken percent other than 100.
std::int32_t scale_taken(std::int32_t value, std::int32_t p) {
  return value > 0 && p != 100 ? mul_div(value, p, 100) : value;
}

}  // namespace

std::int64_t DefenseValues::apply_damage_taken(std::int64_t amount) const {
  if (amount <= 0 || damage_taken_percent == 100) return amount;
  return mul_sat(amount, damage_taken_percent) / 100;
}

std::int32_t DefenseValues::element_resist(std::int32_t element) const {
  // clang-format off
  switch (element) {
    case kFire: return resist[kResistFire];
    case kLightning: return resist[kResistLightning];
    case kCold: return resist[kResistCold];
    case kPoison: return resist[kResistPoison];
    case kMagic: return resist[kResistMagic];
    default: return 0;
  }
  // clang-format on
}

std::int32_t hit_chance(std::int32_t rating, std::int32_t defense, std::int32_t attacker_level,
                        std::int32_t defender_level) {
  const std::int32_t d = std::max(defense, 0);
  const std::int32_t e = defense < 0 ? sub32(rating, defense) : rating;
  const std::int32_t f = add32(narrow(std::llabs(std::int64_t{e})), d);
  const std::int32_t g = f == 0 ? 100 : div32(mul32(std::max(e, 0), 100), f);
  const std::int32_t h =
      div32(mul32(mul32(attacker_level, g), 2), std::max(add32(attacker_level, defender_level), 1));
  return std::clamp(h, 5, 95);
}

void Fighter::rating_vs_target(const DefenseValues& target, std::int32_t& rating,
                               std::int32_t& target_defense) const {
  const bool monster = target.target_kind == 1;
  if (ignore_defense != 0 && monster && !target.special && !target.boss && !target.hireling) {
    target_defense = 0;
  }
  if (defense_cut_percent > 0) {
    std::int32_t c = defense_cut_percent;
    if (target.target_kind == 0 || (monster && (target.boss || target.minion || target.hireling))) {
      c /= 2;
    }
    target_defense = sub32(target_defense, mul_div(target_defense, std::min(c, 100), 100));
  }
  if (monster && target.demon) rating = add32(rating, demon_rating_bonus);
  if (monster && target.undead) rating = add32(rating, undead_rating_bonus);
}

RatingDefense attack_rating_vs(const Fighter& fighter, const DefenseValues& target,
                               std::int32_t rating_percent) {
  RatingDefense out{fighter.rating_base, target.defense};
  fighter.rating_vs_target(target, out.rating, out.defense);
  const std::int64_t percent = std::int64_t{rating_percent} + fighter.rating_percent + 100;
  out.rating = narrow(mul_sat(out.rating, clamp32(percent)) / 100);
  if (out.rating <= 0) out.rating = 1;
  return out;
}

std::int32_t cold_length(const Fighter& fighter, std::int32_t length) {
  if (fighter.cannot_freeze) return 0;
  return resisted(fighter.half_freeze ? length / 2 : length, fighter.resist[kCold]);
}

HitRoll monster_attack_result(const Fighter& d, std::int32_t defender_level, std::uint8_t kind,
                              const game::MonsterStats& s, bool a2, Rng& rng, bool missile,
                              bool sure_hit, bool fixed_damage, Rng* block_rng, Rng* damage_rng) {
  Rng& q = block_rng ? *block_rng : rng;
  Rng& r = damage_rng ? *damage_rng : rng;
  HitRoll h;
  h.rolled_physical = -1;
  if (!sure_hit) {
    if (!(kind == 2 && !missile) && !s.always_hits) {
      const std::int32_t bonus = missile ? d.missile_defense_bonus : d.melee_defense_bonus;
      const std::int32_t chance =
          hit_chance(s.a1_rating, add32(d.defense, bonus), s.level, defender_level);
      if (!below_percent(rng.next(), chance)) return h;
    }
    if (!missile || !s.no_physical_damage) {
      if (d.block_chance > 0) {
        const std::int32_t chance = kind == 2 ? d.block_chance / 3 : d.block_chance;
        if (percent_roll(q, chance)) {
          h.blocked = 1;
          return h;
        }
      }
    }
    if (kind == 0) {
      if (percent_roll(q, d.weapon_block_chance)) {
        h.blocked = 1;
        return h;
      }
      if (percent_roll(q, missile ? d.missile_avoid_chance : d.melee_avoid_chance)) {
        h.avoided = 1;
        return h;
      }
    } else if (percent_roll(q, d.evade_chance)) {
      h.avoided = 1;
      return h;
    }
  }

  h.landed = 1;
  std::int32_t lo = a2 ? s.a2_min : s.a1_min;
  std::int32_t hi = a2 ? s.a2_max : s.a1_max;
  std::int32_t physical = 0;
  if (fixed_damage) {
    physical = mul32(lo, 256);
  } else {
    if (!missile) {
      lo = std::max(lo, 1);
      hi = std::max(hi, add32(lo, 1));
    }
    const std::int32_t span = mul32(sub32(hi, lo), 256);
    const std::int32_t roll = span < 1 ? 0 : static_cast<std::int32_t>(draw_below(r, span));
    physical = add32(mul32(lo, 256), roll);
  }
  const std::int32_t p = s.damage_taken ? d.damage_taken_percent : 100;
  physical = scale_taken(physical, p);
  reduce_physical(h, d, physical);

  const std::string_view mode = a2 ? "A2" : "A1";
  for (const AttackEntry& e : s.elem) {
    if (e.kind < 0 || e.type != mode) continue;
    if (e.chance < 100 && !percent_roll(rng, e.chance)) continue;
    std::int32_t value = r.between(e.min, e.max);
    switch (e.kind) {
      case kFire:
      case kLightning:
      case kMagic:
        if (value > 0) h.raw_element[e.kind] = add32(h.raw_element[e.kind], value);
        break;
      case kCold:
        if (value > 0) {
          h.cold_length = std::max(h.cold_length, cold_length(d, e.length));
          h.raw_element[kCold] = add32(h.raw_element[kCold], value);
        }
        break;
      case kPoison:
        value = scale_taken(mul32(value, 10), p);
        keep_stronger_poison(h, d, value, e.length, 2);
        break;
      default:
        break;
    }
  }
  static constexpr std::array<std::int32_t, 4> kRangeElements = {kFire, kLightning, kCold, kMagic};
  for (const std::int32_t e : kRangeElements) {
    const auto& range = s.elem_bonus[static_cast<std::size_t>(e)];
    if (!range) continue;
    const std::int32_t value = r.between(range->min, range->max);
    if (value <= 0) continue;
    h.raw_element[e] = add32(h.raw_element[e], value);
    if (e == kCold) h.cold_length = std::max(h.cold_length, cold_length(d, s.mod_effect_value));
  }
  for (const std::int32_t e : kRangeElements) {
    std::int32_t& amount = h.raw_element[e];
    if (p != 100) amount = mul_div(mul32(amount, 256), p, 100) / 256;
    if (amount > 0) reduce_elements(h, d, e, mul32(amount, 256));
  }
  finish_totals(h);

  if (s.extra_max > 0) {
    const std::int32_t value = scale_taken(r.between(s.extra_min, s.extra_max), p);
    keep_stronger_poison(h, d, value, s.extra_length, 1);
  }
  return h;
}

namespace {

// The physical range of a fighter's attack before the roll (1/256) and a skill's bonus percent.
struct PhysicalRange {
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::int32_t bonus = 0;
};

PhysicalRange physical_range(const Fighter& a, const DefenseValues& t, const DamageSpec& spec) {
  PhysicalRange out;
  if (spec.smite) {
    const std::int64_t p =
        std::max<std::int64_t>(-90, std::int64_t{a.smite_damage_percent} + spec.damage_percent);
    std::int32_t lo = add32(mul32(a.smite_min_damage, 256), spec.extra_min);
    if (lo <= 0) lo = 256;
    const std::int32_t hi = add32(mul32(a.smite_max_damage, 256), spec.extra_max);
    const std::int32_t top = lo < hi ? hi : add32(lo, 256);
    out.min = narrow(mul_sat(p + 100, lo) / 100);
    out.max = narrow(mul_sat(p + 100, top) / 100);
  } else if (spec.kick) {
    const std::int32_t p = spec.damage_percent;
    const std::int32_t e = clamp32(std::int64_t{p} + a.kick_damage_percent + 100);
    const auto end = [&](std::int32_t kick, std::int32_t extra) {
      const std::int64_t base = std::int64_t{mul32(kick, 256)} * e / 100;
      return add32(add32(narrow(base), extra), narrow(std::int64_t{p} * extra / 100));
    };
    out.min = end(a.kick_min_damage, spec.extra_min);
    out.max = end(a.kick_max_damage, spec.extra_max);
  } else if (spec.skill) {
    const FighterDamageRange range = fighter_damage_range(a, t, spec);
    out.min = range.min;
    out.max = range.max;
    out.bonus = range.percent;
  } else {
    const std::int64_t p = std::max<std::int64_t>(
        -90, std::int64_t{a.bonus_damage_percent(t, spec)} + a.damage_percent);
    out.min = a.min_damage_256 + mul_sat(a.min_damage_256, p) / 100;
    out.max = a.max_damage_256 + mul_sat(a.max_damage_256, p) / 100;
  }
  return out;
}

// The smaller end plus a draw modulo the span (no draw for an empty span).
std::int32_t roll_pair(Rng& rng, DamagePair pair) {
  const std::int32_t lo = std::min(pair.min, pair.max);
  const std::int32_t hi = std::max(pair.min, pair.max);
  if (lo == hi) return lo;
  return narrow(lo + draw_below(rng, std::int64_t{hi} - lo));
}

bool critical_roll(Rng& rng, const Fighter& a) {
  for (const std::int32_t chance :
       {a.mastery_critical_chance, a.critical_strike_chance, a.deadly_strike_chance}) {
    if (chance > 0 && percent_roll(rng, chance)) return true;
  }
  return false;
}

}  // namespace

HitResult fighter_attack_result(const Fighter& attacker, const DefenseValues& target,
                                std::int32_t attacker_level, Rng& rng, const DamageSpec& spec,
                                Rng* damage_rng, Rng* block_rng) {
  Rng& dr = damage_rng ? *damage_rng : rng;
  Rng& br = block_rng ? *block_rng : rng;
  // Only a skill attack needs its own copy of the attacker.
  Fighter scaled;
  if (spec.skill) scaled = apply_hit_factor(attacker, spec);
  const Fighter& a = spec.skill ? scaled : attacker;
  const bool conversion = spec.do_kind == kConvertDoKind && spec.skill_convert_percent >= 1 &&
                          spec.skill_convert_element >= 0;
  const DefenseValues t = conversion ? target : drop_resistances_by_kind(target, a.bypass_flags);

  HitResult h;
  h.rolled_physical = -1;
  h.hit_flags = a.hit_class | spec.hit_flags;
  const RatingDefense rd = attack_rating_vs(a, t, spec.rating_percent);
  const bool sure = spec.smite || spec.never_miss;
  if (!sure &&
      !below_percent(rng.next(), hit_chance(rd.rating, rd.defense, attacker_level, t.level))) {
    return h;
  }
  h.prevent_heal = sure ? 0 : a.prevent_heal;
  if (!conversion && t.block_chance > 0 && percent_roll(br, t.block_chance)) {
    h.blocked = 1;
    if (!spec.smite) return h;
  }

  h.hit = 1;
  const PhysicalRange range = physical_range(a, t, spec);
  std::int64_t l = range.min;
  if (spec.use_fixed_physical) {
    l = spec.fixed_physical;
  } else if (range.min < range.max) {
    l = add_sat(l, draw_below(dr, range.max - range.min));
  }
  h.rolled_physical = l;
  if (spec.skill) l = add_percent_wide(l, range.bonus);
  const std::int64_t whole_roll = l / 256;

  const bool critical = spec.critical_is_given ? spec.given_critical != 0 : critical_roll(rng, a);
  std::int64_t v = l;
  if (critical && !spec.kick && !spec.smite) {
    h.critical = 1;
    v = mul_sat(l, 2);
  }
  if (!spec.skill) v = mul_sat(v, spec.factor) / 128;
  if (!spec.kick && !spec.smite && spec.extra_max > 0) {
    std::int32_t x = spec.extra_min;
    if (spec.extra_min < spec.extra_max) {
      x = add32(x, static_cast<std::int32_t>(rng.below(sub32(spec.extra_max, spec.extra_min))));
    }
    v = add_sat(v, x);
  }

  const bool converts = spec.convert_element >= 0 && spec.convert_element <= 4;
  const std::int64_t converted =
      converts ? mul_sat(v, std::clamp(spec.convert_percent, 0, 100)) / 100 : 0;
  const std::int32_t skill_converted =
      spec.skill && spec.skill_convert_element >= 0
          ? converted_part(narrow(v - converted), spec.skill_convert_percent)
          : 0;

  std::int64_t x = conversion ? 0
                              : std::max<std::int64_t>(
                                    add_sat(v - converted, -std::int64_t{skill_converted}), 0);
  x = add_sat(x, std::int64_t{spec.flat_physical} * 256);
  x = t.apply_damage_taken(x);
  h.physical_raw = narrow(x / 256);
  h.physical_256 = reduce_by_percent(narrow(x), t.resist[kResistPhysical]);
  h.fraction = low8(h.physical_256);

  const std::int32_t stun = spec.stun_length >= 1
                                ? spec.stun_length
                                : narrow(std::int64_t{a.stun_length} * spec.factor / 128);
  h.slow_percent = a.slow_percent;
  if (spec.smite) {
    h.total_damage = h.physical_256 / 256;
    h.knockback = spec.knockback;
    h.stun_length = std::min(stun, kMaxStun);
    return h;
  }

  std::int64_t total = 0;    // whole points of element damage
  std::int64_t counted = 0;  // of it, what lands as element damage other than magic
  if (converted >= 1 && spec.convert_element != kPoison &&
      t.element_resist(spec.convert_element) <= 99) {
    const std::int32_t value =
        resisted(t.apply_damage_taken(converted) / 256, t.element_resist(spec.convert_element));
    total += value;
    if (spec.convert_element != kMagic) counted += value;
  }
  for (const auto& [percent, element] :
       {std::pair{spec.fire_percent, kFire}, std::pair{spec.lightning_percent, kLightning}}) {
    const std::int64_t part = t.apply_damage_taken(mul_sat(whole_roll, percent) / 100);
    const std::int32_t value = resisted(part, t.element_resist(element));
    total += value;
    counted += value;
  }
  {
    const std::int64_t part = t.apply_damage_taken(mul_sat(whole_roll, spec.cold_percent) / 100);
    const std::int32_t res = t.element_resist(kCold);
    const std::int32_t value = resisted(part, res);
    if (res < 100 && value > 0) {
      total += value;
      counted += value;
      h.cold_length = resisted(std::max(spec.cold_length, 1), res);
    }
  }

  std::int32_t fraction = h.fraction;
  if (spec.skill) {
    const std::array<DamagePair, 7> parts =
        weapon_damage_parts(spec.element_part, a, a.hit_factor(spec));
    std::array<std::int32_t, 5> values{};
    for (std::size_t e = 0; e < values.size(); ++e) {
      const DamagePair pair = parts[e];
      if (std::min(pair.min, pair.max) <= 0) continue;
      std::int32_t* record = spec.recorded_rolls ? &(*spec.recorded_rolls)[e] : nullptr;
      if (record && *record >= 0) {
        values[e] = *record;
      } else {
        values[e] = roll_pair(dr, pair);
        if (record) *record = values[e];
      }
    }
    const std::int32_t into = spec.skill_convert_element;
    const bool into_element = into >= 0 && into <= 4;
    if (conversion) {
      total = 0;
      values = {};
      if (into_element)
        values[static_cast<std::size_t>(into)] =
            roll_pair(dr, parts[static_cast<std::size_t>(into)]);
    }
    if (into_element) {
      auto& slot = values[static_cast<std::size_t>(into)];
      slot = add32(slot, skill_converted);
    }
    const LowHigh lengths = conversion && into != kCold
                                ? LowHigh{}
                                : value_pair_by_kind(spec.do_kind, spec.do_param, parts[5].min);
    h.freeze_length = lengths.low;
    for (std::int32_t e = 0; e < 5; ++e) {
      const auto i = static_cast<std::size_t>(e);
      std::int32_t res = t.element_resist(e);
      res = e == kMagic ? std::max(res, -100) : pierced(res, spec.pierce[i]);
      if (e == kCold && (parts[i].min != 0 || parts[i].max != 0)) {
        h.cold_length = std::max(h.cold_length, resisted(lengths.high, res));
      }
      std::int32_t value = values[i];
      if (value <= 0) continue;
      value = narrow(t.apply_damage_taken(value));
      if (e == kPoison) {
        std::int32_t length = parts[5].max;
        if (parts[6].min >= 2) length /= parts[6].min;
        length = std::max(length, 1);
        const std::int64_t strength = std::int64_t{length} * value / 256;
        h.poison_amount = add32(h.poison_amount, resisted(strength, res));
        h.poison_length = std::max(h.poison_length, length);
        continue;
      }
      const std::int32_t reduced = reduce_by_percent(value, res);
      total += reduced / 256;
      fraction = add32(fraction, low8(reduced));
      if (e != kMagic && reduced > 0) counted += reduced / 256;
    }
  } else {
    for (std::int32_t e = 0; e < 5; ++e) {
      const DamagePair pair = a.element_damage[static_cast<std::size_t>(e)];
      if (pair.max <= 0) continue;
      const std::int32_t res = t.element_resist(e);
      const std::int32_t value =
          resisted(t.apply_damage_taken(dr.between(pair.min, pair.max)), res);
      if (e == kPoison) {
        h.poison_amount = value;
        h.poison_length = std::max(a.poison_length, 1);
      } else if (e == kCold) {
        if (value > 0) {
          total += value;
          counted += value;
          h.cold_length = std::max(h.cold_length, resisted(a.cold_length, res));
        }
      } else {
        total += value;
        if (e != kMagic) counted += value;
      }
    }
  }

  if (converted > 0 && spec.convert_element == kPoison) {
    const std::int64_t n = t.apply_damage_taken(converted / 8);
    const std::int32_t length = std::max(a.poison_length, 50);
    const std::int32_t strength = resisted(mul_sat(length, n) / 256, t.element_resist(kPoison));
    h.poison_amount = add32(h.poison_amount, strength);
    h.poison_length = std::max(h.poison_length, length);
  } else if (converted > 0 && spec.convert_element == kCold) {
    const std::int32_t length = a.element_damage[kCold].max > 0 ? a.cold_length : 0;
    h.cold_length =
        std::max(h.cold_length, resisted(std::max(length, 50), t.element_resist(kCold)));
  }

  std::int32_t crushing = 0;
  if (a.crushing_blow_chance > 0 && percent_roll(rng, a.crushing_blow_chance)) {
    h.crushing_blow = 1;
    std::int32_t life = target.life_256 < 0 ? mul32(target.life, 256) : target.life_256;
    const std::int32_t res = target.resist[kResistPhysical];
    if (res > 0) life = sub32(life, mul_div(life, std::min(res, 100), 100));
    // Nothing bounds the divisor: a monster's may be 0.
    const std::int64_t divisor =
        (spec.skill ? 2 : 1) * std::max<std::int64_t>(1, target.crushing_divisor);
    crushing = narrow(life / divisor);
  }

  DefenseValues left = t;
  const std::int64_t life_256 =
      target.life_256 < 0 ? std::int64_t{target.life} * 256 : std::int64_t{target.life_256};
  left.life_256 = clamp32(std::max<std::int64_t>(life_256 - crushing, 0));
  h.life_steal = steal_amount(h.physical_256, left, a.life_steal_percent, t.life_steal_divisor);
  h.mana_steal = steal_amount(h.physical_256, left, a.mana_steal_percent, t.mana_steal_divisor);

  if (a.bleed_chance > 0 && percent_roll(rng, a.bleed_chance)) {
    h.bleeding = 1;
    h.bleed_amount = bleed_amount(attacker_level, t.special != 0);
  }

  h.knockback = a.knockback || spec.knockback ? 1 : 0;
  h.crushing_damage = crushing;
  h.stun_length = std::min(stun, kMaxStun);
  const std::int64_t carried = std::int64_t{fraction} + crushing;
  h.total_damage = narrow(carried / 256 + total + h.physical_256 / 256);
  h.fraction = low8(carried);
  h.counts = counted > 0 || h.poison_amount > 0 ? 1 : 0;
  return h;
}

HitResult roll_hit_damage(const SkillDamage& damage, const DefenseValues& target,
                          const std::array<std::int32_t, 4>& pierce, Rng& rng, HitResult& running,
                          std::array<std::int32_t, 2>* rolls) {
  HitResult& h = running;
  const auto roll = [&](std::int32_t lo, std::int32_t hi, std::size_t slot) {
    std::int32_t* record = rolls ? &(*rolls)[slot] : nullptr;
    if (record && *record >= 0) return *record;
    const std::int32_t low = std::min(lo, hi);
    const std::int32_t value =
        add32(low, static_cast<std::int32_t>(rng.below(sub32(std::max(lo, hi), low))));
    if (record) *record = value;
    return value;
  };
  if (damage.max > 0) {
    std::int32_t value = roll(damage.min, damage.max, 0);
    h.physical_raw = add32(h.physical_raw, value / 256);
    value = narrow(target.apply_damage_taken(value));
    const std::int32_t x = reduce_by_percent(value, std::max(target.resist[kResistPhysical], -100));
    h.physical_256 = add32(h.physical_256, x);
    h.total_damage = add32(h.total_damage, x / 256);
    h.fraction = add32(h.fraction, low8(x));
  }
  const std::int32_t type = damage.element_type;
  if (type >= 0 && type <= 5 && damage.element_max > 0) {
    std::int32_t value = std::min(damage.element_min, damage.element_max) > 0
                             ? roll(damage.element_min, damage.element_max, 1)
                             : 0;
    const std::int32_t base = value;
    if (target.undead && damage.extra1 > 0) value = add32(value, mul_div(base, damage.extra1, 100));
    if (target.demon && damage.extra2 > 0) value = add32(value, mul_div(base, damage.extra2, 100));
    value = narrow(target.apply_damage_taken(value));
    const std::int32_t length = damage.element_length;
    if (type == 5) {
      h.stun_length = std::min(std::max(h.stun_length, length), kMaxStun);
    } else if (type == kPoison) {
      const std::int32_t res = pierced(target.element_resist(kPoison), pierce[kPoison]);
      const std::int32_t len = std::max(length, 1);
      if (res < 100) {
        const std::int32_t strength = resisted(std::int64_t{len} * value / 256, res);
        h.poison_amount = add32(h.poison_amount, strength);
        if (strength > 0) h.counts = 1;
      }
      h.poison_length = std::max(h.poison_length, len);
    } else {
      const std::int32_t raw_res = target.element_resist(type);
      const std::int32_t res = type == kMagic
                                   ? std::max(raw_res, -100)
                                   : pierced(raw_res, pierce[static_cast<std::size_t>(type)]);
      const std::int32_t x = reduce_by_percent(value, res);
      h.total_damage = add32(h.total_damage, x / 256);
      h.fraction = add32(h.fraction, low8(x));
      if (x > 0 && type != kMagic) h.counts = 1;
      if (type == kCold) h.cold_length = std::max(h.cold_length, resisted(length, res));
    }
  }
  return h;
}

HitRoll fixed_damage_hit(const Fighter& d, std::int32_t physical, std::int32_t element,
                         std::int32_t amount, std::int32_t cold, bool apply_damage_taken) {
  HitRoll h;
  h.landed = 1;
  const std::int32_t p = apply_damage_taken ? d.damage_taken_percent : 100;
  reduce_physical(h, d, scale_taken(physical, p));
  const bool reducible =
      element == kFire || element == kLightning || element == kCold || element == kMagic;
  if (reducible && amount > 0) {
    amount = scale_taken(amount, p);
    h.raw_element[static_cast<std::size_t>(element)] = amount / 256;
    reduce_elements(h, d, element, amount);
  }
  if (element == kCold && cold > 0) h.cold_length = cold_length(d, cold);
  finish_totals(h);
  return h;
}

bool triple_chance(Rng& rng, std::int32_t a, std::int32_t b, std::int32_t c) {
  if (percent_roll(rng, a)) return true;
  if (b != 0 && percent_roll(rng, b)) return true;
  if (c != 0 && percent_roll(rng, c)) return true;
  return false;
}

std::int64_t resisted_cold_length(std::int32_t length, const DefenseValues& target,
                                  std::int32_t pierce, bool special, std::int32_t effect,
                                  std::int32_t divisor) {
  std::int32_t r = target.resist[kResistCold];
  if (r >= 100) return 0;
  r = clamp32(std::max<std::int64_t>(std::int64_t{r} - pierce, -100));
  if (r >= 100) return 0;
  const std::int32_t t = resisted(length, r);
  if (t <= 0) return 0;
  if (special) return static_cast<std::int64_t>(std::uint64_t{static_cast<std::uint32_t>(t)} << 32);
  if (effect < 0 && divisor != 0) return static_cast<std::uint32_t>(div32(t, divisor));
  return 0;
}

DefenseValues drop_resistances_by_kind(const DefenseValues& target, std::int32_t flags) {
  bool bypass = false;
  if (target.target_kind == 1) {
    bypass = (target.undead && (flags & 0x100)) || (target.demon && (flags & 0x200)) ||
             (!target.undead && !target.demon && (flags & 0x400));
  } else {
    bypass = (flags & 0x400) != 0;
  }
  DefenseValues out = target;
  if (bypass) {
    for (std::int32_t& r : out.resist) r = std::min(r, 0);
  }
  return out;
}

std::int32_t bleed_amount(std::int32_t level, bool halve) {
  const std::int64_t n = std::max(level, 1);
  std::int64_t v = 0;
  if (n <= 15) {
    v = 9 * n + 31;
  } else if (n <= 30) {
    v = 18 * n - 104;
  } else if (n <= 45) {
    v = 27 * n - 374;
  } else if (n <= 60) {
    v = 36 * n - 779;
  } else {
    v = 45 * n - 1319;
  }
  const std::int32_t amount = narrow(v);
  return halve ? amount / 2 : amount;
}

std::int32_t converted_part(std::int32_t amount, std::int32_t percent) {
  if (percent <= 0) return 0;
  return std::min(amount, mul_div(amount, std::min(percent, 100), 100));
}

std::int64_t add_percent_wide(std::int64_t a, std::int32_t p) {
  return add_sat(a, mul_sat(a, p) / 100);
}

game::MonsterStats make_a1_attack(const game::MonsterStats& stats, std::int32_t range_damage,
                                  std::int32_t entry_damage, bool with_range) {
  game::MonsterStats out = stats;
  out.a1_min = out.a1_max = with_range ? range_damage / 256 : 0;
  out.elem = {};
  out.elem[0] = AttackEntry{kFire, 100, entry_damage / 256, entry_damage / 256, 0, "A1"};
  return out;
}

LowHigh value_pair_by_kind(std::int32_t kind, std::int32_t p, std::int32_t value) {
  // clang-format off
  switch (kind) {
    case 2: return {mul_div(value, std::max(p, 0), 100), 0};
    case 4: return {value, 0};
    case 10: return {value, value};
    default: return {0, value};
  }
  // clang-format on
}

std::int32_t multiplied_by_kind(std::int32_t count, std::int32_t value, bool plain, bool small,
                                bool large) {
  if (plain) return count >= 1 ? value : 0;
  if (count < 1) return small ? value : 0;
  if (count == 1) return small ? mul32(value, 2) : (large ? 0 : value);
  return small ? mul32(value, 3) : (large ? value : mul32(value, 2));
}

OptionalLength optional_length_by_type(std::int32_t kind, std::int32_t given, std::int32_t level,
                                       std::int32_t base, std::int32_t per_level) {
  if (kind == 7) {
    if (given > 0) return {given, true};
    return {level > 0 ? add32(base, mul32(per_level, sub32(level, 1))) : 0, true};
  }
  if (kind == 9) return {given > 0 ? given : per_level, true};
  return {};
}

}  // namespace krv::rules
