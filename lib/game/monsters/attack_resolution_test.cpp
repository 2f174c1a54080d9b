#include "game/monsters/attack_resolution.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>

#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fighter_values.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

using test::advanced;

// The value modulo 100 of the generator's n-th draw (1 is the first).
std::uint32_t percent_draw(Rng rng, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = rng.next();
  return v % 100;
}

std::uint32_t draw(Rng rng, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = rng.next();
  return v;
}

// The first generator {seed, 666} that the condition accepts.
Rng seed_where(const std::function<bool(const Rng&)>& accepts) {
  for (std::uint32_t seed = 1;; ++seed) {
    const Rng rng(seed);
    if (accepts(rng)) return rng;
  }
}

// A monster whose A1 attack of 0-0 always passes the hit roll unless the draw's value is 95..99.
game::MonsterStats melee_monster() {
  game::MonsterStats s;
  s.level = 1;
  s.a1_rating = 1000;
  return s;
}

TEST(HitChance, ClampedFormula) {
  struct Case {
    std::int32_t rating, defense, a, b, chance;
  };
  const Case kCases[] = {
      {0, 100, 10, 10, 5},
      {100, 0, 10, 10, 95},
      {50, 50, 1, 1, 50},
      {50, -50, 1, 1, 95},
      {50, -50, 1, 3, 50},
      {30, 70, 10, 10, 30},
      {30, 70, 20, 10, 40},
      {0, 0, 1, 1, 95},
      {100, 0, 0, 0, 5},
      // Extremes wrap as the game's words instead of overflowing.
      {INT_MAX, INT_MIN, INT_MAX, INT_MAX, 5},
      {INT_MIN, INT_MAX, INT_MIN, INT_MIN, 5},
      {INT_MAX, -1, 1, 1, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rating << " " << c.defense << " " << c.a << " " << c.b);
    EXPECT_EQ(hit_chance(c.rating, c.defense, c.a, c.b), c.chance);
  }
}

TEST(AttackRatingVs, DefenseCutsAndBonuses) {
  Fighter f;
  f.rating_base = 200;
  f.rating_percent = 50;
  DefenseValues t;
  t.defense = 100;
  struct Case {
    const char* name;
    std::int32_t ignore, cut, kind;
    std::uint8_t special, boss, minion, demon, undead;
    RatingDefense result;
  };
  const Case kCases[] = {
      {"plain", 0, 0, 1, 0, 0, 0, 0, 0, {300, 100}},
      {"ignore defense", 1, 0, 1, 0, 0, 0, 0, 0, {300, 0}},
      {"ignore on a special monster", 1, 0, 1, 1, 0, 0, 0, 0, {300, 100}},
      {"ignore on a boss", 1, 50, 1, 0, 1, 0, 0, 0, {300, 75}},
      {"cut", 0, 50, 1, 0, 0, 0, 0, 0, {300, 50}},
      {"cut above 100", 0, 150, 1, 0, 0, 0, 0, 0, {300, 0}},
      {"cut halved on a minion", 0, 50, 1, 0, 0, 1, 0, 0, {300, 75}},
      {"cut halved on kind 0", 0, 50, 0, 0, 0, 0, 0, 0, {300, 75}},
      {"demon and undead", 0, 0, 1, 0, 0, 0, 1, 1, {345, 100}},
      {"not a monster", 1, 0, 0, 0, 0, 0, 1, 1, {300, 100}},
  };
  f.demon_rating_bonus = 10;
  f.undead_rating_bonus = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.ignore_defense = c.ignore;
    f.defense_cut_percent = c.cut;
    t.target_kind = c.kind;
    t.special = c.special;
    t.boss = c.boss;
    t.minion = c.minion;
    t.demon = c.demon;
    t.undead = c.undead;
    EXPECT_EQ(attack_rating_vs(f, t, 0), c.result);
  }
  // A rating percent of -100 or less leaves rating 1.
  t = DefenseValues{};
  EXPECT_EQ(attack_rating_vs(f, t, -150).rating, 1);
}

