// The walk test every path search asks, and the bounded A* search over sub-tiles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/level/level.hpp"
#include "game/monsters/crowd.hpp"

namespace krv::game {

// A list of sub-tile points without the start, ending at the last point to walk to; empty when
// no way was found.
using SubtilePath = std::vector<SubtilePoint>;

// What a path search tests against: the level, the crowd (may be null: no units), and the unit
// that walks (none: the default shape, and no unit left out of the crowd).
struct WalkTest {
  const Level* level = nullptr;
  const Crowd* crowd = nullptr;
  const Motion* unit = nullptr;

  UnitShape shape() const { return unit != nullptr ? unit->shape : kDefaultShape; }
};

// True when the centre of sub-tile (x, y) is blocked for the test's unit by the level or else
// by the crowd.
bool walk_blocked(const WalkTest& test, std::int32_t x, std::int32_t y);
// True when neither the level nor the crowd blocks the centre of (x, y) for the shape; the test's
// unit is the one left out of the crowd.
bool walk_free(const WalkTest& test, std::int32_t x, std::int32_t y, UnitShape shape);

// p + (dx, dy); none past the int32 grid, which every search counts as blocked.
std::optional<SubtilePoint> offset_point(SubtilePoint p, std::int64_t dx, std::int64_t dy);

// At most this many nodes are visited, and a path has at most this many corners.
inline constexpr std::size_t kAstarNodes = 200;
inline constexpr std::size_t kAstarCorners = 77;

// The corner points of an 8-way path from the start (excluded) to the goal, or to the visited
// point nearest the goal when the goal is not reached within the node cap. With check_goal, a
// goal whose eight points at distance 2 are all blocked gives no path. Empty: no path, or a path
// of more than 77 corners.
SubtilePath astar_path(SubtilePoint start, SubtilePoint goal, bool check_goal,
                       const WalkTest& test);

}  // namespace krv::game
