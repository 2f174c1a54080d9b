#include "game/companions/pet_lines.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

using rules::Candidate;
using rules::kNoCandidateDistance;
using rules::NearestPair;

struct LineCase {
  const char* name;
  const char* picture;  // 'p' one unit, 't' the other
  std::int32_t p_size;
  std::int32_t t_size;
  bool shot_mask;    // expected with 0x805
  bool target_mask;  // expected with 4
};

TEST(PetLineBlocked, MapsForBothMasks) {
  const LineCase kCases[] = {
      {"free line", "p.........t\n", 1, 1, false, false},
      {"wall between", "p....#....t\n", 1, 1, true, true},
      {"low wall stops shots only", "p....o....t\n", 1, 1, true, false},
      {"door stops shots only", "p....D....t\n", 1, 1, true, false},
      {"units nearer than their sizes are never blocked", "p#.t\n", 2, 2, false, false},
      {"the start is pulled in by the first size", "p#.......t\n", 2, 0, false, false},
      {"no size: the wall beside the start counts", "p#.......t\n", 0, 0, true, true},
      {"the end is pulled in by the second size", "p.......#t\n", 0, 2, false, false},
      {"a size of 3 counts as 2", "p.#......t\n", 3, 0, true, true},
      // Equal axis differences pull both ends on both axes: (2, 0) is skipped.
      {"diagonal pulls both axes",
       "p.#....\n"
       ".......\n"
       ".......\n"
       ".......\n"
       ".......\n"
       ".......\n"
       "......t\n",
       2, 2, false, false},
      {"diagonal wall on the line",
       "p......\n"
       ".......\n"
       ".......\n"
       "...#...\n"
       ".......\n"
       ".......\n"
       "......t\n",
       2, 2, true, true},
      // From (0, 0) to (10, 3) the walk visits y = i x 3 / 10 rounded down: (4, 1), not (3, 1).
      {"shallow line meets (4, 1)",
       "p..........\n"
       "....#......\n"
       "...........\n"
       "..........t\n",
       0, 0, true, true},
      {"shallow line passes beside (3, 1)",
       "p..........\n"
       "...#.......\n"
       "...........\n"
       "..........t\n",
       0, 0, false, false},
      // Walked from the first unit, (10, 3) to (0, 0) visits (3, 1) but not (4, 1).
      {"walked from the first unit: (4, 1) is passed",
       "t..........\n"
       "....#......\n"
       "...........\n"
       "..........p\n",
       0, 0, false, false},
      {"walked from the first unit: (3, 1) is met",
       "t..........\n"
       "...#.......\n"
       "...........\n"
       "..........p\n",
       0, 0, true, true},
  };
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const test::AsciiLevel a = test::ascii_level(c.picture);
    const SubtilePoint p = a.at('p');
    const SubtilePoint t = a.at('t');
    EXPECT_EQ(pet_line_blocked(p.x, p.y, c.p_size, t.x, t.y, c.t_size, a.level, kShotLineMask),
              c.shot_mask);
    EXPECT_EQ(pet_line_blocked(p.x, p.y, c.p_size, t.x, t.y, c.t_size, a.level, kTargetLineMask),
              c.target_mask);
  }
}

TEST(PetLineBlocked, TheMinionNamesOnTheFightsLevel) {
  test::FightSetup s;
  s.picture = "..........\n.h..o.....\n....o.....\np...o...t.\n";
  auto f = test::make_fight(s);
  const SubtilePoint p = f->level.at('p');
  const SubtilePoint t = f->level.at('t');
  // The low wall stops shots and walks (0x805) but not the target-choice mask.
  EXPECT_TRUE(walk_line_blocked(p.x, p.y, 1, t.x, t.y, 1, f->fight));
  EXPECT_FALSE(minion_line_blocked(p.x, p.y, 1, t.x, t.y, 1, f->fight));
  EXPECT_FALSE(clear_walk_line(p.x, p.y, 1, t.x, t.y, f->fight));
  EXPECT_TRUE(clear_walk_line(p.x, p.y - 3, 1, t.x, t.y - 3, f->fight));  // the open top row
  // Without a level every line is blocked and no shot is clear.
  const Fight none;
  EXPECT_TRUE(minion_line_blocked(0, 0, 1, 9, 0, 1, none));
  EXPECT_FALSE(clear_walk_line(0, 0, 1, 9, 0, none));
}

// An open field 11 rows high with the pet at (0, 5), the target d sub-tiles east and a wall column
// at x `column` whose only hole is at row `hole`.
std::string probe_picture(std::int32_t d, std::int32_t column, std::int32_t hole) {
  std::string picture;
  for (std::int32_t y = 0; y < 11; ++y) {
    for (std::int32_t x = 0; x <= d; ++x) {
      char c = '.';
      if (x == 0 && y == 5) c = 'p';
      if (x == d && y == 5) c = 't';
      if (x == column && y != hole) c = '#';
      picture += c;
    }
    picture += '\n';
  }
  return picture;
}

