#include "game/monsters/line_motion.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/monsters/line_tests.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;

constexpr std::int32_t c(std::int32_t s) { return s * 65536 + 32768; }

// The cell test of a missile: mask 4 at the cell's centre.
auto passes_on(const Level& level) {
  return [&level](SubtilePoint p) {
    return !level.collides(subtile_centre(p.x), subtile_centre(p.y), kTargetLineMask);
  };
}

// A wall at sub-tile x = 10 of row 2.
constexpr const char* kCorridor = R"(
...............
...............
..........#....
...............
...............)";

TEST(LineMotion, AcceleratesTowardAWallAndStopsOnTheLastFreeCentre) {
  const test::AsciiLevel a = ascii_level(kCorridor);
  // One sub-tile a move at speed 4096; the fifth move doubles it, which the top speed allows.
  LineMotion m = make_line_motion(1, 2, 20, 2, 4096, 8192, 4096);
  EXPECT_EQ(m.x, c(1));
  EXPECT_EQ(m.y, c(2));
  EXPECT_EQ(m.step_x, 4096);
  EXPECT_EQ(m.step_y, 0);
  struct Move {
    bool moved;
    std::int32_t x;
    std::int32_t speed;
    std::vector<SubtilePoint> visited;
  };
  const Move kMoves[] = {
      {true, c(2), 4096, {{2, 2}}},
      {true, c(3), 4096, {{3, 2}}},
      {true, c(4), 4096, {{4, 2}}},
      {true, c(5), 4096, {{5, 2}}},
      {true, c(7), 8192, {{6, 2}, {7, 2}}},
      {true, c(9), 8192, {{8, 2}, {9, 2}}},
      {false, c(9), 8192, {}},  // sub-tile 10 is the wall
  };
  for (std::size_t i = 0; i < std::size(kMoves); ++i) {
    SCOPED_TRACE(i + 1);
    const Move& want = kMoves[i];
    EXPECT_EQ(m.step(passes_on(a.level)), want.moved);
    EXPECT_EQ(m.x, want.x);
    EXPECT_EQ(m.y, c(2));
    EXPECT_EQ(m.speed, want.speed);
    EXPECT_EQ(m.visited, want.visited);
  }
}

TEST(LineMotion, SpeedChangesEveryFifthMoveWithinItsBounds) {
  const test::AsciiLevel a = ascii_level(kCorridor);
  struct Case {
    const char* name;
    std::int32_t speed, top, accel;
    std::int32_t want_speed;  // after five moves
    std::int32_t want_accel;
    bool want_fifth;
  };
  const Case kCases[] = {
      {"past the top: held there and the acceleration ends", 256, 300, 100, 300, 0, true},
      {"a negative acceleration reaching 0 stops the motion", 512, 512, -512, 0, -512, false},
      {"below 0: held at 0", 100, 512, -512, 0, -512, false},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    LineMotion m = make_line_motion(1, 0, 14, 0, k.speed, k.top, k.accel);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.step(passes_on(a.level)));
    EXPECT_EQ(m.step(passes_on(a.level)), k.want_fifth);
    EXPECT_EQ(m.speed, k.want_speed);
    EXPECT_EQ(m.acceleration, k.want_accel);
    EXPECT_EQ(m.accel_counter, 0);
    if (!k.want_fifth) {
      EXPECT_EQ(m.x & 0xFFFF, 0x8000);  // snapped to its centre
    }
  }
}

TEST(LineMotion, FollowsAPathOfCellsToItsEnd) {
  const test::AsciiLevel a = ascii_level(kCorridor);
  LineMotion m = make_line_motion(1, 0, 5, 0, 4096, 4096, 0);
  m.path = {{3, 0}, {3, 0}, {3, 3}};
  struct Move {
    bool moved;
    std::int32_t x, y;
    std::uint64_t index;
  };
  // clang-format off
  const Move kMoves[] = {
      {true, c(2), c(0), 0},
      {true, c(3), c(0), 2},  // arrives, passes the repeated cell, turns down
      {true, c(3), c(1), 2},
      {true, c(3), c(2), 2},
      {false, c(3), c(3), 3},  // the last cell: done
  };
  // clang-format on
  for (std::size_t i = 0; i < std::size(kMoves); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(m.step(passes_on(a.level)), kMoves[i].moved);
    EXPECT_EQ(m.x, kMoves[i].x);
    EXPECT_EQ(m.y, kMoves[i].y);
    EXPECT_EQ(m.path_index, kMoves[i].index);
  }
  EXPECT_EQ(m.step_x, 0);
  EXPECT_EQ(m.step_y, 4096);
}

