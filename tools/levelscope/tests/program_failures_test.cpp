// The built levelscope program where what it needs is missing or where its output goes away:
// installations without a Levels table or item tables, a standard output that fails, a stop signal
// mid-range, runs that share an output folder and a run killed mid-range.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/platform/text.hpp"
#include "levelscope/tests/program_text.hpp"
#include "support/act_levels.hpp"
#include "support/mpq_writer.hpp"
#include "support/run_program.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

constexpr const char* kAllSeeds = "0-4294967295";
// Only a guard: a run that does not stop fails its test instead of hanging it.
constexpr int kRunBound = 60;

// The sample with every archive's copy of one file taken out.
void write_sample_without(const fs::path& dir, const std::string& name) {
  SampleFiles files = sample_files();
  for (std::vector<MpqEntry>* archive : {&files.data, &files.exp, &files.chr, &files.patch}) {
    std::erase_if(*archive, [&](const MpqEntry& e) { return ascii_iequals(e.name, name); });
  }
  write_sample_install(dir, files);
}

void write_sample_without_levels(const fs::path& dir) {
  write_sample_without(dir, "data\\global\\excel\\Levels.txt");
}

TEST(LevelscopeWithoutLevels, ModesThatLayLevelsRefuseAndNameWhatIsMissing) {
  TempDir dir;
  fs::create_directories(dir / "empty");
  write_file(dir / "a file", "not a folder");
  write_sample_without_levels(dir / "no levels");
  const std::string no_table =
      "no Levels table (data\\global\\excel\\Levels.txt) in the archives in ";
  struct Case {
    const char* name;
    fs::path folder;
    std::string missing;  // what the refusal names, the folder included
  };
  const Case kCases[] = {
      {"a folder that is not there", dir / "nowhere",
       "no k7data.mpq in " + (dir / "nowhere").string()},
      {"an empty folder", dir / "empty", "no k7data.mpq in " + (dir / "empty").string()},
      {"a regular file", dir / "a file", "no k7data.mpq in " + (dir / "a file").string()},
      {"archives without a Levels table", dir / "no levels",
       no_table + (dir / "no levels").string()},
  };
  struct Mode {
    std::vector<std::string> args;
    bool game_data;  // the loader's warnings may stand before the refusal
  };
  const Mode kModes[] = {
      {{"0-3", "2", "layout"}, false},
      {{"0-3", "2", "crc"}, true},
      {{"0-3", "2", "monsters"}, true},
      {{"0-3", "2", "collision"}, true},
      {{"0-3", "2", "game"}, true},
      {{"0-3", "2", "drops"}, true},
      {{"0-3", "1", "npcs"}, true},
      {{"0-3", "1", "camp"}, true},
      {{"1", "2"}, false},
      {{"0-3", "2", (dir / "empty").string(), "tiles"}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const Mode& m : kModes) {
      SCOPED_TRACE(m.args.back());
      std::vector<std::string> args = m.args;
      args.insert(args.begin(), c.folder.string());
      const RunResult r = run_program(levelscope(), args);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "");
      if (!m.game_data) {
        EXPECT_EQ(r.err, "levelscope: " + c.missing + "\n");
      } else {
        // The loader's own error line names a missing archive; the last line is the refusal.
        EXPECT_EQ(count_of(r.err, c.missing + "\n"), 1u) << r.err;
        EXPECT_TRUE(r.err.ends_with(c.missing + "\n")) << r.err;
      }
    }
    EXPECT_TRUE(fs::is_empty(dir / "empty"));
  }
  // The vendors need no level.
  const RunResult store = run_program(levelscope(), {(dir / "no levels").string(), "1", "store"});
  EXPECT_EQ(store.exit_code, 0);
  EXPECT_NE(store.out, "");
  const RunResult hire = run_program(levelscope(), {(dir / "no levels").string(), "1", "hire"});
  EXPECT_EQ(hire.exit_code, 0) << hire.err;
  EXPECT_NE(hire.out, "");
}

TEST(LevelscopeWithoutItemTables, VendorRollsRefuseAndNameWhatIsMissing) {
  TempDir dir;
  write_sample_install(dir / "sample");
  // The base archive replaced by the expansion's: no item table is left.
  write_sample_install(dir / "no items");
  fs::copy_file(dir / "no items" / "k7exp.mpq", dir / "no items" / "k7data.mpq",
                fs::copy_options::overwrite_existing);
  write_sample_without(dir / "no hirelings", "data\\global\\excel\\hireling.txt");
  const std::string no_items =
      "levelscope: no item tables (data\\global\\excel\\ItemTypes.txt and Weapons.txt) in the "
      "archives in " +
      (dir / "no items").string() + "\n";
  const std::string no_hirelings =
      "levelscope: no Hireling table (data\\global\\excel\\Hireling.txt) in the archives in " +
      (dir / "no hirelings").string() + "\n";
  struct Case {
    const char* folder;
    const char* mode;
    std::string refusal;  // empty: the rolls of the whole sample
  };
  const Case kCases[] = {
      {"no items", "store", no_items}, {"no items", "hire", no_items},
      {"no items", "hirelist", ""},    {"no hirelings", "hire", no_hirelings},
      {"no hirelings", "store", ""},   {"no hirelings", "hirelist", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.mode);
    const RunResult r = run_program(levelscope(), {(dir / c.folder).string(), "0-2", c.mode});
    if (c.refusal.empty()) {
      const RunResult whole = run_program(levelscope(), {(dir / "sample").string(), "0-2", c.mode});
      EXPECT_EQ(whole.exit_code, 0) << whole.err;
      EXPECT_NE(whole.out, "");
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.out, whole.out);
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    // The loader's warnings may stand before the refusal.
    EXPECT_EQ(count_of(r.err, c.refusal), 1u) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.refusal)) << r.err;
  }
}

