// Planning a monster's walk and driving it along the path.
#include "game/monsters/walk_helpers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/level/collision.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/path_follow.hpp"
#include "game/monsters/placement.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kFindWalkLimit = 73;
constexpr std::int32_t kTilePointSteps = 5;
constexpr std::int32_t kNearGoal = 5;
constexpr float kArrived = 0.01f;

SubtilePoint subtile_of(const Motion& motion) {
  return {subtile_of_fixed(motion.x), subtile_of_fixed(motion.y)};
}

// Sub-tile differences as the distance table takes them: 64-bit, saturated to int32.
std::int32_t subtile_delta(std::int32_t from, std::int32_t to) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{to} - from, INT32_MIN, INT32_MAX));
}

std::vector<TileSpot> tile_centres(const SubtilePath& path) {
  std::vector<TileSpot> spots;
  spots.reserve(path.size());
  for (const SubtilePoint& p : path) spots.push_back({subtile_centre(p.x), subtile_centre(p.y)});
  return spots;
}

// Stands the monster on its sub-tile's centre when the level leaves that free, and ends its walk.
void stop_walk(const Level& level, Monster& monster) {
  Motion& motion = monster.motion;
  const SubtilePoint own = subtile_of(motion);
  if (!walkable(level, subtile_centre(own.x), subtile_centre(own.y), motion.shape)) {
    motion.x = fixed_from_subtile(own.x);
    motion.y = fixed_from_subtile(own.y);
  }
  monster.path.clear();
  monster.path_index = 0;
}

// One large monster kind of the fit test: where its spot lies from the asked one, and what its
// five sub-tiles must be free of.
struct LargeFit {
  std::size_t monster_id;
  std::int32_t dx;
  std::int32_t dy;
  std::uint16_t mask;
  bool crowd_tested;
  bool fits_at_spawn;
};

constexpr std::array<LargeFit, 5> kLargeFits = {{
    {412, 0, 3, 0x0C01, true, false},
    {456, 0, 2, 0x0C01, true, false},
    {596, 0, 0, 0x0C01, true, true},
    {668, -2, -2, 0x01C0, false, false},
    {1056, 2, 4, 0x0C01, true, false},
}};

constexpr std::array<std::array<std::int32_t, 2>, 5> kFitCross = {
    {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

}  // namespace

std::int32_t move_decision(bool has_target, std::int32_t distance, std::int32_t reach,
                           bool near_check, std::int32_t dx, std::int32_t dy, std::int32_t done,
                           std::int32_t total, bool force, std::int32_t* countdown) {
  const bool go = done < total || force;
  if (has_target) {
    if (distance <= reach) return 0;
    const bool near = std::llabs(dx) <= kNearGoal && std::llabs(dy) <= kNearGoal;
    if ((!near_check || near) && go) return 1;
  } else if (go) {
    return 1;
  }
  if (countdown == nullptr || *countdown == 0) return 0;
  *countdown =
      static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{*countdown} - done));
  return 2;
}

bool plan_walk_path(const Level& level, Monster& monster, std::int32_t goal_x, std::int32_t goal_y,
                    bool avoid_units, const Crowd* crowd) {
  Motion& motion = monster.motion;
  monster.path_index = 0;
  monster.path_goal_x = goal_x;
  monster.path_goal_y = goal_y;
  motion.step_flags = 0;
  const SubtilePoint start = subtile_of(motion);
  const SubtilePoint goal{goal_x, goal_y};
  const WalkTest test{&level, crowd, &motion};
  const std::int32_t limit = monster.path_limit;

  SubtilePath path;
  if (monster.path_kind == kShortWalkPath) {
    path = short_walk_path(start, goal, avoid_units, test, limit);
  } else if (monster.path_kind == kShortSearchPath) {
    SubtilePoint reachable = goal;
    if (avoid_units || !walk_blocked(test, goal.x, goal.y) ||
        free_goal_toward(start, reachable, false, test)) {
      path = find_short_path(start, reachable, avoid_units ? 1 : 0, avoid_units, test, limit);
    }
    if (path.empty()) monster.path_kind = kDetourLinePath;
  }
  if (monster.path_kind == kDetourLinePath) {
    path = line_path_with_detours(start, goal, limit, avoid_units, test);
  }
  const auto first =
      std::find_if(path.begin(), path.end(), [&](const SubtilePoint& p) { return p != start; });
  path.erase(path.begin(), first);
  monster.path = std::move(path);
  return !monster.path.empty();
}

bool walk_path_step(const Level& level, Monster& monster, const Foe* target, bool rush,
                    std::int32_t size_x, std::int32_t speed, const Crowd* crowd) {
  Motion& motion = monster.motion;
  if (!monster.path.empty() && (rush || target != nullptr)) {
    const SubtilePoint own = subtile_of(motion);
    const SubtilePoint goal{monster.path_goal_x, monster.path_goal_y};
    SubtilePoint aim = goal;
    std::int32_t distance = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    if (target != nullptr) {
      aim = {subtile_of_tile(target->x), subtile_of_tile(target->y)};
      distance = rules::unit_distance(subtile_delta(own.x, aim.x), subtile_delta(own.y, aim.y),
                                      size_x, target->size);
      dx = subtile_delta(aim.x, goal.x);
      dy = subtile_delta(aim.y, goal.y);
    }
    const auto total = static_cast<std::int32_t>(
        std::min<std::size_t>(monster.path.size(), static_cast<std::size_t>(INT32_MAX)));
    const std::int32_t decision =
        move_decision(target != nullptr, distance, 0, true, dx, dy, monster.path_index, total,
                      own == goal, &monster.path_retry);
    bool follow = decision == 1;
    if (decision == 2) {
      follow = plan_walk_path(level, monster, aim.x, aim.y, target != nullptr, crowd);
    }
    if (follow) {
      std::size_t index = static_cast<std::size_t>(std::max(monster.path_index, 0));
      const bool moved = follow_path(level, motion, monster.path, index, speed, crowd);
      monster.path_index = static_cast<std::int32_t>(
          std::min<std::size_t>(index, static_cast<std::size_t>(INT32_MAX)));
      if (moved) return true;
    }
  }
  stop_walk(level, monster);
  return false;
}

