// Cell numbers, rows by id, level sizes and preset offsets.
#include "game/vore/level_cells.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/peak_memory.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

rules::TextTable table(const std::vector<std::string>& header,
                       const std::vector<std::vector<std::string>>& rows) {
  return rules::TextTable(test::make_tsv(header, rows), false);
}

TEST(CellInt, ReadsLeadingSignedDigits) {
  struct Case {
    const char* text;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"-7", -7},
      {"12a", 12},
      {"", 99},
      {"-", 99},
      {"+5", 99},
      {" 5", 99},
      {"x1", 99},
      {"2147483647", 2147483647},
      {"2147483648", 99},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 99},
      {"99999999999999999999", 99},
      {"0007", 7},
      {"0x1F", 0},
      {"-0", 0},
      {"1 2", 1},
      {"5\r", 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cell_int(c.text, 99), c.want);
  }
}

TEST(FindRowById, FirstMatchingRow) {
  const auto t = table({"Name", "Id"}, {{"a", "3"}, {"b", "7"}, {"c", "7"}, {"d", ""}});
  EXPECT_EQ(find_row_by_id(t, 7), 1u);
  EXPECT_EQ(find_row_by_id(t, -1), 3u);
  EXPECT_FALSE(find_row_by_id(t, 4).has_value());

  const auto no_id = table({"Name"}, {{"a"}, {"b"}});
  EXPECT_EQ(find_row_by_id(no_id, -1), 0u);
  EXPECT_FALSE(find_row_by_id(no_id, 0).has_value());
}

TEST(ReadLevelDims, ClampsAndKeysById) {
  const auto t = table({"Name", "Id", "SizeX", "SizeY", "OffsetX", "OffsetY", "VoreType"},
                       {{"a", "1", "5000", "-3", "-70000", "70000", "3"},
                        {"b", "", "10", "20", "1", "2", "2"},
                        {"c", "2", "x", "", "", "", ""},
                        {"d", "2", "8", "9", "0", "0", "3"}});
  const auto dims = read_level_dims(t);
  ASSERT_EQ(dims.size(), 3u);
  EXPECT_EQ(dims.at(1), (LevelDims{4096, 0, -65536, 65536, true}));
  EXPECT_EQ(dims.at(-1), (LevelDims{10, 20, 1, 2, false}));
  EXPECT_EQ(dims.at(2), (LevelDims{8, 9, 0, 0, true}));
}

TEST(LevelOffset, AddsTheDependChain) {
  const auto t =
      table({"Name", "Id", "OffsetX", "OffsetY", "Depend"}, {{"a", "1", "10", "1", "2"},
                                                             {"b", "2", "5", "2", "0"},
                                                             {"c", "3", "7", "3", "9"},
                                                             {"d", "4", "1", "1", "1"},
                                                             {"loop1", "5", "1", "10", "6"},
                                                             {"loop2", "6", "2", "20", "5"},
                                                             {"self", "7", "3", "30", "7"}});
  struct Case {
    const char* name;
    std::size_t row;
    LevelOffset want;
  };
  const Case kCases[] = {
      {"chain of two", 0, {15, 3}},
      {"no depend", 1, {5, 2}},
      {"depend names no row", 2, {7, 3}},
      {"chain of three", 3, {16, 4}},
      {"loop stops at the repeated row", 4, {3, 30}},
      {"self loop", 6, {3, 30}},
      {"missing row", 99, {0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(level_offset(t, c.row), c.want);
  }
}

TEST(LevelOffset, LongChainsIndexIdsOnce) {
  // 100,000 rows, each depending on the one before: one pass over the ids, not one per step.
  constexpr int kRows = 100000;
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kRows; ++i)
    rows.push_back({std::to_string(i + 1), "1", "2", std::to_string(i)});
  const auto t = table({"Id", "OffsetX", "OffsetY", "Depend"}, rows);
  const std::size_t bound = test::memory_bound_mib(32);
  const test::ChildRun run = test::run_in_child(
      [&] {
        if (level_offset(t, kRows - 1) != LevelOffset{kRows, 2 * kRows})
          throw std::runtime_error("sum");
      },
      bound);
  EXPECT_TRUE(run.ok);
  EXPECT_LE(run.growth_mib, bound);
}

TEST(LevelOffset, OffsetsAreNotClamped) {
  const auto t = table({"Id", "OffsetX", "OffsetY"}, {{"1", "-100000", "200000"}});
  EXPECT_EQ(level_offset(t, 0), (LevelOffset{-100000, 200000}));
}

}  // namespace
}  // namespace krv::game
