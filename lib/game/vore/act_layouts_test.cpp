// The five acts over many seeds: geometry of every chain, the act-3 jungle, the small readers.
#include "game/vore/act_layouts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/vore/jungle.hpp"
#include "game/vore/warps.hpp"
#include "support/act_levels.hpp"
#include "support/sample_install.hpp"

namespace krv::game {
namespace {

using rules::Rng;

const LevelDimsMap& fixture_dims() {
  static const LevelDimsMap dims = read_level_dims(rules::TextTable(test::act_levels_tsv(), false));
  return dims;
}

// The level sizes of the generated sample installation.
const LevelDimsMap& sample_dims() {
  static const LevelDimsMap dims = [] {
    for (const test::MpqEntry& e : test::sample_files().data) {
      if (e.name == "data\\global\\excel\\Levels.txt") {
        return read_level_dims(rules::TextTable(
            std::string_view(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size()),
            false));
      }
    }
    return LevelDimsMap{};
  }();
  return dims;
}

struct DimsSource {
  const char* name;
  const LevelDimsMap& (*dims)();
};
const DimsSource kDimsSources[] = {{"fixture", fixture_dims}, {"sample", sample_dims}};

int draws_between(Rng from, const Rng& to, int bound) {
  for (int n = 0; n <= bound; ++n, from.next()) {
    if (from == to) return n;
  }
  return -1;
}

enum class Side { kNone, kBelow, kLeft, kAbove, kRight };

// Where a child of this kind and dir sits against its parent; kNone where no one side applies.
Side side_of(std::int32_t kind, std::int32_t dir) {
  constexpr Side kByDir[] = {Side::kBelow, Side::kLeft, Side::kAbove, Side::kRight};
  // clang-format off
  switch (kind) {
    case 0:
    case 10:
    case 11: return Side::kNone;
    case 4: return Side::kBelow;
    case 5: return dir == 1 ? Side::kLeft : Side::kAbove;
    case 6:
    case 7: return kByDir[dir / 2];
    case 8: return Side::kRight;
    case 9: return Side::kLeft;
    default: return kByDir[dir];
  }
  // clang-format on
}

// Checks one laid chain; returns false when the search did not place every entry.
bool check_chain(const std::vector<ActLink>& links, const ActLayout& laid, std::size_t first,
                 bool no_overlap) {
  for (std::size_t i = 0; i < links.size(); ++i) {
    const ActPlacement& p = laid[first + i];
    EXPECT_EQ(p.level, links[i].level);
    if (links[i].rule != 0 && p.dir == -1) return false;
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    const ActLink& link = links[i];
    const ActPlacement& p = laid[first + i];
    SCOPED_TRACE("level " + std::to_string(p.level));
    if (link.rule != 0 && link.rule != 11) {
      const ActPlacement& q = laid[first + static_cast<std::size_t>(link.parent)];
      EXPECT_TRUE(placements_touch(p, q));
      // clang-format off
      switch (side_of(link.rule, p.dir)) {
        case Side::kBelow: EXPECT_EQ(p.y, q.bottom()); break;
        case Side::kLeft: EXPECT_EQ(p.right(), q.x); break;
        case Side::kAbove: EXPECT_EQ(p.bottom(), q.y); break;
        case Side::kRight: EXPECT_EQ(p.x, q.right()); break;
        case Side::kNone: break;
      }
      // clang-format on
    }
    if (!no_overlap) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (static_cast<std::int32_t>(j) == link.parent) continue;
      EXPECT_TRUE(rects_apart(p, laid[first + j], 0)) << "against level " << laid[first + j].level;
    }
  }
  return true;
}

constexpr std::uint32_t kSeeds = 1000;

TEST(ActLayouts, ChainsKeepTheirLinkGeometryOverManySeeds) {
  for (const DimsSource& source : kDimsSources) {
    SCOPED_TRACE(source.name);
    const LevelDimsMap& dims = source.dims();
    ASSERT_FALSE(dims.empty());
    int incomplete = 0;
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const Rng rng = rules::act_rng(seed);
      const ActLayout a1 = lay_act1(dims, rng);
      ASSERT_EQ(a1.size(), kLinks1A.size() + kLinks1B.size());
      incomplete += !check_chain(kLinks1A, a1, 0, true);
      incomplete += !check_chain(kLinks1B, a1, kLinks1A.size(), true);
      // 1A's link rules: the town pairs with level 2, level 17 leaves level 2's side free.
      const ActPlacement& town = a1[3];
      const ActPlacement& two = a1[2];
      const int pairing = town.dir + 4 * town.flip + 8 * two.dir + 32 * two.flip;
      EXPECT_TRUE((std::set<int>{0, 1, 9, 19, 21, 24, 30, 31, 33, 39, 41, 53, 54, 56, 62, 63}.count(
          pairing)));
      EXPECT_NE(a1[4].dir, two.dir);
      // 1B keeps out of the band above its first root.
      ActPlacement band = a1[kLinks1A.size()];
      band.y -= 200;
      band.height += 200;
      for (std::size_t i = kLinks1A.size() + 1; i < a1.size(); ++i)
        EXPECT_TRUE(rects_apart(band, a1[i], 0));

      const ActLayout a2 = lay_act2(dims, rng);
      incomplete += !check_chain(kLinks2A, a2, 0, true);
      incomplete += !check_chain(kLinks2B, a2, kLinks2A.size(), true);
      const ActLayout a4 = lay_act4(dims, rng);
      incomplete += !check_chain(kLinks4A, a4, 0, true);
      incomplete += !check_chain(kLinks4B, a4, kLinks4A.size(), true);
      const ActLayout a5 = lay_act5(dims, rng);
      incomplete += !check_chain(kLinks5A, a5, 0, false);
      incomplete += !check_chain(kLinks5B, a5, kLinks5A.size(), false);
      incomplete += !check_chain(kLinks5C, a5, kLinks5A.size() + kLinks5B.size(), true);
    }
    EXPECT_EQ(incomplete, 0);
  }
}