std::vector<TileSpot> find_walk_path(const Level& level, float start_x, float start_y, float goal_x,
                                     float goal_y, bool avoid_units, const Crowd* crowd,
                                     const Motion* unit, std::span<const Motion* const> left_out) {
  const Crowd others = crowd != nullptr ? crowd->without(left_out) : Crowd{};
  const WalkTest test{&level, crowd != nullptr ? &others : nullptr, unit};
  const SubtilePoint start{subtile_of_tile(start_x), subtile_of_tile(start_y)};
  SubtilePoint goal{subtile_of_tile(goal_x), subtile_of_tile(goal_y)};
  if (walk_blocked(test, goal.x, goal.y) && !free_goal_toward(start, goal, false, test)) return {};
  return tile_centres(
      find_short_path(start, goal, avoid_units ? 1 : 0, avoid_units, test, kFindWalkLimit));
}

bool reachable_within(const WalkTest& test, const Monster& monster, TileSpot point) {
  return has_path(subtile_of(monster.motion), {subtile_of_tile(point.x), subtile_of_tile(point.y)},
                  monster.path_limit, test);
}

bool on_door_cell(const Level& level, const Motion& motion, bool stored_bits) {
  if (stored_bits) return (motion.step_flags & kDoorCellBit) != 0;
  const TileSpot at = spot_from_fixed(motion.x, motion.y);
  return walkable(level, at.x, at.y,
                  {motion.shape.shape_kind, motion.shape.shape_size, kDoorCellBit});
}

bool step_toward(const Level& level, Monster& monster, float x, float y, float max_step,
                 const Crowd* crowd) {
  Motion& motion = monster.motion;
  const TileSpot at = spot_from_fixed(motion.x, motion.y);
  const float dx = x - at.x;
  const float dy = y - at.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length < kArrived) return true;
  // A target past every float (or NaN) has no point to step to.
  if (!std::isfinite(length)) return false;
  motion.set_direction(facing_of(dx, dy));
  // delta x step / length, multiplied first: float rounding makes the order matter.
  const float step = std::min(length, max_step);
  const TileSpot next{at.x + dx * step / length, at.y + dy * step / length};
  if (walkable(level, next.x, next.y, motion.shape)) return false;
  if (crowd != nullptr && crowd->walkable(next.x, next.y, &motion) &&
      !crowd->walkable(at.x, at.y, &motion)) {
    return false;
  }
  const auto [fx, fy] = fixed_from_spot(next);
  motion.x = fx;
  motion.y = fy;
  return true;
}

std::vector<TileSpot> path_tile_points(const Level& level, const Motion& motion,
                                       const Crowd* crowd) {
  const SubtilePoint goal{subtile_of_tile(motion.wander_x), subtile_of_tile(motion.wander_y)};
  return tile_centres(short_walk_path(subtile_of(motion), goal, motion.walk_kind != 0,
                                      WalkTest{&level, crowd, &motion}, kTilePointSteps));
}

bool monster_fits_at(const GameData& game, const Level& level, const Crowd* crowd,
                     std::int32_t monster_class, std::int32_t x, std::int32_t y, bool spawn_check) {
  if (monster_class < 0 || static_cast<std::size_t>(monster_class) >= game.mon_stats.size()) {
    return true;
  }
  const std::int32_t base = game.mon_stats[static_cast<std::size_t>(monster_class)].base_id;
  const auto fit = std::find_if(kLargeFits.begin(), kLargeFits.end(), [&](const LargeFit& f) {
    return f.monster_id < game.monster_classes.size() &&
           base == static_cast<std::int32_t>(
                       static_cast<std::uint32_t>(game.monster_classes[f.monster_id]));
  });
  if (fit == kLargeFits.end()) return true;
  if (fit->fits_at_spawn && spawn_check) return true;
  const auto spot = offset_point({x, y}, fit->dx, fit->dy);
  if (!spot || room_index_at(level, subtile_centre(spot->x), subtile_centre(spot->y)) < 0) {
    return false;
  }
  for (const auto& [ox, oy] : kFitCross) {
    const auto p = offset_point(*spot, ox, oy);
    if (!p) return false;
    const float cx = subtile_centre(p->x);
    const float cy = subtile_centre(p->y);
    // collides looks a point outside this level up in the linked level that holds it.
    if (level.collides(cx, cy, fit->mask)) return false;
    if (fit->crowd_tested && crowd != nullptr && crowd->walkable(cx, cy, nullptr)) return false;
  }
  return true;
}

}  // namespace krv::game
