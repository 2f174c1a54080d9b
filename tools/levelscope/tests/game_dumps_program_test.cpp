// The built levelscope program's game-data modes on the sample installation: committed texts,
// the difficulty, the environment, backwards ranges, output files and seed runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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
    for (const char* name : {"ORDER", "LEVELS", "THINKS", "AREA_IDS"}) {
      if (std::none_of(env.begin(), env.end(), [&](const auto& e) { return e.first == name; }))
        options.env.push_back({name, std::nullopt});
    }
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
      {"camptiles laid again",
       {"1", "1", "camptiles"},
       {{"ORDER", "reverse"}},
       "camptiles_1_1_reverse.txt"},
      {"crc", {"1", "1", "crc"}, {}, "crc_1_1.txt"},
      {"game, default levels", {"1", "2", "game"}, {}, "game_1.txt"},
      {"game of seed 0", {"0", "2", "game"}, {}, "game_0.txt"},
      {"game with the town first", {"1", "2", "game"}, {{"LEVELS", "1,8"}}, "game_1_town.txt"},
      {"npcs", {"1", "1", "npcs"}, {}, "npcs_1_1.txt"},
      {"npcs of seed 0", {"0", "1", "npcs"}, {}, "npcs_0_1.txt"},
      {"npcs without steps", {"1", "1", "npcs"}, {{"THINKS", "0"}}, "npcs_1_1_thinks0.txt"},
      {"drops", {"1", "8", "drops"}, {}, "drops_1_8.txt"},
      {"drops of seed 0", {"0", "8", "drops"}, {}, "drops_0_8.txt"},
      {"objgroups", {"1", "8", "objgroups"}, {}, "objgroups_1_8.txt"},
      {"objgroups of seed 0", {"0", "8", "objgroups"}, {}, "objgroups_0_8.txt"},
      {"monsters", {"1", "8", "monsters"}, {}, "monsters_1_8.txt"},
      {"monsters of level 10", {"1", "10", "monsters"}, {}, "monsters_1_10.txt"},
      {"monsters of seed 0", {"0", "8", "monsters"}, {}, "monsters_0_8.txt"},
      {"monsters with bosses", {"2", "8", "monsters"}, {}, "monsters_2_8.txt"},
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

