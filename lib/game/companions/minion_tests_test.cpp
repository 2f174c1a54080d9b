#include "game/companions/minion_tests.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/monsters/direct_walks.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

constexpr std::uint64_t packed(std::int32_t level, std::uint64_t source_byte) {
  return (source_byte << 32) | static_cast<std::uint32_t>(level);
}

TEST(PetMayAct, RulesInOrder) {
  struct Case {
    const char* name;
    bool fits;
    std::int32_t aitype;
    bool in_reach;
    bool foe;
    bool held;
    bool carries;
    bool progressive;
    std::uint64_t level_and_source;
    bool expected;
  };
  const Case cases[] = {
      {"a skill that does not fit", false, 3, false, true, false, false, false, 1, false},
      {"melee out of reach", true, 4, false, true, false, false, false, 1, false},
      {"melee in reach", true, 4, true, true, false, false, false, 1, true},
      {"aitype 13 in reach", true, 13, true, true, false, false, false, 1, true},
      {"aitype 0 in reach", true, 0, true, true, false, false, false, 1, false},
      {"aitype 0 out of reach, no foe", true, 0, false, false, false, false, false, 1, true},
      {"aitype 1 with its state held", true, 1, false, true, true, false, false, 1, false},
      {"aitype 1 without it", true, 1, false, true, false, false, false, 1, true},
      {"aitype 2 state held", true, 2, false, true, true, false, false, 1, false},
      {"aitype 2 target carries it", true, 2, false, true, false, true, false, 1, false},
      {"aitype 2 with a fresh foe", true, 2, false, true, false, false, false, 1, true},
      {"aitype 3 held with a foe", true, 3, false, true, true, true, false, 1, true},
      {"no foe: aitype 2", true, 2, false, false, false, false, false, 1, false},
      {"no foe: aitype 4 in reach", true, 4, true, false, false, false, false, 1, false},
      {"no foe: aitype 5", true, 5, false, false, false, false, false, 1, false},
      {"no foe: aitype 11", true, 11, false, false, false, false, false, 1, false},
      {"no foe: aitype 12", true, 12, false, false, false, false, false, 1, false},
      {"no foe: aitype 13 in reach", true, 13, true, false, false, false, false, 1, false},
      {"no foe: aitype 3", true, 3, false, false, false, false, false, 1, true},
      {"no foe: aitype 10", true, 10, false, false, false, false, false, 1, true},
      {"no foe: aitype 14 is past the set", true, 14, false, false, false, false, false, 1, true},
      {"no foe: aitype 31", true, 31, false, false, false, false, false, 1, true},
      {"no foe: a negative aitype is another kind", true, -1, false, false, false, false, false, 1,
       true},
      {"no foe: the lowest aitype", true, INT32_MIN, false, false, false, false, false, 1, true},
      {"progressive, held, from an aura, level 3", true, 3, false, true, true, false, true,
       packed(3, 1), false},
      {"the same at level 2", true, 3, false, true, true, false, true, packed(2, 1), true},
      {"the same not from an aura", true, 3, false, true, true, false, true, packed(3, 0), true},
      {"only the byte above the level is the flag", true, 3, false, true, true, false, true,
       packed(40, 0x100), true},
      {"any value of that byte is the flag", true, 3, false, true, true, false, true,
       packed(3, 0x80), false},
      {"a negative level", true, 3, false, true, true, false, true, packed(-5, 1), true},
      {"not held", true, 3, false, true, false, false, true, packed(9, 1), true},
      {"not progressive", true, 3, false, true, true, false, false, packed(9, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pet_may_act(c.fits, c.aitype, c.in_reach, c.foe, c.held, c.carries, c.progressive,
                          c.level_and_source),
              c.expected);
  }
}

TEST(IsSpecialTarget, LiveKillableRankedOrBoss) {
  struct Case {
    const char* name;
    bool base, dead, npc, killable, boss, archevil, ranked;
    bool expected;
  };
  const Case cases[] = {
      {"a boss", true, false, false, true, true, false, false, true},
      {"an arch evil", true, false, false, true, false, true, false, true},
      {"ranked alone", true, false, false, true, false, false, true, true},
      {"a plain monster", true, false, false, true, false, false, false, false},
      {"without the base flag", false, false, false, true, true, true, true, false},
      {"dead", true, true, false, true, true, false, false, false},
      {"an NPC class", true, false, true, true, true, false, false, false},
      {"not killable", true, false, false, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_special_target(c.base, c.dead, c.npc, c.killable, c.boss, c.archevil, c.ranked),
              c.expected);
  }
}

// The minion walks with a point footprint; a crowd unit at 'u' blocks that one sub-tile, and the
// minion itself, standing in the crowd at its start, never blocks its own walk.
struct MinionWalk {
  test::AsciiLevel map;
  Motion minion;
  Motion blocker;
  Crowd crowd;
  WalkTest shape;

  explicit MinionWalk(const char* picture) : map(test::ascii_level(picture)) {
    minion.shape = UnitShape{0, 0, 0x1C09};
    blocker.shape = kDefaultShape;
    const auto put = [](Motion& m, SubtilePoint p) {
      m.x = fixed_from_subtile(p.x);
      m.y = fixed_from_subtile(p.y);
    };
    put(minion, map.at('S'));
    put(blocker, map.at('u'));
    crowd.units = {&minion, &blocker};
    shape = WalkTest{&map.level, &crowd, &minion};
  }
};

// A wall over a crowd unit, two sub-tiles high, between S and G.
constexpr const char* kWallOverUnit = R"(
..........
..........
....#.....
S...u...G.
..........)";

