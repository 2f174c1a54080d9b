#include "game/monsters/damage_reduction.hpp"

#include <algorithm>

#include "game/data/skill_values.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

namespace {

using internal::add32;
using internal::kInt32Max;
using internal::mul32;
using internal::narrow;
using internal::sub32;

constexpr std::int32_t kAbsorbCap = 40;
// Fire, cold, lightning: the order a pool takes elements in.
constexpr std::array<std::size_t, 3> kPoolOrder = {0, 2, 1};
// Fire, lightning, cold, magic: what an energy shield takes (poison is left alone).
constexpr std::array<std::size_t, 4> kShieldOrder = {0, 1, 2, 4};
constexpr std::size_t kMagicPart = 4;

std::int32_t cap32(std::int64_t v) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(v, kInt32Max));
}

// The part's reduction after e (1/256) of it was taken, written back into the part; returns the
// new reduced 1/256 amount.
std::int32_t reduce_part(QueuedHitPart& part, std::int32_t flat_magic, std::int32_t e) {
  const std::int32_t flat = mul32(flat_magic, 256);
  const std::int32_t g =
      damage_after_reduction(e, flat, part.resistance, true, part.absorb_percent, part.flat_absorb);
  part.absorbed =
      damage_absorbed(e, flat, part.resistance, true, part.absorb_percent, part.flat_absorb);
  return g;
}

// The element total after a part's reduced whole amount became n.
std::int32_t element_total_after(const QueuedHit& hit, const QueuedHitPart& part, std::int32_t n) {
  return std::max(sub32(add32(n, hit.element_damage), part.reduced), 0);
}

}  // namespace

std::int32_t QueuedHitPart::reduced_256() const {
  return reduced_fine == kNoReduced ? mul32(reduced, 256) : reduced_fine;
}

std::int32_t QueuedHit::amount() const {
  return exact ? exact_amount : add32(mul32(damage, 256), fraction);
}

void QueuedHit::set_amount(std::int32_t a) {
  if (exact || a < 0) {
    exact_amount = a;
    exact = 1;
  }
  const std::int32_t kept = std::max(a, 0);
  damage = kept / 256;
  fraction = kept & 0xFF;
}

std::int32_t QueuedHit::physical_now() const {
  if (rolled_physical < 0) return add32(mul32(physical_damage, 256), fraction);
  const std::int32_t r = reduce_flat_then_percent(rolled_physical, damage_reduction_percent,
                                                  mul32(flat_damage_reduction, 256));
  return r < 0 && !exact ? 0 : r;
}

void QueuedHit::reapply_physical(std::int32_t old) {
  if (rolled_physical < 0) return;
  const std::int32_t r = physical_now();
  set_amount(sub32(add32(amount(), r), old));
  physical_damage = std::max(r, 0) / 256;
}

std::int32_t QueuedHit::absorbed_total() const {
  std::int32_t sum = 0;
  for (const QueuedHitPart& p : parts) sum = add32(sum, p.absorbed);
  return sum;
}

std::int32_t reduce_flat_then_percent(std::int32_t damage, std::int32_t percent,
                                      std::int32_t flat) {
  if (damage <= 0) return 0;
  const std::int32_t rest = sub32(damage, flat);
  if (rest <= 0 || percent == 0) return rest;
  return mul_div(rest, 100 - std::clamp(percent, -100, 100), 100);
}

std::int32_t reduce_by_percent(std::int32_t amount, std::int32_t percent) {
  if (amount <= 0 || percent >= 100) return 0;
  if (percent == 0) return amount;
  const std::int64_t keep = 100 - std::int64_t{percent};
  // Past 2^31 the game's word would turn the biggest hits into nothing: cap them instead.
  if (amount <= 0x100000) return cap32(keep * amount / 100);
  return cap32(std::int64_t{amount / 100} * keep);
}

std::int32_t absorb_capped(std::int32_t damage, std::int32_t absorb_percent,
                           std::int32_t flat_absorb) {
  if (absorb_percent > 0) {
    damage = sub32(damage, mul_div(damage, std::min(absorb_percent, kAbsorbCap), 100));
  }
  if (flat_absorb > 0) {
    damage = narrow(damage - std::min<std::int64_t>(damage, std::int64_t{flat_absorb} * 256));
  }
  return damage;
}

