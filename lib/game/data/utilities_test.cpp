#include "game/data/utilities.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "support/tables.hpp"
#include "support/wav_writer.hpp"

namespace krv::game {
namespace {

TEST(LookupText, PatchThenExpansionThenMain) {
  GameData game;
  game.strings.by_key = {{"a", u"main a"}, {"b", u"main b"}, {"c", u"main c"}, {"e", u""}};
  game.expansion_strings.by_key = {{"a", u"exp a"}, {"b", u"exp b"}, {"d", u""}};
  game.patch_strings.by_key = {{"a", u"patch a"}, {"b", u""}, {"e", u""}};
  struct Case {
    const char* key;
    std::optional<std::u16string> want;
  };
  const Case kCases[] = {{"a", u"patch a"},   {"b", u"exp b"},     {"c", u"main c"},
                         {"d", std::nullopt}, {"e", std::nullopt}, {"A", std::nullopt}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    const auto got = lookup_text(game, c.key);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.want);
    }
  }
}

TEST(MakeRowIndex, FirstRowOfAnIdWins) {
  const rules::TextTable table(
      krv::test::make_tsv({"Name", "ID"},
                          {{"r0", "x"}, {"r1", "y"}, {"r2", "x"}, {"r3"}, {"r4", ""}}),
      true);
  const auto index = make_row_index(table);
  EXPECT_EQ(index.size(), 3u);
  EXPECT_EQ(index.at("x"), 0u);
  EXPECT_EQ(index.at("y"), 1u);
  EXPECT_EQ(index.at(""), 3u);  // rows without an id share the empty key

  const rules::TextTable no_id(krv::test::make_tsv({"Name"}, {{"a"}, {"b"}}), false);
  const auto all_empty = make_row_index(no_id);
  ASSERT_EQ(all_empty.size(), 1u);
  EXPECT_EQ(all_empty.at(""), 0u);
}

TEST(FindMonstatsRow, ExactThenLowestCaseFoldedRow) {
  // Many keys that differ only in case, so any walk order of the map would show.
  std::unordered_map<std::string, std::int32_t> ids = {{"Skeleton", 4}, {"zombie", 9}};
  const std::array<const char*, 8> variants = {"SKELETON", "skeleton", "SkElEtOn", "sKELETON",
                                               "SKeleton", "skeletoN", "SKELETOn", "sKeLeToN"};
  for (std::size_t i = 0; i < variants.size(); ++i) {
    ids[variants[i]] = static_cast<std::int32_t>(20 - i);
  }
  ids["SKELETOn"] = 2;
  EXPECT_EQ(find_monstats_row(ids, "Skeleton"), 4);   // exact
  EXPECT_EQ(find_monstats_row(ids, "skeleton"), 19);  // exact beats folding
  EXPECT_EQ(find_monstats_row(ids, "SKELETON?"), -1);
  EXPECT_EQ(find_monstats_row(ids, "skeletoN2"), -1);
  EXPECT_EQ(find_monstats_row(ids, "SKELETONx"), -1);
  EXPECT_EQ(find_monstats_row(ids, "SkeletoN "), -1);
  EXPECT_EQ(find_monstats_row(ids, "skeLeton"), 2);  // lowest of all folded matches
  EXPECT_EQ(find_monstats_row(ids, "ZOMBIE"), 9);
  EXPECT_EQ(find_monstats_row(ids, ""), -1);
}

TEST(IntUnlessAllZero, MinusOneOnlyWhenAllReadZero) {
  EXPECT_EQ(int_unless_all_zero("0", "", "x", "-0"), -1);
  EXPECT_EQ(int_unless_all_zero("", "", "", ""), -1);
  EXPECT_EQ(int_unless_all_zero("0", "0", "0", "7"), 0);
  EXPECT_EQ(int_unless_all_zero(" 12abc", "0", "0", "0"), 12);
  EXPECT_EQ(int_unless_all_zero("99999999999", "", "", ""), 2147483647);
}

