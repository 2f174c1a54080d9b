// File helpers and the data folder choice.
#include "common/install/files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using krv::install::find_file_nocase;
using krv::install::resolve_data_dir;
using krv::test::TempDir;
using krv::test::write_file;

TEST(FindFileNocase, ExactSpellingThenFirstSortedMatch) {
  TempDir tmp;
  write_file(tmp / "up" / "K7DATA.MPQ", "x");
  EXPECT_EQ(find_file_nocase(tmp / "up", "k7data.mpq"), tmp / "up" / "K7DATA.MPQ");

  write_file(tmp / "two" / "k7Data.mpq", "x");
  write_file(tmp / "two" / "K7data.mpq", "x");
  EXPECT_EQ(find_file_nocase(tmp / "two", "k7data.mpq"), tmp / "two" / "K7data.mpq");
  write_file(tmp / "two" / "k7data.mpq", "x");
  EXPECT_EQ(find_file_nocase(tmp / "two", "k7data.mpq"), tmp / "two" / "k7data.mpq");

  fs::create_directories(tmp / "dir" / "Data");
  EXPECT_EQ(find_file_nocase(tmp / "dir", "DATA"), tmp / "dir" / "Data");
  EXPECT_FALSE(find_file_nocase(tmp / "dir", "k7data.mpq"));
  EXPECT_FALSE(find_file_nocase(tmp / "missing", "k7data.mpq"));
  // Non-ASCII letters are compared as bytes, never folded.
  write_file(tmp / "dir" / "\xC3\x89.mpq", "x");
  EXPECT_FALSE(find_file_nocase(tmp / "dir", "\xC3\xA9.mpq"));
}

TEST(FileHelpers, ListingReadingAndText) {
  TempDir tmp;
  write_file(tmp / "b", "");
  write_file(tmp / "a", "12345");
  fs::create_directories(tmp / "c");
  EXPECT_EQ(krv::install::list_folder_sorted(tmp.path()),
            (std::vector<fs::path>{tmp / "a", tmp / "b", tmp / "c"}));
  EXPECT_TRUE(krv::install::list_folder_sorted(tmp / "missing").empty());
  EXPECT_TRUE(krv::install::list_folder_sorted(tmp / "a").empty());

  EXPECT_EQ(krv::install::read_file_limited(tmp / "b", 0), std::string());
  EXPECT_EQ(krv::install::read_file_limited(tmp / "a", 5), "12345");
  EXPECT_FALSE(krv::install::read_file_limited(tmp / "a", 4));
  EXPECT_FALSE(krv::install::read_file_limited(tmp / "c", 100));
  EXPECT_FALSE(krv::install::read_file_limited(tmp / "missing", 100));

  EXPECT_TRUE(krv::install::is_directory(tmp / "c"));
  EXPECT_FALSE(krv::install::is_directory(tmp / "a"));
  EXPECT_FALSE(krv::install::is_directory({}));

  EXPECT_TRUE(krv::install::equals_nocase("K7Data.MPQ", "k7data.mpq"));
  EXPECT_FALSE(krv::install::equals_nocase("k7data.mpq", "k7data.mp"));
  EXPECT_TRUE(krv::install::starts_with_nocase("Korvan II x", "KORVAN"));
  EXPECT_FALSE(krv::install::starts_with_nocase("Kor", "Korvan"));
  EXPECT_EQ(krv::install::to_utf8(krv::install::to_utf16("\xC3\xA9\xF0\x9F\x98\x80")),
            "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_TRUE(krv::install::to_utf16("").empty());
  EXPECT_EQ(krv::install::path_to_utf8(krv::install::path_from_utf8("/x/\xC3\xA9")), "/x/\xC3\xA9");
}

TEST(ResolveDataDir, SourcesInOrderAndMessages) {
  TempDir tmp;
  const fs::path good = tmp / "good";
  const fs::path good2 = tmp / "good2";
  write_file(good / "K7DATA.mpq", "x");
  write_file(good2 / "k7data.mpq", "x");
  const fs::path empty = tmp / "empty";
  fs::create_directories(empty);
  const std::string g = good.string();
  const std::string e = empty.string();
  const std::string kNone =
      "no Korvan II data: pass --data <dir with k7data.mpq>, set K7_MPQ_DIR, put k7data.mpq beside "
      "krv, or set "
      "data = <dir> in krv.cfg (the launcher writes it)";
  struct Case {
    const char* name;
    std::string arg, env;
    fs::path a, b;
    std::string cfg;
    fs::path dir;
    std::string source, error;
  };
  const Case kCases[] = {
      {"arg", g, e, {}, {}, "", good, "--data", ""},
      {"arg without data wins over the rest",
       e,
       g,
       good,
       good,
       g,
       {},
       "--data",
       "--data " + e + ": no k7data.mpq there"},
      {"env", "", g, {}, {}, "", good, "K7_MPQ_DIR", ""},
      {"env without data",
       "",
       e,
       good,
       {},
       "",
       {},
       "K7_MPQ_DIR",
       "K7_MPQ_DIR " + e + ": no k7data.mpq there"},
      {"first drop-in", "", "", good, good2, e, good, "drop-in", ""},
      {"second drop-in", "", "", empty, good2, "", good2, "drop-in", ""},
      {"cfg", "", "", empty, {}, g, good, "krv.cfg", ""},
      {"cfg without data",
       "",
       "",
       {},
       {},
       e,
       {},
       "krv.cfg",
       "krv.cfg data = " + e +
           ": no k7data.mpq there (pick the install again in the launcher, or fix the line)"},
      {"nothing", "", "", empty, {}, "", {}, "", kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const krv::install::DataDir got = resolve_data_dir(c.arg, c.env, c.a, c.b, c.cfg);
    EXPECT_EQ(got.dir, c.dir);
    EXPECT_EQ(got.source, c.source);
    EXPECT_EQ(got.error, c.error);
  }
  EXPECT_FALSE(krv::install::has_game_data({}));
}