TEST(MonsterAttackResult, MeleeStandingTargetDrawsHitThenThreeBlockRolls) {
  Fighter d;
  d.block_chance = 1;
  const game::MonsterStats s = melee_monster();
  // The hit roll lands and none of the three rolls on the block generator succeeds.
  const Rng main = seed_where([](const Rng& r) { return percent_draw(r, 1) < 95; });
  // Weapon block and avoid at 0 never succeed but still draw.
  const Rng block = seed_where([](const Rng& r) { return percent_draw(r, 1) >= 1; });
  Rng m = main;
  Rng b = block;
  const HitRoll h = monster_attack_result(d, 1, 0, s, false, m, false, false, false, &b, nullptr);
  EXPECT_EQ(h.landed, 1);
  EXPECT_EQ(b, advanced(block, 3));
  // The physical roll follows the hit roll on the main generator: 256 + draw & 255.
  EXPECT_EQ(m, advanced(main, 2));
  EXPECT_EQ(h.rolled_physical, static_cast<std::int32_t>(256 + (draw(main, 2) & 255)));
  EXPECT_EQ(h.physical_256, h.rolled_physical);
  EXPECT_EQ(h.physical_damage, h.rolled_physical / 256);
  EXPECT_EQ(h.total_256, h.physical_256);
  EXPECT_EQ(h.done, 1);

  // Without a block generator all four rolls come from the main one, then the damage.
  m = main;
  const HitRoll one =
      monster_attack_result(d, 1, 0, s, false, m, false, false, false, nullptr, nullptr);
  EXPECT_EQ(m, advanced(main, 5));
  EXPECT_EQ(one.rolled_physical, static_cast<std::int32_t>(256 + (draw(main, 5) & 255)));
}

TEST(MonsterAttackResult, RunningTargetSkipsTheHitRollAndBlocksAtAThird) {
  Fighter d;
  d.block_chance = 90;  // 30 for a running target
  game::MonsterStats s = melee_monster();
  s.a1_rating = 0;  // a hit roll would nearly always miss
  const Rng block = seed_where([](const Rng& r) {
    const std::uint32_t v = percent_draw(r, 1);
    return v >= 30 && v < 90;
  });
  const Rng main(77);
  Rng m = main;
  Rng b = block;
  Rng dmg(5);
  const HitRoll h = monster_attack_result(d, 1, 2, s, false, m, false, false, false, &b, &dmg);
  EXPECT_EQ(h.landed, 1);
  EXPECT_EQ(m, main);                   // no hit roll
  EXPECT_EQ(b, advanced(block, 2));     // block, then one evade roll
  EXPECT_EQ(dmg, advanced(Rng(5), 1));  // the physical roll

  // The same roll blocks a standing target.
  m = main;
  b = block;
  s.always_hits = true;
  const HitRoll standing =
      monster_attack_result(d, 1, 0, s, false, m, false, false, false, &b, nullptr);
  EXPECT_EQ(standing.blocked, 1);
  EXPECT_EQ(standing.landed, 0);
  EXPECT_EQ(standing.rolled_physical, -1);
  EXPECT_EQ(standing.done, 0);
  EXPECT_EQ(b, advanced(block, 1));
}

TEST(MonsterAttackResult, UnblockableMissileTakesNoBlockRoll) {
  Fighter d;
  d.block_chance = 50;
  game::MonsterStats s = melee_monster();
  s.a1_min = 2;
  s.a1_max = 4;
  const Rng main = seed_where([](const Rng& r) { return percent_draw(r, 1) < 95; });
  const Rng block = seed_where([](const Rng& r) { return percent_draw(r, 1) >= 50; });
  for (const bool unblockable : {false, true}) {
    SCOPED_TRACE(unblockable);
    s.no_physical_damage = unblockable;
    Rng m = main;
    Rng b = block;
    Rng dmg(9);
    const HitRoll h = monster_attack_result(d, 1, 1, s, false, m, true, false, false, &b, &dmg);
    EXPECT_EQ(h.landed, 1);
    EXPECT_EQ(m, advanced(main, 1));
    EXPECT_EQ(b, advanced(block, unblockable ? 1 : 2));
    EXPECT_EQ(dmg, advanced(Rng(9), 1));
    // A missile's roll has no floors: 2 x 256 + draw modulo 512.
    EXPECT_EQ(h.rolled_physical, static_cast<std::int32_t>(512 + (draw(Rng(9), 1) & 511)));
  }
}

