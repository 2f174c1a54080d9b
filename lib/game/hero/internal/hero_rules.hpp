// Small shared rules of the hero folder's fight members.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/monsters/monster.hpp"

namespace krv::game::internal {

inline constexpr std::size_t kLifeSlot = 6;
inline constexpr std::size_t kMaxLifeSlot = 7;
inline constexpr std::size_t kManaSlot = 8;
inline constexpr std::size_t kMaxManaSlot = 9;
inline constexpr std::size_t kStaminaSlot = 10;
inline constexpr std::size_t kMaxStaminaSlot = 11;
inline constexpr std::size_t kLevelSlot = 12;

inline std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Alive, present, selectable, and neither attached nor hidden.
inline bool targetable_monster(const Monster& m) {
  return m.alive() && m.selectable && !m.attached && !m.attached_flag && !m.hidden_flag;
}

}  // namespace krv::game::internal