TEST(SplitQuotedList, QuotesAndCommas) {
  using List = std::vector<std::string>;
  struct Case {
    const char* cell;
    List want;
  };
  const Case kCases[] = {
      {"", {}},
      {"\"\"\"", {}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"\"a, b\"", {"a", " b"}},
      {"\"\"a,b\"", {"a", "b"}},
      {",a,,b,", {"", "a", "", "b"}},
      {",", {""}},
      {"a\"b", {"a\"b"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(split_quoted_list(c.cell), c.want);
  }
}

TEST(Utf16ToUtf8, EachUnitOnItsOwn) {
  EXPECT_EQ(utf16_to_utf8(u"a\tb\nc\x1F"), "ab\nc");
  EXPECT_EQ(utf16_to_utf8(u"\u00E9\u0800\uFFFF"), "\xC3\xA9\xE0\xA0\x80\xEF\xBF\xBF");
  const std::u16string pair = {char16_t{0xD83D}, char16_t{0xDE00}};
  EXPECT_EQ(utf16_to_utf8(pair), "\xED\xA0\xBD\xED\xB8\x80");
  EXPECT_EQ(utf16_to_utf8(u" \x7F"), " \x7F");
}

TEST(MonsterModeOf, ListPositionOrFallback) {
  EXPECT_EQ(monster_mode_of("DT", -1), 0);
  EXPECT_EQ(monster_mode_of("NU", -1), 1);
  EXPECT_EQ(monster_mode_of("RN", -1), 15);
  EXPECT_EQ(monster_mode_of("nu", 7), 7);
  EXPECT_EQ(monster_mode_of("NUx", 7), 7);
  EXPECT_EQ(monster_mode_of("", 3), 3);
}

TEST(CofWeaponClass, DeathModesOfMonsters) {
  UnitGraphics look;
  look.folder = "monsters";
  look.weapon_class = "1hs";
  EXPECT_EQ(cof_weapon_class(look, "DT"), "hth");
  EXPECT_EQ(cof_weapon_class(look, "DD"), "hth");
  EXPECT_EQ(cof_weapon_class(look, "NU"), "1hs");
  EXPECT_EQ(cof_weapon_class(look, "dt"), "1hs");
  look.composite_death = true;
  EXPECT_EQ(cof_weapon_class(look, "DT"), "1hs");
  look.composite_death = false;
  look.folder = "objects";
  EXPECT_EQ(cof_weapon_class(look, "DD"), "1hs");
}

TEST(HandsWeaponClass, RulesOfBothHands) {
  constexpr std::uint8_t kNone = kNoAppearanceCode;
  // index: 0 sword (1hs / 2hs), 1 dagger (1ht / 1ht), 2 bow, 3 crossbow, 4 staff,
  // 5 claw (ht1 / ht1), 6 no weapon class, 7 2h sword (2hs / 2hs), 8 claw 2 (ht2)
  const std::vector<AppearanceCode> codes = {{4, 5, false}, {2, 2, false}, {6, 6, false},
                                             {7, 7, false}, {8, 8, false}, {13, 13, false},
                                             {4, 5, true},  {5, 5, false}, {14, 14, false}};
  struct Case {
    const char* name;
    std::int32_t cls;
    std::uint8_t right;
    std::uint8_t left;
    std::uint8_t shield;
    const char* want;
  };
  const Case kCases[] = {
      {"empty hands", 0, kNone, kNone, kNone, "hth"},
      {"sword with shield", 0, 0, kNone, 3, "1hs"},
      {"sword without shield uses two hands", 0, 0, kNone, kNone, "2hs"},
      {"left hand only", 0, kNone, 1, kNone, "1ht"},
      {"two swords", 0, 0, 0, kNone, "1ss"},
      {"sword and dagger", 0, 0, 1, kNone, "1ss"},
      {"dagger and sword", 0, 1, 0, kNone, "1ss"},
      {"two daggers", 0, 1, 1, kNone, "1jt"},
      {"two bows", 0, 2, 2, kNone, "bow"},
      {"bow and dagger", 0, 2, 1, kNone, ""},
      {"staff whatever the left", 0, 4, 1, kNone, "stf"},
      {"claws of the assassin", 6, 5, 5, kNone, "ht1"},
      {"second claws of the assassin", 6, 8, 8, kNone, "ht1"},
      {"claws of another class", 0, 5, 5, kNone, "hth"},
      {"claw right only, assassin", 6, 5, kNone, 3, "ht1"},
      {"flagged entry gives no class", 0, 6, kNone, 3, "hth"},
      {"index past the table", 0, 200, kNone, 3, "hth"},
      {"2h sword and dagger", 0, 7, 1, kNone, "1ss"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hands_weapon_class(c.cls, codes, c.right, c.left, c.shield), c.want);
  }
}

using test::wav_chunk;
using test::wav_fmt_chunk;
using test::wav_riff;

TEST(WavLengthMs, ChunkWalk) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint32_t> want;
  };
  // clang-format off
  const Case kCases[] = {
      {"plain", wav_riff({wav_fmt_chunk(8000), wav_chunk("data", 4000, 0)}), 500},
      {"odd chunk padded",
       wav_riff({wav_chunk("LIST", 3, 4), wav_fmt_chunk(1000), wav_chunk("data", 10, 0)}), 10},
      {"large data in 64 bits", wav_riff({wav_fmt_chunk(1), wav_chunk("data", 0xFFFFFFFFu, 0)}),
       static_cast<std::uint32_t>(0xFFFFFFFFull * 1000)},
      {"data before fmt", wav_riff({wav_chunk("data", 10, 10), wav_fmt_chunk(1000)}), std::nullopt},
      {"zero rate", wav_riff({wav_fmt_chunk(0), wav_chunk("data", 10, 0)}), std::nullopt},
      {"chunk past the end", wav_riff({wav_chunk("LIST", 0xFFFFFFF0u, 0), wav_fmt_chunk(10)}),
       std::nullopt},
      {"no data chunk", wav_riff({wav_fmt_chunk(1000)}), std::nullopt},
      {"not RIFF",
       {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0, 0, 0, 0, 0},
       std::nullopt},
      {"too short", wav_riff({}), std::nullopt},
      {"empty", {}, std::nullopt},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wav_length_ms(c.bytes), c.want);
  }
}

}  // namespace
}  // namespace krv::game
