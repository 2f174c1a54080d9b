// Quest flag bits and the current difficulty of a hero's record.
#include "game/data/quest_flags.hpp"

#include "support/rng_steps.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace krv::game {
namespace {

TEST(QuestFlags, BitsByQuestAndFlag) {
  QuestFlags flags;
  set_quest_flag(flags, 1, 0, true);
  set_quest_flag(flags, 1, 9, true);
  set_quest_flag(flags, 47, 15, true);
  EXPECT_EQ(flags.bytes[2], 0x01);
  EXPECT_EQ(flags.bytes[3], 0x02);
  EXPECT_EQ(flags.bytes[95], 0x80);
  EXPECT_TRUE(quest_flag(flags, 1, 9));
  EXPECT_FALSE(quest_flag(flags, 1, 8));
  set_quest_flag(flags, 1, 9, false);
  EXPECT_EQ(flags.bytes[3], 0x00);
  // Outside the block: nothing read, nothing written.
  const QuestFlags before = flags;
  set_quest_flag(flags, 48, 0, true);
  set_quest_flag(flags, -1, 0, true);
  set_quest_flag(flags, 0, 16, true);
  EXPECT_EQ(flags, before);
  EXPECT_FALSE(quest_flag(flags, 48, 0));
}

TEST(ObjectQuestState, PackedBitsByFlagsAndEligibility) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> done;  // quests with flag 13 set
    bool eligible;
    std::int32_t count;
    std::uint32_t state;
  };
  const Case kCases[] = {
      {"nothing done, eligible", {}, true, 0, 0x01010001u},
      {"nothing done, count 1", {}, true, 1, 0x01010001u},
      {"count 2 is not eligible", {}, true, 2, 0x00010100u},
      {"count 2 whatever the flags", {8, 9, 12, 14}, true, 2, 0x00000100u},
      {"not eligible", {}, false, 0, 0x00010100u},
      {"negative count", {}, true, -5, 0x01010001u},
      {"quest 8 done", {8}, true, 0, 0x01010100u},
      {"quest 12 done", {12}, true, 0, 0x01010000u},
      {"quest 9 done", {9}, true, 0, 0x01010101u},
      {"quest 14 done", {14}, true, 0, 0x01000001u},
      {"flag 13 of another quest", {13}, true, 0, 0x01010001u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags;
    for (const std::int32_t quest : c.done) set_quest_flag(flags, quest, 13, true);
    set_quest_flag(flags, 8, 12, true);  // other flags of the quests count for nothing
    set_quest_flag(flags, 14, 14, true);
    EXPECT_EQ(object_quest_state(flags, c.eligible, c.count), c.state);
  }
}

TEST(HeroQuestFlags, CurrentDifficultyAndQueries) {
  HeroQuestFlags record;
  EXPECT_EQ(current_difficulty(record), 0);
  record.status = {0, -1, -1};
  EXPECT_EQ(current_difficulty(record), 1);
  set_quest_flag(record.difficulties[2], 3, 1, true);
  struct Case {
    std::int32_t difficulty, quest, flag;
    bool set;
  };
  const Case kCases[] = {{2, 3, 1, true}, {1, 3, 1, false}, {3, 3, 1, false},
                         {-1, 3, 1, false}, {2, 2, 17, true}, {2, 47, 16, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.difficulty * 1000 + c.quest * 20 + c.flag);
    EXPECT_EQ(quest_flag_set(record, c.difficulty, c.quest, c.flag), c.set);
  }
}

