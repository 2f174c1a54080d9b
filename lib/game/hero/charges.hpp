// The random offsets and the curved path that charge releases scatter their missiles with.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/data/rng.hpp"
#include "game/level/level.hpp"

namespace krv::game {

struct MissilesRow;

// {n - r1, n - r2} with r1, r2 in 0..2n - 1 (two draws); {n, n} and no draw when 2n < 1.
std::pair<std::int32_t, std::int32_t> random_spread(rules::Rng& rng, std::int32_t n);
// Two draws giving offsets in -20..19 each; {0, 0} becomes {20, 0}.
std::pair<std::int32_t, std::int32_t> random_offset_20(rules::Rng& rng);
// count steps of two sub-tiles from (x, y) that wind toward (tx, ty); two draws even for none.
std::vector<SubtilePoint> curved_path(std::int32_t x, std::int32_t y, std::int32_t tx,
                                      std::int32_t ty, std::int32_t count, rules::Rng& rng);
// The row's speed at the level in tiles per frame.
float missile_speed(const MissilesRow& row, std::int32_t level);

}  // namespace krv::game