// An installation whose Levels table holds every act level, enough for the layout mode.
class LevelscopeOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    write_mpq(dir_ / "k7data.mpq",
              {{"data\\global\\excel\\Levels.txt", to_bytes(act_levels_tsv())}});
  }
  TempDir dir_;
};

TEST_F(LevelscopeOutput, AFailedStandardOutputStopsTheWholeRange) {
  struct Case {
    const char* name;
    bool full;  // /dev/full, else a closed pipe with SIGPIPE ignored
    std::vector<std::string> args;
    const char* reason;
  };
  const Case kCases[] = {
      {"a range into a full device", true, {kAllSeeds, "2", "layout"}, "No space left on device"},
      {"a range into a closed pipe", false, {kAllSeeds, "2", "layout"}, "Broken pipe"},
      // One seed's text fits the buffer: its failure shows at the last flush.
      {"one level dump into a full device", true, {"1", "2"}, "No space left on device"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.full && !fs::exists("/dev/full")) continue;
    RunOptions options;
    options.kill_after_seconds = kRunBound;
    if (c.full) {
      options.stdout_file = "/dev/full";
    } else {
      options.stdout_closed_pipe = true;
      options.ignore_sigpipe = true;
    }
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), dir_.path().string());
    const RunResult r = run_program(levelscope(), args, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              std::string("levelscope: cannot write to standard output: ") + c.reason + "\n");
  }
}

TEST(LevelscopeSampleOutput, CrcStopsAtItsFirstFailedFlush) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  write_sample_install(dir / "sample");
  RunOptions options;
  options.kill_after_seconds = kRunBound;
  options.stdout_file = "/dev/full";
  const RunResult r =
      run_program(levelscope(), {(dir / "sample").string(), kAllSeeds, "1", "crc"}, options);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(count_of(r.err,
                     "levelscope: cannot write to standard output: No space left on "
                     "device\n"),
            1u)
      << r.err;
}

// The seeds of the ".txt" files in the folder; every other name goes to `others`.
std::set<std::uint64_t> seed_files(const fs::path& folder, std::vector<std::string>& others) {
  std::set<std::uint64_t> seeds;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    const std::size_t dot = name.find(".txt");
    if (dot != std::string::npos && dot > 0 && dot + 4 == name.size() &&
        name.find_first_not_of("0123456789") == dot) {
      seeds.insert(std::stoull(name.substr(0, dot)));
    } else {
      others.push_back(name);
    }
  }
  return seeds;
}

TEST_F(LevelscopeOutput, AStopSignalLeavesThePublishedFilesAndNoPartFile) {
  const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int sig : kSignals) {
    SCOPED_TRACE(sig);
    const fs::path out = dir_ / ("out-" + std::to_string(sig));
    fs::create_directories(out);
    RunOptions options;
    options.kill_after_seconds = kRunBound;
    options.while_running = [&](int pid) {
      // Part way: once a few dozen files are out.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      std::vector<std::string> others;
      while (seed_files(out, others).size() < 40 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ::kill(pid, sig);
    };
    const RunResult r = run_program(
        levelscope(), {dir_.path().string(), kAllSeeds, "75", out.string(), "layout"}, options);
    EXPECT_EQ(r.signal, sig);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> others;
    const std::set<std::uint64_t> seeds = seed_files(out, others);
    EXPECT_EQ(others, std::vector<std::string>{});
    ASSERT_GE(seeds.size(), 40u);
    // Published in order: seeds 0 to the last, without a gap.
    const std::uint64_t last = *seeds.rbegin();
    EXPECT_EQ(*seeds.begin(), 0u);
    EXPECT_EQ(seeds.size(), last + 1);
    const fs::path clean = dir_ / ("clean-" + std::to_string(sig));
    fs::create_directories(clean);
    const RunResult whole = run_program(
        levelscope(),
        {dir_.path().string(), "0-" + std::to_string(last), "75", clean.string(), "layout"});
    ASSERT_EQ(whole.exit_code, 0);
    for (const std::uint64_t seed : seeds) {
      const std::string name = std::to_string(seed) + ".txt";
      if (read_file(out / name) != read_file(clean / name)) {
        ADD_FAILURE() << name << " differs from a clean run's";
        break;
      }
    }
  }
}

// The sample installation and folders for runs into one output folder; ranges of a few thousand
// seeds, long enough that two runs started together overlap by far.
class LevelscopeSharedFolder : public ::testing::Test {
 protected:
  void SetUp() override { write_sample_install(dir_ / "sample"); }