TEST(Quest37Bonus, TenPerDifficultyWithFlag7) {
  struct Case {
    const char* name;
    std::array<bool, 3> flag7;
    std::int32_t bonus;
  };
  const Case kCases[] = {
      {"none", {false, false, false}, 0},
      {"difficulty 1 only", {false, true, false}, 10},
      {"difficulties 0 and 2", {true, false, true}, 20},
      {"all three", {true, true, true}, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeroQuestFlags record;
    for (std::size_t d = 0; d < 3; ++d) {
      set_quest_flag(record.difficulties[d], 37, 7, c.flag7[d]);
      // Neighbouring flags and quests add nothing.
      set_quest_flag(record.difficulties[d], 37, 6, true);
      set_quest_flag(record.difficulties[d], 36, 7, true);
    }
    EXPECT_EQ(quest37_bonus(record), c.bonus);
    EXPECT_EQ(count_quest37_flag7(record), c.bonus / 10);
    EXPECT_EQ(count_quest37_flag7(record.difficulties.data(), record.difficulties.data() + 1),
              c.flag7[0] ? 1 : 0);
  }
}

// One case: flags set before, an action, and the flags expected after.
struct FlagCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::int32_t>> before;  // {quest, flag}
  std::function<void(QuestFlags&)> action;
  std::vector<std::pair<std::int32_t, std::int32_t>> after;
};

QuestFlags with_flags(const std::vector<std::pair<std::int32_t, std::int32_t>>& set) {
  QuestFlags flags;
  for (const auto& [quest, flag] : set) set_quest_flag(flags, quest, flag, true);
  return flags;
}

TEST(QuestFlags, SettersChangeOnlyTheirBits) {
  const FlagCase kCases[] = {
      {"entry pass: pending reward marked, this game's flags cleared",
       {{3, 1}, {3, 13}, {3, 14}, {41, 13}, {41, 1}},
       enter_game_quest_flags,
       {{3, 1}, {3, 15}, {41, 1}, {41, 15}}},
      {"entry pass keeps an earlier flag 15 without flag 1",
       {{9, 15}, {9, 0}}, enter_game_quest_flags, {{9, 15}, {9, 0}}},
      {"entry pass stops at quest 41",
       {{42, 13}, {42, 1}, {0, 1}}, enter_game_quest_flags, {{42, 13}, {42, 1}, {0, 1}, {0, 15}}},
      {"progress state 2", {}, [](QuestFlags& f) { set_progress_flag(f, 4, 2, 1); }, {{4, 2}}},
      {"progress state 3 step 0", {}, [](QuestFlags& f) { set_progress_flag(f, 4, 3, 0); },
       {{4, 3}}},
      {"progress state 3 step 1", {}, [](QuestFlags& f) { set_progress_flag(f, 4, 3, 1); },
       {{4, 4}}},
      {"progress other state", {}, [](QuestFlags& f) { set_progress_flag(f, 4, 4, 0); }, {}},
      {"progress with flag 1", {{4, 1}}, [](QuestFlags& f) { set_progress_flag(f, 4, 3, 1); },
       {{4, 1}}},
      {"progress with flag 0", {{4, 0}}, [](QuestFlags& f) { set_progress_flag(f, 4, 2, 0); },
       {{4, 0}}},
      {"progress huge step", {}, [](QuestFlags& f) { set_progress_flag(f, 4, 3, 2147483647); },
       {}},
      {"clear progress keeps 0, 1 and 12-15",
       {{6, 0}, {6, 1}, {6, 2}, {6, 7}, {6, 11}, {6, 12}, {6, 15}, {7, 2}},
       [](QuestFlags& f) { clear_progress_flags(f, 6); },
       {{6, 0}, {6, 1}, {6, 12}, {6, 15}, {7, 2}}},
  };
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags = with_flags(c.before);
    c.action(flags);
    EXPECT_EQ(flags, with_flags(c.after));
  }
}

TEST(QuestFlags, LastFlagOfAQuestIsTheHighBitOfItsSecondByte) {
  QuestFlags flags;
  set_quest_flag(flags, 0, 15, true);
  set_quest_flag(flags, 41, 15, true);
  EXPECT_EQ(flags.bytes[1], 0x80);
  EXPECT_EQ(flags.bytes[83], 0x80);
}

