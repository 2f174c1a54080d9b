// The second act's quest state machines, run step by step.
#include "game/quests/act2_quests.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/quest_script.hpp"

namespace krv::game {
namespace {

using test::QuestStep;
using test::QuestWorld;

std::int32_t first(const MessagePairs& pairs) { return pairs.empty() ? 0 : pairs[0].message; }

QuestFlags with(std::int32_t quest, const std::vector<std::int32_t>& set) {
  QuestFlags flags;
  for (const std::int32_t f : set) set_quest_flag(flags, quest, f, true);
  return flags;
}

TEST(Quest8, FollowerAndCaptiveMessages) {
  Quest8State q;
  QuestFlags flags;
  QuestFlags game;
  UnitSet waiting = {3, 4};
  EXPECT_EQ(quest8_messages(q, flags, 201, 3, waiting), (MessagePairs{{253, 1}}));
  EXPECT_EQ(quest8_messages(q, flags, 244, 3, waiting), MessagePairs{});
  set_quest_flag(flags, 4, 14, true);
  EXPECT_EQ(quest8_messages(q, flags, 244, 3, waiting), (MessagePairs{{125, 1}}));
  EXPECT_EQ(waiting, (UnitSet{4}));
  quest8_talk(q, flags, game, 244, 125, 3);
  EXPECT_EQ(q.followed, (UnitSet{3}));
  EXPECT_EQ(quest8_messages(q, flags, 244, 3, waiting), MessagePairs{});
  quest8_talk(q, flags, game, 201, 253, 3);
  EXPECT_EQ(test::quest_word(flags, 8), 0x0001);
  EXPECT_EQ(test::quest_word(game, 8), 0x2000);
  EXPECT_EQ(quest8_messages(q, flags, 201, 3, waiting), MessagePairs{});
  EXPECT_EQ(quest8_messages(q, flags, 150, 3, waiting), MessagePairs{});
}

TEST(Quest9Script, TalkToReward) {
  using S = QuestStep<Quest9State>;
  const S kSteps[] = {
      {"init",
       [](Quest9State& q, QuestWorld& w) {
         quest9_init(q, w.flags, w.game, false);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"talk 304",
       [](Quest9State& q, QuestWorld& w) {
         quest9_talk(q, w.flags, w.game, 176, 304, 3);
         return 0;
       },
       0x0004, 2, 0, false, 0, 0, 0, -1},
      {"approach",
       [](Quest9State& q, QuestWorld& w) {
         quest9_approach(q, w.flags, 176);
         return 0;
       },
       0x0004, 2, 1, true, 0, 941, 304, 1},
      {"town",
       [](Quest9State& q, QuestWorld& w) {
         quest9_town(q, w.flags, 40, 3);
         return 0;
       },
       0x000C, 3, 1, false, 0, 941, 304, 1},
      {"level 49", [](Quest9State& q, QuestWorld&) { return quest9_level(q, 49); }, 0x000C, 3, 2,
       true, 1, 942, 304, 2},
      {"level 49 again", [](Quest9State& q, QuestWorld&) { return quest9_level(q, 49); }, 0x000C, 3,
       2, false, 0, 942, 304, 2},
      {"complete",
       [](Quest9State& q, QuestWorld& w) {
         const auto [fresh, now] = quest9_complete(q, w.flags, w.game, true, false);
         return (fresh ? 2 : 0) + (now ? 1 : 0);
       },
       0x202E, 4, 2, false, 3, 943, 304, 3, 0x2000},
      {"messages pending",
       [](Quest9State& q, QuestWorld& w) { return first(quest9_messages(q, w.flags, 176, 3)); },
       0x202E, 4, 2, false, 334, 943, 304, 3, 0x2000},
      {"intro pending", [](Quest9State& q, QuestWorld& w) { return quest9_intro(q, w.flags, 176); },
       0x202E, 4, 2, false, 1, 943, 304, 3, 0x2000},
      {"talk 334",
       [](Quest9State& q, QuestWorld& w) {
         quest9_talk(q, w.flags, w.game, 176, 334, 3);
         return 0;
       },
       0x202D, 5, 13, true, 0, 3726, 334, 13, 0x2000},
      {"take flag 5", [](Quest9State& q, QuestWorld& w) { return quest9_take_flag5(q, w.flags); },
       0x200D, 5, 13, false, 1, 3726, 334, 13, 0x2000},
      {"take flag 5 again",
       [](Quest9State& q, QuestWorld& w) { return quest9_take_flag5(q, w.flags); }, 0x200D, 5, 13,
       false, 0, 3726, 334, 13, 0x2000},
      {"rewarded messages",
       [](Quest9State& q, QuestWorld& w) { return first(quest9_messages(q, w.flags, 175, 3)); },
       0x200D, 5, 13, false, 331, 3726, 334, 13, 0x2000},
  };
  Quest9State q;
  QuestWorld world;
  test::run_quest_script<Quest9State>(9, q, world, kSteps);
  EXPECT_EQ(q.done_mark, 13);
  EXPECT_EQ(q.rewarded, (UnitSet{3}));
}

TEST(Quest9, InitFromFlags) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool keep;
    std::uint16_t word_after;
    bool open, pending_copy;
    std::int32_t state, log_state;
    std::uint16_t game_word;
  };
  const Case kCases[] = {
      {"done, reward not kept: can be done again",
       {0, 1, 5, 15, 2},
       false,
       0x0004,
       false,
       false,
       0,
       0,
       0x2000},
      {"done, reward kept", {0, 5}, true, 0x0021, false, false, 0, 0, 0x2000},
      {"done without flag 5", {0}, false, 0x0001, false, false, 0, 0, 0x2000},
      {"pending before", {15, 1}, false, 0x8002, false, true, 0, 0, 0},
      {"flag 15 alone", {15}, false, 0x8000, false, false, 0, 0, 0},
      {"flag 4", {2, 3, 4}, false, 0x001C, true, false, 3, 2, 0},
      {"flag 3", {2, 3}, false, 0x000C, true, false, 3, 1, 0},
      {"flag 2", {2}, false, 0x0004, true, false, 2, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags = with(9, c.set);
    QuestFlags game;
    Quest9State q;
    q.state = 3;  // a closing init resets it
    if (c.open) q.state = 0;
    quest9_init(q, flags, game, c.keep);
    EXPECT_EQ(test::quest_word(flags, 9), c.word_after);
    EXPECT_EQ(q.open, c.open);
    EXPECT_EQ(q.pending_copy, c.pending_copy);
    EXPECT_EQ(q.state, c.state);
    EXPECT_EQ(q.log_state, c.log_state);
    EXPECT_EQ(test::quest_word(game, 9), c.game_word);
  }
}

TEST(Quest10, NextItemOrder) {
  struct Case {
    const char* name;
    Quest10Items items;
    std::vector<std::int32_t> set;
    Quest10Next next;
  };
  const Case kCases[] = {
      {"nothing", {}, {}, {false, -1}},
      {"entry 4", {false, false, false, false, true}, {}, {true, 4}},
      {"entry 4 done", {true, true, true, true, true}, {10}, {false, 5}},
      {"entries 0 and 2, flag 6 set", {true, false, true, false, false}, {6}, {true, 0}},
      {"entries 0 and 2, flags 3 and 6 set", {true, false, true, false, false}, {3, 6}, {false, 6}},
      {"entry 2 first", {true, true, true, true, false}, {}, {true, 3}},
      {"entry 3", {false, false, false, true, false}, {}, {true, 1}},
      {"entry 3 seen", {false, false, false, true, false}, {4}, {false, 7}},
      {"entry 1", {false, true, false, false, false}, {}, {true, 2}},
      {"all seen: the last tried records",
       {true, true, true, true, false},
       {3, 4, 5, 6},
       {false, 8}},
      {"entry 2 seen, entry 3 new", {false, false, true, true, false}, {6}, {true, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quest10_next(with(10, c.set), c.items), c.next);
  }
}

TEST(Quest10, MessagesTalkItemsAndLog) {
  struct Msg {
    const char* name;
    std::int32_t npc;
    Quest10Items items;
    std::vector<std::int32_t> set;
    bool told;
    MessagePairs pairs;
  };
  const Msg kMessages[] = {
      {"reward pending", 244, {}, {1}, false, {{339, 1}}},
      {"other npc", 201, {true}, {}, false, {}},
      {"ready", 244, {true}, {}, false, {{335, 1}}},
      {"told", 244, {true}, {3}, true, {{339, 0}}},
      {"done", 244, {}, {0, 3}, false, {}},
      {"nothing carried, flag 3", 244, {}, {3}, false, {{335, 0}}},
      {"nothing carried", 244, {}, {}, false, {}},
      {"seen index", 244, {false, false, false, true, false}, {4}, false, {{336, 0}}},
      {"entry 4 done", 244, {false, false, false, false, true}, {10}, false, {{339, 0}}},
  };
  for (const Msg& c : kMessages) {
    SCOPED_TRACE(c.name);
    Quest10State q;
    if (c.told) q.told = {5};
    EXPECT_EQ(quest10_messages(q, with(10, c.set), c.npc, c.items, 5), c.pairs);
    EXPECT_EQ(quest10_intro(q, with(10, c.set), c.npc, c.items),
              c.npc == 244 && (c.set == std::vector<std::int32_t>{1} ||
                               quest10_next(with(10, c.set), c.items).ready));
  }

  struct Talk {
    std::int32_t npc, message;
    bool result;
    std::uint16_t word;
  };
  const Talk kTalks[] = {{244, 335, true, 0x0008}, {244, 336, true, 0x0018},
                         {244, 337, true, 0x0028}, {244, 338, true, 0x0048},
                         {244, 339, true, 0x0478}, {244, 340, false, 0x0002},
                         {201, 335, false, 0x0000}};
  for (const Talk& c : kTalks) {
    SCOPED_TRACE(c.message);
    Quest10State q;
    QuestFlags flags = with(10, {});
    if (c.message != 335 && c.message != 336 && c.message != 337 && c.message != 338) {
      set_quest_flag(flags, 10, 1, true);
    }
    EXPECT_EQ(quest10_talk(q, flags, c.npc, c.message, 5), c.result);
    EXPECT_EQ(test::quest_word(flags, 10), c.word);
    EXPECT_EQ(q.told == UnitSet{5}, c.message == 339);
  }

  Quest10State q;
  QuestFlags flags;
  EXPECT_EQ(quest10_item(q, flags, 40, {}), "tr1");
  EXPECT_EQ(quest10_item(q, with(10, {3}), 40, {}), "");
  EXPECT_EQ(quest10_item(q, flags, 41, {false, true}), "");
  EXPECT_FALSE(q.offered_msf);
  EXPECT_EQ(quest10_item(q, flags, 41, {}), "msf");
  EXPECT_TRUE(q.offered_msf);
  EXPECT_EQ(quest10_item(q, flags, 39, {false, false, true}), "");
  EXPECT_FALSE(q.offered_box);
  EXPECT_EQ(quest10_item(q, flags, 39, {}), "box");
  EXPECT_TRUE(q.offered_box);
  EXPECT_EQ(quest10_item(q, flags, 38, {}), "");

  struct Log {
    const char* name;
    Quest10Items items;
    std::vector<std::int32_t> set;
    std::vector<std::pair<std::int32_t, std::int32_t>> others;
    bool offered_box, extra;
    std::int32_t log;
  };
  const Log kLogs[] = {
      {"act 1 not done", {true}, {}, {}, false, false, 0},
      {"done, act 2 done", {}, {0, 13}, {{7, 0}, {14, 0}}, false, false, 13},
      {"done before, act 2 done", {}, {0}, {{7, 0}, {14, 0}}, false, false, 11},
      {"pending, flag 10", {}, {1, 10}, {{7, 0}}, false, false, 5},
      {"pending", {}, {1}, {{7, 0}}, false, false, 6},
      {"entry 1 alone, flag 6", {false, true}, {6}, {{7, 0}}, false, false, 3},
      {"entry 1 alone, flag 3", {false, true}, {3}, {{7, 0}}, false, false, 2},
      {"entry 1 alone", {false, true}, {}, {{7, 0}}, false, false, 4},
      {"entry 4", {false, false, false, false, true}, {}, {{7, 0}}, false, false, 6},
      {"entry 0", {true}, {}, {{7, 0}}, false, false, 1},
      {"flag 3", {true}, {3}, {{7, 0}}, false, false, 2},
      {"entry 3", {false, false, false, true}, {}, {{7, 0}}, false, false, 4},
      {"offered box", {}, {}, {{7, 0}}, true, false, 9},
      {"extra", {}, {}, {{7, 0}}, false, true, 9},
      {"nothing", {}, {}, {{7, 0}}, false, false, 0},
  };
  for (const Log& c : kLogs) {
    SCOPED_TRACE(c.name);
    Quest10State state;
    state.offered_box = c.offered_box;
    QuestFlags log_flags = with(10, c.set);
    for (const auto& [quest, flag] : c.others) set_quest_flag(log_flags, quest, flag, true);
    EXPECT_EQ(quest10_log(state, log_flags, c.items, c.extra), c.log);
  }
}

TEST(Quest10, RecheckCompleteAndTheQuest14Timer) {
  Quest10State q;
  QuestFlags flags = with(10, {3, 4, 5, 6});
  quest10_recheck(q, flags, {false, true, false, false, false}, true);
  EXPECT_EQ(test::quest_word(flags, 10), 0x0078);
  quest10_recheck(q, flags, {false, true, false, false, false}, false);
  EXPECT_EQ(test::quest_word(flags, 10), 0x0028);
  EXPECT_TRUE(q.open);
  EXPECT_TRUE(quest10_idle(q, flags, false, false));
  EXPECT_FALSE(quest10_idle(q, flags, true, false));

  Quest14State q14;
  quest10_complete(q, q14, flags, 2);
  EXPECT_EQ(test::quest_word(flags, 10), 0x2029);
  EXPECT_TRUE(q14.q10_pending && q14.q10_timing);
  EXPECT_EQ(q14.q10_delay, 2);
  quest10_complete(q, q14, flags, 7);
  EXPECT_EQ(q14.q10_delay, 2);
  EXPECT_FALSE(quest10_idle(q, flags, false, false));
  quest10_recheck(q, flags, {}, false);
  EXPECT_FALSE(q.open);
  // The delay runs 2, 1, 0 and then passes 0.
  EXPECT_FALSE(quest14_tick(q14));
  EXPECT_FALSE(quest14_tick(q14));
  EXPECT_TRUE(quest14_tick(q14));
  EXPECT_FALSE(q14.q10_timing);
  EXPECT_TRUE(q14.q10_ready);
  EXPECT_FALSE(quest14_tick(q14));
  EXPECT_TRUE(quest14_q10_check(q14));

  Quest14State before;
  before.q10_before = true;
  EXPECT_TRUE(quest14_q10_check(before));
  EXPECT_EQ(before.q10_delay, 1);
  EXPECT_FALSE(quest14_q10_check(before));
}

TEST(Quest11Script, StartToReward) {
  using S = QuestStep<Quest11State>;
  const auto finish = [](bool a) {
    return [a](Quest11State& q, QuestWorld& w) {
      const Quest11Finish r = quest11_finish(q, w.flags, w.game, a, false);
      return (r.closed ? 8 : 0) + (r.done ? 4 : 0) + (r.now ? 2 : 0) + (r.idle ? 1 : 0);
    };
  };
  const S kSteps[] = {
      {"init",
       [](Quest11State& q, QuestWorld& w) {
         quest11_init(q, w.flags, w.game);
         return 0;
       },
       0, 1, 0, false, 0, 0, 0, -1},
      {"intro", [](Quest11State& q, QuestWorld& w) { return quest11_intro(q, w.flags, 177); }, 0, 1,
       0, false, 1, 0, 0, -1},
      {"talk 348",
       [](Quest11State& q, QuestWorld& w) {
         quest11_talk(q, w.flags, w.game, 177, 348, 2);
         return 0;
       },
       0x000C, 2, 0, false, 0, 0, 0, -1},
      {"watch from town", [](Quest11State& q, QuestWorld&) { return quest11_watch(q, 40, 44, 2); },
       0x000C, 3, 0, false, 0, 0, 0, -1},
      {"start",
       [](Quest11State& q, QuestWorld&) {
         quest11_start(q);
         return 0;
       },
       0x000C, 3, 2, true, 0, 951, 0, 2},
      {"tick", [](Quest11State& q, QuestWorld& w) { return quest11_tick(q, w.flags); }, 0x000C, 3,
       2, false, 0, 951, 0, 2},
      {"finish", finish(false), 0x200E, 4, 2, false, 7, 951, 0, 2, 0x2000},
      {"finish again", finish(false), 0x200E, 4, 2, false, 0, 951, 0, 2, 0x2000},
      {"ten ticks",
       [](Quest11State& q, QuestWorld& w) {
         std::int32_t left = 0;
         for (int i = 0; i < 10; ++i) left = quest11_tick(q, w.flags);
         return left;
       },
       0x200E, 4, 2, false, 1, 951, 0, 2, 0x2000},
      {"last tick", [](Quest11State& q, QuestWorld& w) { return quest11_tick(q, w.flags); }, 0x200E,
       4, 3, true, 0, 952, 348, 3, 0x2000},
      {"messages pending",
       [](Quest11State& q, QuestWorld& w) { return first(quest11_messages(q, w.flags, 177, 2)); },
       0x200E, 4, 3, false, 371, 952, 348, 3, 0x2000},
      {"finish pending with a set", finish(true), 0x200E, 4, 3, false, 8, 952, 348, 3, 0x2000},
      {"talk 371",
       [](Quest11State& q, QuestWorld& w) {
         quest11_talk(q, w.flags, w.game, 177, 371, 2);
         return 0;
       },
       0x200D, 5, 13, false, 0, 3726, 0, 13, 0x2000},
      {"told messages",
       [](Quest11State& q, QuestWorld& w) { return first(quest11_messages(q, w.flags, 177, 2)); },
       0x200D, 5, 13, false, 371, 3726, 0, 13, 0x2000},
  };
  Quest11State q;
  QuestWorld world;
  test::run_quest_script<Quest11State>(11, q, world, kSteps);
  EXPECT_EQ(q.told, (UnitSet{2}));
}

TEST(Quest11, DelayWatchAndInit) {
  Quest11State q;
  QuestFlags flags;
  QuestFlags game;
  EXPECT_TRUE(quest11_watch(q, 5, 45, 2));
  q.delay = 1;
  EXPECT_FALSE(quest11_watch(q, 5, 45, 2));
  EXPECT_EQ(quest11_tick(q, flags), 0);
  EXPECT_FALSE(q.seen);
  EXPECT_EQ(quest11_tick(q, flags), 0);
  EXPECT_TRUE(q.seen);
  EXPECT_EQ(q.delay, -1);
  EXPECT_EQ(q.state, 1);
  EXPECT_EQ(q.log_state, 1);
  EXPECT_EQ(test::quest_word(flags, 11), 0x0004);

  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool open;
    std::int32_t state, log_state;
    bool seen;
    std::uint16_t game_word;
  };
  const Case kCases[] = {
      {"fresh", {}, true, 1, 0, false, 0},
      {"done", {0}, false, 0, 0, false, 0x2000},
      {"pending", {1}, true, 0, 0, false, 0x2000},
      {"flag 15", {15}, false, 1, 0, false, 0},
      {"flag 2", {2}, true, 1, 1, true, 0},
      {"flags 2 and 3", {2, 3}, true, 2, 2, true, 0},
      {"flags 2, 3 and 4", {2, 3, 4}, true, 3, 2, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags f = with(11, c.set);
    QuestFlags g;
    Quest11State r;
    quest11_init(r, f, g);
    EXPECT_EQ(r.open, c.open);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.log_state, c.log_state);
    EXPECT_EQ(r.seen, c.seen);
    EXPECT_EQ(test::quest_word(g, 11), c.game_word);
  }
  Quest11State closed;
  closed.open = false;
  QuestFlags f;
  const Quest11Finish r = quest11_finish(closed, f, game, false, false);
  EXPECT_EQ(r, (Quest11Finish{false, true, false, true}));
  EXPECT_EQ(quest11_finish(closed, f, game, false, false), Quest11Finish{});
  EXPECT_TRUE(quest11_complete(closed, f));
  EXPECT_EQ(test::quest_word(f, 11), 0x2002);
}

TEST(Quest12Script, GuideToReward) {
  using S = QuestStep<Quest12State>;
  const S kSteps[] = {
      {"init with start",
       [](Quest12State& q, QuestWorld& w) {
         quest12_init(q, w.flags, w.game, true);
         return q.step;
       },
       0, 1, 0, false, 1, 0, 0, 0},
      {"intro", [](Quest12State& q, QuestWorld& w) { return quest12_intro(q, w.flags, 177); }, 0, 1,
       0, false, 1, 0, 0, 0},
      {"talk 373",
       [](Quest12State& q, QuestWorld& w) {
         quest12_talk(q, w.flags, w.game, 177, 373, 5, 6);
         return q.stage;
       },
       0x0004, 2, 0, false, 2, 0, 0, 0},
      {"meet",
       [](Quest12State& q, QuestWorld& w) {
         quest12_meet(q, w.flags, 177);
         return q.step;
       },
       0x0004, 2, 0, false, 2, 0, 0, 0},
      {"intro 201", [](Quest12State& q, QuestWorld& w) { return quest12_intro(q, w.flags, 201); },
       0x0004, 2, 0, false, 1, 0, 0, 0},
      {"talk 377",
       [](Quest12State& q, QuestWorld& w) {
         quest12_talk(q, w.flags, w.game, 201, 377, 5, 6);
         return q.step;
       },
       0x000C, 3, 0, false, 3, 0, 0, 0},
      {"level 74",
       [](Quest12State& q, QuestWorld& w) {
         quest12_level(q, w.flags, 5, 74, 5);
         return q.step;
       },
       0x002C, 4, 0, false, 4, 0, 0, 0},
      {"town",
       [](Quest12State& q, QuestWorld& w) {
         quest12_level(q, w.flags, 40, 41, 5);
         return q.step;
       },
       0x002C, 4, 0, false, 4, 0, 0, 0},
      {"guide", [](Quest12State& q, QuestWorld&) { return quest12_guide(q, 8); }, 0x002C, 5, 0,
       false, 1, 0, 0, 0},
      {"talk 186",
       [](Quest12State& q, QuestWorld& w) {
         return quest12_talk(q, w.flags, w.game, 331, 186, 5, 6);
       },
       0x00AC, 5, 0, false, 0, 0, 0, 0},
      {"complete",
       [](Quest12State& q, QuestWorld& w) {
         quest12_complete(q, w.flags, true);
         return 0;
       },
       0x2183, 5, 0, false, 0, 0, 0, 0},
      {"talk 396 from someone else",
       [](Quest12State& q, QuestWorld& w) {
         return quest12_talk(q, w.flags, w.game, 177, 396, 9, 6);
       },
       0x2183, 5, 0, false, 0, 0, 0, 0},
      {"talk 396 from the guide",
       [](Quest12State& q, QuestWorld& w) {
         return quest12_talk(q, w.flags, w.game, 177, 396, 8, 6);
       },
       0x2183, 5, 0, false, 1, 0, 0, 0, 0x2000},
      {"talk 396 again",
       [](Quest12State& q, QuestWorld& w) {
         return quest12_talk(q, w.flags, w.game, 177, 396, 8, 6);
       },
       0x2183, 5, 0, false, 0, 0, 0, 0, 0x2000},
      {"talk 400",
       [](Quest12State& q, QuestWorld& w) {
         return quest12_talk(q, w.flags, w.game, 177, 400, 8, 6);
       },
       0x2181, 5, 0, false, 0, 0, 0, 0, 0x2000},
      {"ready",
       [](Quest12State& q, QuestWorld& w) { return quest12_ready(q, w.flags, false, false); },
       0x2181, 5, 0, false, 0, 0, 0, 0, 0x2000},
  };
  Quest12State q;
  QuestWorld world;
  test::run_quest_script<Quest12State>(12, q, world, kSteps);
  EXPECT_EQ(q.step, 5);
  EXPECT_EQ(q.visitors, (UnitSet{6}));
  EXPECT_TRUE(q.new_stage);
}

TEST(Quest12, GuideStepAndInit) {
  Quest12State closed;
  closed.open = false;
  EXPECT_FALSE(quest12_guide(closed, 4));
  EXPECT_EQ(closed.guide, 4);
  EXPECT_EQ(closed.state, 0);

  Quest12State q;
  QuestFlags flags;
  QuestFlags game;
  q.guide = 8;
  EXPECT_FALSE(quest12_talk(q, flags, game, 177, 396, 3, 0));
  EXPECT_EQ(q.step, 5);
  EXPECT_FALSE(q.told);
  EXPECT_EQ(test::quest_word(game, 12), 0);
  // No guide at all: a unit of -1 does not match.
  Quest12State none;
  EXPECT_FALSE(quest12_talk(none, flags, game, 177, 396, -1, 0));

  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> set;
    bool start;
    bool open, seen;
    std::int32_t stage, step, state;
    std::uint16_t game_word;
  };
  const Case kCases[] = {
      {"fresh", {}, false, true, false, 0, 0, 0, 0},
      {"fresh, quest 10 done", {{10, 0}}, false, true, true, 2, 0, 0, 0},
      {"quest 11 done", {{11, 0}}, false, true, true, 2, 0, 0, 0},
      {"done", {{12, 0}}, false, false, true, 2, 0, 0, 0x2000},
      {"pending", {{12, 1}}, true, true, true, 2, 0, 0, 0x2000},
      {"flag 5", {{12, 5}, {12, 4}}, false, true, true, 2, 4, 4, 0},
      {"flag 4", {{12, 4}}, false, true, true, 2, 3, 4, 0},
      {"flag 3", {{12, 3}}, false, true, true, 2, 3, 3, 0},
      {"flag 2", {{12, 2}}, true, true, true, 2, 2, 2, 0},
      {"start only", {}, true, true, false, 0, 1, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags f;
    for (const auto& [quest, flag] : c.set) set_quest_flag(f, quest, flag, true);
    QuestFlags g;
    Quest12State r;
    quest12_init(r, f, g, c.start);
    EXPECT_EQ(r.open, c.open);
    EXPECT_EQ(r.seen, c.seen);
    EXPECT_EQ(r.stage, c.stage);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(test::quest_word(g, 12), c.game_word);
  }
}

TEST(Quest13Script, SeenToReward) {
  using S = QuestStep<Quest13State>;
  const auto ticks = [](std::int32_t count) {
    return test::count_true<Quest13State>(count, [](Quest13State& q) { return quest13_tick(q); });
  };
  const S kSteps[] = {
      {"seen",
       [](Quest13State& q, QuestWorld& w) {
         quest13_seen(q, w.flags);
         return 0;
       },
       0x0004, 1, 2, true, 0, 958, 0, 2},
      {"messages",
       [](Quest13State& q, QuestWorld& w) { return first(quest13_messages(q, w.flags, 176, 3)); },
       0x0004, 1, 2, false, 414, 958, 0, 2},
      {"complete",
       [](Quest13State& q, QuestWorld& w) { return quest13_complete(q, w.flags, true); }, 0x2006, 2,
       2, false, 1, 958, 0, 2},
      {"three ticks", ticks(3), 0x2006, 2, 2, false, 0, 958, 0, 2},
      {"fourth tick", ticks(1), 0x2006, 2, 2, false, 1, 958, 0, 2},
      {"three more", ticks(3), 0x2006, 2, 2, false, 0, 958, 0, 2},
      {"last tick", ticks(1), 0x2006, 2, 4, true, 0, 959, 0, 4},
      {"idle tick", ticks(1), 0x2006, 2, 4, false, 0, 959, 0, 4},
      {"messages pending",
       [](Quest13State& q, QuestWorld& w) { return first(quest13_messages(q, w.flags, 176, 3)); },
       0x2006, 2, 4, false, 427, 959, 0, 4},
      {"talk 427",
       [](Quest13State& q, QuestWorld& w) {
         quest13_talk(q, w.flags, w.game, 427, 3);
         return 0;
       },
       0x2005, 3, 13, true, 0, 3726, 0, 13, 0x2000},
      {"told messages",
       [](Quest13State& q, QuestWorld& w) {
         const MessagePairs pairs = quest13_messages(q, w.flags, 176, 3);
         return pairs.size() == 1 && pairs[0].flag == 0 ? pairs[0].message : -1;
       },
       0x2005, 3, 13, false, 427, 3726, 0, 13, 0x2000},
  };
  Quest13State q;
  QuestWorld world;
  test::run_quest_script<Quest13State>(13, q, world, kSteps);
}

TEST(Quest14Script, TombToReward) {
  using S = QuestStep<Quest14State>;
  const auto talk = [](std::int32_t npc, std::int32_t message) {
    return [npc, message](Quest14State& q, QuestWorld& w) {
      const Quest14Talk r = quest14_talk(q, w.flags, w.game, npc, message, true, 3);
      return (r.talked ? 4 : 0) + (r.done_now ? 2 : 0) + (r.q10_done ? 1 : 0);
    };
  };
  const auto messages = [](std::int32_t npc) {
    return [npc](Quest14State& q, QuestWorld& w) {
      return first(quest14_messages(q, w.flags, npc, false, 3));
    };
  };
  const S kSteps[] = {
      {"init",
       [](Quest14State& q, QuestWorld& w) {
         set_quest_flag(w.flags, 10, 9, true);
         quest14_init(q, w.flags);
         return quest_flag(w.flags, 10, 9);
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"level 46",
       [](Quest14State& q, QuestWorld& w) {
         quest14_level(q, w.flags, 40, 46, 3);
         return 0;
       },
       0x0004, 2, 1, true, 0, 960, 430, 1},
      {"intro 201 in state 2",
       [](Quest14State& q, QuestWorld& w) { return quest14_intro(q, w.flags, 201); }, 0x0004, 2, 1,
       false, 0, 960, 430, 1},
      {"talk 430", talk(201, 430), 0x0004, 2, 1, false, 0, 960, 430, 1},
      {"approach 201",
       [](Quest14State& q, QuestWorld& w) {
         quest14_approach(q, w.flags, 201);
         return 0;
       },
       0x0004, 2, 1, true, 0, 960, 430, 1},
      {"reveal",
       [](Quest14State& q, QuestWorld& w) {
         quest14_reveal(q, w.flags, true);
         return q.countdown;
       },
       0x0024, 3, 1, false, 9, 960, 430, 1},
      {"revealed messages", messages(251), 0x0024, 3, 1, false, 302, 960, 430, 1},
      {"intro 251", [](Quest14State& q, QuestWorld& w) { return quest14_intro(q, w.flags, 251); },
       0x0024, 3, 1, false, 1, 960, 430, 1},
      {"eight ticks",
       [](Quest14State& q, QuestWorld&) {
         std::int32_t trues = 0;
         for (int i = 0; i < 8; ++i) trues += quest14_tick(q) ? 1 : 0;
         return trues;
       },
       0x0024, 3, 1, false, 0, 960, 430, 1},
      {"ninth tick", [](Quest14State& q, QuestWorld&) { return quest14_tick(q); }, 0x0024, 3, 3,
       true, 0, 11030, 431, 3},
      {"talk 302", talk(251, 302), 0x202C, 4, 3, false, 6, 11030, 431, 3},
      {"talk 302 again", talk(251, 302), 0x202C, 4, 3, false, 0, 11030, 431, 3},
      {"approach 251",
       [](Quest14State& q, QuestWorld& w) {
         quest14_approach(q, w.flags, 251);
         return 0;
       },
       0x202C, 4, 4, true, 0, 964, 431, 4},
      {"log",
       [](Quest14State& q, QuestWorld& w) {
         const std::int32_t before = quest14_log(q, w.flags);
         set_quest_flag(w.flags, 7, 0, true);
         return before * 10 + quest14_log(q, w.flags);
       },
       0x202C, 4, 4, false, 5, 964, 431, 4},
      {"npc flag messages", messages(176), 0x202C, 4, 4, false, 445, 964, 431, 4},
      {"talk 445", talk(176, 445), 0x206C, 4, 4, false, 0, 964, 431, 4},
      {"messages after its flag", messages(176), 0x206C, 4, 4, false, 445, 964, 431, 4},
      {"intro 201", [](Quest14State& q, QuestWorld& w) { return quest14_intro(q, w.flags, 201); },
       0x206C, 4, 4, false, 1, 964, 431, 4},
      {"talk 442", talk(201, 442), 0x2074, 5, 4, false, 0, 964, 431, 4},
      {"approach 201 again",
       [](Quest14State& q, QuestWorld& w) {
         quest14_approach(q, w.flags, 201);
         return 0;
       },
       0x2074, 5, 6, true, 0, 966, 442, 6},
      {"messages 210", messages(210), 0x2074, 5, 6, false, 450, 966, 442, 6},
      {"talk 450", talk(210, 450), 0x2065, 5, 13, true, 0, 3726, 442, 13, 0x2000},
      {"rewarded messages", messages(198), 0x2065, 5, 13, false, 451, 3726, 442, 13, 0x2000},
  };
  Quest14State q;
  QuestWorld world;
  test::run_quest_script<Quest14State>(14, q, world, kSteps);
  EXPECT_EQ(q.rewarded, (UnitSet{3}));
}

TEST(Quest14, LevelRules) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool hinted;
    std::int32_t tomb, state, log_state;
    std::int32_t a, b;
    std::int32_t state_after, log_after;
    bool changed;
    std::uint16_t word;
  };
  const Case kCases[] = {
      {"level 46 when done", {0}, false, 0, 0, 0, 5, 46, 2, 1, true, 0x0001},
      {"level 46 hinted", {}, true, 0, 0, 0, 5, 46, 0, 0, false, 0},
      {"tomb", {}, false, 60, 0, 1, 5, 60, 2, 2, false, 0x0004},
      {"tomb in state 2", {}, false, 60, 2, 1, 5, 60, 2, 1, false, 0},
      {"level 73", {}, true, 0, 1, 0, 5, 73, 2, 2, false, 0x0004},
      {"level 73 in state 2", {}, true, 0, 2, 0, 5, 73, 2, 0, false, 0},
      {"outside 40-74", {}, false, 0, 0, 0, 5, 75, 0, 0, false, 0},
      {"below 40", {}, false, 0, 0, 0, 5, 39, 0, 0, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Quest14State q;
    q.hinted = c.hinted;
    q.tomb = c.tomb;
    q.state = c.state;
    q.log_state = c.log_state;
    q.rewarded = {3};
    QuestFlags flags = with(14, c.set);
    quest14_level(q, flags, c.a, c.b, 3);
    EXPECT_EQ(q.state, c.state_after);
    EXPECT_EQ(q.log_state, c.log_after);
    EXPECT_EQ(q.log_changed, c.changed);
    EXPECT_EQ(test::quest_word(flags, 14), c.word);
    EXPECT_EQ(q.rewarded, (UnitSet{3}));
  }
  Quest14State closed;
  closed.open = false;
  closed.rewarded = {3, 4, 3};
  QuestFlags flags;
  quest14_level(closed, flags, 40, 46, 3);
  EXPECT_EQ(closed.rewarded, (UnitSet{4}));
  EXPECT_EQ(closed.state, 0);

  struct Init {
    std::vector<std::int32_t> set;
    bool open;
    std::int32_t state, log_state;
  };
  const Init kInits[] = {{{}, true, 0, 0},  {{0}, false, 0, 0},   {{15}, false, 0, 0},
                         {{2}, true, 2, 1}, {{2, 3}, true, 5, 5}, {{2, 4}, true, 5, 6}};
  for (const Init& c : kInits) {
    QuestFlags f = with(14, c.set);
    set_quest_flag(f, 10, 0, true);
    Quest14State q;
    quest14_init(q, f);
    EXPECT_EQ(q.open, c.open);
    EXPECT_EQ(q.state, c.state);
    EXPECT_EQ(q.log_state, c.log_state);
    EXPECT_TRUE(q.q10_before && q.q10_pending);
  }
}

TEST(Act2Quests, SyncsAndSmallSteps) {
  const test::QuestFlagCase kCases[] = {
      {"quest 13 sync in state 1",
       13,
       {},
       [](QuestFlags& f) {
         Quest13State q;
         q.state = 1;
         quest13_sync(q, f);
       },
       0x0004},
      {"quest 13 sync with the reward pending",
       13,
       {1},
       [](QuestFlags& f) {
         Quest13State q;
         q.state = 1;
         quest13_sync(q, f);
       },
       0x0002},
      {"quest 14 sync in state 2",
       14,
       {},
       [](QuestFlags& f) {
         Quest14State q;
         q.state = 2;
         quest14_sync(q, f);
       },
       0x0004},
      {"quest 14 sync when done",
       14,
       {0},
       [](QuestFlags& f) {
         Quest14State q;
         q.state = 2;
         quest14_sync(q, f);
       },
       0x0001},
      {"quest 14 sync with the reward pending",
       14,
       {1},
       [](QuestFlags& f) {
         Quest14State q;
         q.state = 2;
         quest14_sync(q, f);
       },
       0x0002},
      {"quest 12 stage in state 2",
       12,
       {},
       [](QuestFlags& f) {
         Quest12State q;
         q.state = 2;
         quest12_stage(q, f);
       },
       0x0004},
      {"quest 12 sync, state 4 step 2",
       12,
       {},
       [](QuestFlags& f) {
         Quest12State q;
         q.state = 4;
         q.step = 2;
         quest12_sync(q, f);
       },
       0x0010},
      {"quest 12 missed",
       12,
       {},
       [](QuestFlags& f) {
         Quest12State q;
         quest12_complete(q, f, false);
       },
       0x4000},
      {"quest 11 sync in state 3",
       11,
       {},
       [](QuestFlags& f) {
         Quest11State q;
         q.state = 3;
         quest11_sync(q, f);
       },
       0x0014},
      {"quest 14 reveal, done",
       14,
       {0},
       [](QuestFlags& f) {
         Quest14State q;
         quest14_reveal(q, f, true);
       },
       0x0001},
  };
  test::run_flag_cases(kCases);

  Quest12State q;
  QuestFlags flags;
  quest12_begin(q, flags);
  EXPECT_EQ(q.state, 1);
  EXPECT_EQ(q.step, 1);
  EXPECT_TRUE(q.log_changed);
  Quest12State closed;
  closed.open = false;
  quest12_begin(closed, flags);
  EXPECT_EQ(closed.state, 0);
  EXPECT_TRUE(closed.seen && closed.new_stage);
  EXPECT_EQ(closed.stage, 2);
}

}  // namespace
}  // namespace krv::game
