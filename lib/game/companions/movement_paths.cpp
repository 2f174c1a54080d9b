// The companions' path kinds mapped onto the monster walks, and their placements.
#include "game/companions/movement_paths.hpp"

#include <algorithm>
#include <cmath>

#include "game/level/room_queries.hpp"
#include "game/level/town_layout.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/placement.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kMaxBudget = 77;
// The class whose room-spot test places a companion.
constexpr std::int32_t kPlacedClass = 363;
constexpr std::uint16_t kPlaceMask = 0x1C09;

}  // namespace

std::int32_t PathRequest::steps() const {
  if (budget == 0) return 5;
  return std::min(budget, kMaxBudget);
}

void set_path_params(PathRequest& request, std::int32_t kind, std::int32_t speed_bonus,
                     std::int32_t budget) {
  request.kind = kind;
  request.speed_bonus = speed_bonus;
  request.budget = std::min(budget, kMaxBudget);
}

std::array<float, 2> subtile_centre(SubtilePoint p) {
  return {(static_cast<float>(p.x) + 0.5f) / 5.0f, (static_cast<float>(p.y) + 0.5f) / 5.0f};
}

std::int32_t to_subtile(float t) { return subtile_of_tile(t); }

std::array<float, 2> unit_position(const Motion& motion) {
  return {from_subtile_fixed(motion.x), from_subtile_fixed(motion.y)};
}

std::vector<std::array<float, 2>> path_between(const Level& level, const Motion& unit,
                                               std::int32_t start_x, std::int32_t start_y,
                                               const PathRequest& request, const Crowd& crowd) {
  PathContext context;
  context.level = &level;
  context.crowd = &crowd;
  context.unit = &unit;
  const SubtilePoint a{start_x, start_y};
  const SubtilePoint b{request.target_x, request.target_y};
  const std::int32_t budget = request.steps();
  SubtilePath points;
  switch (request.kind) {
    case 1:
      points = search_path(a, b, false, context);
      break;
    case 7:
      points = line_or_search_path(a, b, 0, false, budget, context);
      if (points.empty()) points = detour_line_path(a, b, budget, false, context);
      break;
    case 15:
      points = detour_line_path(a, b, budget, false, context);
      break;
    default:
      points = straight_or_detour_path(a, b, false, budget, context);
      break;
  }
  std::vector<std::array<float, 2>> out;
  out.reserve(points.size());
  SubtilePoint previous = a;
  for (const SubtilePoint& p : points) {
    if (p.x == previous.x && p.y == previous.y) continue;
    out.push_back(subtile_centre(p));
    previous = p;
  }
  return out;
}

bool place_unit_near(const Level& level, const Crowd& crowd, Motion& motion, float x, float y) {
  const auto spot = free_spot_near(level, &crowd, &motion, subtile_of_tile(x), subtile_of_tile(y),
                                   motion.shape.shape_size, kPlaceMask);
  if (!spot) return false;
  motion.x = fixed_from_subtile(spot->x);
  motion.y = fixed_from_subtile(spot->y);
  return true;
}

bool place_in_current_room(const GameData& game, const Level& level, const Crowd& crowd,
                           Spawning& rooms, Motion& motion) {
  if (rooms.last_level != &level || rooms.last_level_serial != level.serial) return false;
  Spawning::LevelState& state = rooms.state_of(level);
  if (!seed_room_rngs(game, level, state)) return false;
  if (rooms.last_room < 0) return false;
  // The monsters' room spot search: up to 20 points, x drawn first, from the room's generator.
  const auto spot = random_room_spot(game, level, crowd, &state, kPlacedClass, rooms.last_room);
  if (!spot) return false;
  const auto centre = subtile_centre(*spot);
  place_unit_near(level, crowd, motion, centre[0], centre[1]);
  return true;
}

}  // namespace krv::game
