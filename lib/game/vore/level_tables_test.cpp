// Level tables from an archive stack: monster presets, LvlPrest and LvlSub rows, tile lists.
#include "game/vore/level_tables.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/mpq/stack.hpp"
#include "support/ds1_writer.hpp"
#include "support/dt1_writer.hpp"
#include "support/monpreset_writer.hpp"
#include "support/mpq_writer.hpp"
#include "support/peak_memory.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using test::MpqEntry;
using test::to_bytes;

const std::string kExcel = "data\\global\\excel\\";
const std::string kTiles = "data\\global\\tiles\\";

class LevelTablesTest : public testing::Test {
 protected:
  // One archive holding the entries; the stack reads it.
  mpq::Stack& stack_with(const std::vector<MpqEntry>& entries) {
    stack_.add_mpq(test::mpq_with(dir_ / ("t" + std::to_string(++archives_) + ".mpq"), entries));
    return stack_;
  }

  static MpqEntry table(const std::string& name, const std::vector<std::string>& header,
                        const std::vector<std::vector<std::string>>& rows) {
    return {kExcel + name, to_bytes(test::make_tsv(header, rows))};
  }

  test::TempDir dir_;
  mpq::Stack stack_;
  int archives_ = 0;
};

TEST_F(LevelTablesTest, MonsterPresets) {
  using test::monpreset_bytes;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::array<std::vector<MonPresetEntry>, 5> want;
  };
  // clang-format off
  const Case kCases[] = {
      {"8 bytes with count 5: one record", monpreset_bytes({{2, 7, 300}}, 5),
       {{{}, {{7, 300}}, {}, {}, {}}}},
      {"4 bytes: none", monpreset_bytes({}, 5), {}},
      {"3 bytes: none", {1, 0, 0}, {}},
      {"count 0: none", monpreset_bytes({{1, 1, 1}}, 0), {}},
      {"count -1: none", monpreset_bytes({{1, 1, 1}}, -1), {}},
      {"acts 0 and 6 skipped in place",
       monpreset_bytes({{0, 1, 1}, {1, 2, 65535}, {6, 3, 3}, {5, 4, 4}, {1, 255, 5}}),
       {{{{2, 65535}, {255, 5}}, {}, {}, {}, {{4, 4}}}}},
      {"count below the records", monpreset_bytes({{1, 1, 1}, {1, 2, 2}}, 1), {{{{1, 1}}}}},
      {"a half record at the end is not read", [] {
         auto b = monpreset_bytes({{3, 1, 1}, {3, 2, 2}});
         b.pop_back();
         return b;
       }(), {{{}, {}, {{1, 1}}, {}, {}}}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    mpq::Stack stack;
    stack.add_mpq(test::mpq_with(dir_ / "m.mpq", {{kExcel + "monpreset.bin", c.bytes}}));
    LevelTables tables;
    load_level_data(tables, stack);
    EXPECT_EQ(tables.mon_presets, c.want);
  }
}

TEST_F(LevelTablesTest, EmptyStackGivesEmptyTables) {
  LevelTables tables;
  load_level_data(tables, stack_with({{"data\\other.txt", to_bytes("x")}}));
  EXPECT_EQ(tables.levels.row_count(), 0u);
  EXPECT_TRUE(tables.levels.header().empty());
  EXPECT_TRUE(tables.prest_defs.empty());
  EXPECT_TRUE(tables.lvl_subs.empty());
  EXPECT_TRUE(tables.presets.empty());
  EXPECT_EQ(tables.monstats_count, 0);
  EXPECT_EQ(tables.superuniques_count, 0);
  for (const auto& list : tables.mon_presets) EXPECT_TRUE(list.empty());
}

