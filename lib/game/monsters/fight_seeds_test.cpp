// Attack resolution over inputs drawn from seeded generators, and over every input field at the
// ends of its range: equal results for equal inputs, and no undefined arithmetic anywhere.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fighter_values.hpp"

namespace krv::rules {
namespace {

template <typename T>
using Setter = std::function<void(T&, std::int32_t)>;

#define KRV_FIELD(T, f) Setter<T>([](T& x, std::int32_t v) { x.f = v; })
#define KRV_ARRAY(T, f)                \
  Setter<T>([](T& x, std::int32_t v) { \
    for (auto& e : x.f) e = v;         \
  })
#define KRV_PAIRS(T, f)                \
  Setter<T>([](T& x, std::int32_t v) { \
    for (auto& e : x.f) e = {v, v};    \
  })

std::vector<Setter<Fighter>> fighter_fields() {
  return {KRV_FIELD(Fighter, min_damage),
          KRV_FIELD(Fighter, max_damage),
          KRV_FIELD(Fighter, attack_rating),
          KRV_FIELD(Fighter, min_damage_256),
          KRV_FIELD(Fighter, max_damage_256),
          KRV_FIELD(Fighter, damage_percent),
          KRV_FIELD(Fighter, base_min_damage),
          KRV_FIELD(Fighter, base_max_damage),
          KRV_FIELD(Fighter, throw_min_damage),
          KRV_FIELD(Fighter, throw_max_damage),
          KRV_FIELD(Fighter, other_min_percent),
          KRV_FIELD(Fighter, other_max_percent),
          KRV_FIELD(Fighter, weapon_flat_damage),
          KRV_FIELD(Fighter, rating_base),
          KRV_FIELD(Fighter, rating_percent),
          KRV_FIELD(Fighter, rating_base_plain),
          KRV_FIELD(Fighter, mastery_rating_percent),
          KRV_FIELD(Fighter, kick_min_damage),
          KRV_FIELD(Fighter, kick_max_damage),
          KRV_FIELD(Fighter, kick_damage_percent),
          KRV_FIELD(Fighter, smite_min_damage),
          KRV_FIELD(Fighter, smite_max_damage),
          KRV_FIELD(Fighter, smite_damage_percent),
          KRV_FIELD(Fighter, undead_damage_percent),
          KRV_FIELD(Fighter, demon_damage_percent),
          KRV_FIELD(Fighter, ignore_defense),
          KRV_FIELD(Fighter, defense_cut_percent),
          KRV_FIELD(Fighter, demon_rating_bonus),
          KRV_FIELD(Fighter, undead_rating_bonus),
          KRV_PAIRS(Fighter, element_damage),
          KRV_FIELD(Fighter, cold_length),
          KRV_FIELD(Fighter, poison_length),
          KRV_PAIRS(Fighter, raw_element_damage),
          KRV_FIELD(Fighter, skill_poison_length),
          KRV_FIELD(Fighter, poison_divisor),
          KRV_FIELD(Fighter, stun_length),
          KRV_FIELD(Fighter, crushing_blow_chance),
          KRV_FIELD(Fighter, deadly_strike_chance),
          KRV_FIELD(Fighter, critical_strike_chance),
          KRV_FIELD(Fighter, bleed_chance),
          KRV_FIELD(Fighter, slow_percent),
          KRV_FIELD(Fighter, mastery_critical_chance),
          KRV_FIELD(Fighter, bypass_flags),
          KRV_FIELD(Fighter, weapon_block_chance),
          KRV_FIELD(Fighter, hit_class),
          KRV_FIELD(Fighter, life_steal_percent),
          KRV_FIELD(Fighter, mana_steal_percent),
          KRV_FIELD(Fighter, defense),
          KRV_FIELD(Fighter, block_chance),
          KRV_FIELD(Fighter, melee_defense_bonus),
          KRV_FIELD(Fighter, missile_defense_bonus),
          KRV_FIELD(Fighter, melee_avoid_chance),
          KRV_FIELD(Fighter, missile_avoid_chance),
          KRV_FIELD(Fighter, evade_chance),
          KRV_FIELD(Fighter, damage_reduction_percent),
          KRV_FIELD(Fighter, flat_damage_reduction),
          KRV_FIELD(Fighter, flat_magic_reduction),
          KRV_ARRAY(Fighter, absorb_percent),
          KRV_ARRAY(Fighter, flat_absorb),
          KRV_ARRAY(Fighter, resist),
          KRV_FIELD(Fighter, magic_resist),
          KRV_ARRAY(Fighter, resist_total),
          KRV_ARRAY(Fighter, resist_max),
          KRV_ARRAY(Fighter, type_resists),
          KRV_FIELD(Fighter, poison_length_reduction),
          KRV_FIELD(Fighter, damage_taken_percent)};
}

std::vector<Setter<DefenseValues>> defense_fields() {
  return {KRV_FIELD(DefenseValues, life),
          KRV_FIELD(DefenseValues, max_life),
          KRV_FIELD(DefenseValues, defense),
          KRV_FIELD(DefenseValues, level),
          KRV_FIELD(DefenseValues, block_chance),
          KRV_ARRAY(DefenseValues, resist),
          KRV_FIELD(DefenseValues, steal_factor),
          KRV_FIELD(DefenseValues, crushing_divisor),
          KRV_FIELD(DefenseValues, life_256),
          KRV_FIELD(DefenseValues, life_steal_divisor),
          KRV_FIELD(DefenseValues, mana_steal_divisor),
          KRV_FIELD(DefenseValues, damage_taken_percent),
          KRV_FIELD(DefenseValues, target_kind)};
}

std::vector<Setter<DamageSpec>> spec_fields() {
  return {KRV_FIELD(DamageSpec, rating_percent),
          KRV_FIELD(DamageSpec, damage_percent),
          KRV_FIELD(DamageSpec, flat_physical),
          KRV_FIELD(DamageSpec, factor),
          KRV_FIELD(DamageSpec, extra_min),
          KRV_FIELD(DamageSpec, extra_max),
          KRV_FIELD(DamageSpec, added_min),
          KRV_FIELD(DamageSpec, added_max),
          KRV_FIELD(DamageSpec, stun_length),
          KRV_FIELD(DamageSpec, hit_flags),
          KRV_FIELD(DamageSpec, convert_element),
          KRV_FIELD(DamageSpec, convert_percent),
          KRV_FIELD(DamageSpec, fire_percent),
          KRV_FIELD(DamageSpec, cold_percent),
          KRV_FIELD(DamageSpec, lightning_percent),
          KRV_FIELD(DamageSpec, cold_length),
          KRV_FIELD(DamageSpec, fixed_physical),
          KRV_ARRAY(DamageSpec, pierce),
          KRV_FIELD(DamageSpec, do_kind),
          KRV_FIELD(DamageSpec, do_param),
          KRV_FIELD(DamageSpec, skill_convert_percent),
          KRV_FIELD(DamageSpec, skill_convert_element),
          Setter<DamageSpec>([](DamageSpec& s, std::int32_t v) {
            s.element_part = {s.element_part.type, v, v, v};
          })};
}

std::vector<Setter<game::MonsterStats>> stats_fields() {
  using S = game::MonsterStats;
  return {KRV_FIELD(S, level),
          KRV_FIELD(S, a1_rating),
          KRV_FIELD(S, a1_min),
          KRV_FIELD(S, a1_max),
          KRV_FIELD(S, a2_min),
          KRV_FIELD(S, a2_max),
          KRV_FIELD(S, extra_min),
          KRV_FIELD(S, extra_max),
          KRV_FIELD(S, extra_length),
          KRV_FIELD(S, mod_effect_value),
          Setter<S>([](S& s, std::int32_t v) {
            for (auto& e : s.elem) {
              e.min = e.max = e.length = v;
              e.chance = v;
            }
          }),
          Setter<S>([](S& s, std::int32_t v) {
            for (auto& r : s.elem_bonus) r = game::DamageRange{v, v};
          })};
}

#undef KRV_FIELD
#undef KRV_ARRAY
#undef KRV_PAIRS

// A value of a typical size for a field, drawn from the generator.
std::int32_t small(Rng& rng) { return static_cast<std::int32_t>(rng.below(400)) - 100; }

struct Inputs {
  Fighter attacker;
  Fighter defender;
  DefenseValues target;
  DamageSpec spec;
  game::MonsterStats stats;
  std::int32_t level = 1;
  std::uint8_t kind = 0;
};

Inputs random_inputs(Rng& rng) {
  Inputs in;
  for (const auto& set : fighter_fields()) set(in.attacker, small(rng));
  for (const auto& set : fighter_fields()) set(in.defender, small(rng));
  for (const auto& set : defense_fields()) set(in.target, small(rng));
  for (const auto& set : stats_fields()) set(in.stats, small(rng));
  in.attacker.min_damage_256 = static_cast<std::int32_t>(rng.below(5000));
  in.attacker.max_damage_256 =
      in.attacker.min_damage_256 + static_cast<std::int32_t>(rng.below(5000));
  in.attacker.element_damage[0] = {small(rng), small(rng)};
  in.attacker.raw_element_damage[2] = {small(rng), small(rng)};
  in.target.life = static_cast<std::int32_t>(rng.below(1000));
  in.target.target_kind = static_cast<std::int32_t>(rng.below(2));
  in.target.undead = static_cast<std::uint8_t>(rng.below(2));
  in.spec.factor = static_cast<std::int32_t>(rng.below(256));
  in.spec.skill = static_cast<std::uint8_t>(rng.below(2));
  in.spec.kick = static_cast<std::uint8_t>(rng.below(4) == 0);
  in.spec.smite = static_cast<std::uint8_t>(rng.below(4) == 0);
  in.spec.extra_max = static_cast<std::int32_t>(rng.below(1000));
  in.spec.element_part = {static_cast<std::int32_t>(rng.below(6)) - 1, small(rng), small(rng), 20};
  in.spec.do_kind = rng.below(3) == 0 ? 12 : 2;
  in.spec.skill_convert_percent = static_cast<std::int32_t>(rng.below(3));
  in.spec.skill_convert_element = static_cast<std::int32_t>(rng.below(6)) - 1;
  in.spec.convert_element = static_cast<std::int32_t>(rng.below(6)) - 1;
  in.spec.convert_percent = small(rng);
  in.spec.fire_percent = small(rng);
  in.spec.cold_percent = small(rng);
  for (std::size_t i = 0; i < in.stats.elem.size(); ++i) {
    auto& e = in.stats.elem[i];
    e.kind = static_cast<std::int32_t>(rng.below(7)) - 1;
    e.type = rng.below(2) == 0 ? "A1" : "A2";
  }
  in.spec.use_fixed_physical = static_cast<std::uint8_t>(rng.below(4) == 0);
  in.stats.damage_taken = rng.below(2) == 0;
  in.stats.no_physical_damage = rng.below(2) == 0;
  in.level = static_cast<std::int32_t>(rng.below(99));
  in.kind = static_cast<std::uint8_t>(rng.below(3));
  return in;
}

// Every resolver once over the inputs, with the queued-hit rules over what they give.
struct Outcome {
  std::vector<HitRoll> rolls;
  std::vector<HitResult> results;
  std::vector<QueuedHit> queued;
  std::array<Rng, 3> rngs;
  std::int64_t gain = 0;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

QueuedHit queued_from(const HitRoll& h, const Fighter& d) {
  QueuedHit q;
  q.damage = h.total_damage;
  q.pending_effects = h.element_damage > 0 || h.poison_amount > 0;
  q.physical_damage = h.physical_damage;
  q.element_damage = h.element_damage;
  q.poisoned = h.poison_amount > 0;
  q.fraction = h.fraction;
  q.rolled_physical = h.rolled_physical;
  q.damage_reduction_percent = d.damage_reduction_percent;
  q.flat_damage_reduction = d.flat_damage_reduction;
  for (std::size_t e = 0; e < 5; ++e) {
    q.parts[e].raw = h.raw_element[e];
    q.parts[e].reduced = h.element_whole[e];
    q.parts[e].reduced_fine = h.raw_element[e] == 0 ? kNoReduced : h.element_256[e];
    q.parts[e].absorbed = h.absorbed_256[e];
    q.parts[e].absorb_percent = d.absorb_percent[e];
    q.parts[e].flat_absorb = d.flat_absorb[e];
    q.parts[e].resistance = e < 4 ? d.resist[e] : d.magic_resist;
  }
  q.flat_magic_reduction = d.flat_magic_reduction;
  q.exact_amount = h.total_256;
  return q;
}

Outcome resolve(const Inputs& in, std::uint32_t seed) {
  Outcome out;
  Rng main(seed);
  Rng block(seed ^ 0x5555u);
  Rng damage(seed + 7);
  for (const bool a2 : {false, true}) {
    for (const bool missile : {false, true}) {
      out.rolls.push_back(monster_attack_result(in.defender, in.level, in.kind, in.stats, a2, main,
                                                missile, false, false, &block, &damage));
    }
  }
  out.rolls.push_back(monster_attack_result(in.defender, in.level, in.kind, in.stats, false, main,
                                            false, true, true, nullptr, nullptr));
  out.rolls.push_back(fixed_damage_hit(in.defender, in.attacker.min_damage_256, 2,
                                       in.attacker.max_damage_256, in.spec.cold_length, true));
  std::array<std::int32_t, 5> records = {-1, -1, -1, -1, -1};
  DamageSpec spec = in.spec;
  spec.recorded_rolls = &records;
  out.results.push_back(
      fighter_attack_result(in.attacker, in.target, in.level, main, spec, &damage, &block));
  out.results.push_back(
      fighter_attack_result(in.attacker, in.target, in.level, main, spec, nullptr, nullptr));
  SkillDamage sd;
  sd.min = in.attacker.min_damage_256;
  sd.max = in.attacker.max_damage_256;
  sd.element_type = in.spec.element_part.type;
  sd.element_min = in.spec.element_part.min;
  sd.element_max = in.spec.element_part.max;
  sd.element_length = in.spec.element_part.length;
  sd.extra1 = in.spec.fire_percent;
  sd.extra2 = in.spec.cold_percent;
  std::array<std::int32_t, 2> two = {-1, -1};
  HitResult running = out.results.back();
  out.results.push_back(roll_hit_damage(sd, in.target, in.spec.pierce, main, running, &two));
  for (const HitRoll& r : out.rolls) out.queued.push_back(queued_from(r, in.defender));
  std::int32_t pool = in.spec.extra_max;
  absorb_damage_pool(out.queued, pool, true);
  absorb_damage_pool(out.queued, pool, false);
  EnergyShield shield{in.spec.convert_percent, in.spec.factor, in.target.life_256,
                      in.target.max_life};
  energy_shield_absorb(out.queued, shield);
  out.gain = pending_life_gain(out.queued, in.target.life, in.target.max_life);
  out.rngs = {main, block, damage};
  return out;
}

TEST(FightSeeds, EqualInputsGiveEqualResultsAndDraws) {
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    SCOPED_TRACE(seed);
    Rng inputs_rng(seed);
    const Inputs in = random_inputs(inputs_rng);
    Rng again_rng(seed);
    const Inputs again = random_inputs(again_rng);
    const Outcome a = resolve(in, seed);
    const Outcome b = resolve(again, seed);
    ASSERT_TRUE(a == b);
    for (const HitRoll& h : a.rolls) {
      EXPECT_TRUE(h.landed || h.rolled_physical == -1);
      EXPECT_TRUE(h.landed == h.done);
    }
    for (std::size_t i = 0; i + 1 < a.results.size(); ++i) {
      EXPECT_LE(a.results[i].stun_length, 250);
    }
  }
}

TEST(FightSeeds, EveryFieldAtTheEndsOfItsRange) {
  Rng rng(2024);
  const Inputs base = random_inputs(rng);
  std::size_t runs = 0;
  for (const std::int32_t v : {INT32_MIN, INT32_MAX, -1, 0}) {
    for (const auto& set : fighter_fields()) {
      Inputs in = base;
      set(in.attacker, v);
      set(in.defender, v);
      resolve(in, static_cast<std::uint32_t>(runs++));
    }
    for (const auto& set : defense_fields()) {
      Inputs in = base;
      set(in.target, v);
      resolve(in, static_cast<std::uint32_t>(runs++));
    }
    for (const auto& set : spec_fields()) {
      for (const std::uint8_t skill : {0, 1}) {
        Inputs in = base;
        set(in.spec, v);
        in.spec.skill = skill;
        in.spec.smite = 0;
        in.spec.kick = 0;
        resolve(in, static_cast<std::uint32_t>(runs++));
        in.spec.kick = 1;
        resolve(in, static_cast<std::uint32_t>(runs++));
        in.spec.kick = 0;
        in.spec.smite = 1;
        resolve(in, static_cast<std::uint32_t>(runs++));
      }
    }
    for (const auto& set : stats_fields()) {
      Inputs in = base;
      set(in.stats, v);
      resolve(in, static_cast<std::uint32_t>(runs++));
    }
    Inputs in = base;
    in.level = v;
    resolve(in, static_cast<std::uint32_t>(runs++));
  }
  for (const std::int64_t fixed : {INT64_MIN, INT64_MAX, std::int64_t{INT32_MIN} * 256}) {
    for (const std::uint8_t skill : {0, 1}) {
      Inputs in = base;
      in.spec.use_fixed_physical = 1;
      in.spec.fixed_physical = fixed;
      in.spec.skill = skill;
      in.spec.smite = in.spec.kick = 0;
      resolve(in, static_cast<std::uint32_t>(runs++));
    }
  }
  EXPECT_GT(runs, 400u);
}

}  // namespace
}  // namespace krv::rules