TEST(MonsterAttackResult, PhysicalRanges) {
  const Fighter d;
  struct Case {
    const char* name;
    bool missile, fixed;
    std::int32_t lo, hi, min, max;
    int draws;
  };
  const Case kCases[] = {
      {"melee 0-0 floors", false, false, 0, 0, 256, 511, 1},
      {"missile 0-0 deals nothing", true, false, 0, 0, 0, 0, 0},
      {"fixed melee", false, true, 3, 9, 768, 768, 0},
      {"fixed missile", true, true, 0, 9, 0, 0, 0},
      {"melee 5-2 raised to 5-6", false, false, 5, 2, 1280, 1535, 1},
  };
  game::MonsterStats s = melee_monster();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    s.a1_min = c.lo;
    s.a1_max = c.hi;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
      Rng m(seed);
      Rng dmg(seed);
      const HitRoll h =
          monster_attack_result(d, 1, 0, s, false, m, c.missile, true, c.fixed, nullptr, &dmg);
      EXPECT_GE(h.rolled_physical, c.min);
      EXPECT_LE(h.rolled_physical, c.max);
      EXPECT_EQ(dmg, advanced(Rng(seed), c.draws));
    }
  }
  // The A2 flag takes the A2 range.
  s.a2_min = s.a2_max = 7;
  Rng m(1);
  EXPECT_EQ(monster_attack_result(d, 1, 0, s, true, m, true, true, true, nullptr, nullptr)
                .rolled_physical,
            7 * 256);
}

TEST(MonsterAttackResult, EntryBelowOneHundredPercent) {
  Fighter d;
  d.resist[0] = 50;
  d.absorb_percent[0] = 10;
  game::MonsterStats s = melee_monster();
  s.elem[0] = AttackEntry{0, 50, 3, 7, 0, "A1"};
  s.elem[1] = AttackEntry{1, 100, 4, 4, 0, "A2"};  // another mode: skipped without draws
  const Rng main = seed_where([](const Rng& r) { return percent_draw(r, 1) < 50; });
  Rng m = main;
  Rng dmg(3);
  const HitRoll h = monster_attack_result(d, 1, 0, s, false, m, false, true, false, nullptr, &dmg);
  EXPECT_EQ(m, advanced(main, 1));
  EXPECT_EQ(dmg, advanced(Rng(3), 2));  // physical, then the entry's value
  const std::int32_t value = 3 + static_cast<std::int32_t>(draw(Rng(3), 2) % 5);
  EXPECT_EQ(h.raw_element[0], value);
  // Resisted by half, then 10 percent absorbed.
  const std::int32_t after = value * 256 / 2;
  EXPECT_EQ(h.element_256[0], after - after / 10);
  EXPECT_EQ(h.absorbed_256[0], after / 10);
  EXPECT_EQ(h.element_whole[0], (after - after / 10) / 256);
  EXPECT_EQ(h.element_damage, h.element_whole[0]);
  EXPECT_EQ(h.total_256, h.physical_256 + h.element_256[0]);

  // A failed chance roll skips the value draw.
  const Rng fails = seed_where([](const Rng& r) { return percent_draw(r, 1) >= 50; });
  m = fails;
  dmg = Rng(3);
  const HitRoll skipped =
      monster_attack_result(d, 1, 0, s, false, m, false, true, false, nullptr, &dmg);
  EXPECT_EQ(skipped.raw_element[0], 0);
  EXPECT_EQ(dmg, advanced(Rng(3), 1));
}

TEST(MonsterAttackResult, EntryKindsRangesPoisonAndDamageTaken) {
  Fighter d;
  d.resist = {0, 0, 20, 50};
  d.poison_length_reduction = 25;
  d.damage_taken_percent = 50;
  d.flat_magic_reduction = 1;
  game::MonsterStats s = melee_monster();
  s.damage_taken = true;
  s.elem[0] = AttackEntry{2, 100, 8, 8, 100, "A1"};  // cold 8, length 100
  s.elem[1] = AttackEntry{3, 100, 4, 4, 60, "A1"};   // poison 4 x 10, length 60
  s.elem_bonus[1] = game::DamageRange{6, 6};         // lightning
  s.elem_bonus[4] = game::DamageRange{10, 10};       // magic
  s.extra_min = s.extra_max = 20;                    // a weaker poison range
  s.extra_length = 40;
  Rng m(11);
  const HitRoll h =
      monster_attack_result(d, 1, 0, s, false, m, false, true, true, nullptr, nullptr);
  EXPECT_EQ(h.cold_length, 80);  // (100 - 20) x 100 / 100
  // Whole amounts halved by the damage-taken percent.
  EXPECT_EQ(h.raw_element[2], 4);
  EXPECT_EQ(h.raw_element[1], 3);
  EXPECT_EQ(h.raw_element[4], 5);
  EXPECT_EQ(h.element_256[2], (4 * 256 - 256) * 80 / 100);
  EXPECT_EQ(h.element_256[1], 3 * 256 - 256);
  EXPECT_EQ(h.element_256[4], 5 * 256 - 256);
  // Magic counts in the total, not in the element damage.
  EXPECT_EQ(h.element_damage, h.element_whole[1] + h.element_whole[2]);
  EXPECT_EQ(h.total_256, h.element_256[1] + h.element_256[2] + h.element_256[4]);
  // Entry poison: 40 x 50 / 100 = 20, resisted to 10; its length (200 - 50) x 60 / 100. The
  // range's 20 x 50 / 100 = 10, resisted to 5, is weaker.
  EXPECT_EQ(h.poison_amount, 10);
  EXPECT_EQ(h.poison_length, 90);

  // An equal poison replaces the earlier one.
  s.extra_min = s.extra_max = 40;
  m = Rng(11);
  const HitRoll equal =
      monster_attack_result(d, 1, 0, s, false, m, false, true, true, nullptr, nullptr);
  EXPECT_EQ(equal.poison_amount, 10);
  EXPECT_EQ(equal.poison_length, 30);  // (100 - 25) x 40 / 100
}

