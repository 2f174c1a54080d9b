#include "game/world/town_world.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "common/platform/error.hpp"
#include "game/level/level.hpp"
#include "support/ds1_writer.hpp"
#include "support/dt1_writer.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kExcel = "data\\global\\excel\\";
const std::string kTiles = "data\\global\\tiles\\";
const std::string kTown = "data\\global\\tiles\\ACT1\\TOWN\\townN1.ds1";
const std::vector<std::string> kPrestHeader = {"Name",     "Def",     "LevelId",
                                               "Outdoors", "AutoMap", "Dt1Mask"};
const std::vector<std::string> kTypesHeader = {"Name", "Id", "File 1", "File 2", "File 3"};

struct Case {
  const char* name;
  Rows prest;
  Rows types;
  std::vector<test::MpqEntry> extra;  // DT1 files beside the fixed three
  bool town = true;
  std::string log;  // the info line, "" for none
  std::vector<std::string> warnings;
  std::vector<std::int32_t> outdoor;  // bits set
  std::vector<std::int32_t> automap;
  std::size_t tile_sets = 0;
};

test::MpqEntry tiles(const std::string& name, std::int32_t main) {
  return {kTiles + name, test::simple_dt1({{0, main, 0, 1}, {0, main, 1, 1}})};
}

std::string line(std::size_t loaded, std::size_t listed, std::size_t tiles_indexed) {
  return "  World: " + kTown + " 6x4, " + std::to_string(loaded) + " of " + std::to_string(listed) +
         " tilesets, " + std::to_string(tiles_indexed) + " tiles";
}

// Three fixed files with one tile each, the town's own files with two tiles each.
const std::vector<test::MpqEntry> kTypeFiles = {
    tiles("Act1\\Town\\A.dt1", 20), tiles("Act1\\Town\\B.dt1", 21), tiles("Act1\\Town\\C.dt1", 22)};
const Rows kTownType = {{"Town", "1", "Act1/Town/A.dt1", "Act1/Town/B.dt1", "Act1/Town/C.dt1"}};

// clang-format off
const Case kCases[] = {
    {"without a Def 1 row the mask is 0: only the fixed files", {{"Town", "2", "1", "0", "1", "7"}},
     kTownType, kTypeFiles, true, line(3, 3, 3), {}, {}, {1}, 3},
    {"Dt1Mask 5 takes the first and third file", {{"Town", "1", "1", "0", "0", "5"}}, kTownType,
     kTypeFiles, true, line(5, 5, 7), {}, {}, {}, 5},
    {"the last Def 1 row gives the mask",
     {{"Town", "1", "1", "0", "0", "7"}, {"Again", "1", "1", "0", "0", "2"}}, kTownType, kTypeFiles,
     true, line(4, 4, 5), {}, {}, {}, 4},
    {"a mask past 32 bits keeps its low bits",
     {{"Town", "1", "1", "0", "0", "1099511627780"}}, kTownType, kTypeFiles, true, line(4, 4, 5),
     {}, {}, {}, 4},
    {"a mask past 64 bits saturates: every bit",
     {{"Town", "1", "1", "0", "0", "99999999999999999999999"}},
     kTownType, kTypeFiles, true, line(6, 6, 9), {}, {}, {}, 6},
    {"a file cell of 0 is skipped even with its bit set", {{"Town", "1", "1", "0", "0", "7"}},
     {{"Town", "1", "Act1/Town/A.dt1", "0", ""}}, kTypeFiles, true, line(4, 4, 5), {}, {}, {}, 4},
    {"two rows of Id 1 both add, the first row's first", {{"Town", "1", "1", "0", "0", "1"}},
     {{"Town", "1", "Act1/Town/B.dt1"}, {"Other", "2", "Act1/Town/A.dt1"},
      {"Again", "1", "Act1/Town/C.dt1"}},
     kTypeFiles, true, line(5, 5, 7), {}, {}, {}, 5},
    {"a listed file the archives lack is only counted", {{"Town", "1", "1", "0", "0", "1"}},
     {{"Town", "1", "Act1/Town/Missing.dt1"}}, kTypeFiles, true, line(3, 4, 3), {}, {}, {}, 3},
    {"a bad DT1 warns and is left out", {{"Town", "1", "1", "0", "0", "1"}},
     {{"Town", "1", "Act1/Town/Bad.dt1"}},
     {{kTiles + "Act1\\Town\\Bad.dt1", {1, 2, 3}}}, true, line(3, 4, 3),
     {"[WARNING] world: data\\global\\tiles\\Act1\\Town\\Bad.dt1: DT1: truncated header"}, {}, {},
     3},
    {"outdoor bits and automap levels",
     {{"a", "3", "5", "1", "1", "0"}, {"b", "-1", "0", "1", "1", "0"},
      {"c", "0", "-2", "1", "0", "0"},
      {"d", "65535", "7", "1", "1", "0"}, {"e", "4", "6", "0", "01", "0"}},
     kTownType, kTypeFiles, true, line(3, 3, 3), {}, {0, 3, 65535}, {5, 7}, 3},
    {"Defs above 65535 set no bit and warn once",
     {{"a", "65536", "5", "1", "0", "0"}, {"b", "2147483647", "5", "1", "0", "0"},
      {"c", "9", "5", "0", "0", "0"},
      {"d", "70000", "5", "0", "0", "0"}},
     kTownType, kTypeFiles, true, line(3, 3, 3), {"[WARNING] world: LvlPrest Def 65536 ignored"},
     {},
     {}, 3},
    {"without the town file: placeholder mode", {{"a", "3", "5", "1", "1", "1"}}, kTownType,
     kTypeFiles, false, "",
     {"[WARNING] world: " + kTown + " not found \u2014 placeholder mode"}, {}, {}, 0},
};
// clang-format on

