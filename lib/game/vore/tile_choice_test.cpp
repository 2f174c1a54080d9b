// Tile choice: candidate order and cap, rarity weighting, fallback and the file list of a mask.
#include "game/vore/tile_choice.hpp"

#include <gtest/gtest.h>

#include "support/dt1_tiles.hpp"
#include "support/dt1_writer.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::dt1_tile;

constexpr std::uint32_t word_of(std::uint32_t main, std::uint32_t sub) {
  return main << 20 | sub << 8;
}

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

// The plain scan lookups must equal: every file back to front, at most 40 in all.
std::vector<TileRef> scanned_tiles(const TileFileList& files, std::uint32_t orientation,
                                   std::uint32_t main, std::uint32_t sub) {
  std::vector<TileRef> out;
  for (const Dt1* file : files) {
    for (std::size_t k = file->tiles.size(); k-- > 0 && out.size() < kMaxTileCandidates;) {
      const Dt1Tile& t = file->tiles[k];
      if (static_cast<std::uint32_t>(t.orientation) == orientation &&
          static_cast<std::uint32_t>(t.main_index) == main &&
          static_cast<std::uint32_t>(t.sub_index) == sub) {
        out.push_back({file, static_cast<std::int32_t>(k)});
      }
    }
  }
  return out;
}

TEST(FindTiles, IndexedFilesAnswerAsTheScanWhateverTheCount) {
  // Runs of one key longer than the cap, split by other keys, so the index's run trimming and
  // its per-key cap both matter.
  test::Dt1Fixture fixture;
  auto add = [&](std::int32_t orientation, std::int32_t main, std::int32_t sub, int n) {
    for (int i = 0; i < n; ++i) {
      test::Dt1Fixture::Tile t;
      t.orientation = orientation;
      t.main_index = main;
      t.sub_index = sub;
      t.rarity = i;
      fixture.tiles.push_back(t);
    }
  };
  add(1, 2, 3, 45);
  add(0, 0, 0, 2);
  add(1, 2, 3, 3);
  add(-1, 63, 255, 1);
  add(1, 2, 3, 44);
  add(2, 2, 3, 1);
  const auto real = static_cast<std::int32_t>(fixture.tiles.size());
  Dt1 hand;
  hand.tiles = {dt1_tile(1, 2, 3, 1), dt1_tile(0, 0, 0, 1), dt1_tile(1, 2, 3, 2)};

  struct Case {
    const char* name;
    std::int32_t count;
    std::int32_t table;
    std::size_t tiles;
  };
  // clang-format off
  const Case kCases[] = {
      {"the file's own count", real, 276, static_cast<std::size_t>(real)},
      {"a hostile count: zero tiles past the bytes", INT32_MAX, 276,
       static_cast<std::size_t>(kDt1MaxHeaderTiles)},
      {"a count just past the bytes", real + 3, 276, static_cast<std::size_t>(real + 3)},
      {"zero tiles before and after the bytes", INT32_MAX, 276 - 96 * 1000,
       static_cast<std::size_t>(kDt1MaxHeaderTiles)},
      {"a table past the bytes", 0x10000, 1 << 30, 0x10000},
  };
  // clang-format on
  struct Key {
    std::uint32_t orientation, main, sub;
  };
  const Key kKeys[] = {{1, 2, 3}, {0, 0, 0}, {0xFFFFFFFFu, 63, 255},
                       {2, 2, 3}, {1, 2, 4}, {10, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fixture.tile_count = c.count;
    fixture.table_offset = c.table;
    const Dt1 file = read_dt1_headers("floor.dt1", test::dt1_bytes(fixture));
    ASSERT_EQ(file.tiles.size(), c.tiles);
    ASSERT_TRUE(file.index.covers(file.tiles.size()));
    const TileFileList kLists[] = {{&file}, {&hand, &file}, {&file, &hand}, {&file, &file}};
    for (const TileFileList& list : kLists) {
      for (const Key& k : kKeys) {
        SCOPED_TRACE(testing::Message()
                     << "files " << list.size() << " first " << (list[0] == &hand ? "hand" : "read")
                     << " key " << k.orientation << "," << k.main << "," << k.sub);
        EXPECT_EQ(find_tiles(list, k.orientation, k.main, k.sub),
                  scanned_tiles(list, k.orientation, k.main, k.sub));
      }
    }
  }

  // Tiles added after reading leave the index behind: the file is scanned.
  Dt1 grown = read_dt1_headers("floor.dt1", test::dt1_bytes(fixture));
  grown.tiles.push_back(dt1_tile(7, 7, 7, 1));
  EXPECT_EQ(find_tiles({&grown}, 7, 7, 7),
            (std::vector<TileRef>{{&grown, static_cast<std::int32_t>(grown.tiles.size() - 1)}}));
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
  EXPECT_EQ(level_type_tile_files(0x80000009u, files),
            (TileFileList{&dt1s[0], &dt1s[3], &dt1s[31], &dt1s[32], &dt1s[34]}));
  EXPECT_EQ(level_type_tile_files(0x2u, files), (TileFileList{&dt1s[32], &dt1s[34]}));
}

}  // namespace
}  // namespace krv::game
