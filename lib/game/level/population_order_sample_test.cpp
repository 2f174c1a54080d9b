// Room population on the sample: the same results from fresh spawning states, records on their
// spots, super-uniques once per game, a spawning state kept across a reseed, hostile tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/data/utilities.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/population.hpp"
#include "game/level/room_queries.hpp"
#include "support/monpreset_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class SampleRoomOrder : public test::SampleSuite {};

std::vector<std::int32_t> maze_and_preset_ids() {
  std::vector<std::int32_t> ids;
  for (const test::SampleLevel& l : test::sample_levels()) {
    if (l.kind == test::SampleLevelKind::kMaze || l.kind == test::SampleLevelKind::kPreset)
      ids.push_back(l.id);
  }
  return ids;
}

struct UnitSummary {
  float x = 0;
  float y = 0;
  std::string mode;
  rules::Rng rng;

  friend bool operator==(const UnitSummary&, const UnitSummary&) = default;
};

// What one level's population left.
struct Result {
  std::vector<SpawnRecord> spawns;
  std::vector<RoomObjects> room_objects;
  std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> gold;
  std::vector<UnitSummary> units;
};

Result result_of(const Spawning& sp, const Level& level) {
  Result r;
  if (const Spawning::LevelState* s = sp.find_state(level)) {
    r.spawns = s->spawns;
    r.room_objects = s->room_objects;
    for (const Spawning::GoldPile& g : s->gold_piles) r.gold.emplace_back(g.x, g.y, g.amount);
  }
  for (const UnitGraphics& u : level.units) r.units.push_back({u.x, u.y, u.mode, u.chest_rng});
  return r;
}

// The checks every populated level passes: classes of the table, spots inside the level and
// marked in the merged grid.
void check_records(const GameData& game, const Spawning& sp, const Level& level) {
  const Spawning::LevelState* s = sp.find_state(level);
  if (s == nullptr) return;
  const std::vector<std::uint16_t> grid = collision_grid(sp, level);
  const std::int64_t w = std::int64_t{level.width()} * 5;
  const std::int64_t h = std::int64_t{level.height()} * 5;
  for (const SpawnRecord& r : s->spawns) {
    ASSERT_GE(r.cls, 0);
    ASSERT_LT(static_cast<std::size_t>(r.cls), game.mon_stats.size());
    ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x < w && r.y < h) << r.x << ", " << r.y;
    if (r.footprint_lifted || !game.mon_stats[static_cast<std::size_t>(r.cls)].has_size) continue;
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(w * h));
    EXPECT_NE(grid[static_cast<std::size_t>(r.y * w + r.x)] & 0x0100, 0) << r.x << ", " << r.y;
  }
}

// Super-unique rows that may appear once, placed at most once over the game's levels.
void check_super_uniques(const GameData& game, const Spawning& sp) {
  std::vector<int> placed(game.super_uniques.size(), 0);
  for (const auto& [key, s] : sp.levels) {
    for (const SpawnRecord& r : s.spawns) {
      if (r.super_unique < 0 || r.kind != MonsterRank::kSuperUnique) continue;
      ASSERT_LT(static_cast<std::size_t>(r.super_unique), placed.size());
      ++placed[static_cast<std::size_t>(r.super_unique)];
    }
  }
  for (std::size_t k = 0; k < placed.size(); ++k)
    if (!game.super_uniques[k].stacks) {
      EXPECT_LE(placed[k], 1) << "row " << k;
    }
}

// The town and two built levels of the seed, populated with a fresh spawning state.
std::vector<Result> populate_seed(GameData& game, std::uint32_t seed,
                                  const std::vector<std::int32_t>& ids) {
  Spawning sp = make_spawning(game, 0);
  std::vector<Result> out;
  populate_level(game, sp, *game.current_level, {}, {});
  out.push_back(result_of(sp, *game.current_level));
  std::vector<std::unique_ptr<Level>> levels;
  for (std::size_t k = 0; k < 2; ++k) {
    const std::int32_t id = ids[(2 * seed + k) % ids.size()];
    levels.push_back(build_level(game, *game.level_builder, id));
    if (!levels.back()) continue;
    populate_level(game, sp, *levels.back(), {2, 0}, {});
    check_records(game, sp, *levels.back());
    out.push_back(result_of(sp, *levels.back()));
  }
  check_super_uniques(game, sp);
  return out;
}

// Seeds 0 to 999 in eight parts of 125.
class PopulateLevelSeeds : public SampleRoomOrder,
                           public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(PopulateLevelSeeds, FreshSpawningStatesPopulateAlike) {
  const std::vector<std::int32_t> ids = maze_and_preset_ids();
  ASSERT_FALSE(ids.empty());
  GameData game = test::make_town_world(folder(), GetParam());
  std::size_t records = 0;
  for (std::uint32_t seed = GetParam(); seed < GetParam() + 125; ++seed) {
    SCOPED_TRACE(seed);
    game.reseed(seed, 0);
    const std::vector<Result> a = populate_seed(game, seed, ids);
    const std::vector<Result> b = populate_seed(game, seed, ids);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(a[k].spawns, b[k].spawns);
      EXPECT_EQ(a[k].room_objects, b[k].room_objects);
      EXPECT_EQ(a[k].gold, b[k].gold);
      EXPECT_EQ(a[k].units, b[k].units);
      records += a[k].spawns.size();
    }
  }
  // The sample's levels take monsters.
  EXPECT_GT(records, 0u);
}

