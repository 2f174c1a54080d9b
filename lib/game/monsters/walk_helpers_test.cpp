#include "game/monsters/walk_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/collision.hpp"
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
      {"a target out of reach goes on along the path", true, 4, 3, true, 5, -5, 1, 4, false, 10, 1,
       10},
      {"a goal more than 5 from the target plans again", true, 4, 3, true, 6, 0, 1, 4, false, 10, 2,
       9},
      {"without the near check the goal's place does not matter", true, 4, 3, false, 60, 0, 1, 4,
       false, 10, 1, 10},
      {"a used-up path plans again", true, 9, 0, true, 0, 0, 4, 4, false, 3, 2, 0},
      {"force goes on past the path's end", true, 9, 0, true, 0, 0, 4, 4, true, 3, 1, 3},
      {"without a target the path's rest goes on", false, 0, 0, true, 99, 99, 2, 4, false, 0, 1, 0},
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

// S walled in; G free but closed in walls.
constexpr const char* kWalledIn = R"(
##########
##########
##S#######
##########
##########
#######G##
##########)";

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
  // clang-format off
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
  // clang-format on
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
    EXPECT_EQ(walk_path_step(a.level, m, c.target ? &target : nullptr, c.rush, kRowSize, kWalkSpeed,
                             &crowd),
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

TEST(PlanWalkPath, ChoosesThePlannerByKind) {
  struct Case {
    const char* name;
    const char* picture;
    std::int32_t kind;
    bool avoid;
    std::optional<SubtilePoint> goal;  // none: the picture's G
    std::int32_t limit;
    bool want;
    std::int32_t want_kind;
    SubtilePath want_path;
  };
  // clang-format off
  const Case kCases[] = {
      {"kind 7 searches round the wall", kRoundTheWall, kShortSearchPath, false, std::nullopt, 5,
       true, kShortSearchPath, {{5, 5}, {9, 1}, {11, 1}, {15, 5}}},
      {"kind 0 walks directly up to the wall", kRoundTheWall, kShortWalkPath, false, std::nullopt,
       5, true, kShortWalkPath, {{7, 5}}},
      {"kind 15 follows the wall round", kRoundTheWall, kDetourLinePath, false, std::nullopt, 40,
       true, kDetourLinePath, {{7, 5}, {7, 2}, {8, 1}, {10, 1}, {11, 2}, {11, 5}, {15, 5}}},
      {"kind 15 is bounded by the limit", kRoundTheWall, kDetourLinePath, false, std::nullopt, 5,
       false, kDetourLinePath, {}},
      {"kind 7 pulls a goal in a wall back towards the start", kRoundTheWall, kShortSearchPath,
       false, SubtilePoint{9, 5}, 5, true, kShortSearchPath, {{7, 5}}},
      {"kind 7 without a way becomes kind 15", kWalledIn, kShortSearchPath, false, std::nullopt, 5,
       false, kDetourLinePath, {}},
      {"a goal on the start gives no path", kRoundTheWall, kShortSearchPath, false,
       SubtilePoint{2, 5}, 5, false, kShortSearchPath, {}},
      {"an unknown kind plans nothing", kRoundTheWall, 3, false, std::nullopt, 5, false, 3, {}},
  };
  // clang-format on
  const Crowd crowd;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const test::AsciiLevel a = ascii_level(c.picture);
    const SubtilePoint goal = c.goal.value_or(a.at('G'));
    Monster m = monster_at(a.at('S'), c.kind);
    m.path_limit = c.limit;
    m.path = {{0, 0}};
    m.path_index = 3;
    m.motion.step_flags = kDoorCellBit;
    EXPECT_EQ(plan_walk_path(a.level, m, goal.x, goal.y, c.avoid, &crowd), c.want);
    EXPECT_EQ(m.path_kind, c.want_kind);
    EXPECT_EQ(m.path, c.want_path) << draw_path(a, m.path);
    EXPECT_EQ(m.path_index, 0);
    EXPECT_EQ(m.path_goal_x, goal.x);
    EXPECT_EQ(m.path_goal_y, goal.y);
    EXPECT_EQ(m.motion.step_flags, 0);
  }
}

