// The first act's quest state machines, run step by step.
#include "game/quests/act1_quests.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/quest_script.hpp"

namespace krv::game {
namespace {

using test::QuestStep;
using test::QuestWorld;

// The first offered message, 0 for none.
std::int32_t first(const MessagePairs& pairs) { return pairs.empty() ? 0 : pairs[0].message; }

QuestLogInput with_count(std::int32_t count) {
  QuestLogInput input;
  input.quest1_count = count;
  return input;
}

TEST(Quest1Script, IntroToReward) {
  using S = QuestStep<Quest1State>;
  const S kSteps[] = {
      {"init",
       [](Quest1State& q, QuestWorld& w) {
         quest1_init(q, w.flags);
         return 0;
       },
       0x0000, 0, 0, false, 0, 0, 0, -1},
      {"talk 64", [](Quest1State& q, QuestWorld& w) { return quest1_talk(q, w.flags, 148, 64); },
       0x0004, 2, 0, false, 0, 0, 0, -1},
      {"approach without notice",
       [](Quest1State& q, QuestWorld&) {
         quest1_approach(q, 148);
         return 0;
       },
       0x0004, 2, 0, false, 0, 0, 0, -1},
      {"approach with notice",
       [](Quest1State& q, QuestWorld&) {
         q.notice = true;
         quest1_approach(q, 148);
         return 0;
       },
       0x0004, 2, 1, true, 0, 3735, 64, 1},
      {"enter",
       [](Quest1State& q, QuestWorld& w) {
         quest1_enter(q, w.flags);
         return 0;
       },
       0x0014, 3, 2, true, 0, 3736, 64, 2},
      {"enter again",
       [](Quest1State& q, QuestWorld& w) {
         quest1_enter(q, w.flags);
         return 0;
       },
       0x0014, 3, 2, false, 0, 3736, 64, 2},
      {"remaining 7 here", [](Quest1State& q, QuestWorld&) { return quest1_remaining(q, 7, true); },
       0x0014, 3, 2, false, 0, 3736, 64, 2},
      {"remaining 3 here", [](Quest1State& q, QuestWorld&) { return quest1_remaining(q, 3, true); },
       0x0014, 3, 4, true, 1, 3738, 64, 4},
      {"remaining 8 away",
       [](Quest1State& q, QuestWorld&) { return quest1_remaining(q, 8, false); }, 0x0014, 3, 4,
       true, 1, 3738, 64, 4},
      {"remaining 0 away",
       [](Quest1State& q, QuestWorld&) { return quest1_remaining(q, 0, false); }, 0x0014, 3, 4,
       false, 0, 3738, 64, 4},
      {"remaining 0 here", [](Quest1State& q, QuestWorld&) { return quest1_remaining(q, 0, true); },
       0x0014, 4, 4, false, 2, 3738, 64, 4},
      {"remaining after", [](Quest1State& q, QuestWorld&) { return quest1_remaining(q, 0, true); },
       0x0014, 4, 4, false, 0, 3738, 64, 4},
      {"messages in state 4 before completion",
       [](Quest1State& q, QuestWorld& w) { return first(quest1_messages(q, w.flags, 148)); },
       0x0014, 4, 4, false, 0, 3738, 64, 4},
      {"complete", [](Quest1State& q, QuestWorld& w) { return quest1_complete(q, w.flags, true); },
       0x2016, 4, 4, false, 1, 3740, 64, 5},
      {"complete again",
       [](Quest1State& q, QuestWorld& w) { return quest1_complete(q, w.flags, true); }, 0x2016, 4,
       4, false, 0, 3740, 64, 5},
      {"messages with the reward pending",
       [](Quest1State& q, QuestWorld& w) { return first(quest1_messages(q, w.flags, 148)); },
       0x2016, 4, 4, false, 76, 3740, 64, 5},
      {"intro with the reward pending",
       [](Quest1State& q, QuestWorld& w) { return quest1_intro(q, w.flags, 148); }, 0x2016, 4, 4,
       false, 1, 3740, 64, 5},
      {"talk 76 to another npc",
       [](Quest1State& q, QuestWorld& w) { return quest1_talk(q, w.flags, 150, 76); }, 0x2016, 4, 4,
       false, 0, 3740, 64, 5},
      {"talk 76", [](Quest1State& q, QuestWorld& w) { return quest1_talk(q, w.flags, 148, 76); },
       0x2001, 5, 13, false, 1, 3726, 76, 13},
      {"talk 76 again",
       [](Quest1State& q, QuestWorld& w) { return quest1_talk(q, w.flags, 148, 76); }, 0x2001, 5,
       13, false, 0, 3726, 76, 13},
      {"messages when done",
       [](Quest1State& q, QuestWorld& w) { return first(quest1_messages(q, w.flags, 148)); },
       0x2001, 5, 13, false, 0, 3726, 76, 13},
  };
  Quest1State q;
  QuestWorld world;
  test::run_quest_script<Quest1State>(1, q, world, kSteps, with_count(3));
  // The reward settles quest 41 too.
  EXPECT_EQ(test::quest_word(world.flags, 41), 0x2002);
  EXPECT_FALSE(q.notice);
}

TEST(Quest1Script, ProgressFromAnEarlierGame) {
  using S = QuestStep<Quest1State>;
  const S kSteps[] = {
      {"init with flag 2",
       [](Quest1State& q, QuestWorld& w) {
         set_quest_flag(w.flags, 1, 2, true);
         quest1_init(q, w.flags);
         return 0;
       },
       0x0004, 2, 1, false, 0, 3735, 64, 1},
      {"messages in state 2",
       [](Quest1State& q, QuestWorld& w) { return first(quest1_messages(q, w.flags, 150)); },
       0x0004, 2, 1, false, 66, 3735, 64, 1},
      {"progress",
       [](Quest1State& q, QuestWorld& w) {
         quest1_progress(q, w.flags);
         return 0;
       },
       0x000C, 3, 1, false, 0, 3735, 64, 1},
      {"progress again",
       [](Quest1State& q, QuestWorld& w) {
         quest1_progress(q, w.flags);
         return 0;
       },
       0x000C, 3, 1, false, 0, 3735, 64, 1},
      {"missed completion",
       [](Quest1State& q, QuestWorld& w) { return quest1_complete(q, w.flags, false); }, 0x400C, 3,
       1, false, 0, 3735, 64, 1},
  };
  Quest1State q;
  QuestWorld world;
  test::run_quest_script<Quest1State>(1, q, world, kSteps, with_count(1));
}

TEST(Quest2Script, LogSeenToReward) {
  using S = QuestStep<Quest2State>;
  const S kSteps[] = {
      {"init",
       [](Quest2State& q, QuestWorld& w) {
         quest2_init(q, w.flags);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"log seen",
       [](Quest2State& q, QuestWorld&) {
         quest2_log_seen(q);
         return 0;
       },
       0, 1, 1, true, 0, 3741, 81, 1},
      {"intro", [](Quest2State& q, QuestWorld& w) { return quest2_intro(q, w.flags, 150); }, 0, 1,
       1, false, 1, 3741, 81, 1},
      {"talk 81", [](Quest2State& q, QuestWorld& w) { return quest2_talk(q, w.flags, 150, 81, 7); },
       0x0004, 2, 1, false, 0, 3741, 81, 1},
      {"approach",
       [](Quest2State& q, QuestWorld& w) {
         quest2_approach(q, w.flags, 150);
         return 0;
       },
       0x0004, 2, 1, true, 0, 3741, 81, 1},
      {"enter the burial level",
       [](Quest2State& q, QuestWorld& w) {
         quest2_level(q, w.flags, 5, 17, 7);
         return 0;
       },
       0x0014, 3, 2, true, 0, 3742, 81, 2},
      {"back in town",
       [](Quest2State& q, QuestWorld& w) {
         quest2_level(q, w.flags, 1, 2, 7);
         return 0;
       },
       0x0014, 3, 2, false, 0, 3742, 81, 2},
      {"finish", [](Quest2State& q, QuestWorld& w) { return quest2_finish(q, w.flags, true); },
       0x2016, 4, 2, false, 1, 3743, 81, 3},
      {"messages pending",
       [](Quest2State& q, QuestWorld& w) { return first(quest2_messages(q, w.flags, 150, 7)); },
       0x2016, 4, 2, false, 92, 3743, 81, 3},
      {"talk 92", [](Quest2State& q, QuestWorld& w) { return quest2_talk(q, w.flags, 150, 92, 7); },
       0x2015, 5, 13, false, 1, 3726, 92, 13},
      {"messages of the rewarded unit after done",
       [](Quest2State& q, QuestWorld& w) {
         const MessagePairs pairs = quest2_messages(q, w.flags, 150, 7);
         return pairs.size() == 1 && pairs[0].flag == 0 ? pairs[0].message : -1;
       },
       0x2015, 5, 13, false, 92, 3726, 92, 13},
      {"town forgets the unit",
       [](Quest2State& q, QuestWorld& w) {
         quest2_level(q, w.flags, 1, 2, 7);
         return 0;
       },
       0x2015, 5, 13, false, 0, 3726, 92, 13},
      {"messages after",
       [](Quest2State& q, QuestWorld& w) { return first(quest2_messages(q, w.flags, 150, 7)); },
       0x2015, 5, 13, false, 0, 3726, 92, 13},
  };
  Quest2State q;
  QuestWorld world;
  test::run_quest_script<Quest2State>(2, q, world, kSteps);
  EXPECT_EQ(q.timer, 16);
}

TEST(Quest3Script, CountToReward) {
  using S = QuestStep<Quest3State>;
  const S kSteps[] = {
      {"talk 146",
       [](Quest3State& q, QuestWorld& w) { return quest3_talk(q, w.flags, 154, 146, false); }, 0, 2,
       0, false, 0, 0, 0, -1},
      {"approach",
       [](Quest3State& q, QuestWorld& w) {
         quest3_approach(q, w.flags, 154);
         return 0;
       },
       0x0004, 2, 1, true, 0, 3755, 146, 1},
      {"town",
       [](Quest3State& q, QuestWorld& w) {
         quest3_level(q, w.flags, 1);
         return 0;
       },
       0x000C, 3, 1, false, 0, 3755, 146, 1},
      {"first tally",
       [](Quest3State& q, QuestWorld&) {
         q.tally_armed = true;
         quest3_tally(q, true);
         return q.count;
       },
       0x000C, 3, 2, false, 1, 3756, 146, 2},
      {"check 5", [](Quest3State& q, QuestWorld& w) { return quest3_check(q, w.flags, 5); }, 0x000C,
       3, 2, false, 1, 3756, 146, 2},
      {"check 8", [](Quest3State& q, QuestWorld& w) { return quest3_check(q, w.flags, 8); }, 0x000C,
       4, 1, false, 2, 3755, 146, 1},
      {"check 8 again", [](Quest3State& q, QuestWorld& w) { return quest3_check(q, w.flags, 8); },
       0x000C, 4, 1, false, 0, 3755, 146, 1},
      {"log", [](Quest3State& q, QuestWorld& w) { return quest3_log(q, w.flags, false, 8); },
       0x000C, 4, 1, false, 1, 3755, 146, 1},
      {"talk 163",
       [](Quest3State& q, QuestWorld& w) { return quest3_talk(q, w.flags, 154, 163, true); },
       0x200E, 5, 1, false, 1, 3755, 146, 1},
      {"approach with the notice",
       [](Quest3State& q, QuestWorld& w) {
         quest3_approach(q, w.flags, 154);
         return 0;
       },
       0x200E, 5, 13, true, 0, 3726, 146, 13},
      {"log pending",
       [](Quest3State& q, QuestWorld& w) { return quest3_log(q, w.flags, false, 8); }, 0x200E, 5,
       13, false, 10, 3726, 146, 13},
      {"reward",
       [](Quest3State& q, QuestWorld& w) {
         quest3_reward(q, w.flags);
         return 0;
       },
       0x200D, 5, 13, false, 0, 3726, 163, 13},
      {"messages done",
       [](Quest3State& q, QuestWorld& w) {
         return first(quest3_messages(q, w.flags, 154, false, 8));
       },
       0x200D, 5, 13, false, 0, 3726, 163, 13},
      {"tally after state 5",
       [](Quest3State& q, QuestWorld&) {
         quest3_tally(q, true);
         return q.count;
       },
       0x200D, 5, 13, false, 1, 3726, 163, 13},
  };
  Quest3State q;
  QuestWorld world;
  test::run_quest_script<Quest3State>(3, q, world, kSteps);
}

// A quest 4 record whose stones lie in the order {17, 21, 20, 18, 19}.
Quest4State rolled_quest4() {
  Quest4State q;
  rules::Rng rng(4);
  quest4_roll_order(q, rng);
  return q;
}

TEST(Quest4Script, FiveStonesToReward) {
  using S = QuestStep<Quest4State>;
  const auto stone = [](std::int32_t id) {
    return [id](Quest4State& q, QuestWorld& w) { return quest4_stone(q, w.flags, id, true, true); };
  };
  const S kSteps[] = {
      {"init",
       [](Quest4State& q, QuestWorld& w) {
         quest4_init(q, w.flags, false, false);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"talk 97",
       [](Quest4State& q, QuestWorld& w) { return quest4_talk(q, w.flags, 148, 97, false, 9); }, 0,
       2, 0, false, 0, 0, 0, -1},
      {"approach",
       [](Quest4State& q, QuestWorld& w) {
         quest4_approach(q, w.flags, 148);
         return 0;
       },
       0x0004, 2, 1, true, 0, 3744, 97, 1},
      {"town", [](Quest4State& q, QuestWorld& w) { return quest4_level(q, w.flags, 1, 3, 9); },
       0x0004, 3, 1, false, 0, 3744, 97, 1},
      {"second stage",
       [](Quest4State& q, QuestWorld& w) { return quest4_start_two(q, w.flags, false); }, 0x0004, 4,
       2, true, 1, 3745, 97, 2},
      {"second stage again",
       [](Quest4State& q, QuestWorld& w) { return quest4_start_two(q, w.flags, false); }, 0x0004, 4,
       2, false, 0, 3745, 97, 2},
      {"untouched stone",
       [](Quest4State& q, QuestWorld& w) { return quest4_stone(q, w.flags, 17, false, true); },
       0x0004, 4, 2, false, 0, 3745, 97, 2},
      {"wrong stone", stone(20), 0x0004, 5, 2, false, 0, 3745, 97, 2},
      {"stone 1", stone(17), 0x0004, 5, 2, false, 1, 3745, 97, 2},
      {"stone 2", stone(21), 0x0004, 5, 2, false, 1, 3745, 97, 2},
      {"wrong stone between", stone(19), 0x0004, 5, 2, false, 0, 3745, 97, 2},
      {"stone 3", stone(20), 0x0004, 5, 2, false, 1, 3745, 97, 2},
      {"stone 4", stone(18), 0x0004, 5, 2, false, 1, 3745, 97, 2},
      {"stone 5", stone(19), 0x0014, 5, 4, true, 2, 3747, 97, 4},
      {"stones done", stone(17), 0x0014, 5, 4, false, 0, 3747, 97, 4},
      {"talk 112",
       [](Quest4State& q, QuestWorld& w) { return quest4_talk(q, w.flags, 148, 112, true, 9); },
       0x0014, 5, 3, false, 1, 3746, 97, 3},
      {"approach after the rescue",
       [](Quest4State& q, QuestWorld& w) {
         quest4_approach(q, w.flags, 148);
         return 0;
       },
       0x001C, 5, 3, true, 0, 3746, 97, 3},
      {"complete", [](Quest4State& q, QuestWorld& w) { return quest4_complete(q, w.flags, true); },
       0x201E, 5, 3, false, 1, 3746, 97, 3},
      {"intro pending",
       [](Quest4State& q, QuestWorld& w) { return quest4_intro(q, w.flags, 148, false, 9); },
       0x201E, 5, 3, false, 1, 3746, 97, 3},
      {"talk 118",
       [](Quest4State& q, QuestWorld& w) { return quest4_talk(q, w.flags, 148, 118, false, 9); },
       0x201D, 6, 13, false, 2, 3726, 123, 13},
      {"captive's message",
       [](Quest4State& q, QuestWorld& w) {
         return first(quest4_messages(q, w.flags, 265, false, 9));
       },
       0x201D, 6, 13, false, 123, 3726, 123, 13},
      {"talk 123",
       [](Quest4State& q, QuestWorld& w) { return quest4_talk(q, w.flags, 265, 123, false, 9); },
       0x201D, 6, 13, false, 0, 3726, 123, 13},
      {"thanked and told",
       [](Quest4State& q, QuestWorld& w) {
         const MessagePairs pairs = quest4_messages(q, w.flags, 265, false, 9);
         return pairs.size() == 1 && pairs[0].flag == 0 ? pairs[0].message : -1;
       },
       0x201D, 6, 13, false, 123, 3726, 123, 13},
  };
  Quest4State q = rolled_quest4();
  ASSERT_EQ(q.order, (std::array<std::int32_t, 5>{17, 21, 20, 18, 19}));
  ASSERT_TRUE(q.order_rolled);
  QuestWorld world;
  test::run_quest_script<Quest4State>(4, q, world, kSteps);
  EXPECT_EQ(q.misses, 1);
  EXPECT_TRUE(q.notice);
}

TEST(Quest4, StonesWithoutConfirmStopAtTheFifth) {
  Quest4State q = rolled_quest4();
  QuestFlags flags;
  for (const std::int32_t id : q.order) EXPECT_EQ(quest4_stone(q, flags, id, true, false), 0);
  EXPECT_EQ(q.next, 5);
  EXPECT_FALSE(q.stones_done);
  // Nothing lies past the fifth stone, not even the counter's own value.
  for (const std::int32_t id : {5, 17, 19, 0}) {
    EXPECT_EQ(quest4_stone(q, flags, id, true, true), 0);
    EXPECT_EQ(q.next, 5);
  }
  EXPECT_EQ(test::quest_word(flags, 4), 0);
}

TEST(Quest4, EndingsAndSmallOperations) {
  {
    SCOPED_TRACE("entering the far level ends the rescue");
    Quest4State q;
    q.state = 3;
    QuestFlags flags;
    EXPECT_EQ(quest4_level(q, flags, 5, 40, 9), 0);
    EXPECT_TRUE(q.finished && q.closing && q.notice && q.stage_two && q.log_changed);
    EXPECT_EQ(q.state, 7);
    EXPECT_EQ(q.log_state, 5);
    EXPECT_EQ(q.waiting, (UnitSet{9}));
    EXPECT_EQ(test::quest_word(flags, 4), 0x4000);
    EXPECT_EQ(quest4_level(q, flags, 5, 1, 9), 1);
    EXPECT_EQ(first(quest4_messages(q, flags, 265, false, 9)), 125);
    EXPECT_EQ(quest4_talk(q, flags, 265, 125, false, 9), 0);
    EXPECT_TRUE(q.waiting.empty());
    EXPECT_EQ(q.thanked, (UnitSet{9}));
    EXPECT_EQ(first(quest4_messages(q, flags, 148, false, 9)), 0);
    EXPECT_EQ(quest_log_state(flags, 4, QuestLogInput{}).text, 0);
    // Entering its level again with the rescue over leaves the state.
    quest4_finish(q, flags, 10);
    EXPECT_EQ(q.waiting, UnitSet{});
  }
  {
    SCOPED_TRACE("blocked keeps closing clear");
    Quest4State q;
    q.blocked = true;
    QuestFlags flags;
    quest4_finish(q, flags, 3);
    EXPECT_FALSE(q.closing);
    EXPECT_FALSE(quest4_closing(q));
    quest4_reopen(q, false);
    EXPECT_FALSE(q.closing);
    q.blocked = false;
    quest4_reopen(q, true);
    EXPECT_FALSE(q.closing);
    quest4_reopen(q, false);
    EXPECT_TRUE(quest4_closing(q));
    EXPECT_EQ(q.log_state, 6);
  }
  {
    SCOPED_TRACE("latch");
    Quest4State q;
    EXPECT_FALSE(quest4_latch(q));
    q.seen_a = true;
    EXPECT_TRUE(quest4_latch(q));
    EXPECT_FALSE(q.seen_a);
    q.seen_a = true;
    EXPECT_FALSE(quest4_latch(q));
    q.open = false;
    EXPECT_FALSE(quest4_latch(q));
  }
  {
    SCOPED_TRACE("gate");
    Quest4State q;
    QuestFlags flags;
    set_quest_flag(flags, 26, 0, true);
    EXPECT_EQ(quest4_gate(q, flags, false, false, 1), 1);
    EXPECT_EQ(quest4_gate(q, flags, false, true, 1), 0);
    EXPECT_EQ(quest4_gate(q, flags, true, false, 1), 0);
    EXPECT_EQ(quest4_gate(q, flags, false, false, 2), 0);
    set_quest_flag(flags, 4, 10, true);
    EXPECT_EQ(quest4_gate(q, flags, false, false, 1), 0);
    set_quest_flag(flags, 40, 0, true);
    set_quest_flag(flags, 4, 10, false);
    EXPECT_EQ(quest4_gate(q, flags, false, true, 1), 1);
  }
  {
    SCOPED_TRACE("the last level returns the rescued state");
    Quest4State q;
    q.state = 7;
    QuestFlags flags;
    EXPECT_EQ(quest4_level(q, flags, 5, 38, 9), 0);
    EXPECT_EQ(q.state, 5);
    EXPECT_EQ(q.log_state, 4);
    EXPECT_EQ(test::quest_word(flags, 4), 0x0008);
  }
}

TEST(Quest4, MessagesByRule) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    std::int32_t state;
    std::int32_t npc;
    bool flag15_seen;
    bool waiting, told, thanked;
    std::int32_t message;  // first offered, 0 for none
  };
  const Case kCases[] = {
      {"npc 146", {0}, 0, 146, false, false, false, false, 124},
      {"captive before telling, done now", {13}, 0, 265, false, false, false, false, 123},
      {"pending", {1}, 3, 148, false, false, false, false, 118},
      {"pending, captive told", {1}, 3, 265, false, false, true, false, 123},
      {"waiting", {}, 3, 265, false, true, false, false, 125},
      {"thanked, missed", {14}, 3, 148, false, false, false, true, 0},
      {"thanked, missed, npc 265", {14}, 3, 265, false, false, true, true, 125},
      {"thanked, done", {0}, 3, 148, false, false, false, true, 118},
      {"thanked, nothing", {}, 3, 148, false, false, false, true, 0},
      {"state 0", {}, 0, 148, false, false, false, false, 0},
      {"flag 15", {15}, 3, 148, false, false, false, false, 0},
      {"flag 15 seen", {}, 2, 148, true, false, false, false, 112},
      {"state 4", {}, 4, 148, false, false, false, false, 104},
      {"state 5", {}, 5, 148, false, false, false, false, 117},
      {"state 6", {}, 6, 148, false, false, false, false, 0},
      {"state 1", {}, 1, 148, false, false, false, false, 97},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Quest4State q;
    q.state = c.state;
    QuestFlags flags;
    for (const std::int32_t f : c.set) set_quest_flag(flags, 4, f, true);
    if (c.waiting) q.waiting = {9};
    if (c.told) q.told = {9};
    if (c.thanked) q.thanked = {9};
    EXPECT_EQ(first(quest4_messages(q, flags, c.npc, c.flag15_seen, 9)), c.message);
  }
}

TEST(Quest5Script, GateToTellingTheTown) {
  using S = QuestStep<Quest5State>;
  const S kSteps[] = {
      {"init",
       [](Quest5State& q, QuestWorld& w) {
         quest5_init(q, w.flags);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"gate",
       [](Quest5State& q, QuestWorld& w) {
         quest5_open_gate(q, w.flags);
         return 0;
       },
       0x0004, 2, 1, true, 0, 3751, 127, 1},
      {"kind 20", [](Quest5State& q, QuestWorld& w) { return quest5_event(q, w.flags, 3, 20, 5); },
       0x0004, 2, 4, true, 1, 3753, 127, 4},
      {"kind 25", [](Quest5State& q, QuestWorld& w) { return quest5_event(q, w.flags, 3, 25, 5); },
       0x0004, 3, 2, true, 1, 3754, 127, 2},
      {"talk 127 without a change",
       [](Quest5State& q, QuestWorld& w) { return quest5_talk(q, w.flags, 148, 127, 5); }, 0x0004,
       3, 2, false, 0, 3754, 127, 2},
      {"sync",
       [](Quest5State& q, QuestWorld& w) {
         quest5_sync(q, w.flags);
         return 0;
       },
       0x0014, 3, 2, false, 0, 3754, 127, 2},
      {"messages",
       [](Quest5State& q, QuestWorld& w) { return first(quest5_messages(q, w.flags, 148, 5)); },
       0x0014, 3, 2, false, 138, 3754, 127, 2},
      {"complete",
       [](Quest5State& q, QuestWorld& w) { return quest5_complete(q, w.flags, true, 5); }, 0x2015,
       5, 2, false, 1, 3726, 127, 13},
      {"intro", [](Quest5State& q, QuestWorld& w) { return quest5_intro(q, w.flags, 154, 5); },
       0x2015, 5, 2, false, 1, 3726, 127, 13},
      {"messages to tell",
       [](Quest5State& q, QuestWorld& w) { return first(quest5_messages(q, w.flags, 154, 5)); },
       0x2015, 5, 2, false, 144, 3726, 127, 13},
      {"told", [](Quest5State& q, QuestWorld& w) { return quest5_talk(q, w.flags, 154, 144, 5); },
       0x2015, 5, 2, false, 1, 3726, 127, 13},
      {"told again",
       [](Quest5State& q, QuestWorld& w) { return quest5_talk(q, w.flags, 154, 144, 5); }, 0x2015,
       5, 2, false, 0, 3726, 127, 13},
      {"messages told",
       [](Quest5State& q, QuestWorld& w) {
         const MessagePairs pairs = quest5_messages(q, w.flags, 154, 5);
         return pairs.size() == 1 && pairs[0].flag == 0 ? pairs[0].message : -1;
       },
       0x2015, 5, 2, false, 144, 3726, 127, 13},
      {"town", [](Quest5State& q, QuestWorld& w) { return quest5_event(q, w.flags, 1, 0, 5); },
       0x2015, 5, 2, false, 0, 3726, 127, 13},
      {"messages after town",
       [](Quest5State& q, QuestWorld& w) { return first(quest5_messages(q, w.flags, 154, 5)); },
       0x2015, 5, 2, false, 0, 3726, 127, 13},
      {"complete again",
       [](Quest5State& q, QuestWorld& w) { return quest5_complete(q, w.flags, true, 6); }, 0x2015,
       5, 2, false, 0, 3726, 127, 13},
  };
  Quest5State q;
  QuestWorld world;
  test::run_quest_script<Quest5State>(5, q, world, kSteps);
  EXPECT_EQ(q.marker, 8);
  EXPECT_EQ(q.told, UnitSet{});
}

TEST(Quest5, TalkBeforeTheGateStartsTheQuest) {
  Quest5State q;
  QuestFlags flags;
  EXPECT_FALSE(quest5_talk(q, flags, 148, 127, 5));
  EXPECT_EQ(q.state, 2);
  EXPECT_EQ(test::quest_word(flags, 5), 0x0004);
  // With the gate open, the log moves on from 3 to 2 and the state to 3.
  q = Quest5State{};
  q.opened = true;
  q.log_state = 3;
  q.state = 2;
  flags = QuestFlags{};
  EXPECT_FALSE(quest5_talk(q, flags, 150, 127, 5));
  EXPECT_EQ(q.log_state, 2);
  EXPECT_EQ(q.state, 3);
  EXPECT_TRUE(q.log_changed);
  EXPECT_EQ(test::quest_word(flags, 5), 0x0010);
}

TEST(Quest6Script, CatacombsToReward) {
  using S = QuestStep<Quest6State>;
  const auto ticks = [](std::int32_t count) {
    return test::count_true<Quest6State>(count, [](Quest6State& q) { return quest6_tick(q); });
  };
  const S kSteps[] = {
      {"init",
       [](Quest6State& q, QuestWorld& w) {
         quest6_init(q, w.flags);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"delay runs out",
       [](Quest6State& q, QuestWorld&) {
         q.delay = 1;
         return quest6_tick(q);
       },
       0, 1, 0, false, 0, 0, 0, -1},
      {"intro", [](Quest6State& q, QuestWorld& w) { return quest6_intro(q, w.flags, 265, 4); }, 0,
       1, 0, false, 1, 0, 0, -1},
      {"talk 166",
       [](Quest6State& q, QuestWorld& w) { return quest6_talk(q, w.flags, 265, 166, 4); }, 0x0004,
       2, 0, false, 0, 0, 0, -1},
      {"approach",
       [](Quest6State& q, QuestWorld&) {
         quest6_approach(q, 265);
         return 0;
       },
       0x0004, 2, 1, true, 0, 3758, 166, 1},
      {"level 34",
       [](Quest6State& q, QuestWorld& w) {
         quest6_level(q, w.flags, 5, 34);
         return 0;
       },
       0x000C, 3, 1, false, 0, 3758, 166, 1},
      {"level 37",
       [](Quest6State& q, QuestWorld& w) {
         quest6_level(q, w.flags, 5, 37);
         return 0;
       },
       0x001C, 3, 2, true, 0, 3759, 166, 2},
      {"complete", [](Quest6State& q, QuestWorld& w) { return quest6_complete(q, w.flags); },
       0x201E, 4, 2, false, 1, 3760, 166, 10},
      {"17 ticks", ticks(17), 0x201E, 4, 2, false, 0, 3760, 166, 10},
      {"18th tick", ticks(1), 0x201E, 4, 2, false, 1, 3760, 166, 10},
      {"ticks 19-21", ticks(3), 0x201E, 4, 2, false, 0, 3760, 166, 10},
      {"22nd tick", ticks(1), 0x201E, 4, 3, true, 0, 3760, 166, 10},
      {"idle ticks", ticks(10), 0x201E, 4, 3, false, 0, 3760, 166, 10},
      {"level 40",
       [](Quest6State& q, QuestWorld& w) {
         quest6_level(q, w.flags, 3, 40);
         return 0;
       },
       0x201E, 5, 3, false, 0, 3760, 166, 10},
      {"heard",
       [](Quest6State& q, QuestWorld& w) {
         quest6_heard(q, w.flags, 4);
         return 0;
       },
       0x201E, 5, 3, false, 0, 3760, 166, 10},
      {"heard messages",
       [](Quest6State& q, QuestWorld& w) { return first(quest6_messages(q, w.flags, 148, 4)); },
       0x201E, 5, 3, false, 179, 3760, 166, 10},
      {"talk 179",
       [](Quest6State& q, QuestWorld& w) { return quest6_talk(q, w.flags, 148, 179, 4); }, 0x201E,
       5, 3, false, 0, 3760, 166, 10},
      {"talk 183",
       [](Quest6State& q, QuestWorld& w) { return quest6_talk(q, w.flags, 155, 183, 4); }, 0x201D,
       5, 13, false, 1, 3726, 184, 13},
      {"rewarded messages",
       [](Quest6State& q, QuestWorld& w) { return first(quest6_messages(q, w.flags, 155, 4)); },
       0x201D, 5, 13, false, 183, 3726, 184, 13},
  };
  Quest6State q;
  QuestWorld world;
  test::run_quest_script<Quest6State>(6, q, world, kSteps);
  EXPECT_TRUE(q.heard_148.empty());
  EXPECT_EQ(q.heard_265, (UnitSet{4}));
}

TEST(Act1Quests, InitFromFlags) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool open;
    std::int32_t state, log_state;
  };
  const Case kCases[] = {
      {"fresh", {}, true, 0, 0},
      {"done", {0, 4}, false, 0, 0},
      {"pending before", {15}, false, 0, 0},
      {"flag 4", {2, 3, 4}, true, 3, 2},
      {"flag 3", {2, 3}, true, 3, 1},
      {"flag 2", {2}, true, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto flags_for = [&](std::int32_t quest) {
      QuestFlags flags;
      for (const std::int32_t f : c.set) set_quest_flag(flags, quest, f, true);
      return flags;
    };
    QuestFlags f1 = flags_for(1);
    Quest1State q1;
    quest1_init(q1, f1);
    EXPECT_EQ(q1.open, c.open);
    EXPECT_EQ(q1.state, c.state);
    EXPECT_EQ(q1.log_state, c.log_state);
    QuestFlags f2 = flags_for(2);
    Quest2State q2;
    quest2_init(q2, f2);
    EXPECT_EQ(q2.open, c.open);
    EXPECT_EQ(q2.state, c.state);
    EXPECT_EQ(q2.log_state, c.log_state);
    QuestFlags f6 = flags_for(6);
    Quest6State q6;
    quest6_init(q6, f6);
    EXPECT_EQ(q6.open, c.open);
    EXPECT_EQ(q6.state, c.state);
    EXPECT_EQ(q6.log_state, c.log_state);
  }

  struct Five {
    std::vector<std::int32_t> set;
    std::int32_t state, log_state;
  };
  const Five kFive[] = {{{}, 0, 0},     {{0, 4}, 0, 0}, {{15, 4}, 0, 0}, {{4, 6}, 3, 1},
                        {{6, 5}, 3, 4}, {{5, 3}, 2, 3}, {{3, 2}, 3, 1},  {{2}, 2, 1}};
  for (const Five& c : kFive) {
    QuestFlags flags;
    for (const std::int32_t f : c.set) set_quest_flag(flags, 5, f, true);
    Quest5State q;
    quest5_init(q, flags);
    EXPECT_EQ(q.state, c.state);
    EXPECT_EQ(q.log_state, c.log_state);
  }
}

TEST(Quest4, InitFromFlags) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool flag15_seen, again;
    bool open, closing, notice, pending_before, stage_two;
    std::int32_t state, log_state;
  };
  const Case kCases[] = {
      {"done", {0}, false, true, false, true, true, false, false, 0, 0},
      {"pending before", {15}, true, false, false, true, false, true, false, 0, 0},
      {"flag 4", {4}, false, false, true, false, false, false, true, 5, 4},
      {"flag 3", {3}, false, false, true, false, false, false, false, 3, 1},
      {"flag 2 again", {2}, false, true, true, false, false, false, true, 5, 3},
      {"flag 15 seen", {}, true, false, true, false, false, false, true, 4, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags;
    for (const std::int32_t f : c.set) set_quest_flag(flags, 4, f, true);
    Quest4State q;
    quest4_init(q, flags, c.flag15_seen, c.again);
    EXPECT_EQ(q.open, c.open);
    EXPECT_EQ(q.closing, c.closing);
    EXPECT_EQ(q.notice, c.notice);
    EXPECT_EQ(q.pending_before, c.pending_before);
    EXPECT_EQ(q.stage_two, c.stage_two);
    EXPECT_EQ(q.state, c.state);
    EXPECT_EQ(q.log_state, c.log_state);
    // A closed quest's operations that need it open do nothing.
    if (!c.open) {
      EXPECT_FALSE(quest4_complete(q, flags, true));
      EXPECT_FALSE(quest4_start_two(q, flags, false));
    }
  }
}

TEST(Act1Chain, StopsAtTheFirstRunningQuest) {
  struct Case {
    const char* name;
    std::int32_t entry;
    bool q1_open;
    std::int32_t q1_state;
    bool q2_open;
    std::int32_t q2_state;
    bool q4_open;
    std::int32_t q4_state;
    std::int32_t q5_state;
    bool q3_open;
    std::int32_t q3_state;
    bool held;
    // After the chain:
    std::int32_t q2_after, q4_after, q3_after, value;
  };
  const Case kCases[] = {
      {"quest 2 offered", 1, true, 5, true, 0, true, 0, 0, true, 0, false, 1, 0, 0, 0},
      {"quest 1 running", 1, true, 3, true, 0, true, 0, 0, true, 0, false, 0, 0, 0, 0},
      {"quest 1 closed, quest 4 offered", 1, false, 0, true, 5, true, 0, 0, true, 0, false, 5, 1, 0,
       0},
      {"quest 4 done, quest 3 offered", 4, true, 0, true, 0, true, 6, 0, true, 0, false, 0, 6, 1,
       0},
      {"quest 4 at 5 still runs", 2, true, 0, true, 5, true, 5, 0, true, 0, false, 5, 5, 0, 0},
      {"quest 3 done", 3, true, 0, true, 0, true, 0, 0, true, 5, false, 0, 0, 5, 21},
      {"quest 3 done, held", 3, true, 0, true, 0, true, 0, 0, true, 5, true, 0, 0, 5, 0},
      {"quest 5 running", 5, true, 0, true, 0, true, 0, 4, false, 0, false, 0, 0, 0, 0},
      {"quest 5 done, quest 3 running", 5, true, 0, true, 0, true, 0, 5, true, 2, false, 0, 0, 2,
       0},
      {"quest 5 done, quest 3 closed", 5, true, 0, true, 0, true, 0, 5, false, 0, false, 0, 0, 0,
       21},
      {"all closed", 2, true, 0, false, 0, false, 0, 0, false, 0, false, 0, 0, 0, 21},
      {"any other entry", 0, true, 0, true, 0, true, 0, 0, true, 0, false, 0, 0, 0, 21},
      {"entry 6", 6, true, 0, true, 0, true, 0, 0, true, 0, false, 0, 0, 0, 21},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Quest1State q1;
    q1.open = c.q1_open;
    q1.state = c.q1_state;
    Quest2State q2;
    q2.open = c.q2_open;
    q2.state = c.q2_state;
    Quest4State q4;
    q4.open = c.q4_open;
    q4.state = c.q4_state;
    Quest3State q3;
    q3.open = c.q3_open;
    q3.state = c.q3_state;
    ClosingRecord closing{c.held, 0, true};
    act1_chain(c.entry, q1, q2, q4, c.q5_state, q3, closing);
    EXPECT_EQ(q2.state, c.q2_after);
    EXPECT_EQ(q4.state, c.q4_after);
    EXPECT_EQ(q3.state, c.q3_after);
    EXPECT_EQ(closing.value, c.value);
  }
  ClosingRecord not_ready{false, 0, false};
  act1_close(not_ready);
  EXPECT_EQ(not_ready.value, 0);
}

TEST(Act1Quests, CompletionsAndClosing) {
  const test::QuestFlagCase kCases[] = {
      {"quest 3 count 7",
       3,
       {},
       [](QuestFlags& f) {
         Quest3State q;
         quest3_complete(q, f, 7);
       },
       0x0000},
      {"quest 3 count 8",
       3,
       {},
       [](QuestFlags& f) {
         Quest3State q;
         quest3_complete(q, f, 8);
       },
       0x2002},
      {"quest 3 count 8 when done",
       3,
       {0},
       [](QuestFlags& f) {
         Quest3State q;
         quest3_complete(q, f, 8);
       },
       0x0001},
      {"quest 4 close",
       4,
       {},
       [](QuestFlags& f) {
         Quest4State q;
         quest4_close(q, f, 2);
         EXPECT_EQ(q.waiting, (UnitSet{2}));
       },
       0x4000},
      {"quest 4 close with the reward pending",
       4,
       {1},
       [](QuestFlags& f) {
         Quest4State q;
         quest4_close(q, f, 2);
         EXPECT_TRUE(q.waiting.empty());
       },
       0x0002},
      {"quest 5 missed",
       5,
       {},
       [](QuestFlags& f) {
         Quest5State q;
         EXPECT_FALSE(quest5_complete(q, f, false, 2));
         EXPECT_TRUE(q.to_tell.empty());
       },
       0x4000},
      {"quest 6 complete when done",
       6,
       {0},
       [](QuestFlags& f) {
         Quest6State q;
         EXPECT_FALSE(quest6_complete(q, f));
         EXPECT_EQ(q.steps, 1);
       },
       0x0001},
      {"quest 2 finish, not eligible",
       2,
       {},
       [](QuestFlags& f) {
         Quest2State q;
         EXPECT_FALSE(quest2_finish(q, f, false));
         EXPECT_EQ(q.state, 4);
       },
       0x4000},
      {"quest 2 finish, closed",
       2,
       {},
       [](QuestFlags& f) {
         Quest2State q;
         q.open = false;
         EXPECT_FALSE(quest2_finish(q, f, true));
         EXPECT_EQ(q.timer, 0);
       },
       0x0000},
  };
  test::run_flag_cases(kCases);
}

}  // namespace
}  // namespace krv::game