TEST(MonsterAttackResult, MissesBlocksAndAvoidsLeaveNoDamage) {
  Fighter d;
  d.defense = 1000000;
  d.melee_avoid_chance = 100;
  d.evade_chance = 100;
  d.weapon_block_chance = 100;
  game::MonsterStats s = melee_monster();
  s.a1_rating = 1;
  const Rng miss = seed_where([](const Rng& r) { return percent_draw(r, 1) >= 5; });
  struct Case {
    const char* name;
    std::uint8_t kind;
    bool never_miss;
    std::uint8_t blocked, avoided;
  };
  const Case kCases[] = {
      {"missed", 0, false, 0, 0},
      {"weapon block", 0, true, 1, 0},
      {"evaded while running", 2, false, 0, 1},
      {"evaded in a stance", 1, true, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    s.always_hits = c.never_miss;
    Rng m = miss;
    const HitRoll h =
        monster_attack_result(d, 1, c.kind, s, false, m, false, false, false, nullptr, nullptr);
    EXPECT_EQ(h.blocked, c.blocked);
    EXPECT_EQ(h.avoided, c.avoided);
    EXPECT_EQ(h.landed, 0);
    EXPECT_EQ(h.rolled_physical, -1);
    EXPECT_EQ(h.done, 0);
    EXPECT_EQ(h.total_256, 0);
  }
  s.always_hits = false;
  // A sure hit takes none of those rolls.
  Rng m = miss;
  const HitRoll sure =
      monster_attack_result(d, 1, 0, s, false, m, false, true, true, nullptr, nullptr);
  EXPECT_EQ(sure.landed, 1);
  EXPECT_EQ(m, miss);
}

// An attacker that always hits a defenseless target for 1-2 points.
Fighter plain_attacker() {
  Fighter a;
  a.rating_base = 1000;
  return a;
}

DefenseValues monster_target() {
  DefenseValues t;
  t.life = 100;
  t.max_life = 100;
  t.level = 1;
  t.steal_factor = 100;
  return t;
}

TEST(FighterAttackResult, DrawOrderWithADamageGenerator) {
  Fighter a = plain_attacker();
  a.critical_strike_chance = 1;  // drawn, fails on the chosen seed
  a.deadly_strike_chance = 100;  // drawn, succeeds
  a.element_damage[0] = {1, 5};  // fire on the damage generator
  a.crushing_blow_chance = 100;
  a.bleed_chance = 100;
  DamageSpec spec;
  spec.extra_min = 0;
  spec.extra_max = 256;
  const DefenseValues t = monster_target();
  // Hit roll lands, the strike roll fails.
  const Rng main =
      seed_where([](const Rng& r) { return percent_draw(r, 1) < 95 && percent_draw(r, 2) >= 1; });
  const Rng damage(21);
  Rng m = main;
  Rng dmg = damage;
  const HitResult h = fighter_attack_result(a, t, 10, m, spec, &dmg, nullptr);
  // Main: hit, two critical rolls, extra range, crushing, bleed. Damage: physical, fire.
  EXPECT_EQ(m, advanced(main, 6));
  EXPECT_EQ(dmg, advanced(damage, 2));
  EXPECT_EQ(h.hit, 1);
  EXPECT_EQ(h.critical, 1);
  EXPECT_EQ(h.crushing_blow, 1);
  EXPECT_EQ(h.bleeding, 1);
  EXPECT_EQ(h.bleed_amount, 121);  // level 10: 9 x 10 + 31
  const std::int64_t roll = 256 + (draw(damage, 1) & 255);
  EXPECT_EQ(h.rolled_physical, roll);
  const std::int64_t physical = 2 * roll + (draw(main, 4) & 255);
  EXPECT_EQ(h.physical_256, physical);
  EXPECT_EQ(h.physical_raw, physical / 256);
  const std::int32_t fire = 1 + static_cast<std::int32_t>(draw(damage, 2) % 5);
  EXPECT_EQ(h.crushing_damage, 100 * 256);
  EXPECT_EQ(h.total_damage, (physical % 256 + 25600) / 256 + fire + physical / 256);
  EXPECT_EQ(h.counts, 1);
}

TEST(FighterAttackResult, SkillHitsShareRecordedElementRolls) {
  Fighter a = plain_attacker();
  DamageSpec spec;
  spec.skill = 1;
  spec.never_miss = 1;
  spec.element_part = {0, 256, 2560, 0};
  std::array<std::int32_t, 5> rolls = {-1, -1, -1, -1, -1};
  spec.recorded_rolls = &rolls;
  const DefenseValues t = monster_target();
  Rng m(4);
  const Rng damage(8);
  Rng dmg = damage;
  const HitResult first = fighter_attack_result(a, t, 1, m, spec, &dmg, nullptr);
  EXPECT_EQ(dmg, advanced(damage, 2));
  const std::int32_t fire = 256 + static_cast<std::int32_t>(draw(damage, 2) % 2304);
  EXPECT_EQ(rolls[0], fire);
  EXPECT_EQ(rolls[1], -1);
  const Rng before = dmg;
  const HitResult second = fighter_attack_result(a, t, 1, m, spec, &dmg, nullptr);
  EXPECT_EQ(dmg, advanced(before, 1));  // only the physical roll
  EXPECT_EQ(rolls[0], fire);
  EXPECT_EQ(
      first.total_damage - first.physical_256 / 256 - (first.physical_256 % 256 + fire % 256) / 256,
      fire / 256);
  EXPECT_EQ(second.hit, 1);
}

TEST(FighterAttackResult, CrushingBlowAndStealCappedByTheLifeLeft) {
  Fighter a = plain_attacker();
  a.min_damage_256 = a.max_damage_256 = 30000;
  a.crushing_blow_chance = 100;
  a.life_steal_percent = 10;
  DamageSpec spec;
  spec.never_miss = 1;
  DefenseValues t = monster_target();
  t.crushing_divisor = 4;
  Rng m(1);
  HitResult h = fighter_attack_result(a, t, 1, m, spec, nullptr, nullptr);
  EXPECT_EQ(h.physical_256, 30000);
  EXPECT_EQ(h.crushing_damage, 6400);
  // The steal sees the 75 points the blow left: 19200 x 10 percent, in 1/64 steps.
  EXPECT_EQ(h.life_steal, 1920);
  EXPECT_EQ(h.total_damage, (30000 % 256 + 6400) / 256 + 30000 / 256);

  // Nothing bounds the divisor: 0 counts as 1; a skill halves the blow.
  t.crushing_divisor = 0;
  m = Rng(1);
  h = fighter_attack_result(a, t, 1, m, spec, nullptr, nullptr);
  EXPECT_EQ(h.crushing_damage, 25600);
  EXPECT_EQ(h.life_steal, 0);
  spec.skill = 1;
  spec.added_min = spec.added_max = 0;
  m = Rng(1);
  h = fighter_attack_result(a, t, 1, m, spec, nullptr, nullptr);
  EXPECT_EQ(h.crushing_damage, 12800);

  // Full physical resistance leaves no crushing damage.
  spec.skill = 0;
  t.resist[kResistPhysical] = 100;
  m = Rng(1);
  h = fighter_attack_result(a, t, 1, m, spec, nullptr, nullptr);
  EXPECT_EQ(h.crushing_blow, 1);
  EXPECT_EQ(h.crushing_damage, 0);
  EXPECT_EQ(h.physical_256, 0);
}

TEST(FighterAttackResult, SmiteIgnoresElementsCriticalsAndSteals) {
  Fighter a = plain_attacker();
  a.smite_min_damage = 2;
  a.smite_max_damage = 2;
  a.mastery_critical_chance = 100;
  a.element_damage[0] = {50, 50};
  a.life_steal_percent = 50;
  a.slow_percent = 20;
  a.stun_length = 1000;
  DamageSpec spec;
  spec.smite = 1;
  spec.knockback = 1;
  DefenseValues t = monster_target();
  t.block_chance = 100;  // a smite lands through a block
  Rng m(2);
  const HitResult h = fighter_attack_result(a, t, 1, m, spec, nullptr, nullptr);
  EXPECT_EQ(h.hit, 1);
  EXPECT_EQ(h.blocked, 1);
  EXPECT_EQ(h.critical, 0);
  EXPECT_EQ(h.life_steal, 0);
  EXPECT_EQ(h.poison_amount, 0);
  // Range 512 to 768 (hi not above lo): one draw modulo 256.
  EXPECT_EQ(h.physical_256, h.rolled_physical);
  EXPECT_GE(h.rolled_physical, 512);
  EXPECT_LT(h.rolled_physical, 768);
  EXPECT_EQ(h.total_damage, h.physical_256 / 256);
  EXPECT_EQ(h.slow_percent, 20);
  EXPECT_EQ(h.knockback, 1);
  EXPECT_EQ(h.stun_length, 250);
  EXPECT_EQ(h.prevent_heal, 0);
}

TEST(RollHitDamage, PierceBelowOneHundredThenTheFloor) {
  SkillDamage fire;
  fire.element_type = 0;
  fire.element_min = fire.element_max = 100 * 256;
  const std::array<std::int32_t, 4> pierce = {30, 0, 0, 0};
  struct Case {
    std::int32_t resistance, total;
  };
  const Case kCases[] = {{120, 0}, {100, 0}, {90, 40}, {0, 130}, {-90, 200}, {-150, 200}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.resistance);
    DefenseValues t = monster_target();
    t.resist[kResistFire] = c.resistance;
    HitResult running;
    Rng rng(1);
    const HitResult h = roll_hit_damage(fire, t, pierce, rng, running, nullptr);
    EXPECT_EQ(h.total_damage, c.total);
    EXPECT_EQ(h.counts, c.total > 0 ? 1 : 0);
    EXPECT_EQ(rng, Rng(1));  // an empty span takes no draw
  }
}

