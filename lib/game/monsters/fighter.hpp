// The combat values of one attacker or defender.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/weapon_damage.hpp"

namespace krv::rules {

struct DamageSpec;
struct DefenseValues;

// Element arrays run fire, lightning, cold, poison, magic (the four-entry ones stop before magic).
// Damage is whole unless named _256 (1/256); lengths are in frames.
struct Fighter {
  // The attack's factor (x/128), halved for a two-handed weapon when the attack asks.
  std::int32_t hit_factor(const DamageSpec& spec) const;
  // The attack's damage bonus percent with the positive demon and undead bonuses of the target.
  std::int32_t bonus_damage_percent(const DefenseValues& target, const DamageSpec& spec) const;
  // Cuts the defense and raises the rating for the target as this fighter's values ask.
  void rating_vs_target(const DefenseValues& target, std::int32_t& rating,
                        std::int32_t& target_defense) const;

  std::int32_t min_damage = 1;
  std::int32_t max_damage = 2;
  std::int32_t attack_rating = 1;
  std::int32_t min_damage_256 = 256;
  std::int32_t max_damage_256 = 512;
  std::int32_t damage_percent = 0;
  // The damage percent without its -90 floor, as a pet adds its own to another unit's.
  std::int32_t total_damage_percent = 0;
  std::int32_t base_min_damage = 0;
  std::int32_t base_max_damage = 0;
  std::int32_t throw_min_damage = 0;
  std::int32_t throw_max_damage = 0;
  std::int32_t other_min_percent = 0;
  std::int32_t other_max_percent = 0;
  std::int32_t weapon_flat_damage = 0;
  std::int32_t rating_base = 1;
  std::int32_t rating_percent = 0;
  std::int32_t rating_base_plain = 1;
  std::int32_t mastery_rating_percent = 0;
  std::int32_t kick_min_damage = 0;
  std::int32_t kick_max_damage = 0;
  std::int32_t kick_damage_percent = 0;
  std::int32_t smite_min_damage = 0;
  std::int32_t smite_max_damage = 0;
  std::int32_t smite_damage_percent = 0;
  std::uint8_t blunt = 0;
  std::uint8_t two_handed = 0;
  std::int32_t undead_damage_percent = 0;
  std::int32_t demon_damage_percent = 0;
  std::int32_t ignore_defense = 0;
  std::int32_t defense_cut_percent = 0;
  std::int32_t demon_rating_bonus = 0;
  std::int32_t undead_rating_bonus = 0;
  std::array<DamagePair, 5> element_damage{};
  std::int32_t cold_length = 0;
  std::int32_t poison_length = 0;
  std::array<DamagePair, 5> raw_element_damage{};
  std::int32_t skill_poison_length = 0;
  std::int32_t poison_divisor = 0;
  std::int32_t poison_mastery_percent = 0;
  std::int32_t stun_length = 0;
  std::int32_t crushing_blow_chance = 0;
  std::int32_t deadly_strike_chance = 0;
  std::int32_t critical_strike_chance = 0;
  std::int32_t bleed_chance = 0;
  std::int32_t slow_percent = 0;
  std::int32_t mastery_critical_chance = 0;
  // 0x100 undead, 0x200 demon, 0x400 other kinds: positive resistances of that kind are ignored.
  std::int32_t bypass_flags = 0;
  std::int32_t weapon_block_chance = 0;
  std::uint8_t knockback = 0;
  std::uint8_t prevent_heal = 0;
  // Low nibble the weapon sound class, high nibble the impact class.
  std::int32_t hit_class = 1;
  std::int32_t weapon_class_adjust = 0;
  std::uint8_t bow = 0;
  std::int32_t life_steal_percent = 0;
  std::int32_t mana_steal_percent = 0;
  std::int32_t attack_speed_bonus = 0;
  std::int32_t weapon_speed = 0;
  std::int32_t walk_speed_bonus = 0;
  std::int32_t hit_recovery_bonus = 0;
  std::int32_t block_speed_bonus = 0;
  std::int32_t cast_speed_bonus = 0;
  std::int32_t attack_rate = 0;
  std::int32_t defense = 0;
  std::int32_t block_chance = 0;
  std::int32_t melee_defense_bonus = 0;
  std::int32_t missile_defense_bonus = 0;
  std::int32_t melee_avoid_chance = 0;
  std::int32_t missile_avoid_chance = 0;
  std::int32_t evade_chance = 0;
  std::int32_t damage_reduction_percent = 0;
  std::int32_t flat_damage_reduction = 0;
  std::int32_t flat_magic_reduction = 0;
  std::array<std::int32_t, 5> absorb_percent{};
  std::array<std::int32_t, 5> flat_absorb{};
  std::array<std::int32_t, 4> resist{};
  std::int32_t magic_resist = 0;
  std::array<std::int32_t, 4> resist_total{};
  std::array<std::int32_t, 4> resist_max = {0x100000, 0x100000, 0x100000, 0x100000};
  std::uint8_t has_type_resists = 0;
  std::array<std::int32_t, 4> type_resists{};
  std::int32_t poison_length_reduction = 0;
  std::uint8_t half_freeze = 0;
  std::uint8_t cannot_freeze = 0;
  std::int32_t thorns_damage = 0;
  std::int32_t thorns_lightning = 0;
  std::int32_t thorns_percent = 0;
  std::int32_t life_regen = 0;
  std::int32_t mana_regen_percent = 0;
  std::int32_t damage_taken_percent = 100;
  // The hero's: the eight resistance values of the character sheet, the stat-59 pair (value,
  // divisor), stat 110 with the difficulty's resistance penalty and the stat-118 and stat-153
  // flags.
  std::array<std::int32_t, 8> sheet_resistances{};
  std::array<std::int32_t, 2> stat_59{};
  std::int32_t penalty_resistance = 0;
  std::uint8_t flag_118 = 0;
  std::uint8_t flag_153 = 0;
};

}  // namespace krv::rules
