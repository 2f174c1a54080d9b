// Free spots for units, walking goals pulled back towards the walker, and small lookups.
#include "game/monsters/placement.hpp"

#include <algorithm>
#include <cstdlib>

#include "game/data/game_data.hpp"
#include "game/level/internal/cells.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/direct_walks.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kFreeSpotRings = 50;
constexpr std::int64_t kExtendReach = 5;

std::optional<UnitShape> search_shape(std::int32_t size_code, std::uint16_t mask) {
  switch (size_code) {
    case 0:
    case 1:
      return UnitShape{0, static_cast<std::uint8_t>(size_code), mask};
    case 2:
      return UnitShape{1, 2, mask};
    case 3:
      return UnitShape{2, 3, mask};
    default:
      return std::nullopt;
  }
}

// Moves p one step in the direction code; false past the int32 grid.
bool advance(SubtilePoint& p, std::uint8_t code) {
  const auto next = greedy_step(p, code);
  if (!next) return false;
  p = *next;
  return true;
}

std::int64_t sign_of(std::int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

std::optional<SubtilePoint> free_spot_near(const Level& level, const Crowd* crowd,
                                           const Motion* unit, std::int32_t x, std::int32_t y,
                                           std::int32_t size_code, std::uint16_t mask) {
  const auto shape = search_shape(size_code, mask);
  if (!shape) return std::nullopt;
  return nearest_free_subtile(x, y, WalkTest{&level, crowd, unit}, *shape, 1, kFreeSpotRings);
}

bool free_goal_toward(SubtilePoint start, SubtilePoint& goal, bool extend, const Level& level,
                      const Crowd* crowd, const Motion& unit) {
  return free_goal_toward(start, goal, extend, WalkTest{&level, crowd, &unit});
}

bool free_goal_toward(SubtilePoint start, SubtilePoint& goal, bool extend, const WalkTest& test) {
  const auto directions = step_candidates(goal.x, goal.y, start);
  std::uint8_t first = directions[0];
  SubtilePoint main = goal;
  SubtilePoint second = goal;
  SubtilePoint third = goal;
  std::optional<SubtilePoint> answer;
  // Each round the main probe comes one step nearer the start, so the search ends.
  while (!answer) {
    if (main == start || !advance(main, first)) return false;
    if (!walk_blocked(test, main.x, main.y)) {
      answer = main;
    } else if (advance(second, directions[1]) && !walk_blocked(test, second.x, second.y)) {
      answer = second;
    } else if (advance(third, directions[2]) && !walk_blocked(test, third.x, third.y)) {
      answer = third;
    } else {
      first = step_candidates(main.x, main.y, start)[0];
    }
  }
  goal = *answer;
  if (goal == start) return false;
  const std::int64_t dx = std::int64_t{goal.x} - start.x;
  const std::int64_t dy = std::int64_t{goal.y} - start.y;
  if (extend && std::llabs(dx) < kExtendReach && std::llabs(dy) < kExtendReach) {
    const std::int64_t ax = std::llabs(dx);
    const std::int64_t ay = std::llabs(dy);
    const std::int64_t sx = ax >= ay ? sign_of(dx) : 0;
    const std::int64_t sy = ay >= ax ? sign_of(dy) : 0;
    for (std::int64_t reach = std::max(ax, ay); reach < kExtendReach; ++reach) {
      const auto next = offset_point(goal, sx, sy);
      if (!next || walk_blocked(test, next->x, next->y)) break;
      goal = *next;
    }
  }
  return true;
}

bool is_hostile_target(const GameData& game, const Monster& monster,
                       const NeverHostileClasses& never_hostile) {
  if (!monster.alive() || monster.impregnated || monster.side == 2) return false;
  if (monster.class_id < 0 || static_cast<std::size_t>(monster.class_id) >= game.mon_stats.size())
    return false;
  return std::find(never_hostile.begin(), never_hostile.end(), monster.class_id) ==
         never_hostile.end();
}

bool is_monster_skill(const rules::Skill& row) {
  static constexpr std::int32_t kMonsterFunctions[] = {
      10,  17,  18,  22,  24,  28,  30,  55,  68,  95,  96,  98,  99,  100, 101, 102, 104,
      108, 112, 126, 128, 129, 131, 132, 133, 134, 135, 139, 140, 141, 144, 148, 152};
  return !row.srvmissile.empty() ||
         std::find(std::begin(kMonsterFunctions), std::end(kMonsterFunctions), row.srvdofunc) !=
             std::end(kMonsterFunctions);
}

std::int32_t spot_id(const Level& level, float x, float y) {
  const std::int32_t room = room_index_at(level, x, y);
  if (room < 0 || static_cast<std::size_t>(room) >= level.room_regions.size()) return -1;
  const auto tx = internal::trunc_cell(x);
  const auto ty = internal::trunc_cell(y);
  if (!tx || !ty) return -1;
  const auto& areas = level.room_regions[static_cast<std::size_t>(room)];
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const RoomRegion& a = areas[i];
    if (a.x0 <= *tx && *tx < a.x1 && a.y0 <= *ty && *ty < a.y1) {
      // Unsigned shifts: the level id's high bits fall off instead of overflowing.
      const std::uint32_t code =
          ((static_cast<std::uint32_t>(room) | static_cast<std::uint32_t>(level.id) << 12) << 8) |
          static_cast<std::uint32_t>(std::min<std::size_t>(i, 255));
      return static_cast<std::int32_t>(code);
    }
  }
  return -1;
}

}  // namespace krv::game
