// Attack resolution: a monster's attack on a fighter and a fighter's attack on a monster, rolled
// in a fixed order of draws into plain result records; nothing is applied here.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/rng.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/fighter.hpp"
#include "game/monsters/monster.hpp"

namespace krv::rules {

// Indexes of DefenseValues::resist.
inline constexpr std::size_t kResistPhysical = 0;
inline constexpr std::size_t kResistMagic = 1;
inline constexpr std::size_t kResistFire = 2;
inline constexpr std::size_t kResistLightning = 3;
inline constexpr std::size_t kResistCold = 4;
inline constexpr std::size_t kResistPoison = 5;

// Element indexes: fire, lightning, cold, poison, magic.
inline constexpr std::int32_t kFire = 0;
inline constexpr std::int32_t kLightning = 1;
inline constexpr std::int32_t kCold = 2;
inline constexpr std::int32_t kPoison = 3;
inline constexpr std::int32_t kMagic = 4;

// What an attacker of the hero side sees of a monster or pet it attacks.
struct DefenseValues {
  // The damage-taken percent applied to a positive amount (64-bit product).
  std::int64_t apply_damage_taken(std::int64_t amount) const;
  // The resistance of element 0..4 (fire, lightning, cold, poison, magic).
  std::int32_t element_resist(std::int32_t element) const;

  std::int32_t life = 0;  // whole
  std::int32_t max_life = 0;
  std::int32_t defense = 0;
  std::int32_t level = 0;
  std::int32_t block_chance = 0;
  // Physical, magic, fire, lightning, cold, poison.
  std::array<std::int32_t, 6> resist{};
  // Percent applied to life and mana steal; 0 or less: no steal.
  std::int32_t steal_factor = 0;
  std::int32_t crushing_divisor = 0;
  std::uint8_t undead = 0;
  std::uint8_t demon = 0;
  // Negative: life x 256.
  std::int32_t life_256 = -1;
  std::int32_t life_steal_divisor = 0;
  std::int32_t mana_steal_divisor = 0;
  std::int32_t damage_taken_percent = 100;
  // Champion, unique or minion flags.
  std::uint8_t special = 0;
  // 1 for monsters.
  std::int32_t target_kind = 1;
  std::uint8_t boss = 0;
  std::uint8_t minion = 0;
  std::uint8_t hireling = 0;

  friend bool operator==(const DefenseValues&, const DefenseValues&) = default;
};

// A monster's attack on a fighter, or a fixed hit on one. Whole points unless named _256.
struct HitRoll {
  std::uint8_t landed = 0;
  std::uint8_t blocked = 0;
  std::uint8_t avoided = 0;
  std::int32_t total_damage = 0;
  std::int32_t poison_amount = 0;
  std::int32_t poison_length = 0;
  std::int32_t cold_length = 0;
  std::int32_t physical_damage = 0;
  // Fire, lightning and cold after reduction; magic is not counted.
  std::int32_t element_damage = 0;
  std::int32_t fraction = 0;
  // After the damage-taken percent; -1 when the attack did not land.
  std::int32_t rolled_physical = -1;
  std::int32_t physical_256 = 0;
  std::array<std::int32_t, 5> raw_element{};
  std::array<std::int32_t, 5> element_whole{};
  std::array<std::int32_t, 5> element_256{};
  std::array<std::int32_t, 5> absorbed_256{};
  std::int32_t total_256 = 0;
  std::uint8_t done = 0;

