// DT1 readers: the rejections, the bitmaps and block decoding, the lenient header reader.
#include "game/vore/dt1.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <numeric>
#include <string>

#include "common/platform/error.hpp"
#include "support/bytes.hpp"
#include "support/dt1_writer.hpp"

namespace krv::game {
namespace {

using test::Dt1Fixture;
using test::dt1_bytes;

std::string error_of(const std::vector<std::uint8_t>& bytes, bool headers_only = false) {
  try {
    read_dt1(bytes, headers_only);
  } catch (const krv::Error& e) {
    return e.what();
  }
  return "no error";
}

// `count` tiles that all draw the first tile's 50 blocks, each of which reads the same 60000
// bytes: 3 million bytes of block data to draw per tile from a file of 70 KB.
std::vector<std::uint8_t> shared_blocks(int count) {
  Dt1Fixture d;
  d.tiles.resize(static_cast<std::size_t>(count));
  // A run-length block: rows end at once, the third row has one pixel at column 1.
  std::vector<std::uint8_t> data(60000, 0);
  data[4] = 1;
  data[5] = 1;
  data[6] = 0xCC;
  d.tiles[0].blocks.push_back({0, 0, 0, data, {}, {}});
  const std::int32_t table = 276 + 96 * count;
  const std::int32_t data_at = 20 * 50;
  for (int b = 1; b < 50; ++b) d.tiles[0].blocks.push_back({0, 0, 0, {}, 60000, data_at});
  for (int i = 1; i < count; ++i) {
    d.tiles[static_cast<std::size_t>(i)].block_table_offset = table;
    d.tiles[static_cast<std::size_t>(i)].block_count = 50;
  }
  return dt1_bytes(d);
}

Dt1Fixture one_tile(std::vector<Dt1Fixture::Block> blocks, std::int32_t width = 32,
                    std::int32_t height = -16) {
  Dt1Fixture d;
  Dt1Fixture::Tile t;
  t.width = width;
  t.height = height;
  t.blocks = std::move(blocks);
  d.tiles.push_back(t);
  return d;
}

TEST(Dt1Reader, Rejections) {
  struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::string_view want;
  };
  const auto edit = [](std::function<void(Dt1Fixture&)> f) {
    return [f] {
      Dt1Fixture d = one_tile({{0, 0, 1, std::vector<std::uint8_t>(4, 1), {}, {}}});
      f(d);
      return dt1_bytes(d);
    };
  };
  // clang-format off
  const Case kCases[] = {
      {"275 bytes", [] { return std::vector<std::uint8_t>(275, 0); }, kDt1TruncatedHeader},
      {"version 7/5", edit([](Dt1Fixture& d) { d.minor = 5; }), kDt1UnsupportedVersion},
      {"version 6/6", edit([](Dt1Fixture& d) { d.major = 6; }), kDt1UnsupportedVersion},
      {"tile count -1", edit([](Dt1Fixture& d) { d.tile_count = -1; }), kDt1NegativeCounts},
      {"count tested first", edit([](Dt1Fixture& d) { d.tile_count = -1; d.table_offset = -1; }),
       kDt1NegativeCounts},
      {"table offset -1", edit([](Dt1Fixture& d) { d.table_offset = -1; }), kDt1NegativeCounts},
      {"no tiles, table past the end", [] {
         Dt1Fixture d;
         d.table_offset = 277;
         return dt1_bytes(d);
       }, kDt1TileTableOob},
      {"count beyond the table", edit([](Dt1Fixture& d) { d.tile_count = 1000; }),
       kDt1TileTableOob},
      {"huge count", edit([](Dt1Fixture& d) { d.tile_count = INT32_MAX; }), kDt1TileTableOob},
      {"huge table offset", edit([](Dt1Fixture& d) { d.table_offset = INT32_MAX; }),
       kDt1TileTableOob},
      {"negative block count",
       edit([](Dt1Fixture& d) { d.tiles[0].block_count = -1; }), kDt1BlockTableOob},
      {"most negative block count",
       edit([](Dt1Fixture& d) { d.tiles[0].block_count = INT32_MIN; }), kDt1BlockTableOob},
      {"negative block table offset",
       edit([](Dt1Fixture& d) { d.tiles[0].block_table_offset = -20; }), kDt1BlockTableOob},
      {"block table past the end",
       edit([](Dt1Fixture& d) { d.tiles[0].block_count = 3; }), kDt1BlockTableOob},
      {"huge block count",
       edit([](Dt1Fixture& d) { d.tiles[0].block_count = INT32_MAX; }), kDt1BlockTableOob},
      {"block data past the end",
       edit([](Dt1Fixture& d) { d.tiles[0].blocks[0].length = 5; }), kDt1BlockDataOob},
      {"negative data length",
       edit([](Dt1Fixture& d) { d.tiles[0].blocks[0].length = -1; }), kDt1BlockDataOob},
      {"data before the file start",
       edit([](Dt1Fixture& d) { d.tiles[0].blocks[0].data_offset = -100000; }), kDt1BlockDataOob},
      {"huge data offset",
       edit([](Dt1Fixture& d) { d.tiles[0].blocks[0].data_offset = INT32_MAX; }),
       kDt1BlockDataOob},
      {"RLE count beyond the block", [] {
         return dt1_bytes(one_tile({{0, 0, 2, std::vector<std::uint8_t>{1, 3, 0xAA, 0xBB}, {},
                                     {}}}));
       }, kDt1RleOob},
      {"bitmap over the tile cap", edit([](Dt1Fixture& d) {
         d.tiles[0].width = 4096;
         d.tiles[0].height = INT32_MIN;
       }), kDt1TileTooLarge},
      {"bitmaps over the file cap", [] {
         Dt1Fixture d;
         for (int i = 0; i < 17; ++i) {
           Dt1Fixture::Tile t;
           t.width = 4096;
           t.height = -4096;
           d.tiles.push_back(t);
         }
         return dt1_bytes(d);
       }, kDt1TileTooLarge},
      {"tiles sharing blocks past the drawing cap", [] { return shared_blocks(100); },
       kDt1BlockDataTooLarge},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(c.bytes()), c.want);
  }
}

