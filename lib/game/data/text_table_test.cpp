#include "game/data/text_table.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "support/mpq_writer.hpp"
#include "support/peak_memory.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::rules {
namespace {

std::vector<std::string> first_cells(const TextTable& table) {
  std::vector<std::string> out;
  for (const auto& row : table.rows()) out.emplace_back(row.front());
  return out;
}

TEST(TextTable, ParsesLinesAndCells) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"LF", "Id\tName\t\na\tb\t\n\nc\t\tx"},
      {"CR LF", "Id\tName\t\r\na\tb\t\r\n\r\nc\t\tx\r\n"},
      {"leading empty lines and a lone CR", "\n\r\n\nId\tName\t\na\tb\t\n\r\nc\t\tx\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const TextTable table(c.bytes, false);
    EXPECT_EQ(table.header().cells(), (std::vector<std::string_view>{"Id", "Name", ""}));
    ASSERT_EQ(table.row_count(), 2u);
    EXPECT_EQ(table.rows()[0].cells(), (std::vector<std::string_view>{"a", "b", ""}));
    EXPECT_EQ(table.rows()[1].cells(), (std::vector<std::string_view>{"c", "", "x"}));
  }
}

TEST(TextTable, CellsKeepTheirBytes) {
  // Only "\n" ends a line and only one "\r" before it is dropped; nothing else is special.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string_view> header;
    std::vector<std::string_view> row;
  };
  // clang-format off
  const Case kCases[] = {
      {"quotes are plain bytes", "\"Id\"\tv\n\"a\tb\"\n", {"\"Id\"", "v"}, {"\"a", "b\""}},
      {"a lone CR inside a line", "Id\tv\na\rb\tc\n", {"Id", "v"}, {"a\rb", "c"}},
      {"one CR of two is dropped", "Id\tv\r\r\na\tb\r\r\n", {"Id", "v\r"}, {"a", "b\r"}},
      {"blanks are not trimmed", " Id \tv\n a\tb \n", {" Id ", "v"}, {" a", "b "}},
      {"a byte order mark stays in the first cell", "\xEF\xBB\xBFId\tv\na\tb\n",
       {"\xEF\xBB\xBFId", "v"}, {"a", "b"}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const TextTable table(c.bytes, false);
    EXPECT_EQ(table.header().cells(), c.header);
    ASSERT_EQ(table.row_count(), 1u);
    EXPECT_EQ(table.rows()[0].cells(), c.row);
  }
  // The marked header cell is no longer "Id", so the column is not found by that name.
  const TextTable marked(std::string("\xEF\xBB\xBFId\tv\na\tb\n"), false);
  EXPECT_FALSE(marked.column("Id"));
  EXPECT_EQ(marked.get(0, "v"), "b");
}

TEST(TextTable, DropsSeparatorRowsUnlessAllKept) {
  const std::string bytes =
      "Id\tv\nExpansion\t\t\n\t5\nexpansion\t1\nExpansion2\t2\n Expansion\t3\n";
  EXPECT_EQ(first_cells(TextTable(bytes, false)),
            (std::vector<std::string>{"expansion", "Expansion2", " Expansion"}));
  EXPECT_EQ(first_cells(TextTable(bytes, true)),
            (std::vector<std::string>{"Expansion", "", "expansion", "Expansion2", " Expansion"}));
  // The header itself is never filtered.
  EXPECT_EQ(TextTable(std::string("Expansion\tx\n"), false).header().front(), "Expansion");
}

TEST(TextTable, EmptyInputsGiveEmptyTables) {
  for (const char* bytes : {"", "\n", "\r\n\r\n", "\n\n\n"}) {
    SCOPED_TRACE(bytes);
    const TextTable table(std::string(bytes), false);
    EXPECT_TRUE(table.header().empty());
    EXPECT_EQ(table.row_count(), 0u);
  }
  const TextTable none;
  EXPECT_EQ(none.get(0, "Id"), "");
  EXPECT_FALSE(none.column("Id"));
}

