// The spot an armageddon pulse drops its missile on, and the wall test it uses.
#pragma once

#include <cstdint>
#include <optional>

#include "game/data/rng.hpp"
#include "game/level/level.hpp"

namespace krv::game {

struct Fight;

// Re-seeds rng from the seed, then tries five cells within radius of (cx, cy) sub-tiles; none when
// each lies behind a wall or on a blocked cell.
std::optional<SubtilePoint> armageddon_spot(rules::Rng& rng, std::uint32_t& seed,
                                            std::int32_t radius, std::int32_t cx, std::int32_t cy,
                                            const Fight& fight);
// True when a sub-tile of the straight line between the two sub-tiles (both included) is a wall,
// door or missile barrier on the fight's current level.
bool line_crosses_wall(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                       const Fight& fight);

}  // namespace krv::game