INSTANTIATE_TEST_SUITE_P(Parts, PopulateLevelSeeds,
                         ::testing::Values(0u, 125u, 250u, 375u, 500u, 625u, 750u, 875u));

TEST_F(SampleRoomOrder, ASpawningStateKeptAcrossAReseedTouchesLiveLevelsOnly) {
  const std::vector<std::int32_t> ids = maze_and_preset_ids();
  GameData game = test::make_town_world(folder(), 3);
  Spawning sp = make_spawning(game, 0);
  for (const std::int32_t id : ids) {
    if (Level* level = game.level(id)) {
      populate_level(game, sp, *level, {}, {});
      sp.act_rooms[static_cast<std::size_t>(act_of_level(id))].ring.push_back(
          RoomRef::of(*level, 0));
      sp.last_level = level;
      sp.last_level_serial = level->serial;
    }
  }
  game.reseed(4, 0);  // every built level is gone
  for (const std::int32_t id : ids) {
    Level* level = game.level(id);
    if (level == nullptr) continue;
    populate_level(game, sp, *level, {}, {});
    check_records(game, sp, *level);
    EXPECT_FALSE(collision_grid(sp, *level).empty());
  }
  populate_level(game, sp, *game.current_level, {}, {});
}

TEST_F(SampleRoomOrder, OrderIndicesPastTheRoomsArePassedOnAndIgnored) {
  GameData game = test::make_town_world(folder(), 2);
  const std::vector<std::int32_t> ids = maze_and_preset_ids();
  ASSERT_FALSE(ids.empty());
  auto level = build_level(game, *game.level_builder, ids.front());
  ASSERT_NE(level, nullptr);
  const auto n = static_cast<std::uint64_t>(room_count(*level));
  const std::vector<std::uint64_t> order = {std::numeric_limits<std::uint64_t>::max(), n, 1,
                                            std::uint64_t{1} << 63};
  Spawning sp = make_spawning(game, 0);
  const std::vector<PopulatedRoom> rooms = populate_level(game, sp, *level, order, {});
  EXPECT_EQ(rooms.size(), n + 3);
  EXPECT_TRUE(level_fully_populated(sp, *level));
  check_records(game, sp, *level);
}

TEST_F(SampleRoomOrder, HostileTablesEnd) {
  const std::vector<std::int32_t> ids = maze_and_preset_ids();
  GameData game = test::make_town_world(folder(), 7);
  for (MonStatsRow& r : game.mon_stats) {
    r.max_grp = kMax;
    r.spawn_col = 3;
  }
  game.super_uniques.resize(300);
  for (SuperUniquesRow& r : game.super_uniques) r.max_grp = kMax;
  game.shrines.resize(std::min<std::size_t>(game.shrines.size(), 1));
  Spawning sp = make_spawning(game, 0);
  std::vector<std::int32_t> some = ids;
  some.resize(std::min<std::size_t>(some.size(), 2));
  some.push_back(39);  // 25 rooms, and presets naming super-unique rows
  for (const std::int32_t id : some) {
    SCOPED_TRACE(id);
    auto level = build_level(game, *game.level_builder, id);
    if (!level) continue;
    const std::vector<PopulatedRoom> rooms = populate_level(game, sp, *level, {}, {});
    EXPECT_EQ(rooms.size(), static_cast<std::size_t>(room_count(*level)));
    check_records(game, sp, *level);
  }
  check_super_uniques(game, sp);
}

