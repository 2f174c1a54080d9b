// The level tables of the generated sample installation, as the generators will read them.
#include <gtest/gtest.h>

#include <set>

#include "common/mpq/stack.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "support/act_levels.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_outdoor.hpp"
#include "support/sample_outdoor_acts.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using test::SampleLevelKind;

class SampleLevelTables : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    test::write_sample_install(dir_->path());
    stack_ = new mpq::Stack;
    for (const char* name : {"patch_k7.mpq", "k7exp.mpq", "k7data.mpq"}) {
      stack_->add_mpq(dir_->path() / name);
    }
    tables_ = new LevelTables;
    load_level_data(*tables_, *stack_);
  }
  static void TearDownTestSuite() {
    delete tables_;
    delete stack_;
    delete dir_;
  }

  static test::TempDir* dir_;
  static mpq::Stack* stack_;
  static LevelTables* tables_;
};

test::TempDir* SampleLevelTables::dir_ = nullptr;
mpq::Stack* SampleLevelTables::stack_ = nullptr;
LevelTables* SampleLevelTables::tables_ = nullptr;

TEST_F(SampleLevelTables, EveryLevelHasItsRows) {
  const LevelTables& t = *tables_;
  const auto& levels = test::sample_levels();
  ASSERT_EQ(t.levels.row_count(), levels.size());  // the "Expansion" row is dropped
  std::set<std::int32_t> maze_levels;
  for (std::size_t row = 0; row < t.lvl_maze.row_count(); ++row) {
    maze_levels.insert(cell_int(t.lvl_maze.get(row, "Level"), -1));
  }
  std::set<std::int32_t> preset_levels;
  for (const auto& [def, d] : t.prest_defs) {
    if (d.level_id != 0) preset_levels.insert(d.level_id);
  }
  for (const auto& l : levels) {
    SCOPED_TRACE(l.id);
    const auto row = find_row_by_id(t.levels, l.id);
    ASSERT_TRUE(row.has_value());
    const std::int32_t vore_type = cell_int(t.levels.get(*row, "VoreType"), 0);
    const std::int32_t level_type = cell_int(t.levels.get(*row, "LevelType"), 0);
    EXPECT_TRUE(find_row_by_id(t.lvl_types, level_type).has_value());
    switch (l.kind) {
      case SampleLevelKind::kMaze:
        EXPECT_EQ(vore_type, 1);
        EXPECT_TRUE(maze_levels.count(l.id));
        break;
      case SampleLevelKind::kTown:
      case SampleLevelKind::kPreset:
        EXPECT_EQ(vore_type, 2);
        EXPECT_TRUE(preset_levels.count(l.id));
        break;
      case SampleLevelKind::kOutdoor:
        EXPECT_EQ(vore_type, 3);
        break;
      case SampleLevelKind::kNone:
        EXPECT_EQ(vore_type, 0);
        break;
    }
  }
}

TEST_F(SampleLevelTables, OutdoorSizesMatchTheActLevelsFixture) {
  const rules::TextTable act_levels(test::act_levels_tsv(), false);
  const auto want = read_level_dims(act_levels);
  const auto got = read_level_dims(tables_->levels);
  for (const auto& [id, dims] : want) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(got.count(id));
    EXPECT_EQ(got.at(id), dims);
  }
}

