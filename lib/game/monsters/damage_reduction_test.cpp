#include "game/monsters/damage_reduction.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/monsters/attack_resolution.hpp"

namespace krv::rules {
namespace {

TEST(DamageReduction, FlatThenPercent) {
  struct Case {
    std::int32_t damage, percent, flat, value;
  };
  const Case kCases[] = {
      {0, 10, 0, 0},        {-5, 10, 0, 0},     {1000, 0, 2000, -1000},  // callers clamp
      {1000, 0, 0, 1000},   {1000, 50, 0, 500}, {1000, 150, 0, 0},         {1000, -150, 0, 2000},
      {1000, 50, 200, 400}, {100, 50, 100, 0},  {INT_MAX, 0, INT_MIN, -1},  // the rest wraps as the
                                                                            // game's word
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.damage << " " << c.percent << " " << c.flat);
    EXPECT_EQ(reduce_flat_then_percent(c.damage, c.percent, c.flat), c.value);
  }
}

TEST(DamageReduction, ByPercent) {
  struct Case {
    std::int32_t amount, percent, value;
  };
  const Case kCases[] = {
      {0, 0, 0},
      {-1, -50, 0},
      {100, 100, 0},
      {100, 150, 0},
      {100, 0, 100},
      {100, -100, 200},
      {1000, 25, 750},
      {1000, 99, 10},
      {0x100000, 50, 0x80000},
      {0x100001, 50, 524250},  // (amount / 100) x (100 - p) above 0x100000
      // Negative resistance on the biggest hits caps instead of wrapping to nothing.
      {2000000000, -100, INT_MAX},
      {INT_MAX, INT_MIN, INT_MAX},
      {0x100000, INT_MIN, INT_MAX},
      {0x100001, -2000, 22018500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.amount << " " << c.percent);
    EXPECT_EQ(reduce_by_percent(c.amount, c.percent), c.value);
  }
}

TEST(DamageReduction, AbsorbAndWholeReduction) {
  EXPECT_EQ(absorb_capped(1000, 75, 0), 600);  // at most 40 percent
  EXPECT_EQ(absorb_capped(1000, 10, 1), 644);
  EXPECT_EQ(absorb_capped(100, 0, 1), 0);
  EXPECT_EQ(absorb_capped(1000, 0, INT_MAX), 0);
  EXPECT_EQ(absorb_capped(1000, -10, -1), 1000);

  EXPECT_EQ(damage_after_reduction(1000, 200, 50, true, 0, 0), 400);
  EXPECT_EQ(damage_after_reduction(1000, 200, 50, false, 0, 0), 800);
  EXPECT_EQ(damage_after_reduction(0, 0, 0, true, 0, 0), 0);
  EXPECT_EQ(damage_after_reduction(1000, 2000, 50, true, 0, 0), -1000);
  EXPECT_EQ(damage_after_reduction(1000, 0, 50, true, 20, 1), 144);

  EXPECT_EQ(damage_absorbed(1000, 0, 0, true, 0, 0), 0);
  EXPECT_EQ(damage_absorbed(1000, 0, 50, true, 20, 1), 356);
  EXPECT_EQ(damage_absorbed(1000, 0, 100, true, 20, 1), 0);
}

TEST(DamageReduction, TakeFromPool) {
  std::int32_t pool = 100;
  EXPECT_EQ(take_from_pool(pool, 30), 30);
  EXPECT_EQ(pool, 70);
  EXPECT_EQ(take_from_pool(pool, 200), 70);
  EXPECT_EQ(pool, 0);
  EXPECT_EQ(take_from_pool(pool, 5), 0);
  pool = 10;
  EXPECT_EQ(take_from_pool(pool, -5), 0);
  EXPECT_EQ(pool, 10);
}

TEST(QueuedHitRecord, DefaultsAndFieldOrder) {
  const QueuedHit h;
  EXPECT_EQ(h.kind, 0);
  EXPECT_EQ(h.has_hit, 1);
  EXPECT_EQ(h.exact, 0);
  for (const QueuedHitPart& p : h.parts) {
    EXPECT_EQ(p.raw, 0);
    EXPECT_EQ(p.reduced_fine, static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(p.reduced_256(), 0);
  }
  QueuedHitPart p;
  p.reduced = 3;
  EXPECT_EQ(p.reduced_256(), 768);
  p.reduced_fine = 700;
  EXPECT_EQ(p.reduced_256(), 700);
}

TEST(QueuedHitRecord, AmountsAndPhysicalPart) {
  QueuedHit h;
  h.set_amount(1000);
  EXPECT_EQ(h.damage, 3);
  EXPECT_EQ(h.fraction, 232);
  EXPECT_EQ(h.exact, 0);
  EXPECT_EQ(h.amount(), 1000);
  h.set_amount(-5);
  EXPECT_EQ(h.exact, 1);
  EXPECT_EQ(h.exact_amount, -5);
  EXPECT_EQ(h.damage, 0);
  EXPECT_EQ(h.amount(), -5);
  // Once exact, the amount stays exact.
  h.set_amount(700);
  EXPECT_EQ(h.exact_amount, 700);
  EXPECT_EQ(h.amount(), 700);
  EXPECT_EQ(h.damage, 2);

  QueuedHit p;
  p.physical_damage = 2;
  p.fraction = 10;
  EXPECT_EQ(p.physical_now(), 522);
  p.rolled_physical = 1000;
  p.damage_reduction_percent = 50;
  p.flat_damage_reduction = 1;
  EXPECT_EQ(p.physical_now(), 372);
  p.rolled_physical = 100;
  EXPECT_EQ(p.physical_now(), 0);
  p.exact = 1;
  EXPECT_EQ(p.physical_now(), -156);

  QueuedHit r;
  r.damage = 5;
  r.physical_damage = 5;
  r.rolled_physical = 1280;
  const std::int32_t old = r.physical_now();
  r.rolled_physical = 256;
  r.reapply_physical(old);
  EXPECT_EQ(r.amount(), 256);
  EXPECT_EQ(r.physical_damage, 1);
  // Without a rolled part nothing changes.
  QueuedHit none;
  none.damage = 4;
  none.reapply_physical(0);
  EXPECT_EQ(none.amount(), 1024);
}

// A queued hit of 1 physical point and the given whole fire, lightning and cold amounts, none
// resisted.
QueuedHit element_hit(std::int32_t fire, std::int32_t lightning, std::int32_t cold) {
  QueuedHit h;
  h.physical_damage = 1;
  h.element_damage = fire + lightning + cold;
  h.damage = 1 + h.element_damage;
  h.pending_effects = 1;
  const std::int32_t raws[3] = {fire, lightning, cold};
  for (std::size_t i = 0; i < 3; ++i) {
    h.parts[i].raw = raws[i];
    h.parts[i].reduced = raws[i];
    h.parts[i].reduced_fine = raws[i] * 256;
  }
  return h;
}

TEST(AbsorbDamagePool, ElementModeTakesFireThenColdThenLightning) {
  std::vector<QueuedHit> hits = {element_hit(4, 3, 2)};
  std::int32_t pool = 1280;
  EXPECT_EQ(absorb_damage_pool(hits, pool, true), 1280);
  EXPECT_EQ(pool, 0);
  const QueuedHit& h = hits[0];
  EXPECT_EQ(h.parts[0].reduced, 0);
  EXPECT_EQ(h.parts[0].reduced_fine, 0);
  EXPECT_EQ(h.parts[2].reduced, 1);
  EXPECT_EQ(h.parts[2].reduced_fine, 256);
  EXPECT_EQ(h.parts[1].reduced, 3);  // lightning untouched
  EXPECT_EQ(h.element_damage, 4);
  EXPECT_EQ(h.amount(), 1280);
  EXPECT_EQ(h.pending_effects, 1);

  // A pool smaller than the fire amount leaves cold and lightning alone.
  hits = {element_hit(4, 3, 2)};
  pool = 512;
  EXPECT_EQ(absorb_damage_pool(hits, pool, true), 512);
  EXPECT_EQ(hits[0].parts[0].reduced, 2);
  EXPECT_EQ(hits[0].parts[2].reduced_fine, 512);
  EXPECT_EQ(hits[0].parts[1].reduced_fine, 768);
  EXPECT_EQ(hits[0].element_damage, 7);
  EXPECT_EQ(hits[0].amount(), 2048);

  // Everything taken clears the pending effects unless the hit is poisoned.
  for (const std::uint8_t poisoned : {0, 1}) {
    hits = {element_hit(1, 0, 0)};
    hits[0].poisoned = poisoned;
    pool = 10000;
    EXPECT_EQ(absorb_damage_pool(hits, pool, true), 256);
    EXPECT_EQ(hits[0].pending_effects, poisoned);
    EXPECT_EQ(hits[0].amount(), 256);
  }
}

TEST(AbsorbDamagePool, ElementModeWholeElementsAndPhysicalMode) {
  QueuedHit whole;
  whole.damage = 5;
  whole.element_damage = 3;
  whole.pending_effects = 1;
  std::vector<QueuedHit> hits = {whole};
  std::int32_t pool = 1000;
  EXPECT_EQ(absorb_damage_pool(hits, pool, true), 768);
  EXPECT_EQ(pool, 232);
  EXPECT_EQ(hits[0].element_damage, 0);
  EXPECT_EQ(hits[0].amount(), 512);
  EXPECT_EQ(hits[0].pending_effects, 0);

  QueuedHit rolled;
  rolled.damage = 3;
  rolled.fraction = 232;
  rolled.physical_damage = 3;
  rolled.rolled_physical = 1000;
  QueuedHit plain;
  plain.damage = 2;
  plain.physical_damage = 2;
  hits = {rolled, plain};
  pool = 300;
  EXPECT_EQ(absorb_damage_pool(hits, pool, false), 300);
  EXPECT_EQ(hits[0].rolled_physical, 700);
  EXPECT_EQ(hits[0].amount(), 700);
  EXPECT_EQ(hits[0].physical_damage, 2);
  // The empty pool leaves the second hit's amount, but its roll is stored back.
  EXPECT_EQ(hits[1].rolled_physical, 512);
  EXPECT_EQ(hits[1].amount(), 512);
  pool = 1000;
  EXPECT_EQ(absorb_damage_pool(std::span(hits).subspan(1), pool, false), 512);
  EXPECT_EQ(hits[1].amount(), 0);
  EXPECT_EQ(pool, 488);
}

TEST(EnergyShieldAbsorb, RolledPhysicalAndExactEntries) {
  QueuedHit rolled;
  rolled.damage = 4;
  rolled.physical_damage = 4;
  rolled.rolled_physical = 1024;
  std::vector<QueuedHit> hits = {rolled};
  EnergyShield shield{50, 16, 100000, 0};
  energy_shield_absorb(hits, shield);
  EXPECT_EQ(hits[0].rolled_physical, 512);
  EXPECT_EQ(hits[0].physical_damage, 2);
  EXPECT_EQ(hits[0].amount(), 512);
  EXPECT_EQ(shield.mana, 99488);
  EXPECT_EQ(shield.total_absorbed, 512);

  QueuedHit exact;
  exact.exact = 1;
  exact.exact_amount = 2000;
  exact.element_damage = 4;
  exact.pending_effects = 1;
  exact.parts[0].raw = 4;
  exact.parts[0].reduced = 4;
  exact.parts[0].reduced_fine = 1024;
  hits = {exact};
  shield = {100, 32, 2560, 0};
  energy_shield_absorb(hits, shield);
  const QueuedHit& h = hits[0];
  EXPECT_EQ(h.parts[0].reduced, 0);
  EXPECT_EQ(h.parts[0].reduced_fine, 0);
  EXPECT_EQ(h.element_damage, 0);
  EXPECT_EQ(h.pending_effects, 0);
  // 2000 - 1024 of fire, less 256 of the rest that the last mana covers.
  EXPECT_EQ(h.exact_amount, 720);
  EXPECT_EQ(h.damage, 2);
  EXPECT_EQ(h.fraction, 208);
  EXPECT_EQ(shield.mana, 0);
  EXPECT_EQ(shield.total_absorbed, 1280);
}

TEST(EnergyShieldAbsorb, NoManaAndAmpleMana) {
  QueuedHit h;
  h.damage = 5;
  h.physical_damage = 2;
  h.rolled_physical = 512;
  h.element_damage = 1;
  h.parts[0].raw = 1;
  h.parts[0].reduced = 1;
  h.parts[0].reduced_fine = 256;
  h.parts[3].raw = 2;  // poison is never taken
  h.parts[4].raw = 1;
  h.parts[4].reduced = 1;
  h.parts[4].reduced_fine = 256;
  std::vector<QueuedHit> hits = {h};
  EnergyShield empty{100, 16, 0, 0};
  energy_shield_absorb(hits, empty);
  EXPECT_EQ(hits[0], h);
  EXPECT_EQ(empty.total_absorbed, 0);

  EnergyShield full{100, 16, 1 << 20, 0};
  energy_shield_absorb(hits, full);
  EXPECT_EQ(hits[0].rolled_physical, 0);
  EXPECT_EQ(hits[0].physical_damage, 0);
  EXPECT_EQ(hits[0].parts[0].reduced_fine, 0);
  EXPECT_EQ(hits[0].parts[4].reduced_fine, 0);
  EXPECT_EQ(hits[0].parts[3], h.parts[3]);
  EXPECT_EQ(hits[0].amount(), 0);
  // Ratio 16: one mana point per damage point.
  EXPECT_EQ(full.total_absorbed, 1280);
  EXPECT_EQ(full.mana, (1 << 20) - 1280);
}

TEST(PendingLifeGain, StopsBelowOneLifePoint) {
  std::vector<QueuedHit> hits(3);
  hits[0].parts[0].absorbed = 512;
  hits[0].damage = 4;
  hits[1].parts[1].absorbed = 256;
  hits[1].damage = 20;
  hits[2].parts[2].absorbed = 1000;
  EXPECT_EQ(pending_life_gain(hits, 2000, 2300), 556);
  EXPECT_EQ(pending_life_gain(hits, 255, 2300), 0);
  EXPECT_EQ(pending_life_gain({}, 2000, 2300), 0);
}

TEST(StealAndHeal, StealLimitedByLifeAndCappedHealing) {
  DefenseValues t;
  t.steal_factor = 100;
  t.life = 10;
  struct Case {
    const char* name;
    std::int32_t factor, life_256, damage, percent, divisor, value;
  };
  const Case kCases[] = {
      {"at most the 10 life points", 100, -1, 5000, 10, 0, 256},
      {"steal factor halves", 50, -1, 5000, 10, 0, 128},
      {"no steal factor", 0, -1, 5000, 10, 0, 0},
      {"no percent", 100, -1, 5000, 0, 0, 0},
      {"divisor 3", 100, -1, 5000, 10, 3, 85},
      {"quotient 0", 100, -1, 5000, 1, 100, 0},
      {"the 1/256 life word", 100, 1000, 5000, 10, 0, 100},
      {"no damage", 100, -1, 0, 10, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    t.steal_factor = c.factor;
    t.life_256 = c.life_256;
    EXPECT_EQ(steal_amount(c.damage, t, c.percent, c.divisor), c.value);
  }

  EXPECT_EQ(heal_capped(0, 100, 50, 10), 0);
  EXPECT_EQ(heal_capped(5, 100, 0, 10), 5);
  EXPECT_EQ(heal_capped(5, 0, 50, 10), 5);
  EXPECT_EQ(heal_capped(5, 100, 50, 40), 25);
  EXPECT_EQ(heal_capped(5, 20, 50, 40), 20);
  EXPECT_EQ(heal_capped(5, 100, 50, -40), 1);
}

}  // namespace
}  // namespace krv::rules
