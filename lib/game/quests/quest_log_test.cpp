// Quest log entries from flags and log states, and the log's lookup tables.
#include "game/quests/quest_log.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace krv::game {
namespace {

using Flags = std::vector<std::pair<std::int32_t, std::int32_t>>;  // {quest, flag}

QuestFlags make_flags(const Flags& set) {
  QuestFlags flags;
  for (const auto& [quest, flag] : set) set_quest_flag(flags, quest, flag, true);
  return flags;
}

constexpr QuestLogEntry kEmpty{0, -1, 0, 2, -1, false};

TEST(QuestLogState, EntryByBranch) {
  struct Case {
    const char* name;
    std::int32_t quest;
    Flags flags;
    std::uint8_t state;
    std::uint16_t marks;
    std::int32_t quest1_count, text_arg;
    std::uint8_t closed_text;
    QuestLogEntry entry;
  };
  const Case kCases[] = {
      // Done.
      {"done this game", 2, {{2, 0}, {2, 13}}, 3, 0, 0, 0, 0, {3726, -1, 92, 0, 13, false}},
      {"done this game, kind from flag 12",
       2,
       {{2, 0}, {2, 13}, {2, 12}},
       3,
       0,
       0,
       0,
       0,
       {3726, -1, 92, 1, 13, false}},
      {"done before", 2, {{2, 0}}, 0, 0, 0, 0, 0, {3728, -1, 92, 0, 11, false}},
      {"done without a completion message",
       11,
       {{11, 0}},
       2,
       0,
       0,
       0,
       0,
       {3728, -1, 0, 0, 11, false}},
      {"not in the log", 7, {{7, 0}, {7, 1}, {7, 13}}, 3, 0, 0, 0, 0, kEmpty},
      {"quest 0", 0, {}, 3, 0, 0, 0, 0, kEmpty},
      {"quest 41", 41, {}, 3, 0, 0, 0, 0, kEmpty},
      {"negative quest", -1, {}, 3, 0, 0, 0, 0, kEmpty},
      {"quest past the block", 1000, {}, 3, 0, 0, 0, 0, kEmpty},
      // Quest 35 keeps its reward flag: forced open.
      {"quest 35 pending, state 0", 35, {{35, 1}}, 0, 0, 0, 0, 0, {21786, -1, 20090, 3, 4, true}},
      {"quest 35 pending and done",
       35,
       {{35, 0}, {35, 1}, {35, 13}},
       2,
       0,
       0,
       0,
       0,
       {22620, -1, 20077, 3, 2, true}},
      // Quest 14's fixed states come before the pending rules.
      {"quest 14 state 7",
       14,
       {{12, 0}, {14, 1}, {14, 15}},
       1,
       0,
       0,
       0,
       0,
       {961, -1, 396, 3, 7, false}},
      {"quest 14 state 7 by quest 12 flag 13",
       14,
       {{12, 13}},
       1,
       0,
       0,
       0,
       0,
       {961, -1, 396, 3, 7, false}},
      {"quest 14 state 5", 14, {{14, 3}, {14, 4}}, 2, 0, 0, 0, 0, {965, -1, 302, 3, 5, false}},
      {"quest 14 state 6", 14, {{14, 4}}, 2, 0, 0, 0, 0, {966, -1, 442, 3, 6, false}},
      {"quest 14 done this game skips them",
       14,
       {{14, 3}, {14, 13}},
       2,
       0,
       0,
       0,
       0,
       {962, -1, 431, 3, 2, true}},
      {"quest 14 quest 12 done but state 2",
       14,
       {{12, 0}},
       2,
       0,
       0,
       0,
       0,
       {962, -1, 431, 3, 2, true}},
      // Pending.
      {"pending now: completion state + 1",
       1,
       {{1, 1}, {1, 13}},
       2,
       0,
       0,
       0,
       0,
       {3740, -1, 64, 3, 5, true}},
      {"pending now without completion state",
       3,
       {{3, 1}, {3, 13}},
       2,
       0,
       0,
       0,
       0,
       {3756, -1, 146, 3, 2, true}},
      {"quest 37 from before",
       37,
       {{37, 1}, {37, 15}},
       2,
       0,
       0,
       0,
       0,
       {22631, -1, 20116, 3, 5, false}},
      {"quest 37 with flag 8",
       37,
       {{37, 1}, {37, 15}, {37, 8}},
       2,
       0,
       0,
       0,
       0,
       {22632, -1, 20116, 3, 6, false}},
      {"quest 37 with flags 8 and 9",
       37,
       {{37, 1}, {37, 15}, {37, 8}, {37, 9}},
       2,
       0,
       0,
       0,
       0,
       {22631, -1, 20116, 3, 10, false}},
      {"quest 37 with flag 9 only",
       37,
       {{37, 1}, {37, 15}, {37, 9}},
       2,
       0,
       0,
       0,
       0,
       {22631, -1, 20116, 3, 5, false}},
      {"quest 38 from before",
       38,
       {{38, 1}, {38, 15}},
       2,
       0,
       0,
       0,
       0,
       {22636, -1, 20137, 3, 4, false}},
      {"quest 38 with flag 4",
       38,
       {{38, 1}, {38, 15}, {38, 4}},
       2,
       0,
       0,
       0,
       0,
       {21790, -1, 20148, 3, 5, false}},
      {"quest 27 kind 1", 27, {{27, 1}, {27, 15}}, 2, 0, 0, 0, 0, {3728, -1, 0, 1, 10, false}},
      {"pending from before, state 10",
       2,
       {{2, 1}, {2, 15}},
       1,
       0,
       0,
       0,
       0,
       {3743, -1, 81, 3, 10, false}},
      {"pending from before, state 10 without text", 5, {{5, 1}, {5, 15}}, 2, 0, 0, 0, 0, kEmpty},
      {"pending in this game, not done now",
       2,
       {{2, 1}},
       3,
       0,
       0,
       0,
       0,
       {3743, -1, 81, 3, 3, true}},
      // Not yet reported.
      {"state 0", 2, {}, 0, 0, 0, 0, 0, kEmpty},
      {"state 0 marked bit 13", 2, {}, 0, 0x2000, 0, 0, 2, {3731, -1, 0, 3, -1, false}},
      {"state 0 marked bit 15", 2, {}, 0, 0x8000, 0, 0, 0, {3729, -1, 0, 3, -1, false}},
      {"state 0 marked, done now", 2, {{2, 13}}, 0, 0x8000, 0, 0, 0, kEmpty},
      {"state 0 marked, pending", 2, {{2, 1}}, 0, 0x2000, 0, 0, 0, kEmpty},
      {"state 0 other mark bit", 2, {}, 0, 0x4000, 0, 0, 0, kEmpty},
      {"state 14", 2, {}, 14, 0, 0, 0, 0, kEmpty},
      {"state 255", 2, {}, 255, 0, 0, 0, 0, kEmpty},
      {"quest 1 state 3 count 1", 1, {}, 3, 0, 1, 0, 0, {3739, -1, 64, 3, 3, true}},
      {"quest 1 state 3 count 5", 1, {}, 3, 0, 5, 0, 0, {3737, 5, 64, 3, 3, true}},
      {"quest 1 state 4 count 2", 1, {}, 4, 0, 2, 0, 0, {3738, 2, 64, 3, 4, true}},
      {"quest 1 state 2 ignores the count", 1, {}, 2, 0, 9, 0, 0, {3736, -1, 64, 3, 2, true}},
      {"quest 1 state 13 kind from flag 12",
       1,
       {{1, 12}},
       13,
       0,
       0,
       0,
       0,
       {3726, -1, 64, 1, 13, true}},
      {"quest 1 ignores flag 14", 1, {{1, 14}}, 1, 0x2000, 0, 0, 0, {3735, -1, 64, 3, 1, true}},
      {"quest 36 state 2 without number", 36, {}, 2, 0, 0, 0, 0, {3729, -1, 20104, 3, 2, true}},
      {"quest 36 state 2 with number", 36, {}, 2, 0, 0, 3, 0, {22624, 3, 20104, 3, 2, true}},
      {"quest 36 state 2 closed", 36, {{36, 14}}, 2, 0, 0, 5, 0, {3729, -1, 20104, 3, 2, true}},
      {"missed in this game", 9, {{9, 14}}, 2, 0, 0, 0, 1, {3730, -1, 304, 3, 2, true}},
      {"marked bit 13", 9, {}, 2, 0x2000, 0, 0, 0, {3729, -1, 304, 3, 2, true}},
      {"marked bit 13 but done now", 9, {{9, 13}}, 2, 0x2000, 0, 0, 0, {942, -1, 304, 3, 2, true}},
      {"marked bit 15 only", 9, {}, 2, 0x8000, 0, 0, 0, {942, -1, 304, 3, 2, true}},
      {"state 12 without closed text", 9, {}, 12, 0, 0, 0, 0, {3729, -1, 0, 3, 12, true}},
      {"state 12 with closed text", 9, {}, 12, 0, 0, 0, 4, {3727, -1, 0, 3, 12, true}},
      {"state 13 kind from flag 12", 9, {{9, 12}}, 13, 0, 0, 0, 0, {3726, -1, 304, 1, 13, true}},
      {"state 13 kind 0", 9, {}, 13, 0, 0, 0, 0, {3726, -1, 304, 0, 13, true}},
      {"state without text", 9, {}, 5, 0, 0, 0, 0, {0, -1, 0, 3, 5, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestLogInput input;
    if (c.quest >= 0 && c.quest < 42) {
      input.state[static_cast<std::size_t>(c.quest)] = c.state;
      input.marks[static_cast<std::size_t>(c.quest)] = c.marks;
    }
    input.quest1_count = c.quest1_count;
    input.text_arg = c.text_arg;
    input.closed_text = c.closed_text;
    const QuestLogEntry entry = quest_log_state(make_flags(c.flags), c.quest, input);
    EXPECT_EQ(entry.text, c.entry.text);
    EXPECT_EQ(entry.arg, c.entry.arg);
    EXPECT_EQ(entry.message, c.entry.message);
    EXPECT_EQ(entry.kind, c.entry.kind);
    EXPECT_EQ(entry.state, c.entry.state);
    EXPECT_EQ(entry.active, c.entry.active);
  }
}

TEST(QuestTextTable, EveryRowByNameAndFirstState) {
  struct Row {
    std::int32_t quest, name, text, message;
  };
  // Names and first-state texts differ between every two neighbouring rows.
  const Row kRows[] = {
      {1, 3714, 3735, 64},       {2, 3715, 3741, 81},       {3, 3716, 3755, 146},
      {4, 3717, 3744, 97},       {5, 3718, 3751, 127},      {6, 3719, 3758, 166},
      {9, 923, 941, 304},        {10, 924, 944, 0},         {11, 925, 950, 0},
      {12, 926, 954, 0},         {13, 927, 957, 0},         {14, 928, 960, 430},
      {17, 930, 968, 549},       {18, 931, 970, 543},       {19, 932, 993, 0},
      {20, 933, 982, 0},         {21, 934, 994, 0},         {22, 935, 995, 0},
      {25, 937, 996, 670},       {26, 938, 1004, 681},      {27, 939, 1000, 678},
      {35, 22618, 22619, 20077}, {36, 22622, 22623, 20096}, {37, 22627, 22628, 20116},
      {38, 22633, 22634, 20137}, {39, 22637, 22638, 20153}, {40, 22641, 21792, 20169},
  };
  std::int32_t row_index = 0;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.quest);
    ASSERT_EQ(quest_text_row_index(r.quest), row_index);
    EXPECT_EQ(quest_text_row(row_index)[0], r.name);
    QuestLogInput input;
    input.state[static_cast<std::size_t>(r.quest)] = 1;
    const QuestLogEntry entry = quest_log_state(QuestFlags{}, r.quest, input);
    EXPECT_EQ(entry.text, r.text);
    EXPECT_EQ(entry.message, r.message);
    EXPECT_EQ(entry.state, 1);
    ++row_index;
  }
  EXPECT_EQ(row_index, kQuestTextRows);
  for (const std::int32_t quest : {0, 7, 8, 15, 16, 23, 24, 28, 34, 41, -3}) {
    EXPECT_EQ(quest_text_row_index(quest), -1) << quest;
  }
  // The completion state column: 65535 for none.
  EXPECT_EQ(quest_text_row(0)[2], 4);
  EXPECT_EQ(quest_text_row(2)[2], kNoCompletionState);
  EXPECT_EQ(quest_text_row(25)[2], 3);
}

TEST(QuestNameTable, FirstRangeHoldingTheMessage) {
  struct Case {
    std::int32_t message, name;
  };
  const Case kCases[] = {
      {64, 3714},     {80, 3714},    {81, 3715},     {126, 3717},    {146, 3716},   {184, 3719},
      {185, 3724},    {395, 926},    {396, 3724},    {397, 926},     {636, 3724},   {637, 935},
      {663, 935},     {20000, 938},  {20002, 22641}, {20137, 22633}, {20138, 3724}, {20139, 22633},
      {20180, 22641}, {20181, 3724}, {0, 3724},      {-64, 3724},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(quest_name_for_message(c.message), c.name);
  }
  const QuestNameRow& first = quest_name_row(0);
  EXPECT_TRUE(in_message_range(64, first));
  EXPECT_TRUE(in_message_range(80, first));
  EXPECT_FALSE(in_message_range(63, first));
  EXPECT_FALSE(in_message_range(81, first));
  EXPECT_EQ(quest_name_row(kQuestNameRows - 1).name, 22641);
}

TEST(LevelDiscoveryTable, FirstRowHoldingTheLevel) {
  struct Case {
    std::int32_t level;
    std::int32_t quest;  // 0 for no row
    std::string_view sound;
    std::int32_t sound_id;
  };
  const Case kCases[] = {
      {17, 2, "act1_find_burial", 38},
      {34, 6, "act1_find_catacombs", 40},
      {37, 6, "act1_find_catacombs", 40},
      {8, 1, "act1_find_den", 41},
      {31, 6, "act1_find_jail", 42},
      {27, 3, "act1_find_monastery", 43},
      {25, 5, "act1_find_tower", 44},
      {38, 6, "act1_find_hollowmere", 46},
      {2, 1, "act1_find_wilderness", 47},
      {7, 1, "act1_find_wilderness", 47},
      {74, 13, "act2_find_arcane", 55},
      {58, 14, "act2_find_clawviper", 56},
      {110, 35, "act5_find_wilderness", 76},
      {120, 39, "act5_find_mountaintop", 78},
      {121, 38, "act5_find_riderevaz", 77},
      {132, 40, "act5_find_ashcore", 79},
      {0, 0, "", 0},
      {1, 0, "", 0},
      {9, 0, "", 0},
      {-17, 0, "", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    const LevelDiscovery* row = level_discovery(c.level);
    if (c.quest == 0) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->quest, c.quest);
    EXPECT_EQ(row->sound, c.sound);
    EXPECT_EQ(row->sound_id, c.sound_id);
  }
  EXPECT_EQ(level_discovery_row(kLevelDiscoveryRows - 1).sound_id, 79);
}

TEST(QuestLogState, MakeEntryAndClamp) {
  EXPECT_EQ(make_log_entry(3725, 3725, 3, 4, true), (QuestLogEntry{0, -1, 0, 3, 4, true}));
  EXPECT_EQ(make_log_entry(941, 304, 1, 2, false), (QuestLogEntry{941, -1, 304, 1, 2, false}));

  struct Case {
    const char* name;
    std::int32_t quest;
    Flags flags;
    std::int32_t have, state, need, result;
  };
  const Case kCases[] = {
      {"short, missed", 5, {{5, 14}}, 1, 3, 2, 12},
      {"short, quest 4 state 6", 4, {}, 1, 6, 2, 12},
      {"short, quest 4 state 6 done now", 4, {{4, 13}}, 1, 6, 2, 6},
      {"short", 5, {}, 1, 3, 2, 3},
      {"reached, done now", 5, {{5, 13}}, 2, 3, 2, 3},
      {"reached, quest 4", 4, {}, 2, 3, 2, 12},
      {"reached, quest 4 missed at 6", 4, {{4, 14}}, 6, 3, 2, 12},
      {"reached, quest 4 missed at 7", 4, {{4, 14}}, 7, 3, 2, 3},
      {"reached, quest 10 state 4", 10, {}, 5, 4, 2, 4},
      {"reached, quest 10 state 3", 10, {}, 5, 3, 2, 12},
      {"reached, other quest", 5, {}, 2, 3, 2, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clamp_log_state(make_flags(c.flags), c.quest, c.have, c.state, c.need), c.result);
  }
}

}  // namespace
}  // namespace krv::game