// The sample places what the committed texts must show: an open line of every operate function
// that rolls, the short forms, bonus chests, the hoard, and a boss with its fixed mods.
TEST(GameDumpTexts, ShowEveryContentsFormOfTheSample) {
  struct Case {
    const char* file;
    const char* text;
    bool present;
  };
  // clang-format off
  const Case kCases[] = {
      {"game_1.txt", "open 52@", true},           // operate 1
      {"game_1.txt", ": | shut -> ", true},       // operate 1 with nothing dropped
      {"game_1.txt", "open 94@", true},           // operate 3
      {"game_1.txt", "open 4@", true},            // operate 4, a chest
      {"game_1.txt", "open 9@", true},            // operate 4, a bonus chest
      {"game_1.txt", "open 79@", true},           // operate 5
      {"game_1.txt", "open 1@", true},            // operate 14
      {"game_1.txt", ": | isc -> ", true},        // operate 26
      {"game_1.txt", "*1536 |", true},            // gold with its multiplier
      {"game_1.txt", "open 414@112,24: | -> ", true},  // InitFn 28
      {"game_1.txt", " 424@", true},              // operate 2, placed ...
      {"game_1.txt", "open 424@", false},         // ... but never opened
      {"game_0.txt", "open 397@", true},
      {"game_1_town.txt", "open 36@103,69: | -> ", true},  // the town's InitFn 28
      {"game_1_town.txt", "open 12@", true},      // the town's chest
      {"monsters_2_8.txt", " 156!22@", true},
      {"drops_1_8.txt", "\ndrop ", true},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    const std::string text =
        "\n" + read_file(std::filesystem::path(KRV_LEVELSCOPE_EXPECTED_DIR) / c.file);
    EXPECT_EQ(text.find(c.text) != std::string::npos, c.present);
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
  for (const char* mode : {"collision", "camptiles", "camp", "crc", "npcs", "game", "drops",
                           "objgroups", "monsters"}) {
    SCOPED_TRACE(mode);
    const RunResult r = run({"9-3", "1", mode});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(unlogged(r.err), std::string(mode) + ": seeds 9-3 run backwards\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(GameDumps, FilesThatCannotBeWrittenAreReported) {
  const fs::path nowhere = dir() / "nowhere";
  for (const char* mode :
       {"collision", "camptiles", "camp", "npcs", "game", "drops", "objgroups", "monsters"}) {
    SCOPED_TRACE(mode);
    const RunResult r = run({"4-5", "8", nowhere.string(), mode});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(unlogged(r.err), "levelscope: cannot write files in " + nowhere.string() +
                                   ": No such file or directory\n");
    EXPECT_EQ(r.out, "");
  }
  // crc writes standard output only; the fifth argument is not a folder to it.
  const RunResult crc = run({"4", "8", nowhere.string(), "crc"});
  EXPECT_EQ(crc.exit_code, 0);
  EXPECT_EQ(crc.out, run({"4", "1", "crc"}).out);
}

TEST_F(GameDumps, WithoutGameDataTheRunFails) {
  TempDir empty;
  for (const char* mode : {"collision", "camptiles", "camp", "crc", "npcs", "game", "drops",
                           "objgroups", "monsters"}) {
    SCOPED_TRACE(mode);
    const RunResult r = run_program(levelscope(), {empty.path().string(), "1", "1", mode});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(GameDumps, GameModeEnvironment) {
  const RunResult plain = run({"1", "2", "game"});
  ASSERT_EQ(plain.exit_code, 0);
  {
    SCOPED_TRACE("LEVELS pieces read as stoi");
    struct Case {
      const char* levels;
      const char* message;
    };
    const Case kCases[] = {{"2,x", "invalid stoi argument\n"},
                           {"2,,8", "invalid stoi argument\n"},
                           {"2,99999999999", "stoi argument out of range\n"}};
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.levels);
      const RunResult r = run({"1", "2", "game"}, {{"LEVELS", c.levels}});
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(unlogged(r.err), c.message);
      EXPECT_EQ(r.out, "");
    }
  }
  {
    SCOPED_TRACE("the default list spelt out");
    EXPECT_EQ(run({"1", "2", "game"}, {{"LEVELS", "2,8,4,9"}}).out, plain.out);
  }
  {
    SCOPED_TRACE("AREA_IDS writes the level's areas to standard error only");
    const RunResult r = run({"1", "2", "game"}, {{"AREA_IDS", "8"}});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, plain.out);
    const std::string err = unlogged(r.err);
    EXPECT_NE(err, "");
    for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
      EXPECT_EQ(err.compare(at, 6, "areas "), 0) << err.substr(at, 40);
    }
    EXPECT_EQ(unlogged(run({"1", "2", "game"}, {{"AREA_IDS", "77"}}).err), "");
  }
  {
    SCOPED_TRACE("an id that does not build prints nothing for it");
    EXPECT_EQ(run({"1", "2", "game"}, {{"LEVELS", "2,8,4,9,9999,-5"}}).out, plain.out);
  }
}

TEST_F(GameDumps, NpcsTownChoiceAndSteps) {
  const std::string town = run({"1", "1", "npcs"}).out;
  EXPECT_FALSE(town.empty());
  {
    SCOPED_TRACE("a level that is not a town dumps town 1");
    EXPECT_EQ(run({"1", "8", "npcs"}).out, town);
  }
  {
    SCOPED_TRACE("no steps leaves each line at its path");
    const std::string bare = run({"1", "1", "npcs"}, {{"THINKS", "0"}}).out;
    for (std::size_t at = 0; at < bare.size(); at = bare.find('\n', at) + 1) {
      EXPECT_EQ(bare[bare.find('\n', at) - 1], ':') << bare.substr(at, 60);
    }
    EXPECT_EQ(run({"1", "1", "npcs"}, {{"THINKS", "-3"}}).out, bare);
  }
}

TEST_F(GameDumps, MonstersModeOutput) {
  const std::string one = run({"3", "8", "monsters"}).out;
  {
    SCOPED_TRACE("four arguments: level 0");
    const RunResult r = run({"3", "monsters"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
  }
  {
    SCOPED_TRACE("a range with four arguments goes to standard output");
    const RunResult r = run({"3-4", "monsters"});
    EXPECT_EQ(r.exit_code, 0);
  }
  {
    SCOPED_TRACE("a range with a folder goes to files");
    const fs::path out = dir() / "monsters_range";
    fs::create_directories(out);
    const RunResult r = run({"3-4", "8", out.string(), "monsters"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(out / "3.txt"), one);
  }
  {
    SCOPED_TRACE("one seed with a folder still goes to standard output");
    EXPECT_EQ(run({"3", "8", (dir() / "unused").string(), "monsters"}).out, one);
  }
}

// Sanitizer builds run a tenth of the seeds.
constexpr int kSeedCount = kSanitizedBuild ? 100 : 1000;

// A mode's seeds from..to to files, twice: the runs are byte-identical, and each file is what
// that seed alone prints.
void expect_seed_files(const fs::path& dir, const std::string& mode, const std::string& level,
                       int from, int to,
                       const std::function<RunResult(std::vector<std::string>)>& run) {
  const std::string range = std::to_string(from) + "-" + std::to_string(to);
  const fs::path first = dir / (mode + "_" + range + "_first");
  const fs::path second = dir / (mode + "_" + range + "_second");
  fs::create_directories(first);
  fs::create_directories(second);
  ASSERT_EQ(run({range, level, first.string(), mode}).exit_code, 0);
  ASSERT_EQ(run({range, level, second.string(), mode}).exit_code, 0);
  for (int seed = from; seed <= to; ++seed) {
    const std::string name = std::to_string(seed) + ".txt";
    const std::string text = read_file(first / name);
    ASSERT_EQ(text, read_file(second / name)) << seed;
    if (seed % 97 == 0 || seed == to) {
      EXPECT_EQ(text, run({std::to_string(seed), level, mode}).out) << seed;
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(first), fs::directory_iterator()), to - from + 1);
}

// Seeds 0-999 of each mode.
class GameDumpSeeds : public GameDumps, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameDumpSeeds, FilesEqualEachSeedsOutput) {
  const std::string mode = GetParam();
  const bool room_mode =
      mode == "collision" || mode == "drops" || mode == "objgroups" || mode == "monsters";
  expect_seed_files(dir(), mode, room_mode ? "8" : "1", 0, kSeedCount - 1,
                    [](std::vector<std::string> args) { return run(std::move(args)); });
}

INSTANTIATE_TEST_SUITE_P(Modes, GameDumpSeeds,
                         ::testing::Values("collision", "camp", "camptiles", "npcs", "drops",
                                           "objgroups", "monsters"));

// The game mode builds four levels a seed: its thousand seeds run in five parts side by side.
constexpr int kGameParts = 5;
class GameSeeds : public GameDumps, public ::testing::WithParamInterface<int> {};

TEST_P(GameSeeds, FilesEqualEachSeedsOutput) {
  const int from = GetParam() * kSeedCount / kGameParts;
  const int to = (GetParam() + 1) * kSeedCount / kGameParts - 1;
  expect_seed_files(dir(), "game", "2", from, to,
                    [](std::vector<std::string> args) { return run(std::move(args)); });
}

INSTANTIATE_TEST_SUITE_P(Parts, GameSeeds, ::testing::Range(0, kGameParts));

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
