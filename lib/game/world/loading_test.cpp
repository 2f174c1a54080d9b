// The whole load of the sample, the summary lines and moving a loaded game to other seeds.
#include "game/world/loading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/world/seeding.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

namespace fs = std::filesystem;

const std::string kTownFolder = "data\\global\\tiles\\ACT1\\TOWN\\";

// The log lines of a call: standard output (info) and the warning and error lines.
struct Logged {
  std::vector<std::string> info;
  std::vector<std::string> warnings;
};

template <typename F>
Logged logged(F&& f) {
  set_log_level(kLogInfo);
  const test::LogCapture warnings;
  test::StreamCapture out(1);
  f();
  return {test::unstamped_lines(out.finish()), warnings.lines()};
}

// load_game_data of the folder with the lines it logged.
std::optional<GameData> load_logged(const fs::path& folder, std::uint32_t seed, Logged& log) {
  std::optional<GameData> game;
  log = logged([&] {
    auto loaded = load_game_data(folder, {}, seed, false);
    if (loaded) game.emplace(std::move(*loaded));
  });
  return game;
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::vector<std::string> starting_with(const std::vector<std::string>& lines,
                                       const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (starts_with(l, prefix)) out.push_back(l);
  }
  return out;
}

// What of a town unit the map seed decides.
using UnitState = std::tuple<std::string, float, float, std::string, std::int32_t, std::int32_t,
                             bool, std::uint32_t, std::uint32_t>;
std::vector<UnitState> town_units(const GameData& game) {
  std::vector<UnitState> out;
  for (const UnitGraphics& u : game.current_level->units) {
    out.emplace_back(u.token, u.x, u.y, u.mode, u.object_state, u.shrine, u.locked, u.chest_rng.low,
                     u.chest_rng.high);
  }
  return out;
}

// The act-1 town value of a seed in the sample.
std::int32_t town_of(const GameData& game, std::uint32_t seed) {
  return act1_town_file(
      lay_act1(read_level_dims(game.level_builder->tables->levels), rules::act_rng(seed)));
}

class SampleLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    test::write_sample_install(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path folder() { return dir_->path(); }

  static GameData load(std::uint32_t seed) {
    auto game = load_game_data(folder(), {}, seed, false);
    if (!game) throw std::runtime_error("the sample does not load");
    return std::move(*game);
  }

  // A sample installation changed by f.
  template <typename F>
  fs::path changed(const std::string& name, F&& f) {
    test::SampleFiles files = test::sample_files();
    f(files);
    const fs::path dir = own_.path() / name;
    test::write_sample_install(dir, files);
    return dir;
  }

 private:
  static test::TempDir* dir_;
  test::TempDir own_;
};
test::TempDir* SampleLoad::dir_ = nullptr;

void erase_entry(std::vector<test::MpqEntry>& archive, const std::string& name) {
  archive.erase(std::remove_if(archive.begin(), archive.end(),
                               [&](const test::MpqEntry& e) { return e.name == name; }),
                archive.end());
}

TEST_F(SampleLoad, LogsTheWorldTheTimeAndTheSummary) {
  Logged log;
  const std::optional<GameData> game = load_logged(folder(), 1, log);
  ASSERT_TRUE(game);
  // Opening warns about the sample's missing sound archives; the loaders add nothing.
  EXPECT_EQ(starting_with(log.warnings, "[WARNING] world"), std::vector<std::string>{});
  EXPECT_EQ(starting_with(log.warnings, "[ERROR]"), std::vector<std::string>{});
  const std::string file(town_file(game->act_layouts->act1_town));
  const Level& town = *game->current_level;
  EXPECT_EQ(starting_with(log.info, "  World: "),
            std::vector<std::string>{"  World: " + file + " 56x40, 5 of 5 tilesets, " +
                                     std::to_string(town.tile_index.size()) + " tiles"});
  const auto done = starting_with(log.info, "Loading game data... done (");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].back(), ')');
  EXPECT_EQ(done[0].substr(done[0].size() - 4), " ms)");
  // The husk, the walker, the vendor, eight or nine objects (the south map has no well) and the
  // guide.
  const std::size_t units = file.find("townS1") != std::string::npos ? 12 : 13;
  EXPECT_EQ(starting_with(log.info, "  Items: "),
            std::vector<std::string>{"  Items: tables loaded; sounds: 10; town NPCs/objects: " +
                                     std::to_string(units)});
  // The summary follows the timing line.
  const auto at = std::find(log.info.begin(), log.info.end(), done[0]);
  ASSERT_NE(at + 1, log.info.end());
  EXPECT_TRUE(starts_with(*(at + 1), "  Items: "));

  EXPECT_EQ(town.id, 1);
  EXPECT_EQ(town.units.size(), units);
  EXPECT_FALSE(town.town_layout.empty());
  EXPECT_FALSE(town.collision.empty());
  EXPECT_GE(town.start_x, 0.0f);
  EXPECT_EQ(game->map_seed, 1u);
  EXPECT_EQ(game->automap_levels, (std::set<std::int32_t>{1}));
  EXPECT_EQ(game->act_layouts->level_type_files.count(1), 1u);
  ASSERT_TRUE(game->level_builder);
  EXPECT_TRUE(game->level_builder->tables);
  EXPECT_EQ(game->level_builder->object_rows.count("385"), 1u);
  EXPECT_EQ(game->hireling_looks.at(40).name_first, "Vessa");
  EXPECT_EQ(game->monster_sequences.at("husk_seq").size(), 2u);
  EXPECT_EQ(game->shrines.size(), 4u);
  EXPECT_FALSE(game->skills.rows.empty());
  EXPECT_FALSE(game->mon_stats.empty());
  // The town level's fields from the Levels and SoundEnviron tables.
  EXPECT_EQ(town.name, "Town 1");
  EXPECT_EQ(town.song, 8);
}

