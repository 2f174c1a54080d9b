// Seed texts, the level argument and the choice of mode from the last argument.
#include "levelscope/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/platform/error.hpp"
#include "levelscope/level_dump.hpp"

namespace krv::game {
namespace {

TEST(ParseSeed, BaseDetectionAndLimits) {
  struct Case {
    const char* text;
    std::uint32_t want;
  };
  const Case kCases[] = {
      {"5", 5},
      {"0x10", 16},
      {"0X1f", 31},
      {"010", 8},
      {"0", 0},
      {"08", 0},
      {"0x", 0},
      {" \t7", 7},
      {"+3", 3},
      {"12abc", 12},
      {"4294967295", 4294967295u},
      {"0xFFFFFFFF", 4294967295u},
      {"-1", 4294967295u},
      {"-0x10", 4294967280u},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_seed(c.text), c.want);
  }
  struct Bad {
    const char* text;
    std::string_view message;
  };
  const Bad kBad[] = {
      {"", kInvalidStoul},
      {"abc", kInvalidStoul},
      {"-", kInvalidStoul},
      {" ", kInvalidStoul},
      {"4294967296", kStoulOutOfRange},
      {"0x100000000", kStoulOutOfRange},
      {"99999999999999999999999", kStoulOutOfRange},
  };
  for (const auto& b : kBad) {
    SCOPED_TRACE(b.text);
    try {
      parse_seed(b.text);
      ADD_FAILURE() << "no exception";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), b.message);
    }
  }
}

TEST(ParseSeedRange, SplitsAtTheFirstDash) {
  EXPECT_EQ(parse_seed_range("3-5").first, 3u);
  EXPECT_EQ(parse_seed_range("3-5").last, 5u);
  EXPECT_EQ(parse_seed_range("9-3").last, 3u);
  EXPECT_EQ(parse_seed_range("0x10").first, 16u);
  EXPECT_EQ(parse_seed_range("0x10").last, 16u);
  EXPECT_EQ(parse_seed_range("1--1").last, 4294967295u);
  EXPECT_THROW(parse_seed_range("-5"), Error);
  EXPECT_THROW(parse_seed_range("5-"), Error);
  EXPECT_THROW(parse_seed_range("5-x"), Error);
}

TEST(ParseLevel, LeadingDigitsOnly) {
  struct Case {
    const char* text;
    std::int32_t want;
  };
  const Case kCases[] = {{"75", 75},
                         {"12x", 12},
                         {"layout", 0},
                         {"", 0},
                         {"-3", -3},
                         {" 9", 9},
                         {"99999999999", INT32_MAX}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_level(c.text), c.want);
  }
}

TEST(Difficulty, ReadEachTimeAndNotClamped) {
  unsetenv("DIFFICULTY");
  EXPECT_EQ(difficulty(), 0);
  setenv("DIFFICULTY", "2", 1);
  EXPECT_EQ(difficulty(), 2);
  setenv("DIFFICULTY", "7x", 1);
  EXPECT_EQ(difficulty(), 7);
  setenv("DIFFICULTY", "hard", 1);
  EXPECT_EQ(difficulty(), 0);
  unsetenv("DIFFICULTY");
}

TEST(SelectMode, WordOrderAndMinimumCounts) {
  struct Case {
    int argc;
    const char* last;
    Mode want;
  };
  const Case kCases[] = {
      {5, "collision", Mode::kCollision}, {5, "camptiles", Mode::kCampTiles},
      {5, "camp", Mode::kCamp},           {5, "crc", Mode::kCrc},
      {4, "crc", Mode::kLevelDump},       {5, "layout", Mode::kLayout},
      {6, "layout", Mode::kLayout},       {4, "layout", Mode::kLevelDump},
      {5, "Layout", Mode::kLevelDump},    {4, "store", Mode::kStore},
      {4, "hirelist", Mode::kHireList},   {4, "hire", Mode::kHire},
      {3, "hire", Mode::kLevelDump},      {5, "npcs", Mode::kNpcs},
      {5, "game", Mode::kGame},           {5, "drops", Mode::kDrops},
      {5, "objgroups", Mode::kObjGroups}, {3, "monsters", Mode::kMonsters},
      {4, "monsters", Mode::kMonsters},   {5, "units", Mode::kLevelDump},
      {3, "7", Mode::kLevelDump},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.last) + " with " + std::to_string(c.argc));
    EXPECT_EQ(select_mode(c.argc, c.last), c.want);
  }
}

}  // namespace
}  // namespace krv::game
