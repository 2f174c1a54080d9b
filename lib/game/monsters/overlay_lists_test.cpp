#include "game/monsters/overlay_lists.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace krv::rules {
namespace {

using Actions = std::vector<OverlayAction>;

constexpr OverlayAction stage(std::int32_t d) { return {0, 0, d, -1, -1}; }
constexpr OverlayAction stop(std::int32_t id) { return {1, 0, id, -1, -1}; }
constexpr OverlayAction start(std::int32_t kind, std::int32_t id, std::int32_t a, std::int32_t b) {
  return {2, kind, id, a, b};
}

TEST(LifeThird, ByThirdsOfTheMaximum) {
  EXPECT_EQ(life_third(0, 90), 1);
  EXPECT_EQ(life_third(29, 90), 1);
  EXPECT_EQ(life_third(30, 90), 2);
  EXPECT_EQ(life_third(59, 90), 2);
  EXPECT_EQ(life_third(60, 90), 3);
  EXPECT_EQ(life_third(0, 0), 3);
  EXPECT_EQ(life_third(INT32_MAX, INT32_MAX), 3);
  EXPECT_EQ(life_third(INT32_MIN, INT32_MAX), 1);
}

TEST(StageOverlayActions, PlansByModeAndStage) {
  const StageIds ids{10, 20, 30, 40, 50};
  struct Case {
    const char* name;
    std::int32_t mode, current, stage;
    Actions want;
  };
  const Case kCases[] = {
      {"mode 0 rising to 3",
       0,
       80,
       1,
       {stage(3), stop(10), stop(11), stop(20), stop(21), stop(30), stop(31), start(3, 30, 0, 0),
        start(3, 31, 0, 0), start(3, 20, 0, 0), start(3, 21, 0, 0), start(3, 10, 0, 0),
        start(3, 11, 0, 0)}},
      {"mode 0 rising to 2",
       0,
       40,
       1,
       {stage(2), stop(10), stop(11), stop(20), stop(21), stop(30), stop(31), start(3, 20, 0, 0),
        start(3, 21, 0, 0), start(3, 10, 0, 0), start(3, 11, 0, 0)}},
      {"mode 0 at the stage", 0, 40, 2, {stage(2), stop(30), stop(31)}},
      {"mode 0 above the stage", 0, 10, 3, {stage(1), stop(30), stop(31), stop(20), stop(21)}},
      {"mode 1 rising to 3",
       1,
       80,
       1,
       {stage(3), stop(50), stop(50), stop(50), stop(10), stop(10), stop(10), stop(20), stop(20),
        stop(20), stop(30), stop(40), start(7, 30, 0, 0), start(7, 40, 0, 0),
        start(4, 50, 10, 20)}},
      {"mode 1 rising to 2",
       1,
       40,
       1,
       {stage(2), stop(50), stop(50), stop(50), stop(10), stop(10), stop(10), stop(20), stop(20),
        stop(20), stop(30), stop(40), start(7, 40, 0, 0), start(4, 50, 10, 20)}},
      {"mode 1 at the stage", 1, 40, 2, {stage(2)}},
      {"mode 1 two below the stage", 1, 10, 3, {stage(1), stop(10), stop(20), stop(10), stop(20)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stage_overlay_actions(c.mode, ids, c.current, 90, c.stage), c.want);
  }
}

TEST(StageOverlayActions, MissingIdsAndTheEdgesOfTheStopPair) {
  // e of 1 or a negative e is stopped at the stage; -1 stops only the id after it (0).
  EXPECT_EQ(stage_overlay_actions(0, {1, 0, 0, -1, -1}, 80, 90, 3),
            (Actions{stage(3), stop(1), stop(2)}));
  EXPECT_EQ(stage_overlay_actions(0, {-1, 0, -1, -1, -1}, 10, 90, 3),
            (Actions{stage(1), stop(0), stop(0)}));
  EXPECT_EQ(stage_overlay_actions(0, {-2, 0, 0, -1, -1}, 80, 90, 3), (Actions{stage(3), stop(-2)}));
  // Without l the one-shot start is left out.
  EXPECT_EQ(stage_overlay_actions(1, {10, 20, -1, -1, -1}, 80, 90, 0),
            (Actions{stage(3), stop(10), stop(10), stop(10), stop(20), stop(20), stop(20)}));
  Actions pair;
  push_stop_pair(pair, INT32_MAX);
  EXPECT_EQ(pair, (Actions{stop(INT32_MAX), stop(INT32_MIN)}));
  // A far stage with nothing to stop plans nothing more.
  EXPECT_EQ(stage_overlay_actions(1, {}, 10, 90, INT32_MAX), (Actions{stage(1)}));
}

TEST(OverlayList, ApplyStartsAtTheFrontAndStopsByCount) {
  OverlayList list;
  list.entries = {{3, 99, -1, -1, 7}};
  std::vector<std::int32_t> asked;
  const auto count = [&](std::int32_t id) {
    asked.push_back(id);
    return 2;
  };
  list.apply_actions(1, {10, 20, 30, 40, 50}, 80, 90, count);
  EXPECT_EQ(list.stage, 3);
  EXPECT_EQ(list.entries,
            (std::vector<OverlayEntry>{
                {4, 50, 10, 20, 0}, {7, 40, -1, -1, 0}, {7, 30, -1, -1, 0}, {3, 99, -1, -1, 7}}));
  EXPECT_EQ(asked, (std::vector<std::int32_t>{50, 50, 50, 10, 10, 10, 20, 20, 20, 30, 40}));
  // Stopping 20 spans 20 and 21; the kind-4 entry matches 20 through its follow-up.
  list.stop_ids(19, 2);
  EXPECT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].id, 40);
  list.stop_ids(-1, 5);
  EXPECT_EQ(list.entries.size(), 3u);
  list.stop_ids(30, 1);
  EXPECT_EQ(list.entries.size(), 2u);
  // The last entry goes at id 99; the rest of the count is not walked.
  list.stop_ids(40, INT32_MAX);
  EXPECT_TRUE(list.entries.empty());
  list.stop_ids(INT32_MAX, INT32_MAX);
}