TEST(StepToward, StepsFacesOrRefuses) {
  const test::AsciiLevel a = ascii_level(R"(
....................
....................
....................
...........#........
....................
....................)");
  struct Case {
    const char* name;
    TileSpot to;
    float max_step;
    bool occupy_next;
    bool occupy_here;
    bool want;
    bool want_moved;
  };
  // The monster stands at (1.5, 0.7) in tiles; the wall sub-tile (11, 3) is at (2.2..2.4,
  // 0.6..0.8).
  // clang-format off
  const Case kCases[] = {
      {"a point closer than 0.01 counts as reached", {1.505f, 0.7f}, 0.1f, false, false, true,
       false},
      {"a free step of at most max_step", {3.5f, 0.7f}, 0.2f, false, false, true, true},
      {"a short way is walked whole", {1.6f, 0.7f}, 0.5f, false, false, true, true},
      {"the level blocks the new point", {3.5f, 0.7f}, 0.8f, false, false, false, false},
      {"a unit on the new point while here is free", {3.5f, 0.7f}, 0.2f, true, false, false,
       false},
      {"a unit on the new point while here is taken too", {3.5f, 0.7f}, 0.2f, true, true, true,
       true},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.motion.shape = {0, 0, 0x1C09};
    const auto [x0, y0] = fixed_from_spot({1.5f, 0.7f});
    m.motion.x = x0;
    m.motion.y = y0;
    const TileSpot at = spot_from_fixed(x0, y0);
    const float length = std::hypot(c.to.x - at.x, c.to.y - at.y);
    const float step = std::min(length, c.max_step);
    const TileSpot next{at.x + (c.to.x - at.x) * step / length,
                        at.y + (c.to.y - at.y) * step / length};
    Motion other;
    other.shape = {1, 2, 0x1C09};
    const auto [nx, ny] = fixed_from_spot(next);
    other.x = c.occupy_next ? nx : fixed_from_subtile(90);
    other.y = c.occupy_next ? ny : fixed_from_subtile(90);
    Motion here = other;
    here.x = c.occupy_here ? x0 : fixed_from_subtile(95);
    here.y = c.occupy_here ? y0 : fixed_from_subtile(95);
    Crowd crowd;
    crowd.units = {&other, &here, &m.motion};
    EXPECT_EQ(step_toward(a.level, m, c.to.x, c.to.y, c.max_step, &crowd), c.want);
    EXPECT_EQ(m.motion.x != x0 || m.motion.y != y0, c.want_moved);
    if (c.want_moved) {
      EXPECT_EQ(m.motion.x, nx);
      EXPECT_EQ(m.motion.y, ny);
      EXPECT_EQ(m.motion.direction, facing_of(c.to.x - at.x, c.to.y - at.y));
    }
  }
}

// The new point is position + delta x step / length with the product taken first; the other
// order rounds these two y values one 16.16 unit lower (262565, 309036).
TEST(StepToward, StoredPointOfDeltaTimesStepOverLength) {
  const test::AsciiLevel a = ascii_level(R"(
....................
....................
....................
....................
....................
....................)");
  struct Case {
    TileSpot to;
    float max_step;
    std::int32_t want_x, want_y;
  };
  const Case kCases[] = {
      {{10.1f, 3.3f}, 0.35f, 601301, 262566},
      {{5.55f, 3.3f}, 0.45f, 615607, 309037},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.to.x << " " << c.to.y << " " << c.max_step);
    Monster m;
    m.motion.shape = {0, 0, 0x1C09};
    m.motion.x = to_subtile_fixed(1.5f);  // 491520
    m.motion.y = to_subtile_fixed(0.7f);  // 229376
    ASSERT_TRUE(step_toward(a.level, m, c.to.x, c.to.y, c.max_step, nullptr));
    EXPECT_EQ(m.motion.x, c.want_x);
    EXPECT_EQ(m.motion.y, c.want_y);
  }
}

TEST(StepToward, NoPointPastEveryFloat) {
  const test::AsciiLevel a = ascii_level(kRoundTheWall);
  Monster m = monster_at({3, 3});
  const Monster before = m;
  EXPECT_FALSE(
      step_toward(a.level, m, std::numeric_limits<float>::infinity(), 0.5f, 0.3f, nullptr));
  EXPECT_FALSE(
      step_toward(a.level, m, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.3f, nullptr));
  EXPECT_EQ(m.motion.x, before.motion.x);
  EXPECT_EQ(m.motion.y, before.motion.y);
}

