// The chain search: draws per link kind, backtracking, acceptance tests, flags and the step cap.
#include "game/vore/act_layout.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "support/log_capture.hpp"

namespace krv::game {
namespace {

using rules::Rng;

LevelDims dims_of(std::int32_t w, std::int32_t h, std::int32_t ox = 0, std::int32_t oy = 0,
                  bool outdoor = true) {
  return {w, h, ox, oy, outdoor};
}

// The generator after n draws.
Rng advanced(Rng rng, int n) {
  for (int i = 0; i < n; ++i) rng.next();
  return rng;
}

TEST(RectsApart, GapRule) {
  struct Case {
    const char* name;
    ActPlacement a;
    ActPlacement b;
    std::int32_t gap;
    bool apart;
  };
  const Case kCases[] = {
      {"touching edge", {0, 0, 0, 10, 10}, {0, 10, 0, 10, 10}, 0, true},
      {"touching corner", {0, 0, 0, 10, 10}, {0, 10, 10, 10, 10}, 0, true},
      {"overlap", {0, 0, 0, 10, 10}, {0, 5, 5, 10, 10}, 0, false},
      {"overlap reversed", {0, 5, 5, 10, 10}, {0, 0, 0, 10, 10}, 0, false},
      {"gap 4 of 5", {0, 0, 0, 10, 10}, {0, 14, 0, 10, 10}, 5, false},
      {"gap 5 of 5", {0, 0, 0, 10, 10}, {0, 0, 15, 10, 10}, 5, true},
      {"far outside int32 sums",
       {0, 2147480000, 0, 4000, 10},
       {0, -2147480000, 0, 10, 10},
       0,
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rects_apart(c.a, c.b, c.gap), c.apart);
  }
}

TEST(FindLevelDims, AbsentLevelIsZero) {
  const LevelDimsMap dims = {{4, dims_of(80, 60, 5, 6)}};
  EXPECT_EQ(find_level_dims(dims, 4), dims_of(80, 60, 5, 6));
  EXPECT_EQ(find_level_dims(dims, 5), LevelDims{});
}

TEST(ChainSearch, RootOnlyChainsDrawNothing) {
  const LevelDimsMap dims = {{46, dims_of(56, 40, 300, -20)}, {108, dims_of(64, 64, 1000, 0)}};
  for (const auto* links : {&kLinks2B, &kLinks4B, &kLinks5C}) {
    const Rng start(12345, 678);
    ChainSearch search(*links, dims, start, {true, true, true, true});
    EXPECT_TRUE(search.run());
    EXPECT_EQ(search.rng, start);
    for (const ActPlacement& p : search.placements) {
      const LevelDims d = find_level_dims(dims, p.level);
      EXPECT_EQ(p, (ActPlacement{p.level, d.offset_x, d.offset_y, d.size_x, d.size_y, -1, 0, 0}));
    }
  }
}

TEST(ChainSearch, SingleKind11EntryDrawsItsDirOnce) {
  const LevelDimsMap dims = {{117, dims_of(10, 10, 600, 700)}};
  std::set<std::int32_t> dirs_seen;
  for (std::uint32_t seed = 0; seed < 8; ++seed) {
    const Rng start = rules::act_rng(seed);
    ChainSearch search(kLinks5B, dims, start, {});
    ASSERT_TRUE(search.run());
    EXPECT_EQ(search.rng, advanced(start, 1));
    const ActPlacement& p = search.placements[0];
    const std::int32_t dir = static_cast<std::int32_t>(advanced(start, 1).low & 1);
    dirs_seen.insert(dir);
    const ActPlacement want{117, 600, 700, dir == 1 ? 160 : 64, dir == 1 ? 64 : 160, dir, 0, 0};
    EXPECT_EQ(p, want);
  }
  EXPECT_EQ(dirs_seen.size(), 2u);
}

TEST(ChainSearch, Kind5FailsOnItsThirdTry) {
  const std::vector<ActLink> links = {{0, 40, -1}, {5, 41, 0}};
  const LevelDimsMap dims = {{40, dims_of(64, 64)}, {41, dims_of(32, 16)}};
  const Rng start(99, 666);
  ChainSearch search(links, dims, start, {});
  ASSERT_TRUE(search.place_link(0));
  ASSERT_TRUE(search.place_link(1));
  EXPECT_EQ(search.rng, advanced(start, 1));
  const std::int32_t first = search.placements[1].dir;
  EXPECT_EQ(first, static_cast<std::int32_t>(advanced(start, 1).low & 1) + 1);
  ASSERT_TRUE(search.place_link(1));
  EXPECT_EQ(search.placements[1].dir, 3 - first);
  EXPECT_FALSE(search.place_link(1));
  EXPECT_EQ(search.rng, advanced(start, 1));
  // dir 1 sits left of the parent, dir 2 above it.
  for (const std::int32_t dir : {1, 2}) {
    search.placements[1].dir = 3 - dir;
    search.first_dir[1] = 0;
    ASSERT_TRUE(search.place_link(1));
    const ActPlacement& p = search.placements[1];
    EXPECT_EQ(std::make_pair(p.x, p.y), dir == 1 ? std::make_pair(-32, 0) : std::make_pair(0, -16));
  }
}

// Number of draws between two generator states, up to a bound.
int draws_between(Rng from, const Rng& to, int bound) {
  for (int n = 0; n <= bound; ++n, from.next()) {
    if (from == to) return n;
  }
  return -1;
}

TEST(ChainSearch, EntryOutOfChoicesBacksUpAndDrawsAfresh) {
  // The kind-5 child has two sides and both are taken, so the search backs up to the last root,
  // which always succeeds: every round draws the child's dir again, until the step cap.
  const std::vector<ActLink> links = {{0, 40, -1}, {0, 50, -1}, {0, 51, -1}, {5, 41, 0}};
  const LevelDimsMap dims = {{40, dims_of(64, 64)},
                             {41, dims_of(32, 32)},
                             {50, dims_of(32, 32, -32, 0)},
                             {51, dims_of(32, 32, 0, -32)}};
  const Rng start(7, 666);
  ChainSearch search(links, dims, start, {false, false, true, false});
  search.max_steps = 1000;
  test::LogCapture log;
  EXPECT_FALSE(search.run());
  // Three roots, then rounds of four steps (draw, other side, failure, root) with one draw each.
  EXPECT_EQ(draws_between(start, search.rng, 1000), 250);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0],
            "[WARNING] vore: act layout search stopped after 1000 steps at level 41");
}

