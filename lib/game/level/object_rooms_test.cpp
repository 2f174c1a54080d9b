#include "game/level/object_rooms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "game/level/level_builder.hpp"
#include "support/ascii_level.hpp"
#include "support/game_rows.hpp"
#include "support/rng_steps.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

test::AsciiLevel open_level() { return test::floor_level(2, 2); }

TEST(ObjectRoomsFor, MadeOnceWithoutALevelsRow) {
  GameData game;
  Spawning spawning = make_spawning(game, 1);
  test::AsciiLevel a = open_level();
  test::add_room(a.level, 0, 0, 1, 2);
  test::add_room(a.level, 1, 0, 1, 2, 0x800000);
  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  ASSERT_NE(rooms, nullptr);
  EXPECT_EQ(object_rooms_for(game, spawning, a.level), rooms);
  EXPECT_EQ(rooms->width, 10);
  EXPECT_EQ(rooms->height, 10);
  EXPECT_EQ(rooms->grid.size(), 100u);
  EXPECT_EQ(rooms->themes, 0);
  EXPECT_EQ(rooms->warp_dist, 2025);
  EXPECT_EQ(rooms->eligible_rooms, kMax);
  EXPECT_EQ(rooms->monster_rooms, 1);
  EXPECT_EQ(rooms->difficulty, 1);
  // The tile (width / 2 - 2, height / 2 - 2) = (-1, -1) lies in no room.
  EXPECT_TRUE(rooms->warp_points.empty());
  const Spawning::LevelState& state = *spawning.find_state(a.level);
  EXPECT_EQ(state.room_objects.size(), 2u);
  EXPECT_EQ(state.room_rngs.size(), 2u);
  EXPECT_EQ(state.room_seeds.size(), 2u);
  EXPECT_EQ(rooms->spawns, &state.spawns);
}

