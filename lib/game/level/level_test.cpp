// The level record's defaults, its rooms and their seeds.
#include "game/level/level.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "game/level/room_queries.hpp"

namespace krv::game {
namespace {

using rules::Rng;

TEST(Level, FreshLevelDefaults) {
  const Level level;
  EXPECT_EQ(level.id, 0);
  EXPECT_EQ(level.palette, -1);
  EXPECT_EQ(level.level_type, 1);
  EXPECT_EQ(level.light_intensity, -1);
  EXPECT_EQ(level.material_1, 1);
  EXPECT_EQ(level.teleport, 1);
  EXPECT_EQ(level.start_x, -1.0f);
  EXPECT_EQ(level.start_y, -1.0f);
  EXPECT_EQ(level.second_x, -1.0f);
  EXPECT_EQ(level.second_y, -1.0f);
  for (const LevelPoint& p : level.special_tiles) EXPECT_EQ(p, (LevelPoint{-1.0f, -1.0f}));
  for (const std::int32_t w : level.warp_ids) EXPECT_EQ(w, -1);
  for (const std::int32_t v : level.vis) EXPECT_EQ(v, 0);
  for (const LevelCritter& c : level.critters) EXPECT_EQ(c, (LevelCritter{-1, 0, 0}));
  EXPECT_EQ(level.tile_index.max_load_factor(), 1.0f);
  EXPECT_GE(level.tile_index.bucket_count(), 8u);
  EXPECT_EQ(level.tables, nullptr);
  for (const Dt1* f : level.tile_files) EXPECT_EQ(f, nullptr);
  EXPECT_EQ(level.build_unit_count, 0u);
  EXPECT_EQ(level.relaid_count, 0);
}

Level sized(int width, int height, int origin_x = 0, int origin_y = 0) {
  Level level;
  level.map = Ds1::blank(width, height, 1, 1);
  level.origin_x = origin_x;
  level.origin_y = origin_y;
  return level;
}

TEST(RoomQueries, VirtualRoomsOfALevelWithoutLayout) {
  struct Case {
    int width;
    int height;
    std::vector<RoomRect> rooms;
  };
  const Case kCases[] = {
      {17, 9, {{100, 50, 8, 8}, {108, 50, 8, 8}}},
      {10, 10, {{100, 50, 8, 8}, {108, 50, 1, 8}, {100, 58, 8, 1}, {108, 58, 1, 1}}},
      {1, 40, {}},
      {40, 1, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Level level = sized(c.width, c.height, 100, 50);
    EXPECT_EQ(room_rects(level), c.rooms);
    EXPECT_EQ(room_count(level), static_cast<std::int64_t>(c.rooms.size()));
  }
}

TEST(RoomQueries, RoomStatesInLevelTiles) {
  struct Case {
    const char* name;
    bool with_layout;
    std::uint64_t room;
    bool present;
    std::int32_t x, y, w, h;
  };
  const Case kCases[] = {
      {"virtual room", false, 3, true, 8, 8, 1, 1},
      {"first virtual room", false, 0, true, 0, 0, 8, 8},
      {"past the virtual rooms", false, 4, false, 0, 0, 0, 0},
      {"layout room", true, 1, true, 3, -4, 6, 2},
      {"past the layout", true, 2, false, 0, 0, 0, 0},
      {"huge index", true, ~std::uint64_t{0}, false, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Level level = sized(10, 10, 100, 50);
    if (c.with_layout) {
      level.layout = {LayoutRoom{}, LayoutRoom{}};
      level.layout[1] = {3, -4, 77, 6, 2, 2, 5, 1, 9, 9, true, {}, 4};
    }
    const std::optional<LayoutRoom> state = room_state_of(level, c.room);
    ASSERT_EQ(state.has_value(), c.present);
    if (!state) continue;
    LayoutRoom want;
    want.x = c.x;
    want.y = c.y;
    want.width = c.w;
    want.height = c.h;
    EXPECT_EQ(*state, want);  // seed 0, kind 1, no def, file, origin or units, high word 666
  }
}

// Origins come unclamped from the Levels table: world rectangles wrap and room states
// still come back in level tiles.
TEST(RoomQueries, OriginsAtTheEdgesOfInt32Wrap) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    std::int32_t origin_x, origin_y;
    bool with_layout;
    RoomRect second;
  };
  const Case kCases[] = {
      {"layout, largest origin", kMax, kMax, true, {kMin + 23, kMax - 4, 6, 2}},
      {"layout, lowest origin", kMin, kMin, true, {kMin + 24, kMax - 3, 6, 2}},
      {"virtual rooms, largest origin", kMax, kMax, false, {kMin + 7, kMax, 8, 8}},
      {"virtual rooms, lowest origin", kMin, kMin, false, {kMin + 8, kMin, 8, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Level level = sized(17, 9, c.origin_x, c.origin_y);
    if (c.with_layout) {
      level.layout = {LayoutRoom{}, LayoutRoom{}};
      level.layout[1] = {24, -4, 77, 6, 2, 2, 5, 1, 9, 9, true, {}, 4};
    }
    const std::vector<RoomRect> rects = room_rects(level);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1], c.second);
    const std::optional<LayoutRoom> state = room_state_of(level, 1);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->x, c.with_layout ? 24 : 8);
    EXPECT_EQ(state->y, c.with_layout ? -4 : 0);
  }
}

TEST(Level, LinksWrapTheOffsetOfTheirOrigins) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    std::int32_t from_x, from_y, to_x, to_y;
    std::int32_t dx, dy;
  };
  const Case kCases[] = {
      {"plain", 10, 20, 35, 5, 25, -15},
      {"lowest from zero", 0, 123, kMin, kMin, kMin, kMax - 122},
      {"largest from the lowest", kMin, kMin, kMax, 0, -1, kMin},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Level from = sized(1, 1, c.from_x, c.from_y);
    Level to = sized(1, 1, c.to_x, c.to_y);
    from.link_to(to);
    ASSERT_EQ(from.links.size(), 1u);
    EXPECT_EQ(from.links[0].level, &to);
    EXPECT_EQ(from.links[0].dx, c.dx);
    EXPECT_EQ(from.links[0].dy, c.dy);
  }
}

