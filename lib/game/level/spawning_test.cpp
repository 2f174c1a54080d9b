#include "game/level/spawning.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/data/game_data.hpp"
#include "support/game_rows.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

GameData spawn_game(std::size_t levels) {
  GameData game;
  game.mon_stats.resize(6);
  for (std::size_t i = 0; i < game.mon_stats.size(); ++i) {
    game.mon_stats[i].is_spawn = true;
    game.mon_stats[i].rarity = static_cast<std::int32_t>(i + 1);
  }
  game.level_monsters.resize(levels);
  for (LevelMonsters& d : game.level_monsters) {
    d.num_mon = 2;
    d.mon = {1, 2, 3};
    d.nmon = {4, 5};
  }
  game.super_uniques.resize(200);
  return game;
}

TEST(MakeSpawning, Generators) {
  struct Case {
    const char* name;
    std::uint32_t seed;
  };
  const Case kCases[] = {{"seed 0", 0}, {"seed 3", 3}, {"seed 0xFFFFFFFF", 0xFFFFFFFFu}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game = spawn_game(1);
    game.map_seed = c.seed;
    const Spawning s = make_spawning(game, 0);
    rules::Rng g(c.seed);
    g.next();
    EXPECT_EQ(s.object_rng, rules::Rng(g.next()));
    EXPECT_EQ(s.extra_rngs[0], rules::Rng(g.next()));
    EXPECT_EQ(s.extra_rngs[1], rules::Rng(g.next()));
    EXPECT_EQ(s.rng, g);
    // One density record: no list and no draw from L.
    ASSERT_EQ(s.spawn_lists.size(), 1u);
    EXPECT_EQ(s.spawn_lists[0], SpawnList{});
  }
  // Map seed 0: the first draw is 666.
  EXPECT_EQ(rules::Rng(0).next(), 666u);
}

TEST(MakeSpawning, DifficultyIsClamped) {
  struct Case {
    std::int32_t given;
    std::int32_t want;
  };
  const Case kCases[] = {{5, 2}, {-1, 0}, {1, 1}, {2, 2}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    const GameData game = spawn_game(3);
    const Spawning s = make_spawning(game, c.given);
    EXPECT_EQ(s.difficulty, c.want);
    // Nightmare and hell draw from the nmon list.
    for (const SpawnList::Entry& e : s.spawn_lists[1].entries) EXPECT_EQ(e.cls >= 4, c.want > 0);
  }
}

TEST(MakeSpawning, OneListGeneratorRunsThroughTheLevelsInIdOrder) {
  GameData game = spawn_game(4);
  game.map_seed = 1234;
  const Spawning s = make_spawning(game, 0);
  rules::Rng lists(rules::Rng(1234).next());
  ASSERT_EQ(s.spawn_lists.size(), 4u);
  EXPECT_EQ(s.spawn_lists[0], SpawnList{});
  for (std::size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.spawn_lists[i], make_spawn_list(game.mon_stats, game.level_monsters[i], 0, lists));
  }
  EXPECT_EQ(s.placed_superuniques.size(), 200u);
  EXPECT_EQ(make_spawning(game, 0).spawn_lists, s.spawn_lists);
}

TEST(MakeSpawning, ListsOfTheLevelsRows) {
  // The Levels cells name MonStats ids; an unknown id is left out of the level's list.
  test::GameRows rows;
  for (const char* id : {"zero", "bat", "rat", "imp"}) {
    MonStatsRow r;
    r.id = id;
    r.is_spawn = true;
    r.rarity = 1;
    rows.mon_stats.push_back(r);
  }
  rows.levels = test::make_tsv(
      {"Name", "Id", "NumMon", "mon1", "mon2", "mon3", "MonLvl1Ex"},
      {{"Town", "1", "0", "", "", "", "1"}, {"Moor", "2", "3", "bat", "nobody", "imp", "4"}});
  const GameData game = test::game_data_with(rows);
  ASSERT_EQ(game.level_monsters.size(), 3u);
  EXPECT_EQ(game.level_monsters[2].mon, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(game.level_monster_levels[2].mon_lvl1_ex, 4);
  const Spawning s = make_spawning(game, 0);
  ASSERT_EQ(s.spawn_lists.size(), 3u);
  std::vector<std::int32_t> classes;
  for (const SpawnList::Entry& e : s.spawn_lists[2].entries) classes.push_back(e.cls);
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<std::int32_t>{1, 3}));
}

TEST(BumpCellCounter, ReleasedInTheEleventhPassNotNear) {
  Spawning::LevelState state;
  state.active_mask = {false, true, true};
  state.active_rooms = {2, 1, 2};
  state.relaid_rooms = {1, 2};
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(state.bump_cell_counter(1, false)) << i;
  EXPECT_EQ(state.idle_counts, (std::vector<std::uint8_t>{0, 10, 0}));
  EXPECT_TRUE(state.active_mask[1]);
  EXPECT_FALSE(state.bump_cell_counter(1, true));
  EXPECT_EQ(state.idle_counts[1], 0);
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(state.bump_cell_counter(2, false)) << i;
  EXPECT_TRUE(state.bump_cell_counter(2, false));
  EXPECT_FALSE(state.active_mask[2]);
  EXPECT_EQ(state.active_rooms, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(state.relaid_rooms, (std::vector<std::uint64_t>{1}));

  struct Case {
    const char* name;
    std::uint64_t room;
  };
  // clang-format off
  const Case kCases[] = {{"inactive room", 0}, {"released room", 2}, {"past the mask", 3},
                         {"far past", ~std::uint64_t{0}}};
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(state.bump_cell_counter(c.room, false));
  }
}

TEST(BumpCellCounter, CountsStayAt255) {
  Spawning::LevelState state;
  state.active_mask = {true};
  state.idle_counts = {255};
  EXPECT_TRUE(state.bump_cell_counter(0, false));
  EXPECT_EQ(state.idle_counts[0], 255);
}

}  // namespace
}  // namespace krv::game
