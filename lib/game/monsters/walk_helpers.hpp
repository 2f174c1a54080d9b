// Planning a monster's walk, driving it along the path frame by frame, plain steps, the door
// test and the fit test of large monsters.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/walk_test.hpp"

namespace krv::game {

struct GameData;

// Path kinds: the short walk, the short search (falling back to kind 15), the detour line.
inline constexpr std::int32_t kShortWalkPath = 0;
inline constexpr std::int32_t kShortSearchPath = 7;
inline constexpr std::int32_t kDetourLinePath = 15;

// Whether a walker goes on along its path (1), stops (0) or plans again (2). With a target, one
// within reach stops it, and it goes on while its path lasts (or force) and, with the near check,
// its goal lies within 5 sub-tiles of the target on both axes. Planning again spends the
// countdown by `done` (not below 0); a countdown of 0 (or none) stops it instead.
std::int32_t move_decision(bool has_target, std::int32_t distance, std::int32_t reach,
                           bool near_check, std::int32_t dx, std::int32_t dy, std::int32_t done,
                           std::int32_t total, bool force, std::int32_t* countdown);

// Plans the monster's path from its sub-tile to the goal (sub-tiles) by its path kind; a kind-7
// search that finds nothing becomes kind 15. `avoid_units` asks for a path that ends near a goal
// a unit stands on. True when a non-empty path was stored.
bool plan_walk_path(const Level& level, Monster& monster, std::int32_t goal_x, std::int32_t goal_y,
                    bool avoid_units, const Crowd* crowd);

// One frame of the monster's walk towards the target (or its path goal when rushing without
// one). False when the walk is over: the monster then stands on its sub-tile's centre (when the
// level leaves it free) and its path is cleared.
bool walk_path_step(const Level& level, Monster& monster, const Foe* target, bool rush,
                    std::int32_t size_x, std::int32_t speed, const Crowd* crowd);

// The walking path between two points (tiles) as sub-tile centres in tiles, the listed units
// left out of the crowd (which may be null). Empty when the goal is blocked and cannot be moved
// back towards the start, or when no way is found.
std::vector<TileSpot> find_walk_path(const Level& level, float start_x, float start_y, float goal_x,
                                     float goal_y, bool avoid_units, const Crowd* crowd,
                                     const Motion* unit, std::span<const Motion* const> left_out);

// True when the direct walk from the monster's sub-tile makes progress towards the point
// (tiles) within the monster's path limit.
bool reachable_within(const WalkTest& test, const Monster& monster, TileSpot point);

// True when the motion stands on a door cell: by the bits its steps noted, or by the level.
bool on_door_cell(const Level& level, const Motion& motion, bool stored_bits);

// Steps the monster at most max_step tiles towards (x, y) (tiles), facing that way. True when
// it stepped or already stands there; false when the level blocks the new point, or a unit
// occupies it while the current point is free of units.
bool step_toward(const Level& level, Monster& monster, float x, float y, float max_step,
                 const Crowd* crowd);

// The motion's short walk to its wander target, as sub-tile centres in tiles.
std::vector<TileSpot> path_tile_points(const Level& level, const Motion& motion,
                                       const Crowd* crowd);

// Whether a monster of the class fits at (x, y) (sub-tiles). Five large monster kinds need
// their spot in a room and five free sub-tiles around it; every other class fits.
bool monster_fits_at(const GameData& game, const Level& level, const Crowd* crowd,
                     std::int32_t monster_class, std::int32_t x, std::int32_t y, bool spawn_check);

}  // namespace krv::game
