// Laying a level's rooms and warps, and the object pass's room flags.
#include "game/level/rooms.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layouts.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t word_of(std::uint32_t bits, std::uint32_t main, std::uint32_t sub = 0) {
  return bits | main << 20 | sub << 8;
}

void set_wall(Ds1& ds1, int x, int y, std::uint32_t word, std::uint32_t orientation) {
  Ds1Cell& c = ds1.walls[0][static_cast<std::size_t>(y * ds1.width + x)];
  unpack_ds1_cell(word, c);
  c.orientation = static_cast<std::uint8_t>(orientation);
}

std::vector<std::string> vis_warp_header() {
  std::vector<std::string> header = {"Id"};
  for (int i = 0; i < 8; ++i) header.push_back("Vis" + std::to_string(i));
  for (int i = 0; i < 8; ++i) header.push_back("Warp" + std::to_string(i));
  return header;
}

// Level 5: one preset (Def 7) of 16 x 8 tiles in two rooms. Vis2 and Vis5 both lead to the act-2
// town 40 (warps 0 and 1), Vis3 to level 9 across the border.
struct Fixture {
  Ds1 ds1 = Ds1::blank(17, 9, 1, 1);
  LevelTables tables;
  LevelLayout layout;
  Level level;
  std::vector<std::string> warnings;

  Fixture() {
    tables.levels = rules::TextTable(
        test::make_tsv(vis_warp_header(), {{"5", "0", "0", "40", "9", "0", "40", "0", "0", "-1",
                                            "-1", "0", "-1", "-1", "1", "-1", "-1"}}),
        false);
    tables.lvl_warp = rules::TextTable(
        test::make_tsv({"Id", "SelectX", "SelectY", "SelectDX", "SelectDY", "ExitWalkX",
                        "ExitWalkY", "OffsetX", "OffsetY", "LitVersion", "Tiles", "Direction"},
                       {{"0", "-2", "-3", "4", "5", "7", "12", "-3", "2", "0", "0", "l"},
                        {"1", "1", "1", "1", "1", "5", "5", "4", "4", "0", "0", "r"}}),
        false);
    LvlPrestDef def;
    def.size_x = 16;
    def.size_y = 8;
    def.files = 1;
    def.populate = 1;
    def.ds1[0] = &ds1;
    tables.prest_defs[7] = def;
    level.id = 5;
    level.map = Ds1::blank(16, 8, 4, 2);
  }

  std::int64_t lay() {
    rules::Rng rng(3);
    add_preset_rooms(tables, tables.prest_defs[7], 7, 0, 0, 0, 16, 8, rng, layout);
    return lay_rooms_and_warps(level, tables, LevelTileSets{}, layout, {}, warnings);
  }
};

TEST(LayRoomsAndWarps, WarpsToOneLevelCountTheirSameTargetIndex) {
  Fixture f;
  // A hidden warp tile of slot 2 in the left room, a plain one of slot 5 in the right room, a
  // main index of 9 (no warp slot) and a plain slot-5 tile again, which adds no second warp.
  set_wall(f.ds1, 2, 3, word_of(kCellWall | kCellHidden, 2), 10);
  set_wall(f.ds1, 12, 4, word_of(kCellWall, 5), 10);
  set_wall(f.ds1, 13, 4, word_of(kCellWall | kCellHidden, 9), 10);
  set_wall(f.ds1, 14, 5, word_of(kCellWall, 5), 11);
  f.lay();
  ASSERT_EQ(f.layout.size(), 2u);
  ASSERT_EQ(f.level.warps.size(), 2u);
  const LevelWarp& a = f.level.warps[0];
  const LevelWarp& b = f.level.warps[1];
  EXPECT_EQ(a.index, 2);
  EXPECT_EQ(a.same_target_index, 0);
  EXPECT_EQ(b.index, 5);
  EXPECT_EQ(b.same_target_index, 1);
  EXPECT_EQ(a.target, 40);
  EXPECT_EQ(a.x, 2.0f);
  EXPECT_EQ(a.y, 3.0f);
  EXPECT_EQ(a.exit_walk_x, 7.0f / 5.0f);
  EXPECT_EQ(a.exit_walk_y, 12.0f / 5.0f);
  EXPECT_EQ((std::array<std::int32_t, 4>{a.select_x, a.select_y, a.select_dx, a.select_dy}),
            (std::array<std::int32_t, 4>{-2, -3, 4, 5}));
  EXPECT_EQ(a.pos_x, (2.0f * 5.0f + -3.0f + 0.5f) / 5.0f);
  EXPECT_EQ(a.pos_y, (3.0f * 5.0f + 2.0f + 0.5f) / 5.0f);
  EXPECT_EQ(b.exit_walk_x, 1.0f);
  EXPECT_EQ(b.pos_x, (12.0f * 5.0f + 4.0f + 0.5f) / 5.0f);
  // Both rooms hold a warp to a town; only the left one holds a hidden special.
  for (const std::uint32_t flags : f.level.room_flags) EXPECT_NE(flags & kRoomNoPopulation, 0u);
  const int left = f.layout[0].x == 0 ? 0 : 1;
  EXPECT_TRUE(f.level.unpopulated[static_cast<std::size_t>(left)]);
  EXPECT_FALSE(f.level.unpopulated[static_cast<std::size_t>(1 - left)]);
  EXPECT_EQ(f.level.collision.size(), 16u * 8u * 25u);
  EXPECT_EQ(f.level.tables, &f.tables);
}