TEST_F(SampleLevelTables, PresetsAndMonsterPresets) {
  const LevelTables& t = *tables_;
  // Every maze Def of the sample's maze type, plus one Def per town or hall.
  for (std::int32_t def = test::kSampleMazeFirstDef; def <= test::kSampleMazeLastDef; ++def) {
    SCOPED_TRACE(def);
    ASSERT_TRUE(t.prest_defs.count(def));
    const LvlPrestDef& d = t.prest_defs.at(def);
    EXPECT_EQ(d.files, 2);
    ASSERT_NE(d.ds1[0], nullptr);
    ASSERT_NE(d.ds1[1], nullptr);
    EXPECT_EQ(d.ds1[2], nullptr);
    EXPECT_EQ(d.ds1[0]->width, d.size_x);
    EXPECT_EQ(d.ds1[1]->objects.size(), 2u);
  }
  std::size_t towns = 0;
  std::size_t halls = 0;
  for (const auto& l : test::sample_levels()) {
    towns += l.kind == SampleLevelKind::kTown;
    halls += l.kind == SampleLevelKind::kPreset;
  }
  const std::size_t maze_defs = test::kSampleMazeLastDef - test::kSampleMazeFirstDef + 1;
  // The act-1 outdoor pieces add one Def each and a map per file.
  std::size_t outdoor_maps = 0;
  for (const auto& p : test::sample_outdoor_pieces())
    outdoor_maps += static_cast<std::size_t>(p.files);
  const std::size_t outdoor_defs = test::sample_outdoor_pieces().size();
  // And the act-1 town's own Def naming its four maps (sample_town.cpp).
  EXPECT_EQ(t.prest_defs.size(),
            maze_defs + towns + halls + outdoor_defs + test::sample_outdoor_act_defs() + 1);
  // One record per file: rows naming the same file share it.
  std::set<const Ds1*> named;
  for (const auto& [def, row] : t.prest_defs) {
    for (const Ds1* ds1 : row.ds1) {
      if (ds1 != nullptr) named.insert(ds1);
    }
  }
  for (const LvlSubRow& sub : t.lvl_subs) {
    if (sub.ds1 != nullptr) named.insert(sub.ds1);
  }
  EXPECT_EQ(t.presets.size(), named.size());
  EXPECT_LT(t.presets.size(), 2 * maze_defs + 2 * towns + halls + outdoor_maps + t.lvl_subs.size());
  const LvlPrestDef& town1 = t.prest_defs.at(test::kSamplePresetDefBase);
  EXPECT_EQ(town1.level_id, 1);
  ASSERT_NE(town1.ds1[1], nullptr);
  EXPECT_EQ(town1.ds1[1]->width, 56);
  EXPECT_EQ(town1.ds1[1]->height, 40);

  ASSERT_EQ(t.lvl_subs.size(), 6u + test::kSampleOutdoorSubRows + test::kSampleOutdoorActSubRows);
  for (const LvlSubRow& s : t.lvl_subs) EXPECT_NE(s.ds1, nullptr);

  const std::array<std::vector<MonPresetEntry>, 5> mon = {
      {{{0, 5}, {1, 10}}, {{0, 20}}, {{1, 30}}, {{0, 40}}, {{0, 50}, {1, 51}}}};
  EXPECT_EQ(t.mon_presets, mon);
  EXPECT_GT(t.monstats_count, 0);
  EXPECT_GT(t.superuniques_count, 0);
}

TEST_F(SampleLevelTables, EveryLevelTypeHasTiles) {
  LevelTables t;
  load_level_data(t, *stack_);
  std::set<std::int32_t> types;
  for (const auto& l : test::sample_levels()) {
    if (l.kind != SampleLevelKind::kNone) types.insert(l.level_type);
  }
  for (const std::int32_t type : types) {
    SCOPED_TRACE(type);
    const LevelTypeFiles files = load_tile_lists(t, *stack_, type);
    ASSERT_NE(files[0], nullptr);
    ASSERT_NE(files[1], nullptr);
    EXPECT_EQ(files[0]->name, "floor.dt1");
    EXPECT_FALSE(files[0]->tiles.empty());
    EXPECT_EQ(files[1]->name, "wall.dt1");
    for (const std::size_t slot : {kBlankTileSlot, kInvisibleWallTileSlot, kWarpTileSlot}) {
      EXPECT_NE(files[slot], nullptr) << slot;
    }
  }
}

}  // namespace
}  // namespace krv::game
