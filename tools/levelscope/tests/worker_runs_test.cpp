// Every mode that takes a seed range prints the same with many workers as with one: standard
// output, the files of its folder and standard error (time stamps aside), on the sample, on a
// patch layer whose damaged town map warns, and on one whose town map makes a seed fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/mpq/stack.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "game/world/seeding.hpp"
#include "levelscope/command_line.hpp"
#include "levelscope/open_stack.hpp"
#include "levelscope/seed_run.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// What one run gave; standard error without the time its log lines begin with.
struct Output {
  int code = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

constexpr const char* kEnvNames[] = {
    "ORDER",      "LEVELS",      "THINKS",       "AREA_IDS",
    "DIFFICULTY", "VORE_LAYOUT", "LAYOUT_STATS", "K7_PATCH_INSTALLER"};

// levelscope in this process with the worker count; "<out>" in the arguments names a fresh
// folder whose files are read back.
Output run_levelscope(const fs::path& sample, std::vector<std::string> args, const Env& env,
                      unsigned workers) {
  for (const char* name : kEnvNames) unsetenv(name);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  TempDir folder;
  args.insert(args.begin(), sample.string());
  args.insert(args.begin(), "levelscope");
  for (std::string& a : args) {
    if (a == "<out>") a = folder.path().string();
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Output o;
  {
    StreamCapture out(1);
    StreamCapture err(2);
    o.code = game::levelscope_run(static_cast<int>(argv.size()), argv.data(), workers);
    o.out = out.finish();
    o.err = without_stamps(err.finish());
  }
  for (const auto& entry : fs::directory_iterator(folder.path()))
    o.files[entry.path().filename().string()] = read_file(entry.path());
  for (const char* name : kEnvNames) unsetenv(name);
  return o;
}

std::string describe(const Output& o) {
  std::string files;
  for (const auto& [name, text] : o.files) files += name + " ";
  return "exit " + std::to_string(o.code) + ", " + std::to_string(o.out.size()) +
         " bytes out, files " + files + "\nerr:\n" + o.err.substr(0, 2000);
}

// Where two texts part: the line number and both lines.
std::string first_difference(const std::string& a, const std::string& b) {
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  const auto line_at = [&](const std::string& t) {
    const std::size_t start = t.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return t.substr(from, t.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ":\n  " + line_at(a) + "\n  " + line_at(b);
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // after the seed text
  Env env;
  std::vector<std::string> ranges;
};

// The lines of a text in byte order.
std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Each case's ranges with 1, 2, 3 and every worker of the machine against one worker. Lines of
// level builds on the cache's threads come in the order those threads happen to write them,
// on one thread too: with `builds_warn` standard error is compared as a set of lines.
void expect_same_as_one_worker(const fs::path& sample, const std::vector<Case>& cases,
                               bool builds_warn = false) {
  const unsigned all = game::machine_workers();
  for (const Case& c : cases) {
    for (const std::string& range : c.ranges) {
      SCOPED_TRACE(std::string(c.name) + " " + range);
      std::vector<std::string> args = c.args;
      args.insert(args.begin(), range);
      const Output one = run_levelscope(sample, args, c.env, 1);
      for (const unsigned workers : {2u, 3u, all}) {
        SCOPED_TRACE(workers);
        const Output many = run_levelscope(sample, args, c.env, workers);
        EXPECT_EQ(many.code, one.code);
        EXPECT_TRUE(many.out == one.out) << first_difference(many.out, one.out);
        if (builds_warn) {
          EXPECT_EQ(sorted_lines(many.err), sorted_lines(one.err));
        } else {
          EXPECT_TRUE(many.err == one.err) << first_difference(many.err, one.err);
        }
        EXPECT_TRUE(many.files == one.files) << describe(many) << "\none worker: " << describe(one);
      }
    }
  }
}

// The town value of the act-1 layout of each seed, as the sample's Levels table lays it.
std::vector<std::int32_t> sample_towns(const fs::path& sample, std::uint32_t count) {
  mpq::Stack stack = game::open_stack(sample);
  game::LevelTables tables;
  game::load_level_data(tables, stack);
  const game::LevelDimsMap dims = game::read_level_dims(tables.levels);
  std::vector<std::int32_t> towns;
  for (std::uint32_t seed = 0; seed < count; ++seed)
    towns.push_back(game::act1_town_file(game::lay_act1(dims, rules::act_rng(seed))));
  return towns;
}

std::int32_t town_index(std::int32_t value) { return value >= 1 && value <= 3 ? value : 0; }

class WorkerRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    write_sample_install(sample());
    const std::vector<std::int32_t> towns = sample_towns(sample(), 200);
    // A town that the loads' seeds 0 and 1 do not lay, and where the seeds lay it.
    for (std::int32_t t = 0; t < 4 && town_ < 0; ++t) {
      if (town_index(towns[0]) != t && town_index(towns[1]) != t) town_ = t;
    }
    ASSERT_GE(town_, 0);
    for (std::uint32_t s = 2; s < towns.size(); ++s) {
      if (town_index(towns[s]) == town_) town_seeds_.push_back(s);
    }
    ASSERT_GE(town_seeds_.size(), 3u);
    // The first start whose seventh seed is the first to lay the town.
    for (std::uint32_t start = 2; start + 6 < towns.size() && failing_start_ == 0; ++start) {
      bool first = town_index(towns[start + 6]) == town_;
      for (std::uint32_t s = start; s < start + 6; ++s)
        first = first && town_index(towns[s]) != town_;
      if (first) failing_start_ = start;
    }
    ASSERT_NE(failing_start_, 0u);

    const std::string town_file(game::town_file(town_));
    SampleFiles files = sample_files();
    std::vector<std::uint8_t> town_bytes;
    for (const auto* list : {&files.data, &files.exp, &files.patch}) {
      for (const MpqEntry& e : *list) {
        if (e.name == town_file) town_bytes = e.bytes;
      }
    }
    ASSERT_FALSE(town_bytes.empty()) << town_file;
    // Damaged in the patch layer: the town map, which the load reads and every seed that lays
    // the town then finds missing.
    SampleFiles damaged = files;
    damaged.patch.push_back({town_file, town_bytes});
    write_sample_install(damaged_town(), damaged);
    damage_mpq_entry(damaged_town() / "patch_k7.mpq", town_file);
    // And the tile files, which the load reads and then the first build of each level builder:
    // each worker's builder warns of them, where a one-thread run has one builder.
    std::vector<std::string> tiles;
    for (const auto* list : {&files.data, &files.exp}) {
      for (const MpqEntry& e : *list) {
        if (!e.name.ends_with(".dt1")) continue;
        damaged.patch.push_back(e);
        tiles.push_back(e.name);
      }
    }
    ASSERT_FALSE(tiles.empty());
    write_sample_install(damaged_tiles(), damaged);
    damage_mpq_entry(damaged_tiles() / "patch_k7.mpq", town_file);
    for (const std::string& name : tiles) damage_mpq_entry(damaged_tiles() / "patch_k7.mpq", name);
    // A town map that no reader takes: its first seed ends the run.
    SampleFiles broken = files;
    broken.patch.push_back({town_file, std::vector<std::uint8_t>(40, 0x5A)});
    write_sample_install(dir_->path() / "broken", broken);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path sample() { return dir_->path() / "sample"; }
  static fs::path damaged_town() { return dir_->path() / "damaged_town"; }
  static fs::path damaged_tiles() { return dir_->path() / "damaged_tiles"; }
  static fs::path broken() { return dir_->path() / "broken"; }
  static std::string range(std::uint32_t first, std::uint32_t count) {
    return std::to_string(first) + "-" + std::to_string(first + count - 1);
  }

  static TempDir* dir_;
  static std::int32_t town_;
  static std::vector<std::uint32_t> town_seeds_;
  static std::uint32_t failing_start_;
};
TempDir* WorkerRuns::dir_ = nullptr;
std::int32_t WorkerRuns::town_ = -1;
std::vector<std::uint32_t> WorkerRuns::town_seeds_;
std::uint32_t WorkerRuns::failing_start_ = 0;

// The modes the thread sanitizer step runs too: the level dump, game and monsters.
TEST_F(WorkerRuns, LevelDumpGameAndMonstersMatchOneWorker) {
  const std::vector<Case> cases = {
      {"tiles 8", {"8", "<out>", "tiles"}, {}, {"0-0", "0-1", "0-14", "0-15", "0-16"}},
      {"tiles 4", {"4", "<out>", "tiles"}, {{"VORE_LAYOUT", "1"}}, {"3-19"}},
      {"units", {"2", "<out>", "units"}, {{"ORDER", "shuffle"}}, {"0-16"}},
      {"seeds", {"38", "<out>", "seeds"}, {}, {"0-16"}},
      {"rooms", {"2", "<out>", "x"}, {}, {"0-16"}},
      {"game", {"2", "game"}, {{"AREA_IDS", "2"}}, {"1-1", "1-17", "0-15"}},
      {"game files", {"2", "<out>", "game"}, {{"DIFFICULTY", "1"}}, {"5-21"}},
      {"monsters", {"8", "<out>", "monsters"}, {}, {"0-1", "0-16"}},
  };
  expect_same_as_one_worker(sample(), cases);
}

TEST_F(WorkerRuns, EveryOtherModeMatchesOneWorker) {
  const std::vector<std::string> kSmall = {"0-0", "0-1", "0-14", "0-15", "0-16"};
  const std::vector<Case> cases = {
      {"layout", {"80", "layout"}, {{"LAYOUT_STATS", "1"}}, kSmall},
      {"layout files", {"2", "<out>", "layout"}, {}, {"1-17"}},
      {"collision", {"8", "collision"}, {{"ORDER", "reverse"}}, {"1-17"}},
      {"collision files", {"8", "<out>", "collision"}, {}, {"0-16"}},
      {"crc", {"1", "crc"}, {}, {"0-0", "1-3"}},
      {"camp", {"1", "<out>", "camp"}, {}, {"0-16"}},
      {"camptiles", {"1", "camptiles"}, {{"ORDER", "list"}}, {"1-17"}},
      {"store", {"store"}, {}, kSmall},
      {"hirelist", {"hirelist"}, {}, {"0-16"}},
      {"hire", {"hire"}, {}, {"0-16"}},
      {"npcs", {"1", "npcs"}, {{"THINKS", "5"}}, {"0-16"}},
      {"drops", {"8", "<out>", "drops"}, {}, {"1-17"}},
      {"objgroups", {"8", "objgroups"}, {}, {"0-16"}},
  };
  expect_same_as_one_worker(sample(), cases);
}

// The long ranges, once each, where a seed is cheap.
TEST_F(WorkerRuns, FiveHundredSeedsMatchOneWorker) {
  const std::vector<Case> cases = {
      {"tiles 8", {"8", "<out>", "tiles"}, {}, {"0-499"}},
      {"layout", {"2", "layout"}, {}, {"0-499"}},
      {"store", {"store"}, {}, {"0-499"}},
  };
  expect_same_as_one_worker(sample(), cases);
}

// The longest ranges, where the cheap modes hand seeds on in large blocks: standard output, a
// line of standard error for every seed, and files.
TEST_F(WorkerRuns, TwoHundredThousandSeedsMatchOneWorker) {
  const std::vector<Case> cases = {
      {"layout", {"2", "layout"}, {}, {"0-199999"}},
      {"layout stats", {"80", "layout"}, {{"LAYOUT_STATS", "1"}}, {"0-199999"}},
      {"layout files", {"109", "<out>", "layout"}, {}, {"0-4999"}},
  };
  expect_same_as_one_worker(sample(), cases);
}

TEST_F(WorkerRuns, WarningsOfADamagedTownComeInSeedOrderAndOncePerRun) {
  // A range that lays the town three times; its first seed's warning says it is not read again.
  const std::uint32_t first = town_seeds_[0] > 2 ? town_seeds_[0] - 2 : 2;
  const std::string seeds = range(first, town_seeds_[2] - first + 1);
  const std::vector<Case> cases = {
      {"camp", {"1", "camp"}, {}, {seeds}},
      {"game", {"2", "<out>", "game"}, {}, {seeds}},
      {"monsters", {"8", "<out>", "monsters"}, {}, {seeds}},
      {"npcs", {"1", "npcs"}, {}, {seeds}},
  };
  expect_same_as_one_worker(damaged_town(), cases);
  expect_same_as_one_worker(damaged_tiles(), cases, true);
  const auto count = [](const Output& o, std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = o.err.find(text); at != std::string::npos; at = o.err.find(text, at + 1))
      ++n;
    return n;
  };
  // The load warns of the town once; every seed that lays it finds it missing.
  const Output town = run_levelscope(damaged_town(), {seeds, "1", "camp"}, {}, 1);
  EXPECT_EQ(count(town, "Not read again"), 1u) << town.err;
  EXPECT_EQ(count(town, "placeholder mode"), 3u) << town.err;
  // The level builder warns of some tile file the load warned of already, once per run.
  const Output tiles = run_levelscope(damaged_tiles(), {seeds, "8", "<out>", "monsters"}, {}, 1);
  std::vector<std::string> damaged;
  for (const std::string& line : sorted_lines(tiles.err)) {
    if (line.ends_with(mpq::kNotReadAgain)) damaged.push_back(line);
  }
  const std::size_t lines = damaged.size();
  damaged.erase(std::unique(damaged.begin(), damaged.end()), damaged.end());
  EXPECT_GT(lines, damaged.size()) << tiles.err;
}

TEST_F(WorkerRuns, ARunStopsAtItsSeventhSeedAsOnOneThread) {
  const std::string seeds = range(failing_start_, 40);
  const std::vector<Case> cases = {
      {"camp", {"1", "camp"}, {}, {seeds}},
      {"game files", {"2", "<out>", "game"}, {}, {seeds}},
      {"monsters", {"8", "<out>", "monsters"}, {}, {seeds}},
      {"crc", {"1", "crc"}, {}, {range(failing_start_ + 4, 4)}},
  };
  expect_same_as_one_worker(broken(), cases);
  const Output one = run_levelscope(broken(), {seeds, "8", "<out>", "monsters"}, {}, 1);
  EXPECT_EQ(one.code, 1);
  EXPECT_EQ(one.files.size(), 6u) << describe(one);
  EXPECT_TRUE(one.files.contains(std::to_string(failing_start_ + 5) + ".txt"));
  EXPECT_NE(one.err.rfind("DS1: "), std::string::npos) << one.err;
}

}  // namespace
}  // namespace krv::test
