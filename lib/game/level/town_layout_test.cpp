// The town's rooms on the sample: laying them in an order, the try-lock queries, the town's room
// seeds and their generators in a spawning state.
#include "game/level/town_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "game/level/level_builder.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/rooms.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/room_tiles.hpp"
#include "game/vore/warps.hpp"
#include "support/held_mutex.hpp"
#include "support/sample_install.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

namespace fs = std::filesystem;

class SampleTown : public test::SampleSuite {
 protected:
  static GameData world(std::uint32_t seed) { return test::make_town_world(folder(), seed); }
};

const LevelTables& tables_of(const GameData& game) { return *game.level_builder->tables; }

TEST_F(SampleTown, RoomsLaidInTheCallersOrder) {
  GameData game = world(5);
  const Level& town = *game.current_level;
  const std::uint64_t n = room_rects(town).size();
  ASSERT_EQ(n, 35u);  // 56 x 40 tiles in 8 x 8 blocks
  std::vector<std::uint64_t> rest(n);
  std::iota(rest.begin(), rest.end(), 0);
  struct Case {
    const char* name;
    std::vector<std::size_t> order;
    std::vector<std::uint64_t> head;  // the stamped order starts so; empty: the order is empty
  };
  const Case kCases[] = {
      {"the first room first", {0}, {n - 1}},
      {"repeats and positions past the rooms ignored", {2, 2, 35, 0}, {n - 3, n - 1}},
      {"no order", {}, {}},
      {"only positions past the rooms", {35, 99}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    lay_town(game, tables_of(game), c.order);
    ASSERT_EQ(town.town_layout.size(), n);
    if (c.head.empty()) {
      EXPECT_TRUE(town.room_order.empty());
    } else {
      ASSERT_EQ(town.room_order.size(), n);
      EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), town.room_order.begin()));
      // The rest follow ascending.
      EXPECT_TRUE(
          std::is_sorted(town.room_order.begin() + static_cast<std::ptrdiff_t>(c.head.size()),
                         town.room_order.end()));
    }
    EXPECT_EQ(town.room_order_count, 0u);
    EXPECT_EQ(town.tables, &tables_of(game));
    EXPECT_EQ(town.tile_files, game.act_layouts->level_type_files.at(1));
    EXPECT_EQ(town.room_flags.size(), n);
    EXPECT_EQ(town.collision.size(),
              static_cast<std::size_t>(town.width() * 5 * town.height() * 5));
    EXPECT_EQ(town.picked.size(), static_cast<std::size_t>(town.width() * town.height()));
    for (const LayoutRoom& r : town.town_layout) {
      EXPECT_EQ(r.kind, kPresetRoom);
      EXPECT_TRUE(r.has_units);
    }
  }
  // The town's own layout stays empty: the rooms are kept apart from it.
  EXPECT_TRUE(town.layout.empty());
  const VisWarp vis = read_vis_warp(tables_of(game).levels, game.act_layouts->act1, 1, false);
  EXPECT_EQ(town.vis, vis.vis);
  EXPECT_EQ(town.warp_ids, vis.warp);
}

TEST_F(SampleTown, RoomsTakeTheSeedsOfThePresetRoomsAtTheirPlaces) {
  GameData game = world(9);
  lay_town(game, tables_of(game), {});
  const LevelLayout preset = town_preset_layout(game, tables_of(game));
  ASSERT_FALSE(preset.empty());
  std::size_t matched = 0;
  for (const LayoutRoom& r : game.current_level->town_layout) {
    for (const LayoutRoom& p : preset) {
      if (p.x != r.x || p.y != r.y) continue;
      EXPECT_EQ(r.seed, p.seed);
      EXPECT_EQ(r.seed_high, p.seed_high);
      ++matched;
    }
  }
  EXPECT_GT(matched, 0u);
}

