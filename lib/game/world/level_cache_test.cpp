// The level cache: which ids build, neighbour links, prefetching, failed builds, and records
// destroyed or moved while builds are pending.
#include "game/world/level_cache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/level/lay_rooms_again.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/town_layout.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/world/room_neighbourhood.hpp"
#include "support/log_capture.hpp"
#include "support/sample_install.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

namespace fs = std::filesystem;

class LevelCache : public test::SampleSuite {
 protected:
  static GameData world(std::uint32_t seed) { return test::make_town_world(folder(), seed); }
};

std::vector<std::int32_t> pending_ids(const GameData& game) {
  std::vector<std::int32_t> ids;
  for (const auto& [id, future] : game.level_builder->pending) ids.push_back(id);
  return ids;
}

std::unique_ptr<Level> level_at(std::int32_t id, std::int32_t x, std::int32_t y) {
  auto level = std::make_unique<Level>();
  level->id = id;
  level->origin_x = x;
  level->origin_y = y;
  return level;
}

struct LinkView {
  std::int32_t id;
  std::int32_t dx;
  std::int32_t dy;
  friend bool operator==(const LinkView&, const LinkView&) = default;
};

std::vector<LinkView> links_of(const Level& level) {
  std::vector<LinkView> out;
  for (const Level::LevelLink& l : level.links) out.push_back({l.level->id, l.dx, l.dy});
  return out;
}

TEST_F(LevelCache, TheTownAndIdsOutsideTheBuildableRangeStartNothing) {
  GameData game = world(3);
  EXPECT_EQ(game.level(1), game.current_level);
  for (const int id : {0, 1, 137, -1, 1000}) {
    SCOPED_TRACE(id);
    game.want_level(id);
    if (id != 1) {
      EXPECT_EQ(game.level(id), nullptr);
    }
  }
  EXPECT_TRUE(game.level_builder->pending.empty());
  EXPECT_TRUE(game.built_levels.empty());
}

TEST_F(LevelCache, TwoWantsStartOneBuildAndTheLevelComesFromIt) {
  GameData game = world(3);
  game.want_level(8);
  game.want_level(8);
  EXPECT_EQ(pending_ids(game), std::vector<std::int32_t>{8});
  Level* level = game.level(8);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->id, 8);
  EXPECT_TRUE(game.level_builder->pending.empty());
  // Built now: asked again it is the same level, and no build starts.
  game.want_level(8);
  EXPECT_EQ(game.level(8), level);
  EXPECT_TRUE(game.level_builder->pending.empty());
}

TEST_F(LevelCache, WithoutABuilderOrItsTablesNothingBuilds) {
  GameData bare;
  EXPECT_EQ(bare.level(8), nullptr);
  EXPECT_TRUE(bare.built_levels.empty());
  GameData game = world(3);
  game.level_builder->tables.reset();
  game.want_level(8);
  EXPECT_EQ(game.level(8), nullptr);
  EXPECT_TRUE(game.level_builder->pending.empty());
  EXPECT_TRUE(game.built_levels.empty());
}

TEST_F(LevelCache, AFailedReopeningWarnsOnceThenTheLevelIsNullAtOnce) {
  test::TempDir dir;
  test::write_sample_install(dir.path());
  GameData game = test::make_world(dir.path(), 6);
  fs::remove(dir.path() / "k7char.mpq");
  test::LogCapture log;
  EXPECT_EQ(game.level(8), nullptr);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("[WARNING] level 8: MPQ open failed: ", 0), 0u) << lines[0];
  log.clear();
  EXPECT_EQ(game.level(8), nullptr);
  game.want_level(8);
  EXPECT_TRUE(game.level_builder->pending.empty());
  EXPECT_TRUE(log.lines().empty());
  ASSERT_TRUE(game.built_levels.contains(8));
  EXPECT_EQ(game.built_levels.at(8), nullptr);
}

TEST(TakeBuiltLevel, AFutureWithoutStateIsAWarningAndNull) {
  test::LogCapture log;
  std::future<std::unique_ptr<Level>> none;
  EXPECT_EQ(take_built_level(none, 12), nullptr);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("[WARNING] level 12: ", 0), 0u) << lines[0];
}

