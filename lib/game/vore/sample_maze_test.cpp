// The maze and preset levels of the generated sample installation, laid over many seeds.
#include <gtest/gtest.h>

#include <set>

#include "common/mpq/stack.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/maze_level.hpp"
#include "game/vore/preset_level.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::SampleLevelKind;

struct Sample {
  test::TempDir dir;
  mpq::Stack stack;
  LevelTables tables;
  Sample() {
    test::write_sample_install(dir.path());
    for (const char* name : {"patch_k7.mpq", "k7exp.mpq", "k7data.mpq"})
      stack.add_mpq(dir.path() / name);
    load_level_data(tables, stack);
  }
};

const Sample& sample() {
  static const Sample* s = new Sample;
  return *s;
}

bool overlaps(const MazeRoom& a, const MazeRoom& b) {
  const std::int64_t h =
      a.x < b.x ? std::int64_t{b.x} - a.width - a.x : std::int64_t{a.x} - b.width - b.x;
  const std::int64_t v =
      a.y < b.y ? std::int64_t{b.y} - a.height - a.y : std::int64_t{a.y} - b.height - b.y;
  return h < 0 && v < 0;
}

TEST(SampleMazes, EveryMazeTypeHoldsItsInvariantsOverAThousandSeeds) {
  const LevelTables& tables = sample().tables;
  // One level of each maze type of the sample, and every maze level for a few seeds.
  std::set<std::int32_t> types_seen;
  for (const test::SampleLevel& level : test::sample_levels()) {
    if (level.kind != SampleLevelKind::kMaze) continue;
    const bool first_of_type = types_seen.insert(level.level_type).second;
    const std::uint32_t seeds = first_of_type ? 1000 : 10;
    const auto row = find_row_by_id(tables.levels, level.id);
    ASSERT_TRUE(row) << level.id;
    MazeSettings settings = read_maze_settings(tables, level.id);
    ASSERT_GT(settings.rooms, 0) << level.id;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
      Rng tomb = rules::act_rng(seed);
      std::tie(settings.tomb1, settings.tomb2) = pick_tomb_levels(tomb);
      std::vector<std::string> warnings;
      MazeState state;
      const LevelLayout layout =
          build_maze_level(tables, settings, level.id, level.size_x, level.size_y,
                           rules::level_rng(seed, level.id), 0, warnings, -1, nullptr, &state);
      ASSERT_TRUE(warnings.empty())
          << "level " << level.id << " seed " << seed << ": " << warnings.front();
      ASSERT_FALSE(layout.empty());
      for (std::size_t i = 0; i < state.placed.size(); ++i) {
        const MazeRoom& a = state.store[static_cast<std::size_t>(state.placed[i])];
        for (std::size_t j = i + 1; j < state.placed.size(); ++j) {
          ASSERT_FALSE(overlaps(a, state.store[static_cast<std::size_t>(state.placed[j])]));
        }
        for (const MazeLink& l : a.links) {
          const auto& back = state.store[static_cast<std::size_t>(l.room)].links;
          ASSERT_TRUE(std::any_of(back.begin(), back.end(),
                                  [&](const MazeLink& x) { return x.room == state.placed[i]; }));
        }
      }
      if (seed < 3) {
        std::vector<std::string> again;
        EXPECT_EQ(layout,
                  build_maze_level(tables, settings, level.id, level.size_x, level.size_y,
                                   rules::level_rng(seed, level.id), 0, again, -1, nullptr));
      }
    }
  }
  EXPECT_FALSE(types_seen.empty());
}

TEST(SampleMazes, PresetLevelsLayWithoutWarnings) {
  const LevelTables& tables = sample().tables;
  for (const test::SampleLevel& level : test::sample_levels()) {
    if (level.kind != SampleLevelKind::kPreset && level.kind != SampleLevelKind::kTown) continue;
    SCOPED_TRACE(level.id);
    std::vector<std::string> warnings;
    const LevelLayout layout = build_preset_level(tables, level.id, level.size_x, level.size_y,
                                                  rules::level_rng(7, level.id), warnings, -1);
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(layout.empty());
  }
}

}  // namespace
}  // namespace krv::game
