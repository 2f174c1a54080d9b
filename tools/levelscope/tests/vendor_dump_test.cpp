// The store, hirelist and hire dumps: store rolls over small lists by their draws, and the
// built program on the sample against committed text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "levelscope/tests/program_text.hpp"
#include "levelscope/vendor_dump.hpp"
#include "support/sample_suite.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

using game::ItemTables;
using game::VendorItem;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The generator after n draws from {seed, 666}.
rules::Rng after_draws(std::uint32_t seed, int n) {
  rules::Rng rng(seed, rules::Rng::kSeedHigh);
  for (int i = 0; i < n; ++i) rng.next();
  return rng;
}

VendorItem stock(std::string code, std::int32_t min, std::int32_t max, std::int32_t level) {
  VendorItem v;
  v.code = std::move(code);
  v.min = min;
  v.max = max;
  v.level = level;
  return v;
}

TEST(RollStore, RowsByTheirDraws) {
  VendorItem perm = stock("aqv", 1, 1, 0);
  perm.perm_store_item = true;
  VendorItem classic_perm = stock("key", 1, 1, 0);
  classic_perm.perm_store_item = true;
  VendorItem expansion = stock("new", 1, 3, 1);
  expansion.version = 100;
  VendorItem magic = stock("ssd", 1, 3, 1);
  magic.bitfield1_low = true;
  magic.magic_min = 2;
  magic.magic_max = 3;
  magic.magic_lvl = 20;
  VendorItem too_high = stock("gax", 1, 3, 50);
  struct Case {
    const char* name;
    std::vector<VendorItem> list;
    std::int32_t level;
    bool expansion;
    int draws;
    std::string text;
  };
  // clang-format off
  const Case kCases[] = {
      // Permanent rows follow the rolled ones and draw nothing.
      {"permanent", {perm, classic_perm}, 6, true, 0, " aqv:2@6 =7 key:2@6"},
      {"min above max: min entries without a count draw", {stock("jav", 2, 1, 1)}, 24, true, 2,
       " jav:2@24 jav:3@24"},
      {"expansion row without expansion: its draw stays made", {expansion}, 6, false, 1, ""},
      {"above 24: no plain entries, a k draw before the magic count", {magic}, 30, true, 2,
       " ssd:4@30 ssd:4@30 ssd:4@30 ssd:4@30 ssd:4@30"},
      {"a row above the item level is skipped", {too_high}, 40, true, 0, ""},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ItemTables items;
    items.vendor_items[3] = c.list;
    rules::Rng rng(0x9E3779B1u, rules::Rng::kSeedHigh);
    std::string text;
    game::roll_store(items, 3, c.level, c.expansion, rng, text);
    EXPECT_EQ(rng, after_draws(0x9E3779B1u, c.draws));
    EXPECT_EQ(text, c.text);
  }
}

TEST(RollStore, VendorAbove16AppendsNothing) {
  ItemTables items;
  items.vendor_items[16] = {stock("jav", 1, 1, 1)};
  rules::Rng rng(5, rules::Rng::kSeedHigh);
  std::string text = "x";
  game::roll_store(items, 17, 10, true, rng, text);
  game::roll_store(items, -1, 10, true, rng, text);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(rng, after_draws(5, 0));
}

TEST(RollStore, HugeCountsStopAt4096Entries) {
  ItemTables items;
  VendorItem wide = stock("jav", -2147483647 - 1, 2147483647, 1);
  VendorItem magic = stock("ssd", 0, 0, 1);
  magic.bitfield1_low = true;
  magic.magic_min = 2147483600;
  magic.magic_max = 2147483647;
  items.vendor_items[0] = {wide, magic};
  rules::Rng rng(1, rules::Rng::kSeedHigh);
  std::string text;
  bool capped = false;
  game::roll_store(items, 0, 10, true, rng, text, &capped);
  EXPECT_TRUE(capped);
  std::size_t entries = 0;
  for (char ch : text) entries += ch == '@' ? 1 : 0;
  EXPECT_LE(entries, 2u * 4096u);
  EXPECT_GE(entries, 4096u);
}

TEST(VendorDump, StoreTextHasOneLinePerVendorAndRow) {
  ItemTables items;
  const std::vector<std::string> lines = lines_of(game::store_text(items, 1));
  ASSERT_EQ(lines.size(), 17u * 6u);
  EXPECT_EQ(lines[0], "9e3779b1 0 0 0 1: | 9e3779b1");
  EXPECT_EQ(lines[101], "9e3779b1 16 4 2 90: | 9e3779b1");
}

