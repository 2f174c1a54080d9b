// A missile's own damage at a skill level, in 1/256 points.
#pragma once

#include <cstdint>

#include "game/data/calc.hpp"
#include "game/data/records.hpp"

namespace krv::game {

struct GameData;

// which: kDamageMin or kDamageMax (anything else reads the maximum). The base, the level steps
// and the formula's percent add up and wrap to 32 bits; the result is shifted by HitShift.
std::int32_t missile_physical_damage(const GameData& game, const MissilesRow& row,
                                     const rules::CalcEnv& env, std::int32_t skill,
                                     std::int32_t level, int which);
std::int32_t missile_elemental_damage(const GameData& game, const MissilesRow& row,
                                      const rules::CalcEnv& env, std::int32_t skill,
                                      std::int32_t level, int which);

}  // namespace krv::game