TEST(ActLayouts, SameSeedSameLayoutAndTheCallersGeneratorStays) {
  const LevelDimsMap& dims = fixture_dims();
  for (std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
    const Rng rng = rules::act_rng(seed);
    const Rng before = rng;
    EXPECT_EQ(lay_act4(dims, rng), lay_act4(dims, rng));
    EXPECT_EQ(lay_act3(dims, rng), lay_act3(dims, rng));
    EXPECT_EQ(rng, before);
  }
}

TEST(ActLayouts, Act2DrawsAndDropsTheTombPairFirst) {
  const LevelDimsMap& dims = fixture_dims();
  int differ = 0;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    const Rng rng = rules::act_rng(seed);
    Rng after_tombs = rng;
    pick_tomb_levels(after_tombs);
    ActLayout want = lay_level_chain(kLinks2A, dims, after_tombs, false, false, true, false);
    const ActLayout b = lay_level_chain(kLinks2B, dims, after_tombs, false, false, true, false);
    want.insert(want.end(), b.begin(), b.end());
    const ActLayout got = lay_act2(dims, rng);
    EXPECT_EQ(got, want);
    differ += lay_level_chain(kLinks2A, dims, rng, false, false, true, false) !=
              ActLayout(got.begin(), got.begin() + 6);
  }
  EXPECT_GT(differ, 0);
}

TEST(PickTombLevels, DistinctIdsAndAnEvenNumberOfDraws) {
  for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
    const Rng start = rules::act_rng(seed);
    Rng rng = start;
    const auto [a, b] = pick_tomb_levels(rng);
    EXPECT_NE(a, b);
    EXPECT_GE(std::min(a, b), 66);
    EXPECT_LE(std::max(a, b), 72);
    const int draws = draws_between(start, rng, 1000);
    EXPECT_GE(draws, 2);
    EXPECT_EQ(draws % 2, 0);
  }
}

TEST(ActLayouts, TownFilesAndTheLevel6SideVariant) {
  const ActLayout none = {{4, 0, 0, 10, 10, -1, 0, 0}};
  EXPECT_EQ(act1_town_file(none), -1);
  EXPECT_EQ(act2_town_file(none), -1);
  const ActLayout towns = {
      {1, 0, 0, 1, 1, 2, 0, 0}, {41, 0, 0, 1, 1, 1, 0, 0}, {1, 0, 0, 1, 1, 3, 0, 0}};
  EXPECT_EQ(act1_town_file(towns), 2);
  EXPECT_EQ(act2_town_file(towns), 1);

  struct Case {
    const char* name;
    std::vector<std::int32_t> level6_dirs;
    Rng rng;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"dir 1, even", {1}, Rng(2, 4), 2},
      {"dir 1, odd", {1}, Rng(3, 4), 1},
      {"dir 3, even", {3}, Rng(2, 4), 1},
      {"dir 3, odd", {3}, Rng(2, 5), 0},
      {"dir 0 and 2 passed over", {0, 2}, Rng(2, 4), -1},
      {"first with dir 1 or 3 wins", {2, 3, 1}, Rng(2, 4), 1},
      {"no level 6", {}, Rng(2, 4), -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ActLayout layout = {{5, 0, 0, 1, 1, 1, 0, 0}};
    for (const std::int32_t dir : c.level6_dirs) layout.push_back({6, 0, 0, 1, 1, dir, 0, 0});
    Rng rng = c.rng;
    EXPECT_EQ(ActLayout::level6_side_variant(layout, rng), c.want);
    // The result is the low bit of the next draw.
    if (c.want >= 0 && c.level6_dirs.size() == 1) {
      const std::int32_t p = static_cast<std::int32_t>(rng.next() & 1);
      EXPECT_EQ(c.want, (c.level6_dirs[0] == 1 ? 2 : 1) - p);
    }
  }
}

