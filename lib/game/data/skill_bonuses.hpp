// The skill side of a unit's rebuild: extra levels and grants from stat lists, passive stats,
// special aura stat lists, charge-up values and the small numeric rules of the skill code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace krv::game {
struct Skills;
}

namespace krv::rules {

struct CalcEnv;
struct Skill;

// One passive stat of a skill the unit has.
struct PassiveStat {
  std::int32_t stat = 0;
  std::int32_t value = 0;
  // The skill's "passiveitype".
  std::string item_type;

  friend bool operator==(const PassiveStat&, const PassiveStat&) = default;
};

// A charge-up skill's bonus values at a number of charges; element amounts in whole points.
struct ChargeBonus {
  std::int32_t stat325_total = 0;
  std::int32_t calc1_bonus = 0;
  std::int32_t linear_first = 0;
  std::int32_t linear_second = 0;
  std::int32_t element_type = -1;
  std::int32_t element_min = 0;
  std::int32_t element_max = 0;
  std::int32_t element_length = 0;
  std::int32_t length_per_param5 = 0;
  // Never below 0.
  std::int32_t calc1_value = 0;

  friend bool operator==(const ChargeBonus&, const ChargeBonus&) = default;
};

// The passive stats of every skill the skill-level hook gives a level above 0, in row order;
// summoning rows and "srvdofunc" 58 rows give none, and a row's list ends at its first negative
// stat. Empty without a skill-level hook.
std::vector<PassiveStat> passive_skill_stats(const game::Skills& skills, const CalcEnv& env);

// The fixed stat list of a special aura kind (0, 1 or 4; others give none); value is the skill's
// Param7.
std::vector<std::pair<std::int32_t, std::int32_t>> special_aura_stats(std::int32_t kind,
                                                                      std::int32_t value);

// The bonus values of a charge-up skill at level and charges (counted up to 3); the default
// record for a level or count below 1.
ChargeBonus charge_bonus_values(const game::Skills& skills, const Skill& skill, const CalcEnv& env,
                                std::int32_t level, std::int32_t charges);

// 3, 2 or 1 for the first set flag of first, second and third; 0 when none is.
std::int32_t calc_index_for_target(bool first, bool second, bool third);

// The movement rate of a movement skill in rate units; products wrap as 32-bit words.
std::int32_t movement_skill_rate(std::int32_t base, std::int32_t speed, std::int32_t bonus,
                                 bool halved, std::int32_t extra);

// The frame bracket of an attack length: 4 to 16 in steps of 2.
std::int32_t attack_length_bracket(std::int32_t frames);

}  // namespace krv::rules