  // A run into `folder` of the seeds 0 to kLast with the mode word (the layout, or the level dump
  // with its tiles) for level 38, cheap in both.
  std::vector<std::string> args(const fs::path& folder, const char* mode) const {
    return {(dir_ / "sample").string(), "0-" + std::to_string(kLast), "38", folder.string(), mode};
  }
  // A run alone into a folder of its own, for the texts that others are compared with.
  fs::path clean_run(const char* mode) {
    const fs::path folder = dir_ / (std::string("clean-") + mode);
    fs::create_directories(folder);
    expect_clean(run_program(levelscope(), args(folder, mode), bounded()));
    return folder;
  }
  // The first run and, started as soon as the first runs, the second: both at once.
  std::pair<RunResult, RunResult> run_together(const std::vector<std::string>& first,
                                               const std::vector<std::string>& second) {
    RunResult later;
    RunOptions options = bounded();
    options.while_running = [&](int) { later = run_program(levelscope(), second, bounded()); };
    RunResult earlier = run_program(levelscope(), first, options);
    return {std::move(earlier), std::move(later)};
  }
  // Runs of the two modes at once into one new folder; both must end clean and leave one file per
  // seed and nothing else. The folder.
  fs::path run_both_into_one_folder(const char* first_mode, const char* second_mode) {
    const fs::path shared = dir_ / "shared";
    fs::create_directories(shared);
    const auto [a, b] = run_together(args(shared, first_mode), args(shared, second_mode));
    expect_clean(a);
    expect_clean(b);
    expect_only_seed_files(shared);
    return shared;
  }
  static RunOptions bounded() {
    RunOptions options;
    options.kill_after_seconds = kRunBound;
    return options;
  }
  // Exit code 0 and nothing on standard error; a failure shows the first of many lines only.
  static void expect_clean(const RunResult& r) {
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.err.empty()) << count_of(r.err, "\n") << " lines on standard error, the first: "
                               << r.err.substr(0, r.err.find('\n'));
  }
  // The folder holds one file per seed and nothing else, no passing or lock file.
  static void expect_only_seed_files(const fs::path& folder) {
    std::vector<std::string> others;
    const std::set<std::uint64_t> seeds = seed_files(folder, others);
    EXPECT_EQ(others, std::vector<std::string>{});
    EXPECT_EQ(seeds.size(), kLast + 1);
    EXPECT_EQ(seeds.empty() ? 0 : *seeds.rbegin(), kLast);
  }
  // Each seed's file in `folder` as in `clean`, the folder of a run alone.
  static void expect_files_as_in(const fs::path& folder, const fs::path& clean) {
    for (std::uint64_t seed = 0; seed <= kLast; ++seed) {
      const std::string name = std::to_string(seed) + ".txt";
      if (read_file(folder / name) != read_file(clean / name)) {
        ADD_FAILURE() << name << " differs from a clean run's";
        return;
      }
    }
  }

  static constexpr std::uint64_t kLast = 1999;
  TempDir dir_;
};

TEST_F(LevelscopeSharedFolder, TwoRunsOfOneRangeAtOnceBothPublishWholeTexts) {
  const fs::path clean = clean_run("layout");
  expect_files_as_in(run_both_into_one_folder("layout", "layout"), clean);
}

TEST_F(LevelscopeSharedFolder, RunsOfTwoModesAtOnceLeaveEachFileWholeFromOneOfThem) {
  const fs::path layout = clean_run("layout");
  const fs::path tiles = clean_run("tiles");
  ASSERT_NE(read_file(layout / "0.txt"), read_file(tiles / "0.txt"));
  const fs::path shared = run_both_into_one_folder("layout", "tiles");
  for (std::uint64_t seed = 0; seed <= kLast; ++seed) {
    const std::string name = std::to_string(seed) + ".txt";
    const std::string text = read_file(shared / name);
    if (text != read_file(layout / name) && text != read_file(tiles / name)) {
      ADD_FAILURE() << name << " is neither run's whole text";
      break;
    }
  }
}

TEST_F(LevelscopeSharedFolder, ARunAfterAKilledOneLeavesNoPassingNorLockFile) {
  const fs::path clean = clean_run("layout");
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  RunOptions options = bounded();
  options.while_running = [&](int pid) {
    // Part way: once a few dozen of the range's files are out.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto published = [&] {
      std::vector<std::string> others;
      return seed_files(out, others).size();
    };
    while (published() < 40 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(pid, SIGKILL);
  };
  const RunResult killed = run_program(levelscope(), args(out, "layout"), options);
  ASSERT_EQ(killed.signal, SIGKILL) << "the run ended before it was killed";
  std::vector<std::string> left;
  seed_files(out, left);
  ASSERT_NE(left, std::vector<std::string>{}) << "the killed run left nothing to sweep";
  expect_clean(run_program(levelscope(), args(out, "layout"), bounded()));
  expect_only_seed_files(out);
  expect_files_as_in(out, clean);
}

}  // namespace
}  // namespace krv::test