TEST_F(SampleTown, TownsThatStayAlone) {
  struct Case {
    const char* name;
    void (*change)(GameData&);
  };
  const Case kCases[] = {
      {"no map", [](GameData& g) { g.current_level->map = Ds1(); }},
      {"no tile slots for its id", [](GameData& g) { g.act_layouts->level_type_files.erase(1); }},
      {"a tile set short", [](GameData& g) { g.current_level->tile_sets.pop_back(); }},
      {"no LvlPrest definition",
       [](GameData& g) {
         std::erase_if(g.level_builder->tables->prest_defs,
                       [](const auto& d) { return d.second.level_id == 1; });
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game = world(5);
    c.change(game);
    lay_town(game, tables_of(game), {0});
    const Level& town = *game.current_level;
    EXPECT_TRUE(town.town_layout.empty());
    EXPECT_TRUE(town.collision.empty());
    EXPECT_TRUE(town.room_flags.empty());
    EXPECT_EQ(town.tables, nullptr);
  }
}

TEST_F(SampleTown, TryLockQueriesWhileABuildHoldsTheMutexAndWithoutABuilder) {
  GameData game = world(5);
  {
    const test::HeldMutex held(game.level_builder->mutex);
    EXPECT_FALSE(try_town_room_seeds(game, {0}).has_value());
    EXPECT_FALSE(try_town_preset(game).has_value());
  }
  const auto seeds = try_town_room_seeds(game, {0});
  ASSERT_TRUE(seeds.has_value());
  EXPECT_EQ(seeds->size(), 35u);
  const auto preset = try_town_preset(game);
  ASSERT_TRUE(preset.has_value());
  EXPECT_EQ(*preset, town_preset_layout(game, tables_of(game)));

  game.level_builder->tables.reset();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const auto no_seeds = try_town_room_seeds(game, {0});
    ASSERT_TRUE(no_seeds.has_value());
    EXPECT_TRUE(no_seeds->empty());
    const auto no_preset = try_town_preset(game);
    ASSERT_TRUE(no_preset.has_value());
    EXPECT_TRUE(no_preset->empty());
    game.level_builder = nullptr;
  }
}

TEST_F(SampleTown, RoomSeedsOfFourRoomsLaidInTheCallersOrder) {
  GameData game = world(5);
  Level& town = *game.current_level;
  town.map = Ds1::blank(16, 16, 1, 1);
  const LevelTables& tables = tables_of(game);
  const LevelLayout preset = town_preset_layout(game, tables);
  LevelLayout rooms = town_layout_from_rects(game, town, tables);
  ASSERT_EQ(rooms.size(), 4u);
  copy_room_seeds(rooms, preset);
  // {0} lays room 3 first, then 0, 1 and 2, and one step merges with the neighbours.
  std::vector<std::string> warnings;
  const std::vector<LevelRoom> laid =
      fill_room_tiles(rooms, {}, tables, level_type_files_of(game, town), 1,
                      read_lvlwarp(tables, 1), warnings, {3, 0, 1, 2}, {}, 1, {});
  std::vector<std::uint32_t> expected(4, 0);
  for (const LevelRoom& r : laid) expected[*layout_index_of(rooms, r)] = r.seed;
  EXPECT_EQ(town_room_seeds(game, town, tables, preset, {0}), expected);
  // Repeats and indices past the rooms change nothing and do not count.
  EXPECT_EQ(town_room_seeds(game, town, tables, preset, {0, 0, 4, 9}), expected);

  const std::vector<LevelRoom> listed = town_rooms(game, town, tables);
  ASSERT_EQ(listed.size(), 4u);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed[i].x, rooms[i].x);  // layout order
    EXPECT_EQ(listed[i].y, rooms[i].y);
    EXPECT_EQ(listed[i].layout_room, nullptr);
  }
}

TEST_F(SampleTown, LayoutOfALevelWithRoomsOrWithoutADefinitionIsEmpty) {
  GameData game = world(5);
  Level level;
  level.id = 1;
  level.map = Ds1::blank(16, 16, 1, 1);
  EXPECT_EQ(town_layout_from_rects(game, level, tables_of(game)).size(), 4u);
  level.id = 77;  // no LvlPrest definition
  EXPECT_TRUE(town_layout_from_rects(game, level, tables_of(game)).empty());
  level.id = 1;
  level.layout = {LayoutRoom{}};
  EXPECT_TRUE(town_layout_from_rects(game, level, tables_of(game)).empty());
}

