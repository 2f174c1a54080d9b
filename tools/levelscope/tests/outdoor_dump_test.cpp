// The outdoor level dumps of acts 2 to 5 on the sample: each level over many seeds, the plain
// and tile forms against committed text, and the tile list registered only while a level builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "levelscope/level_dump.hpp"
#include "levelscope/open_stack.hpp"
#include "levelscope/tests/program_text.hpp"
#include "support/run_program.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

// One sample installation for the whole suite.
class OutdoorDump : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    write_sample_install(*dir_ / "sample");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string sample() { return (*dir_ / "sample").string(); }
  static TempDir* dir_;
};
TempDir* OutdoorDump::dir_ = nullptr;

// Two runs over a seed range into two folders give the same files, each a dump of the level.
void expect_stable_range(const std::string& sample, const std::string& level, int last_seed,
                         const char* form, const fs::path& work) {
  const fs::path first = work / "first";
  const fs::path second = work / "second";
  fs::remove_all(first);
  fs::remove_all(second);
  fs::create_directories(first);
  fs::create_directories(second);
  const std::string range = "0-" + std::to_string(last_seed);
  std::vector<std::string> a_args = {sample, range, level, first.string()};
  std::vector<std::string> b_args = {sample, range, level, second.string()};
  if (*form != '\0') {
    a_args.push_back(form);
    b_args.push_back(form);
  }
  const RunResult a = run_program(levelscope(), a_args);
  const RunResult b = run_program(levelscope(), b_args);
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(b.exit_code, 0);
  EXPECT_EQ(a.err, b.err);
  for (int seed = 0; seed <= last_seed; ++seed) {
    const std::string name = std::to_string(seed) + ".txt";
    const std::string text = read_file(first / name);
    ASSERT_EQ(text, read_file(second / name)) << name;
    ASSERT_EQ(text.rfind("level " + level + " at ", 0), 0u) << name;
  }
}

