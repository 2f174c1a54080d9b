#include "game/monsters/placement.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;

constexpr UnitShape kPointShape{0, 0, 0x1C09};

Motion point_unit() {
  Motion m;
  m.x = fixed_from_subtile(-100);
  m.y = fixed_from_subtile(-100);
  m.shape = kPointShape;
  return m;
}

// A wall block right of the start at (0, 3), and a wall above and right of it.
constexpr const char* kBlockRight = R"(
..........
..........
......###.
S.....###.
......###.
..........)";
constexpr const char* kWallAbove = R"(
..........
..........
.###......
S.........
..........
..........)";

// Expected goals worked by an independent model of the probes.
TEST(FreeGoalToward, ProbesAndTheExtendCase) {
  struct Case {
    const char* name;
    const char* picture;
    SubtilePoint goal;
    bool extend;
    bool want;
    SubtilePoint want_goal;
  };
  const Case kCases[] = {
      {"a goal next to a free sub-tile moves one back", kBlockRight, {6, 3}, false, true, {5, 3}},
      {"a goal deep in a wall comes back to its edge", kBlockRight, {7, 3}, false, true, {5, 3}},
      {"probe two finds the spot", kWallAbove, {3, 2}, false, true, {2, 3}},
      {"extend pushes a spot 2 right of the start on to 5", kWallAbove, {3, 2}, true, true, {5, 3}},
      {"extend stops at the first blocked step",
       R"(
..........
..........
.###......
S....#....
..........
..........)",
       {3, 2},
       true,
       true,
       {4, 3}},
      {"extend leaves a spot 5 away alone", kBlockRight, {7, 3}, true, true, {5, 3}},
      {"the main probe reaches the start",
       R"(
##########
##########
##########
##########
##########
##########)",
       {7, 3},
       false,
       false,
       {7, 3}},
      {"the start itself is the free point found",
       R"(
..........
..........
..........
S#........
..........
..........)",
       {1, 3},
       false,
       false,
       {0, 3}},
      {"a free goal moves all the same",
       R"(
..........
..........
..........
S.........
..........
..........)",
       {7, 3},
       false,
       true,
       {6, 3}},
  };
  const Motion point = point_unit();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto a = ascii_level(c.picture);
    SubtilePoint goal = c.goal;
    EXPECT_EQ(free_goal_toward({0, 3}, goal, c.extend, a.level, nullptr, point), c.want);
    EXPECT_EQ(goal, c.want_goal);
  }
}

TEST(FreeGoalToward, WithoutAUnitUsesTheDefaultShape) {
  // The margin of the default shape keeps it off the sub-tile beside the wall.
  const auto a = ascii_level(kBlockRight);
  SubtilePoint goal{6, 3};
  EXPECT_TRUE(free_goal_toward({0, 3}, goal, false, WalkTest{&a.level, nullptr, nullptr}));
  EXPECT_EQ(goal, (SubtilePoint{4, 3}));
}