TEST(RollHitDamage, RecordedRollsLengthsAndKinds) {
  SkillDamage d;
  d.min = 256;
  d.max = 1280;
  d.element_type = 2;
  d.element_min = 512;
  d.element_max = 1024;
  d.element_length = 100;
  DefenseValues t = monster_target();
  t.resist[kResistCold] = 50;
  t.damage_taken_percent = 200;
  std::array<std::int32_t, 2> rolls = {-1, -1};
  const std::array<std::int32_t, 4> pierce{};
  HitResult running;
  const Rng start(6);
  Rng rng = start;
  roll_hit_damage(d, t, pierce, rng, running, &rolls);
  EXPECT_EQ(rng, advanced(start, 2));
  EXPECT_EQ(rolls[0], 256 + static_cast<std::int32_t>(draw(start, 1) % 1024));
  EXPECT_EQ(rolls[1], 512 + static_cast<std::int32_t>(draw(start, 2) & 511));
  EXPECT_EQ(running.physical_raw, rolls[0] / 256);
  EXPECT_EQ(running.physical_256, 2 * rolls[0]);
  EXPECT_EQ(running.cold_length, 50);
  // Recorded rolls take no draws; the running result adds up.
  const HitResult copy = roll_hit_damage(d, t, pierce, rng, running, &rolls);
  EXPECT_EQ(rng, advanced(start, 2));
  EXPECT_EQ(copy, running);
  EXPECT_EQ(running.physical_256, 4 * rolls[0]);

  SkillDamage stun;
  stun.element_type = 5;
  stun.element_min = stun.element_max = 1;
  stun.element_length = 400;
  HitResult s;
  rng = start;
  roll_hit_damage(stun, t, pierce, rng, s, nullptr);
  EXPECT_EQ(s.stun_length, 250);

  SkillDamage poison;
  poison.element_type = 3;
  poison.element_min = poison.element_max = 512;
  poison.element_length = 0;
  HitResult p;
  t.resist[kResistPoison] = 150;
  roll_hit_damage(poison, t, {0, 0, 0, 60}, rng, p, nullptr);
  EXPECT_EQ(p.poison_amount, 0);  // 150 is not pierced
  EXPECT_EQ(p.poison_length, 1);
  t.resist[kResistPoison] = 10;
  roll_hit_damage(poison, t, {0, 0, 0, 60}, rng, p, nullptr);
  // 1 x 1024 / 256 = 4, at resistance -50: 6.
  EXPECT_EQ(p.poison_amount, 6);
  EXPECT_EQ(p.counts, 1);
}