TEST(QuestFlags, ActCompletion) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> done;  // quests with flag 0
    std::int32_t act;
    bool with_act4;
    bool complete;
  };
  const Case kCases[] = {
      {"act 0", {}, 0, false, true},        {"negative act", {7, 15, 23, 26}, -1, true, false},
      {"act 1", {7}, 1, false, true},       {"act 1 open", {15}, 1, false, false},
      {"act 2", {15}, 2, false, true},      {"act 3", {23}, 3, false, true},
      {"act 4 with", {26}, 4, true, true},  {"act 4 without", {26}, 4, false, false},
      {"act 5", {7, 15, 23, 26}, 5, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags;
    for (const std::int32_t q : c.done) set_quest_flag(flags, q, 0, true);
    EXPECT_EQ(act_complete(flags, c.act, c.with_act4), c.complete);
  }

  struct Highest {
    const char* name;
    std::vector<std::int32_t> done;
    std::int32_t acts;
    std::int32_t highest;
  };
  const Highest kHighest[] = {
      {"nothing done", {}, 4, 0},
      {"gap: acts 1 and 3 done", {7, 23}, 4, 3},
      {"gap below the start", {7, 23}, 2, 1},
      {"only act 4", {26}, 4, 4},
      {"acts 5 starts at 0", {7, 15, 23, 26}, 5, 0},
      {"negative acts", {7, 15}, -3, 0},
      {"lowest int", {7}, -2147483647 - 1, 0},
  };
  for (const Highest& c : kHighest) {
    SCOPED_TRACE(c.name);
    QuestFlags flags;
    for (const std::int32_t q : c.done) set_quest_flag(flags, q, 0, true);
    EXPECT_EQ(highest_complete_act(flags, c.acts), c.highest);
  }
}

TEST(QuestFlags, OpenQueries) {
  struct Case {
    const char* name;
    std::int32_t quest;
    std::vector<std::int32_t> set;
    bool open, open_for_log;
  };
  const Case kCases[] = {
      {"fresh", 3, {}, true, true},
      {"done", 3, {0}, false, false},
      {"pending from before", 3, {15}, false, false},
      {"done this game", 3, {0, 13}, true, true},
      {"missed this game", 3, {15, 14}, true, true},
      {"quest 5 ignores flag 15", 5, {15}, false, true},
      {"quest 5 done", 5, {0}, false, false},
      {"quest 5 done this game", 5, {0, 14}, true, true},
      {"quest 18 ignores 13 and 14", 18, {0, 13}, true, false},
      {"quest 18 flag 15 with 14", 18, {15, 14}, true, false},
      {"quest 18 fresh", 18, {13}, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuestFlags flags;
    for (const std::int32_t f : c.set) set_quest_flag(flags, c.quest, f, true);
    EXPECT_EQ(quest_open(flags, c.quest), c.open);
    EXPECT_EQ(quest_open_for_log(flags, c.quest), c.open_for_log);
    if (c.quest == 5) {
      EXPECT_EQ(quest5_open(flags), c.open_for_log);
    }
  }
}

TEST(QuestFlags, FlagTestsReadTheCapturedBlock) {
  QuestFlags flags;
  set_quest_flag(flags, 12, 4, true);
  set_quest_flag(flags, 10, 6, true);
  set_quest_flag(flags, 30, 2, true);
  const QuestFlagTest q12 = quest12_flag_test(flags);
  const QuestFlagTest q10 = quest10_flag_test(flags);
  const QuestFlagTest q30 = quest_flag_test(flags, 30);
  EXPECT_TRUE(q12(4));
  EXPECT_FALSE(q12(6));
  EXPECT_TRUE(q10(6));
  EXPECT_FALSE(q10(4));
  EXPECT_TRUE(q30(2));
  set_quest_flag(flags, 12, 4, false);  // a later change is seen
  EXPECT_FALSE(q12(4));
}

TEST(QuestNumbers, ProgressGoalAndBand) {
  struct Goal {
    std::int32_t value;
    std::int64_t goal;
  };
  const Goal kGoals[] = {{-26, 75},  {-1, 75},   {0, 75},   {49, 75},  {50, 100},
                         {74, 100},  {75, 125},  {99, 125}, {100, 150},
                         {2147483647, std::int64_t{85899345} * 25 + 50}};
  for (const Goal& c : kGoals) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(progress_goal(c.value), c.goal);
  }
  struct Band {
    std::int32_t value;
    std::int64_t goal;
    std::int32_t band;
  };
  const Band kBands[] = {{100, 100, 4}, {99, 100, 3}, {75, 100, 3}, {74, 100, 2},
                         {24, 100, 1},  {25, 40, 3},  {0, 0, 1},    {24, 0, 1},
                         {25, 0, 2},    {500, 0, 2},  {-5, 0, 1},   {10, 10, 4},
                         {-20, 5, 3},   {-21, 5, 1},  {-2147483647 - 1, -2147483647 - 1, 1}};
  for (const Band& c : kBands) {
    SCOPED_TRACE(c.value * 1000 + c.goal);
    EXPECT_EQ(progress_band(c.value, c.goal), c.band);
  }
}

