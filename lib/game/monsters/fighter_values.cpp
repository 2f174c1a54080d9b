#include "game/monsters/fighter_values.hpp"

#include <algorithm>

#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

namespace {

using internal::add32;
using internal::narrow;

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
    const std::int32_t undead = blunt ? add32(undead_damage_percent, kUndeadBluntBonus)
                                      : undead_damage_percent;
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

}  // namespace krv::rules