// Each outdoor level of acts 2 to 5: seeds 0-999 plain, 0-99 in the tile forms.
class OutdoorDumpSeeds : public OutdoorDump, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutdoorDumpSeeds, AreTheSameAcrossRuns) {
  const std::string level = GetParam();
  const fs::path work = *dir_ / ("level" + level);
  expect_stable_range(sample(), level, 999, "", work);
  for (const char* form : {"tiles", "units", "seeds"}) {
    SCOPED_TRACE(form);
    expect_stable_range(sample(), level, 99, form, work);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, OutdoorDumpSeeds,
                         ::testing::Values("41", "42", "43", "44", "45", "46", "76", "77", "78",
                                           "79", "80", "81", "82", "83", "104", "105", "106", "108",
                                           "110", "111", "112", "117", "134"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string("level") + p.param;
                         });

TEST_F(OutdoorDump, PlainDumpsMatchTheCommittedText) {
  struct Case {
    const char* level;
    const char* err;
  };
  const Case kCases[] = {
      {"4", "not implemented: vore: more than 6 road ends\n"},
      {"42", ""},
      {"77", ""},
      {"81", ""},
      {"104", ""},
      {"108", ""},
      {"110", "not implemented: vore: the siege strips don't fit\n"},
      {"111", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    const RunResult r = run_program(levelscope(), {sample(), "7", c.level});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, c.err);
    expect_expected_text(std::string("dump_7_") + c.level + ".txt", r.out);
  }
}

TEST_F(OutdoorDump, TileFormsOfTheSmallestOutdoorLevelMatchTheCommittedText) {
  for (const char* form : {"tiles", "units", "seeds"}) {
    SCOPED_TRACE(form);
    const RunResult r = run_program(levelscope(), {sample(), "7", "134", "-", form});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    expect_expected_text(std::string("dump_7_134_") + form + ".txt", r.out);
    // The grids and rooms come first, as in the plain form: every room seed is drawn before
    // any tile draw.
    const std::string plain = run_program(levelscope(), {sample(), "7", "134"}).out;
    EXPECT_EQ(r.out.compare(0, plain.size(), plain), 0);
  }
}

TEST_F(OutdoorDump, CellsShowTheirRoadsStampsAndShadows) {
  struct Case {
    const char* level;
    const char* form;
    std::vector<std::string> lines;  // each found in the dump
  };
  // clang-format off
  const Case kCases[] = {
      // Act-1 cells search Cells.dt1 for their road floors (main 0, sub 1-46).
      {"4", "tiles",
       {"dt1s floor.dt1 wall.dt1 cells.dt1 cells.dt1 cells.dt1 blank.dt1", " o0 cells.dt1:"}},
      // The desert's waypoint, shrine and sub-type stamps: their shadows, walls and objects.
      {"42", "tiles", {" shadow ", " o13 floor.dt1:", " wall ", " o1 wall.dt1:"}},
      {"42", "units", {" 2:10 m0 ", " 2:12 m0 "}},
      // The jungle's default floor (main 0, sub 1) and its sub-type stamps.
      {"77", "tiles", {" o13 floor.dt1:", " floor 0,0 o0 floor.dt1:"}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.form);
    const RunResult r = run_program(levelscope(), {sample(), "7", c.level, "-", c.form});
    EXPECT_EQ(r.exit_code, 0);
    for (const std::string& line : c.lines) EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

TEST_F(OutdoorDump, TileListIsTheBuildsOnlyWhileALevelIsLaid) {
  mpq::Stack stack = game::open_stack(sample());
  game::LevelTables tables;
  game::load_level_data(tables, stack);
  for (const int level : {42, 77, 111, 4, 8}) {
    SCOPED_TRACE(level);
    const game::LevelTypeFiles tiles =
        game::load_tile_lists(tables, stack, game::level_type_of(tables, level));
    for (const bool with_tiles : {true, false}) {
      const std::string text = game::dump_level(tables, 7, level, with_tiles ? &tiles : nullptr);
      EXPECT_EQ(tables.build_tile_files, nullptr);
      EXPECT_EQ(text.rfind("level " + std::to_string(level) + " at ", 0), 0u);
    }
  }
}

// The first line of a level dump for the level laid on a placement's rectangle.
std::string level_line(int level, const game::ActPlacement& at) {
  return "level " + std::to_string(level) + " at " + std::to_string(at.x) + "," +
         std::to_string(at.y) + " size " + std::to_string(at.width) + "x" +
         std::to_string(at.height);
}

// The first town lies where act 1 places it, with that placement's direction as its preset
// file; level 107 takes the rectangle of act 4's level 108. Both keep their own room lists.
TEST_F(OutdoorDump, LevelsLaidWhereAnActPlacesThem) {
  mpq::Stack stack = game::open_stack(sample());
  game::LevelTables tables;
  game::load_level_data(tables, stack);
  const auto dims = game::read_level_dims(tables.levels);
  const auto row1 = game::find_row_by_id(tables.levels, 1);
  ASSERT_TRUE(row1.has_value());
  const int size_x = game::cell_int(tables.levels.get(*row1, "SizeX"), 0);
  const int size_y = game::cell_int(tables.levels.get(*row1, "SizeY"), 0);
  struct Case {
    std::uint32_t seed;
  };
  const Case kCases[] = {{0}, {5}, {77}, {4294967295u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seed);
    const game::ActLayout act1 = game::lay_act1(dims, rules::act_rng(c.seed));
    const game::ActPlacement* town = game::find_placement(act1, 1);
    ASSERT_NE(town, nullptr);
    const std::string text = game::dump_level(tables, c.seed, 1, nullptr);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              level_line(1, {1, town->x, town->y, size_x, size_y}));
    std::size_t rooms = 0;
    for (std::size_t at = text.find(" kind "); at != std::string::npos;
         at = text.find(" kind ", at + 1)) {
      const std::size_t end = text.find('\n', at);
      EXPECT_NE(text.substr(at, end - at).find(" file " + std::to_string(town->dir) + " at "),
                std::string::npos)
          << text.substr(at, end - at);
      ++rooms;
    }
    EXPECT_GT(rooms, 0u);

    const game::ActLayout act4 = game::lay_act4(dims, rules::act_rng(c.seed));
    const game::ActPlacement* sanctum = game::find_placement(act4, 108);
    ASSERT_NE(sanctum, nullptr);
    const std::string keep = game::dump_level(tables, c.seed, 107, nullptr);
    EXPECT_EQ(keep.substr(0, keep.find('\n')), level_line(107, *sanctum));
  }
}

}  // namespace
}  // namespace krv::test
