// The companions' short walks over the monsters' own walks, and their two placements.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/level/spawning.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// A walk to plan. Mode and speed bonus are carried for the caller.
struct PathRequest {
  std::int32_t target_x = 0;  // sub-tiles
  std::int32_t target_y = 0;
  std::int32_t mode = 2;  // 2 walk, 15 run
  std::int32_t kind = 0;  // 1 search, 7 line or search, 15 detour line, other: line or detour
  std::int32_t speed_bonus = 0;
  std::int32_t budget = 0;  // 0: 5

  // The step budget the walks use: 5 for 0, at most 77.
  std::int32_t steps() const;
  friend bool operator==(const PathRequest&, const PathRequest&) = default;
};

// Sets the walk's kind, speed bonus and budget (capped at 77).
void set_path_params(PathRequest& request, std::int32_t kind, std::int32_t speed_bonus,
                     std::int32_t budget);

// The walk test of the moving unit under the name the companions use.
struct PathContext : WalkTest {
  bool blocked(std::int32_t x, std::int32_t y) const { return walk_blocked(*this, x, y); }
};

// The centre of a sub-tile in float tiles, and the sub-tile of a tile coordinate.
std::array<float, 2> subtile_centre(SubtilePoint p);
std::int32_t to_subtile(float t);
// A unit's 16.16 position in float tiles.
std::array<float, 2> unit_position(const Motion& motion);

// The path kinds are the monster walks under the names the companions use.
inline bool line_clear(SubtilePoint a, SubtilePoint b, const PathContext& context,
                       SubtilePoint& reach) {
  return walk_line_free(a, b, context, reach);
}
inline SubtilePath line_walk_path(SubtilePoint a, SubtilePoint b, std::int32_t budget,
                                  std::int32_t near, const PathContext& context) {
  return direct_walk_path(a, b, budget, near, context);
}
inline SubtilePath detour_line_path(SubtilePoint a, SubtilePoint b, std::int32_t budget, bool flag,
                                    const PathContext& context) {
  return line_path_with_detours(a, b, budget, flag, context);
}
inline SubtilePath search_path(SubtilePoint a, SubtilePoint b, bool flag,
                               const PathContext& context) {
  return astar_path(a, b, flag, context);
}
inline SubtilePath straight_or_detour_path(SubtilePoint a, SubtilePoint b, bool flag,
                                           std::int32_t budget, const PathContext& context) {
  return short_walk_path(a, b, flag, context, budget);
}
inline SubtilePath line_or_search_path(SubtilePoint a, SubtilePoint b, std::int32_t near, bool flag,
                                       std::int32_t budget, const PathContext& context) {
  return find_short_path(a, b, near, flag, context, budget);
}

// The path from the start sub-tile to the request's target by its kind, as sub-tile centres in
// tiles without repeated points; empty when none exists.
std::vector<std::array<float, 2>> path_between(const Level& level, const Motion& unit,
                                               std::int32_t start_x, std::int32_t start_y,
                                               const PathRequest& request, const Crowd& crowd);
// The pets' name for path_between.
inline std::vector<std::array<float, 2>> minion_walk_path(const Level& level, const Motion& unit,
                                                          std::int32_t start_x,
                                                          std::int32_t start_y,
                                                          const PathRequest& request,
                                                          const Crowd& crowd) {
  return path_between(level, unit, start_x, start_y, request, crowd);
}

// Moves the unit to the free spot nearest the point (tiles) for its size; false when none.
bool place_unit_near(const Level& level, const Crowd& crowd, Motion& motion, float x, float y);
// The pets' name for place_unit_near.
inline bool teleport_motion(const Level& level, const Crowd& crowd, Motion& motion, float x,
                            float y) {
  return place_unit_near(level, crowd, motion, x, y);
}

// Puts the unit on a random free spot of the fight's current room (the spawning state's last level
// and room), drawn from that room's generator; false for another level or after 20 spots.
bool place_in_current_room(const GameData& game, const Level& level, const Crowd& crowd,
                           Spawning& rooms, Motion& motion);
// The pets' name for place_in_current_room.
inline bool warp_near_hero(const GameData& game, const Level& level, const Crowd& crowd,
                           Spawning& rooms, Motion& motion) {
  return place_in_current_room(game, level, crowd, rooms, motion);
}

}  // namespace krv::game