TEST(MakeLineMotion, OnItsOwnCellHeadsForTheDiagonalOne) {
  const LineMotion m = make_line_motion(4, 4, 4, 4, 100, 100, 0);
  EXPECT_EQ(m.x, c(4));
  EXPECT_EQ(m.y, c(4));
  EXPECT_EQ(m.step_x, 2896);
  EXPECT_EQ(m.step_y, 2896);
  EXPECT_EQ(rules::direction_step(c(4), c(4), c(4), c(4)), (rules::UnitStep{0, 4096}));
  // Far cells wrap through 32 bits instead of overflowing.
  const LineMotion far = make_line_motion(0x7FFF, -0x8000, 0x7FFF, -0x8000, 1, 1, 0);
  EXPECT_EQ(far.x, static_cast<std::int32_t>(0x7FFF8000u));
  EXPECT_EQ(far.y, static_cast<std::int32_t>(0x80008000u));
}

TEST(LineMotion, ProductsWrapThroughThirtyTwoBits) {
  const test::AsciiLevel a = ascii_level(kCorridor);
  LineMotion m = make_line_motion(7, 2, 7, 4, INT32_MAX, INT32_MAX, 0);
  // INT32_MAX x 16 wraps to -16; -16 x 4096 >> 12 is one unit back.
  EXPECT_TRUE(m.step(passes_on(a.level)));
  EXPECT_EQ(m.y, c(2) - 16);
  LineMotion up = make_line_motion(7, 2, 7, 4, 1, INT32_MAX, INT32_MAX);
  for (int i = 0; i < 4; ++i) up.step(passes_on(a.level));
  up.step(passes_on(a.level));  // 1 + INT32_MAX wraps below 0: held at 0
  EXPECT_EQ(up.speed, 0);
}

TEST(LineCells, TurnsFromTheLowFiveBitsOneStepEach) {
  // Seed 7's first three draws turn +1, 0, -1.
  struct Case {
    const char* name;
    std::int32_t x1, y1;
    std::vector<SubtilePoint> want;
  };
  // clang-format off
  const Case kCases[] = {
      {"east", 110, 100, {{100, 100}, {102, 102}, {104, 102}, {106, 100}}},
      {"south", 100, 110, {{100, 100}, {98, 102}, {98, 104}, {100, 106}}},
      {"west", 90, 100, {{100, 100}, {98, 98}, {96, 98}, {94, 100}}},
      {"north", 100, 90, {{100, 100}, {102, 98}, {102, 96}, {100, 94}}},
      {"a shallow slope counts as its axis", 110, 103,
       {{100, 100}, {102, 102}, {104, 102}, {106, 100}}},
  };
  // clang-format on
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(line_cells(100, 100, k.x1, k.y1, 6, rules::Rng(7)), k.want);
    // 7 frames make as many cells as 6.
    EXPECT_EQ(line_cells(100, 100, k.x1, k.y1, 7, rules::Rng(7)), k.want);
  }
  EXPECT_EQ(line_cells(0, 0, -10, 0, 4, rules::Rng(7)),
            (std::vector<SubtilePoint>{{0, 0}, {65534, 65534}, {65532, 65534}}));
  for (const std::int32_t frames : {0, 1, -1, -6}) {
    EXPECT_EQ(line_cells(5, 5, 9, 9, frames, rules::Rng(3)), (std::vector<SubtilePoint>{{5, 5}}))
        << frames;
  }
}

TEST(LoopAnimationFrame, DrawsOnlyOnReachingTheLoop) {
  struct Case {
    const char* name;
    std::int32_t n, a, length, start, end;
    bool looping;
    std::int32_t step;
    std::int32_t draws;
  };
  const Case kCases[] = {
      {"one frame before the loop: no draw", 1, 10, 8, 2, 6, false, 256, 0},
      {"through the loop's first frame: one draw", 3, 10, 8, 2, 6, false, 256, 1},
      {"standing on the loop's first frame: a draw each frame", 2, 10, 8, 1, 2, false, 0, 2},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    rules::Rng g(12345);
    rules::Rng model = g;
    const std::int32_t frame =
        loop_animation_frame(k.n, k.a, k.length, k.start, k.end, k.looping, k.step, g);
    std::uint32_t first = 0;
    for (std::int32_t i = 0; i < k.draws; ++i) {
      const std::uint32_t d = model.next();
      if (i == 0) first = d;
    }
    EXPECT_EQ(g.low, model.low);
    EXPECT_EQ(g.high, model.high);
    const std::int32_t want[] = {1, 3 + static_cast<std::int32_t>(first & 3), 0};  // (1 + q) + 2
    EXPECT_EQ(frame, want[k.draws]);
  }
  rules::Rng g(1);
  // Past the end of a plain animation the frame starts again; a looping one jumps back by the loop.
  EXPECT_EQ(loop_animation_frame(4, 100, 3, 50, 60, false, 256, g), 1);
  EXPECT_EQ(loop_animation_frame(3, 100, 10, 5, 2, true, 256, g), 9);
}