TEST(QuestNumbers, RollAndShufflePinnedByDraws) {
  struct Roll {
    std::uint32_t seed;
    bool coin;
    std::int32_t result;
  };
  const Roll kRolls[] = {{1, true, 1}, {2, true, 0}, {1, false, 2}, {3, false, 4}};
  for (const Roll& c : kRolls) {
    SCOPED_TRACE(c.seed);
    rules::Rng rng(c.seed);
    const rules::Rng expected = test::advanced(rng, 1);
    EXPECT_EQ(quest_roll(c.coin, rng), c.result);
    EXPECT_EQ(rng, expected);
  }

  struct Shuffle {
    const char* name;
    rules::Rng rng;
    std::int32_t draws;
    std::array<std::int32_t, 5> slots;
  };
  const Shuffle kShuffles[] = {
      {"no collision", rules::Rng(4), 5, {17, 21, 20, 18, 19}},
      {"collisions", rules::Rng(1), 12, {21, 17, 18, 19, 20}},
      {"other collisions", rules::Rng(2), 9, {18, 17, 21, 20, 19}},
      // These generators repeat residue 0: slot 0 is drawn once, the rest fill in order.
      {"fixed point zero", rules::Rng(0, 0), kShuffleDrawLimit, {17, 18, 19, 20, 21}},
      {"fixed point high", rules::Rng(0xFFFFFFFFu, 0x6AC690C4u), kShuffleDrawLimit,
       {17, 18, 19, 20, 21}},
  };
  for (const Shuffle& c : kShuffles) {
    SCOPED_TRACE(c.name);
    rules::Rng rng = c.rng;
    const rules::Rng expected = test::advanced(rng, c.draws);
    std::array<std::int32_t, 5> slots = {1, 2, 3, 4, 5};
    bool done = false;
    shuffle_five(slots, done, rng);
    EXPECT_EQ(slots, c.slots);
    EXPECT_TRUE(done);
    EXPECT_EQ(rng.low, expected.low);
    EXPECT_EQ(rng.high, expected.high);
  }
}

TEST(QuestNumbers, TileCentre) {
  struct Case {
    std::int32_t x, y;
    float tx, ty;
  };
  const Case kCases[] = {{0, 0, 0.5f, 0.1f}, {3, 7, 1.1f, 1.5f}, {-2, -1, 0.1f, -0.1f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    const auto [tx, ty] = tile_centre(c.x, c.y);
    EXPECT_FLOAT_EQ(tx, c.tx);
    EXPECT_FLOAT_EQ(ty, c.ty);
  }
}

TEST(QuestNumbers, PickListEntry) {
  struct Case {
    const char* name;
    std::vector<PickListEntry> list;
    std::int32_t chosen, fallback, result;
  };
  const Case kCases[] = {
      {"chosen wins", {{5, 0, true}}, 2, 9, 2},
      {"chosen 0 wins", {}, 0, 9, 0},
      {"first marked", {{4, 3, false}, {5, 1, true}, {6, 0, false}}, -1, 9, 5},
      {"first of kind 0", {{4, 1, false}, {6, 0, false}, {7, 1, true}}, -1, 9, 6},
      {"empty list", {}, -1, 9, -1},
      {"walk ends: fallback", {{4, 3, false}, {5, 2, false}}, -1, 9, 9},
      {"walk ends: first kind 3", {{4, 1, false}, {5, 3, false}, {6, 3, false}}, -1, -1, 5},
      {"walk ends: no kind 3", {{4, 1, false}, {5, 2, false}}, -1, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pick_list_entry(c.list, c.chosen, c.fallback), c.result);
  }
}

}  // namespace
}  // namespace krv::game
