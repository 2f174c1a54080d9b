// Straight-line walks, the greedy direct walk, wall-following detours and the short path
// searches built from them. Every point test is walk_blocked with the caller's walk test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/monsters/walk_test.hpp"

namespace krv::game {

// Walks the grid line from start to goal: true when every tested point is free, else false with
// the last free point in `last_free`.
bool walk_line_free(SubtilePoint start, SubtilePoint goal, const WalkTest& test,
                    SubtilePoint& last_free);

// The line when it is free; the last free point when that is within `near` of the goal; else a
// greedy walk of at most max_steps steps from it, recording the points where it turns.
SubtilePath direct_walk_path(SubtilePoint start, SubtilePoint goal, std::int32_t max_steps,
                             std::int32_t near, const WalkTest& test);

// The three direction codes (0 east, then clockwise in steps of 45 degrees) the greedy walk tries
// from (x, y) towards the goal.
std::array<std::uint8_t, 3> step_candidates(std::int32_t x, std::int32_t y, SubtilePoint goal);

// The point one step from p in a direction code of step_candidates; none past the int32 grid.
std::optional<SubtilePoint> greedy_step(SubtilePoint p, std::uint8_t code);

// The grid line of at most max_length points (40 at least with long_flag), each blocked point
// bypassed by two wall followers, reduced to its corners.
SubtilePath line_path_with_detours(SubtilePoint start, SubtilePoint goal, std::int32_t max_length,
                                   bool long_flag, const WalkTest& test);

// Replaces the blocked point `index` of the line path by a detour round the obstacle, walked from
// the last free point; moves index past the detour. False when no detour is found.
bool follow_wall_detour(SubtilePath& path, std::size_t& index, SubtilePoint last_free,
                        std::int64_t budget, std::int32_t direction_index, SubtilePoint goal,
                        SubtilePoint start, const WalkTest& test);

// The direct walk, or the A* search when it ends farther than `near` from a goal less than
// 18 sub-tiles away.
SubtilePath find_short_path(SubtilePoint start, SubtilePoint goal, std::int32_t near,
                            bool check_goal, const WalkTest& test, std::int32_t max_steps);

// True when the direct walk makes any progress towards a goal within 100 sub-tiles on each axis.
bool has_path(SubtilePoint start, SubtilePoint goal, std::int32_t max_steps, const WalkTest& test);

// The direct walk, else the detour line, without leading start points; empty for a goal equal to
// the start or beyond 100 sub-tiles on an axis.
SubtilePath short_walk_path(SubtilePoint start, SubtilePoint goal, bool near_flag,
                            const WalkTest& test, std::int32_t max_steps);

// The same walks under the names the level's step paths use.
inline bool subtile_blocked(const WalkTest& test, std::int32_t x, std::int32_t y) {
  return walk_blocked(test, x, y);
}
inline bool line_reaches(SubtilePoint source, SubtilePoint target, const WalkTest& test,
                         SubtilePoint& last_free) {
  return walk_line_free(source, target, test, last_free);
}
inline SubtilePath step_path(SubtilePoint source, SubtilePoint target, std::int32_t max_steps,
                             std::int32_t tolerance, const WalkTest& test) {
  return direct_walk_path(source, target, max_steps, tolerance, test);
}
inline bool step_path_moves(SubtilePoint source, SubtilePoint target, std::int32_t max_steps,
                            const WalkTest& test) {
  return has_path(source, target, max_steps, test);
}

// The same walks under the names the minion thinks use; the walk test carries the minion's level,
// shape and crowd.
inline bool shape_blocked(const WalkTest& shape, std::int32_t x, std::int32_t y) {
  return walk_blocked(shape, x, y);
}
// Here last_free is the target itself when the line is free.
inline bool straight_line_free(SubtilePoint from, SubtilePoint to, const WalkTest& shape,
                               SubtilePoint& last_free) {
  last_free = to;
  return walk_line_free(from, to, shape, last_free);
}
inline SubtilePath minion_line_path(SubtilePoint from, SubtilePoint to, std::int32_t max_steps,
                                    std::int32_t reach, const WalkTest& shape) {
  return direct_walk_path(from, to, max_steps, reach, shape);
}

}  // namespace krv::game