TEST_F(SampleLoad, WithoutTheExpansionArchiveOnlyOpeningReports) {
  const fs::path dir = changed("noexp", [](test::SampleFiles&) {});
  fs::remove(dir / "k7exp.mpq");
  Logged log;
  const std::optional<GameData> game = load_logged(dir, 1, log);
  EXPECT_FALSE(game);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_TRUE(starts_with(log.warnings[0], "[ERROR] open_game_data: ")) << log.warnings[0];
}

TEST_F(SampleLoad, WithoutItemStatCostTheSummarySaysNoItemTables) {
  const fs::path dir = changed("nostats", [](test::SampleFiles& f) {
    erase_entry(f.data, "data\\global\\excel\\ItemStatCost.txt");
  });
  Logged log;
  const std::optional<GameData> game = load_logged(dir, 1, log);
  ASSERT_TRUE(game);
  const auto summary = starting_with(log.info, "  Items: ");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_TRUE(starts_with(summary[0], "  Items: no item tables; sounds: ")) << summary[0];
}

TEST_F(SampleLoad, WithoutTheTownMapsThePlaceholderModeAndNoTown) {
  const fs::path dir = changed("notown", [](test::SampleFiles& f) {
    for (const char* m : {"townN1", "townE1", "townS1", "townW1"}) {
      erase_entry(f.data, kTownFolder + m + ".ds1");
    }
  });
  Logged log;
  std::optional<GameData> game = load_logged(dir, 1, log);
  ASSERT_TRUE(game);
  const std::string file(town_file(game->act_layouts->act1_town));
  EXPECT_EQ(
      starting_with(log.warnings, "[WARNING] world"),
      std::vector<std::string>{"[WARNING] world: " + file + " not found \u2014 placeholder mode"});
  EXPECT_EQ(game->current_level->width(), 0);
  EXPECT_TRUE(game->current_level->town_layout.empty());
  const Logged again = logged([&] { game->reseed(0x1234, 0); });
  EXPECT_EQ(starting_with(again.info, "map seed "),
            std::vector<std::string>{"map seed 0x1234: no town"});
}

TEST_F(SampleLoad, ReseedWithTheStoredPairDoesNothing) {
  GameData game = load(1);
  const auto before = town_units(game);
  const Logged log = logged([&] { game.reseed(1, 0); });
  EXPECT_EQ(log.info, std::vector<std::string>{});
  EXPECT_EQ(log.warnings, std::vector<std::string>{});
  EXPECT_EQ(town_units(game), before);
  EXPECT_TRUE(game.level_builder->pending.empty());
}