// A table's header and rows as texts, each row as wide as the header.
struct TableCells {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

TableCells cells_of(const rules::TextTable& table) {
  TableCells t;
  for (const std::string_view c : table.header()) t.header.emplace_back(c);
  for (const rules::TextTable::Row row : table.rows()) {
    std::vector<std::string>& r = t.rows.emplace_back();
    for (const std::string_view c : row) r.emplace_back(c);
    r.resize(std::max(r.size(), t.header.size()));
  }
  return t;
}

// A copy of the table with the named columns of every row set to the value.
rules::TextTable with_cells(const rules::TextTable& table, const std::vector<std::string>& columns,
                            const std::string& value) {
  TableCells t = cells_of(table);
  for (std::vector<std::string>& r : t.rows) {
    for (const std::string& name : columns) {
      if (const auto k = table.column(name)) r[*k] = value;
    }
  }
  return rules::TextTable(test::make_tsv(t.header, t.rows), false);
}

TEST_F(SampleRoomOrder, HostileObjectSizesEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> columns;
    const char* value;
  };
  const Case kCases[] = {
      {"SizeX 2^31 - 1", {"SizeX"}, "2147483647"},
      {"sizes and spacings 2^31 - 1", {"SizeX", "SizeY", "Xspace", "Yspace"}, "2147483647"},
      {"sizes and spacings -2^31", {"SizeX", "SizeY", "Xspace", "Yspace"}, "-2147483648"},
  };
  std::vector<std::int32_t> ids = maze_and_preset_ids();
  ids.resize(std::min<std::size_t>(ids.size(), 3));
  ids.push_back(39);  // the hall's object presets
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GameData game = test::make_town_world(folder(), 7);
    GameData::LevelBuilder& builder = *game.level_builder;
    ASSERT_TRUE(builder.objects.column("SizeX").has_value());
    builder.objects = with_cells(builder.objects, c.columns, c.value);
    builder.object_rows = make_row_index(builder.objects);
    Spawning sp = make_spawning(game, 0);
    populate_level(game, sp, *game.current_level, {}, {});
    std::size_t units = 0;
    for (const std::int32_t id : ids) {
      SCOPED_TRACE(id);
      auto level = build_level(game, builder, id);
      if (!level) continue;
      const std::vector<PopulatedRoom> rooms = populate_level(game, sp, *level, {2, 0}, {});
      EXPECT_EQ(rooms.size(), static_cast<std::size_t>(room_count(*level)));
      check_records(game, sp, *level);
      EXPECT_FALSE(collision_grid(sp, *level).empty());
      units += level->units.size();
    }
    EXPECT_GT(units, 0u);
  }
}

// 300 SuperUniques rows, each of MaxGrp 2^31 - 1, and the hall's super-unique preset naming row
// 200 through act 1's monster presets.
TEST(SampleRoomOrderFiles, APresetOfSuperUniqueRow200Of300) {
  test::SampleFiles files = test::sample_files();
  const auto entry = [&](const std::string& name) {
    const auto it = std::find_if(
        files.data.begin(), files.data.end(),
        [&](const test::MpqEntry& e) { return e.name == "data\\global\\excel\\" + name; });
    return it == files.data.end() ? nullptr : &*it;
  };
  test::MpqEntry* super_uniques = entry("SuperUniques.txt");
  test::MpqEntry* presets = entry("monpreset.bin");
  ASSERT_NE(super_uniques, nullptr);
  ASSERT_NE(presets, nullptr);
  const rules::TextTable given(std::span<const std::uint8_t>(super_uniques->bytes), false);
  TableCells t = cells_of(given);
  ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(test::kSampleSuperUniques));
  const std::size_t name = *given.column("Superunique");
  const std::size_t max_grp = *given.column("MaxGrp");
  const std::vector<std::vector<std::string>> sample_rows = t.rows;
  t.rows.clear();
  for (std::size_t k = 0; k < 300; ++k) {
    std::vector<std::string>& r = t.rows.emplace_back(sample_rows[k % sample_rows.size()]);
    r[name] += " " + std::to_string(k);
    r[max_grp] = "2147483647";
  }
  const std::string text = test::make_tsv(t.header, t.rows);
  super_uniques->bytes.assign(text.begin(), text.end());
  // Act 1's list names monster ids 0 to 12 as themselves and makes id 13 (the hall's preset of
  // super-unique row 0) row 200.
  const std::int32_t n = test::kSampleMonsterIds;
  std::vector<test::MonPresetRecord> records;
  for (std::int32_t k = 0; k < n; ++k) records.push_back({1, 1, static_cast<std::uint16_t>(k)});
  records.push_back({1, 2, 200});
  presets->bytes = test::monpreset_bytes(records);
  test::TempDir dir;
  test::write_sample_install(dir.path(), files);

  GameData game = test::make_town_world(dir.path(), 5);
  ASSERT_EQ(game.super_uniques.size(), 300u);
  auto hall = build_level(game, *game.level_builder, 39);
  ASSERT_NE(hall, nullptr);
  ASSERT_TRUE(std::any_of(hall->preset_units.begin(), hall->preset_units.end(),
                          [&](const PresetUnit& u) { return u.type == 1 && u.id == n + 200; }));
  Spawning sp = make_spawning(game, 0);
  const std::vector<PopulatedRoom> rooms = populate_level(game, sp, *hall, {}, {});
  EXPECT_EQ(rooms.size(), static_cast<std::size_t>(room_count(*hall)));
  check_records(game, sp, *hall);
  check_super_uniques(game, sp);
  const std::vector<SpawnRecord>& spawns = sp.state_of(*hall).spawns;
  EXPECT_TRUE(std::any_of(spawns.begin(), spawns.end(), [](const SpawnRecord& r) {
    return r.kind == MonsterRank::kSuperUnique && r.super_unique == 200;
  }));
}

}  // namespace
}  // namespace krv::game
