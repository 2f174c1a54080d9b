// The built levelscope program's collision, crc, camp and camptiles modes on the sample
// installation: committed texts, the difficulty, backwards ranges, output files and seed runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "levelscope/tests/program_text.hpp"
#include "support/peak_memory.hpp"
#include "support/run_program.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

class GameDumps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    write_sample_install(dir_->path() / "sample");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path dir() { return dir_->path(); }
  static RunResult run(std::vector<std::string> args, const Env& env = {}) {
    args.insert(args.begin(), (dir() / "sample").string());
    RunOptions options;
    options.env = env;
    options.env.push_back({"DIFFICULTY", std::nullopt});
    if (std::none_of(env.begin(), env.end(), [](const auto& e) { return e.first == "ORDER"; }))
      options.env.push_back({"ORDER", std::nullopt});
    return run_program(levelscope(), args, options);
  }

 private:
  static TempDir* dir_;
};
TempDir* GameDumps::dir_ = nullptr;

// Standard error without the logger's warning lines, which begin with their UTC time.
std::string unlogged(const std::string& out) {
  std::string text;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    const std::string_view line(out.data() + at, end - at);
    const bool logged = line.size() > 24 && line[4] == '-' && line[10] == 'T' && line[23] == 'Z';
    if (!logged) text.append(line);
    at = end;
  }
  return text;
}

TEST_F(GameDumps, MatchTheExpectedTexts) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Env env;
    const char* expected;
  };
  const Case kCases[] = {
      {"collision of a maze level", {"1", "8", "collision"}, {}, "collision_1_8.txt"},
      {"collision of a preset level", {"1", "38", "collision"}, {}, "collision_1_38.txt"},
      {"camp", {"1", "1", "camp"}, {}, "camp_1_1.txt"},
      {"camptiles as laid", {"1", "1", "camptiles"}, {}, "camptiles_1_1.txt"},
      {"camptiles laid again", {"1", "1", "camptiles"}, {{"ORDER", "reverse"}},
       "camptiles_1_1_reverse.txt"},
      {"crc", {"1", "1", "crc"}, {}, "crc_1_1.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run(c.args, c.env);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(unlogged(r.err), "");
    const std::string& text = r.out;
    EXPECT_FALSE(text.empty());
    expect_expected_text(c.expected, text);
  }
}

// The crc lines with every "diff" value `from` written as `to`.
std::string with_diff(std::string text, const std::string& from, const std::string& to) {
  const std::string old_field = "\"diff\":" + from + ",";
  const std::string new_field = "\"diff\":" + to + ",";
  for (std::size_t at = text.find(old_field); at != std::string::npos;
       at = text.find(old_field, at + new_field.size()))
    text.replace(at, old_field.size(), new_field);
  return text;
}

// The lines of one seed's crc output.
std::string crc_lines_of(const std::string& text, int seed) {
  const std::string head = "{\"seed\":" + std::to_string(seed) + ",";
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    if (text.compare(at, head.size(), head) == 0) out += text.substr(at, end - at);
    at = end;
  }
  return out;
}

TEST_F(GameDumps, DifficultyAsGiven) {
  const std::string normal = run({"1", "1", "crc"}).out;
  ASSERT_NE(normal.find("\"diff\":0,"), std::string::npos);
  const RunResult hell = run({"1", "1", "crc"}, {{"DIFFICULTY", "2"}});
  EXPECT_EQ(hell.exit_code, 0);
  const std::string hell_text = hell.out;
  EXPECT_EQ(hell_text.find("\"diff\":0,"), std::string::npos);
  EXPECT_NE(hell_text.find("\"diff\":2,"), std::string::npos);
  EXPECT_NE(with_diff(hell_text, "2", "0"), normal);  // some crc changed too
  // Out of range difficulties print as given and build like the nearest one.
  struct Case {
    const char* value;
    const char* nearest;
    const std::string* like;
  };
  const Case kCases[] = {{"7", "2", &hell_text}, {"-1", "0", &normal}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const RunResult r = run({"1", "1", "crc"}, {{"DIFFICULTY", c.value}});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(unlogged(r.err), "");
    const std::string text = r.out;
    ASSERT_NE(text.find(std::string("\"diff\":") + c.value + ","), std::string::npos);
    EXPECT_EQ(with_diff(text, c.value, c.nearest), *c.like);
  }
  for (const char* mode : {"collision", "camp", "camptiles"}) {
    for (const char* value : {"7", "-1"}) {
      SCOPED_TRACE(std::string(mode) + " " + value);
      const RunResult r = run({"1", "8", mode}, {{"DIFFICULTY", value}});
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(unlogged(r.err), "");
    }
  }
}

