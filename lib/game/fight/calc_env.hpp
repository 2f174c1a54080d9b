// The missile values that skill formulas read through an environment.
#pragma once

#include <cstdint>

#include "game/fight/fight.hpp"

namespace krv::game {

// A value of one of the skill's three description missiles; 0 for an empty or unknown missile.
std::int32_t skill_desc_missile_value(const GameData& game, const rules::CalcEnv& env,
                                      const rules::Skill& skill, std::int32_t code,
                                      std::int32_t level);
// A value of the missiles row of an Id by code 0 to 42; 0 otherwise.
std::int32_t missile_param(const GameData& game, const rules::CalcEnv& env, std::int32_t skill,
                           std::int32_t missile, std::int32_t code, std::int32_t level);

namespace skill_text {
// A copy of env whose missile hooks answer from the game data with their own copy of env.
rules::CalcEnv with_missiles(const GameData& game, const rules::CalcEnv& env);
}  // namespace skill_text

}  // namespace krv::game
