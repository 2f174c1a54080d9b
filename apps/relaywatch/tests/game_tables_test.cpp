// Reading the tables from a synthetic executable, with broken and hostile variants.
#include "relaywatch/game_tables.hpp"

#include <gtest/gtest.h>

#include "support/bytes.hpp"
#include "support/game_exe.hpp"
#include "support/pe_image.hpp"
#include "support/temp_dir.hpp"

namespace krv::relaywatch {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPe = 0x80;  // where build_pe puts the PE header

std::string extract_error(const Bytes& image) {
  const Result<GameTables> t = extract_game_tables(image);
  return t.ok() ? "" : t.error();
}

TEST(GameTables, ExtractsTheSampleTables) {
  const test::GameExeTables expected = test::sample_game_exe_tables();
  const Result<GameTables> t = extract_game_tables(test::game_exe_bytes(expected));
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->code_lengths, expected.code_lengths);
  EXPECT_EQ(t->server_sizes, expected.server_sizes);
  EXPECT_EQ(t->client_sizes, expected.client_sizes);
}

TEST(GameTables, SpotChecksNameTheFirstDifference) {
  struct Case {
    const char* name;
    void (*change)(test::GameExeTables&);
    const char* error;
  };
  const Case kCases[] = {
      {"client 0x68", [](test::GameExeTables& t) { t.client_sizes[0x68] = 36; },
       "game.exe's C->S size table: 0x68 is 36 bytes, not 37"},
      {"client order",
       [](test::GameExeTables& t) {
         t.client_sizes[0x6D] = 1;
         t.client_sizes[0x13] = 2;
       },
       "game.exe's C->S size table: 0x13 is 2 bytes, not 9"},
      {"code lengths", [](test::GameExeTables& t) { t.code_lengths[0x41] = 0; },
       "game.exe's Huffman table: code length 0 for byte 0x41, not 1..15"},
      {"server 0x8f", [](test::GameExeTables& t) { t.server_sizes[0x8F] = 34; },
       "game.exe's size table: S->C packet 0x8f is 34 bytes, not 33"},
      {"server variable without rule", [](test::GameExeTables& t) { t.server_sizes[0x17] = -1; },
       "game.exe's size table: S->C packet 0x17 is variable but has no split rule"},
      {"server too big", [](test::GameExeTables& t) { t.server_sizes[0x20] = 0x205; },
       "game.exe's size table: S->C packet 0x20 is 517 bytes, over 0x204"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::GameExeTables t = test::sample_game_exe_tables();
    c.change(t);
    EXPECT_EQ(extract_error(test::game_exe_bytes(t)), c.error);
  }
}

TEST(GameTables, RejectsImagesThatDoNotHoldTheTables) {
  const std::string kNot = "not a 1.14d game.exe (its tables aren't at the expected addresses)";
  const Bytes good = test::game_exe_bytes(test::sample_game_exe_tables());
  struct Case {
    const char* name;
    void (*change)(Bytes&);
  };
  const Case kCases[] = {
      {"64-bit image",
       [](Bytes& b) {
         b[kPe + 24] = 0x0B;
         b[kPe + 25] = 0x02;
       }},
      {"not MZ", [](Bytes& b) { b[0] = 'X'; }},
      {"not PE", [](Bytes& b) { b[kPe + 2] = 1; }},
      {"header offset near 4 GiB", [](Bytes& b) { krv::test::put_le32(b, 0x3C, 0xFFFFFFF0u); }},
      {"header offset past the end",
       [](Bytes& b) { krv::test::put_le32(b, 0x3C, static_cast<std::uint32_t>(b.size() - 20)); }},
      {"raw data pointer near 4 GiB",
       [](Bytes& b) { krv::test::put_le32(b, kPe + 24 + 224 + 40 + 20, 0xFFFFFF00u); }},
      {"raw size too small",
       [](Bytes& b) { krv::test::put_le32(b, kPe + 24 + 224 + 40 + 16, 0x100); }},
      {"section table past the end",
       [](Bytes& b) {
         b[kPe + 6] = 0xFF;
         b[kPe + 7] = 0xFF;
         krv::test::put_le32(b, kPe + 24 + 224 + 40 + 12, 0x100000);
       }},
      {"optional header size huge",
       [](Bytes& b) {
         b[kPe + 20] = 0xFF;
         b[kPe + 21] = 0xFF;
       }},
      {"image base moved", [](Bytes& b) { krv::test::put_le32(b, kPe + 24 + 28, 0x10000000u); }},
      {"truncated in the section table", [](Bytes& b) { b.resize(kPe + 24 + 224 + 50); }},
      {"truncated in the data", [](Bytes& b) { b.resize(b.size() - 0x100); }},
      {"tiny", [](Bytes& b) { b.resize(63); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    c.change(b);
    EXPECT_EQ(extract_error(b), kNot);
  }
  // Only the tables' own sections count: an image with just the code lengths fails too.
  test::PeImage only_rdata;
  only_rdata.sections = {{".rdata", 0x307000, Bytes(0x800, 8)}};
  EXPECT_EQ(extract_error(test::build_pe(only_rdata)), kNot);
}

TEST(GameTables, ReadPeBytesReadsOnlyRawData) {
  test::PeImage image;
  Bytes raw(0x200, 0);
  raw[0x1FF] = 0x42;
  image.sections = {{".data", 0x1000, raw}};
  const Bytes pe = test::build_pe(image);
  EXPECT_EQ(read_pe_bytes(pe, 0x4011FF, 1), Bytes{0x42});
  EXPECT_EQ(read_pe_bytes(pe, 0x4011FF, 2), std::nullopt);  // runs past the raw data
  EXPECT_EQ(read_pe_bytes(pe, 0x400FFF, 1), std::nullopt);
  EXPECT_EQ(read_pe_bytes(pe, 0xFFFFFFFFu, 0xFFFFFFFFu), std::nullopt);
}

TEST(GameTables, LoadNamesThePath) {
  test::TempDir dir;
  const auto missing = dir / "Game.exe";
  EXPECT_EQ(load_game_tables(missing).error(), "can't open " + missing.string());
  EXPECT_EQ(load_game_tables(dir.path()).error(), "can't open " + dir.path().string());
  const auto text = test::write_file(dir / "text.exe", std::string_view("not an executable"));
  EXPECT_EQ(load_game_tables(text).error(),
            text.string() + ": not a 1.14d game.exe (its tables aren't at the expected addresses)");
  const auto good =
      test::write_file(dir / "good.exe", test::game_exe_bytes(test::sample_game_exe_tables()));
  EXPECT_TRUE(load_game_tables(good).ok());
}

}  // namespace
}  // namespace krv::relaywatch