  friend bool operator==(const HitRoll&, const HitRoll&) = default;
};

// A fighter's attack on a monster; also the running total of skill damage rolls.
struct HitResult {
  std::uint8_t hit = 0;
  std::uint8_t blocked = 0;
  std::uint8_t crushing_blow = 0;
  std::uint8_t critical = 0;
  std::uint8_t bleeding = 0;
  std::uint8_t knockback = 0;
  std::int32_t bleed_amount = 0;
  std::int32_t slow_percent = 0;
  std::int32_t total_damage = 0;  // whole
  std::int32_t poison_amount = 0;
  std::int32_t poison_length = 0;
  std::int32_t cold_length = 0;
  std::int32_t life_steal = 0;  // 1/256
  std::int32_t mana_steal = 0;  // 1/256
  std::int32_t physical_raw = 0;
  std::int64_t rolled_physical = -1;
  std::int32_t physical_256 = 0;
  std::int32_t crushing_damage = 0;
  std::int32_t fraction = 0;
  std::int32_t stun_length = 0;  // at most 250
  std::int32_t freeze_length = 0;
  std::int32_t hit_flags = 0;
  // Element damage or poison landed.
  std::uint8_t counts = 0;
  std::uint8_t prevent_heal = 0;
  // What applying the hit to a monster reads: the element kind (the absorb pool's key), the hit
  // class, the reduction (1/256), the two player-hit flags and the no-recovery flag.
  std::int32_t element_kind = 0;
  std::int32_t hit_class = 0;
  std::int32_t reduction = 0;
  std::array<std::uint8_t, 2> player_hit{};
  std::uint8_t no_recovery = 0;
  // The hit puts the monster into its hit mode.
  std::uint8_t hit_mode = 0;

  friend bool operator==(const HitResult&, const HitResult&) = default;
};

// The start of a hit the fight makes itself: it lands, the two ints after the mana steal are -1
// and every other field is 0.
inline HitResult landed_hit() {
  HitResult h;
  h.hit = 1;
  h.physical_raw = -1;
  h.rolled_physical = -1;
  return h;
}

// A skill's element part: type -1 for none, amounts in 1/256.
struct ElementPart {
  std::int32_t type = -1;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t length = 0;

  friend bool operator==(const ElementPart&, const ElementPart&) = default;
};

// One attack of the hero side, filled by the caller.
struct DamageSpec {
  std::int32_t rating_percent = 0;
  std::int32_t damage_percent = 0;
  std::int32_t flat_physical = 0;  // whole
  std::int32_t factor = 128;       // x/128
  std::uint8_t kick = 0;
  std::uint8_t knockback = 0;
  std::int32_t extra_min = 0;  // 1/256
  std::int32_t extra_max = 0;
  std::int32_t added_min = 0;  // 1/256
  std::int32_t added_max = 0;
  std::int32_t stun_length = 0;
  std::int32_t hit_flags = 0;
  // 0..4; any other value: none.
  std::int32_t convert_element = -1;
  std::int32_t convert_percent = 0;
  std::int32_t fire_percent = 0;
  std::int32_t cold_percent = 0;
  std::int32_t lightning_percent = 0;
  std::int32_t cold_length = 0;
  std::uint8_t smite = 0;
  std::uint8_t skill = 0;
  std::uint8_t halve_two_handed = 0;
  std::uint8_t given_critical = 0;
  std::uint8_t critical_is_given = 0;
  std::int64_t fixed_physical = 0;  // 1/256
  std::uint8_t use_fixed_physical = 0;
  ElementPart element_part;
  // Fire, lightning, cold, poison.
  std::array<std::int32_t, 4> pierce{};
  // Element rolls shared by the hits of one skill use (-1: not rolled yet); may be null.
  std::array<std::int32_t, 5>* recorded_rolls = nullptr;
  std::int32_t do_kind = 0;
  std::int32_t do_param = 0;
  std::int32_t skill_convert_percent = 0;
  std::int32_t skill_convert_element = -1;
  std::uint8_t never_miss = 0;
  // The first three formulas and the element length of a stance skill; set by a skill that
  // takes its own damage from the running timed skills.
  std::array<std::int32_t, 4> stance_values{};
  std::uint8_t timed_own_damage = 0;
};

// A monster's element attack: kind, chance, min, max, parameter (the length) and mode name.
// The monster record's element slot serves as the attack entry.
using AttackEntry = game::MonsterElement;

// Between 5 and 95: the chance of rating r against defense d between the two levels.
std::int32_t hit_chance(std::int32_t rating, std::int32_t defense, std::int32_t attacker_level,
                        std::int32_t defender_level);

struct RatingDefense {
  std::int32_t rating = 0;
  std::int32_t defense = 0;

