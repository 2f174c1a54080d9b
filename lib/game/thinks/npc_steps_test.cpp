#include "game/thinks/npc_steps.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace krv::rules {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// First draws (low word modulo 100) of Rng(seed), found once and pinned here.
constexpr std::uint32_t kRoll66 = 0;   // 66, then 18: below(1) and below(2) give 0
constexpr std::uint32_t kRoll51 = 1;   // 51, then a draw that is odd: below(2) gives 1
constexpr std::uint32_t kRoll36 = 2;   // 36, then a draw that is even: below(2) gives 0
constexpr std::uint32_t kRoll65 = 15;  // 65; modulo 3 it is 0
constexpr std::uint32_t kRoll5 = 27;
constexpr std::uint32_t kRoll4 = 42;
constexpr std::uint32_t kRoll19 = 41;
constexpr std::uint32_t kRoll20 = 446;
constexpr std::uint32_t kMod3Is2 = 3;

NpcStepResult wait_for(std::int32_t frames, std::int32_t facing = -1, std::uint8_t alert = 0) {
  NpcStepResult r;
  r.frames = frames;
  r.facing = facing;
  r.alert = alert;
  return r;
}

NpcStepResult walk_to(std::int32_t x, std::int32_t y, std::int32_t facing = -1,
                      std::int32_t retry = 15) {
  NpcStepResult r;
  r.kind = NpcStepResult::kWalk;
  r.x = x;
  r.y = y;
  r.facing = facing;
  r.retry_frames = retry;
  return r;
}

NpcStepResult play_mode(std::int32_t mode, std::int32_t facing = -1) {
  NpcStepResult r;
  r.kind = NpcStepResult::kPlay;
  r.mode = mode;
  r.facing = facing;
  return r;
}

NpcStepResult attack() {
  NpcStepResult r;
  r.kind = NpcStepResult::kAttack;
  return r;
}

// A started NPC at home (0, 0) with nothing pending.
NpcStepState started() {
  NpcStepState s;
  s.started = 1;
  return s;
}

NpcStepState with_goal(NpcStepState s, std::int32_t x, std::int32_t y, std::int32_t steps) {
  s.goal_x = x;
  s.goal_y = y;
  s.goal_steps = steps;
  s.goal_wait = 10;
  return s;
}

NpcStepState with_stop(NpcStepState s, std::int32_t mode, std::int32_t x, std::int32_t y,
                       std::int32_t tries) {
  s.stop_mode = mode;
  s.stop_x = x;
  s.stop_y = y;
  s.stop_tries = tries;
  return s;
}

NpcStepState with_busy(NpcStepState s, std::int32_t busy_frames) {
  s.busy_frames = busy_frames;
  return s;
}

NpcStepState with_notice(NpcStepState s, std::int32_t countdown) {
  s.notice_countdown = countdown;
  return s;
}

NpcStepState with_plan(NpcStepState s, std::int32_t frame) {
  s.last_plan_frame = frame;
  return s;
}

NpcStepState with_home(NpcStepState s, std::int32_t x, std::int32_t y) {
  s.home_x = x;
  s.home_y = y;
  return s;
}

NpcSight player_at(std::int32_t x, std::int32_t y, std::int32_t distance) {
  NpcSight s;
  s.near = 1;
  s.player_x = x;
  s.player_y = y;
  s.player_distance = distance;
  return s;
}

NpcSight busy_sight() {
  NpcSight s;
  s.busy = 1;
  return s;
}

// Both words of the generator after the call equal Rng(seed) advanced by the
// draws.
void expect_draws(const Rng& after, std::uint32_t seed, int draws) {
  Rng want(seed);
  for (int i = 0; i < draws; ++i) want.next();
  EXPECT_EQ(after.low, want.low);
  EXPECT_EQ(after.high, want.high);
}

