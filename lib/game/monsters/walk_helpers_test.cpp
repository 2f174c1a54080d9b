#include "game/monsters/walk_helpers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/path_follow.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;
using test::draw_path;

constexpr std::int32_t kWalkSpeed = 1152;  // velocity 6 at 75 percent, << 8
constexpr std::int32_t kRowSize = 2;

Monster monster_at(SubtilePoint p, std::int32_t path_kind = kShortSearchPath) {
  Monster m;
  m.motion.x = fixed_from_subtile(p.x);
  m.motion.y = fixed_from_subtile(p.y);
  m.path_kind = path_kind;
  m.path_retry = 20;
  m.path_limit = 5;
  return m;
}

Foe foe_at(SubtilePoint p) {
  Foe f;
  f.x = subtile_centre(p.x);
  f.y = subtile_centre(p.y);
  return f;
}

SubtilePoint subtile_of(const Motion& m) { return {subtile_of_fixed(m.x), subtile_of_fixed(m.y)}; }

TEST(MoveDecision, GoStopOrPlanAgain) {
  struct Case {
    const char* name;
    bool has_target;
    std::int32_t distance, reach;
    bool near_check;
    std::int32_t dx, dy, done, total;
    bool force;
    std::int32_t countdown;
    std::int32_t want;
    std::int32_t want_countdown;
  };
  const Case kCases[] = {
      {"a target within reach stops", true, 3, 3, true, 0, 0, 0, 4, false, 10, 0, 10},
      {"a target out of reach goes on along the path", true, 4, 3, true, 5, -5, 1, 4, false, 10,
       1, 10},
      {"a goal more than 5 from the target plans again", true, 4, 3, true, 6, 0, 1, 4, false, 10,
       2, 9},
      {"without the near check the goal's place does not matter", true, 4, 3, false, 60, 0, 1, 4,
       false, 10, 1, 10},
      {"a used-up path plans again", true, 9, 0, true, 0, 0, 4, 4, false, 3, 2, 0},
      {"force goes on past the path's end", true, 9, 0, true, 0, 0, 4, 4, true, 3, 1, 3},
      {"without a target the path's rest goes on", false, 0, 0, true, 99, 99, 2, 4, false, 0, 1,
       0},
      {"without a target a used-up path plans again", false, 0, 0, true, 0, 0, 4, 4, false, 10, 2,
       6},
      {"a countdown of 0 stops instead", false, 0, 0, true, 0, 0, 4, 4, false, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::int32_t countdown = c.countdown;
    EXPECT_EQ(move_decision(c.has_target, c.distance, c.reach, c.near_check, c.dx, c.dy, c.done,
                            c.total, c.force, &countdown),
              c.want);
    EXPECT_EQ(countdown, c.want_countdown);
  }
  EXPECT_EQ(move_decision(false, 0, 0, true, 0, 0, 4, 4, false, nullptr), 0);
}

// A wall between S and G that the walk goes round; the level's edges are walls too.
constexpr const char* kRoundTheWall = R"(
...................
...................
...................
.........#.........
.........#.........
..S......#.....G...
.........#.........
.........#.........
.........#.........
...................
...................
...................)";

TEST(WalkPathStep, RoundsAWallToItsGoal) {
  const test::AsciiLevel a = ascii_level(kRoundTheWall);
  const SubtilePoint goal = a.at('G');
  Monster m = monster_at(a.at('S'));
  const Crowd crowd;
  ASSERT_TRUE(plan_walk_path(a.level, m, goal.x, goal.y, false, &crowd));
  EXPECT_EQ(m.path_kind, kShortSearchPath);
  const SubtilePath planned = m.path;
  const WalkTest walk{&a.level, &crowd, &m.motion};
  std::vector<SubtilePoint> trail;
  std::int32_t frames = 0;
  while (walk_path_step(a.level, m, nullptr, true, kRowSize, kWalkSpeed, &crowd)) {
    ++frames;
    ASSERT_LT(frames, 1000) << draw_path(a, trail);
    const SubtilePoint at = subtile_of(m.motion);
    if (trail.empty() || trail.back() != at) trail.push_back(at);
    ASSERT_FALSE(walk_blocked(walk, at.x, at.y)) << draw_path(a, trail);
  }
  EXPECT_EQ(subtile_of(m.motion), goal) << draw_path(a, trail);
  EXPECT_EQ(m.motion.x, fixed_from_subtile(goal.x));
  EXPECT_EQ(m.motion.y, fixed_from_subtile(goal.y));
  EXPECT_EQ(planned, (SubtilePath{{5, 5}, {9, 1}, {11, 1}, {15, 5}})) << draw_path(a, planned);
  EXPECT_EQ(frames, 60) << draw_path(a, trail);
  EXPECT_TRUE(m.path.empty());
  EXPECT_EQ(m.path_index, 0);
}

TEST(WalkPathStep, StopsOrPlansAgain) {
  const test::AsciiLevel a = ascii_level(kRoundTheWall);
  const SubtilePoint goal = a.at('G');
  const SubtilePoint short_of{goal.x - 4, goal.y};
  const SubtilePoint beside{goal.x - 3, goal.y};
  struct Case {
    const char* name;
    SubtilePoint at;
    std::vector<SubtilePoint> path;
    std::int32_t index;
    SubtilePoint path_goal;
    std::optional<SubtilePoint> target;
    bool rush;
    std::int32_t countdown;
    bool want_moved;
    bool want_path;
    std::int32_t want_countdown;
  };
  const Case kCases[] = {
      {"at the goal with the target at distance 0: stops", goal, {goal}, 0, goal, goal, false, 20,
       false, false, 20},
      {"a used-up path with a countdown of 0: stops", short_of, {beside}, 1, beside, goal, false,
       0, false, false, 0},
      {"a used-up path with a countdown left: plans again to the target and walks", short_of,
       {beside}, 1, beside, goal, false, 20, true, true, 19},
      {"standing on the goal goes on: the path's end stops it", beside, {beside}, 1, beside, goal,
       false, 20, false, false, 20},
      {"an empty path stops at once", beside, {}, 0, goal, goal, false, 20, false, false, 20},
      {"no target and no rush: stops", beside, {goal}, 0, goal, std::nullopt, false, 20, false,
       false, 20},
      {"rushing without a target walks its path", beside, {goal}, 0, goal, std::nullopt, true, 20,
       true, true, 20},
  };
  const Crowd crowd;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m = monster_at(c.at);
    m.motion.x += 9000;  // off the sub-tile centre
    m.motion.y -= 9000;
    m.path = c.path;
    m.path_index = c.index;
    m.path_goal_x = c.path_goal.x;
    m.path_goal_y = c.path_goal.y;
    m.path_retry = c.countdown;
    const Foe target = foe_at(c.target.value_or(SubtilePoint{}));
    EXPECT_EQ(walk_path_step(a.level, m, c.target ? &target : nullptr, c.rush, kRowSize,
                             kWalkSpeed, &crowd),
              c.want_moved);
    EXPECT_EQ(!m.path.empty(), c.want_path);
    EXPECT_EQ(m.path_retry, c.want_countdown);
    if (!c.want_moved) {
      // A stopped monster stands on its sub-tile's centre.
      EXPECT_EQ(m.motion.x, fixed_from_subtile(c.at.x));
      EXPECT_EQ(m.motion.y, fixed_from_subtile(c.at.y));
      EXPECT_EQ(m.path_index, 0);
    }
  }
}

}  // namespace
}  // namespace krv::game