TEST(LayRoomsAndWarps, WarpsWithoutAVisAndRoomsWithoutWarps) {
  Fixture f;
  // Vis0 is 0: the warp still counts, with target 0 and nothing from LvlWarp.
  set_wall(f.ds1, 2, 3, word_of(kCellWall | kCellHidden, 0), 10);
  f.lay();
  ASSERT_EQ(f.level.warps.size(), 1u);
  EXPECT_EQ(f.level.warps[0].target, 0);
  EXPECT_EQ(f.level.warps[0].exit_walk_x, 0.0f);
  EXPECT_EQ(f.level.warps[0].select_dx, 0);
  const int left = f.layout[0].x == 0 ? 0 : 1;
  EXPECT_NE(f.level.room_flags[static_cast<std::size_t>(left)] & kRoomNoPopulation, 0u);
  EXPECT_EQ(f.level.room_flags[static_cast<std::size_t>(1 - left)] & kRoomNoPopulation, 0u);

  Fixture none;
  none.lay();
  EXPECT_TRUE(none.level.warps.empty());
  for (const bool b : none.level.unpopulated) EXPECT_FALSE(b);
}

TEST(LayRoomsAndWarps, StartPositionsFallBackToAnySpecialTile) {
  Fixture f;
  set_wall(f.ds1, 3, 2, word_of(kCellWall, 31, 1), 10);  // special 6
  set_wall(f.ds1, 4, 2, word_of(kCellWall, 33), 10);     // special 11, the second marker
  f.lay();
  const float x3 = (3.0f * 5.0f + 3.0f + 0.5f) / 5.0f;
  const float x4 = (4.0f * 5.0f + 3.0f + 0.5f) / 5.0f;
  const float y2 = (2.0f * 5.0f + 3.0f + 0.5f) / 5.0f;
  EXPECT_EQ(f.level.start_x, x3);  // no special of index 0 to 4: the first of any index
  EXPECT_EQ(f.level.start_y, y2);
  EXPECT_EQ(f.level.second_x, x4);
  EXPECT_EQ(f.level.special_tiles[6], (LevelPoint{x3, y2}));
  EXPECT_EQ(f.level.special_tiles[11], (LevelPoint{x4, y2}));
  EXPECT_EQ(f.level.special_tiles[0], LevelPoint{});
  ASSERT_EQ(f.level.markers.size(), 1u);
  EXPECT_EQ(f.level.markers[0].x, 4);
}

TEST(LayRoomsAndWarps, PresetsThatDoNotPopulate) {
  Fixture f;
  f.tables.prest_defs[7].populate = 0;
  f.lay();
  for (std::size_t i = 0; i < f.layout.size(); ++i) {
    EXPECT_TRUE(f.level.unpopulated[i]);
    EXPECT_NE(f.level.room_flags[i] & kRoomNoPopulation, 0u);
  }
}

TEST(VisLinkFlags, WalkThroughBordersOnly) {
  LevelTables tables;
  // An id that no built-in link table names: its own row decides.
  tables.levels = rules::TextTable(
      test::make_tsv(vis_warp_header(), {{"200", "0", "0", "40", "9", "0", "40", "0", "0", "-1",
                                          "-1", "0", "-1", "-1", "1", "-1", "-1"}}),
      false);
  GameData game;
  // Vis3 (level 9) has no warp: bit 4 + 3. Vis2 and Vis5 have warps; the others no level.
  EXPECT_EQ(vis_link_flags(tables, game, 200), 0x10u << 3);
  EXPECT_EQ(vis_link_flags(tables, game, 201), 0u);
}

// A level of rooms 8 tiles wide along x at the given world x offsets, all at y 0.
Level level_with_rooms(std::int32_t id, std::int32_t origin_x,
                       std::initializer_list<std::int32_t> xs) {
  Level level;
  level.id = id;
  level.origin_x = origin_x;
  level.map = Ds1::blank(200, 8, 1, 1);
  for (const std::int32_t x : xs) {
    LayoutRoom room;
    room.x = x;
    room.width = 8;
    room.height = 8;
    level.layout.push_back(room);
  }
  return level;
}