TEST(Dt1Reader, TilesMayShareBlocks) {
  const auto tiles = read_dt1(shared_blocks(2), false);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[1].blocks.size(), 50u);
  EXPECT_EQ(tiles[1].pixels, tiles[0].pixels);
  EXPECT_EQ(tiles[0].pixels[160 * 2 + 1], 0xCC);
}

TEST(Dt1Reader, HeadersOnlyIgnoresBlockTablesAndBitmaps) {
  Dt1Fixture d = one_tile({{0, 0, 1, {1, 2, 3}, 999, {}}});
  d.tiles[0].block_table_offset = -5;
  const auto bytes = dt1_bytes(d);
  EXPECT_EQ(error_of(bytes), kDt1BlockTableOob);
  const auto tiles = read_dt1(bytes, true);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_TRUE(tiles[0].pixels.empty());
  EXPECT_TRUE(tiles[0].blocks.empty());

  d.tiles[0].width = INT32_MAX;
  d.tiles[0].height = INT32_MIN;
  const auto huge = read_dt1(dt1_bytes(d), true);
  EXPECT_EQ(huge[0].width, INT32_MAX);
  EXPECT_TRUE(huge[0].pixels.empty());
}

TEST(Dt1Reader, CopiesHeaderFields) {
  Dt1Fixture d;
  Dt1Fixture::Tile t;
  t.direction = 3;
  t.word4 = -2;
  t.flags = 0x8101;
  t.height = -80;
  t.width = 160;
  t.orientation = 12;
  t.main_index = 4;
  t.sub_index = 5;
  t.rarity = 6;
  std::iota(t.subtile_flags.begin(), t.subtile_flags.end(), std::uint8_t{1});
  d.tiles = {t, Dt1Fixture::Tile{}};
  d.tiles[1].height = 0;
  d.tiles[1].width = 160;
  const auto tiles = read_dt1(dt1_bytes(d), false);
  ASSERT_EQ(tiles.size(), 2u);
  const auto& a = tiles[0];
  EXPECT_EQ(a.direction, 3);
  EXPECT_EQ(a.word4, -2);
  EXPECT_EQ(a.flags, static_cast<std::int16_t>(0x8101));
  EXPECT_EQ(a.height, -80);
  EXPECT_EQ(a.width, 160);
  EXPECT_EQ(a.orientation, 12);
  EXPECT_EQ(a.main_index, 4);
  EXPECT_EQ(a.sub_index, 5);
  EXPECT_EQ(a.rarity, 6);
  EXPECT_EQ(a.subtile_flags[0], 1);
  EXPECT_EQ(a.subtile_flags[24], 25);
  EXPECT_EQ(a.pixels.size(), 12800u);
  EXPECT_EQ(a.y_origin, 0);
  EXPECT_TRUE(tiles[1].pixels.empty());
}