TEST_F(SampleLoad, ReseedLaysTheTownAgainAndStartsItsNeighbours) {
  GameData game = load(1);
  Level& town = *game.current_level;
  const std::string name = town.name;
  const std::int32_t song = town.song;
  const auto critters = town.critters;
  const auto tiles = game.act_layouts->level_type_files;
  const Logged log = logged([&] { game.reseed(255, 1); });
  EXPECT_EQ(starting_with(log.info, "map seed "),
            std::vector<std::string>{"map seed 0xff: act 1 laid out"});
  EXPECT_EQ(game.map_seed, 255u);
  EXPECT_EQ(game.difficulty, 1);
  // What the tables gave the town stays; the new seed's map and tile sets were read before the
  // town was laid again.
  EXPECT_EQ(game.current_level, &town);
  EXPECT_EQ(town.name, name);
  EXPECT_EQ(town.song, song);
  EXPECT_EQ(town.critters, critters);
  EXPECT_EQ(game.act_layouts->level_type_files, tiles);
  EXPECT_EQ(town.width(), 56);
  EXPECT_EQ(town.tile_sets.size(), 5u);
  EXPECT_FALSE(town.town_layout.empty());
  EXPECT_FALSE(town.collision.empty());
  // The builds of the town's neighbours run; a built neighbour links to the town.
  ASSERT_FALSE(game.level_builder->pending.empty());
  const std::int32_t neighbour = game.level_builder->pending.begin()->first;
  const Level* built = game.level(neighbour);
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(std::any_of(built->links.begin(), built->links.end(),
                          [&](const Level::LevelLink& l) { return l.level == &town; }));
  // Same seed, other difficulty: everything again.
  const Logged again = logged([&] { game.reseed(255, 2); });
  EXPECT_EQ(starting_with(again.info, "map seed "),
            std::vector<std::string>{"map seed 0xff: act 1 laid out"});
  EXPECT_TRUE(game.built_levels.empty());
}

TEST_F(SampleLoad, AReseedToABrokenTownThrowsEveryTimeUntilAGoodSeed) {
  GameData probe = load(0);
  std::uint32_t bad = 0;
  std::uint32_t good = 0;
  bool found_bad = false;
  bool found_good = false;
  for (std::uint32_t seed = 10; seed < 2000 && !(found_bad && found_good); ++seed) {
    const bool east = town_of(probe, seed) == 1;
    if (east && !found_bad) {
      bad = seed;
      found_bad = true;
    } else if (!east && !found_good) {
      good = seed;
      found_good = true;
    }
  }
  ASSERT_TRUE(found_bad && found_good);
  const fs::path dir = changed("badtown", [](test::SampleFiles& f) {
    for (test::MpqEntry& e : f.data) {
      if (e.name == kTownFolder + "townE1.ds1") e.bytes.resize(20);
    }
  });
  auto loaded = load_game_data(dir, {}, good, false);
  ASSERT_TRUE(loaded);
  GameData& game = *loaded;
  const auto good_units = town_units(game);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    try {
      game.reseed(bad, 0);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_TRUE(starts_with(e.what(), "DS1: ")) << e.what();
    }
    EXPECT_EQ(game.map_seed, good);
  }
  // The stored pair lays everything again too, and logs its line.
  const Logged log = logged([&] { game.reseed(good, 0); });
  EXPECT_EQ(starting_with(log.info, "map seed "),
            std::vector<std::string>{fmt::format("map seed {:#x}: act 1 laid out", good)});
  EXPECT_EQ(town_units(game), good_units);
  EXPECT_EQ(logged([&] { game.reseed(good, 0); }).info, std::vector<std::string>{});
}

TEST_F(SampleLoad, ReseedsAndDestructionWaitForPendingBuilds) {
  // Reseeds while the neighbours of the last seed still build, then more builds wanted and the
  // record destroyed with them pending: every wait happens before the world is replaced.
  auto game = std::make_unique<GameData>(load(3));
  for (const std::uint32_t seed : {5u, 6u, 7u}) {
    game->reseed(seed, 0);
    ASSERT_FALSE(game->level_builder->pending.empty());
  }
  for (int id = 2; id <= 12; ++id) game->want_level(id);
  game->reseed(8, 1);
  for (int id = 2; id <= 12; ++id) game->want_level(id);
  EXPECT_FALSE(game->level_builder->pending.empty());
  game.reset();
}

// A worker's copy of a loaded game: the same world as the loaded one for every seed, laid on its
// own stack, builder, tables and levels.
TEST_F(SampleLoad, AWorkersCopyLaysTheSameWorldOnItsOwn) {
  GameData loaded = load(1);
  GameData copy = copy_for_worker(loaded);
  EXPECT_NE(copy.stack, loaded.stack);
  EXPECT_NE(copy.level_builder.get(), loaded.level_builder.get());
  EXPECT_NE(copy.level_builder->tables.get(), loaded.level_builder->tables.get());
  EXPECT_TRUE(copy.built_levels.empty());
  // Even the loaded pair lays everything again.
  EXPECT_TRUE(copy.relay_pending);
  for (const std::uint32_t seed : {1u, 7u, 2u}) {
    SCOPED_TRACE(seed);
    loaded.reseed(seed, 0);
    copy.reseed(seed, 0);
    EXPECT_EQ(town_units(copy), town_units(loaded));
    EXPECT_EQ(copy.act_layouts->act1, loaded.act_layouts->act1);
    EXPECT_EQ(copy.act_layouts->act3.placements, loaded.act_layouts->act3.placements);
    EXPECT_EQ(copy.hireling_looks.size(), loaded.hireling_looks.size());
    const Level* mine = copy.level(8);
    const Level* theirs = loaded.level(8);
    ASSERT_TRUE(mine != nullptr && theirs != nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(test::level_digest(*mine), test::level_digest(*theirs));
  }
  // The kept tile lists point into the copy's own tables.
  const auto& own = copy.level_builder->tables->tile_files;
  for (const auto& [id, files] : copy.act_layouts->level_type_files) {
    for (const Dt1* file : files) {
      if (file == nullptr) continue;
      EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&](const Dt1& d) { return &d == file; }))
          << "level " << id;
    }
  }
  EXPECT_FALSE(copy.act_layouts->level_type_files.empty());
}

