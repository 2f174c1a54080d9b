// A unit's fighter values: the defaults, the builder from stat totals and the worn weapon,
// shield and boots, and the small queries attack resolution asks of a fighter.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/data/skill_values.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/fighter.hpp"

namespace krv::game {
struct ClassStats;
struct Item;
struct ItemTables;
}  // namespace krv::game

namespace krv::rules {

// Stat totals by stat id 0 to 511.
using StatTotals = std::span<const std::int64_t, 512>;

// A default fighter with the given physical range (max raised to min), rating and defense.
Fighter make_fighter(std::int32_t min, std::int32_t max, std::int32_t rating_base,
                     std::int32_t defense);

// Fills out from the stat totals, the weapon's own stats and the base stats (strength 0,
// dexterity 2, level 12), with the worn weapon, shield and boots (each may be null), the class's
// factors, defense and the four resistances; throwing picks the weapon's throw pair. Returns out.
Fighter& weapon_fighter(Fighter& out, const game::ItemTables& items, const game::Item* weapon,
                        const game::Item* shield, StatTotals stats, StatTotals weapon_stats,
                        StatTotals base_stats, const game::ClassStats& class_row,
                        std::int32_t defense, const std::array<std::int32_t, 4>& resistances,
                        const game::Item* boots, bool throwing);

// A copy whose element words, cold length and steal percents carry the attack's hit factor.
Fighter apply_hit_factor(const Fighter& fighter, const DamageSpec& spec);

// The physical range of a skill attack (1/256) with its percents.
struct FighterDamageRange {
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::int32_t base_percent = 0;
  std::int32_t percent = 0;

  friend bool operator==(const FighterDamageRange&, const FighterDamageRange&) = default;
};

// The skill attack's range on the target: {0, 0} unless both ends are above 0.
FighterDamageRange fighter_damage_range(const Fighter& fighter, const DefenseValues& target,
                                        const DamageSpec& spec);

// The element pairs of a skill hit: fire, lightning, cold, poison, magic (1/256), then {cold
// length, poison length} and {poison divisor, 0}, with the skill's own part and the factor.
std::array<DamagePair, 7> weapon_damage_parts(const ElementPart& part, const Fighter& fighter,
                                              std::int32_t factor);

// Moves the pending pair into the attack's added damage and clears it.
void flush_bonus_pair(DamagePair& pending, DamageSpec& spec);

// Raises the record's element range by percent in place (when not 0) and returns a copy.
SkillDamage scaled_damage_range(SkillDamage& damage, std::int32_t percent);

// The class's value for a weapon class code; 0 for a class outside 0..6.
std::int32_t weapon_class_adjust(std::int32_t cls, std::string_view weapon_class);

// Changes resistance e (0..3) and its effective value within -100 and the maximum.
void add_resistance(Fighter& fighter, std::int32_t element, std::int32_t change);

}  // namespace krv::rules