TEST(FixedDamageHit, ElementsAndDamageTaken) {
  Fighter d;
  d.resist = {50, 0, 0, 0};
  d.damage_taken_percent = 50;
  d.flat_damage_reduction = 1;
  d.magic_resist = 0;
  HitRoll h = fixed_damage_hit(d, 2048, 0, 2048, 0, true);
  EXPECT_EQ(h.landed, 1);
  EXPECT_EQ(h.rolled_physical, 1024);
  EXPECT_EQ(h.physical_256, 768);
  EXPECT_EQ(h.physical_damage, 3);
  EXPECT_EQ(h.raw_element[0], 4);
  EXPECT_EQ(h.element_256[0], 512);
  EXPECT_EQ(h.element_damage, 2);
  EXPECT_EQ(h.total_256, 1280);
  EXPECT_EQ(h.total_damage, 5);
  EXPECT_EQ(h.done, 1);
  // Poison and unknown elements add nothing; cold sets the freeze length.
  for (const std::int32_t e : {3, 5, -1}) {
    h = fixed_damage_hit(d, 0, e, 2048, 40, false);
    EXPECT_EQ(h.total_256, 0);
    EXPECT_EQ(h.raw_element, (std::array<std::int32_t, 5>{}));
  }
  h = fixed_damage_hit(d, 0, 2, 2048, 40, false);
  EXPECT_EQ(h.cold_length, 40);
  EXPECT_EQ(h.element_whole[2], 8);
  h = fixed_damage_hit(d, 0, 4, 2048, 40, false);
  EXPECT_EQ(h.element_damage, 0);  // magic is not element damage
  EXPECT_EQ(h.total_damage, 8);
}