TEST(RoomQueries, RoomIndexAtFloorsAndRejectsNonNumbers) {
  Level level = sized(40, 40, 10, 20);
  level.layout = {LayoutRoom{}, LayoutRoom{}};
  level.layout[0].x = -2;
  level.layout[0].width = 4;
  level.layout[0].height = 4;
  level.layout[1].x = 4;
  level.layout[1].y = 0;
  level.layout[1].width = 4;
  level.layout[1].height = 4;
  struct Case {
    float x;
    float y;
    std::int32_t room;
  };
  const Case kCases[] = {
      {-0.5f, 0.5f, 0},  // floors to -1: inside only the room that starts left of the origin
      {1.99f, 3.99f, 0}, {2.0f, 0.0f, -1},
      {4.0f, 0.0f, 1},   {7.99f, 3.5f, 1},
      {8.0f, 0.0f, -1},  {std::numeric_limits<float>::quiet_NaN(), 0.0f, -1},
      {1e30f, 0.0f, -1}, {-std::numeric_limits<float>::infinity(), 0.0f, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(room_index_at(level, c.x, c.y), c.room);
  }
}

TEST(RoomQueries, RoomsNearWithinFiveTiles) {
  const RoomRect a{0, 0, 8, 8};
  struct Case {
    RoomRect b;
    bool near;
  };
  const Case kCases[] = {
      {{13, 13, 8, 8}, true},                          // gaps of exactly 5 on both axes
      {{14, 0, 8, 8}, false},                          // 6 to the right
      {{0, 14, 8, 8}, false},                          // 6 below
      {{-13, -13, 8, 8}, true},                        // 5 to the left and above
      {{-14, 0, 8, 8}, false},  {{2, 2, 2, 2}, true},  // overlapping
      {{0, 0, 8, 8}, true},                            // itself
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y);
    EXPECT_EQ(rooms_near(a, c.b), c.near);
    EXPECT_EQ(rooms_near(c.b, a), c.near);
  }
}