std::int32_t damage_after_reduction(std::int32_t damage, std::int32_t flat, std::int32_t resistance,
                                    bool apply, std::int32_t absorb_percent,
                                    std::int32_t flat_absorb) {
  if (damage <= 0) return 0;
  std::int32_t rest = sub32(damage, flat);
  if (rest > 0 && apply) rest = reduce_by_percent(rest, resistance);
  return absorb_capped(rest, absorb_percent, flat_absorb);
}

std::int32_t damage_absorbed(std::int32_t damage, std::int32_t flat, std::int32_t resistance,
                             bool apply, std::int32_t absorb_percent, std::int32_t flat_absorb) {
  return sub32(
      damage_after_reduction(damage, flat, resistance, apply, 0, 0),
      damage_after_reduction(damage, flat, resistance, apply, absorb_percent, flat_absorb));
}

std::int32_t take_from_pool(std::int32_t& pool, std::int32_t amount) {
  if (amount <= 0 || pool <= 0) return 0;
  const std::int32_t t = std::min(amount, pool);
  pool -= t;
  return t;
}

std::int32_t absorb_damage_pool(std::span<QueuedHit> entries, std::int32_t& pool,
                                bool element_mode) {
  std::int32_t taken = 0;
  for (QueuedHit& hit : entries) {
    const bool has_element = hit.parts[0].raw > 0 || hit.parts[1].raw > 0 || hit.parts[2].raw > 0;
    if (element_mode && has_element) {
      std::int32_t s = hit.amount();
      for (const std::size_t i : kPoolOrder) {
        QueuedHitPart& part = hit.parts[i];
        const std::int32_t e = mul32(part.raw, 256);
        const std::int32_t t = take_from_pool(pool, e);
        if (t <= 0) continue;
        const std::int32_t g = reduce_part(part, hit.flat_magic_reduction, sub32(e, t));
        const std::int32_t old = part.reduced_256();
        const std::int32_t n = std::max(g, 0) / 256;
        hit.element_damage = element_total_after(hit, part, n);
        part.reduced = n;
        part.reduced_fine = g;
        taken = add32(taken, t);
        s = add32(s, sub32(g, old));
      }
      hit.set_amount(s);
      const bool none_left = hit.parts[0].reduced_256() <= 0 && hit.parts[1].reduced_256() <= 0 &&
                             hit.parts[2].reduced_256() <= 0;
      if (none_left && !hit.poisoned) hit.pending_effects = 0;
    } else if (element_mode) {
      const std::int32_t c = std::min({pool / 256, hit.element_damage, hit.damage});
      if (c > 0) {
        hit.element_damage -= c;
        hit.set_amount(sub32(hit.amount(), mul32(c, 256)));
        pool -= c * 256;
        taken = add32(taken, c * 256);
        if (hit.element_damage <= 0 && !hit.poisoned) hit.pending_effects = 0;
      }
    } else {
      const std::int32_t old = hit.physical_now();
      std::int32_t d = hit.rolled_physical;
      if (d < 0) {
        d = add32(hit.fraction, mul32(hit.physical_damage, 256));
        hit.rolled_physical = d;
      }
      const std::int32_t t = std::min(pool, d);
      if (t > 0) {
        hit.rolled_physical = d - t;
        hit.reapply_physical(old);
        pool -= t;
        taken = add32(taken, t);
      }
    }
  }
  return taken;
}

namespace {

// What the shield can take of an amount now.
std::int32_t shield_capacity(const EnergyShield& shield, std::int32_t x) {
  const auto mana = static_cast<std::int32_t>(std::clamp<std::int64_t>(shield.mana, 0, kInt32Max));
  return std::max(
      std::min(mul_div(mana, 16, shield.mana_ratio), mul_div(x, shield.absorb_percent, 100)), 0);
}

void shield_takes(EnergyShield& shield, std::int32_t y) {
  shield.mana = std::max<std::int64_t>(shield.mana - mul_div(y, shield.mana_ratio, 16), 0);
  shield.total_absorbed += y;
}

}  // namespace