TEST(MissileValueRules, Tables) {
  EXPECT_EQ(velocity_at_level(10, 8, 3, -1), 2496);
  EXPECT_EQ(velocity_at_level(10, 8, 3, 50), 1248);
  EXPECT_EQ(velocity_at_level(-10, 3, 1, -1), -1920);  // -10 + 3 / 8: toward zero
  EXPECT_EQ(velocity_at_level(INT32_MAX, INT32_MAX, 2, 100),
            velocity_at_level(INT32_MAX, INT32_MAX, 2, 100));  // wraps, never traps

  EXPECT_EQ(clamp_short_sum(30000, 100, 100), 32767);
  EXPECT_EQ(clamp_short_sum(-30000, 100, -100), -32768);
  EXPECT_EQ(clamp_short_sum(5, INT32_MAX, INT32_MAX), 32767);
  EXPECT_EQ(clamp_short_sum(1, 2, 3), 7);

  struct Proc {
    bool active, off, on;
    std::int32_t period, count;
    std::uint32_t n;
    std::int32_t want;
  };
  const Proc kProcs[] = {
      {false, false, true, 5, 5, 10, 0}, {true, true, true, 5, 5, 10, 0},
      {true, false, true, 0, 10, 10, 1}, {true, false, true, 0, 4, 10, 2},
      {true, false, true, 3, 9, 4, 1},   {true, false, true, 3, 9, 24, 1},
      {true, false, true, 3, 9, 3, 2},   {true, false, true, 3, 9, 25, 2},
      {true, false, false, 3, 9, 10, 2}, {true, false, true, -4, -5, 10, 1},
  };
  for (const Proc& p : kProcs) {
    EXPECT_EQ(periodic_proc_kind(p.active, p.off, p.on, p.period, p.count, p.n), p.want)
        << p.period << " " << p.count << " " << p.n;
  }

  EXPECT_TRUE(skill_in_range(19, false, false, 3, 4, 5));
  EXPECT_TRUE(skill_in_range(58, false, false, -3, 4, 5));
  EXPECT_FALSE(skill_in_range(58, false, false, 3, 5, 5));
  EXPECT_FALSE(skill_in_range(20, false, false, 0, 0, 5));
  EXPECT_FALSE(skill_in_range(19, true, false, 0, 0, 5));
  EXPECT_FALSE(skill_in_range(19, false, true, 0, 0, 5));

  EXPECT_FLOAT_EQ(angle512_sin(0), 0.0f);
  EXPECT_FLOAT_EQ(angle512_cos(0), 1.0f);
  EXPECT_FLOAT_EQ(angle512_sin(128), 1.0f);
  EXPECT_FLOAT_EQ(angle512_cos(256), -1.0f);
  EXPECT_EQ(angle512_sin(640), angle512_sin(128));
  EXPECT_EQ(angle512_cos(0xFFFFFFFFu), angle512_sin(127));
}

TEST(WeightedRating, WeighsTheRecordAndFlags) {
  FoeAttack r;
  r.resist = {10, 20, 30, 40, 50};
  r.attack_value = 101;
  r.skill_a = {5, 4, 3};
  r.skill_b = {6, 2, 10};
  // s1 = (40 + 4 x (10 + 40) + 30 + f) / 15; s2 = (20 + 12) / 4 + 50 = 58.
  struct Case {
    std::int32_t life;
    bool b, c, d, e;
    std::uint8_t flag;
    std::int32_t want;
  };
  // clang-format off
  const Case kCases[] = {
      {100, false, false, false, true, 0, (0 + 18 + 116) / 22},          // f 0, g 0
      {100, false, false, false, false, 0, (0 + 21 + 116) / 22},         // f 50
      {100, true, false, false, true, 0, (500 + 21 + 116) / 22},         // g 100, f 50
      {100, false, true, true, true, 0, (875 + 18 + 116) / 22},          // g 175
      {19, false, false, false, true, 1, (300 + 18 + 2 * 258) / 22},     // low life, flag
  };
  // clang-format on
  for (const Case& k : kCases) {
    FoeAttack rec = r;
    rec.flag = k.flag;
    EXPECT_EQ(weighted_rating(rec, k.life, k.b, k.c, k.d, k.e), k.want);
  }
  EXPECT_EQ(weighted_rating(FoeAttack{}, 100, false, false, false, true), 1);
  FoeAttack huge;
  huge.resist = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  huge.attack_value = INT32_MAX;
  huge.skill_b = {1, INT32_MAX, INT32_MAX};
  EXPECT_GT(weighted_rating(huge, 100, true, false, true, true), 0);
}

TEST(LineBlockedWideMask, DoorsBlockTheWideMaskOnly) {
  const test::AsciiLevel a = ascii_level(R"(
.....
..D..
.....
.....
.....)");
  EXPECT_TRUE(line_blocked_wide_mask(0, 1, 0, 4, 1, 0, a.level));
  EXPECT_FALSE(line_blocked(0, 1, 0, 4, 1, 0, a.level, kTargetLineMask));
  EXPECT_FALSE(line_blocked_wide_mask(0, 2, 0, 4, 2, 0, a.level));
}

}  // namespace
}  // namespace krv::game