  friend bool operator==(const RatingDefense&, const RatingDefense&) = default;
};

// The attacker's rating with its percents (at least 1) and the target's defense after cuts.
RatingDefense attack_rating_vs(const Fighter& fighter, const DefenseValues& target,
                               std::int32_t rating_percent);

// A monster's attack on the defender. The block generator (or else the main one) takes the block
// and avoid rolls, the damage generator (or else the main one) the physical roll and every value;
// the main one the hit roll and the entries' chance rolls. kind: 0 standing, 1 stance, 2 running.
HitRoll monster_attack_result(const Fighter& defender, std::int32_t defender_level,
                              std::uint8_t kind, const game::MonsterStats& stats, bool a2, Rng& rng,
                              bool missile, bool sure_hit, bool fixed_damage, Rng* block_rng,
                              Rng* damage_rng);

// The attacker's attack on the target; damage and block generators fall back to the main one.
HitResult fighter_attack_result(const Fighter& attacker, const DefenseValues& target,
                                std::int32_t attacker_level, Rng& rng, const DamageSpec& spec,
                                Rng* damage_rng, Rng* block_rng);

// Adds a skill or missile damage roll to the running result and returns a copy of it. rolls,
// when given, holds the physical and element rolls shared by one skill use (-1: not yet).
HitResult roll_hit_damage(const SkillDamage& damage, const DefenseValues& target,
                          const std::array<std::int32_t, 4>& pierce, Rng& rng, HitResult& running,
                          std::array<std::int32_t, 2>* rolls);

// A fixed amount of physical and one element's damage (0, 1, 2 or 4) on the defender.
HitRoll fixed_damage_hit(const Fighter& defender, std::int32_t physical, std::int32_t element,
                         std::int32_t amount, std::int32_t cold_length, bool apply_damage_taken);

// Up to three percent rolls of one generator; true at the first success.
bool triple_chance(Rng& rng, std::int32_t a, std::int32_t b, std::int32_t c);

// The freeze length a fighter takes from a cold length, after its resistance and freeze flags.
std::int32_t cold_length(const Fighter& fighter, std::int32_t length);

// A cold length after the target's resistance and pierce: in the high word for a special
// target, else divided by the divisor in the low word when the effect is negative, else 0.
std::int64_t resisted_cold_length(std::int32_t length, const DefenseValues& target,
                                  std::int32_t pierce, bool special, std::int32_t effect,
                                  std::int32_t divisor);

// A copy whose resistances are at most 0 when the bypass flags cover the target's kind.
DefenseValues drop_resistances_by_kind(const DefenseValues& target, std::int32_t flags);

// The bleeding amount of an attacker level (at least 1), halved when asked.
std::int32_t bleed_amount(std::int32_t level, bool halve);

// The part of amount converted at percent p (at most 100); 0 for p <= 0.
std::int32_t converted_part(std::int32_t amount, std::int32_t percent);

// a + a x p / 100 with a 64-bit product.
std::int64_t add_percent_wide(std::int64_t a, std::int32_t p);

// A copy attacking with A1 only: the range damage (when with_range) and one fire entry.
game::MonsterStats make_a1_attack(const game::MonsterStats& stats, std::int32_t range_damage,
                                  std::int32_t entry_damage, bool with_range);

struct LowHigh {
  std::int32_t low = 0;
  std::int32_t high = 0;

  friend bool operator==(const LowHigh&, const LowHigh&) = default;
};

// The freeze and chill lengths of a do kind: 2 a percent freeze, 4 freeze, 10 both, else chill.
LowHigh value_pair_by_kind(std::int32_t kind, std::int32_t p, std::int32_t value);

// The value multiplied for a hit count and the small and large marks.
std::int32_t multiplied_by_kind(std::int32_t count, std::int32_t value, bool plain, bool small,
                                bool large);

struct OptionalLength {
  std::int32_t length = 0;
  bool present = false;

  friend bool operator==(const OptionalLength&, const OptionalLength&) = default;
};

// The length of kind 7 (given, else by level) and kind 9 (given, else per level); others none.
OptionalLength optional_length_by_type(std::int32_t kind, std::int32_t given, std::int32_t level,
                                       std::int32_t base, std::int32_t per_level);

}  // namespace krv::rules