TEST(Dt1Reader, BitmapSizes) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::size_t pixels;
  };
  const Case kCases[] = {
      {160, -80, 12800}, {160, 80, 12800}, {160, 0, 0}, {0, -80, 0}, {-5, -80, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto tiles = read_dt1(dt1_bytes(one_tile({}, c.width, c.height)), false);
    EXPECT_EQ(tiles[0].pixels.size(), c.pixels);
  }
}

TEST(Dt1Reader, BlocksAreShiftedByTheYOrigin) {
  const auto tiles = read_dt1(
      dt1_bytes(one_tile({{0, -32, 2, {}, {}, {}}, {32, 0, 2, {}, {}, {}}}, 64, -64)), false);
  EXPECT_EQ(tiles[0].y_origin, 32);
  EXPECT_EQ(tiles[0].blocks, (std::vector<Dt1TileImage::Block>{{0, 0}, {32, 32}}));
}

TEST(Dt1Reader, IsometricBlock) {
  std::vector<std::uint8_t> data(256);
  std::iota(data.begin(), data.end(), std::uint8_t{0});
  const auto tiles = read_dt1(dt1_bytes(one_tile({{0, 0, 1, data, {}, {}}}, 32, -15)), false);
  const auto& px = tiles[0].pixels;
  const auto at = [&](int x, int y) { return px[static_cast<std::size_t>(32 * y + x)]; };
  // Row 0: four pixels at columns 14 to 17.
  EXPECT_EQ(at(13, 0), 0);
  EXPECT_EQ(at(14, 0), 0);
  EXPECT_EQ(at(15, 0), 1);
  EXPECT_EQ(at(17, 0), 3);
  EXPECT_EQ(at(18, 0), 0);
  // Row 7 is whole: 4+8+...+28 = 112 bytes come before it.
  EXPECT_EQ(at(0, 7), 112);
  EXPECT_EQ(at(31, 7), 143);
  // The last row takes the last four bytes.
  EXPECT_EQ(at(14, 14), 252);
  EXPECT_EQ(at(17, 14), 255);
}

TEST(Dt1Reader, IsometricBlockClipsAndStopsWithItsData) {
  const std::vector<std::uint8_t> five = {1, 2, 3, 4, 5};
  // At x 15 the first row (columns 29 to 32) and the fifth byte (row 1, column 27) fall outside.
  const auto right = read_dt1(dt1_bytes(one_tile({{15, 0, 1, five, {}, {}}}, 20, -2)), false);
  EXPECT_EQ(right[0].pixels, std::vector<std::uint8_t>(40, 0));

  // At x -14 the first row lands on columns 0 to 3; the fifth byte on column -2 is skipped.
  const auto left = read_dt1(dt1_bytes(one_tile({{-14, 0, 1, five, {}, {}}}, 20, -2)), false);
  std::vector<std::uint8_t> want(40, 0);
  for (std::size_t i = 0; i < 4; ++i) want[i] = five[i];
  EXPECT_EQ(left[0].pixels, want);
}

