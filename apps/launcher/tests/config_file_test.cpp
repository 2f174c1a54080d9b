// "krv.cfg": reading setting lines and rewriting only the launcher's keys.
#include "config_file.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "launcher_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::ConfigSetting;
using krv::launcher::ConfigValues;
using krv::launcher::test::qpath;
using krv::test::read_file;
using krv::test::TempDir;
using krv::test::write_file;

TEST(UpdateConfigFile, RewritesOnlyTheGivenKeys) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<ConfigSetting> settings;
    std::string after;
  };
  const Case kCases[] = {
      {"first line rewritten, repeat dropped, comment and plain line kept",
       "a = 1\n#fullscreen = 0\nfullscreen=0\nx\nfullscreen = 1\n",
       {{"fullscreen", "1"}},
       "a = 1\n#fullscreen = 0\nfullscreen = 1\nx\n"},
      {"empty value removes every line of the key", "patch = a\nb = 2\n  patch=b\n", {{"patch", ""}}, "b = 2\n"},
      {"blanks and tabs around the key", " \tdata \t= old\n", {{"data", "/games/k7"}}, "data = /games/k7\n"},
      {"a line starting with = has no key", "= data\n", {{"data", "d"}}, "= data\ndata = d\n"},
      {"new keys go to the end in order", "# c\n", {{"data", "d"}, {"patch", "p"}}, "# c\ndata = d\npatch = p\n"},
      {"keys are case-sensitive", "Data = x\n", {{"data", "d"}}, "Data = x\ndata = d\n"},
      {"last line without line end", "a = 1", {{"b", "2"}}, "a = 1\nb = 2\n"},
      {"carriage returns kept on other lines", "a = 1\r\nvideo = 1\r\n", {{"video", "0"}}, "a = 1\r\nvideo = 0\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = write_file(dir / "krv.cfg", c.before);
    EXPECT_TRUE(krv::launcher::update_config_file(qpath(file), c.settings));
    EXPECT_EQ(read_file(file), c.after);
  }
}

TEST(UpdateConfigFile, CreatesMissingFolders) {
  TempDir dir;
  const fs::path file = dir / "a" / "b" / "krv.cfg";
  EXPECT_TRUE(krv::launcher::update_config_file(qpath(file), {{"scalemode", "linear"}}));
  EXPECT_EQ(read_file(file), "scalemode = linear\n");
}

TEST(UpdateConfigFile, LeavesAFileItCannotReadAlone) {
  TempDir dir;
  // Larger than any configuration file is taken to be.
  const std::string big(static_cast<std::size_t>(krv::launcher::kMaxConfigFileSize) + 1, '#');
  const fs::path file = write_file(dir / "krv.cfg", big);
  EXPECT_FALSE(krv::launcher::update_config_file(qpath(file), {{"fullscreen", "1"}}));
  EXPECT_EQ(read_file(file), big);

  // A folder where the file should be: neither read nor replaced.
  fs::create_directories(dir / "folder.cfg");
  EXPECT_FALSE(krv::launcher::update_config_file(qpath(dir / "folder.cfg"), {{"fullscreen", "1"}}));
  EXPECT_TRUE(fs::is_directory(dir / "folder.cfg"));
  // No temporary file is left beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

// In a forked child with a file size limit below the new file's size: the rewrite must fail,
// say why, and leave the old file as it was.
void rewrite_beyond_the_size_limit(const fs::path& file) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  if (getrlimit(RLIMIT_FSIZE, &old) != 0) std::_Exit(3);
  const rlimit limit{64, old.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
  QString reason;
  const bool written =
      krv::launcher::update_config_file(qpath(file), {{"data", QByteArray(200, 'd')}, {"patch", "p"}}, &reason);
  // The captured error output is a file too; it must be writable again for the reason.
  setrlimit(RLIMIT_FSIZE, &old);
  std::fprintf(stderr, "reason: %s\n", reason.toLocal8Bit().constData());
  std::_Exit(written ? 1 : 0);
}

TEST(UpdateConfigFile, AFullDiskLeavesTheOldFileWhole) {
  // The child is forked without a new program start, so it rewrites this very file.
  GTEST_FLAG_SET(death_test_style, "fast");
  TempDir dir;
  const std::string before = "# mine\nfullscreen = 1\nscalemode = linear\n";
  const fs::path file = write_file(dir / "krv.cfg", before);
  EXPECT_EXIT(rewrite_beyond_the_size_limit(file), testing::ExitedWithCode(0),
              "reason: the file is too large for this disk");
  EXPECT_EQ(read_file(file), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"krv.cfg"});  // no temporary beside it
}

TEST(UpdateConfigFile, KeepsTheModeOfTheFileItReplaces) {
  TempDir dir;
  const fs::path file = write_file(dir / "krv.cfg", "a = 1\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  EXPECT_TRUE(krv::launcher::update_config_file(qpath(file), {{"b", "2"}}));
  EXPECT_EQ(read_file(file), "a = 1\nb = 2\n");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReadConfigFile, CollectsSettingLinesLaterOnesWinning) {
  TempDir dir;
  const fs::path first =
      write_file(dir / "one.cfg", "data = /a\n # comment = x\nnoequals\n=novalue\n\tvideo\t=\t0 \r\n");
  const fs::path second = write_file(dir / "two.cfg", "data=/b\nempty =\n");
  ConfigValues values;
  krv::launcher::read_config_file(qpath(first), values);
  krv::launcher::read_config_file(qpath(second), values);
  krv::launcher::read_config_file(qpath(dir / "missing.cfg"), values);
  const ConfigValues expected = {{"data", "/b"}, {"video", "0"}, {"empty", ""}};
  EXPECT_EQ(values, expected);
}

TEST(UserDir, UsesKrvUserDirAsTheFolderItself) {
  TempDir dir;
  qputenv("KRV_USER_DIR", qpath(dir.path()).toUtf8());
  EXPECT_EQ(krv::launcher::user_dir("krv"), qpath(dir.path()));
  EXPECT_EQ(krv::launcher::config_file_path(), qpath(dir / "krv.cfg"));
  // Empty counts as unset: the documents folder, made when missing, holds "My Games".
  qputenv("KRV_USER_DIR", "");
  write_file(dir / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "docs").string() + "\"\n");
  qputenv("XDG_CONFIG_HOME", qpath(dir / "config").toUtf8());
  EXPECT_EQ(krv::launcher::user_dir("krv"), qpath(dir / "docs" / "My Games" / "krv"));
  EXPECT_TRUE(fs::is_directory(dir / "docs"));
  qunsetenv("KRV_USER_DIR");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
