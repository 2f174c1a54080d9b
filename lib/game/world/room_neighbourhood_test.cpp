// Room neighbourhoods across Vis borders, links and warps, filters, and region lookups.
#include "game/world/room_neighbourhood.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace krv::game {
namespace {

LayoutRoom room_at(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  LayoutRoom r;
  r.x = x;
  r.y = y;
  r.width = w;
  r.height = h;
  return r;
}

// A level of the cache with rooms of 8 x 8 tiles at the given level-tile corners.
Level& add_level(GameData& game, std::int32_t id, std::int32_t origin_x, std::int32_t origin_y,
                 const std::vector<std::pair<std::int32_t, std::int32_t>>& corners) {
  auto level = std::make_unique<Level>();
  level->id = id;
  level->origin_x = origin_x;
  level->origin_y = origin_y;
  level->map = Ds1::blank(64, 64, 1, 1);
  for (const auto& [x, y] : corners) level->layout.push_back(room_at(x, y, 8, 8));
  level->room_flags.assign(level->layout.size(), 0);
  Level& out = *level;
  game.built_levels[id] = std::move(level);
  return out;
}

struct Found {
  std::int32_t level;
  std::int32_t index;
  friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> found(const std::vector<RoomEntry>& entries) {
  std::vector<Found> out;
  for (const RoomEntry& e : entries) out.push_back({e.level->id, e.index});
  return out;
}

TEST(RoomNeighbourhood, OwnRoomsInTheOrderOfThePairwisePasses) {
  GameData game;
  // Room 0 at the centre; 1 right of it, 2 below, 3 far away, 4 up-left.
  Level& level = add_level(game, 20, 100, 100, {{16, 16}, {24, 16}, {16, 29}, {50, 50}, {4, 4}});
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)),
            (std::vector<Found>{{20, 4}, {20, 0}, {20, 1}, {20, 2}}));
  EXPECT_TRUE(room_neighbourhood(game, level, 5).empty());
  EXPECT_TRUE(room_neighbourhood(game, level, -1).empty());
}

TEST(RoomNeighbourhood, VisBordersAndWarps) {
  struct Case {
    const char* name;
    std::int32_t level_id;
    std::int32_t warp_id;  // Warp0 of the level
    std::vector<Found> expected;
  };
  const Case kCases[] = {
      // Walk-through: every room of 21 joined to its slot 2 and near the room; the passes leave
      // overlapping rooms in the order they came.
      {"a border without a warp", 20, -1, {{20, 0}, {21, 1}, {21, 0}}},
      // Through a warp: the last room joined to the matching slot, near or not.
      {"a warp", 20, 4, {{20, 0}, {21, 2}}},
      {"level 133 never looks", 133, -1, {{133, 0}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game;
    Level& level = add_level(game, c.level_id, 0, 0, {{0, 0}});
    level.vis[0] = 21;
    level.warp_ids[0] = c.warp_id;
    level.room_flags[0] = 0x10;
    // Level 21 lies right of the room; its slot 2 leads back.
    Level& other = add_level(game, 21, 8, 0, {{0, 0}, {3, 0}, {40, 40}, {50, 50}});
    other.vis[2] = c.level_id;
    other.room_flags = {0x40, 0x40, 0x40, 0};
    EXPECT_EQ(found(room_neighbourhood(game, level, 0)), c.expected);
  }
}

TEST(RoomNeighbourhood, TheHthWarpToOneLevelFindsTheHthSlotBack) {
  GameData game;
  Level& level = add_level(game, 20, 0, 0, {{0, 0}});
  level.vis = {21, 21, 0, 0, 0, 0, 0, 0};
  level.warp_ids = {3, 4, -1, -1, -1, -1, -1, -1};
  level.room_flags[0] = 0x20;  // only Vis1
  Level& other = add_level(game, 21, 100, 100, {{0, 0}, {10, 0}, {20, 0}});
  other.vis = {20, 0, 20, 0, 0, 0, 0, 0};
  other.room_flags = {0x40, 0x10, 0x10};
  // The second warp to 21 looks for the second slot of 21 leading back: slot 2, room 0.
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)), (std::vector<Found>{{20, 0}, {21, 0}}));
  // Without a second slot back, the first slot joined to any room serves.
  other.vis[2] = 0;
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)), (std::vector<Found>{{20, 0}, {21, 2}}));
}

TEST(RoomNeighbourhood, LinksOnlyWhenAFlagListIsIncomplete) {
  GameData game;
  Level& level = add_level(game, 20, 0, 0, {{0, 0}});
  Level& other = add_level(game, 21, 8, 0, {{0, 0}, {30, 30}});
  level.links = {{&other, 8, 0}};
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)), (std::vector<Found>{{20, 0}}));
  other.room_flags.pop_back();
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)), (std::vector<Found>{{20, 0}, {21, 0}}));
}

TEST(RoomNeighbourhood, AWarpInTheRoomLeadsToTheRoomOfTheFirstWarpBack) {
  GameData game;
  Level& level = add_level(game, 20, 0, 0, {{0, 0}, {40, 0}});
  level.room_flags.clear();
  LevelWarp w;
  w.x = 2;
  w.y = 3;
  w.target = 21;
  level.warps = {w};
  Level& other = add_level(game, 21, 500, 500, {{0, 0}, {20, 0}});
  LevelWarp back;
  back.x = 22;
  back.y = 1;
  back.target = 20;
  LevelWarp second = back;
  second.x = 1;
  other.warps = {back, second};
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)), (std::vector<Found>{{20, 0}, {21, 1}}));
  EXPECT_EQ(found(room_neighbourhood(game, level, 1)), (std::vector<Found>{{20, 1}}));
  // A level the cache does not have adds nothing.
  level.warps[0].target = 22;
  EXPECT_EQ(found(room_neighbourhood(game, level, 0)), (std::vector<Found>{{20, 0}}));
}