TEST(PetReachProbe, SidePointsAtFifteenAndThirtySubtiles) {
  // At 15 sub-tiles the probes stand 4 beside the target; the line to (15, 5 + k), pulled in to run
  // from x 1 to 13, crosses x 7 at row 5 + 6k / 12. At 30 they stand 3 beside; the line from x 1 to
  // 28 crosses x 22 at row 5 + 21k / 27. Only the probe whose line finds the hole is free, so each
  // hole tells which offset was probed.
  struct Case {
    std::int32_t d;
    std::int32_t column;
    std::int32_t hole;
    bool expected;
  };
  const Case kCases[] = {
      {15, 7, 5, true},   // the target itself
      {15, 7, 7, true},   // (15, 9)
      {15, 7, 3, true},   // (15, 1)
      {15, 7, 6, false},  // where a probe 3 beside would pass
      {15, 7, 4, false},  {30, 22, 5, true}, {30, 22, 7, true},  // (30, 8)
      {30, 22, 3, true},                                         // (30, 2)
      {30, 22, 8, false},  // where a probe 4 beside would pass
      {30, 22, 2, false},
  };
  for (const Case& c : kCases) {
    const std::string picture = probe_picture(c.d, c.column, c.hole);
    SCOPED_TRACE(picture);
    const test::AsciiLevel a = test::ascii_level(picture);
    const SubtilePoint p = a.at('p');
    const SubtilePoint t = a.at('t');
    EXPECT_EQ(pet_reach_probe(p.x, p.y, 1, t.x, t.y, a.level), c.expected);
  }
}

TEST(PetPathLeaves, DistanceLimitEqualPointsAndAWalledStart) {
  const test::AsciiLevel open = test::floor_level(30, 2);
  const test::AsciiLevel boxed = test::ascii_level(
      "###.......\n"
      "#p#.......\n"
      "###......t\n");
  const Crowd crowd;
  const WalkTest on_open{&open.level, &crowd, nullptr};
  const WalkTest on_boxed{&boxed.level, &crowd, nullptr};
  const SubtilePoint bp = boxed.at('p');
  const SubtilePoint bt = boxed.at('t');
  struct Case {
    const char* name;
    SubtilePoint a;
    SubtilePoint b;
    const WalkTest* planner;
    bool expected;
  };
  const Case kCases[] = {
      {"a step toward a point 100 away", {2, 2}, {102, 2}, &on_open, true},
      {"101 away on one axis: no walk is planned", {2, 2}, {103, 2}, &on_open, false},
      {"equal points", {5, 5}, {5, 5}, &on_open, false},
      {"no free step from a walled start", bp, bt, &on_boxed, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pet_path_leaves(c.a.x, c.a.y, c.b.x, c.b.y, 5, *c.planner), c.expected);
    EXPECT_EQ(line_path_moves(c.a.x, c.a.y, c.b.x, c.b.y, 5, *c.planner), c.expected);
  }
}

TEST(PetPickTarget, BestUnlessTheSecondIsNearAndNoWalkLeaves) {
  const test::AsciiLevel open = test::floor_level(8, 8);
  const test::AsciiLevel boxed = test::ascii_level(
      "###.......\n"
      "#p#.......\n"
      "###.......\n");
  const Crowd crowd;
  // Entry 0 the best, 1 the second, 2 another best-kind entry, 3 one of a low threat.
  auto list = [](std::int32_t other_distance) {
    std::vector<Candidate> out(4);
    out[0] = {.distance = 10, .threat = 2, .usable = 1};
    out[1] = {.distance = 5, .threat = 1, .usable = 1};
    out[2] = {.distance = other_distance, .threat = 3, .usable = 1};
    out[3] = {.distance = 1, .threat = 0, .usable = 1};
    return out;
  };
  const std::vector<SubtilePoint> points = {{9, 1}, {6, 1}, {9, 2}, {4, 1}};
  struct Case {
    const char* name;
    NearestPair pair;
    bool walled;
    std::int32_t other_distance;
    PetTargetPick expected;
  };
  const Case kCases[] = {
      {"no best: the second", {-1, kNoCandidateDistance, 1, 5}, true, 12, {1, 5}},
      {"neither", {}, true, 12, {-1, kNoCandidateDistance}},
      {"no second: the best", {0, 10, -1, kNoCandidateDistance}, true, 12, {0, 10}},
      {"second at 6 is not near", {0, 10, 1, 6}, true, 12, {0, 10}},
      {"a walk leaves toward the best", {0, 10, 1, 5}, false, 12, {0, 10}},
      {"blocked: the other below 20", {0, 10, 1, 5}, true, 19, {2, 19}},
      {"blocked: the other at 20 loses to the second", {0, 10, 1, 5}, true, 20, {1, 5}},
      {"blocked: the other beyond 48 is none", {0, 10, 1, 5}, true, 49, {1, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<Candidate> candidates = list(c.other_distance);
    const test::AsciiLevel& a = c.walled ? boxed : open;
    const SubtilePoint pet = c.walled ? boxed.at('p') : SubtilePoint{1, 1};
    const PetTargetContext context{pet, 5, candidates, points, WalkTest{&a.level, &crowd, nullptr}};
    EXPECT_EQ(pet_pick_target(c.pair, context), c.expected);
    EXPECT_EQ(sentry_pick(c.pair, context), c.expected);
  }
}

}  // namespace
}  // namespace krv::game