TEST(LevelRoomSeeds, DrawsFromEachRoomsGenerator) {
  Level level = sized(16, 8);
  level.layout = {LayoutRoom{}, LayoutRoom{}};
  level.layout[0].seed = 77;
  level.layout[1].seed = 1234;
  level.room_seeds = {555};  // room 1 falls back to its layout word

  EXPECT_EQ(level.next_room_seed(-1), Rng(1));
  EXPECT_EQ(level.next_room_seed(2), Rng(1));
  EXPECT_TRUE(level.room_rngs.empty());  // nothing made for rooms outside the layout

  Rng room0(555);
  Rng room1(1234);
  EXPECT_EQ(level.next_room_seed(0), Rng(room0.next()));
  EXPECT_EQ(level.next_room_seed(0), Rng(room0.next()));
  EXPECT_EQ(level.next_room_seed(1), Rng(room1.next()));
  ASSERT_EQ(level.room_rng_seeds, (std::vector<std::uint32_t>{555, 1234}));

  // A changed seed word restarts its room's generator at the next use.
  level.room_seeds[0] = 9;
  Rng restarted(9);
  EXPECT_EQ(level.next_room_seed(0), Rng(restarted.next()));
  EXPECT_EQ(level.next_room_seed(1), Rng(room1.next()));

  // A level without layout rooms has no seeds.
  Level town = sized(16, 16);
  EXPECT_EQ(town.next_room_seed(0), Rng(1));
}

TEST(LevelRoomSeeds, BindingObjectsOnceInUnitOrder) {
  Level level = sized(16, 8);
  level.layout = {LayoutRoom{}, LayoutRoom{}};
  level.layout[0].width = 8;
  level.layout[0].height = 8;
  level.layout[1].x = 8;
  level.layout[1].width = 8;
  level.layout[1].height = 8;
  level.room_seeds = {10, 20};
  UnitGraphics object;
  object.folder = "objects";
  object.chest_rng = Rng(42, 43);
  UnitGraphics in_room1 = object;
  in_room1.x = 9.0f;
  UnitGraphics stored = object;
  stored.x = 9.0f;
  stored.block_index = 0;  // a stored room index wins over the position
  UnitGraphics outside = object;
  outside.x = 30.0f;
  UnitGraphics monster = object;
  monster.folder = "monsters";
  level.units = {in_room1, stored, in_room1, outside, monster};

  level.bind_objects_to_rooms();
  Rng room0(10);
  Rng room1(20);
  EXPECT_EQ(level.units[0].room_seed, Rng(room1.next()));
  EXPECT_EQ(level.units[1].room_seed, Rng(room0.next()));
  EXPECT_EQ(level.units[2].room_seed, Rng(room1.next()));
  EXPECT_EQ(level.units[3].room_seed, Rng(1));
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(level.units[i].bound);
    EXPECT_EQ(level.units[i].chest_rng, Rng(42, 43));  // placement's generator stays
  }
  EXPECT_FALSE(level.units[4].bound);

  // A second binding changes nothing.
  const std::vector<Rng> generators = level.room_rngs;
  level.bind_objects_to_rooms();
  EXPECT_EQ(level.room_rngs, generators);
  EXPECT_EQ(level.units[0].room_seed, Rng(Rng(20).next()));

  // Without layout rooms nothing is bound.
  Level town = sized(16, 16);
  town.units = {object};
  town.bind_objects_to_rooms();
  EXPECT_FALSE(town.units[0].bound);
}

}  // namespace
}  // namespace krv::game
