// The layout mode's text: which act a level picks, the line order and the act extras.
#include "levelscope/layout_dump.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "support/act_levels.hpp"

namespace krv::game {
namespace {

const LevelDimsMap& fixture_dims() {
  static const LevelDimsMap dims = read_level_dims(rules::TextTable(test::act_levels_tsv(), false));
  return dims;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::int32_t level_of(const std::string& line) {
  return line.rfind("level ", 0) == 0 ? std::stoi(line.substr(6)) : -1;
}

TEST(DumpLayout, LevelChoosesTheAct) {
  struct Case {
    std::int32_t level;
    std::int32_t first_level;  // the first line's level
    std::size_t placements;
  };
  const Case kCases[] = {
      {-5, 2, 9},  {1, 2, 9},    {2, 2, 9},     {39, 2, 9},    {40, 40, 7},   {74, 40, 7},
      {75, 75, 9}, {102, 75, 9}, {103, 103, 5}, {108, 103, 5}, {109, 109, 7}, {200, 109, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    const LayoutDump dump = dump_layout(fixture_dims(), 1, c.level);
    const auto lines = lines_of(dump.text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(level_of(lines[0]), c.first_level);
    std::size_t placements = 0;
    for (const auto& line : lines) placements += level_of(line) >= 0;
    EXPECT_EQ(placements, c.placements);
    EXPECT_EQ(dump.stats.empty(), c.first_level != 75);
  }
}

TEST(DumpLayout, SortedActsLeaveOutTheFirstTownOnly) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    for (const std::int32_t level : {2, 40, 103, 109}) {
      const auto lines = lines_of(dump_layout(fixture_dims(), seed, level).text);
      std::int32_t last = -1;
      for (const auto& line : lines) {
        const std::int32_t l = level_of(line);
        if (l < 0) continue;
        EXPECT_NE(l, 1);
        EXPECT_GT(l, last);
        last = l;
      }
    }
  }
}

TEST(DumpLayout, Act2EndsWithTownFileAndTombs) {
  const std::uint32_t seed = 5;
  const auto lines = lines_of(dump_layout(fixture_dims(), seed, 40).text);
  ASSERT_EQ(lines.size(), 9u);
  rules::Rng rng = rules::act_rng(seed);
  const auto [a, b] = pick_tomb_levels(rng);
  EXPECT_EQ(lines[7], "town file " + std::to_string(act2_town_file(
                                         lay_act2(fixture_dims(), rules::act_rng(seed)))));
  EXPECT_EQ(lines[8], "tombs " + std::to_string(a) + " " + std::to_string(b));
}

TEST(DumpLayout, Act3KeepsLayoutOrderWithCellsAfterEachJungleLevel) {
  const std::uint32_t seed = 9;
  const Act3Layout act3 = lay_act3(fixture_dims(), rules::act_rng(seed));
  ASSERT_EQ(act3.placements.size(), 9u);
  const LayoutDump dump = dump_layout(fixture_dims(), seed, 80);
  const auto lines = lines_of(dump.text);
  ASSERT_EQ(lines.size(), 9u + 3u + 1u);
  std::size_t k = 0;
  for (const ActPlacement& p : act3.placements) {
    EXPECT_EQ(lines[k++], "level " + std::to_string(p.level) + " at " + std::to_string(p.x) + "," +
                              std::to_string(p.y) + " size " + std::to_string(p.width) + "x" +
                              std::to_string(p.height));
    if (p.level < 76 || p.level > 78) continue;
    std::string cells = "  cells";
    for (const std::int32_t c : act3.jungle[static_cast<std::size_t>(p.level - 76)].cells)
      cells += " " + std::to_string(c);
    cells += " specials " +
             std::to_string(act3.jungle[static_cast<std::size_t>(p.level - 76)].big_cells);
    EXPECT_EQ(lines[k++], cells);
  }
  EXPECT_EQ(lines[k], "roll " + std::to_string(act3.parity));
  EXPECT_EQ(dump.stats, "stats 9 tries " + std::to_string(act3.attempts) + " failed 0\n");
}

TEST(DumpLayout, FailedJungleShowsOnlyItsTown) {
  LevelDimsMap dims = fixture_dims();
  dims[76].size_y = 96;
  const LayoutDump dump = dump_layout(dims, 0xFFFFFFFF, 75);
  const auto lines = lines_of(dump.text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "level 75 at 0,1000 size 64x64");
  EXPECT_EQ(dump.stats, "stats 4294967295 tries 0 failed 1\n");
}

}  // namespace
}  // namespace krv::game