TEST(AttackHelpers, ColdLengthsBypassBleedAndKinds) {
  Fighter f;
  f.resist[2] = 50;
  EXPECT_EQ(cold_length(f, 100), 50);
  f.half_freeze = 1;
  EXPECT_EQ(cold_length(f, 100), 25);
  f.cannot_freeze = 1;
  EXPECT_EQ(cold_length(f, 100), 0);
  f = Fighter{};
  f.resist[2] = 100;
  EXPECT_EQ(cold_length(f, 100), 0);

  DefenseValues t;
  t.resist[kResistCold] = 20;
  EXPECT_EQ(resisted_cold_length(100, t, 0, false, -1, 4), 20);
  EXPECT_EQ(resisted_cold_length(100, t, 0, true, -1, 4), std::int64_t{80} << 32);
  EXPECT_EQ(resisted_cold_length(100, t, 0, false, 0, 4), 0);
  EXPECT_EQ(resisted_cold_length(100, t, 0, false, -1, 0), 0);
  EXPECT_EQ(resisted_cold_length(100, t, 200, false, -1, 1), 200);  // -100 floor
  EXPECT_EQ(resisted_cold_length(100, t, -90, false, -1, 1), 0);    // raised to 110
  t.resist[kResistCold] = 100;
  EXPECT_EQ(resisted_cold_length(100, t, 50, true, -1, 1), 0);

  DefenseValues r;
  r.resist = {10, -5, 30, 40, 50, 60};
  struct Bypass {
    const char* name;
    std::int32_t kind;
    std::uint8_t undead, demon;
    std::int32_t flags;
    bool dropped;
  };
  const Bypass kBypass[] = {
      {"undead", 1, 1, 0, 0x100, true},
      {"undead by demon flag", 1, 1, 0, 0x200, false},
      {"demon", 1, 0, 1, 0x200, true},
      {"other", 1, 0, 0, 0x400, true},
      {"other on undead", 1, 1, 0, 0x400, false},
      {"not a monster", 0, 1, 1, 0x400, true},
      {"not a monster by undead flag", 0, 1, 0, 0x100, false},
  };
  for (const Bypass& c : kBypass) {
    SCOPED_TRACE(c.name);
    r.target_kind = c.kind;
    r.undead = c.undead;
    r.demon = c.demon;
    DefenseValues expected = r;
    if (c.dropped) expected.resist = {0, -5, 0, 0, 0, 0};
    EXPECT_EQ(drop_resistances_by_kind(r, c.flags), expected);
  }

  const std::pair<std::int32_t, std::int32_t> kBleed[] = {
      {15, 166},
      {16, 184},
      {30, 436},
      {31, 463},
      {45, 841},
      {46, 877},
      {60, 1381},
      {61, 1426},
      {0, 40},
      {-7, 40},
      {INT_MAX, static_cast<std::int32_t>(45u * 2147483647u - 1319u)}};
  for (const auto& [level, amount] : kBleed) {
    SCOPED_TRACE(level);
    EXPECT_EQ(bleed_amount(level, false), amount);
    EXPECT_EQ(bleed_amount(level, true), amount / 2);
  }

  EXPECT_EQ(converted_part(1000, 0), 0);
  EXPECT_EQ(converted_part(1000, 30), 300);
  EXPECT_EQ(converted_part(1000, 300), 1000);
  EXPECT_EQ(converted_part(-1000, 30), -1000);
  EXPECT_EQ(add_percent_wide(1000, 50), 1500);
  EXPECT_EQ(add_percent_wide(-1000, 50), -1500);
  EXPECT_EQ(add_percent_wide(std::int64_t{1} << 40, 100), std::int64_t{1} << 41);

  EXPECT_EQ(value_pair_by_kind(2, 50, 100), (LowHigh{50, 0}));
  EXPECT_EQ(value_pair_by_kind(2, -50, 100), (LowHigh{0, 0}));
  EXPECT_EQ(value_pair_by_kind(4, 50, 100), (LowHigh{100, 0}));
  EXPECT_EQ(value_pair_by_kind(10, 50, 100), (LowHigh{100, 100}));
  EXPECT_EQ(value_pair_by_kind(0, 50, 100), (LowHigh{0, 100}));

  struct Multiplied {
    std::int32_t count;
    bool plain, small, large;
    std::int32_t value;
  };
  const Multiplied kMultiplied[] = {
      {0, true, false, false, 0},   {1, true, true, false, 7},   {0, false, true, false, 7},
      {0, false, false, false, 0},  {1, false, true, false, 14}, {1, false, false, true, 0},
      {1, false, false, false, 7},  {2, false, true, false, 21}, {2, false, false, true, 7},
      {2, false, false, false, 14},
  };
  for (const Multiplied& c : kMultiplied) {
    SCOPED_TRACE(testing::Message() << c.count << c.plain << c.small << c.large);
    EXPECT_EQ(multiplied_by_kind(c.count, 7, c.plain, c.small, c.large), c.value);
  }

  EXPECT_EQ(optional_length_by_type(7, 30, 5, 10, 2), (OptionalLength{30, true}));
  EXPECT_EQ(optional_length_by_type(7, 0, 5, 10, 2), (OptionalLength{18, true}));
  EXPECT_EQ(optional_length_by_type(7, 0, 0, 10, 2), (OptionalLength{0, true}));
  EXPECT_EQ(optional_length_by_type(9, 0, 5, 10, 2), (OptionalLength{2, true}));
  EXPECT_EQ(optional_length_by_type(9, 4, 5, 10, 2), (OptionalLength{4, true}));
  EXPECT_EQ(optional_length_by_type(8, 4, 5, 10, 2), (OptionalLength{}));

  const Rng start(3);
  Rng rng = start;
  EXPECT_TRUE(triple_chance(rng, 100, 0, 0));
  EXPECT_EQ(rng, advanced(start, 1));
  rng = start;
  EXPECT_FALSE(triple_chance(rng, 0, 0, 0));
  EXPECT_EQ(rng, advanced(start, 1));
  rng = start;
  EXPECT_TRUE(triple_chance(rng, 0, 100, 5));
  EXPECT_EQ(rng, advanced(start, 2));  // returns at the first success
  rng = start;
  EXPECT_FALSE(triple_chance(rng, -1, -1, -1));
  EXPECT_EQ(rng, advanced(start, 3));
}