TEST(AdoptLevel, NeighboursLinkBothWaysWithNegatedOffsetsTheTownFirst) {
  GameData game;
  game.current_level->id = 1;
  game.current_level->map = Ds1::blank(20, 8, 1, 1);
  // Act 1: the town, levels 2 and 3 placed; level 8 is not.
  game.act_layouts->act1 = {ActPlacement{1, 0, 0, 20, 8}, ActPlacement{2, 20, 0, 30, 30},
                            ActPlacement{3, 20, 30, 30, 30}};
  auto second = level_at(2, 20, 0);
  Level* two = second.get();
  adopt_level(game, 2, second);
  auto third = level_at(3, 20, 30);
  Level* three = third.get();
  adopt_level(game, 3, third);
  auto eighth = level_at(8, 100, 100);
  adopt_level(game, 8, eighth);

  EXPECT_EQ(links_of(*two), (std::vector<LinkView>{{1, -20, 0}, {3, 0, 30}}));
  EXPECT_EQ(links_of(*three), (std::vector<LinkView>{{1, -20, -30}, {2, 0, -30}}));
  EXPECT_EQ(links_of(*game.current_level), (std::vector<LinkView>{{2, 20, 0}, {3, 20, 30}}));
  ASSERT_NE(game.built_levels.at(8), nullptr);
  EXPECT_TRUE(game.built_levels.at(8)->links.empty());
  EXPECT_EQ(game.level(2), two);

  // A failed build is an empty entry: the id counts as built.
  std::unique_ptr<Level> none;
  adopt_level(game, 9, none);
  ASSERT_TRUE(game.built_levels.contains(9));
  EXPECT_EQ(game.level(9), nullptr);

  // A replaced level takes its links with it.
  auto again = level_at(3, 20, 30);
  adopt_level(game, 3, again);
  EXPECT_EQ(links_of(*two), (std::vector<LinkView>{{1, -20, 0}, {3, 0, 30}}));
  EXPECT_EQ(two->links[1].level, game.built_levels.at(3).get());
  EXPECT_EQ(links_of(*game.current_level), (std::vector<LinkView>{{2, 20, 0}, {3, 20, 30}}));
}

TEST(AdoptLevel, ATownWithoutAMapIsNotLinked) {
  GameData game;
  game.current_level->id = 1;
  game.act_layouts->act1 = {ActPlacement{1, 0, 0, 20, 8}, ActPlacement{2, 20, 0, 30, 30}};
  auto second = level_at(2, 20, 0);
  adopt_level(game, 2, second);
  EXPECT_TRUE(game.built_levels.at(2)->links.empty());
  EXPECT_TRUE(game.current_level->links.empty());
}

TEST_F(LevelCache, WalkNeighboursReadsTheBordersWithoutAWarp) {
  GameData game = world(3);
  GameData::LevelBuilder& builder = *game.level_builder;
  builder.levels = rules::TextTable(
      "Name\tId\tVis0\tWarp0\tvis1\twarp1\tVis2\tWarp2\tVis3\tWarp3\n"
      "a\t20\t21\t-1\t22\t-1\t23\t4\t0\t-1\n"
      "b\t21\t-5\t-1\t20\t\t\t\t\t\n",
      false);
  EXPECT_EQ(walk_neighbours(game, 20), (std::vector<int>{21, 22}));
  EXPECT_TRUE(walk_neighbours(game, 21).empty());  // a missing Warp reads 0
  EXPECT_TRUE(walk_neighbours(game, 30).empty());
  EXPECT_TRUE(walk_neighbours(GameData(), 20).empty());
}