TEST(OverlayList, AdvanceChainsOneShotsWithinThePass) {
  OverlayList list;
  list.entries = {{3, 5, -1, -1, 0}, {7, 6, -1, -1, 0}};
  std::vector<std::int32_t> calls;
  const auto rate = [&](std::int32_t id) {
    calls.push_back(id);
    // Everything but 5 ends in one step; 5 loops every 2 steps.
    return id == 5 ? OverlayRate{1, 8} : OverlayRate{1, 16};
  };
  list.advance(rate);
  // 6 ends and starts {4, 140, 141, 142} at the front, which runs in the same pass and hands
  // over to 141 and then 142 at the front; those loop.
  EXPECT_EQ(calls, (std::vector<std::int32_t>{5, 6, 140, 142, 141}));
  EXPECT_EQ(list.entries, (std::vector<OverlayEntry>{
                              {3, 142, -1, -1, 0}, {3, 141, -1, -1, 0}, {3, 5, -1, -1, 128}}));
  calls.clear();
  list.advance(rate);
  EXPECT_EQ(calls, (std::vector<std::int32_t>{142, 141, 5}));
  EXPECT_EQ(list.entries[2].progress, 0);  // looped: 256 less one frame
}

TEST(OverlayList, KindFourWithoutFollowUpsJustEnds) {
  OverlayList list;
  list.entries = {{4, 1, -1, 8, 200}, {4, 2, -1, -1, 0}};
  list.advance([](std::int32_t) { return OverlayRate{1, 4}; });
  EXPECT_EQ(list.entries, (std::vector<OverlayEntry>{{3, 8, -1, -1, 64}, {4, 2, -1, -1, 64}}));
}

TEST(KeyedStages, AdvancesToTheNextKeyAndWrapsAround) {
  KeyedStages s;
  s.advance_from(3);  // empty: nothing
  EXPECT_TRUE(s.entries.empty());
  s.entries = {{5, 0, 1, 7}, {2, 0, 0, 9}, {9, 1, 0, 3}, {5, 2, 1, 1}};
  s.advance_from(5);
  EXPECT_EQ(s.entries,
            (std::vector<KeyedStage>{{5, 0, 0, -1}, {2, 0, 0, 9}, {9, 1, 1, 0}, {5, 2, 0, -1}}));
  s.advance_from(9);
  EXPECT_EQ(s.entries[2], (KeyedStage{9, 1, 0, -1}));
  EXPECT_EQ(s.entries[1], (KeyedStage{2, 0, 1, 0}));
  s.advance_from(INT32_MAX);
  EXPECT_EQ(s.entries[1], (KeyedStage{2, 0, 1, 0}));
}

}  // namespace
}  // namespace krv::rules