TEST(ChainSearch, Kind8TriesOnceAndKeepsItsFlagBit) {
  const std::vector<ActLink> links = {{0, 103, -1}, {8, 104, 0}};
  const LevelDimsMap dims = {{103, dims_of(64, 48)}, {104, dims_of(80, 80)}};
  std::set<std::int32_t> flips;
  for (std::uint32_t seed = 0; seed < 8; ++seed) {
    const Rng start = rules::act_rng(seed);
    ChainSearch search(links, dims, start, {});
    ASSERT_TRUE(search.place_link(0));
    ASSERT_TRUE(search.place_link(1));
    EXPECT_EQ(search.rng, advanced(start, 1));
    const ActPlacement p = search.placements[1];
    flips.insert(p.flip);
    EXPECT_EQ(p.dir, 3);
    EXPECT_EQ(p.x, 64);
    EXPECT_EQ(p.y, p.flip == 1 ? 48 - 80 + 8 : -8);
    EXPECT_EQ(p.flags, p.flip == 1 ? 0x800000 : 0x400000);
    EXPECT_FALSE(search.place_link(1));
    EXPECT_EQ(search.placements[1].flags, p.flags);
  }
  EXPECT_EQ(flips.size(), 2u);
}

TEST(ChainSearch, FlipKindsVisitEachDirAndFlipOnce) {
  const std::vector<ActLink> links = {{0, 4, -1}, {3, 3, 0}};
  const LevelDimsMap dims = {{4, dims_of(80, 80)}, {3, dims_of(40, 40)}};
  const Rng start(2024, 666);
  ChainSearch search(links, dims, start, {});
  ASSERT_TRUE(search.place_link(0));
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  while (search.place_link(1)) {
    const auto [it, fresh] = seen.insert({search.placements[1].dir, search.placements[1].flip});
    EXPECT_TRUE(fresh);
    ASSERT_LE(seen.size(), 8u);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(search.rng, advanced(start, 2));
}

TEST(ChainSearch, AbsentLevelsAreEmptyUnlessTheKindSetsASize) {
  const std::vector<ActLink> links = {
      {0, 200, -1}, {1, 201, 0}, {2, 202, 0}, {9, 203, 0}, {10, 204, 3}};
  const ActLayout laid = lay_level_chain(links, {}, Rng(5, 666), false, false, false, false);
  ASSERT_EQ(laid.size(), 5u);
  EXPECT_EQ(std::make_pair(laid[0].width, laid[0].height), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(laid[1].width, laid[1].height), std::make_pair(0, 0));
  EXPECT_EQ(laid[2].width + laid[2].height, 56 + 96);
  EXPECT_EQ(laid[3].width + laid[3].height, 160 + 64);
  EXPECT_EQ(laid[4].width + laid[4].height, 160 + 64);
}

TEST(ChainSearch, Kind10TakesItsOffsetFromBothDirs) {
  const std::vector<ActLink> links = {{0, 110, -1}, {9, 111, 0}, {10, 112, 1}};
  const LevelDimsMap dims = {{110, dims_of(80, 128, 0, -128)}};
  const std::pair<std::int32_t, std::int32_t> kOffsets[] = {
      {0, -160}, {-96, -64}, {-64, -96}, {-160, 0}};
  std::set<int> indexes;
  for (std::uint32_t seed = 0; seed < 16; ++seed) {
    const ActLayout laid =
        lay_level_chain(links, dims, rules::act_rng(seed), false, false, false, false);
    const ActPlacement& q = laid[1];
    const ActPlacement& p = laid[2];
    EXPECT_EQ(q.x, 0 - q.width);
    EXPECT_EQ(q.y, 0 - q.height - 16);
    const int index = p.dir + 2 * q.dir;
    indexes.insert(index);
    EXPECT_EQ(std::make_pair(p.x - q.x, p.y - q.y), kOffsets[index]);
  }
  EXPECT_EQ(indexes.size(), 4u);
}

TEST(ChainSearch, FlagPassMatchesDirAndNextDir) {
  // Level 5 with dir 1 followed by dir 0 gets flag 0x4 (no other row has that pair); the last
  // entry compares with next dir -1 and gets nothing.
  const std::vector<ActLink> links = {{0, 4, -1}, {1, 5, 0}, {1, 6, 1}};
  const LevelDimsMap dims = {{4, dims_of(80, 80)}, {5, dims_of(48, 80)}, {6, dims_of(80, 48)}};
  int matched = 0;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    const ActLayout laid =
        lay_level_chain(links, dims, rules::act_rng(seed), false, true, false, false);
    EXPECT_EQ(laid[0].flags, 0);
    EXPECT_EQ(laid[2].flags, 0);
    if (laid[1].dir == 1 && laid[2].dir == 0) {
      EXPECT_EQ(laid[1].flags, 0x4);
      ++matched;
    }
    if (laid[1].dir == 0) {
      EXPECT_EQ(laid[1].flags, 0);
    }
  }
  EXPECT_GT(matched, 0);
  // Without the outdoor mark no flag is set.
  LevelDimsMap indoor = dims;
  indoor[5].outdoor = false;
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    EXPECT_EQ(
        lay_level_chain(links, indoor, rules::act_rng(seed), false, true, false, false)[1].flags,
        0);
  }
}

TEST(ChainSearch, SinglePositionEntryThatKeepsClashingHitsTheStepCap) {
  // Level 7 hangs below level 26, exactly where level 9 stands: it can never be placed.
  const std::vector<ActLink> links = {{0, 26, -1}, {0, 9, -1}, {4, 7, 0}};
  const LevelDimsMap dims = {
      {26, dims_of(64, 40)}, {9, dims_of(64, 64, 0, 40)}, {7, dims_of(64, 64)}};
  test::LogCapture log;
  const ActLayout laid = lay_level_chain(links, dims, Rng(1, 666), false, false, true, false);
  ASSERT_EQ(laid.size(), 3u);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "[WARNING] vore: act layout search stopped after " +
                                std::to_string(kMaxChainSteps) + " steps at level 7");
}

}  // namespace
}  // namespace krv::game
