// The built levelscope program on generated installations: usage, exit codes, output files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "levelscope/tests/program_text.hpp"
#include "support/act_levels.hpp"
#include "support/mpq_writer.hpp"
#include "support/run_program.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

// An installation whose Levels table holds every act level; the rest of the tables are missing.
class LevelscopeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    write_mpq(dir_ / "k7data.mpq",
              {{"data\\global\\excel\\Levels.txt", to_bytes(act_levels_tsv())}});
  }
  RunResult run(std::vector<std::string> args, const RunOptions& options = {}) {
    args.insert(args.begin(), dir_.path().string());
    return run_program(levelscope(), args, options);
  }
  TempDir dir_;
};

TEST(LevelscopeCommandLine, UsageWithoutFolderAndSeed) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"dir"}}) {
    const RunResult r = run_program(levelscope(), args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "usage: levelscope <mpq dir> <map seed> [level]\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(LevelscopeProgram, LayoutOfEachActMatchesTheExpectedText) {
  for (const char* level : {"2", "40", "75", "103", "109"}) {
    SCOPED_TRACE(level);
    const RunResult r = run({"1", level, "layout"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    expect_expected_text(std::string("layout_1_") + level + ".txt", r.out);
  }
}

TEST_F(LevelscopeProgram, SeedRangeWritesOneFilePerSeedLikeStandardOutput) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const RunResult files = run({"3-5", "75", out.string(), "layout"});
  EXPECT_EQ(files.exit_code, 0);
  EXPECT_EQ(files.out, "");
  const RunResult all = run({"3-5", "75", "layout"});
  std::string joined;
  for (const char* seed : {"3", "4", "5"}) {
    SCOPED_TRACE(seed);
    const RunResult one = run({seed, "75", "layout"});
    ASSERT_TRUE(fs::exists(out / (std::string(seed) + ".txt")));
    EXPECT_EQ(read_file(out / (std::string(seed) + ".txt")), one.out);
    joined += one.out;
  }
  EXPECT_EQ(all.out, joined);
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
  // A folder that does not exist: one line names it and the run stops.
  const fs::path nowhere = dir_ / "nowhere";
  const RunResult missing = run({"3-5", "75", nowhere.string(), "layout"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "levelscope: cannot write files in " + nowhere.string() +
                             ": No such file or directory\n");
  EXPECT_EQ(missing.out, "");
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(LevelscopeProgram, SeedTextsAndExitCodes) {
  struct Case {
    const char* seed;
    int exit_code;
    const char* err;
  };
  const Case kCases[] = {
      {"9-3", 2, "layout: seeds 9-3 run backwards\n"},
      {"abc", 1, "invalid stoul argument\n"},
      {"3-x", 1, "invalid stoul argument\n"},
      {"4294967296", 1, "stoul argument out of range\n"},
      {"4294967295-4294967295", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seed);
    const RunResult r = run({c.seed, "2", "layout"});
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
    if (c.exit_code != 0) {
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_EQ(run({"4294967295-4294967295", "2", "layout"}).out,
            run({"4294967295", "2", "layout"}).out);
  EXPECT_EQ(run({"0x10", "40", "layout"}).out, run({"16", "40", "layout"}).out);
  EXPECT_EQ(run({"010", "40", "layout"}).out, run({"8", "40", "layout"}).out);
}

TEST_F(LevelscopeProgram, LayoutStatsGoToStandardErrorOnly) {
  const RunResult plain = run({"7-8", "75", "layout"});
  RunOptions options;
  options.env = {{"LAYOUT_STATS", std::string("")}};
  const RunResult stats = run({"7-8", "75", "layout"}, options);
  EXPECT_EQ(stats.out, plain.out);
  EXPECT_EQ(plain.err, "");
  ASSERT_EQ(stats.err.rfind("stats 7 tries ", 0), 0u) << stats.err;
  EXPECT_NE(stats.err.find("\nstats 8 tries "), std::string::npos);
  // Other acts have no statistics.
  EXPECT_EQ(run({"7", "2", "layout"}, options).err, "");
}

// The dump of a level that the act layouts never place: its definition has no rectangle.
std::string unplaced_dump(const std::string& level) {
  return "level " + level + " at 0,0 size 0x0\nflags 0\ng04 0x0\ng18 0x0\ng2c 0x0\nrooms 0\n";
}

constexpr const char* kUnplacedWarnings =
    "not implemented: vore: outdoor level 0 not implemented\n"
    "not implemented: vore: fills for level 0 not implemented\n";

TEST_F(LevelscopeProgram, ModeWordsWithTooFewArgumentsDumpLevelZero) {
  // With four arguments the mode word is the level argument, which reads as 0; the fixture's
  // Levels table has no row 0, so the level is laid as an unplaced outdoor level.
  for (const char* word :
       {"crc", "collision", "camptiles", "camp", "layout", "npcs", "units", "seeds", "tiles"}) {
    SCOPED_TRACE(word);
    const RunResult r = run({"1", word});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, unplaced_dump("0"));
    EXPECT_EQ(r.err, kUnplacedWarnings);
  }
}

TEST_F(LevelscopeProgram, LevelsWithoutARowAreOutdoorAndAMissingTableIsNamed) {
  struct Case {
    const char* level;
  };
  const Case kCases[] = {{"9999"}, {"-5"}, {"0"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    const RunResult absent = run({"1", c.level});
    EXPECT_EQ(absent.exit_code, 0);
    EXPECT_EQ(absent.out, unplaced_dump(c.level));
    EXPECT_EQ(absent.err, kUnplacedWarnings);
  }
  write_mpq(dir_ / "k7data.mpq", {{"data\\global\\excel\\LvlTypes.txt", to_bytes("Name\tId\n")}});
  const RunResult none = run({"1", "2"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.err,
            "levelscope: no Levels table (data\\global\\excel\\Levels.txt) in the archives in " +
                dir_.path().string() + "\n");
  EXPECT_EQ(none.out, "");
}

TEST_F(LevelscopeProgram, MissingPatchIsReportedAndTheFolderIsUsed) {
  RunOptions options;
  const std::string patch = (dir_ / "no_such_patch.exe").string();
  options.env = {{"K7_PATCH_INSTALLER", patch}};
  const RunResult r = run({"1", "2", "layout"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "levelscope: patch " + patch + " not found\n");
  EXPECT_EQ(r.out, run({"1", "2", "layout"}).out);
}

TEST(LevelscopeSample, LevelDumpSeedTextsAndFiles) {
  TempDir dir;
  write_sample_install(dir / "sample");
  const std::string sample = (dir / "sample").string();
  // Level 1, the first town, is a preset level.
  const RunResult five = run_program(levelscope(), {sample, "5", "1"});
  EXPECT_EQ(five.exit_code, 0);
  EXPECT_EQ(five.out.rfind("level 1 at ", 0), 0u) << five.out;
  // With four arguments the seed text is read in one go: 5-9 dumps seed 5 only.
  EXPECT_EQ(run_program(levelscope(), {sample, "5-9", "1"}).out, five.out);
  const fs::path out = dir / "out";
  fs::create_directories(out);
  const RunResult files = run_program(levelscope(), {sample, "3-5", "1", out.string()});
  EXPECT_EQ(files.exit_code, 0);
  EXPECT_EQ(files.out, "");
  for (const char* seed : {"3", "4", "5"}) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(read_file(out / (std::string(seed) + ".txt")),
              run_program(levelscope(), {sample, seed, "1"}).out);
  }
  const RunResult backwards = run_program(levelscope(), {sample, "9-3", "1", out.string()});
  EXPECT_EQ(backwards.exit_code, 2);
  EXPECT_EQ(backwards.err, "levelscope: seeds 9-3 run backwards\n");
}

TEST(LevelscopeSample, LevelDumpsMatchTheExpectedText) {
  TempDir dir;
  write_sample_install(dir / "sample");
  const std::string sample = (dir / "sample").string();
  // A maze level and a preset level, in every form of the dump.
  for (const char* level : {"8", "38"}) {
    for (const char* form : {"", "tiles", "units", "seeds"}) {
      SCOPED_TRACE(std::string(level) + " " + form);
      std::vector<std::string> args = {sample, "7", level};
      if (*form != '\0') args.insert(args.end(), {"-", form});
      const RunResult r = run_program(levelscope(), args);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.err, "");
      expect_expected_text(
          std::string("dump_7_") + level + (*form != '\0' ? std::string("_") + form : "") + ".txt",
          r.out);
      EXPECT_EQ(run_program(levelscope(), args).out, r.out);
    }
  }
}

TEST(LevelscopeSample, LayoutIsTheSameAcrossRunsAndOutputs) {
  TempDir dir;
  write_sample_install(dir / "sample");
  const std::string sample = (dir / "sample").string();
  const fs::path out = dir / "out";
  fs::create_directories(out);
  for (const char* level : {"2", "40", "75", "103", "109"}) {
    SCOPED_TRACE(level);
    const RunResult first = run_program(levelscope(), {sample, "0-2", level, "layout"});
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_NE(first.out, "");
    EXPECT_EQ(run_program(levelscope(), {sample, "0-2", level, "layout"}).out, first.out);
    const RunResult files =
        run_program(levelscope(), {sample, "0-2", level, out.string(), "layout"});
    EXPECT_EQ(files.exit_code, 0);
    EXPECT_EQ(read_file(out / "0.txt") + read_file(out / "1.txt") + read_file(out / "2.txt"),
              first.out);
  }
}

// The act-1 outdoor levels, an act-1 and an act-5 level without stages of their own, and
// level 0, which has a Levels row but no placement.
class LevelscopeOutdoorSeeds : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelscopeOutdoorSeeds, DumpsAreTheSameAcrossRunsAndOutputs) {
  const std::string level = GetParam();
  TempDir dir;
  write_sample_install(dir / "sample");
  const std::string sample = (dir / "sample").string();
  const fs::path first = dir / "first";
  const fs::path second = dir / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  const RunResult a = run_program(levelscope(), {sample, "0-999", level, first.string()});
  const RunResult b = run_program(levelscope(), {sample, "0-999", level, second.string()});
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_EQ(b.exit_code, 0);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, b.err);
  EXPECT_EQ(std::distance(fs::directory_iterator(first), fs::directory_iterator()), 1000);
  for (int seed = 0; seed <= 999; ++seed) {
    const std::string name = std::to_string(seed) + ".txt";
    const std::string text = read_file(first / name);
    ASSERT_EQ(text, read_file(second / name)) << name;
    ASSERT_EQ(text.rfind("level " + level + " at ", 0), 0u) << name;
  }
  // Standard output of single dumps, spread over the range; their warnings joined are a part
  // of the range's.
  for (int seed = 0; seed <= 999; seed += seed == 950 ? 49 : 50) {
    SCOPED_TRACE(seed);
    const RunResult one = run_program(levelscope(), {sample, std::to_string(seed), level});
    EXPECT_EQ(one.exit_code, 0);
    EXPECT_EQ(one.out, read_file(first / (std::to_string(seed) + ".txt")));
    EXPECT_NE(a.err.find(one.err), std::string::npos) << one.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelscopeOutdoorSeeds,
                         ::testing::Values("2", "3", "4", "5", "6", "7", "17", "26", "136", "0"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string("level") + p.param;
                         });

TEST(LevelscopeSample, OutdoorDumpsMatchTheExpectedText) {
  TempDir dir;
  write_sample_install(dir / "sample");
  const std::string sample = (dir / "sample").string();
  struct Case {
    const char* level;
    const char* err;
  };
  const Case kCases[] = {
      {"2", ""},
      {"4", "not implemented: vore: more than 6 road ends\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    const RunResult r = run_program(levelscope(), {sample, "7", c.level});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, c.err);
    expect_expected_text(std::string("dump_7_") + c.level + ".txt", r.out);
  }
}

TEST(LevelscopeSample, ActLayoutOfTheOutdoorDumpGoesToStandardErrorOnly) {
  TempDir dir;
  write_sample_install(dir / "sample");
  const std::string sample = (dir / "sample").string();
  RunOptions layout;
  layout.env = {{"VORE_LAYOUT", std::string("1")}};
  for (const char* level : {"4", "17", "8"}) {
    SCOPED_TRACE(level);
    const RunResult plain = run_program(levelscope(), {sample, "7", level});
    const RunResult shown = run_program(levelscope(), {sample, "7", level}, layout);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.out, plain.out);
    // The placements first, then the generator's warnings as without the variable.
    ASSERT_TRUE(shown.err.ends_with(plain.err)) << shown.err;
    const std::string placements = shown.err.substr(0, shown.err.size() - plain.err.size());
    for (std::size_t at = 0; at < placements.size(); at = placements.find('\n', at) + 1) {
      EXPECT_EQ(placements.compare(at, 7, "layout "), 0) << placements.substr(at);
    }
    if (std::string(level) == "8") {
      EXPECT_EQ(placements, "");  // a maze level lays no act
    } else {
      EXPECT_NE(placements.find(std::string("layout ") + level + " at "), std::string::npos)
          << placements;
      EXPECT_NE(placements.find("layout 2 at "), std::string::npos) << placements;
    }
  }
}

TEST(LevelscopeSample, BrokenBorderMapIsReportedOnce) {
  // The patch layer's copy of one border map does not read, so the tables go without it.
  SampleFiles files = sample_files();
  files.patch.push_back({"data\\global\\tiles\\Act1\\Outdoors\\Piece5c.ds1", {0x12, 0x00}});
  TempDir dir;
  write_sample_install(dir / "broken", files);
  write_sample_install(dir / "sample");
  const std::string line = "not implemented: vore: preset 5 file 2 not loaded\n";
  int seen = 0;
  for (int seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    const RunResult r =
        run_program(levelscope(), {(dir / "broken").string(), std::to_string(seed), "3"});
    EXPECT_EQ(r.exit_code, 0);
    const RunResult whole =
        run_program(levelscope(), {(dir / "sample").string(), std::to_string(seed), "3"});
    EXPECT_EQ(whole.err.find(line), std::string::npos);
    const std::size_t at = r.err.find(line);
    if (at == std::string::npos) continue;
    ++seen;
    EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << r.err;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace krv::test