TEST_F(GameDumps, BackwardsRangesAreRefused) {
  for (const char* mode : {"collision", "camptiles", "camp", "crc"}) {
    SCOPED_TRACE(mode);
    const RunResult r = run({"9-3", "1", mode});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(unlogged(r.err), std::string(mode) + ": seeds 9-3 run backwards\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(GameDumps, FilesThatCannotBeWrittenAreReported) {
  const fs::path nowhere = dir() / "nowhere";
  for (const char* mode : {"collision", "camptiles", "camp"}) {
    SCOPED_TRACE(mode);
    const RunResult r = run({"4-5", "8", nowhere.string(), mode});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(unlogged(r.err), "levelscope: cannot write " + (nowhere / "4.txt").string() +
                         ": No such file or directory\n" + "levelscope: cannot write " +
                         (nowhere / "5.txt").string() + ": No such file or directory\n");
    EXPECT_EQ(r.out, "");
  }
  // crc writes standard output only; the fifth argument is not a folder to it.
  const RunResult crc = run({"4", "8", nowhere.string(), "crc"});
  EXPECT_EQ(crc.exit_code, 0);
  EXPECT_EQ(crc.out, run({"4", "1", "crc"}).out);
}

TEST_F(GameDumps, WithoutGameDataTheRunFails) {
  TempDir empty;
  for (const char* mode : {"collision", "camptiles", "camp", "crc"}) {
    SCOPED_TRACE(mode);
    const RunResult r = run_program(levelscope(), {empty.path().string(), "1", "1", mode});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
  }
}

// Sanitizer builds run a tenth of the seeds.
constexpr int kSeedCount = kSanitizedBuild ? 100 : 1000;

// Seeds 0-999 to files, twice: the runs are byte-identical, and each file is what that seed
// alone prints.
class GameDumpSeeds : public GameDumps, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameDumpSeeds, FilesEqualEachSeedsOutput) {
  const std::string mode = GetParam();
  const std::string level = mode == "collision" ? "8" : "1";
  const std::string range = "0-" + std::to_string(kSeedCount - 1);
  const fs::path first = dir() / (mode + "_first");
  const fs::path second = dir() / (mode + "_second");
  fs::create_directories(first);
  fs::create_directories(second);
  ASSERT_EQ(run({range, level, first.string(), mode}).exit_code, 0);
  ASSERT_EQ(run({range, level, second.string(), mode}).exit_code, 0);
  for (int seed = 0; seed < kSeedCount; ++seed) {
    const std::string name = std::to_string(seed) + ".txt";
    const std::string text = read_file(first / name);
    ASSERT_EQ(text, read_file(second / name)) << seed;
    if (seed % 97 == 0 || seed == kSeedCount - 1) {
      EXPECT_EQ(text, run({std::to_string(seed), level, mode}).out) << seed;
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(first), fs::directory_iterator()), kSeedCount);
}

INSTANTIATE_TEST_SUITE_P(Modes, GameDumpSeeds, ::testing::Values("collision", "camp", "camptiles"));

// crc builds all 136 levels of every seed (about half a second each), so it runs seeds 0-249
// (sanitizer builds 0-24) in parts side by side: each part's lines are those of its seeds one
// after the other, and the part's first and last seeds run alone print the same lines again.
constexpr int kCrcSeedCount = kSanitizedBuild ? 25 : 250;
constexpr int kCrcParts = 5;
class CrcSeeds : public GameDumps, public ::testing::WithParamInterface<int> {};

TEST_P(CrcSeeds, RangePrintsEachSeedsLinesInOrder) {
  const int from = GetParam() * kCrcSeedCount / kCrcParts;
  const int to = (GetParam() + 1) * kCrcSeedCount / kCrcParts - 1;
  const RunResult all = run({std::to_string(from) + "-" + std::to_string(to), "1", "crc"});
  ASSERT_EQ(all.exit_code, 0);
  const std::string text = all.out;
  std::string joined;
  for (int seed = from; seed <= to; ++seed) joined += crc_lines_of(text, seed);
  EXPECT_EQ(joined, text);  // nothing but the seeds' lines, in seed order
  for (const int seed : {from, to}) {
    const std::string alone = run({std::to_string(seed), "1", "crc"}).out;
    EXPECT_FALSE(alone.empty());
    EXPECT_EQ(alone, crc_lines_of(text, seed)) << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, CrcSeeds, ::testing::Range(0, kCrcParts));

}  // namespace
}  // namespace krv::test
