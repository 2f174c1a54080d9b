// Command line, name checks and "patch.lst" reading of packspill.
#include "packspill/packspill.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/platform/error.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::packspill {
namespace {

TEST(PackspillByteLimit, ReadsLikeStrtoul) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  const Case kCases[] = {
      {"0", 0},
      {"10", 10},
      {"  +12", 12},
      {"\t\n7", 7},
      {"12abc", 12},
      {"0x10", 0},
      {"4294967295", 4294967295u},
      {"007", 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_byte_limit(c.text), c.value);
  }
}

TEST(PackspillByteLimit, RefusesNoDigitOrMoreThan32Bits) {
  const char* const kCases[] = {
      "", "abc", "+", " -1", "++1", "4294967296", "99999999999999999999999"};
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    try {
      parse_byte_limit(text);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string(kBadByteCount) + text);
    }
  }
}

TEST(PackspillCommandLine, TakesOptionsOnlyBeforeTheFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out_dir;
    std::string output_archive;
    std::uint32_t limit;
    std::string mpq_dir;
    std::vector<std::string> names;
  };
  const Case kCases[] = {
      {"plain", {"packspill", "dir", "a", "b"}, "", "", 0, "dir", {"a", "b"}},
      {"all options",
       {"packspill", "-d", "out", "-n", "5", "dir", "a"},
       "out",
       "",
       5,
       "dir",
       {"a"}},
      {"later value wins",
       {"packspill", "-d", "x", "-d", "y", "dir", "a"},
       "y",
       "",
       0,
       "dir",
       {"a"}},
      {"pair after folder is a name",
       {"packspill", "dir", "-d", "out"},
       "",
       "",
       0,
       "dir",
       {"-d", "out"}},
      {"unknown option is the folder",
       {"packspill", "-x", "dir", "a"},
       "",
       "",
       0,
       "-x",
       {"dir", "a"}},
      {"no prefix match", {"packspill", "-dd", "dir", "a"}, "", "", 0, "-dd", {"dir", "a"}},
      {"empty value", {"packspill", "-d", "", "dir", "a"}, "", "", 0, "dir", {"a"}},
      {"build needs only the folder",
       {"packspill", "-p", "new.mpq", "dir"},
       "",
       "new.mpq",
       0,
       "dir",
       {}},
      {"build keeps extra names",
       {"packspill", "-p", "n.mpq", "dir", "a"},
       "",
       "n.mpq",
       0,
       "dir",
       {"a"}},
      {"digits then letters", {"packspill", "-n", "3xyz", "dir", "a"}, "", "", 3, "dir", {"a"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_command_line(c.args);
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    const Settings& s = std::get<Settings>(parsed);
    EXPECT_EQ(s.out_dir, fs::path(c.out_dir));
    EXPECT_EQ(s.output_archive, fs::path(c.output_archive));
    EXPECT_EQ(s.byte_limit, c.limit);
    EXPECT_EQ(s.mpq_dir, fs::path(c.mpq_dir));
    EXPECT_EQ(s.names, c.names);
  }
}

TEST(PackspillCommandLine, EndsTheRunOnMissingArgumentsAndDashValues) {
  const std::string usage(kUsage);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;
  };
  const Case kCases[] = {
      {"nothing", {"packspill"}, usage},
      {"folder only", {"packspill", "dir"}, usage},
      {"option eats the folder", {"packspill", "-d", "dir"}, usage},
      {"option and folder", {"packspill", "-d", "out", "dir"}, usage},
      {"empty build path is extraction", {"packspill", "-p", "", "dir"}, usage},
      {"dash value",
       {"packspill", "-d", "-x", "dir", "a"},
       "packspill: -d needs a value, not -x\n"},
      {"dash value of -p", {"packspill", "-p", "-", "dir"}, "packspill: -p needs a value, not -\n"},
      {"dash before a bad count",
       {"packspill", "-n", "-1", "dir", "a"},
       "packspill: -n needs a value, not -1\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_command_line(c.args);
    ASSERT_TRUE(std::holds_alternative<Outcome>(parsed));
    EXPECT_EQ(std::get<Outcome>(parsed).code, kExitCommandLine);
    EXPECT_EQ(std::get<Outcome>(parsed).error, c.error);
  }
}

TEST(PackspillOutputPath, RefusesNamesThatCouldLeaveTheFolder) {
  struct Case {
    const char* name;
    bool outside;
  };
  const Case kCases[] = {
      {"../x", true},   {"a\\..\\b", true},
      {"C:x", true},    {"c:", true},
      {"z:/a", true},   {"\\x", true},
      {"/x", true},     {"\\\\server\\share\\x", true},
      {"a/..", true},   {"a//../b", true},
      {"a/./b", false}, {"..x", false},
      {"x..", false},   {"data\\global\\x.txt", false},
      {"1:x", false},   {"a:b/c", true},
      {".", false},     {"a\\b:c", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lands_outside(c.name), c.outside);
  }
}

TEST(PackspillOutputPath, RefusesLinksThatLeaveTheFolder) {
  test::TempDir tmp;
  const fs::path out = tmp / "out";
  fs::create_directories(out / "real" / "sub");
  fs::create_directories(tmp / "elsewhere");
  test::write_file(tmp / "secret.txt", "s");
  fs::create_directory_symlink(out / "real", out / "inside");
  fs::create_directory_symlink("../elsewhere", out / "outside");
  fs::create_directory_symlink("../../elsewhere", out / "real" / "deep");
  fs::create_symlink("../secret.txt", out / "file_link");
  fs::create_symlink("../missing.txt", out / "dangling");
  fs::create_symlink("real/sub", out / "relative");
  fs::create_directory_symlink(tmp / "elsewhere", tmp / "out_link");

  struct Case {
    fs::path out_dir;
    const char* name;
    bool leaves;
  };
  const Case kCases[] = {
      {out, "new/x", false},      {out, "real/x", false},         {out, "inside/x", false},
      {out, "relative/x", false}, {out, "./inside/sub/x", false}, {out, "outside/x", true},
      {out, "outside", true},     {out, "real/deep/x", true},     {out, "inside/deep/x", true},
      {out, "file_link", true},   {out, "dangling", true},        {tmp / "out_link", "a/b", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leaves_through_link(c.out_dir, c.name), c.leaves);
  }
}

TEST(PackspillPatchList, TakesDataLinesUpToTheFirstSemicolon) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> names;
  };
  const Case kCases[] = {
      {"empty", "", {}},
      {"both spellings", "data\\a.txt;x;1\nData\\b;y\n", {"data\\a.txt", "Data\\b"}},
      {"others not taken", "DATA\\c;z\ndata/d;w\n data\\e;v\ndaTa\\f;1\ndata\npatch.lst;1\n", {}},
      {"no semicolon, CR kept, last line without LF",
       "data\\f\r\ndata\\g;1\r\ndata\\h",
       {"data\\f\r", "data\\g", "data\\h"}},
      {"shortest line", "data\\\ndata\\;x", {"data\\", "data\\"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(patch_list_names(test::to_bytes(c.list)), c.names);
  }
}

}  // namespace
}  // namespace krv::packspill