TEST(MakeA1Attack, RangeAndOneFireEntry) {
  game::MonsterStats s = melee_monster();
  s.a1_min = 9;
  s.a1_max = 12;
  s.elem[1] = AttackEntry{3, 50, 1, 2, 3, "A2"};
  game::MonsterStats a = make_a1_attack(s, 1024, 2560, true);
  EXPECT_EQ(a.a1_min, 4);
  EXPECT_EQ(a.a1_max, 4);
  EXPECT_EQ(a.elem[0], (AttackEntry{0, 100, 10, 10, 0, "A1"}));
  EXPECT_EQ(a.elem[1], AttackEntry{});
  EXPECT_EQ(a.elem[2], AttackEntry{});
  EXPECT_EQ(a.level, s.level);
  a = make_a1_attack(s, 1024, 2560, false);
  EXPECT_EQ(a.a1_min, 0);
  EXPECT_EQ(a.a1_max, 0);
}

TEST(MonsterStatsRecord, DamageTakenByteDefaultsOff) {
  const game::MonsterStats s;
  EXPECT_FALSE(s.always_hits);
  EXPECT_FALSE(s.no_physical_damage);
  EXPECT_FALSE(s.damage_taken);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.a1_rating, 0);
  for (const AttackEntry& e : s.elem) EXPECT_EQ(e.kind, -1);
  for (const auto& range : s.elem_bonus) EXPECT_FALSE(range.has_value());
}

}  // namespace
}  // namespace krv::rules
