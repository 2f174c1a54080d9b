// ASCII case folding and UTF-8 / UTF-16 conversion.
#include "common/platform/text.hpp"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("Data\\Global\\AZaz09@[`{\xC4\xE4"), "data\\global\\azaz09@[`{\xC4\xE4");
  EXPECT_EQ(ascii_upper("levels.txt \xE4"), "LEVELS.TXT \xE4");
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case kCases[] = {
      {"MonStats", "monstats", true}, {"", "", true},    {"abc", "abcd", false},
      {"\xC4", "\xE4", false},        {"@", "`", false}, {"[", "{", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    EXPECT_EQ(ascii_iequals(c.a, c.b), c.equal);
  }
  EXPECT_TRUE(ascii_istarts_with("Data\\Global", "DATA\\"));
  EXPECT_FALSE(ascii_istarts_with("Dat", "data"));
  EXPECT_TRUE(ascii_istarts_with("x", ""));
}

TEST(Utf16, RoundTripsEveryPlane) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // A, e acute, euro, emoji, z
  const std::u16string wide = utf8_to_utf16(text);
  EXPECT_EQ(wide, (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(utf16_to_utf8(wide), text);
  EXPECT_EQ(utf8_to_utf16(""), u"");
  EXPECT_EQ(utf16_to_utf8(u""), "");
}

TEST(Utf16, ReplacesMalformedInput) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string want;
  };
  const Case kCases[] = {
      {"lone continuation", "a\x80z", {u'a', 0xFFFD, u'z'}},
      {"truncated at the end", "a\xE2\x82", {u'a', 0xFFFD, 0xFFFD}},
      {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"invalid lead", "\xFF", {0xFFFD}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_to_utf16(c.utf8), c.want);
  }
  EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'x', 0xDC00}), "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace krv
