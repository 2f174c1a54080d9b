// A monster type's look variants, and the life and damage range of a type at a level.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/data/rng.hpp"

namespace krv::game {

struct GameData;

// One code index per appearance component, slots HD, TR, LG, RA, LA, RH, LH, SH, S1 to S8.
using LookVariant = std::array<std::uint8_t, 16>;

// One to three variants from the per-slot choice counts; the first is the base variant.
std::vector<LookVariant> roll_component_variants(const std::array<std::uint8_t, 16>& counts,
                                                 rules::Rng& rng);

struct LifeAndDamage {
  std::int32_t life_min = 0;
  std::int32_t life_max = 0;
  std::int32_t damage_min = 0;
  std::int32_t damage_max = 0;

  friend bool operator==(const LifeAndDamage&, const LifeAndDamage&) = default;
};

// The first attack's damage and the hit points of a type at a monster level (the type's own level
// for a negative one); all zero for an unknown type or without MonLvl rows.
LifeAndDamage monster_life_and_damage_range(const GameData& game, std::int32_t type,
                                            std::int32_t difficulty, std::int32_t level);

struct RolledLife {
  std::int32_t life = 0;  // in 1/256 points
  std::int32_t level = 0;

  friend bool operator==(const RolledLife&, const RolledLife&) = default;
};

// A life drawn from the type's range, scaled down to the limit level when the level lies above it.
RolledLife roll_looked_up_range(const GameData& game, std::int32_t type, std::int32_t difficulty,
                                std::int32_t level, std::int32_t limit, rules::Rng& rng);

}  // namespace krv::game
