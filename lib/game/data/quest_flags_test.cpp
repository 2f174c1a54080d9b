// Quest flag bits and the current difficulty of a hero's record.
#include "game/data/quest_flags.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

}  // namespace
}  // namespace krv::game