TEST(TownLayoutFromRects, TheLowestNonZeroDefWhateverTheMapOrder) {
  GameData game;
  game.act_layouts->act1_town = 3;
  game.act_layouts->act2_town = -1;
  Level level;
  level.map = Ds1::blank(9, 9, 1, 1);
  level.origin_x = 100;
  LevelTables tables;
  struct Case {
    const char* name;
    std::int32_t level_id;
    std::vector<std::int32_t> defs;
    std::int32_t def;
    std::int32_t file;
  };
  const Case kCases[] = {
      {"a zero Def gives way", 1, {0, 5, 9}, 5, 3},
      {"negative Defs are lower", 40, {7, -2}, -2, -1},
      {"only Def 0: no rooms", 5, {0}, 0, 0},
      {"another level", 5, {12, 11}, 11, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    tables.prest_defs.clear();
    for (const std::int32_t d : c.defs) {
      LvlPrestDef def;
      def.level_id = c.level_id;
      tables.prest_defs[d] = def;
    }
    level.id = c.level_id;
    const LevelLayout rooms = town_layout_from_rects(game, level, tables);
    if (c.def == 0) {
      EXPECT_TRUE(rooms.empty());
      continue;
    }
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].def, c.def);
    EXPECT_EQ(rooms[0].file, c.file);
    EXPECT_EQ(rooms[0].x, 0);  // level tiles
    EXPECT_EQ(rooms[0].width, 8);
    EXPECT_EQ(rooms[0].seed, 0u);
    EXPECT_EQ(rooms[0].seed_high, 666u);
  }
}

TEST(CopyRoomSeeds, TheLastSourceRoomAtThePlaceWins) {
  LevelLayout rooms(2);
  rooms[1].x = 8;
  LevelLayout source(3);
  source[0].seed = 10;
  source[0].seed_high = 11;
  source[1].seed = 20;
  source[1].seed_high = 21;
  source[2].x = 16;
  source[2].seed = 30;
  copy_room_seeds(rooms, source);
  EXPECT_EQ(rooms[0].seed, 20u);
  EXPECT_EQ(rooms[0].seed_high, 21u);
  EXPECT_EQ(rooms[1].seed, 0u);
  EXPECT_EQ(rooms[1].seed_high, 666u);
}

TEST_F(SampleTown, SeedRoomRngsOncePerRoomAndNotWhileBusy) {
  GameData game = world(5);
  const Level& town = *game.current_level;
  const auto seeds = try_town_room_seeds(game, {4, 2});
  ASSERT_TRUE(seeds.has_value());

  Spawning::LevelState state;
  state.active_rooms = {4, 2};
  {
    const test::HeldMutex held(game.level_builder->mutex);
    EXPECT_FALSE(seed_room_rngs(game, town, state));
    EXPECT_TRUE(state.room_rngs.empty());
    EXPECT_TRUE(state.seeded_rooms.empty());
  }
  ASSERT_TRUE(seed_room_rngs(game, town, state));
  ASSERT_EQ(state.room_rngs.size(), 35u);
  for (std::size_t i = 0; i < 35; ++i) EXPECT_EQ(state.room_rngs[i], rules::Rng((*seeds)[i]));
  ASSERT_EQ(state.seeded_rooms.size(), 35u);
  for (std::size_t i = 0; i < 35; ++i) EXPECT_EQ(state.seeded_rooms[i], i == 2 || i == 4) << i;

  // All active rooms seeded: no question to the builder, even while it is busy.
  {
    const test::HeldMutex held(game.level_builder->mutex);
    EXPECT_TRUE(seed_room_rngs(game, town, state));
  }
  // A newly active room is seeded from the new order; the seeded ones keep theirs.
  state.room_rngs[4] = rules::Rng(77);
  state.active_rooms = {4, 2, 30, 99};
  const auto later = try_town_room_seeds(game, state.active_rooms);
  ASSERT_TRUE(seed_room_rngs(game, town, state));
  EXPECT_EQ(state.room_rngs[4], rules::Rng(77));
  EXPECT_EQ(state.room_rngs[30], rules::Rng((*later)[30]));
  EXPECT_TRUE(state.seeded_rooms[30]);

  // A level with room records has its own generators.
  Level maze;
  maze.layout = {LayoutRoom{}};
  Spawning::LevelState other;
  other.active_rooms = {0};
  const test::HeldMutex held(game.level_builder->mutex);
  EXPECT_TRUE(seed_room_rngs(game, maze, other));
  EXPECT_TRUE(other.room_rngs.empty());
}

}  // namespace
}  // namespace krv::game