// The sample installation run through the built program.
class VendorProgram : public SampleSuite {
 protected:
  static RunResult run(const std::string& seed, const std::string& mode) {
    return run_program(levelscope(), {folder().string(), seed, mode});
  }
};

TEST(VendorProgramWithoutData, HirelistLoadsNothing) {
  const RunResult r = run_program(levelscope(), {"any", "1", "hirelist"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[0], "0 5e0a37cf 1");
  EXPECT_EQ(lines[1], "1 3f59130f 0");
  EXPECT_EQ(lines[41], "game 3dbe569f");
  EXPECT_EQ(lines[42], "0 5e0a37cf 0");
  EXPECT_EQ(lines[63], "game 1ffbfa28");
  const RunResult zero = run_program(levelscope(), {"any", "0", "hirelist"});
  EXPECT_EQ(lines_of(zero.out).at(0), "0 0000029a 1");
}

TEST(VendorProgramWithoutData, BackwardsRangesAndMissingData) {
  struct Case {
    const char* mode;
    const char* seeds;
    int exit_code;
  };
  const Case kCases[] = {
      {"hirelist", "5-3", 2},
      {"store", "1", 1},
      {"hire", "1", 1},
  };
  TempDir empty;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    const RunResult r = run_program(levelscope(), {empty.path().string(), c.seeds, c.mode});
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

TEST_F(VendorProgram, StoreLinesOnTheSample) {
  const RunResult r = run("1", "store");
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 102u);
  constexpr int kActs[] = {0, 1, 2, 1, 3, 4};
  constexpr int kDifficulties[] = {0, 0, 0, 1, 2, 2};
  constexpr int kLevels[] = {1, 18, 40, 30, 70, 90};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::string head =
        "9e3779b1 " + std::to_string(i / 6) + " " + std::to_string(kActs[i % 6]) + " " +
        std::to_string(kDifficulties[i % 6]) + " " + std::to_string(kLevels[i % 6]) + ":";
    EXPECT_EQ(lines[i].substr(0, head.size()), head);
    ASSERT_GE(lines[i].size(), head.size() + 11);
    const std::string tail = lines[i].substr(lines[i].size() - 11);
    EXPECT_EQ(tail.substr(0, 3), " | ");
    EXPECT_EQ(tail.find_first_not_of("0123456789abcdef", 3), std::string::npos);
  }
  // Every row shows magic, permanent and " =7" entries; the low rows also rolled normal and
  // superior ones.
  for (std::size_t row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    const std::string& ivena = lines[row];
    EXPECT_NE(ivena.find(":4@"), std::string::npos);
    EXPECT_NE(ivena.find(" =7"), std::string::npos);
    EXPECT_NE(ivena.find("abw:2@"), std::string::npos);
    if (row < 2) {
      EXPECT_NE(ivena.find("ssd:3@"), std::string::npos);
      EXPECT_NE(ivena.find("jav:2@"), std::string::npos);
    }
  }
  EXPECT_EQ(run("1", "store").out, r.out);
}

TEST_F(VendorProgram, HireLinesOnTheSample) {
  const RunResult r = run("1", "hire");
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 36u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string head = "9e3779b1 " + std::to_string(i / 12) + " " +
                             std::to_string(i / 4 % 3) + " " +
                             std::to_string(std::vector<int>{1, 9, 30, 75}[i % 4]) + ": ";
    EXPECT_EQ(lines[i].substr(0, head.size()), head);
    // The sample has no expansion rows for act 3 in hell.
    EXPECT_EQ(lines[i].substr(head.size()) == "none", i >= 32);
  }
  EXPECT_EQ(run("1", "hire").out, r.out);
}

TEST_F(VendorProgram, SeedsZeroAndOneMatchTheCommittedText) {
  for (const char* mode : {"store", "hirelist", "hire"}) {
    for (const char* seed : {"0", "1"}) {
      SCOPED_TRACE(std::string(mode) + " " + seed);
      const RunResult r = run(seed, mode);
      EXPECT_EQ(r.exit_code, 0);
      expect_expected_text(std::string(mode) + "_" + seed + ".txt", r.out);
    }
  }
  // A range is the seeds one after the other.
  EXPECT_EQ(run("0-1", "hire").out, run("0", "hire").out + run("1", "hire").out);
}

}  // namespace
}  // namespace krv::test