TEST(Dt1Reader, RunLengthBlock) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::vector<std::pair<int, std::uint8_t>> set;  // index into an 8 x 2 bitmap, value
  };
  // clang-format off
  const Case kCases[] = {
      {"two runs over two lines", {3, 2, 0xAA, 0xBB, 0, 0, 1, 1, 0xCC},
       {{3, 0xAA}, {4, 0xBB}, {9, 0xCC}}},
      {"skips add up on a line", {1, 1, 0x11, 2, 1, 0x22}, {{1, 0x11}, {4, 0x22}}},
      {"pixels past the edge consume their bytes", {6, 3, 1, 2, 3, 0, 0, 0, 1, 4},
       {{6, 1}, {7, 2}, {8, 4}}},
      {"a single trailing byte ends the block", {0, 1, 0x55, 7}, {{0, 0x55}}},
      {"count 0 with a skip draws nothing", {2, 0, 0, 1, 0x66}, {{2, 0x66}}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto tiles = read_dt1(dt1_bytes(one_tile({{0, 0, 5, c.data, {}, {}}}, 8, -2)), false);
    std::vector<std::uint8_t> want(16, 0);
    for (const auto& [i, v] : c.set) want[static_cast<std::size_t>(i)] = v;
    EXPECT_EQ(tiles[0].pixels, want);
  }
}

TEST(Dt1Headers, LenientReads) {
  Dt1Fixture d;
  for (int i = 0; i < 3; ++i) {
    Dt1Fixture::Tile t;
    t.orientation = 10 + i;
    t.main_index = 20 + i;
    t.sub_index = 30 + i;
    t.rarity = 40 + i;
    t.flags = static_cast<std::uint16_t>(0x100 + i);
    d.tiles.push_back(t);
  }
  const auto whole = dt1_bytes(d);
  const auto all = read_dt1_headers("x.dt1", whole);
  EXPECT_EQ(all.name, "x.dt1");
  ASSERT_EQ(all.tiles.size(), 3u);
  EXPECT_EQ(all.tiles[2], (Dt1Tile{12, 22, 32, 42, 0x102}));

  // The table ends inside the last header, after its main index.
  const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 276 + 96 * 2 + 28);
  const auto partial = read_dt1_headers("x", cut);
  ASSERT_EQ(partial.tiles.size(), 3u);
  EXPECT_EQ(partial.tiles[1], (Dt1Tile{11, 21, 31, 41, 0x101}));
  EXPECT_EQ(partial.tiles[2], (Dt1Tile{12, 22, 0, 0, 0x102}));

  EXPECT_TRUE(read_dt1_headers("x", std::vector<std::uint8_t>(275, 0)).tiles.empty());
  // 272 to 275 bytes: the count is there, the table offset reads as 0.
  std::vector<std::uint8_t> short_header(275, 0);
  test::put_le32(short_header, 268, 1);
  test::put_le32(short_header, 20, 77);
  const auto from_start = read_dt1_headers("x", short_header);
  ASSERT_EQ(from_start.tiles.size(), 1u);
  EXPECT_EQ(from_start.tiles[0].orientation, 77);
}

