// Tile choice: candidate order and cap, rarity weighting, fallback and the file list of a mask.
#include "game/vore/tile_choice.hpp"

#include <gtest/gtest.h>

#include "support/dt1_tiles.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::dt1_tile;

constexpr std::uint32_t word_of(std::uint32_t main, std::uint32_t sub) { return main << 20 | sub << 8; }

TEST(FindTiles, OrdersByFileThenFallingIndexAndCapsAtForty) {
  Dt1 first;
  for (int i = 0; i < 45; ++i) first.tiles.push_back(dt1_tile(1, 2, 3, 1));
  Dt1 second;
  second.tiles.push_back(dt1_tile(1, 2, 3, 1));
  const auto capped = find_tiles({&first, &second}, 1, 2, 3);
  ASSERT_EQ(capped.size(), 40u);
  for (std::size_t i = 0; i < capped.size(); ++i) {
    EXPECT_EQ(capped[i].file, &first);
    EXPECT_EQ(capped[i].index, static_cast<int>(44 - i));
  }

  Dt1 a;
  a.tiles = {dt1_tile(1, 2, 3, 1), dt1_tile(0, 2, 3, 1), dt1_tile(1, 2, 3, 1)};
  Dt1 b;
  b.tiles = {dt1_tile(1, 2, 3, 1)};
  const auto both = find_tiles({&a, &b}, 1, 2, 3);
  EXPECT_EQ(both, (std::vector<TileRef>{{&a, 2}, {&a, 0}, {&b, 0}}));
}

TEST(PickTile, WeighsByRarityAndDrawsOnlyWhenItMust) {
  Dt1 file;
  file.tiles = {dt1_tile(1, 2, 0, 0), dt1_tile(1, 2, 0, 3), dt1_tile(1, 2, 0, 1),
                dt1_tile(1, 3, 0, 5), dt1_tile(1, 4, 0, 0)};
  // Candidates for (1, 2, 0) come highest index first: rarities 1, 3, 0.
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    Rng rng(seed);
    Rng probe(seed);
    const std::uint32_t r = probe.next() & 3;
    const TileRef picked = pick_tile({&file}, rng, 1, word_of(2, 0));
    EXPECT_EQ(rng, probe);
    EXPECT_EQ(picked.index, r == 0 ? 2 : 1) << "r " << r;
  }
  struct Case {
    const char* name;
    std::uint32_t orientation, word;
    int draws;
    int index;
  };
  const Case kCases[] = {
      {"single candidate of rarity 5 still draws", 1, word_of(3, 0), 1, 3},
      {"single candidate of rarity 0 does not", 1, word_of(4, 0), 0, 4},
      {"no match and no fallback", 7, word_of(9, 9), 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng(5);
    Rng start = rng;
    const TileRef picked = pick_tile({&file}, rng, c.orientation, c.word);
    for (int i = 0; i < c.draws; ++i) start.next();
    EXPECT_EQ(rng, start);
    EXPECT_EQ(picked.index, c.index);
  }

  Dt1 fallback;
  fallback.tiles = {dt1_tile(10, 0, 0, 4), dt1_tile(10, 0, 0, 4), dt1_tile(10, 0, 0, 4)};
  Rng rng(3);
  const Rng start = rng;
  EXPECT_EQ(pick_tile({&file, &fallback}, rng, 7, word_of(9, 9)), (TileRef{&fallback, 2}));
  EXPECT_EQ(rng, start);
}

TEST(LevelTypeTileFiles, MaskSelectsSlotsThenTheExtraSlots) {
  std::array<Dt1, 35> dt1s;
  LevelTypeFiles files{};
  files[0] = &dt1s[0];
  files[3] = &dt1s[3];
  files[31] = &dt1s[31];
  files[32] = &dt1s[32];
  files[34] = &dt1s[34];
  EXPECT_EQ(level_type_tile_files(0, files), (TileFileList{&dt1s[32], &dt1s[34]}));
  EXPECT_EQ(level_type_tile_files(0x80000009u, files), (TileFileList{&dt1s[0], &dt1s[3], &dt1s[31], &dt1s[32], &dt1s[34]}));
  EXPECT_EQ(level_type_tile_files(0x2u, files), (TileFileList{&dt1s[32], &dt1s[34]}));
}

}  // namespace
}  // namespace krv::game
