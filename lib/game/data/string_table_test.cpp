#include "game/data/string_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "support/bytes.hpp"
#include "support/peak_memory.hpp"
#include "support/tbl_writer.hpp"

namespace krv::game {
namespace {

using krv::test::tbl_bytes;
using krv::test::tbl_node_offset;
using krv::test::TblString;
using Bytes = std::vector<std::uint8_t>;

Bytes u8(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

StringTable parse(const Bytes& bytes) {
  StringTable table;
  read_tbl(table, bytes);
  return table;
}

TEST(ReadTbl, FindsTextsByKeyAndIndex) {
  const StringTable table =
      parse(tbl_bytes({{7, "Velmoor", "Velmoor"}, {9, "Cyr", "\xD0\x96x"}, {3, "Empty", ""}}));
  EXPECT_EQ(table.find("Velmoor"), std::u16string_view(u"Velmoor"));
  EXPECT_EQ(table.by_index(7), std::u16string_view(u"Velmoor"));
  EXPECT_EQ(table.find("Cyr"), std::u16string_view(u"\u0416x"));
  EXPECT_EQ(table.find("Empty"), std::u16string_view(u""));  // length 1: an empty text
  EXPECT_FALSE(table.find("velmoor"));                       // keys are case-sensitive
  EXPECT_FALSE(table.by_index(8));
}

TEST(ReadTbl, FirstNodeOfAKeyOrIndexWins) {
  const StringTable table =
      parse(tbl_bytes({{1, "Dup", "first"}, {2, "Dup", "second"}, {1, "Other", "third"}}));
  EXPECT_EQ(table.find("Dup"), std::u16string_view(u"first"));
  EXPECT_EQ(table.by_index(2), std::u16string_view(u"second"));
  EXPECT_EQ(table.by_index(1), std::u16string_view(u"first"));
  EXPECT_EQ(table.find("Other"), std::u16string_view(u"third"));
}

TEST(ReadTbl, TruncatedFilesThrow) {
  Bytes empty21(21, 0);
  EXPECT_TRUE(parse(empty21).by_key.empty());

  struct Case {
    const char* name;
    Bytes bytes;
    std::string_view error;
  };
  const Bytes good = tbl_bytes({{0, "a", "b"}});
  Bytes huge_count(21, 0);
  test::put_le32(huge_count, 4, 0xFFFFFFFFu);  // 17 * N would wrap in 32 bits
  Bytes huge_index = good;
  huge_index[2] = 0xFF;
  huge_index[3] = 0xFF;
  const Case kCases[] = {
      {"empty", {}, kTblTruncatedHeader},
      {"20 bytes", Bytes(20, 0), kTblTruncatedHeader},
      {"nodes cut", Bytes(good.begin(), good.begin() + 21 + 2 + 16), kTblTruncatedBody},
      {"node count past the end", huge_count, kTblTruncatedBody},
      {"index array past the end", huge_index, kTblTruncatedBody},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StringTable table;
    try {
      read_tbl(table, c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const krv::Error& e) {
      EXPECT_EQ(std::string_view(e.what()), c.error);
    }
  }
}

TEST(ReadTbl, SkipsBadNodes) {
  const std::vector<TblString> strings = {{0, "unused", "x", false}, {1, "keyout", "x"},
                                          {2, "textout", "x"},       {3, "toolong", "x"},
                                          {4, "zerolen", "x"},       {5, "fine", "ok"}};
  Bytes bytes = tbl_bytes(strings);
  const auto size = static_cast<std::uint32_t>(bytes.size());
  test::put_le32(bytes, tbl_node_offset(strings, 1) + 7, size);
  test::put_le32(bytes, tbl_node_offset(strings, 2) + 11, 0xFFFFFFFFu);
  bytes[tbl_node_offset(strings, 3) + 15] = 0xFF;
  bytes[tbl_node_offset(strings, 3) + 16] = 0xFF;
  bytes[tbl_node_offset(strings, 4) + 15] = 0;
  const StringTable table = parse(bytes);
  EXPECT_EQ(table.by_key.size(), 1u);
  EXPECT_EQ(table.find("fine"), std::u16string_view(u"ok"));
}

TEST(ReadTbl, KeyRunsToTheEndOfTheFile) {
  const std::vector<TblString> strings = {{0, "key", "text"}};
  Bytes bytes = tbl_bytes(strings);
  bytes.push_back('Z');
  test::put_le32(bytes, tbl_node_offset(strings, 0) + 7,
                 static_cast<std::uint32_t>(bytes.size() - 1));
  EXPECT_EQ(parse(bytes).find("Z"), std::u16string_view(u"text"));
}

// A table of `nodes` nodes whose node i names key offset key_at(i) and a text offset in the tail.
Bytes hostile_tbl(std::size_t nodes, const Bytes& tail,
                  const std::function<std::size_t(std::size_t)>& key_at, std::size_t text_at,
                  std::uint16_t text_size) {
  const std::size_t tail_at = test::tbl_tail_offset(nodes);
  std::vector<test::TblNode> list;
  for (std::size_t i = 0; i < nodes; ++i) {
    list.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint32_t>(tail_at + key_at(i)),
                    static_cast<std::uint32_t>(tail_at + text_at), text_size});
  }
  return test::tbl_raw(list, tail);
}

TEST(ReadTbl, SharedTextsAndLongKeysStayCheap) {
  // Three-letter keys, each ended by a zero, then 64 KiB of text without a zero.
  Bytes keyed;
  for (std::size_t i = 0; i < 3000; ++i) {
    keyed.insert(keyed.end(), {static_cast<std::uint8_t>('a' + i % 26),
                               static_cast<std::uint8_t>('a' + i / 26 % 26),
                               static_cast<std::uint8_t>('a' + i / 676), 0});
  }
  const std::size_t text_at = keyed.size();
  keyed.resize(keyed.size() + 0x10000, 'k');
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t keys;
  };
  // clang-format off
  const Case kCases[] = {
      // Thousands of keys naming one 64 KiB text: one decoded copy, not one per key.
      {"one text for every key",
       hostile_tbl(3000, keyed, [](std::size_t i) { return 4 * i; }, text_at, 0xFFFF),
       3000},
      // 1.4 MB whose keys have no ending zero and run to the file's end: the end is found once.
      {"keys to the end of the file",
       hostile_tbl(80000, Bytes(40000, 'k'), [](std::size_t i) { return i % 8; }, 0, 2),
       8},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::size_t bound = test::memory_bound_mib(64);
    const test::ChildRun run = test::run_in_child(
        [&] {
          const StringTable table = parse(c.bytes);
          if (table.by_key.size() != c.keys) throw std::runtime_error("key count");
        },
        bound);
    EXPECT_TRUE(run.ok);
    EXPECT_LE(run.growth_mib, bound);
  }
}

TEST(DecodeUtf8, EarlyFormWithStops) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::u16string want;
  };
  const Case kCases[] = {
      {"ascii", u8({'a', 'b'}), u"ab"},
      {"two bytes", u8({0xC3, 0xA9}), u"\u00E9"},
      {"three bytes", u8({0xE2, 0x82, 0xAC}), u"\u20AC"},
      {"four bytes keep the low 16 bits", u8({0xF0, 0x9F, 0x98, 0x80, 'x'}), u"\xF600x"},
      {"five bytes", u8({0xF8, 0x88, 0x80, 0x80, 0x80}), std::u16string(1, u'\0')},
      {"six bytes", u8({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), u"\xFFFF"},
      {"zero byte ends", u8({'a', 0, 'b'}), u"a"},
      {"overlong zero ends", u8({'a', 0xC0, 0x80, 'b'}), u"a"},
      {"overlong three bytes", u8({'a', 0xE0, 0x80, 0xAF}), u"a"},
      {"sequence past the end", u8({'a', 0xE2, 0x82}), u"a"},
      {"bad continuation", u8({'a', 0xC3, 'b'}), u"a"},
      {"lone continuation", u8({'a', 0x80}), u"a"},
      {"lead 0xFE", u8({'a', 0xFE}), u"a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_utf8(c.bytes), c.want);
  }
}

TEST(StringById, PicksTheTableByRange) {
  GameData game;
  game.strings.by_index_map[5] = u"main";
  game.patch_strings.by_index_map[5] = u"patch \u00E9";
  game.expansion_strings.by_index_map[5] = u"exp";
  game.expansion_strings.by_index_map[6] = u"";
  EXPECT_EQ(string_by_id(game, 5), "main");
  EXPECT_EQ(string_by_id(game, 65536 + 5), "main");
  EXPECT_EQ(string_by_id(game, 10005), "");  // no patch layer
  game.has_patch = true;
  EXPECT_EQ(string_by_id(game, 10005), "patch \xC3\xA9");
  EXPECT_EQ(string_by_id(game, 20005), "exp");
  EXPECT_EQ(string_by_id(game, 20006), "");
  EXPECT_EQ(string_by_id(game, 9999), "");
}

TEST(Languages, CodesAndFontFolders) {
  struct Case {
    std::int32_t index;
    const char* code;
    const char* font;
  };
  const Case kCases[] = {{0, "ENG", "Latin"},   {5, "ITA", "Latin"},   {6, "JPN", "JPN"},
                         {7, "KOR", "KOR"},     {8, "SIN", "CHI"},     {9, "CHI", "CHI"},
                         {10, "POL", "LATIN2"}, {11, "RUS", "CYR"},    {12, "ENG", "LATIN"},
                         {13, "ENG", "Latin"},  {200, "ENG", "Latin"}, {-1, "ENG", "Latin"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(language_code(c.index), c.code);
    EXPECT_EQ(font_folder(c.index), c.font);
  }
}

}  // namespace
}  // namespace krv::game
