// A monster's fighting numbers as a fight uses them: the scaled copy, the values a hit is
// measured against, the absorb pool, skill attacks on those values and the damage reductions.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/records.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// The skill id of a name; -1 for an empty or unknown name.
std::int32_t skill_id(const GameData& game, std::string_view name);

// The monster's scaled values with the skill's damage percent, attack rating and element.
MonsterStats skill_stats(const GameData& game, const Monster& monster, const rules::Skill& skill,
                         std::int32_t level);
// The attack code's name for skill_stats.
inline MonsterStats skill_attack_values(const GameData& game, const Monster& monster,
                                        const rules::Skill& skill, std::int32_t level) {
  return skill_stats(game, monster, skill, level);
}

// Puts the S1 range and the skill's attack rating (at level, on top of s1_rating) into the A1
// slot; "S1" element slots become "A1", the others lose their mode.
void stats_for_s1_attack(MonsterStats& stats, const Skills& skills, const rules::Skill& skill,
                         std::int32_t level);
// The attack code's name for stats_for_s1_attack.
inline void apply_skill_attack(MonsterStats& stats, const Skills& skills, const rules::Skill& skill,
                               std::int32_t level) {
  stats_for_s1_attack(stats, skills, skill, level);
}

// A missile's element record on the values: poison (kind 3) sets the extra range and length,
// another element fills slot 1 for "A2".
void set_element_slot(MonsterStats& stats, const rules::SkillDamage& element);

// The value of the "slowmissiles" state acting on the monster at tick; -1 without one.
std::int32_t slow_missiles_value(const GameData& game, const Monster& monster,
                                 const MissilesRow& row, std::uint32_t tick);
// The missile code's name for slow_missiles_value.
inline std::int32_t slow_missiles_percent(const GameData& game, const Monster& monster,
                                          const MissilesRow& row, std::uint32_t tick) {
  return slow_missiles_value(game, monster, row, tick);
}

}  // namespace krv::game

namespace krv::rules {

// 0 below 2 players, 8 x (n - 1) up to 8, 8 x n - 16 beyond.
std::int32_t bonus_8_per_level(std::int32_t count);

// (100 - percent) x value / 100 below 100 percent, else 0.
std::int32_t reduce_percent(std::int32_t value, std::int32_t percent);

// amount / max(1, divisor), less min(percent, 100) percent of that (none for percent <= 0).
// The flat-then-percent form is reduce_flat_then_percent.
std::int64_t reduce_damage(std::int64_t amount, std::int32_t divisor, std::int32_t percent);

}  // namespace krv::rules