TEST_F(LevelTablesTest, TablesAndRowCounts) {
  LevelTables tables;
  // clang-format off
  load_level_data(tables, stack_with({
      table("Levels.txt", {"Name", "Id"}, {{"Town", "1"}, {"Expansion"}, {"Field", "2"}}),
      table("LvlTypes.txt", {"Name", "Id"}, {{"Town", "1"}}),
      table("LvlWarp.txt", {"Name", "Id"}, {{"W", "0"}, {"", "x"}}),
      table("LvlMaze.txt", {"Name", "Level"}, {{"M", "8"}}),
      table("MonStats.txt", {"Id"}, {{"a"}, {"Expansion"}, {"b"}, {""}, {"c"}}),
      table("SuperUniques.txt", {"Superunique"}, {{"one"}}),
  }));
  // clang-format on
  EXPECT_EQ(tables.levels.row_count(), 2u);
  EXPECT_EQ(tables.levels.get(1, "id"), "2");
  EXPECT_EQ(tables.lvl_types.row_count(), 1u);
  EXPECT_EQ(tables.lvl_warp.row_count(), 1u);
  EXPECT_EQ(tables.lvl_maze.get(0, "Level"), "8");
  EXPECT_EQ(tables.monstats_count, 3);
  EXPECT_EQ(tables.superuniques_count, 1);
}

TEST_F(LevelTablesTest, LvlPrestRowsKeptByNameAndDef) {
  const std::vector<std::string> header = {
      "Name",  "Def",      "LevelId",  "SizeX",    "SizeY",   "Files",     "Scan",
      "Pops",  "KillEdge", "Dt1Mask",  "File1",    "File2",   "File3",     "File4",
      "File5", "File6",    "Populate", "Logicals", "Animate", "FillBlanks"};
  const auto row = [](std::string name, std::string def, std::string file1, std::string mask) {
    // clang-format off
    return std::vector<std::string>{name, def, "8", "16", "24", "2", "1", "3", "1", mask, file1,
                                    "Act1/b.ds1", "0", "", "Act1/missing.ds1", "Act1/bad.ds1",
                                    "1", "1", "0", "1"};
    // clang-format on
  };
  LevelTables tables;
  load_level_data(
      tables,
      stack_with({
          table("LvlPrest.txt", header,
                {row("Act 1 - Town", "5", "Act1/a.ds1", "12x"),
                 row("act 1 - lower", "6", "Act1/a.ds1", "1"),
                 row("Act 1 - zero", "0", "Act1/a.ds1", "1"), row("Act", "7", "Act1/a.ds1", "1"),
                 row("Acts", "8", "Act1/a.ds1", "1"), row("Act 2 - again", "5", "0", "-4")}),
          {kTiles + "Act1\\a.ds1", test::simple_ds1(2, 3)},
          {kTiles + "Act1\\b.ds1", test::simple_ds1(4, 5)},
          {kTiles + "Act1\\bad.ds1", {41, 0, 0, 0}},
      }));
  ASSERT_EQ(tables.prest_defs.size(), 1u);
  const LvlPrestDef& d = tables.prest_defs.at(5);
  // The second row with Def 5 replaced the first; the first row's presets stay.
  EXPECT_EQ(d.ds1[0], nullptr);
  ASSERT_NE(d.ds1[1], nullptr);
  EXPECT_EQ(d.ds1[1]->width, 4);
  EXPECT_EQ(d.ds1[2], nullptr);
  EXPECT_EQ(d.ds1[3], nullptr);
  EXPECT_EQ(d.ds1[4], nullptr);
  EXPECT_EQ(d.ds1[5], nullptr);
  EXPECT_EQ(d.dt1_mask, 0u);
  EXPECT_EQ(d.level_id, 8);
  EXPECT_EQ(d.size_x, 16);
  EXPECT_EQ(d.size_y, 24);
  EXPECT_EQ(d.files, 2);
  EXPECT_EQ(d.scan, 1);
  EXPECT_EQ(d.pops, 3);
  EXPECT_EQ(d.kill_edge, 1);
  EXPECT_EQ(d.populate, 1);
  EXPECT_EQ(d.logicals, 1);
  EXPECT_EQ(d.animate, 0);
  EXPECT_EQ(d.fill_blanks, 1);
  // First row: a.ds1 and b.ds1; second row: b.ds1 again, the same record, as one load parses a
  // file once. The bad file is not kept.
  ASSERT_EQ(tables.presets.size(), 2u);
  EXPECT_EQ(tables.presets[0].width, 2);
  EXPECT_EQ(tables.presets[1].width, 4);
  EXPECT_EQ(d.ds1[1], &tables.presets[1]);
}

