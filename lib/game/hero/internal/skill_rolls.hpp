// The damage rolls one area pulse shares between its monsters, and the running hit it starts from.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/rng.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::game {

// The physical roll (minimum + below(maximum - minimum)) and the element roll of types 0..4,
// -1 where the damage has none; drawn in that order before any monster is looked at.
inline std::array<std::int32_t, 2> shared_rolls(const rules::SkillDamage& damage, rules::Rng& rng) {
  std::array<std::int32_t, 2> rolls = {-1, -1};
  if (damage.max > 0) {
    rolls[0] = rules::internal::add32(
        damage.min,
        static_cast<std::int32_t>(rng.below(rules::internal::sub32(damage.max, damage.min))));
  }
  if (damage.element_type >= 0 && damage.element_type <= 4 && damage.element_max > 0) {
    rolls[1] = rules::roll_range(damage.element_min, damage.element_max, rng);
  }
  return rolls;
}

// A cleared hit result that counts as landed, with no physical roll yet.
inline rules::HitResult landed_hit() {
  rules::HitResult h;
  h.hit = 1;
  h.rolled_physical = -1;
  return h;
}

}  // namespace krv::game
