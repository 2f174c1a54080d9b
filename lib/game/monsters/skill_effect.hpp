// One timed skill effect slot: curses, aura target states and other timed states.
#pragma once

#include <cstdint>

namespace krv::game {

// Four 32-bit words. On the hero and on pets `line` is the stat line the effect applies (-1:
// all); on monsters it holds the resets_think byte instead.
struct SkillEffect {
  // The state changed the monster's think mode when it was put on.
  bool resets_think() const { return (line & 0xFF) != 0; }

  std::int32_t skill = -1;  // -1: empty
  std::int32_t level = 0;
  std::uint32_t end_tick = 0;  // runs while tick < end_tick
  std::int32_t line = -1;

  friend bool operator==(const SkillEffect&, const SkillEffect&) = default;
};

// An effect as monster slots hold it.
constexpr SkillEffect monster_effect(std::int32_t skill, std::int32_t level, std::uint32_t end_tick,
                                     bool resets_think) {
  return {skill, level, end_tick, resets_think ? 1 : 0};
}

}  // namespace krv::game