TEST(PlaceLevelObjects, RoomsNearTheActTown) {
  GameData game;
  GameData::LevelBuilder builder;
  // Act 2's town (40) placed at x 100 to 120; act 1's town is the current level at x 0 to 20.
  game.act_layouts->act2 = {ActPlacement{40, 100, 0, 20, 8}};
  game.current_level->map = Ds1::blank(20, 8, 1, 1);
  struct Case {
    const char* name;
    std::int32_t id;
    std::int32_t room_x;  // world tiles
    bool marked;
  };
  const Case kCases[] = {
      {"act 2: 5 tiles right of the town", 41, 125, true},
      {"act 2: 6 tiles right of the town", 41, 126, false},
      {"act 2: 5 tiles left of the town", 41, 87, true},
      {"act 2: 6 tiles left of the town", 41, 86, false},
      {"act 2: overlapping", 41, 110, true},
      {"act 1: near the current level", 2, 25, true},
      {"act 1: 6 tiles off the current level", 2, 26, false},
      {"the act-1 town itself", 1, 0, false},
      {"the act-2 town itself", 40, 100, false},
      {"the act-3 town itself", 75, 0, false},
      {"the act-4 town itself", 103, 0, false},
      {"the act-5 town itself", 109, 0, false},
      {"act 3 without a placed town", 76, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Level level = level_with_rooms(c.id, 10, {c.room_x - 10});
    place_level_objects(game, builder, level);
    ASSERT_EQ(level.room_flags.size(), 1u);
    EXPECT_EQ((level.room_flags[0] & kRoomNoPopulation) != 0, c.marked);
  }
  // Without a town map, act 1 marks nothing.
  game.current_level->map = Ds1();
  Level level = level_with_rooms(2, 0, {0});
  place_level_objects(game, builder, level);
  EXPECT_EQ(level.room_flags[0], 0u);
}

TEST(PlaceLevelObjects, SubClassMarksAndRepeatedPasses) {
  GameData game;
  GameData::LevelBuilder builder;
  builder.objects = rules::TextTable(
      test::make_tsv({"Name", "Id", "SubClass"},
                     {{"Crate", "12", "65"}, {"Pot", "13", "1"}, {"Urn", "14", ""}}),
      false);
  builder.object_rows = {{"12", 0}, {"13", 1}, {"14", 2}};
  Level level = level_with_rooms(1, 0, {0, 20, 40, 60});
  level.room_flags = {0x1};  // an existing word keeps its bits
  for (const auto& [type, id] : std::initializer_list<std::pair<int, int>>{
           {2, 12}, {2, 13}, {1, 12}, {2, 14}, {2, 99}, {2, 12}}) {
    PresetUnit u;
    u.type = type;
    u.id = id;
    level.preset_units.push_back(u);
  }
  level.preset_unit_rooms = {1, 0, 2};  // the rest get -1: outside every room
  place_level_objects(game, builder, level);
  EXPECT_EQ(level.preset_unit_rooms, (std::vector<std::int32_t>{1, 0, 2, -1, -1, -1}));
  EXPECT_EQ(level.room_flags, (std::vector<std::uint32_t>{0x1, kRoomNoObjectGroups, 0, 0}));
  place_level_objects(game, builder, level);
  EXPECT_EQ(level.room_flags, (std::vector<std::uint32_t>{0x1, kRoomNoObjectGroups, 0, 0}));
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(StampedRoomOrder, CallerIndicesCountFromTheLastRoom) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> order;
    std::uint64_t n;
    bool rest_only_when_taken;
    std::vector<std::uint64_t> stamped;
    std::uint64_t taken;
  };
  const Case kCases[] = {
      {"first room first", {0}, 4, false, {3, 0, 1, 2}, 1},
      {"reverse of the layout", {3, 2, 1, 0}, 4, false, {0, 1, 2, 3}, 4},
      {"repeats and out of range dropped", {1, 1, 9, 4, 0}, 4, false, {2, 3, 0, 1}, 2},
      {"empty order: every room ascending", {}, 3, false, {0, 1, 2}, 0},
      {"empty order, the rest only when taken", {}, 3, true, {}, 0},
      {"only out of range, the rest only when taken", {5, 7}, 3, true, {}, 0},
      {"the rest after a taken index", {2}, 3, true, {0, 1, 2}, 1},
      {"no rooms", {0, 1}, 0, false, {}, 0},
      {"the largest index", {UINT64_MAX}, 2, false, {0, 1}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const StampedOrder got = stamped_room_order(c.order, c.n, c.rest_only_when_taken);
    EXPECT_EQ(got.order, c.stamped);
    EXPECT_EQ(got.taken, c.taken);
  }
}

}  // namespace
}  // namespace krv::game