TEST(TextTable, ColumnsByNameIgnoringCase) {
  const TextTable table(krv::test::make_tsv({"Id", "MaxGrp", "maxgrp", "", "Long"},
                                            {{"a", "1", "2", "e", "x", "extra"}, {"b", "3"}}),
                        false);
  struct Case {
    const char* name;
    std::size_t row;
    const char* column;
    const char* want;
  };
  const Case kCases[] = {
      {"lower case finds mixed case", 0, "maxgrp", "1"},
      {"duplicate name uses the first", 0, "MAXGRP", "1"},
      {"empty name matches the empty header cell", 0, "", "e"},
      {"prefix is no match", 0, "Max", ""},
      {"short row has no cell", 1, "Long", ""},
      {"row out of range", 2, "Id", ""},
      {"unknown column", 0, "Nope", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.get(c.row, c.column), c.want);
  }
  EXPECT_EQ(table.column("LONG"), std::optional<std::size_t>(4));
  EXPECT_EQ(table.cell(0, 5), "extra");  // reached only by index
  EXPECT_EQ(table.cell(0, 6), "");
  EXPECT_EQ(table.cell(0, std::nullopt), "");
}

TEST(TextTable, ReadsExcelTablesThroughTheStack) {
  krv::test::TempDir dir;
  const auto mpq = krv::test::mpq_with(
      dir.path() / "a.mpq",
      {{"data\\global\\excel\\MonStats.txt",
        krv::test::to_bytes(krv::test::make_tsv({"Id", "hp"}, {{"Expansion"}, {"x", "7"}}))}});
  mpq::Stack stack;
  stack.add_mpq(mpq);
  const TextTable table = read_excel_table(stack, "MonStats");
  ASSERT_EQ(table.row_count(), 1u);
  EXPECT_EQ(table.get(0, "HP"), "7");
  const TextTable missing = read_excel_table(stack, "Levels");
  EXPECT_TRUE(missing.header().empty());
  EXPECT_EQ(missing.row_count(), 0u);
}

TEST(CellToInt, ReadsLikeAtoiWithoutOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* cell;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  -17x", -17},
      {"\t+8", 8},
      {"3.9", 3},
      {"- 4", 0},
      {"--4", 0},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", kMax},
      {"-2147483649", kMin},
      {"99999999999999999999999", kMax},
      {"000000000000000000000012", 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(cell_to_int(c.cell), c.want);
  }
}

TEST(CellToInt64, ReadsAsAtollAndSaturates) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* cell;
    std::int64_t want;
  };
  const Case kCases[] = {
      {"", 0},
      {" x", 0},
      {"  -17x", -17},
      {"4294967301", 4294967301},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
      {"184467440737095516150", kMax},
      {"99999999999999999999999999999999", kMax},
      {"-99999999999999999999999999999999", kMin},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(cell_to_int64(c.cell), c.want);
  }
}

TEST(LevelIds, TownsAndActs) {
  for (std::int32_t id = -1; id <= 140; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(is_town_level(id), id == 1 || id == 40 || id == 75 || id == 103 || id == 109);
    const std::int32_t act = id < 40 ? 0 : id < 75 ? 1 : id < 103 ? 2 : id < 109 ? 3 : 4;
    EXPECT_EQ(act_of_level(id), act);
  }
}

TEST(TextTable, LargeTablesCostFourBytesACell) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t cells;
  };
  // 20 MiB: one line of tabs, and short rows that all stay.
  const std::size_t kSize = 20u << 20;
  std::string rows = "Id\tv\n";
  while (rows.size() < kSize) rows += "a\t\n";
  const Case kCases[] = {
      {"one line of tabs", std::string(kSize, '\t'), kSize + 1},
      {"short rows", rows, 2 * ((kSize - 5 + 2) / 3 + 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A copy of the text and four bytes a cell: about 100 MiB, never a string per cell.
    const std::size_t bound = test::memory_bound_mib(160);
    const test::ChildRun run = test::run_in_child(
        [&] {
          const TextTable table(c.bytes, false);
          std::size_t cells = table.header().size();
          for (const auto row : table.rows()) cells += row.size();
          if (cells != c.cells) throw std::runtime_error("cell count " + std::to_string(cells));
        },
        bound);
    EXPECT_TRUE(run.ok);
    EXPECT_LE(run.growth_mib, bound);
  }
}

}  // namespace
}  // namespace krv::rules