TEST_F(LevelTablesTest, LvlSubRows) {
  LevelTables tables;
  load_level_data(
      tables,
      stack_with({
          table("LvlSub.txt",
                {"Name", "Type", "File", "CheckAll", "BordType", "Dt1Mask", "GridSize", "Prob0",
                 "Trials0", "Max0", "Prob4", "Trials4", "Max4"},
                {{"typed", "2", "Act1/s.ds1", "1", "3", "4294967295", "4", "10", "-1", "2", "50",
                  "6", "7"},
                 {"no type", "", "Act1/s.ds1", "", "", "", "0", "", "", "", "", "", ""},
                 {"negative grid", "0", "Act1/none.ds1", "", "", "", "-3", "", "", "", "", "", ""},
                 {"grid 1", "x", "", "", "", "", "1", "", "", "", "", "", ""}}),
          {kTiles + "Act1\\s.ds1", test::simple_ds1(3, 3)},
      }));
  ASSERT_EQ(tables.lvl_subs.size(), 4u);
  const LvlSubRow& a = tables.lvl_subs[0];
  EXPECT_EQ(a.type, 2);
  EXPECT_EQ(a.check_all, 1);
  EXPECT_EQ(a.bord_type, 3);
  EXPECT_EQ(a.grid_size, 4);
  EXPECT_EQ(a.dt1_mask, 4294967295u);
  EXPECT_EQ(a.prob, (std::array<std::int32_t, 5>{10, 0, 0, 0, 50}));
  EXPECT_EQ(a.trials, (std::array<std::int32_t, 5>{-1, 0, 0, 0, 6}));
  EXPECT_EQ(a.max, (std::array<std::int32_t, 5>{2, 0, 0, 0, 7}));
  ASSERT_NE(a.ds1, nullptr);
  EXPECT_EQ(a.ds1->width, 3);

  // Without a Type the File cell is not read: only the first row added a preset.
  EXPECT_EQ(tables.lvl_subs[1].type, -1);
  EXPECT_EQ(tables.lvl_subs[1].ds1, nullptr);
  EXPECT_EQ(tables.lvl_subs[1].grid_size, 1);
  EXPECT_EQ(tables.lvl_subs[1].check_all, 0);
  EXPECT_EQ(tables.presets.size(), 1u);

  EXPECT_EQ(tables.lvl_subs[2].type, 0);
  EXPECT_EQ(tables.lvl_subs[2].grid_size, 1);
  EXPECT_EQ(tables.lvl_subs[2].ds1, nullptr);
  EXPECT_EQ(tables.lvl_subs[3].type, -1);
  EXPECT_EQ(tables.lvl_subs[3].grid_size, 1);
}

TEST_F(LevelTablesTest, Dt1MaskOutOfRangeLeavesTheLoad) {
  LevelTables tables;
  auto& stack = stack_with({table("LvlSub.txt", {"Type", "Dt1Mask"}, {{"1", "4294967296"}})});
  EXPECT_THROW(load_level_data(tables, stack), std::out_of_range);
}

TEST(ReadDt1Mask, LeadingDigits) {
  struct Case {
    const char* text;
    std::uint32_t want;
  };
  // clang-format off
  const Case kCases[] = {
      {"", 0},          {"12ab", 12},   {"-5", 0},
      {" 5", 0},        {"+5", 0},      {"x", 0},
      {"4294967295", 4294967295u},      {"00000000000000000000000007", 7},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_dt1_mask(c.text), c.want);
  }
  EXPECT_THROW(read_dt1_mask("4294967296"), std::out_of_range);
  EXPECT_THROW(read_dt1_mask("99999999999999999999999"), std::out_of_range);
  // The message names the cell, not the conversion.
  try {
    read_dt1_mask("4294967296x");
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Dt1Mask above 4294967295: 4294967296x");
  }
}

