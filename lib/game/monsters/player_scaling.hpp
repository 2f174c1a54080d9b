// Bonus percents by player count and the 1/4096 fraction of a life in 1/256 units.
#pragma once

#include <cstdint>

namespace krv::rules {

// 0, 0, 50, 100, ... 350 for 0..8 players (below 0 reads 0); 50 x n - 100 from 9 on.
std::int32_t player_count_bonus(std::int32_t players);
// The same table up to 8 players; 10 x n + 260 from 9 on.
std::int32_t player_count_exp_bonus(std::int32_t players);
// (a x 256) x b / 4096 for b in 1..4095, else 0; a product past 2^31 shifts before it multiplies.
std::int32_t mul_fraction_4096(std::int32_t a, std::int32_t b);

}  // namespace krv::rules