TEST(OnDoorCell, StoredBitsOrTheLevel) {
  const test::AsciiLevel a = ascii_level(R"(
.....
..D..
.....)");
  struct Case {
    const char* name;
    SubtilePoint at;
    std::uint16_t flags;
    bool stored;
    bool want;
  };
  const Case kCases[] = {
      {"stored door bit", {0, 0}, kDoorCellBit, true, true},
      {"stored bits without the door bit", {2, 1}, 0x0001, true, false},
      {"the level's door cell", {2, 1}, 0, false, true},
      {"a floor cell", {0, 0}, kDoorCellBit, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Motion m;
    m.shape = {0, 0, 0x1C09};
    m.x = fixed_from_subtile(c.at.x);
    m.y = fixed_from_subtile(c.at.y);
    m.step_flags = c.flags;
    EXPECT_EQ(on_door_cell(a.level, m, c.stored), c.want);
  }
}

TEST(FindWalkPath, TilePointsOfTheSearch) {
  const test::AsciiLevel a = ascii_level(kRoundTheWall);
  const SubtilePoint s = a.at('S');
  const SubtilePoint g = a.at('G');
  Motion blocker;
  blocker.x = fixed_from_subtile(g.x);
  blocker.y = fixed_from_subtile(g.y);
  Crowd crowd;
  crowd.units = {&blocker};
  const Motion* left_out[] = {&blocker};
  const auto centres = [](const SubtilePath& path) {
    std::vector<TileSpot> out;
    for (const SubtilePoint& p : path) out.push_back({subtile_centre(p.x), subtile_centre(p.y)});
    return out;
  };
  struct Case {
    const char* name;
    SubtilePoint goal;
    const Crowd* crowd;
    std::span<const Motion* const> left_out;
    SubtilePath want;
  };
  const Case kCases[] = {
      {"round the wall, without a crowd", g, nullptr, {}, {{5, 5}, {9, 1}, {11, 1}, {15, 5}}},
      {"a unit on the goal pulls it back", g, &crowd, {}, {{5, 5}, {9, 1}, {14, 6}}},
      {"the unit left out frees the goal", g, &crowd, left_out, {{5, 5}, {9, 1}, {11, 1}, {15, 5}}},
      {"a goal in the wall comes back to its edge", {9, 5}, nullptr, {}, {{7, 5}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        find_walk_path(a.level, subtile_centre(s.x), subtile_centre(s.y), subtile_centre(c.goal.x),
                       subtile_centre(c.goal.y), false, c.crowd, nullptr, c.left_out),
        centres(c.want));
  }
  // A goal closed in walls with no way back towards the start.
  const test::AsciiLevel walled = ascii_level(kWalledIn);
  const SubtilePoint ws = walled.at('S');
  const SubtilePoint wg = walled.at('G');
  EXPECT_TRUE(find_walk_path(walled.level, subtile_centre(ws.x), subtile_centre(ws.y),
                             subtile_centre(wg.x), subtile_centre(wg.y), false, nullptr, nullptr,
                             {})
                  .empty());
}

TEST(MonsterFitsAt, LargeKindsNeedRoomAndFreeCross) {
  GameData game;
  game.mon_stats.resize(7);
  game.monster_classes.assign(1057, 0);
  const std::size_t kIds[] = {412, 456, 596, 668, 1056};
  for (std::size_t k = 0; k < 5; ++k) {
    game.monster_classes[kIds[k]] = k + 1;
    game.mon_stats[k + 1].base_id = static_cast<std::int32_t>(k + 1);
  }
  game.mon_stats[6].base_id = 6;
  constexpr std::int32_t kWidth = 20;
  struct Case {
    const char* name;
    std::int32_t monster_class;
    SubtilePoint at;
    bool spawn_check;
    std::vector<std::pair<SubtilePoint, std::uint16_t>> cells;
    std::optional<SubtilePoint> unit;
    bool linked;
    bool want;
  };
  // clang-format off
  const Case kCases[] = {
      {"another class fits on a wall", 6, {5, 5}, false, {{{5, 5}, test::kAsciiWall}}, {}, false,
       true},
      {"a class outside the rows fits", 99, {5, 5}, false, {}, {}, false, true},
      {"412 stands 3 below the spot", 1, {5, 5}, false, {{{5, 5}, test::kAsciiWall}}, {}, false,
       true},
      {"412 fails on a wall beside its spot", 1, {5, 5}, false, {{{6, 8}, 0x0400}}, {}, false,
       false},
      {"412 fails on a unit", 1, {5, 5}, false, {}, SubtilePoint{5, 7}, false, false},
      {"456 stands 2 below", 2, {5, 5}, false, {{{5, 5}, test::kAsciiWall}}, {}, false, true},
      {"456 fails on a wall above its spot", 2, {5, 5}, false, {{{5, 6}, test::kAsciiWall}}, {},
       false, false},
      {"596 at a spawn check fits at once", 3, {5, 5}, true, {{{5, 5}, test::kAsciiWall}}, {},
       false, true},
      {"596 otherwise is tested on the spot", 3, {5, 5}, false, {{{5, 5}, test::kAsciiWall}}, {},
       false, false},
      {"668 ignores units", 4, {7, 7}, false, {}, SubtilePoint{5, 5}, false, true},
      {"668's mask is not met by walls", 4, {7, 7}, false, {{{5, 5}, test::kAsciiWall}}, {}, false,
       true},
      {"668 fails on its own mask", 4, {7, 7}, false, {{{4, 5}, 0x0100}}, {}, false, false},
      {"1056 stands 2 right and 4 below", 5, {5, 5}, false, {{{5, 5}, test::kAsciiWall}}, {},
       false, true},
      {"1056 fails below its spot", 5, {5, 5}, false, {{{7, 10}, 0x0001}}, {}, false, false},
      {"a spot outside every room fails", 1, {5, 12}, false, {}, {}, false, false},
      {"a spot beyond the level without a link fails", 1, {kWidth - 1, 5}, false, {}, {}, false,
       false},
      {"the linked level holds the sub-tile past the edge", 1, {kWidth - 1, 5}, false, {}, {},
       true, true},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::AsciiLevel a = test::floor_level(4, 4);
    test::add_room(a.level, 0, 0, 4, 2);
    test::AsciiLevel next = test::floor_level(4, 4);
    if (c.linked) a.level.links.push_back({&next.level, 4, 0});
    for (const auto& [p, word] : c.cells) {
      a.level.collision[static_cast<std::size_t>(p.y * kWidth + p.x)] = word;
    }
    Motion unit;
    Crowd crowd;
    if (c.unit) {
      unit.x = fixed_from_subtile(c.unit->x);
      unit.y = fixed_from_subtile(c.unit->y);
      crowd.units = {&unit};
    }
    EXPECT_EQ(
        monster_fits_at(game, a.level, &crowd, c.monster_class, c.at.x, c.at.y, c.spawn_check),
        c.want);
  }
}

TEST(ReachableWithin, DirectWalkProgress) {
  const test::AsciiLevel a = ascii_level(kRoundTheWall);
  const Crowd crowd;
  Monster m = monster_at(a.at('S'));
  const WalkTest walk{&a.level, &crowd, &m.motion};
  EXPECT_TRUE(reachable_within(walk, m, {subtile_centre(6), subtile_centre(5)}));
  EXPECT_FALSE(reachable_within(walk, m, {subtile_centre(2), subtile_centre(5)}));
  EXPECT_FALSE(reachable_within(walk, m, {subtile_centre(2 + 101), subtile_centre(5)}));
}

TEST(PathTilePoints, ShortWalkToTheWanderTarget) {
  const test::AsciiLevel a = ascii_level(kRoundTheWall);
  Motion m;
  m.x = fixed_from_subtile(2);
  m.y = fixed_from_subtile(5);
  m.wander_x = subtile_centre(6);
  m.wander_y = subtile_centre(2);
  const std::vector<TileSpot> got = path_tile_points(a.level, m, nullptr);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), (TileSpot{subtile_centre(6), subtile_centre(2)}));
}

}  // namespace
}  // namespace krv::game
