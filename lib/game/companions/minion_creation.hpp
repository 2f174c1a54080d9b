// Small rules of minion creation and summoning that need no fight.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/companions/summon_helpers.hpp"

namespace krv::game {

// The fixed level when above 0; else min(hero level, max(1, skill level + 3 x hero level / 4)).
std::int32_t minion_level(std::int32_t hero_level, std::int32_t fixed_level,
                          std::int32_t skill_level);

// base / 2 + summon / 2, held to 1..24.
std::int32_t shadow_skill_level(std::int32_t base_level, std::int32_t summon_level);

// A stat's value in a pet's stat map; 0 when absent.
std::int32_t stat_map_value(const std::unordered_map<std::int32_t, std::int32_t>& stats,
                            std::int32_t stat);

// The skills of a shadow master: {0, 1} first when the pet lacks skill 0, then every class skill
// the learn test passes at shadow_skill_level of the hero's base level (a negative one counts
// as 1) and counter 3. Sets counter 1 to 0 and counter 3 to the level (1 when negative).
std::vector<SkillAtLevel> shadow_master_skills(
    std::array<std::int32_t, 3>& counters, std::int32_t level, bool has_skill_0,
    std::span<const std::int32_t> class_skills, const std::function<bool(std::int32_t)>& may_learn,
    const std::function<std::int32_t(std::int32_t)>& base_level);

// a is 4, b is 3, flags1 has 0x2, flags2 has 0x10 and flag is false.
bool four_three_flag_test(std::int32_t a, std::int32_t b, std::int32_t flags1, std::int32_t flags2,
                          bool flag);

}  // namespace krv::game
