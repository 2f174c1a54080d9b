// Quest flag bits and the current difficulty of a hero's record.
#include "game/data/quest_flags.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace krv::game