void expect_state(const NpcStepState& got, const NpcStepState& want) {
  EXPECT_EQ(got.started, want.started);
  EXPECT_EQ(got.home_x, want.home_x);
  EXPECT_EQ(got.home_y, want.home_y);
  EXPECT_EQ(got.goal_x, want.goal_x);
  EXPECT_EQ(got.goal_y, want.goal_y);
  EXPECT_EQ(got.goal_steps, want.goal_steps);
  EXPECT_EQ(got.goal_wait, want.goal_wait);
  EXPECT_EQ(got.stop_mode, want.stop_mode);
  EXPECT_EQ(got.stop_x, want.stop_x);
  EXPECT_EQ(got.stop_y, want.stop_y);
  EXPECT_EQ(got.stop_tries, want.stop_tries);
  EXPECT_EQ(got.busy_frames, want.busy_frames);
  EXPECT_EQ(got.notice_countdown, want.notice_countdown);
  EXPECT_EQ(got.last_plan_frame, want.last_plan_frame);
}

void expect_result(const NpcStepResult& got, const NpcStepResult& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.frames, want.frames);
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.retry_frames, want.retry_frames);
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.facing, want.facing);
  EXPECT_EQ(got.alert, want.alert);
}

TEST(NpcDistances, BetweenAndBeyond) {
  struct Case {
    const char* name;
    std::int32_t got;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"(0,0) to (3,1)", approx_distance_between(0, 0, 3, 1), 3},
      {"(0,0) to (1,1)", approx_distance_between(0, 0, 1, 1), 1},
      {"same point", approx_distance_between(-7, 9, -7, 9), 0},
      {"opposite ends saturate", approx_distance_between(kMin, 0, kMax, 0), kMax},
      {"beyond 2 of (5,1)", approx_distance_beyond(0, 0, 5, 1, 2), 3},
      {"beyond 2 inside the margin", approx_distance_beyond(0, 0, -2, 2, 2), 0},
      {"beyond at opposite corners saturates", approx_distance_beyond(kMin, kMin, kMax, kMax, 2),
       kMax},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(NpcStepToward, StepsOfTheRequestedLength) {
  struct Case {
    const char* name;
    std::int32_t ax, ay, bx, by, current, wanted, goal;
    NpcSubtile want;
  };
  const Case kCases[] = {
      {"dx 1 dy 10 by 3 grows both axes", 0, 0, 1, 10, 5, 3, 2, {1, 3}},
      {"length 1 for distance 3", 0, 0, 0, 10, 3, 1, 2, {0, 1}},
      {"length 2 for distance 4", 0, 0, 0, 10, 4, 2, 2, {0, 2}},
      {"negative direction", 10, 10, 0, 0, 9, 3, 2, {8, 8}},
      {"current below goal steps away", 5, 5, 15, 5, 1, 3, 2, {4, 5}},
      {"wanted above the gap", 0, 0, 10, 0, 4, 9, 2, {2, 0}},
      {"same point and no length", 4, 4, 4, 4, 2, 3, 2, {4, 4}},
      {"same point still grows", 4, 4, 4, 4, 7, 3, 2, {4, 4}},
      {"long step past a near target ends at n + 1", 0, 0, 1, 0, 1000, 1000, 0, {501, 0}},
      {"diagonal long step", 0, 0, 1, 1, 10, 10, 0, {5, 5}},
      {"saturates at the edge", kMax - 1, 0, kMax, 0, 10, 10, 0, {kMax, 0}},
      {"extreme span does not overflow",
       kMin,
       kMin,
       kMax,
       kMax,
       kMax,
       kMax,
       kMin,
       {kMin + kMax / 2 + 1, kMin + kMax / 2 + 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const NpcSubtile got = npc_step_toward(c.ax, c.ay, c.bx, c.by, c.current, c.wanted, c.goal);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
  }
}

TEST(NpcReactStep, AnswersAndState) {
  struct Case {
    const char* name;
    NpcStepState state;
    std::int32_t x, y;
    NpcSight sight;
    bool answers;
    NpcStepResult want;
    NpcStepState want_state;
  };
  const Case kCases[] = {
      {"no player no answer", started(), 0, 0, NpcSight{}, false, {}, started()},
      {"busy 40 waits 15", with_busy(started(), 40), 0, 0, NpcSight{}, true, wait_for(15),
       with_busy(started(), 39)},
      {"busy 37 waits 15", with_busy(started(), 37), 0, 0, NpcSight{}, true, wait_for(15),
       with_busy(started(), 36)},
      {"busy 36 waits 8", with_busy(started(), 36), 0, 0, NpcSight{}, true, wait_for(8),
       with_busy(started(), 35)},
      {"busy 1 waits 8", with_busy(started(), 1), 0, 0, NpcSight{}, true, wait_for(8),
       with_busy(started(), 0)},
      {"sight busy at 0 goes to -1", started(), 0, 0, busy_sight(), true, wait_for(-1),
       with_busy(started(), -1)},
      {"sight busy at -1 goes to 0", with_busy(started(), -1), 0, 0, busy_sight(), true,
       wait_for(-1), started()},
      {"distance 3 steps 1", started(), 0, 0, player_at(0, 10, 3), true, walk_to(0, 1), started()},
      {"distance 4 steps 2", started(), 0, 0, player_at(0, 10, 4), true, walk_to(0, 2), started()},
      {"distance 5 steps 3", started(), 0, 0, player_at(0, 10, 5), true, walk_to(0, 3), started()},
      {"distance 23 steps 3", started(), 0, 0, player_at(0, 30, 23), true, walk_to(0, 3),
       started()},
      {"16 from home still walks", started(), 16, 0, player_at(16, 10, 5), true, walk_to(16, 3),
       started()},
      {"17 from home goes home", started(), 17, 0, player_at(17, 10, 5), true, wait_for(10),
       with_goal(started(), 0, 0, 12)},
      {"near at 2 alerts", started(), 0, 0, player_at(0, 2, 2), true, wait_for(20, -1, 1),
       with_notice(started(), 60)},
      {"near at 24 alerts", started(), 0, 0, player_at(0, 24, 24), true, wait_for(20, -1, 1),
       with_notice(started(), 60)},
      {"countdown runs down", with_notice(started(), 60), 0, 0, player_at(0, 2, 2), true,
       wait_for(20), with_notice(started(), 59)},
      {"negative countdown becomes 0", with_notice(started(), -5), 0, 0, player_at(0, 2, 2), true,
       wait_for(20), started()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NpcStepState state = c.state;
    const auto got = npc_react_step(state, c.x, c.y, c.sight);
    ASSERT_EQ(got.has_value(), c.answers);
    if (got) expect_result(*got, c.want);
    expect_state(state, c.want_state);
  }
}

TEST(NpcReactStep, BusyAndNoticeSequences) {
  {
    SCOPED_TRACE("busy 40 without the sight's busy");
    NpcStepState state = with_busy(started(), 40);
    std::vector<std::int32_t> frames;
    while (auto r = npc_react_step(state, 0, 0, NpcSight{})) frames.push_back(r->frames);
    ASSERT_EQ(frames.size(), 40u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], i < 4 ? 15 : 8) << i;
    EXPECT_EQ(state.busy_frames, 0);
  }
  {
    SCOPED_TRACE("notice every 61 decisions");
    NpcStepState state = started();
    std::vector<int> alerts;
    for (int i = 0; i < 130; ++i) {
      const auto r = npc_react_step(state, 0, 0, player_at(0, 1, 1));
      ASSERT_TRUE(r.has_value());
      if (r->alert) alerts.push_back(i);
    }
    EXPECT_EQ(alerts, (std::vector<int>{0, 61, 122}));
  }
}

struct WalkCase {
  const char* name;
  NpcStepState state;
  std::uint32_t seed;
  std::vector<NpcPathPoint> path;
  std::int32_t x, y;
  std::int32_t npc_class;
  std::uint32_t stop_mask;
  std::int32_t replay_guard;
  NpcSight sight;
  bool ignores_player;
  NpcStepResult want;
  NpcStepState want_state;
  int draws;
};

constexpr std::uint32_t kBit8 = 1u << 8;
constexpr std::uint32_t kBit9 = 1u << 9;

TEST(NpcWalkStep, DecisionsAndDraws) {
  const std::vector<NpcPathPoint> far_plain = {{1, 10, 10}};
  const WalkCase kCases[] = {
      {"first step waits 20 and draws nothing", NpcStepState{}, kRoll36, far_plain, 7, 9, 0, 0, 1,
       NpcSight{}, false, wait_for(20), with_home(started(), 7, 9), 0},
      {"empty path falls back without a draw",
       started(),
       kRoll36,
       {},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       wait_for(8),
       started(),
       0},
      {"kind 2 mover falls back to 12",
       started(),
       kRoll36,
       {},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       true,
       wait_for(12),
       started(),
       0},
      {"roll 66 falls back", started(), kRoll66, far_plain, 0, 0, 0, 0, 1, NpcSight{}, false,
       wait_for(8), started(), 1},
      {"roll 65 walks to the point", started(), kRoll65, far_plain, 0, 0, 0, 0, 1, NpcSight{},
       false, walk_to(10, 10), with_goal(started(), 10, 10, 12), 2},
      {"second of two points",
       started(),
       kRoll51,
       {{1, 10, 10}, {3, 20, 20}},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       walk_to(20, 20),
       with_goal(started(), 20, 20, 12),
       2},
      {"first of two points",
       started(),
       kRoll36,
       {{1, 10, 10}, {3, 20, 20}},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       walk_to(10, 10),
       with_goal(started(), 10, 10, 12),
       2},
      {"kind 2 far holds 20 decisions",
       started(),
       kRoll36,
       {{2, 10, 10}},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       walk_to(10, 10),
       with_goal(started(), 10, 10, 20),
       2},
      {"kind 1 on own subtile is no goal",
       started(),
       kRoll36,
       {{1, 4, 4}},
       4,
       4,
       0,
       0,
       1,
       NpcSight{},
       false,
       wait_for(8),
       started(),
       2},
      {"kind 2 on own subtile still the goal",
       started(),
       kRoll36,
       {{2, 4, 4}},
       4,
       4,
       0,
       0,
       1,
       NpcSight{},
       true,
       wait_for(12),
       with_goal(started(), 4, 4, 20),
       2},
      {"kind 4 on own subtile sets the stop",
       started(),
       kRoll36,
       {{4, 4, 4}},
       4,
       4,
       0,
       kBit8,
       1,
       NpcSight{},
       false,
       wait_for(8),
       with_stop(with_goal(started(), 4, 4, 12), 8, 4, 4, 4),
       2},
      {"kind 4 with bit 8 clear is a plain stop",
       started(),
       kRoll36,
       {{4, 10, 10}},
       0,
       0,
       0,
       kBit9,
       1,
       NpcSight{},
       false,
       walk_to(10, 10),
       with_stop(with_goal(started(), 10, 10, 12), 1, 10, 10, 4),
       2},
      {"kind 5 with bit 9",
       started(),
       kRoll36,
       {{5, 10, 10}},
       0,
       0,
       0,
       kBit9,
       1,
       NpcSight{},
       false,
       walk_to(10, 10),
       with_stop(with_goal(started(), 10, 10, 12), 9, 10, 10, 4),
       2},
      {"kind 6 is skipped",
       started(),
       kRoll36,
       {{6, 10, 10}},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       wait_for(8),
       started(),
       2},
      {"kind 0 is skipped",
       started(),
       kRoll36,
       {{0, 10, 10}},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       wait_for(8),
       started(),
       2},
      {"x 0 is unusable",
       started(),
       kRoll36,
       {{1, 0, 10}},
       0,
       0,
       0,
       0,
       1,
       NpcSight{},
       false,
       wait_for(8),
       started(),
       2},
      {"far goal walks", with_goal(started(), 10, 10, 5), kRoll36, far_plain, 0, 0, 0, 0, 1,
       NpcSight{}, false, walk_to(10, 10), with_goal(started(), 10, 10, 4), 0},
      {"goal 3 away waits there", with_goal(started(), 3, 0, 5), kRoll36, far_plain, 0, 0, 0, 0, 1,
       NpcSight{}, false, wait_for(10), with_goal(started(), 3, 0, 4), 0},
      {"goal with a 0 coordinate waits", with_goal(started(), 0, 40, 1), kRoll36, far_plain, 9, 9,
       0, 0, 1, NpcSight{}, false, wait_for(10), with_goal(started(), 0, 40, 0), 0},
      {"plain stop cleared with 50", with_stop(started(), 1, 4, 4, 4), kRoll36, far_plain, 0, 0,
       511, 0, 1, NpcSight{}, false, wait_for(50), with_stop(started(), 0, 4, 4, 4), 0},
      {"mode 12 cleared before class rules", with_stop(started(), 12, 0, 0, 4), kRoll36, far_plain,
       0, 0, 511, 0, 1, NpcSight{}, false, wait_for(50), with_stop(started(), 0, 0, 0, 4), 0},
      {"walks toward the stop", with_stop(started(), 8, 5, 0, 4), kRoll36, far_plain, 0, 0, 0, 0, 1,
       NpcSight{}, false, walk_to(5, 0, -1, 25), with_stop(started(), 8, 5, 0, 3), 0},
      {"plays at the stop", with_stop(started(), 8, 0, 0, 4), kRoll36, far_plain, 0, 0, 0, 0, 1,
       NpcSight{}, false, play_mode(8), with_stop(started(), 0, 0, 0, 4), 0},
      {"one off with no tries still plays", with_stop(started(), 10, 1, 0, 0), kRoll36, far_plain,
       0, 0, 154, 0, 1, NpcSight{}, false, play_mode(10, 56), with_stop(started(), 0, 1, 0, 0), 0},
      {"class 155 faces 52", with_stop(started(), 11, 0, 0, 4), kRoll36, far_plain, 0, 0, 155, 0, 1,
       NpcSight{}, false, play_mode(11, 52), with_stop(started(), 0, 0, 0, 4), 0},
      {"class 405 mode 8 faces 52", with_stop(started(), 8, 0, 0, 4), kRoll36, far_plain, 0, 0, 405,
       0, 1, NpcSight{}, false, play_mode(8, 52), with_stop(started(), 0, 0, 0, 4), 0},
      {"class 405 mode 9 faces 48", with_stop(started(), 9, 0, 0, 4), kRoll36, far_plain, 0, 0, 405,
       0, 1, NpcSight{}, false, play_mode(9, 48), with_stop(started(), 0, 0, 0, 4), 0},
      {"class 405 mode 10 no facing", with_stop(started(), 10, 0, 0, 4), kRoll36, far_plain, 0, 0,
       405, 0, 1, NpcSight{}, false, play_mode(10), with_stop(started(), 0, 0, 0, 4), 0},
      {"replay guard waits and keeps the stop", with_stop(started(), 8, 0, 0, 4), kRoll36,
       far_plain, 0, 0, 178, 0, 8, NpcSight{}, false, wait_for(50, 4),
       with_stop(started(), 8, 0, 0, 4), 0},
      {"class 511 roll 5 clears", with_stop(started(), 8, 0, 0, 4), kRoll5, far_plain, 0, 0, 511, 0,
       1, NpcSight{}, false, wait_for(50), with_stop(started(), 0, 0, 0, 4), 1},
      {"class 511 roll 4 plays", with_stop(started(), 8, 0, 0, 4), kRoll4, far_plain, 0, 0, 511, 0,
       1, NpcSight{}, false, play_mode(8), with_stop(started(), 0, 0, 0, 4), 1},
      {"class 511 rolls at a lapsed stop too, roll 5 waits 50", with_stop(started(), 8, 2, 0, 0),
       kRoll5, far_plain, 0, 0, 511, 0, 1, NpcSight{}, false, wait_for(50),
       with_stop(started(), 0, 2, 0, 0), 1},
      {"class 511 roll 4 at a lapsed stop goes on to the path", with_stop(started(), 8, 2, 0, 0),
       kRoll4, far_plain, 0, 0, 511, 0, 1, NpcSight{}, false, wait_for(8),
       with_stop(started(), 0, 2, 0, 0), 2},
      {"lapsed stop goes on to the path", with_stop(started(), 8, 2, 0, 0), kRoll36, far_plain, 0,
       0, 405, 0, 1, NpcSight{}, false, walk_to(10, 10),
       with_goal(with_stop(started(), 0, 2, 0, 0), 10, 10, 12), 2},
      {"class 178 revives a lapsed stop on 65", with_stop(started(), 9, 2, 0, 0), kRoll65,
       far_plain, 0, 0, 178, 0, 1, NpcSight{}, false, play_mode(8, 4),
       with_stop(started(), 0, 2, 0, 0), 1},
      {"class 178 on 66 picks a path keeping its facing", with_stop(started(), 9, 2, 0, 0), kRoll66,
       far_plain, 0, 0, 178, 0, 1, NpcSight{}, false, walk_to(10, 10, 4),
       with_goal(with_stop(started(), 0, 2, 0, 0), 10, 10, 12), 3},
      {"class 178 on 66 with no path",
       with_stop(started(), 9, 2, 0, 0),
       kRoll66,
       {},
       0,
       0,
       178,
       0,
       1,
       NpcSight{},
       false,
       wait_for(8, 4),
       with_stop(started(), 0, 2, 0, 0),
       1},
      {"a reaction answers first", with_goal(started(), 10, 10, 5), kRoll36, far_plain, 0, 0, 0, 0,
       1, busy_sight(), false, wait_for(-1), with_busy(with_goal(started(), 10, 10, 5), -1), 0},
      {"a kind 2 mover ignores the player", with_goal(started(), 10, 10, 5), kRoll36, far_plain, 0,
       0, 0, 0, 1, busy_sight(), true, walk_to(10, 10), with_goal(started(), 10, 10, 4), 0},
  };
  for (const WalkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    NpcStepState state = c.state;
    Rng rng(c.seed);
    const NpcStepResult got = npc_walk_step(state, rng, c.path, c.x, c.y, c.npc_class, c.stop_mask,
                                            c.replay_guard, c.sight, c.ignores_player);
    expect_result(got, c.want);
    expect_state(state, c.want_state);
    expect_draws(rng, c.seed, c.draws);
  }
}

// The dump's way of walking an NPC: zero sight, guard 1, the same state over
// many steps.
TEST(NpcWalkStep, StopPointSequence) {
  const std::vector<NpcPathPoint> path = {{4, 2, 1}};
  NpcStepState state;
  Rng rng(kRoll65);
  std::vector<NpcStepResult> got;
  for (int i = 0; i < 16; ++i) {
    got.push_back(npc_walk_step(state, rng, path, 0, 0, 0, kBit8, 1, NpcSight{}, false));
  }
  ASSERT_EQ(got.size(), 16u);
  expect_result(got[0], wait_for(20));
  expect_result(got[1], walk_to(2, 1));
  // Within three subtiles of the goal counts as there.
  for (int i = 2; i < 14; ++i) {
    SCOPED_TRACE(i);
    expect_result(got[static_cast<std::size_t>(i)], wait_for(10));
  }
  expect_result(got[14], walk_to(2, 1, -1, 25));
  expect_result(got[15], walk_to(2, 1, -1, 25));
  EXPECT_EQ(state.stop_tries, 2);
  expect_draws(rng, kRoll65, 2);
}

TEST(NpcRoamStep, HomePostAndPlans) {
  struct Case {
    const char* name;
    NpcStepState state;
    std::int32_t x, y, frame;
    bool to_post, post_close;
    NpcSight sight;
    NpcStepResult want;
    NpcStepState want_state;
  };
  const Case kCases[] = {
      {"first step waits 20", NpcStepState{}, 5, 6, 0, true, true, NpcSight{}, wait_for(20),
       with_home(started(), 5, 6)},
      {"post 8 away walks", started(), 0, 5, 0, true, false, NpcSight{}, walk_to(0, -3), started()},
      {"post 7 away waits", started(), 0, 4, 0, true, false, NpcSight{}, wait_for(120), started()},
      {"post 3 away when close walks", started(), 0, 0, 0, true, true, NpcSight{}, walk_to(0, -3),
       started()},
      {"post 2 away when close waits", started(), 0, -1, 0, true, true, NpcSight{}, wait_for(120),
       started()},
      {"at the post the notice still runs", started(), 0, -3, 0, true, false, player_at(0, -2, 1),
       wait_for(120, -1, 1), with_notice(started(), 60)},
      {"at the post a walk reaction is only an effect", started(), 0, -3, 0, true, false,
       player_at(0, 5, 8), wait_for(120), started()},
      {"within 200 frames waits", with_plan(started(), 100), 9, 9, 299, false, false, NpcSight{},
       wait_for(20), with_plan(started(), 100)},
      {"after 200 frames walks home", with_plan(started(), 100), 2, 0, 300, false, false,
       NpcSight{}, walk_to(0, 0), with_plan(started(), 300)},
      {"an earlier frame plans again", with_plan(started(), 100), 2, 0, 50, false, false,
       NpcSight{}, walk_to(0, 0), with_plan(started(), 50)},
      {"one off home reacts", with_plan(started(), 0), 1, 0, 0, false, false, player_at(1, 1, 1),
       wait_for(20, -1, 1), with_notice(started(), 60)},
      {"no reaction leaves the plan frame", with_plan(started(), 0), 0, 0, 0, false, false,
       NpcSight{}, wait_for(20), started()},
      {"a gap past the int32 range plans", with_plan(started(), kMin), 0, 0, kMax, false, false,
       busy_sight(), wait_for(-1), with_plan(with_busy(started(), -1), kMax)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NpcStepState state = c.state;
    const NpcStepResult got =
        npc_roam_step(state, c.x, c.y, c.frame, c.to_post, c.post_close, c.sight);
    expect_result(got, c.want);
    expect_state(state, c.want_state);
  }
}

TEST(NpcFighterStep, DecisionsAndDraws) {
  struct Case {
    const char* name;
    NpcStepState state;
    std::uint32_t seed;
    bool busy;
    NpcSight sight;
    bool engaged, close, foe;
    NpcStepResult want;
    NpcStepState want_state;
    int draws;
  };
  const Case kCases[] = {
      {"busy waits 10", started(), kMod3Is2, true, player_at(0, 1, 1), false, true, true,
       wait_for(10), started(), 0},
      {"near and close on 2 watches", started(), kMod3Is2, false, player_at(0, 1, 1), false, true,
       true, wait_for(20, -1, 1), with_notice(started(), 60), 1},
      {"countdown runs down", with_notice(started(), 9), kMod3Is2, false, player_at(0, 1, 1), false,
       true, false, wait_for(20), with_notice(started(), 8), 1},
      {"a draw of 0 modulo 3 strikes", started(), kRoll65, false, player_at(0, 1, 1), false, true,
       true, attack(), started(), 1},
      {"not close waits 50 after its draw", started(), kMod3Is2, false, player_at(0, 9, 9), false,
       false, false, wait_for(50), started(), 1},
      {"engaged draws nothing", started(), kMod3Is2, false, player_at(0, 1, 1), true, true, true,
       attack(), started(), 0},
      {"player away draws nothing", started(), kMod3Is2, false, NpcSight{}, false, true, false,
       wait_for(50), started(), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NpcStepState state = c.state;
    Rng rng(c.seed);
    const NpcStepResult got =
        npc_fighter_step(state, rng, c.busy, c.sight, c.engaged, c.close, c.foe);
    expect_result(got, c.want);
    expect_state(state, c.want_state);
    expect_draws(rng, c.seed, c.draws);
  }
}

TEST(NpcFidgetStep, OneDrawEachTime) {
  struct Case {
    const char* name;
    std::uint32_t seed;
    NpcStepResult want;
  };
  const Case kCases[] = {
      {"roll 19 plays S1", kRoll19, play_mode(8)},
      {"roll 20 waits", kRoll20, wait_for(30)},
      {"roll 4 plays S1", kRoll4, play_mode(8)},
      {"roll 66 waits", kRoll66, wait_for(30)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng(c.seed);
    expect_result(npc_fidget_step(rng), c.want);
    expect_draws(rng, c.seed, 1);
  }
}

TEST(NearestMarkedPoint, ChoosesTheNearestMarked) {
  struct Case {
    const char* name;
    std::vector<NpcMarkedPoint> points;
    std::int64_t want;
  };
  const Case kCases[] = {
      {"empty", {}, -1},
      {"none marked", {{1, 1, 0}, {2, 2, 0}}, -1},
      {"unmarked nearer is passed over", {{1, 1, 0}, {5, 0, 1}}, 1},
      {"first on ties", {{6, 0, 1}, {0, 6, 1}, {6, 0, 1}}, 0},
      {"nearer later wins", {{10, 0, 1}, {4, 0, 1}}, 1},
      {"15 beyond the margin counts", {{17, 0, 1}}, 0},
      {"16 beyond the margin does not", {{18, 0, 1}}, -1},
      {"far corner saturates and is out", {{kMin, kMin, 1}}, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearest_marked_point(0, 0, c.points), c.want);
  }
}

}  // namespace
}  // namespace krv::rules
