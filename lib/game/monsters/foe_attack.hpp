// The record a monster weighs a target by: the foe's resistances, attack value and best skills.
#pragma once

#include <array>
#include <cstdint>

namespace krv::game {

// A skill record of a foe's attack record: id -1 for none.
struct FoeSkillRecord {
  std::int32_t id = -1;
  std::int32_t level = 0;
  std::int32_t attackrank = 0;

  friend bool operator==(const FoeSkillRecord&, const FoeSkillRecord&) = default;
};

// What a monster weighs a target by: resistances damage, magic, fire, lightning, cold; the
// attack value; two skill records; a flag byte.
struct FoeAttack {
  std::array<std::int32_t, 5> resist{};
  std::int32_t attack_value = 0;
  FoeSkillRecord skill_a;
  FoeSkillRecord skill_b;
  std::uint8_t flag = 0;

  friend bool operator==(const FoeAttack&, const FoeAttack&) = default;
};

}  // namespace krv::game