TEST(Act3Layout, FailsOrGivesThreeApartJungleBlocksOverManySeeds) {
  for (const DimsSource& source : kDimsSources) {
    SCOPED_TRACE(source.name);
    const LevelDimsMap& dims = source.dims();
    const LevelDims block = find_level_dims(dims, 76);
    const std::size_t cells = static_cast<std::size_t>((block.size_x / 32) * (block.size_y / 32));
    int failed = 0;
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const Act3Layout act3 = lay_act3(dims, rules::act_rng(seed));
      EXPECT_GE(act3.attempts, 1);
      EXPECT_EQ(act3.parity, static_cast<std::int32_t>(Rng(rules::act_rng(seed)).next() & 1));
      ASSERT_FALSE(act3.placements.empty());
      const LevelDims d75 = find_level_dims(dims, 75);
      EXPECT_EQ(act3.placements[0],
                (ActPlacement{75, d75.offset_x, d75.offset_y, d75.size_x, d75.size_y, -1, 0, 0}));
      if (act3.placements.size() == 1) {
        EXPECT_TRUE(act3.failed);
        ++failed;
        continue;
      }
      failed += act3.failed;
      ASSERT_EQ(act3.placements.size(), 9u);
      for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(act3.placements[i].level, 75 + static_cast<int>(i));
      for (std::size_t i = 1; i <= 3; ++i) {
        const ActPlacement& p = act3.placements[i];
        EXPECT_EQ(std::make_pair(p.width, p.height), std::make_pair(block.size_x, block.size_y));
        EXPECT_LE(p.bottom(), 1000);
        for (std::size_t j = 1; j < i; ++j) EXPECT_TRUE(rects_apart(p, act3.placements[j], 0));
        if (i > 1) {
          EXPECT_LE(p.y, act3.placements[i - 1].y);
        }
        const JungleCells& jc = act3.jungle[i - 1];
        ASSERT_EQ(jc.cells.size(), cells);
        EXPECT_EQ(jc.big_cells,
                  std::count_if(jc.cells.begin(), jc.cells.end(), [](int d) { return d > 574; }));
        for (const std::int32_t d : jc.cells) EXPECT_TRUE(d == 0 || (d >= 530 && d <= 584)) << d;
      }
      // 79 to 83 stand one above the other, centred on 78.
      const ActPlacement& p78 = act3.placements[3];
      std::int32_t top = p78.y;
      for (std::size_t i = 4; i < 9; ++i) {
        const ActPlacement& p = act3.placements[i];
        EXPECT_EQ(p.bottom(), top);
        EXPECT_EQ(p.x, p78.x + p78.width / 2 - p.width / 2);
        top = p.y;
      }
    }
    // The fixture's sizes lay the jungle for most seeds.
    EXPECT_LT(failed, static_cast<int>(kSeeds / 2));
  }
}

TEST(Act3Layout, NarrowJungleFailsAfterTheParityDraw) {
  LevelDimsMap dims = fixture_dims();
  dims[76].size_x = 32;
  const Rng start = rules::act_rng(77);
  Rng rng = start;
  const Act3Layout act3 = lay_jungle(dims, rng);
  EXPECT_TRUE(act3.failed);
  EXPECT_EQ(act3.placements.size(), 1u);
  EXPECT_EQ(act3.attempts, 0);
  EXPECT_EQ(draws_between(start, rng, 10), 1);
  EXPECT_EQ(lay_act3(dims, start).placements.size(), 1u);
}

TEST(JungleCellDef, ExitPatterns) {
  struct Case {
    std::int32_t flags;
    std::int32_t def;
    bool failed;
  };
  const Case kCases[] = {
      {0, 0, false},          {1, 530, false},         {15, 544, false},    {0x20 | 1, 545, false},
      {0x80 | 1, 547, false}, {0x10 | 14, 572, false}, {0x10 | 1, 0, true}, {0x30 | 1, 0, true},
      {0x80 | 15, 0, true},   {0x50, 579, false},      {0xC0, 584, false},  {0x70, 0, true},
      {0xF0, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    bool failed = false;
    EXPECT_EQ(jungle_cell_def(c.flags, failed), c.def);
    EXPECT_EQ(failed, c.failed);
  }
}

}  // namespace
}  // namespace krv::game