TEST(TownWorld, LoadsTheTownMapAndItsTileSets) {
  set_log_level(kLogInfo);
  const test::TempDir dir;
  int archive = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<test::MpqEntry> files = c.extra;
    files.push_back(
        {kExcel + "LvlPrest.txt", test::to_bytes(test::make_tsv(kPrestHeader, c.prest))});
    files.push_back(
        {kExcel + "LvlTypes.txt", test::to_bytes(test::make_tsv(kTypesHeader, c.types))});
    files.push_back(tiles("Act1\\Outdoors\\Blank.dt1", 1));
    files.push_back(tiles("Act1\\Barracks\\InvisWal.dt1", 2));
    files.push_back(tiles("Act1\\Barracks\\Warp.dt1", 3));
    // The fixed files hold one tile each.
    for (std::size_t i = files.size() - 3; i < files.size(); ++i) {
      files[i].bytes = test::simple_dt1({{0, static_cast<std::int32_t>(i), 0, 1}});
    }
    if (c.town) files.push_back({kTown, test::simple_ds1(6, 4)});
    mpq::Stack stack;
    stack.add_mpq(test::mpq_with(dir / ("w" + std::to_string(++archive) + ".mpq"), files));

    GameData game;
    const test::LogCapture warnings;
    test::StreamCapture out(1);
    world(game, stack, kTown);
    const std::vector<std::string> info = test::unstamped_lines(out.finish());
    EXPECT_EQ(info, c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    EXPECT_EQ(warnings.lines(), c.warnings);

    const Level& town = *game.current_level;
    EXPECT_EQ(town.id, c.town ? 1 : 0);
    EXPECT_EQ(town.width(), c.town ? 6 : 0);
    EXPECT_EQ(town.tile_sets.size(), c.tile_sets);
    EXPECT_EQ(town.collision.size(), c.town ? 6u * 5 * 4 * 5 : 0u);
    std::vector<std::int32_t> outdoor;
    for (std::size_t d = 0; d < game.outdoor_preset_defs.size(); ++d) {
      if (game.outdoor_preset_defs[d]) outdoor.push_back(static_cast<std::int32_t>(d));
    }
    EXPECT_EQ(outdoor, c.outdoor);
    EXPECT_EQ(std::vector<std::int32_t>(game.automap_levels.begin(), game.automap_levels.end()),
              c.automap);
  }
}

TEST(TownWorld, ABadTownMapThrows) {
  const test::TempDir dir;
  mpq::Stack stack;
  stack.add_mpq(test::mpq_with(dir / "bad.mpq", {{kTown, {1, 0, 0, 0}}}));
  GameData game;
  try {
    world(game, stack, kTown);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("DS1: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(game.current_level->width(), 0);
}

TEST(TownWorld, RepeatedCallsKeepTheSets) {
  const test::TempDir dir;
  mpq::Stack stack;
  stack.add_mpq(test::mpq_with(
      dir / "again.mpq",
      {{kTown, test::simple_ds1(6, 4)},
       {kExcel + "LvlPrest.txt",
        test::to_bytes(test::make_tsv(kPrestHeader, {{"a", "3", "5", "1", "1", "0"}}))}}));
  GameData game;
  world(game, stack, kTown);
  const auto outdoor = game.outdoor_preset_defs;
  const auto automap = game.automap_levels;
  *game.current_level = Level();
  world(game, stack, kTown);
  EXPECT_EQ(game.outdoor_preset_defs, outdoor);
  EXPECT_EQ(game.automap_levels, automap);
  EXPECT_EQ(game.current_level->width(), 6);
}

}  // namespace
}  // namespace krv::game