std::int32_t EnergyShield::absorb_loose(std::int32_t amount) {
  if (amount < 1 || absorb_percent < 1) return 0;
  const std::int32_t v = shield_capacity(*this, amount);
  shield_takes(*this, v);
  return v;
}

void energy_shield_absorb(std::span<QueuedHit> entries, EnergyShield& shield) {
  for (QueuedHit& hit : entries) {
    const std::int32_t start = hit.amount();
    std::int32_t b = start;
    std::int32_t c = hit.physical_now();
    const std::int32_t d = hit.rolled_physical < 0
                               ? add32(mul32(hit.physical_damage, 256), hit.fraction)
                               : hit.rolled_physical;
    if (d > 0 && shield.absorb_percent > 0) {
      const std::int32_t y = shield_capacity(shield, d);
      if (y > 0) {
        shield_takes(shield, y);
        hit.rolled_physical = d - y;
        const std::int32_t u = reduce_flat_then_percent(d - y, hit.damage_reduction_percent,
                                                        mul32(hit.flat_damage_reduction, 256));
        hit.physical_damage = std::max(u, 0) / 256;
        b = add32(b, sub32(u, c));
      }
    }
    for (const std::size_t i : kShieldOrder) {
      QueuedHitPart& part = hit.parts[i];
      if (part.raw <= 0) continue;
      const std::int32_t old = part.reduced_256();
      c = add32(c, old);
      if (shield.absorb_percent <= 0) continue;
      const std::int32_t e = mul32(part.raw, 256);
      const std::int32_t y = shield_capacity(shield, e);
      if (y <= 0) continue;
      shield_takes(shield, y);
      const std::int32_t g = reduce_part(part, hit.flat_magic_reduction, sub32(e, y));
      const std::int32_t n = std::max(g, 0) / 256;
      if (i != kMagicPart) {
        hit.element_damage = element_total_after(hit, part, n);
        if (hit.element_damage <= 0 && !hit.poisoned) hit.pending_effects = 0;
      }
      part.reduced_fine = g;
      part.reduced = n;
      b = add32(b, sub32(g, old));
    }
    const std::int32_t rest = sub32(start, c);
    if (rest > 0 && shield.absorb_percent > 0) {
      const std::int32_t y = shield_capacity(shield, rest);
      if (y > 0) {
        shield_takes(shield, y);
        b = sub32(b, y);
      }
    }
    hit.set_amount(b);
  }
}

std::int64_t pending_life_gain(std::span<const QueuedHit> entries, std::int64_t life,
                               std::int64_t max_life) {
  std::int64_t gain = 0;
  for (const QueuedHit& hit : entries) {
    if (life < 256) break;
    const std::int32_t a = hit.absorbed_total();
    if (a > 0) {
      const std::int64_t m = std::min(max_life, life + a);
      gain += m - life;
      life = m;
    }
    const std::int32_t x = hit.amount();
    if (x > 0) {
      life -= x;
      if (life < 256) life = 0;
    }
  }
  return gain;
}

std::int32_t steal_amount(std::int32_t damage, const DefenseValues& target, std::int32_t percent,
                          std::int32_t divisor) {
  if (target.steal_factor <= 0 || percent == 0) return 0;
  const std::int64_t life =
      target.life_256 < 0 ? std::int64_t{target.life} * 256 : std::int64_t{target.life_256};
  const std::int32_t q = narrow(std::int64_t{percent} * 64 / (divisor > 0 ? divisor : 1));
  if (q == 0) return 0;
  const auto taken = static_cast<std::int32_t>(std::min<std::int64_t>(damage, life));
  if (taken <= 0) return 0;
  const std::int32_t e = mul_div(taken, q, 100);
  if (target.steal_factor == 100) return e / 64;
  return mul_div(e, target.steal_factor, 100) / 64;
}

std::int64_t heal_capped(std::int64_t value, std::int64_t maximum, std::int32_t percent,
                         std::int32_t base) {
  if (percent <= 0 || value <= 0 || maximum <= 0) return value;
  const std::int64_t h = std::int64_t{mul_div(percent, base, 100)} + value;
  if (h <= 0) return 1;
  return std::min(maximum, h);
}

}  // namespace krv::rules