TEST_F(LevelCache, PlacementsTouchingAtACornerPrefetchEachOther) {
  struct Case {
    const char* name;
    ActPlacement other;
    bool wanted;
  };
  const Case kCases[] = {
      {"corner", {9, 30, 20, 10, 10}, true},
      {"edge", {9, 30, 5, 10, 10}, true},
      {"overlap", {9, 25, 15, 10, 10}, true},
      {"one tile off the corner", {9, 31, 21, 10, 10}, false},
      {"one tile right", {9, 31, 0, 10, 10}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game = world(3);
    game.act_layouts->act1 = {ActPlacement{8, 10, 10, 20, 10}, c.other};
    Level eight;
    eight.id = 8;
    prefetch_neighbour_levels(game, eight);
    Level nine;
    nine.id = 9;
    GameData game2 = world(3);
    game2.act_layouts->act1 = game.act_layouts->act1;
    prefetch_neighbour_levels(game2, nine);
    if (c.wanted) {
      EXPECT_EQ(pending_ids(game), std::vector<std::int32_t>{9});
      EXPECT_EQ(pending_ids(game2), std::vector<std::int32_t>{8});
    } else {
      EXPECT_TRUE(game.level_builder->pending.empty());
      EXPECT_TRUE(game2.level_builder->pending.empty());
    }
  }
}

TEST_F(LevelCache, PrefetchWantsWarpTargetsAndBordersInOrder) {
  GameData game = world(3);
  game.level_builder->levels = rules::TextTable(
      "Name\tId\tVis0\tWarp0\tVis1\tWarp1\n"
      "a\t20\t21\t-1\t22\t3\n",
      false);
  Level level;
  level.id = 20;
  LevelWarp w;
  w.target = 30;
  level.warps = {w};
  w.target = 137;  // not buildable
  level.warps.push_back(w);
  prefetch_neighbour_levels(game, level);
  EXPECT_EQ(pending_ids(game), (std::vector<std::int32_t>{21, 30}));
}

TEST_F(LevelCache, CollectTakesTheEndedBuildsWithoutWaiting) {
  GameData game = world(5);
  for (const int id : {8, 9, 10}) game.want_level(id);
  wait_for_pending_builds(game);
  collect_built_levels(game);
  EXPECT_TRUE(game.level_builder->pending.empty());
  for (const int id : {8, 9, 10}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(game.built_levels.contains(id));
    EXPECT_NE(game.built_levels.at(id), nullptr);
  }
  collect_built_levels(game);
  GameData bare;
  collect_built_levels(bare);
}

TEST_F(LevelCache, DestroyingOrMovingARecordWithBuildsPendingWaitsForThem) {
  {
    GameData game = world(7);
    for (int id = 8; id < 18; ++id) game.want_level(id);
    EXPECT_EQ(game.level_builder->pending.size(), 10u);
  }
  GameData source = world(7);
  for (int id = 8; id < 18; ++id) source.want_level(id);
  GameData moved(std::move(source));
  EXPECT_EQ(source.level_builder, nullptr);
  for (const auto& [id, future] : moved.level_builder->pending) {
    SCOPED_TRACE(id);
    EXPECT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  }
  Level* level = moved.level(12);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->id, 12);
}

TEST_F(LevelCache, AnActBuiltIdByIdOrAllAtOnceGivesEqualLevels) {
  for (const std::uint32_t seed : {0u, 11u}) {
    SCOPED_TRACE(seed);
    GameData one_by_one = world(seed);
    GameData all_at_once = world(seed);
    for (int id = 2; id < 40; ++id) all_at_once.want_level(id);
    for (int id = 2; id < 40; ++id) {
      SCOPED_TRACE(id);
      const Level* a = one_by_one.level(id);
      const Level* b = all_at_once.level(id);
      ASSERT_EQ(a == nullptr, b == nullptr);
      if (a != nullptr) {
        EXPECT_EQ(test::level_digest(*a), test::level_digest(*b));
      }
    }
  }
}

// The main thread's work while builds run on workers: laying rooms again reads the builder's
// tables without its mutex, the town's queries only try it.
TEST_F(LevelCache, MainThreadWorkWhileBuildsRun) {
  GameData game = world(13);
  lay_town(game, *game.level_builder->tables, {});
  Level* hall = game.level(38);
  ASSERT_NE(hall, nullptr);
  Spawning spawning;
  Level& town = *game.current_level;
  spawning.state_of(town).active_rooms = {4, 1};
  spawning.state_of(*hall).active_rooms = {0};
  spawning.active_rooms = {RoomRef::of(town, 4), RoomRef::of(*hall, 0)};
  hall->links.push_back({&town, town.origin_x - hall->origin_x, town.origin_y - hall->origin_y});

  for (int id = 2; id < 40; ++id) game.want_level(id);
  std::vector<std::uint64_t> order(hall->layout.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  hall->lay_rooms_again(order, &game, &spawning);
  town.lay_rooms_again({4, 1}, &game, &spawning);
  EXPECT_EQ(town.relaid_count, 1);
  for (int pass = 0; pass < 20; ++pass) {
    (void)try_town_room_seeds(game, {0, 3});
    (void)try_town_preset(game);
    Spawning::LevelState state;
    state.active_rooms = {static_cast<std::uint64_t>(pass)};
    (void)seed_room_rngs(game, town, state);
    collect_built_levels(game);
  }
  EXPECT_EQ(hall->relaid_count, 1);
  // Neighbour queries take the builds they need.
  (void)room_neighbourhood(game, *hall, 0);
  for (int id = 2; id < 40; ++id) (void)game.level(id);
  EXPECT_TRUE(game.level_builder->pending.empty());
}

}  // namespace
}  // namespace krv::game
