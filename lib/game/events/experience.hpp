// Experience arithmetic of a kill: the level gap, the earner's ratio, party shares and gains.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/records.hpp"

namespace krv::game {

// The experience after the gap between the earner's and the target's level (gap capped at 10).
std::int32_t level_gap_experience(std::int32_t experience, std::int32_t earner,
                                  std::int32_t target);

// What one kill gives an earner: at least 1 for a worthless target, 0 at the level limit, else
// the gap experience scaled by the level's ratio and raised by the bonus percent (never below
// 0, capped at 2^32 - 1).
std::int64_t kill_experience(std::int32_t base, std::int32_t earner, std::int32_t target,
                             std::int32_t bonus_percent, std::span<const std::int32_t> ratios,
                             std::int32_t ratio_shift, std::int32_t level_limit);

// One share per member of experience split by their levels.
std::vector<std::int64_t> share_experience(std::int64_t experience,
                                           std::span<const std::int32_t> levels);

// Adds the amount to the experience (stat 13) of a stat array indexed by stat number, up to the
// cap of the level limit, and raises the level (stat 12) through every threshold reached, never
// past 99; answers the levels gained. Arrays shorter than 30 entries are left alone.
std::int32_t gain_experience(std::span<std::int64_t> stats, std::int64_t amount,
                             std::span<const std::int64_t> thresholds, const ClassStats& row,
                             std::int32_t level_limit);

}  // namespace krv::game
