#include "game/data/sequence_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

namespace krv::game {
namespace {

TEST(SequenceTable, DirectoryRowsFollowEachOther) {
  const auto rows = sequence_rows();
  ASSERT_EQ(rows.size(), 207u);
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].first, next);
    next += rows[i].count;
    EXPECT_GE(rows[i].sequence, 1);
    EXPECT_LE(rows[i].sequence, 23);
    EXPECT_LT(rows[i].weapon_class, 14);
    if (i > 0) {
      const SkillSequenceRow& p = rows[i - 1];
      EXPECT_TRUE(p.sequence < rows[i].sequence ||
                  (p.sequence == rows[i].sequence && p.weapon_class < rows[i].weapon_class));
    }
  }
  EXPECT_EQ(next, 3450u);
  EXPECT_EQ(sequence_entries().size(), 3450u);
}

TEST(SequenceTable, RowsPerSequenceAndChosenFirstEntries) {
  std::map<int, int> rows_of;
  std::map<int, int> entries_of;
  for (const SkillSequenceRow& r : sequence_rows()) {
    ++rows_of[r.sequence];
    entries_of[r.sequence] += r.count;
  }
  const std::array<int, 24> kRows = {0,  3,  3,  2,  6, 2,  14, 3,  3, 3,  12, 14,
                                     14, 14, 12, 14, 3, 10, 14, 10, 9, 14, 14, 14};
  const std::array<int, 24> kEntries = {0,   52,  29,  30,  90, 20,  210, 46,  58,  45,  96,  238,
                                        266, 210, 287, 168, 40, 190, 210, 200, 153, 322, 224, 266};
  for (int s = 1; s <= 23; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(rows_of[s], kRows[static_cast<std::size_t>(s)]);
    EXPECT_EQ(entries_of[s], kEntries[static_cast<std::size_t>(s)]);
  }
  struct Case {
    std::uint8_t sequence, weapon_class;
    std::uint16_t first, count;
  };
  // First entries summed from the counts before them.
  const Case kCases[] = {
      {1, 0, 0, 13},     {1, 1, 13, 18},     {1, 2, 31, 21},     {2, 0, 52, 14},
      {2, 3, 66, 7},     {4, 7, 186, 15},    {7, 6, 457, 20},    {10, 0, 580, 8},
      {14, 7, 1517, 28}, {16, 13, 1869, 16}, {20, 13, 2621, 17}, {23, 13, 3431, 19},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int{c.sequence} << "/" << int{c.weapon_class});
    bool found = false;
    for (const SkillSequenceRow& r : sequence_rows()) {
      if (r.sequence != c.sequence || r.weapon_class != c.weapon_class) continue;
      found = true;
      EXPECT_EQ(r.first, c.first);
      EXPECT_EQ(r.count, c.count);
    }
    EXPECT_TRUE(found);
  }
}

TEST(SequenceTable, EventsModesAndFrames) {
  std::map<int, int> events;
  std::set<int> modes;
  for (const SkillSequenceFrame& f : sequence_entries()) {
    ++events[f.event];
    modes.insert(f.mode);
    EXPECT_LE(f.frame, 19);
  }
  EXPECT_EQ(events, (std::map<int, int>{{0, 3006}, {1, 432}, {3, 12}}));
  EXPECT_EQ(modes, (std::set<int>{0, 3, 7, 8, 10, 11, 12, 13, 15, 16}));
  // Event 3 only in sequence 1 with "1ht" and "2ht" and in sequence 4.
  const auto entries = sequence_entries();
  std::set<std::pair<int, int>> with_three;
  for (const SkillSequenceRow& r : sequence_rows()) {
    for (std::uint16_t j = 0; j < r.count; ++j) {
      if (entries[r.first + j].event == 3) with_three.insert({r.sequence, r.weapon_class});
    }
  }
  EXPECT_EQ(with_three, (std::set<std::pair<int, int>>{
                            {1, 1}, {1, 2}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 7}}));
}

}  // namespace
}  // namespace krv::game
