// The built levelscope program over a seed range into an output folder that holds what others
// put there, or that cannot take the run's files: a missing, full, read-only or too deeply
// placed folder, and files over the file-size limit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "levelscope/tests/program_text.hpp"
#include "support/act_levels.hpp"
#include "support/mpq_writer.hpp"
#include "support/run_program.hpp"
#include "support/small_file_system.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

constexpr const char* kAllSeeds = "0-4294967295";
// Only a guard: a run that hangs or goes on seed after seed fails its test instead of hanging it.
constexpr int kRunBound = 30;

// Every entry of the folder: regular files with their text, others with their kind.
std::map<std::string, std::string> entries_of(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    const fs::file_status st = fs::symlink_status(e.path());
    if (fs::is_regular_file(st)) {
      entries[name] = read_file(e.path());
    } else {
      entries[name] = fs::is_fifo(st) ? "<fifo>" : fs::is_directory(st) ? "<folder>" : "<other>";
    }
  }
  return entries;
}

// Names in the folder that are neither "<seed>.txt" nor in `others`: passing and lock files.
std::vector<std::string> leftovers(const fs::path& folder, const std::set<std::string>& others) {
  std::vector<std::string> names;
  for (const auto& [name, text] : entries_of(folder)) {
    const bool seed_file = name.size() > 4 && name.ends_with(".txt") &&
                           name.find_first_not_of("0123456789") == name.size() - 4;
    if (!seed_file && !others.contains(name)) names.push_back(name);
  }
  return names;
}

std::size_t lines_of(const std::string& text) { return count_of(text, "\n"); }

// An installation whose Levels table holds every act level, enough for the layout mode.
class LevelscopeOutputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    write_mpq(dir_ / "k7data.mpq",
              {{"data\\global\\excel\\Levels.txt", to_bytes(act_levels_tsv())}});
  }
  RunResult layout(const std::string& seeds, const fs::path& folder, RunOptions options = {}) {
    options.kill_after_seconds = kRunBound;
    return run_program(levelscope(), {dir_.path().string(), seeds, "75", folder.string(), "layout"},
                       options);
  }
  TempDir dir_;
};