TEST(ObjectRoomsFor, RepeatedVisSlotsAreDroppedUnlessAWarpCarriesThem) {
  struct Case {
    const char* name;
    std::int32_t warp_index;  // -1: the level has no warp
    std::vector<ObjectRooms::Point> want;
  };
  // Room 0 has the flag of slot 0, room 1 that of slot 3; both name level 7.
  const Case kCases[] = {
      {"no warp: both dropped", -1, {}},
      {"warp of slot 0 keeps slot 0", 0, {{0, 5}}},
      {"warp of slot 3 keeps slot 3", 3, {{5, 5}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game;
    game.level_builder = std::make_shared<GameData::LevelBuilder>();
    game.level_builder->levels = rules::TextTable(
        "Name\tID\tThemes\tWarpDist\tVis0\tWarp0\tVis3\tWarp3\nx\t4\t3\t100\t7\t1\t7\t2\n", true);
    Spawning spawning = make_spawning(game, 0);
    test::AsciiLevel a = open_level();
    a.level.id = 4;
    test::add_room(a.level, 0, 0, 1, 2, 1u << 4);
    test::add_room(a.level, 1, 0, 1, 2, 1u << 7);
    if (c.warp_index >= 0) a.level.warps.push_back(LevelWarp{.index = c.warp_index});
    ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
    EXPECT_EQ(rooms->themes, 3);
    EXPECT_EQ(rooms->warp_dist, 100);
    EXPECT_EQ(rooms->warp_points, c.want);
  }
}

TEST(ObjectRoomsCells, InactiveTilesAndTheNeighbourGrid) {
  GameData game;
  Spawning spawning = make_spawning(game, 0);
  test::AsciiLevel a = open_level();
  a.level.collision[0] = 0x0001;
  a.level.collision[7] = 0x0004;
  test::add_room(a.level, 0, 0, 1, 2);
  test::add_room(a.level, 1, 0, 1, 2);
  a.level.origin_x = 8;
  test::AsciiLevel b = open_level();
  b.level.id = 1;
  b.level.collision[9] = 0x0010;  // x = 9 of b lies at x = 9 - 40 of a
  test::add_room(b.level, 0, 0, 2, 2);
  game.current_level = &a.level;
  auto held = std::make_unique<Level>(std::move(b.level));
  Level& bl = *held;
  game.built_levels[1] = std::move(held);

  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  ObjectRooms* other = object_rooms_for(game, spawning, bl);
  // Before any marking every cell reads 39.
  EXPECT_EQ(rooms->own_cell(0, 0), kInactiveCell);
  spawning.state_of(a.level).active_rooms = {0};
  spawning.state_of(bl).active_rooms = {0};
  rooms->collect_neighbours(spawning);
  ASSERT_EQ(rooms->neighbours.size(), 1u);
  EXPECT_EQ(rooms->neighbours[0], other);
  struct Case {
    const char* name;
    std::int32_t x, y;
    std::uint16_t want;
  };
  const Case kCases[] = {
      {"own cell", 0, 0, 0x0001},
      {"inactive room over a collision value", 7, 0, kInactiveCell},
      {"neighbour 8 tiles left", -31, 0, 0x0010},
      {"nobody's point", 0, -1, kInactiveCell},
      {"past the grid", 10, 0, kInactiveCell},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rooms->cell_at(c.x, c.y), c.want);
  }
  EXPECT_EQ(rooms->own_cell(-1, 0), kInactiveCell);
  EXPECT_EQ(rooms->own_cell(0, 50), kInactiveCell);

  // A key whose level is gone is skipped.
  game.built_levels.clear();
  rooms->collect_neighbours(spawning);
  EXPECT_TRUE(rooms->neighbours.empty());
}

TEST(ObjectRoomsCells, ActiveTilesFollowTheActiveRoomsAsTheyChange) {
  GameData game;
  Spawning spawning = make_spawning(game, 0);
  test::AsciiLevel a = test::floor_level(4, 1);
  for (int x = 0; x < 4; ++x) test::add_room(a.level, x, 0, 1, 1);
  game.current_level = &a.level;
  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  struct Case {
    const char* name;
    std::vector<std::uint64_t> active;
  };
  // Rooms join one at a time, are released, come back, and name rooms the level lacks.
  const Case kCases[] = {
      {"one room", {0}},
      {"a second", {0, 2}},
      {"a third", {0, 2, 3}},
      {"the first released", {2, 3}},
      {"back at the end", {2, 3, 0}},
      {"past the rooms", {2, 3, 0, 9}},
      {"after a room past the rooms", {2, 3, 0, 9, 1}},
      {"none", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    spawning.state_of(a.level).active_rooms = c.active;
    rooms->collect_neighbours(spawning);
    for (std::uint64_t room = 0; room < 4; ++room) {
      const bool active = std::find(c.active.begin(), c.active.end(), room) != c.active.end();
      EXPECT_EQ(rooms->own_cell(static_cast<std::int32_t>(room) * 5 + 2, 2) != kInactiveCell,
                active)
          << "room " << room;
    }
  }
}

TEST(ObjectRoomsCells, AreasFootprintsAndStamps) {
  GameData game;
  Spawning spawning = make_spawning(game, 0);
  test::AsciiLevel a = open_level();
  test::add_room(a.level, 0, 0, 2, 2);
  game.current_level = &a.level;
  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  spawning.state_of(a.level).active_rooms = {0};
  rooms->collect_neighbours(spawning);

  rooms->stamp_rect(4, 4, 1, 1, 0x0100, false);
  struct Case {
    const char* name;
    std::int32_t x, y, w, h;
    bool want;
  };
  const Case kCases[] = {
      {"one cell on it", 4, 4, 1, 1, true},          {"one cell beside it", 5, 4, 1, 1, false},
      {"2 x 1 reads x - 1 and x", 5, 4, 2, 1, true}, {"2 x 1 to the left of it", 4, 4, 2, 1, true},
      {"2 x 1 reading 5 and 6", 6, 4, 2, 1, false},  {"an area over the edge", 0, 0, 3, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rooms->area_blocked(c.x, c.y, c.w, c.h, 0x0100), c.want);
  }
  EXPECT_TRUE(rooms->footprint_blocked(4, 5, 2, 0x0100));
  EXPECT_FALSE(rooms->footprint_blocked(5, 5, 2, 0x0100));
  rooms->stamp_rect(4, 4, 1, 1, 0x0100, true);
  EXPECT_FALSE(rooms->area_blocked(4, 4, 1, 1, 0x0100));

  // At the edge only cells inside the grid change.
  rooms->stamp_rect(0, 0, 3, 3, 0x0400, false);
  EXPECT_EQ(rooms->grid[0], 0x0400);
  EXPECT_EQ(rooms->grid[1], 0x0400);
  EXPECT_EQ(rooms->grid[2], 0);
  EXPECT_EQ(rooms->grid[10], 0x0400);
  // The plus of size 2.
  rooms->stamp_footprint(5, 5, 2, 0x1000, false);
  std::int32_t plus = 0;
  for (const std::uint16_t v : rooms->grid) plus += (v & 0x1000) != 0;
  EXPECT_EQ(plus, 5);
  rooms->stamp_footprint(5, 5, 0, 0x2000, false);
  rooms->stamp_footprint(5, 5, -3, 0x2000, false);
  for (const std::uint16_t v : rooms->grid) EXPECT_EQ(v & 0x2000, 0);

  // Huge sizes cost no more than the grid.
  rooms->stamp_rect(5, 5, kMax, kMax, 0x0200, false);
  rooms->stamp_footprint(0, 0, kMax, 0x0200, true);
  EXPECT_EQ(rooms->grid[55] & 0x0200, 0);
  EXPECT_TRUE(rooms->area_blocked(kMax, kMax, 3, 3, 0));
}

TEST(CollisionGrid, EmptyUntilPopulatedThenTheMergedCells) {
  GameData game;
  Spawning spawning = make_spawning(game, 0);
  test::AsciiLevel a = open_level();
  test::add_room(a.level, 0, 0, 1, 2);
  a.level.collision[0] = 0x0001;
  EXPECT_TRUE(collision_grid(spawning, a.level).empty());
  game.current_level = &a.level;
  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  spawning.state_of(a.level).active_rooms = {0};
  rooms->collect_neighbours(spawning);
  const std::vector<std::uint16_t> cells = collision_grid(spawning, a.level);
  ASSERT_EQ(cells.size(), 100u);
  EXPECT_EQ(cells[0], 0x0001);
  EXPECT_EQ(cells[1], 0);
  EXPECT_EQ(cells[5], kInactiveCell);
}

TEST(CollisionGrid, LegendWordsMergeWithTheFootprints) {
  GameData game;
  Spawning spawning = make_spawning(game, 0);
  test::AsciiLevel a = test::ascii_level("m.g\n", {{'m', 0x0100}, {'g', 0x0200}});
  EXPECT_TRUE(a.markers.empty());
  test::add_room(a.level, 0, 0, 1, 1);
  game.current_level = &a.level;
  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  spawning.state_of(a.level).active_rooms = {0};
  rooms->collect_neighbours(spawning);
  rooms->stamp_rect(0, 0, 1, 1, 0x0400, false);
  const std::vector<std::uint16_t> cells = collision_grid(spawning, a.level);
  ASSERT_EQ(cells.size(), 25u);
  EXPECT_EQ(cells[0], 0x0500);
  EXPECT_EQ(cells[1], 0);
  EXPECT_EQ(cells[2], 0x0200);
  EXPECT_EQ(cells[3], test::kAsciiWall);
}

TEST(ObjectValue, ObjectsColumnsOfTheBuilder) {
  test::GameRows rows;
  rows.objects = test::make_tsv(
      {"Name", "Id", "SubClass", "PopulateFn"},
      {{"chest", "5", "1", "x"}, {"again", "5", "4", "2"}, {"big", "6", "99999999999", "-3"}});
  GameData game = test::game_data_with(rows);
  EXPECT_EQ(game.object_subclasses, (std::vector<std::uint8_t>{1, 4, 0xFF}));
  Spawning spawning = make_spawning(game, 0);
  test::AsciiLevel a = open_level();
  ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
  struct Case {
    const char* name;
    std::int32_t id;
    const char* column;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"first row of an id", 5, "SubClass", 1}, {"not a number", 5, "PopulateFn", 0},
      {"saturates", 6, "SubClass", kMax},       {"negative", 6, "PopulateFn", -3},
      {"no such row", 7, "SubClass", 0},        {"no such column", 6, "InitFn", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rooms->object_value(c.id, c.column), c.want);
  }
}

TEST(ObjectRoomsRoom, BeginAndEndCarryTheSpawningState) {
  struct Case {
    const char* name;
    std::int32_t level_id;
    std::size_t room;
    std::array<std::int32_t, 4> rect;
    bool list_inside;
  };
  const Case kCases[] = {
      {"second room, list of the level", 2, 1, {5, 0, 5, 10}, true},
      {"level id past the lists", 9, 0, {0, 0, 5, 10}, false},
      {"room past the layout", 2, 7, {0, 0, 0, 0}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game;
    Spawning spawning = make_spawning(game, 0);
    spawning.object_rng = rules::Rng(11);
    spawning.rng = rules::Rng(12);
    spawning.placed_superuniques = {false, true};
    spawning.guard_spots = {{2, 3, 4}};
    spawning.tomb_object_count = 5;
    set_quest_flag(spawning.quest_flags, 1, 2, true);
    spawning.quest_arg_flag = 6;
    spawning.quest_arg_value = 7;
    spawning.objects_start_on = true;
    spawning.skip_initfn43_monster = true;
    spawning.initfn71_placed = true;
    spawning.spawn_lists.assign(3, SpawnList{});
    spawning.spawn_lists[2].entries = {{4, 10}};
    test::AsciiLevel a = open_level();
    a.level.id = c.level_id;
    a.level.origin_x = 40;  // room rectangles are world tiles; the grid is the level's
    test::add_room(a.level, 0, 0, 1, 2);
    test::add_room(a.level, 1, 0, 1, 2);
    game.current_level = &a.level;
    ObjectRooms* rooms = object_rooms_for(game, spawning, a.level);
    spawning.state_of(a.level).active_rooms = {0};

    rooms->begin_room(spawning, c.room);
    EXPECT_EQ(rooms->object_rng, rules::Rng(11));
    EXPECT_EQ(rooms->game_rng, rules::Rng(12));
    EXPECT_EQ(rooms->placed_superuniques, spawning.placed_superuniques);
    EXPECT_EQ(rooms->guard_spots, spawning.guard_spots);
    EXPECT_EQ(rooms->tomb_object_count, 5);
    EXPECT_TRUE(quest_flag(rooms->quest_flags, 1, 2));
    EXPECT_EQ(rooms->quest_arg_flag, 6);
    EXPECT_EQ(rooms->quest_arg_value, 7);
    EXPECT_TRUE(rooms->objects_start_on && rooms->skip_initfn43_monster && rooms->initfn71_placed);
    EXPECT_EQ(rooms->spawn_list.entries.size(), c.list_inside ? 1u : 0u);
    EXPECT_EQ(rooms->room_index, c.room);
    EXPECT_EQ(rooms->room_rect, c.rect);
    Spawning::LevelState& state = spawning.state_of(a.level);
    EXPECT_EQ(rooms->level_state, &state);
    EXPECT_EQ(rooms->spawns, &state.spawns);
    EXPECT_EQ(rooms->room_record, c.room < 2 ? &state.room_objects[c.room] : nullptr);
    EXPECT_EQ(rooms->spawning, &spawning);
    EXPECT_EQ(rooms->own_cell(0, 0), 0);  // the neighbours were collected: room 0 is active

    rooms->object_rng.next();
    rooms->game_rng.next();
    rooms->placed_superuniques[0] = true;
    rooms->guard_spots.push_back({2, 5, 6});
    rooms->tomb_object_count = 8;
    rooms->initfn71_placed = false;
    rooms->quest_arg_value = 70;
    rooms->objects_start_on = false;
    rooms->spawn_list.entries.push_back({5, 1});
    rooms->end_room(spawning);
    EXPECT_EQ(spawning.object_rng, test::advanced(rules::Rng(11), 1));
    EXPECT_EQ(spawning.rng, test::advanced(rules::Rng(12), 1));
    EXPECT_EQ(spawning.placed_superuniques, (std::vector<bool>{true, true}));
    EXPECT_EQ(spawning.guard_spots.size(), 2u);
    EXPECT_EQ(spawning.tomb_object_count, 8);
    EXPECT_FALSE(spawning.initfn71_placed);
    // Copied in only.
    EXPECT_EQ(spawning.quest_arg_value, 7);
    EXPECT_TRUE(spawning.objects_start_on);
    ASSERT_EQ(spawning.spawn_lists.size(), 3u);
    EXPECT_EQ(spawning.spawn_lists[2].entries.size(), c.list_inside ? 2u : 1u);
  }
}

TEST(ObjectRoomsRoom, InRoomAndInner) {
  ObjectRooms rooms;
  rooms.room_rect = {10, 20, 5, 5};
  EXPECT_TRUE(rooms.in_room(10, 20));
  EXPECT_FALSE(rooms.in_room(15, 20));
  EXPECT_FALSE(rooms.in_room_inner(10, 21));
  EXPECT_TRUE(rooms.in_room_inner(11, 21));
  EXPECT_FALSE(rooms.in_room_inner(14, 21));
  rooms.room_rect = {kMax, kMax, kMax, kMax};
  EXPECT_TRUE(rooms.in_room(kMax, kMax));
}

}  // namespace
}  // namespace krv::game