TEST(RoomAllowed, FiltersByTheActiveRoomsOfTheEntrysLevel) {
  GameData game;
  Level& from = add_level(game, 20, 0, 0, {{0, 0}});
  Level& other = add_level(game, 21, 0, 0, {{0, 0}, {8, 0}});
  Level stranger;
  stranger.id = 21;  // the same id, another level
  RoomFilter filter;
  filter[LevelKey::of(from)].active_rooms = {0};
  filter[LevelKey::of(other)].active_rooms = {1};
  struct Case {
    const char* name;
    const RoomFilter* filter;
    const Level* from;
    RoomEntry entry;
    bool allowed;
  };
  const Case kCases[] = {
      {"no filter", nullptr, &from, {&other, 0, {}}, true},
      {"the filter knows nothing of the level asking", &filter, &stranger, {&other, 0, {}}, true},
      {"an active room", &filter, &from, {&other, 1, {}}, true},
      {"an inactive room", &filter, &from, {&other, 0, {}}, false},
      {"a level the filter does not hold", &filter, &from, {&stranger, 1, {}}, false},
      {"a negative index", &filter, &from, {&other, -1, {}}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(room_allowed(c.filter, *c.from, c.entry), c.allowed);
  }
}

TEST(SubtileRectsAround, TheRoomFirstThenTheAllowedOnes) {
  GameData game;
  Level& level = add_level(game, 20, 10, 0, {{4, 4}, {12, 4}, {20, 4}});
  EXPECT_TRUE(subtile_rects_around(game, level, 0.5f, 0.5f, nullptr).empty());
  EXPECT_EQ(subtile_rects_around(game, level, 13.0f, 5.0f, nullptr),
            (std::vector<RoomRect>{{110, 20, 40, 40}, {70, 20, 40, 40}, {150, 20, 40, 40}}));
  RoomFilter filter;
  filter[LevelKey::of(level)].active_rooms = {2};
  EXPECT_EQ(subtile_rects_around(game, level, 13.0f, 5.0f, &filter),
            (std::vector<RoomRect>{{110, 20, 40, 40}, {150, 20, 40, 40}}));
  // Room 2 is 8 tiles from room 0.
  EXPECT_EQ(rooms_around(game, level, 5.0f, 5.0f),
            (std::vector<LevelRoomIndex>{{&level, 0}, {&level, 1}}));
  EXPECT_TRUE(rooms_around(game, level, -1.0f, 5.0f).empty());
  EXPECT_EQ(room_rects_around(game, level, 13.0f, 5.0f).size(), 3u);
}

TEST(RoomHoldingSubtile, TheRoomOrTheFirstAllowedNeighbour) {
  GameData game;
  Level& level = add_level(game, 20, 10, 0, {{4, 4}, {12, 4}});
  RoomFilter filter;
  filter[LevelKey::of(level)].active_rooms = {0};
  struct Case {
    const char* name;
    std::size_t room;
    int sx;
    int sy;
    const RoomFilter* filter;
    std::optional<LevelRoomIndex> expected;
  };
  const Case kCases[] = {
      {"inside the room", 0, 20, 20, nullptr, LevelRoomIndex{&level, 0}},
      {"in the neighbour", 0, 60, 20, nullptr, LevelRoomIndex{&level, 1}},
      {"in a neighbour the filter drops", 0, 60, 20, &filter, std::nullopt},
      {"outside every room", 0, 0, 0, nullptr, std::nullopt},
      {"a room the level lacks", 2, 20, 20, nullptr, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(room_holding_subtile(game, level, c.room, c.sx, c.sy, c.filter), c.expected);
  }
}

TEST(RegionAt, SourceRoomsTargetsAndLabels) {
  GameData game;
  Level& level = add_level(game, 20, 100, 0, {{0, 0}, {8, 0}, {16, 0}});
  RoomRegion left;
  left.x0 = 8;
  left.y0 = 0;
  left.x1 = 12;
  left.y1 = 8;
  left.label = 5;
  RoomRegion zero = left;
  zero.x0 = 16;
  zero.x1 = 20;
  zero.label = 0;
  level.room_regions = {{}, {left}, {zero}};
  // A level whose room lies left of this one, reached through a link.
  Level& west = add_level(game, 21, 92, 0, {{0, 0}});
  level.links = {{&west, -8, 0}};
  struct Case {
    const char* name;
    float x, y, tx, ty;
    int region;
  };
  const Case kCases[] = {
      {"a room without regions", 2, 2, 3, 3, 1},
      {"a region of the source room", 9, 2, 10, 3, 5},
      {"the source room's regions miss the target", 9, 2, 13, 3, -1},
      {"the target in a neighbour's region", 2, 2, 10, 3, 5},
      {"a label 0 moves on, then nothing holds the target", 18, 2, 17, 3, 0},
      {"a target in no room", 2, 2, 3, 30, 0},
      {"the source and the target in a linked level's room", -3, 2, -5, 3, 1},
      {"a linked level's neighbourhood is its own", -3, 2, 3, 3, 0},
      {"the source in no room anywhere", -30, 2, 3, 3, 0},
      {"a target of NaN", 2, 2, std::numeric_limits<float>::quiet_NaN(), 3, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(region_at(game, level, c.x, c.y, c.tx, c.ty), c.region);
  }
}

}  // namespace
}  // namespace krv::game