TEST_F(LevelscopeOutputFolder, OthersNamesAreLeftAloneAndNeverWaitedOn) {
  const fs::path clean = dir_ / "clean";
  const fs::path shared = dir_ / "shared";
  fs::create_directories(clean);
  fs::create_directories(shared);
  const RunResult want = layout("0-49", clean);
  ASSERT_EQ(want.exit_code, 0) << want.err;
  // Named like lock and passing files, of other tags or of the exact form but no regular file.
  ASSERT_EQ(mkfifo((shared / ".levelscope.1234-00ab.lock").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo((shared / ".levelscope.77-00000000000000ab.lock").c_str(), 0666), 0);
  fs::create_directory(shared / ".levelscope.78-00000000000000cd.lock");
  write_file(shared / ".levelscope.cafe.lock", "someone's notes\n");
  write_file(shared / ".6.txt.beef.part", "someone's part\n");
  write_file(shared / ".7.txt.77-00000000000000ab.part", "a live run's part\n");
  write_file(shared / ".8.txt.78-00000000000000cd.part", "a live run's part\n");
  ASSERT_EQ(mkfifo((shared / ".9.txt.part").c_str(), 0666), 0);
  const std::map<std::string, std::string> theirs = entries_of(shared);

  const RunResult got = layout("0-49", shared);
  EXPECT_EQ(got.signal, 0);
  EXPECT_EQ(got.exit_code, 0) << got.err;
  EXPECT_EQ(got.err, "");
  std::map<std::string, std::string> expected = entries_of(clean);
  expected.insert(theirs.begin(), theirs.end());
  EXPECT_EQ(entries_of(shared), expected);
}

TEST_F(LevelscopeOutputFolder, AFolderThatTakesNoFilesStopsTheRunAtOnce) {
  // A folder so deep that the run's own names under it are too long for a path.
  fs::path deep = dir_ / "deep";
  while (deep.string().size() < 4000) deep /= std::string(60, 'd');
  deep /= std::string(4070 - deep.string().size() - 1, 'e');
  fs::create_directories(deep);
  struct Case {
    const char* name;
    fs::path folder;
    std::string reason;
    bool mount = false;
    SmallFileSystemOptions options{};
    enum { kNone, kBytes, kInodes } fill = kNone;
  };
  const Case kCases[] = {
      {"a missing folder", dir_ / "nowhere", "No such file or directory"},
      {"a path too long for the run's names", deep, "File name too long"},
      {"a full disk", dir_ / "full", "No space left on device", true, {}, Case::kBytes},
      {"no inodes left",
       dir_ / "no inodes",
       "No space left on device",
       true,
       {64 << 10, 64},
       Case::kInodes},
      {"a read-only folder",
       dir_ / "read only",
       "Read-only file system",
       true,
       {64 << 10, 0, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<SmallFileSystem> disk;
    if (c.mount) {
      disk.emplace(c.folder, c.options);
      if (!disk->mounted()) {
        std::cout << "skipped " << c.name << ": cannot mount a tmpfs: " << disk->error() << "\n";
        continue;
      }
      if (c.fill == Case::kBytes) disk->fill_bytes();
      if (c.fill == Case::kInodes) disk->fill_inodes();
    }
    const std::set<std::string> before =
        fs::is_directory(c.folder) ? [&] {
          std::set<std::string> names;
          for (const auto& [name, text] : entries_of(c.folder)) names.insert(name);
          return names;
        }()
                                   : std::set<std::string>{};
    const RunResult r = layout(kAllSeeds, c.folder);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_GE(lines_of(r.err), 1u);
    EXPECT_LE(lines_of(r.err), 3u) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(c.folder.string()), std::string::npos) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(": " + c.reason + "\n"), std::string::npos) << r.err.substr(0, 2000);
    if (fs::is_directory(c.folder)) {
      EXPECT_EQ(leftovers(c.folder, before), std::vector<std::string>{});
    }
  }
}

TEST_F(LevelscopeOutputFolder, AFolderMovedOrRemovedMidRunStopsTheRunAndLeavesNoPart) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case kCases[] = {{"renamed", false}, {"removed", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / (std::string("out ") + c.name);
    const fs::path moved = dir_ / (std::string("moved ") + c.name);
    fs::create_directories(folder);
    RunOptions options;
    options.while_running = [&](int) {
      // Once the run has published a file, the folder goes from under it.
      for (int i = 0; i < 2000 && !fs::exists(folder / "0.txt"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      fs::rename(folder, moved);
      // The run removes its own files meanwhile, so a pass may miss some.
      std::error_code ignored;
      for (int i = 0; c.removed && i < 100 && fs::exists(moved); ++i)
        fs::remove_all(moved, ignored);
    };
    const RunResult r = layout(kAllSeeds, folder, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(lines_of(r.err), 1u) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(folder.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": No such file or directory\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(folder));
    if (!c.removed) {
      // What was published stays; the run's passing and lock files went with it.
      EXPECT_TRUE(fs::exists(moved / "0.txt"));
      EXPECT_EQ(leftovers(moved, {}), std::vector<std::string>{});
    }
  }
}

TEST_F(LevelscopeOutputFolder, FilesOverTheSizeLimitStopTheRunAndLeaveNoPart) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  // The limit holds for standard error's file too: it takes the message, not a seed's text.
  const RunResult one = run_program(levelscope(), {dir_.path().string(), "0", "75", "layout"});
  ASSERT_GT(one.out.size(), 400u);
  RunOptions limited;
  limited.file_size_limit = 256;
  const RunResult r = layout(kAllSeeds, out, limited);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "levelscope: cannot write " + (out / "0.txt").string() + ": File too large\n");
  EXPECT_TRUE(fs::is_empty(out));
  // Standard output into a file under the limit fails as any failed write of it does.
  RunOptions to_file = limited;
  to_file.stdout_file = write_file(dir_ / "stdout.txt", "");
  to_file.kill_after_seconds = kRunBound;
  const RunResult printed =
      run_program(levelscope(), {dir_.path().string(), kAllSeeds, "75", "layout"}, to_file);
  EXPECT_EQ(printed.signal, 0);
  EXPECT_EQ(printed.exit_code, 1);
  EXPECT_EQ(printed.err, "levelscope: cannot write to standard output: File too large\n");
}

}  // namespace
}  // namespace krv::test