TEST(FreeSpotNear, SizeCodesAndShapes) {
  const auto a = ascii_level(R"(
..........
..........
..........
..........
....#.....
..........
..........
..........
..........
..........)");
  struct Case {
    const char* name;
    std::int32_t size_code;
    std::optional<SubtilePoint> want;
  };
  const Case kCases[] = {
      {"code 0 is a point: the cell left of the wall", 0, SubtilePoint{3, 4}},
      {"code 1 is a point too", 1, SubtilePoint{3, 4}},
      {"code 2 keeps a margin: a diagonal neighbour", 2, SubtilePoint{3, 3}},
      {"code 3 keeps a 3 x 3 body off the wall", 3, SubtilePoint{2, 4}},
      {"code 4 gives no spot", 4, std::nullopt},
      {"a negative code gives no spot", -1, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(free_spot_near(a.level, nullptr, nullptr, 4, 4, c.size_code, 0x1C09), c.want);
  }
  // A unit of the crowd takes its cell; the searching unit itself does not.
  Motion other;
  other.x = fixed_from_subtile(3);
  other.y = fixed_from_subtile(4);
  Crowd crowd;
  crowd.units = {&other};
  EXPECT_EQ(free_spot_near(a.level, &crowd, nullptr, 4, 4, 0, 0x1C09), (SubtilePoint{5, 4}));
  EXPECT_EQ(free_spot_near(a.level, &crowd, &other, 4, 4, 0, 0x1C09), (SubtilePoint{3, 4}));
}

TEST(HostileTarget, DeadAlliesAndNamedClasses) {
  GameData game;
  game.mon_stats.resize(10);
  const NeverHostileClasses never{3, 7};
  struct Case {
    const char* name;
    std::int32_t class_id;
    std::int32_t life;
    bool removed;
    bool impregnated;
    std::int32_t side;
    bool want;
  };
  const Case kCases[] = {
      {"a live enemy", 1, 5, false, false, 0, true},
      {"a neutral", 1, 5, false, false, 1, true},
      {"an ally", 1, 5, false, false, 2, false},
      {"dead", 1, 0, false, false, 0, false},
      {"removed", 1, 5, true, false, 0, false},
      {"impregnated", 1, 5, false, true, 0, false},
      {"first never-hostile class", 3, 5, false, false, 0, false},
      {"second never-hostile class", 7, 5, false, false, 0, false},
      {"no class", -1, 5, false, false, 0, false},
      {"a class past the table", 10, 5, false, false, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.class_id = c.class_id;
    m.life = c.life;
    m.removed = c.removed;
    m.impregnated = c.impregnated;
    m.side = c.side;
    EXPECT_EQ(is_hostile_target(game, m, never), c.want);
  }
}

TEST(MonsterSkill, ServerMissileOrFunction) {
  struct Case {
    const char* name;
    const char* missile;
    std::int32_t function;
    bool want;
  };
  const Case kCases[] = {
      {"a server missile", "firebolt", 0, true},
      {"function 10", "", 10, true},
      {"function 152", "", 152, true},
      {"function 11", "", 11, false},
      {"nothing", "", 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Skill row;
    row.srvmissile = c.missile;
    row.srvdofunc = c.function;
    EXPECT_EQ(is_monster_skill(row), c.want);
  }
}

TEST(SkillsGet, OnlyARowHoldingItsOwnId) {
  Skills skills;
  skills.rows.resize(4);
  skills.rows[0].id = 0;
  skills.rows[2].id = 2;
  skills.rows[3].id = 7;
  EXPECT_EQ(skills.get(0), &skills.rows[0]);
  EXPECT_EQ(skills.get(2), &skills.rows[2]);
  EXPECT_EQ(skills.get(1), nullptr);
  EXPECT_EQ(skills.get(3), nullptr);
  EXPECT_EQ(skills.get(-1), nullptr);
  EXPECT_EQ(skills.get(4), nullptr);
}

TEST(SpotId, RoomAreasOfALevel) {
  auto a = ascii_level(std::string(50, '.'));
  Level& level = a.level;
  level.id = 5;
  // One room over the whole level, with two areas.
  LayoutRoom whole;
  whole.width = 10;
  whole.height = 1;
  level.layout.push_back(whole);
  level.room_regions.resize(1);
  RoomRegion first;
  first.x0 = 0;
  first.y0 = 0;
  first.x1 = 4;
  first.y1 = 1;
  RoomRegion second = first;
  second.x0 = 4;
  second.x1 = 8;
  level.room_regions[0] = {first, second};
  const std::int32_t room = room_index_at(level, 1.5f, 0.5f);
  ASSERT_GE(room, 0);
  EXPECT_EQ(spot_id(level, 1.5f, 0.5f), ((room | 5 << 12) << 8) | 0);
  EXPECT_EQ(spot_id(level, 5.0f, 0.5f), ((room | 5 << 12) << 8) | 1);
  EXPECT_EQ(spot_id(level, 9.5f, 0.5f), -1);
}

}  // namespace
}  // namespace krv::game
