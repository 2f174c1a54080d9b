// A skill's numbers at a skill level: per-level step sums, damage records and the overflow-safe
// percent arithmetic they share.
#pragma once

#include <array>
#include <cstdint>

namespace krv::game {
struct Skills;
}

namespace krv::rules {

struct CalcEnv;
struct Skill;

// Per-level steps of the five level brackets 2-8, 9-16, 17-22, 23-28 and 29 up.
struct LevelSteps {
  std::array<std::int32_t, 5> steps{};

  // The sum of the steps over the levels above 1; 0 below level 2.
  std::int32_t total(std::int32_t level) const;
};

// Per-level steps of the three length brackets 2-8, 9-16 and 17 up.
struct LengthSteps {
  std::array<std::int32_t, 3> steps{};

  std::int32_t total(std::int32_t level) const;
};

// A skill's or missile's damage at a level; amounts in 1/256, length in frames.
struct SkillDamage {
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t element_type = -1;
  std::int32_t element_min = 0;
  std::int32_t element_max = 0;
  std::int32_t element_length = 0;
  std::int32_t src_dam = 0;
  std::int32_t extra1 = 0;
  std::int32_t extra2 = 0;

  friend bool operator==(const SkillDamage&, const SkillDamage&) = default;
};

inline constexpr std::int32_t kDamageMin = 0;
inline constexpr std::int32_t kDamageMax = 1;

// The skill's physical and element damage at the level, element parts with the mastery stats.
SkillDamage skill_damage(const game::Skills& skills, const Skill& skill, const CalcEnv& env,
                         std::int32_t level);

// The element part of a damage record from a row's element columns; the default record when
// type < 0 or level <= 0.
SkillDamage element_damage_record(std::int32_t type, std::int32_t min_base, std::int32_t max_base,
                                  const LevelSteps& min_steps, const LevelSteps& max_steps,
                                  std::int32_t shift, std::int32_t length_base,
                                  const LengthSteps& length_steps, std::int32_t level);

// a * b / c without losing the product to overflow where it can be avoided; 0 when c is 0.
std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c);

// mul_div's choice of form (which operand is divided first) without its 32-bit wrap: products in
// 64 bits, saturating at the 64-bit limits; 0 when c is 0.
std::int64_t mul_div_wide(std::int64_t a, std::int64_t b, std::int64_t c);

// value + value * percent / 100.
std::int32_t add_percent(std::int32_t value, std::int32_t percent);

// value << (shift & 31) in unsigned arithmetic, read back as signed.
std::int32_t shift_left_wrapped(std::int32_t value, std::int32_t shift);

}  // namespace krv::rules