TEST_F(LevelTablesTest, PresetAndTileFileNames) {
  auto& stack = stack_with({
      {kTiles + "Act1\\Town\\Floor.DT1", test::simple_dt1({{0, 1, 2, 3}})},
      {kTiles + "Plain.dt1", test::simple_dt1({})},
      {kTiles + "Act1\\p.ds1", test::simple_ds1(1, 1)},
  });
  LevelTables tables;
  EXPECT_EQ(load_tile_file(stack, tables, ""), nullptr);
  EXPECT_EQ(load_tile_file(stack, tables, "0"), nullptr);
  EXPECT_EQ(load_tile_file(stack, tables, "Act1/Town/nothing.dt1"), nullptr);
  const Dt1* a = load_tile_file(stack, tables, "Act1/Town/Floor.DT1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "floor.dt1");
  ASSERT_EQ(a->tiles.size(), 1u);
  EXPECT_EQ(a->tiles[0], (Dt1Tile{0, 1, 2, 3, 0}));
  const Dt1* b = load_tile_file(stack, tables, "Act1\\Town\\FLOOR.dt1");
  EXPECT_NE(b, a);  // no cache
  EXPECT_EQ(b->name, "floor.dt1");
  EXPECT_EQ(load_tile_file(stack, tables, "Plain.dt1")->name, "plain.dt1");
  EXPECT_EQ(tables.tile_files.size(), 3u);
  EXPECT_EQ(&tables.tile_files[0], a);

  EXPECT_EQ(read_preset_ds1(stack, tables, ""), nullptr);
  EXPECT_EQ(read_preset_ds1(stack, tables, "0"), nullptr);
  const Ds1* p = read_preset_ds1(stack, tables, "Act1/p.ds1");
  const Ds1* q = read_preset_ds1(stack, tables, "act1\\P.ds1");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(p, q);
  EXPECT_EQ(tables.presets.size(), 2u);
}

TEST_F(LevelTablesTest, TileListsOfALevelType) {
  std::vector<std::string> header = {"Name", "Id"};
  for (int j = 1; j <= 32; ++j) header.push_back("File " + std::to_string(j));
  std::vector<std::string> first = {"Town", "1", "Act1/a.dt1", "Act1/b.dt1"};
  std::vector<std::string> second = {"Town again", "1", "0", "Act1/a.dt1"};
  std::vector<std::string> other = {"Other", "2", "Act1/b.dt1"};
  for (auto* r : {&first, &second, &other}) r->resize(header.size());
  second[header.size() - 1] = "Act1/b.dt1";
  auto& stack = stack_with({
      table("LvlTypes.txt", header, {first, other, second}),
      {kTiles + "Act1\\a.dt1", test::simple_dt1({{1, 0, 0, 1}})},
      {kTiles + "Act1\\b.dt1", test::simple_dt1({{2, 0, 0, 1}, {3, 0, 0, 1}})},
      {kTiles + "Act1\\Outdoors\\Blank.dt1", test::simple_dt1({})},
      {kTiles + "Act1\\Barracks\\Warp.dt1", test::simple_dt1({})},
  });
  LevelTables tables;
  load_level_data(tables, stack);

  // Both rows with Id 1 are read; the later one decides every slot. Each file is read once.
  const LevelTypeFiles town = load_tile_lists(tables, stack, 1);
  EXPECT_EQ(tables.tile_files.size(), 2u + 2u);
  EXPECT_EQ(town[0], nullptr);
  ASSERT_NE(town[1], nullptr);
  EXPECT_EQ(town[1]->name, "a.dt1");
  ASSERT_NE(town[31], nullptr);
  EXPECT_EQ(town[31]->name, "b.dt1");
  for (std::size_t i = 2; i < 31; ++i) EXPECT_EQ(town[i], nullptr) << i;
  ASSERT_NE(town[kBlankTileSlot], nullptr);
  EXPECT_EQ(town[kBlankTileSlot]->name, "blank.dt1");
  EXPECT_EQ(town[kInvisibleWallTileSlot], nullptr);
  ASSERT_NE(town[kWarpTileSlot], nullptr);
  EXPECT_EQ(town[kWarpTileSlot]->name, "warp.dt1");

  // A type without a row: 32 empty slots, the three fixed files read again.
  const LevelTypeFiles none = load_tile_lists(tables, stack, 9);
  for (std::size_t i = 0; i < kLevelTypeTableSlots; ++i) EXPECT_EQ(none[i], nullptr) << i;
  EXPECT_NE(none[kBlankTileSlot], nullptr);
  EXPECT_NE(none[kBlankTileSlot], town[kBlankTileSlot]);
  EXPECT_EQ(tables.tile_files.size(), 6u);
  // Earlier records stay where they were.
  EXPECT_EQ(town[1]->name, "a.dt1");
}

TEST(ArchivePath, Forms) {
  struct Case {
    const char* name;
    const char* want;
  };
  // clang-format off
  const Case kCases[] = {
      {"/k7/data/x.ds1", "data\\x.ds1"}, {"\\k7\\data\\x.ds1", "data\\x.ds1"},
      {"\\Act1\\a.dt1", "Act1\\a.dt1"},  {"/Act1/a.dt1", "Act1\\a.dt1"},
      {"\\k7\\", "k7\\"},                {"a/b", "a\\b"},
      {"", ""},                          {"/", ""},
      {"\\k7/x", "k7\\x"},               {"//x", "\\x"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(archive_path(c.name), c.want);
  }
}

TEST_F(LevelTablesTest, RowsNamingTheSameFilesShareOneRecord) {
  // 100,000 LvlPrest rows naming the same six presets, and as many LvlTypes rows of one type
  // naming the same two tile files: one parse per file, however many rows.
  constexpr int kRows = 100000;
  std::vector<std::string> prest_header = {"Name", "Def"};
  for (int k = 1; k <= 6; ++k) prest_header.push_back("File" + std::to_string(k));
  std::vector<std::vector<std::string>> prest_rows;
  for (int i = 0; i < kRows; ++i) {
    prest_rows.push_back({"Act 1 row", std::to_string(i + 1), "Act1/p1.ds1", "Act1/p2.ds1",
                          "Act1/p3.ds1", "Act1/P4.ds1", "act1\\p5.ds1", "Act1/p6.ds1"});
  }
  std::vector<std::vector<std::string>> type_rows(kRows, {"Town", "1", "Act1/a.dt1", "Act1/b.dt1"});
  std::vector<MpqEntry> entries = {
      table("LvlPrest.txt", prest_header, prest_rows),
      table("LvlTypes.txt", {"Name", "Id", "File 1", "File 2"}, type_rows),
      {kTiles + "Act1\\a.dt1", test::simple_dt1({{1, 0, 0, 1}})},
      {kTiles + "Act1\\b.dt1", test::simple_dt1({{2, 0, 0, 1}})},
  };
  for (int k = 1; k <= 6; ++k) {
    entries.push_back(
        {kTiles + "Act1\\p" + std::to_string(k) + ".ds1", test::simple_ds1(64, 64, 2, 2)});
  }
  auto& stack = stack_with(entries);
  const std::size_t bound = test::memory_bound_mib(128);
  const test::ChildRun run = test::run_in_child(
      [&] {
        LevelTables tables;
        load_level_data(tables, stack);
        const LevelTypeFiles files = load_tile_lists(tables, stack, 1);
        if (tables.prest_defs.size() != kRows || tables.presets.size() != 6)
          throw std::runtime_error("presets");
        if (tables.tile_files.size() != 2 || files[0] == nullptr) throw std::runtime_error("tiles");
      },
      bound);
  EXPECT_TRUE(run.ok);
  EXPECT_LE(run.growth_mib, bound);
}

}  // namespace
}  // namespace krv::game
