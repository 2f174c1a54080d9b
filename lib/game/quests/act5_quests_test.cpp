// The fifth act's quest state machines and town greetings, run step by step.
#include "game/quests/act5_quests.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "support/quest_script.hpp"

namespace krv::game {
namespace {

using test::QuestStep;
using test::QuestWorld;

std::int32_t first(const MessagePairs& pairs) { return pairs.empty() ? 0 : pairs[0].message; }

// The single offered message when its flag byte is 0; -1 otherwise.
std::int32_t unflagged(const MessagePairs& pairs) {
  return pairs.size() == 1 && pairs[0].flag == 0 ? pairs[0].message : -1;
}

TEST(Act5Greetings, ListByVariantAndHeardMask) {
  struct Case {
    std::int32_t npc, variant, message;
  };
  const Case kCases[] = {
      {512, 7, 20014}, {512, 3, 20014}, {513, 4, 20039}, {513, 1, 20038}, {513, 0, 20037},
      {514, 6, 20054}, {514, 2, 20055}, {514, 7, 20053}, {515, 5, 20067}, {515, 3, 20066},
      {515, 4, 20065}, {520, 7, 20003}, {520, 2, 20003}, {511, 7, 0},     {521, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.npc * 100 + c.variant);
    const MessagePairs pairs = act5_greeting(0, c.npc, c.variant);
    EXPECT_EQ(first(pairs), c.message);
    if (c.message != 0) {
      EXPECT_EQ(pairs, (MessagePairs{{c.message, 1}}));
    }
  }
  struct Bit {
    std::int32_t npc, bit;
  };
  const Bit kBits[] = {{512, 30}, {513, 31}, {514, 32}, {515, 33}, {520, 34}, {511, -1}, {0, -1}};
  for (const Bit& c : kBits) {
    SCOPED_TRACE(c.npc);
    EXPECT_EQ(act5_npc_bit(c.npc), c.bit);
    if (c.bit < 0) continue;
    const std::uint64_t mask = std::uint64_t{1} << c.bit;
    EXPECT_TRUE(act5_heard(mask, c.npc));
    EXPECT_FALSE(act5_heard(~mask, c.npc));
    EXPECT_TRUE(act5_greeting(mask, c.npc, 0).empty());
  }

  std::uint64_t mask = 0;
  EXPECT_TRUE(act5_greeting_heard(mask, 513, 20038));
  EXPECT_EQ(mask, std::uint64_t{1} << 31);
  EXPECT_TRUE(act5_greeting_heard(mask, 513, 20038));
  EXPECT_FALSE(act5_greeting_heard(mask, 514, 20053));
  EXPECT_EQ(mask, (std::uint64_t{1} << 31) | (std::uint64_t{1} << 32));
  EXPECT_FALSE(act5_greeting_heard(mask, 512, 20037));  // another npc's greeting
  EXPECT_FALSE(act5_greeting_heard(mask, 511, 20014));
  EXPECT_FALSE(act5_greeting_heard(mask, 520, 20004));
  EXPECT_EQ(mask, (std::uint64_t{1} << 31) | (std::uint64_t{1} << 32));
  EXPECT_FALSE(act5_greeting_heard(mask, 520, 20003));
  EXPECT_TRUE(act5_heard(mask, 520));
}

TEST(Quest35Script, StartToReward) {
  using S = QuestStep<Quest35State>;
  const S kSteps[] = {
      {"init with start",
       [](Quest35State& q, QuestWorld& w) {
         quest35_init(q, w.flags, true);
         return 0;
       },
       0, 1, 0, false, 0, 0, 0, -1},
      {"intro", [](Quest35State& q, QuestWorld& w) { return quest35_intro(q, w.flags, 511); }, 0, 1,
       0, false, 1, 0, 0, -1},
      {"talk 20077",
       [](Quest35State& q, QuestWorld& w) { return quest35_talk(q, w.flags, 511, 20077); }, 0x0004,
       2, 0, false, 0, 0, 0, -1},
      {"approach",
       [](Quest35State& q, QuestWorld&) {
         quest35_approach(q, 511);
         return 0;
       },
       0x0004, 2, 1, true, 0, 22619, 20077, 1},
      {"from town",
       [](Quest35State& q, QuestWorld& w) {
         quest35_level(q, w.flags, 109, 5);
         return 0;
       },
       0x000C, 3, 1, false, 0, 22619, 20077, 1},
      {"level 111 in state 3",
       [](Quest35State& q, QuestWorld& w) {
         quest35_level(q, w.flags, 5, 111);
         return 0;
       },
       0x000C, 3, 1, false, 0, 22619, 20077, 1},
      {"complete",
       [](Quest35State& q, QuestWorld& w) {
         quest35_complete(q, w.flags, true);
         return 0;
       },
       0x200E, 3, 3, true, 0, 22621, 20077, 3},
      {"log", [](Quest35State& q, QuestWorld& w) { return quest35_log(q, w.flags); }, 0x200E, 3, 3,
       false, 3, 22621, 20077, 3},
      {"intro pending",
       [](Quest35State& q, QuestWorld& w) { return quest35_intro(q, w.flags, 511); }, 0x200E, 3, 3,
       false, 1, 22621, 20077, 3},
      {"talk 20090",
       [](Quest35State& q, QuestWorld& w) { return quest35_talk(q, w.flags, 511, 20090); }, 0x2022,
       5, 13, true, 1, 3726, 0, 13},
      {"log rewarded", [](Quest35State& q, QuestWorld& w) { return quest35_log(q, w.flags); },
       0x2022, 5, 13, false, 4, 3726, 0, 13},
      {"approach with the notice",
       [](Quest35State& q, QuestWorld&) {
         quest35_approach(q, 511);
         return 0;
       },
       0x2022, 5, 4, true, 0, 21786, 20090, 4},
      {"intro after", [](Quest35State& q, QuestWorld& w) { return quest35_intro(q, w.flags, 511); },
       0x2022, 5, 4, false, 0, 21786, 20090, 4},
      {"talk 20090 again",
       [](Quest35State& q, QuestWorld& w) { return quest35_talk(q, w.flags, 511, 20090); }, 0x2022,
       5, 4, false, 0, 21786, 20090, 4},
  };
  Quest35State q;
  QuestWorld world;
  test::run_quest_script<Quest35State>(35, q, world, kSteps);
}

TEST(Quest35, InitAndMissedCompletion) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool start;
    bool open;
    std::int32_t state, log_state;
  };
  const Case kCases[] = {
      {"fresh", {}, false, true, 0, 0},      {"fresh, start", {}, true, true, 1, 0},
      {"done", {0}, true, false, 0, 5},      {"pending before", {15}, true, false, 0, 5},
      {"pending", {1, 4}, true, true, 0, 5}, {"flag 4", {2, 3, 4}, true, true, 3, 2},
      {"flag 3", {2, 3}, true, true, 3, 1},  {"flag 2", {2}, true, true, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags;
    for (const std::int32_t f : c.set) set_quest_flag(flags, 35, f, true);
    Quest35State q;
    quest35_init(q, flags, c.start);
    EXPECT_EQ(q.open, c.open);
    EXPECT_EQ(q.state, c.state);
    EXPECT_EQ(q.log_state, c.log_state);
  }
  Quest35State q;
  QuestFlags flags;
  quest35_complete(q, flags, false);
  EXPECT_EQ(test::quest_word(flags, 35), 0x4000);
  EXPECT_EQ(quest35_log(q, flags), 12);
  q.open = false;
  EXPECT_EQ(quest35_log(q, flags), 0);
}

Quest36State quest36_with_total(std::int32_t total) {
  Quest36State q;
  q.total = total;
  return q;
}

TEST(Quest36Script, ThreeSlotsToReward) {
  using S = QuestStep<Quest36State>;
  const auto slot = [](std::int32_t a) {
    return [a](Quest36State& q, QuestWorld&) { return quest36_slot(q, a, 20); };
  };
  const auto talk = [](std::int32_t message) {
    return [message](Quest36State& q, QuestWorld& w) {
      const Quest36Talk r = quest36_talk(q, w.flags, 515, message);
      return r.answer * 2 + (r.done_now ? 1 : 0);
    };
  };
  const S kSteps[] = {
      {"init",
       [](Quest36State& q, QuestWorld& w) {
         set_quest_flag(w.flags, 36, 4, true);
         quest36_init(q, w.flags);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"talk 20096", talk(20096), 0x0004, 2, 0, false, 0, 0, 0, -1},
      {"approach with the notice",
       [](Quest36State& q, QuestWorld&) {
         q.notice = true;
         quest36_approach(q, 515);
         return 0;
       },
       0x0004, 2, 1, true, 0, 22623, 20096, 1},
      {"first slot", slot(10), 0x0004, 2, 1, false, 0, 22623, 20096, 1},
      {"same pair", slot(10), 0x0004, 2, 1, false, -1, 22623, 20096, 1},
      {"second slot", slot(11), 0x0004, 2, 1, false, 1, 22623, 20096, 1},
      {"third slot", slot(12), 0x0004, 2, 1, false, 2, 22623, 20096, 1},
      {"no slot left", slot(13), 0x0004, 2, 1, false, -1, 22623, 20096, 1},
      {"remaining", [](Quest36State& q, QuestWorld&) { return quest36_remaining(q); }, 0x0004, 2, 1,
       false, 12, 22623, 20096, 1},
      {"level 111",
       [](Quest36State& q, QuestWorld& w) {
         quest36_level(q, w.flags, 5, 111);
         return 0;
       },
       0x000C, 3, 1, false, 0, 22623, 20096, 1},
      {"twelve added",
       [](Quest36State& q, QuestWorld& w) {
         const std::vector<std::int32_t> units = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
         quest36_add(q, w.flags, units);
         return q.added;
       },
       0x000C, 3, 1, false, 12, 22623, 20096, 1},
      {"slot done outside the three",
       [](Quest36State& q, QuestWorld& w) {
         quest36_slot_done(q, w.flags, 3);
         quest36_slot_done(q, w.flags, -1);
         return 0;
       },
       0x000C, 3, 1, false, 0, 22623, 20096, 1},
      {"slot done",
       [](Quest36State& q, QuestWorld& w) {
         quest36_slot_done(q, w.flags, 0);
         return 0;
       },
       0x208E, 3, 3, true, 0, 22625, 20096, 3},
      {"messages pending",
       [](Quest36State& q, QuestWorld& w) { return first(quest36_messages(q, w.flags, 515)); },
       0x208E, 3, 3, false, 20110, 22625, 20096, 3},
      {"intro pending",
       [](Quest36State& q, QuestWorld& w) { return quest36_intro(q, w.flags, 515); }, 0x208E, 3, 3,
       false, 1, 22625, 20096, 3},
      {"talk 20110", talk(20110), 0x2001, 5, 13, false, 3, 3726, 0, 13},
      {"talk 20110 again", talk(20110), 0x2001, 5, 13, false, 0, 3726, 0, 13},
  };
  Quest36State q = quest36_with_total(12);
  QuestWorld world;
  test::run_quest_script<Quest36State>(36, q, world, kSteps);
  EXPECT_TRUE(q.slots[0].done);
  EXPECT_EQ(q.slots[2].a, 12);
}

TEST(Quest36, MembersAndSlotOutcomes) {
  {
    SCOPED_TRACE("members fill a slot; the fifth found misses the quest");
    Quest36State q;
    QuestFlags flags;
    q.slots[1].members = {40, 41, 42, 43, 44};
    for (const std::int32_t m : {40, 41, 42, 43}) quest36_member(q, flags, m);
    EXPECT_EQ(q.found, 4);
    EXPECT_EQ(q.slots[1].count, 4);
    EXPECT_FALSE(q.slots[1].full);
    EXPECT_EQ(q.log_state, 0);
    quest36_member(q, flags, 44);
    EXPECT_TRUE(q.slots[1].full);
    EXPECT_EQ(q.log_state, 12);
    EXPECT_TRUE(q.log_changed);
    EXPECT_EQ(test::quest_word(flags, 36), 0x4000);
    EXPECT_EQ(quest36_slot_of(q, 44), 1);
    EXPECT_EQ(quest36_slot_of(q, 45), -1);
  }
  {
    SCOPED_TRACE("a seen member is not found again");
    Quest36State q;
    QuestFlags flags;
    const std::vector<std::int32_t> units = {7};
    quest36_add(q, flags, units);
    quest36_member(q, flags, 7);
    EXPECT_EQ(q.found, 0);
    EXPECT_EQ(q.added, 1);
  }
  {
    SCOPED_TRACE("slot counts only for slots 0-2");
    Quest36State q;
    for (int i = 0; i < 5; ++i) quest36_slot_count(q, 2);
    EXPECT_TRUE(q.slots[2].full);
    const Quest36State before = q;
    quest36_slot_count(q, 3);
    quest36_slot_count(q, -1);
    quest36_slot_count(q, 2147483647);
    EXPECT_EQ(q.slots[0].count + q.slots[1].count, before.slots[0].count + before.slots[1].count);
    EXPECT_EQ(q.slots[2].count, 5);
  }
  struct Done {
    const char* name;
    std::int32_t total, found, added, slots_used;
    std::uint16_t word;
    std::int32_t log_state;
  };
  const Done kDone[] = {
      {"all in, 15 added", 15, 0, 15, 3, 0x2022, 3},
      {"all in, 14 added", 15, 1, 14, 3, 0x2042, 3},
      {"all in, too few added", 11, 0, 11, 3, 0x4000, 0},
      {"more to come", 15, 0, 5, 3, 0x0010, 2},
      {"slots left", 15, 0, 15, 2, 0x0010, 2},
  };
  for (const Done& c : kDone) {
    SCOPED_TRACE(c.name);
    Quest36State q = quest36_with_total(c.total);
    q.found = c.found;
    q.added = c.added;
    for (std::int32_t i = 0; i < c.slots_used; ++i)
      q.slots[static_cast<std::size_t>(i)].used = true;
    QuestFlags flags;
    quest36_slot_done(q, flags, 1);
    EXPECT_EQ(test::quest_word(flags, 36), c.word);
    EXPECT_EQ(q.log_state, c.log_state);
  }
  Quest36State big = quest36_with_total(2147483647);
  big.found = -2147483647 - 1;
  EXPECT_EQ(quest36_remaining(big), 2147483647);
  Quest36State none = quest36_with_total(-5);
  for (auto& s : none.slots) s.used = true;
  EXPECT_EQ(quest36_remaining(none), 0);
}

TEST(Quest37Script, GiftToMark) {
  using S = QuestStep<Quest37State>;
  const S kSteps[] = {
      {"init",
       [](Quest37State& q, QuestWorld& w) {
         quest37_init(q, w.flags, false);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"level 112",
       [](Quest37State& q, QuestWorld& w) {
         quest37_level(q, w.flags, 5, 112);
         return q.state_changed;
       },
       0, 1, 0, false, 1, 0, 0, -1},
      {"intro",
       [](Quest37State& q, QuestWorld& w) { return quest37_intro(q, w.flags, 513, false); }, 0, 1,
       0, false, 1, 0, 0, -1},
      {"level 113",
       [](Quest37State& q, QuestWorld& w) {
         quest37_level(q, w.flags, 5, 113);
         return 0;
       },
       0x0008, 3, 1, true, 0, 22628, 20116, 1},
      {"approach with the notice",
       [](Quest37State& q, QuestWorld&) {
         q.intro_heard = true;
         q.notice = true;
         quest37_approach(q, 513);
         return 0;
       },
       0x0008, 3, 4, true, 0, 22630, 20116, 4},
      {"messages in state 3",
       [](Quest37State& q, QuestWorld& w) {
         return first(quest37_messages(q, w.flags, 513, false));
       },
       0x0008, 3, 4, false, 20122, 22630, 20116, 4},
      {"advance",
       [](Quest37State& q, QuestWorld&) {
         quest37_advance(q);
         return 0;
       },
       0x0008, 4, 4, false, 0, 22630, 20116, 4},
      {"messages in state 4",
       [](Quest37State& q, QuestWorld& w) {
         return first(quest37_messages(q, w.flags, 513, false));
       },
       0x0008, 4, 4, false, 20127, 22630, 20116, 4},
      {"messages in state 4, busy",
       [](Quest37State& q, QuestWorld& w) {
         return first(quest37_messages(q, w.flags, 513, true));
       },
       0x0008, 4, 4, false, 0, 22630, 20116, 4},
      {"log busy", [](Quest37State& q, QuestWorld& w) { return quest37_log(q, w.flags, true); },
       0x0008, 4, 4, false, 4, 22630, 20116, 4},
      {"complete, not eligible",
       [](Quest37State& q, QuestWorld& w) { return quest37_complete(q, w.flags, false); }, 0x0008,
       4, 4, false, 0, 22630, 20116, 4},
      {"complete",
       [](Quest37State& q, QuestWorld& w) { return quest37_complete(q, w.flags, true); }, 0x200A, 5,
       5, true, 1, 22631, 20116, 5},
      {"complete again",
       [](Quest37State& q, QuestWorld& w) { return quest37_complete(q, w.flags, true); }, 0x200A, 5,
       5, false, 0, 22631, 20116, 5},
      {"log pending", [](Quest37State& q, QuestWorld& w) { return quest37_log(q, w.flags, false); },
       0x200A, 5, 5, false, 5, 22631, 20116, 5},
      {"pulse a twice",
       [](Quest37State& q, QuestWorld&) {
         const bool a1 = quest37_pulse_a(q);
         const bool a2 = quest37_pulse_a(q);
         return (a1 ? 2 : 0) + (a2 ? 1 : 0);
       },
       0x200A, 5, 5, false, 1, 22631, 20116, 5},
      {"pulse b three times",
       [](Quest37State& q, QuestWorld&) {
         const std::int32_t b1 = quest37_pulse_b(q);
         const std::int32_t b2 = quest37_pulse_b(q);
         const std::int32_t b3 = quest37_pulse_b(q);
         return b1 * 100 + b2 * 10 + b3;
       },
       0x200A, 5, 5, false, 120, 22631, 20116, 5},
      {"messages pending, npc 512",
       [](Quest37State& q, QuestWorld& w) {
         return first(quest37_messages(q, w.flags, 512, false));
       },
       0x200A, 5, 5, false, 20136, 22631, 20116, 5},
      {"mark 7 without flag 8",
       [](Quest37State& q, QuestWorld& w) { return quest37_mark7(q, w.flags); }, 0x200A, 5, 5,
       false, 0, 22631, 20116, 5},
      {"mark 7",
       [](Quest37State& q, QuestWorld& w) {
         set_quest_flag(w.flags, 37, 8, true);
         return quest37_mark7(q, w.flags);
       },
       0x218A, 5, 5, false, 1, 22631, 20116, 5},
      {"log with flag 8",
       [](Quest37State& q, QuestWorld& w) { return quest37_log(q, w.flags, false); }, 0x218A, 5, 5,
       false, 6, 22631, 20116, 5},
      {"messages 513 with flag 8",
       [](Quest37State& q, QuestWorld& w) {
         return first(quest37_messages(q, w.flags, 513, false));
       },
       0x218A, 5, 5, false, 0, 22631, 20116, 5},
  };
  Quest37State q;
  QuestWorld world;
  test::run_quest_script<Quest37State>(37, q, world, kSteps);
  EXPECT_EQ(q.given, -1);
  EXPECT_EQ(q.stage, 1);
  EXPECT_FALSE(q.pulse);
}

TEST(Quest37, LevelsInitAndQuest38Closing) {
  Quest37State q;
  QuestFlags flags;
  quest37_level(q, flags, 5, 122);
  EXPECT_EQ(q.state, 6);
  EXPECT_EQ(q.stage, 2);
  EXPECT_EQ(test::quest_word(flags, 37), 0x4000);
  quest37_close_38(q, flags, true);
  EXPECT_TRUE(quest_flag(flags, 38, 14));

  struct Case {
    const char* name;
    std::vector<std::int32_t> set;
    bool given_before;
    bool open;
    std::int32_t state, log_state, stage;
  };
  const Case kCases[] = {
      {"fresh", {}, false, true, 0, 0, 0},   {"given before", {}, true, true, 3, 4, 0},
      {"done", {0}, true, false, 0, 0, 2},   {"flag 3", {2, 3}, false, true, 3, 1, 0},
      {"flag 2", {2}, false, true, 2, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags f;
    for (const std::int32_t n : c.set) set_quest_flag(f, 37, n, true);
    Quest37State r;
    quest37_init(r, f, c.given_before);
    EXPECT_EQ(r.open, c.open);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.log_state, c.log_state);
    EXPECT_EQ(r.stage, c.stage);
  }

  // From town in state 2: state 3 and the first progress flag.
  Quest37State town;
  town.state = 2;
  QuestFlags f;
  quest37_level(town, f, 109, 5);
  EXPECT_EQ(town.state, 3);
  EXPECT_EQ(town.log_state, 1);
  EXPECT_EQ(test::quest_word(f, 37), 0x0008);
}

TEST(Quest38Script, RescueToReward) {
  using S = QuestStep<Quest38State>;
  const S kSteps[] = {
      {"init",
       [](Quest38State& q, QuestWorld& w) {
         quest38_init(q, w.flags);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"messages before quest 37",
       [](Quest38State& q, QuestWorld& w) { return first(quest38_messages(q, w.flags, 512)); }, 0,
       0, 0, false, 0, 0, 0, -1},
      {"talk 20137",
       [](Quest38State& q, QuestWorld& w) {
         set_quest_flag(w.flags, 37, 1, true);
         return quest38_talk(q, w.flags, 512, 20137);
       },
       0x0004, 2, 0, false, 0, 0, 0, -1},
      {"approach", [](Quest38State& q, QuestWorld&) { return quest38_approach(q, 512); }, 0x0004, 2,
       1, true, 1, 22634, 20137, 1},
      {"approach again", [](Quest38State& q, QuestWorld&) { return quest38_approach(q, 512); },
       0x0004, 2, 1, false, 0, 22634, 20137, 1},
      {"from town",
       [](Quest38State& q, QuestWorld& w) {
         quest38_level(q, w.flags, 109, 5);
         return 0;
       },
       0x000C, 3, 1, false, 0, 22634, 20137, 1},
      {"level 121",
       [](Quest38State& q, QuestWorld& w) {
         quest38_level(q, w.flags, 5, 121);
         return 0;
       },
       0x000C, 3, 2, true, 0, 21787, 20137, 2},
      {"log", [](Quest38State& q, QuestWorld& w) { return quest38_log(q, w.flags); }, 0x000C, 3, 2,
       false, 2, 21787, 20137, 2},
      {"complete",
       [](Quest38State& q, QuestWorld& w) { return quest38_complete(q, w.flags, true); }, 0x200E, 4,
       2, false, 1, 21787, 20137, 2},
      {"complete again",
       [](Quest38State& q, QuestWorld& w) { return quest38_complete(q, w.flags, true); }, 0x200E, 4,
       2, false, 0, 21787, 20137, 2},
      {"log pending", [](Quest38State& q, QuestWorld& w) { return quest38_log(q, w.flags); },
       0x200E, 4, 2, false, 4, 21787, 20137, 2},
      {"messages pending",
       [](Quest38State& q, QuestWorld& w) { return first(quest38_messages(q, w.flags, 512)); },
       0x200E, 4, 2, false, 20148, 21787, 20137, 2},
      {"talk 20148",
       [](Quest38State& q, QuestWorld& w) { return quest38_talk(q, w.flags, 512, 20148); }, 0x201E,
       5, 2, true, 1, 21787, 20137, 2},
      {"log with flag 4", [](Quest38State& q, QuestWorld& w) { return quest38_log(q, w.flags); },
       0x201E, 5, 2, false, 5, 21787, 20137, 2},
      {"messages with flag 4",
       [](Quest38State& q, QuestWorld& w) { return unflagged(quest38_messages(q, w.flags, 512)); },
       0x201E, 5, 2, false, 20148, 21787, 20137, 2},
      {"intro with flag 4",
       [](Quest38State& q, QuestWorld& w) { return quest38_intro(q, w.flags, 512); }, 0x201E, 5, 2,
       false, 0, 21787, 20137, 2},
  };
  Quest38State q;
  QuestWorld world;
  test::run_quest_script<Quest38State>(38, q, world, kSteps);
}

TEST(Quest38, CompletionWithoutQuest37AndInit) {
  Quest38State q;
  QuestFlags flags;
  EXPECT_TRUE(quest38_complete(q, flags, true));
  EXPECT_EQ(test::quest_word(flags, 38), 0x4000);
  EXPECT_EQ(quest38_log(q, flags), 12);
  Quest38State closed;
  closed.open = false;
  EXPECT_FALSE(quest38_complete(closed, flags, true));

  Quest38State in_one;
  in_one.state = 1;
  QuestFlags f;
  EXPECT_FALSE(quest38_intro(in_one, f, 512));
  set_quest_flag(f, 37, 0, true);
  EXPECT_TRUE(quest38_intro(in_one, f, 512));
  EXPECT_EQ(first(quest38_messages(in_one, f, 512)), 20137);

  QuestFlags f3;
  set_quest_flag(f3, 38, 3, true);
  Quest38State r;
  quest38_init(r, f3);
  EXPECT_TRUE(r.ready && r.log_changed);
  EXPECT_EQ(r.state, 3);
  EXPECT_EQ(r.log_state, 2);
  QuestFlags f0;
  set_quest_flag(f0, 38, 15, true);
  Quest38State r0;
  quest38_init(r0, f0);
  EXPECT_FALSE(r0.open);
  EXPECT_EQ(r0.state, 5);
}

TEST(Quest39Script, PlacesHitsAndFinds) {
  using S = QuestStep<Quest39State>;
  const auto find = [](std::int32_t place) {
    return [place](Quest39State& q, QuestWorld&) { return quest39_find(q, place); };
  };
  const auto hit = [](std::int32_t place) {
    return [place](Quest39State& q, QuestWorld&) { return quest39_hit(q, place); };
  };
  const auto tick = [](Quest39State& q, QuestWorld&) { return quest39_tick(q); };
  const S kSteps[] = {
      {"init",
       [](Quest39State& q, QuestWorld& w) {
         quest39_init(q, w.flags);
         return 0;
       },
       0, 0, 0, false, 0, 0, 0, -1},
      {"talk 20153 in state 1",
       [](Quest39State& q, QuestWorld& w) {
         q.state = 1;
         return quest39_talk(q, w.flags, 515, 20153, 100, 2);
       },
       0x0004, 2, 1, true, 0, 22638, 20153, 1},
      {"from town",
       [](Quest39State& q, QuestWorld& w) {
         quest39_level(q, w.flags, 109, 5, 100, 2);
         return 0;
       },
       0x000C, 3, 1, false, 0, 22638, 20153, 1},
      {"mountaintop",
       [](Quest39State& q, QuestWorld& w) {
         quest39_level(q, w.flags, 5, 120, 100, 2);
         return 0;
       },
       0x000C, 3, 2, true, 0, 22639, 20153, 2},
      {"talk 20002",
       [](Quest39State& q, QuestWorld& w) { return quest39_talk(q, w.flags, 537, 20002, 100, 2); },
       0x000C, 3, 3, true, 1, 22640, 20002, 3},
      {"prepare", [](Quest39State& q, QuestWorld&) { return quest39_prepare(q); }, 0x000C, 3, 3,
       false, 1, 22640, 20002, 3},
      {"prepare again", [](Quest39State& q, QuestWorld&) { return quest39_prepare(q); }, 0x000C, 3,
       3, false, 0, 22640, 20002, 3},
      {"hit 0", hit(0), 0x000C, 3, 3, false, 1, 22640, 20002, 3},
      {"hit 2", hit(2), 0x000C, 3, 3, false, 1, 22640, 20002, 3},
      {"hit outside the places", hit(3), 0x000C, 3, 3, false, 0, 22640, 20002, 3},
      {"take hits",
       [](Quest39State& q, QuestWorld&) {
         const std::array<bool, 3> hits = quest39_take_hits(q);
         return (hits[0] ? 4 : 0) + (hits[1] ? 2 : 0) + (hits[2] ? 1 : 0);
       },
       0x000C, 3, 3, false, 5, 22640, 20002, 3},
      {"find 1", find(1), 0x000C, 3, 3, false, 45, 22640, 20002, 3},
      {"find 1 again", find(1), 0x000C, 3, 3, false, -1, 22640, 20002, 3},
      {"find 0", find(0), 0x000C, 3, 3, false, 43, 22640, 20002, 3},
      {"find 2", find(2), 0x000C, 3, 3, false, 44, 22640, 20002, 3},
      {"find outside the places", find(5), 0x000C, 3, 3, false, -1, 22640, 20002, 3},
      {"tick", tick, 0x000C, 3, 3, false, 0, 22640, 20002, 3},
      {"tick", tick, 0x000C, 3, 3, false, 0, 22640, 20002, 3},
      {"last tick", tick, 0x000C, 5, 13, true, 1, 3726, 0, 13},
      {"tick after", tick, 0x000C, 5, 13, false, 0, 3726, 0, 13},
      {"complete",
       [](Quest39State& q, QuestWorld& w) { return quest39_complete(q, w.flags, true, 100, 2); },
       0x200D, 5, 13, false, 1, 3726, 0, 13},
      {"done", [](Quest39State& q, QuestWorld& w) { return quest39_done(q, w.flags); }, 0x200D, 5,
       13, false, 1, 3726, 0, 13},
      {"messages 511",
       [](Quest39State& q, QuestWorld& w) { return first(quest39_messages(q, w.flags, 511)); },
       0x200D, 5, 13, false, 20167, 3726, 0, 13},
      {"talk 20167",
       [](Quest39State& q, QuestWorld& w) { return quest39_talk(q, w.flags, 511, 20167, 100, 2); },
       0x202D, 5, 13, false, 0, 3726, 0, 13},
      {"messages 511 heard",
       [](Quest39State& q, QuestWorld& w) { return unflagged(quest39_messages(q, w.flags, 511)); },
       0x202D, 5, 13, false, 20167, 3726, 0, 13},
      {"reset after winning", [](Quest39State& q, QuestWorld&) { return quest39_reset(q); }, 0x202D,
       5, 13, false, 0, 3726, 0, 13},
  };
  Quest39State q;
  QuestWorld world;
  test::run_quest_script<Quest39State>(39, q, world, kSteps);
  EXPECT_EQ(q.places, (std::array<std::int32_t, 3>{4, 4, 4}));
  EXPECT_TRUE(q.closed && q.won && q.talked);
}

TEST(Quest39, BlockersResetAndCounts) {
  Quest39State q;
  EXPECT_TRUE(quest39_prepare(q));
  EXPECT_EQ(q.places, (std::array<std::int32_t, 3>{3, 3, 3}));
  EXPECT_TRUE(quest39_reset(q));
  EXPECT_EQ(q.blockers, 1);
  EXPECT_EQ(q.places, (std::array<std::int32_t, 3>{}));
  EXPECT_FALSE(q.armed_a || q.armed_b);
  EXPECT_FALSE(quest39_hit(q, 0));
  EXPECT_TRUE(quest39_prepare(q));  // phase went back to 0
  EXPECT_FALSE(quest39_hit(q, 1));  // blocked
  quest39_unblock(q);
  EXPECT_EQ(q.blockers, 0);
  EXPECT_TRUE(quest39_hit(q, 1));
  EXPECT_TRUE(quest39_clear(q));
  EXPECT_EQ(q.blockers, 0);
  EXPECT_EQ(quest39_take_hits(q), (std::array<bool, 3>{}));
  EXPECT_FALSE(q.any_hit);

  struct Count {
    std::int32_t have, need;
    bool reached;
  };
  const Count kCounts[] = {
      {60, 2, true},
      {59, 2, false},
      {20, 0, true},
      {0, -1, true},
      {std::numeric_limits<std::int32_t>::max(), 107374181, true},
      {std::numeric_limits<std::int32_t>::max(), 107374182, false},
      {0, std::numeric_limits<std::int32_t>::min(), true},
      {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), false}};
  for (const Count& c : kCounts) {
    SCOPED_TRACE(c.have);
    QuestFlags flags;
    Quest39State r;
    EXPECT_EQ(quest39_complete(r, flags, true, c.have, c.need), c.reached);
    EXPECT_EQ(test::quest_word(flags, 39), c.reached ? 0x2001 : 0x4000);
  }
}

TEST(Quest40Script, StartToMessages) {
  using S = QuestStep<Quest40State>;
  const auto messages = [](std::int32_t npc) {
    return
        [npc](Quest40State& q, QuestWorld& w) { return first(quest40_messages(q, w.flags, npc)); };
  };
  const auto heard = [](std::int32_t npc, std::int32_t message) {
    return [npc, message](Quest40State& q, QuestWorld& w) {
      quest40_heard(q, w.flags, npc, message);
      return 0;
    };
  };
  const S kSteps[] = {
      {"init", [](Quest40State& q, QuestWorld& w) { return quest40_init(q, w.flags); }, 0, 0, 0,
       false, 0, 0, 0, -1},
      {"start",
       [](Quest40State& q, QuestWorld& w) {
         quest40_start(q, w.flags, true);
         return 0;
       },
       0x0004, 2, 1, true, 0, 21792, 20169, 1},
      {"from town",
       [](Quest40State& q, QuestWorld& w) {
         quest40_level(q, w.flags, 109, 5);
         return 0;
       },
       0x000C, 3, 1, false, 0, 21792, 20169, 1},
      {"level 131",
       [](Quest40State& q, QuestWorld& w) {
         quest40_level(q, w.flags, 5, 131);
         return 0;
       },
       0x000C, 3, 2, true, 0, 21881, 20169, 2},
      {"messages in state 3", messages(511), 0x000C, 3, 2, false, 20171, 21881, 20169, 2},
      {"complete",
       [](Quest40State& q, QuestWorld& w) { return quest40_complete(q, w.flags, true); }, 0x200D, 3,
       2, false, 1, 3726, 0, 13},
      {"messages 511 done", messages(511), 0x200D, 3, 2, false, 20178, 3726, 0, 13},
      {"intro 511", [](Quest40State& q, QuestWorld& w) { return quest40_intro(q, w.flags, 511); },
       0x200D, 3, 2, false, 1, 3726, 0, 13},
      {"heard 20178", heard(511, 20178), 0x201D, 3, 2, false, 0, 3726, 0, 13},
      {"heard by the wrong npc", heard(512, 20178), 0x201D, 3, 2, false, 0, 3726, 0, 13},
      {"messages 511 heard",
       [](Quest40State& q, QuestWorld& w) { return unflagged(quest40_messages(q, w.flags, 511)); },
       0x201D, 3, 2, false, 20178, 3726, 0, 13},
      {"messages 520", messages(520), 0x201D, 3, 2, false, 20177, 3726, 0, 13},
      {"heard 20177", heard(520, 20177), 0x203D, 3, 2, false, 0, 3726, 0, 13},
      {"messages 520 heard",
       [](Quest40State& q, QuestWorld& w) { return unflagged(quest40_messages(q, w.flags, 520)); },
       0x203D, 3, 2, false, 20177, 3726, 0, 13},
      {"messages 521", messages(521), 0x203D, 3, 2, false, 20175, 3726, 0, 13},
      {"intro 520", [](Quest40State& q, QuestWorld& w) { return quest40_intro(q, w.flags, 520); },
       0x203D, 3, 2, false, 0, 3726, 0, 13},
  };
  Quest40State q;
  QuestWorld world;
  test::run_quest_script<Quest40State>(40, q, world, kSteps);
}

TEST(Quest40, HeardOnlyWhileDoneNowAndInit) {
  Quest40State q;
  QuestFlags flags;
  set_quest_flag(flags, 40, 0, true);
  set_quest_flag(flags, 40, 4, true);
  EXPECT_EQ(first(quest40_messages(q, flags, 511)),
            0);  // heard, not done in this game
  set_quest_flag(flags, 40, 13, true);
  EXPECT_EQ(first(quest40_messages(q, flags, 511)), 20178);
  EXPECT_EQ(first(quest40_messages(q, flags, 514)), 0);

  QuestFlags done;
  set_quest_flag(done, 40, 0, true);
  Quest40State r;
  EXPECT_TRUE(quest40_init(r, done));
  EXPECT_FALSE(r.open);
  EXPECT_EQ(test::quest_word(done, 40), 0x0401);
  EXPECT_EQ(first(quest40_messages(r, done, 520)), 0);
  EXPECT_FALSE(quest40_complete(r, done, true));

  QuestFlags two;
  set_quest_flag(two, 40, 2, true);
  Quest40State s;
  EXPECT_FALSE(quest40_init(s, two));
  EXPECT_TRUE(s.started);
  EXPECT_EQ(s.state, 3);
  EXPECT_EQ(s.log_state, 1);
  QuestFlags missed;
  Quest40State m;
  EXPECT_FALSE(quest40_complete(m, missed, false));
  EXPECT_EQ(test::quest_word(missed, 40), 0x4000);
}

TEST(Act5Quests, CompletionFlagsAndSyncs) {
  const test::QuestFlagCase kCases[] = {
      {"quest 36 complete, 15 added",
       36,
       {},
       [](QuestFlags& f) {
         Quest36State q;
         q.added = 15;
         quest36_complete(q, f);
       },
       0x2022},
      {"quest 36 complete, 3 added",
       36,
       {},
       [](QuestFlags& f) {
         Quest36State q;
         q.added = 3;
         quest36_complete(q, f);
       },
       0x2082},
      {"quest 36 complete, reward pending",
       36,
       {1},
       [](QuestFlags& f) {
         Quest36State q;
         quest36_complete(q, f);
       },
       0x0002},
      {"quest 36 missed when done now",
       36,
       {13},
       [](QuestFlags& f) {
         Quest36State q;
         quest36_missed(q, f);
       },
       0x2000},
      {"quest 40 sync not ok",
       40,
       {},
       [](QuestFlags& f) {
         Quest40State q;
         q.state = 3;
         quest40_sync(q, f, false);
       },
       0x0000},
      {"quest 40 sync",
       40,
       {},
       [](QuestFlags& f) {
         Quest40State q;
         q.state = 3;
         quest40_sync(q, f, true);
       },
       0x0008},
      {"quest 39 sync below the count",
       39,
       {},
       [](QuestFlags& f) {
         Quest39State q;
         q.state = 2;
         quest39_sync(q, f, 59, 2);
       },
       0x0000},
      {"quest 39 sync",
       39,
       {},
       [](QuestFlags& f) {
         Quest39State q;
         q.state = 2;
         quest39_sync(q, f, 60, 2);
       },
       0x0004},
      {"quest 37 level 121 when done now",
       37,
       {13},
       [](QuestFlags& f) {
         Quest37State q;
         quest37_level(q, f, 5, 121);
         EXPECT_EQ(q.state, 6);
       },
       0x2000},
  };
  test::run_flag_cases(kCases);
}

}  // namespace
}  // namespace krv::game