TEST_F(SampleLoad, AWorkersCopySkipsTheNamesItsLoadFoundBad) {
  GameData probe = load(0);
  std::uint32_t east = 0;
  for (std::uint32_t seed = 2; seed < 2000 && east == 0; ++seed) {
    if (town_of(probe, seed) == 1) east = seed;
  }
  ASSERT_NE(east, 0u);
  const std::string town = kTownFolder + "townE1.ds1";
  const fs::path dir = changed("damagedtown", [&](test::SampleFiles& f) {
    std::vector<std::uint8_t> bytes;
    for (const test::MpqEntry& e : f.data) {
      if (e.name == town) bytes = e.bytes;
    }
    f.patch.push_back({town, bytes});
  });
  test::damage_mpq_entry(dir / "patch_k7.mpq", town);
  const auto count = [](const std::vector<std::string>& warnings, std::string_view text) {
    return std::count_if(warnings.begin(), warnings.end(),
                         [&](const std::string& w) { return w.find(text) != std::string::npos; });
  };
  // The load reads every preset map, the town's too, and warns once.
  Logged log;
  std::optional<GameData> loaded = load_logged(dir, 1, log);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(count(log.warnings, mpq::kNotReadAgain), 1);
  GameData copy = copy_for_worker(*loaded);
  for (GameData* game : {&copy, &*loaded}) {
    const Logged reseeded = logged([&] { game->reseed(east, 0); });
    EXPECT_EQ(count(reseeded.warnings, mpq::kNotReadAgain), 0);
    EXPECT_EQ(count(reseeded.warnings, "placeholder mode"), 1);
  }
  EXPECT_EQ(town_units(copy), town_units(*loaded));
}

TEST(Reseed, WithoutABuilderOrItsTablesNothingHappens) {
  GameData game;
  game.current_level->name = "kept";
  EXPECT_EQ(logged([&] { game.reseed(5, 1); }).info, std::vector<std::string>{});
  EXPECT_EQ(game.map_seed, 3u);
  EXPECT_EQ(game.difficulty, 0);
  game.level_builder = std::make_shared<GameData::LevelBuilder>();
  EXPECT_EQ(logged([&] { game.reseed(5, 1); }).info, std::vector<std::string>{});
  EXPECT_EQ(game.map_seed, 3u);
  EXPECT_EQ(game.current_level->name, "kept");
}

TEST(TownFile, ByTheActLayoutsTownValue) {
  struct Case {
    std::int32_t value;
    const char* file;
  };
  const Case kCases[] = {{-1, "townN1"}, {0, "townN1"}, {1, "townE1"},
                         {2, "townS1"},  {3, "townW1"}, {4, "townN1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(town_file(c.value), kTownFolder + c.file + ".ds1");
  }
}

// Over a range of seeds: two games moved to the same seed have equal towns, and a game moved to
// a seed equals one loaded with it (every 50th seed).
class SampleSeeds : public SampleLoad, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SampleSeeds, ReseedingEqualsLoading) {
  GameData a = load(0);
  GameData b = load(1);
  const std::uint32_t first = GetParam();
  for (std::uint32_t seed = first; seed < first + 250; ++seed) {
    SCOPED_TRACE(seed);
    a.reseed(seed, 0);
    b.reseed(seed, 0);
    const auto units = town_units(a);
    ASSERT_EQ(units, town_units(b));
    ASSERT_EQ(a.current_level->origin_x, b.current_level->origin_x);
    ASSERT_EQ(a.act_layouts->act1, b.act_layouts->act1);
    if (seed % 50 == 0) {
      const GameData fresh = load(seed);
      ASSERT_EQ(units, town_units(fresh));
      ASSERT_EQ(a.current_level->origin_y, fresh.current_level->origin_y);
      ASSERT_EQ(a.current_level->town_layout.size(), fresh.current_level->town_layout.size());
      ASSERT_EQ(a.act_layouts->act5, fresh.act_layouts->act5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleSeeds, ::testing::Values(0u, 250u, 500u, 750u));

}  // namespace
}  // namespace krv::game