// A crowd unit over a wall straight below S, at the goal.
constexpr const char* kUnitOverWall = R"(
..S..
.....
.....
.....
..u..
..#..
.....
.....
.....
.....)";

TEST(MinionLinePath, EdgeCasesOnAsciiMaps) {
  struct Case {
    const char* name;
    const char* picture;
    SubtilePoint from;
    SubtilePoint to;
    std::int32_t max_steps;
    std::int32_t reach;
    SubtilePath want;
  };
  const Case cases[] = {
      {"from equal to to", kWallOverUnit, {0, 3}, {0, 3}, 20, 0, {{0, 3}}},
      {"a free line is the target alone", kWallOverUnit, {0, 1}, {8, 1}, 20, 0, {{8, 1}}},
      {"a stop within reach is the path", kWallOverUnit, {0, 3}, {8, 3}, 20, 5, {{3, 3}}},
      {"the last free point twice, the turn onto the target left out",
       kWallOverUnit,
       {0, 3},
       {8, 3},
       20,
       0,
       {{3, 3}, {3, 3}, {4, 4}, {7, 4}}},
      {"a walk that would turn back ends at its current point",
       kUnitOverWall,
       {2, 0},
       {2, 4},
       20,
       -1,
       {{2, 3}, {2, 3}, {3, 4}}},
      {"no steps keeps the last free point", kWallOverUnit, {0, 3}, {8, 3}, 0, 0, {{3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MinionWalk w(c.picture);
    const SubtilePath got = minion_line_path(c.from, c.to, c.max_steps, c.reach, w.shape);
    EXPECT_EQ(got, c.want) << test::draw_path(w.map, got);
  }
}

TEST(MinionLinePath, StraightLineStopsAtTheBlockedPoint) {
  const MinionWalk w(kWallOverUnit);
  EXPECT_TRUE(shape_blocked(w.shape, 4, 3));   // the crowd unit
  EXPECT_TRUE(shape_blocked(w.shape, 4, 2));   // the wall
  EXPECT_FALSE(shape_blocked(w.shape, 0, 3));  // the minion's own spot
  struct Case {
    const char* name;
    SubtilePoint from;
    SubtilePoint to;
    bool free;
    SubtilePoint last_free;
  };
  const Case cases[] = {
      {"no distance", {2, 2}, {2, 2}, true, {2, 2}},
      {"along x into the unit", {0, 3}, {8, 3}, false, {3, 3}},
      {"along x above the wall", {0, 1}, {9, 1}, true, {9, 1}},
      {"a diagonal into the unit", {1, 0}, {5, 4}, false, {3, 2}},
      {"a free diagonal toward the corner", {3, 4}, {0, 1}, true, {0, 1}},
      {"a diagonal blocked at once", {5, 4}, {1, 0}, false, {5, 4}},
      {"a shallow line meets the wall", {0, 1}, {8, 3}, false, {3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubtilePoint last{-1, -1};
    EXPECT_EQ(straight_line_free(c.from, c.to, w.shape, last), c.free);
    EXPECT_EQ(last, c.last_free);
  }
}

TEST(MinionLinePath, WishesClampBeforeTheTable) {
  struct Case {
    const char* name;
    SubtilePoint wish;
    std::array<std::uint8_t, 3> want;
  };
  const Case cases[] = {
      {"(4, 1) is (2, 1)", {4, 1}, {0, 1, 2}},
      {"(1, 4) keeps the odd dx 1: (1, 2)", {1, 4}, {2, 1, 0}},
      {"(2, 8) drops the even dx: (0, 2)", {2, 8}, {2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(step_candidates(0, 0, c.wish), c.want);
  }
}

}  // namespace
}  // namespace krv::game