// Only the headers that overlap the bytes are read; each field is compared with a direct read of
// its own bytes, so a table that starts before the file or ends inside it loses no field.
TEST(Dt1Headers, TablesThatStraddleTheEndsOfTheBytes) {
  std::vector<std::uint8_t> bytes(276 + 96 * 3 + 50);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const auto size = static_cast<std::int64_t>(bytes.size());
  // A field reads as 0 unless all of its bytes are there.
  const auto field = [size](const std::vector<std::uint8_t>& b, std::int64_t at, int width) {
    if (at < 0 || at + width > size) return std::uint32_t{0};
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k) v = v << 8 | b[static_cast<std::size_t>(at + k)];
    return v;
  };
  struct Case {
    const char* name;
    std::int64_t table;
    std::int32_t count;
  };
  const Case kCases[] = {
      {"the third header's rarity is the first word", -96 * 2 - 32, 5},
      {"the third header's rarity one byte before the bytes", -96 * 2 - 33, 5},
      {"a header whose orientation is the first word", -96 - 20, 4},
      {"one header wholly before the bytes", -96, 3},
      {"flags of the first header one byte before", -7, 2},
      {"the last header's rarity ends at the last byte", size - 96 * 2 - 36, 3},
      {"the last header's rarity one byte past it", size - 96 * 2 - 35, 3},
      {"only flags inside", size - 8, 2},
      {"flags cut", size - 7, 2},
      {"at the last byte", size - 1, 2},
      {"at the end", size, 2},
      {"a hostile count from inside the bytes", 276, INT32_MAX},
      {"a hostile count from before them", -96 * 70000, INT32_MAX},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto file = bytes;
    test::put_le32(file, 268, c.count);
    test::put_le32(file, 272, static_cast<std::uint32_t>(c.table));
    const auto got = read_dt1_headers("x", file);
    const auto kept =
        std::min<std::int64_t>(c.count, static_cast<std::int64_t>(kDt1MaxHeaderTiles));
    ASSERT_EQ(got.tiles.size(), static_cast<std::size_t>(kept));
    const auto word = [&](std::int64_t at) {
      return static_cast<std::int32_t>(field(file, at, 4));
    };
    for (std::int64_t i = 0; i < kept; ++i) {
      const std::int64_t base = c.table + 96 * i;
      const Dt1Tile want{word(base + 20), word(base + 24), word(base + 28), word(base + 32),
                         field(file, base + 6, 2)};
      if (got.tiles[static_cast<std::size_t>(i)] != want) {
        ADD_FAILURE() << "tile " << i;
        break;
      }
    }
  }
}

TEST(Dt1Headers, CountsAndOffsetsFromTheHeader) {
  Dt1Fixture d;
  Dt1Fixture::Tile t;
  t.rarity = 9;
  d.tiles = {t};
  const auto base = dt1_bytes(d);
  struct Case {
    const char* name;
    std::int32_t count;
    std::int32_t table;
    std::size_t tiles;
    std::int32_t first_rarity;
  };
  const Case kCases[] = {
      {"count 0", 0, 276, 0, 0},
      {"count -1", -1, 276, 0, 0},
      {"count past the file: every tile, at most the bound", INT32_MAX, 276,
       static_cast<std::size_t>(kDt1MaxHeaderTiles), 9},
      {"table past the file: zero tiles of the count", 5, 100000, 5, 0},
      {"negative table reaches into the file", 2, 276 - 96, 2, 0},
      {"most negative table", INT32_MAX, INT32_MIN, static_cast<std::size_t>(kDt1MaxHeaderTiles),
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto bytes = base;
    test::put_le32(bytes, 268, c.count);
    test::put_le32(bytes, 272, c.table);
    const auto got = read_dt1_headers("x", bytes);
    ASSERT_EQ(got.tiles.size(), c.tiles);
    if (c.tiles > 0) {
      EXPECT_EQ(got.tiles[0].rarity, c.first_rarity);
    }
  }
  // With the table one header early, the file's tile is the second.
  auto bytes = base;
  test::put_le32(bytes, 268, 2);
  test::put_le32(bytes, 272, 276 - 96);
  const auto early = read_dt1_headers("x", bytes);
  ASSERT_EQ(early.tiles.size(), 2u);
  EXPECT_EQ(early.tiles[1].rarity, 9);
  // A truncated file: the tiles past its end are there, every field 0.
  test::put_le32(bytes, 268, 4);
  test::put_le32(bytes, 272, 276);
  const auto cut = read_dt1_headers("x", bytes);
  ASSERT_EQ(cut.tiles.size(), 4u);
  EXPECT_EQ(cut.tiles[0].rarity, 9);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(cut.tiles[i].rarity, 0);
    EXPECT_EQ(cut.tiles[i].flags, 0);
  }
}

}  // namespace
}  // namespace krv::game
