// Damage reduction in the game's order (flat, then resistance, then absorption), the queued hits
// a landed monster attack leaves on its target, and what reworks them: damage pools, energy
// shields and the life gained from absorbed damage; life and mana steal and capped healing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace krv::rules {

struct DefenseValues;

// The reduced 1/256 word of a part without one.
inline constexpr std::int32_t kNoReduced = static_cast<std::int32_t>(0x80000000u);

// One element of a queued hit: whole amounts unless named.
struct QueuedHitPart {
  // The reduced 1/256 amount; reduced x 256 when the word holds none.
  std::int32_t reduced_256() const;

  std::int32_t raw = 0;
  std::int32_t reduced = 0;
  std::int32_t resistance = 0;
  // 1/256, or kNoReduced.
  std::int32_t reduced_fine = kNoReduced;
  std::int32_t absorb_percent = 0;
  std::int32_t flat_absorb = 0;
  std::int32_t absorbed = 0;  // 1/256

  friend bool operator==(const QueuedHitPart&, const QueuedHitPart&) = default;
};

// A landed monster attack waiting on its target's entry until it is applied.
struct QueuedHit {
  // exact_amount when exact is set, else damage x 256 + fraction.
  std::int32_t amount() const;
  // Stores the amount; a negative amount (or one on an exact hit) is kept exactly.
  void set_amount(std::int32_t a);
  // The physical part in 1/256 as the defender's reductions leave it now.
  std::int32_t physical_now() const;
  // Takes the changed physical roll into the amount; old is physical_now() before the change.
  void reapply_physical(std::int32_t old);
  // The sum of the parts' absorbed amounts.
  std::int32_t absorbed_total() const;

  std::int32_t damage = 0;
  std::int32_t kind = 0;
  std::uint8_t pending_effects = 0;
  std::int32_t physical_damage = 0;
  std::int32_t element_damage = 0;
  std::uint8_t poisoned = 0;
  std::int32_t fraction = 0;
  // 1/256 before reduction; negative: no rolled physical part.
  std::int32_t rolled_physical = -1;
  std::int32_t damage_reduction_percent = 0;
  std::int32_t flat_damage_reduction = 0;
  std::int32_t iron_maiden_mark = 0;
  // Fire, lightning, cold, poison, magic.
  std::array<QueuedHitPart, 5> parts{};
  std::int32_t flat_magic_reduction = 0;
  std::int32_t exact_amount = 0;
  std::uint8_t exact = 0;
  std::uint8_t has_hit = 1;
  std::int32_t attacker = 0;

  friend bool operator==(const QueuedHit&, const QueuedHit&) = default;
};

// The state an energy shield works on.
struct EnergyShield {
  std::int32_t absorb_percent = 0;
  std::int32_t mana_ratio = 1;  // at least 1
  std::int64_t mana = 0;        // 1/256
  std::int64_t total_absorbed = 0;

  // The shield's share (1/256) of damage that no queued hit carries, taken off the mana.
  std::int32_t absorb_loose(std::int32_t amount);

  friend bool operator==(const EnergyShield&, const EnergyShield&) = default;
};

// damage less flat, then less its percent (clamped to -100..100); the rest unchanged when it is
// 0 or less or the percent is 0, so it may be negative; 0 for damage <= 0.
std::int32_t reduce_flat_then_percent(std::int32_t damage, std::int32_t percent, std::int32_t flat);

// The amount after a resistance: 0 at 100 or more, doubled at -100; at most 2147483647.
std::int32_t reduce_by_percent(std::int32_t amount, std::int32_t percent);

// Absorption: the percent (at most 40), then the flat absorb x 256.
std::int32_t absorb_capped(std::int32_t damage, std::int32_t absorb_percent,
                           std::int32_t flat_absorb);

// The whole reduction of an element amount: flat, resistance when apply is set, absorption.
std::int32_t damage_after_reduction(std::int32_t damage, std::int32_t flat, std::int32_t resistance,
                                    bool apply, std::int32_t absorb_percent,
                                    std::int32_t flat_absorb);

// What the absorption of damage_after_reduction takes.
std::int32_t damage_absorbed(std::int32_t damage, std::int32_t flat, std::int32_t resistance,
                             bool apply, std::int32_t absorb_percent, std::int32_t flat_absorb);

// Up to amount taken from the pool; 0 for amount <= 0 or an empty pool.
std::int32_t take_from_pool(std::int32_t& pool, std::int32_t amount);

// An absorbing pool (1/256) over the queued hits: element mode takes fire, cold and lightning,
// else the physical rolls. Returns the total taken.
std::int32_t absorb_damage_pool(std::span<QueuedHit> entries, std::int32_t& pool,
                                bool element_mode);

// Moves damage of the queued hits onto the shield's mana.
void energy_shield_absorb(std::span<QueuedHit> entries, EnergyShield& shield);

// The life gained from the hits' absorbed damage while the life (1/256) lasts.
std::int64_t pending_life_gain(std::span<const QueuedHit> entries, std::int64_t life,
                               std::int64_t max_life);

// Life or mana stolen (1/256) from a damage on the target, limited by the target's life.
std::int32_t steal_amount(std::int32_t damage, const DefenseValues& target, std::int32_t percent,
                          std::int32_t divisor);

// value raised by percent of base, at most maximum (1 when that is 0 or less); value unchanged
// when percent, value or maximum is 0 or less.
std::int64_t heal_capped(std::int64_t value, std::int64_t maximum, std::int32_t percent,
                         std::int32_t base);

}  // namespace krv::rules
