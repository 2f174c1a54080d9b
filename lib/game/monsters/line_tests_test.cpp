#include "game/monsters/line_tests.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

using test::ascii_level;

constexpr UnitShape kPointShape{0, 0, 0x1C09};

// A '#' on row 3 and an 'o' on row 6.
constexpr const char* kLines = R"(
....................
....................
....................
.........#..........
....................
....................
..........o.........
....................
....................
....................)";

// Expected answers worked by an independent model of the line walk.
TEST(LineBlocked, MasksSizesAndDirections) {
  const auto a = ascii_level(kLines);
  struct Case {
    const char* name;
    std::int32_t x0, y0, s0, x1, y1, s1;
    std::uint16_t mask;
    bool want;
  };
  const Case kCases[] = {
      {"'#' blocks mask 4", 2, 3, 0, 16, 3, 0, kTargetLineMask, true},
      {"'#' blocks mask 0x805", 2, 3, 0, 16, 3, 0, kShotLineMask, true},
      {"'#' blocks mask 0x804", 2, 3, 0, 16, 3, 0, kLeapLineMask, true},
      {"'o' lets mask 4 through", 2, 6, 0, 16, 6, 0, kTargetLineMask, false},
      {"'o' blocks mask 0x805", 2, 6, 0, 16, 6, 0, kShotLineMask, true},
      {"'o' lets mask 0x804 through", 2, 6, 0, 16, 6, 0, kLeapLineMask, false},
      {"units closer than their sizes, wall between", 8, 3, 2, 10, 3, 2, kTargetLineMask, false},
      {"sizes shorten the ends onto the wall", 8, 3, 1, 10, 3, 1, kTargetLineMask, true},
      {"sizes above 2 count as 2", 6, 3, 5, 12, 3, 5, kTargetLineMask, true},
      {"a diagonal moves both ends on both axes", 7, 1, 1, 11, 5, 1, kTargetLineMask, true},
      {"a diagonal past the wall", 3, 0, 0, 8, 5, 0, kTargetLineMask, false},
      {"a steep line through the wall", 9, 0, 0, 10, 9, 0, kTargetLineMask, true},
      {"the same line from the other end misses it", 10, 9, 0, 9, 0, 0, kTargetLineMask, false},
      {"a line off the level", 2, 3, 0, -4, 3, 0, kTargetLineMask, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line_blocked(c.x0, c.y0, c.s0, c.x1, c.y1, c.s1, a.level, c.mask), c.want);
  }
}

// A 40 x 24 level with a wall of rows 12 - k to 12 + k at column wx.
test::AsciiLevel wall_level(std::int32_t wx, std::int32_t k) {
  std::string picture;
  for (std::int32_t y = 0; y < 24; ++y) {
    std::string row(40, '.');
    if (wx >= 0 && y >= 12 - k && y <= 12 + k) row[static_cast<std::size_t>(wx)] = '#';
    picture += row + "\n";
  }
  return ascii_level(picture);
}

// From (0, 12) with size 2 to (x1, 12); each wall is placed where the side
// offset of the gap decides the answer (worked by an independent model).
TEST(ClearShot, SideOffsetByGap) {
  struct Case {
    const char* name;
    std::int32_t x1;
    std::int32_t wall_x;
    std::int32_t wall_half;
    bool want;
  };
  const Case kCases[] = {
      {"gap 2 tries 2 beside the target", 4, 2, 0, false},
      {"gap 3 tries 3 beside the target", 5, 3, 2, true},
      {"gap 11 tries 4 beside the target", 13, 7, 1, true},
      {"gap 25 tries 3 beside the target again", 27, 8, 0, false},
      {"nothing in the way", 27, -1, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto a = wall_level(c.wall_x, c.wall_half);
    EXPECT_EQ(clear_shot(0, 12, 2, c.x1, 12, a.level), c.want);
  }
}

TEST(ClearShot, ToAFoeUsesTheRowSize) {
  GameData game;
  game.mon_stats.resize(2);
  game.mon_stats[1].size_x = 2;
  const auto a = wall_level(8, 0);
  Monster monster;
  monster.class_id = 1;
  monster.motion.x = fixed_from_subtile(0);
  monster.motion.y = fixed_from_subtile(12);
  Foe foe;
  foe.x = 27.5f / 5.0f;
  foe.y = 12.5f / 5.0f;
  EXPECT_FALSE(clear_shot_to_foe(game, a.level, monster, foe));
  foe.x = 27.5f / 5.0f;
  foe.y = 2.5f / 5.0f;
  EXPECT_EQ(clear_shot_to_foe(game, a.level, monster, foe), clear_shot(0, 12, 2, 27, 2, a.level));
  // A class outside the table measures with the default size.
  monster.class_id = 9;
  EXPECT_EQ(clear_shot_to_foe(game, a.level, monster, foe), clear_shot(0, 12, 2, 27, 2, a.level));
}

struct FreeCase {
  const char* name;
  const char* picture;
  std::int32_t step;
  std::int32_t limit;
  std::optional<SubtilePoint> want;
};

// Around (4, 4) on a walled level; expected spots worked by an independent
// model.
const FreeCase kFreeCases[] = {
    {"the point itself", "##########\n##########\n##########\n##########\n####.#####", 1, 50,
     SubtilePoint{4, 4}},
    {"left column before right column",
     "##########\n##########\n##########\n##########\n"
     "###.#.####",
     1, 50, SubtilePoint{3, 4}},
    {"the smaller Manhattan distance wins",
     "##########\n##########\n##########\n"
     "###.######\n##########\n####.#####",
     1, 50, SubtilePoint{4, 5}},
    {"right column before top row",
     "##########\n##########\n##########\n####.#####\n"
     "#####.####",
     1, 50, SubtilePoint{5, 4}},
    {"top row before bottom row",
     "##########\n##########\n##########\n####.#####\n"
     "##########\n####.#####",
     1, 50, SubtilePoint{4, 3}},
    {"a column is walked top to bottom",
     "##########\n##########\n##########\n#####.####\n"
     "##########\n#####.####",
     1, 50, SubtilePoint{5, 3}},
    {"ring 3 is reached", "##########\n#.########\n##########\n##########\n##########", 1, 50,
     SubtilePoint{1, 1}},
    {"rings stop below the limit", "##########\n#.########\n##########\n##########\n##########", 1,
     3, std::nullopt},
    {"a limit of 4 reaches ring 3",
     "##########\n#.########\n##########\n##########\n"
     "##########",
     1, 4, SubtilePoint{1, 1}},
    {"step 2 reaches ring 3", "##########\n#.########\n##########\n##########\n##########", 2, 50,
     SubtilePoint{1, 1}},
    {"step 3 skips ring 3", "##########\n#.########\n##########\n##########\n##########", 3, 50,
     std::nullopt},
    {"step 0 searches nothing", "##########\n#.########\n##########\n##########\n##########", 0, 50,
     std::nullopt},
};

TEST(NearestFreeSubtile, RingsAndTies) {
  for (const FreeCase& c : kFreeCases) {
    SCOPED_TRACE(c.name);
    const auto a = ascii_level(c.picture);
    EXPECT_EQ(
        nearest_free_subtile(4, 4, {&a.level, nullptr, nullptr}, kPointShape, c.step, c.limit),
        c.want);
  }
}

rules::Rng advanced(rules::Rng rng, int draws) {
  for (int i = 0; i < draws; ++i) rng.next();
  return rng;
}

TEST(RandomRingSpot, DrawsPerRingAndTheWalk) {
  std::string open_picture;
  for (int y = 0; y < 30; ++y) open_picture += std::string(30, '.') + "\n";
  const auto a = ascii_level(open_picture);
  std::string walled_picture;
  for (int y = 0; y < 30; ++y) {
    walled_picture +=
        (y >= 10 && y <= 20 ? std::string(10, '.') + std::string(11, '#') + std::string(9, '.')
                            : std::string(30, '.')) +
        "\n";
  }
  const auto walled = ascii_level(walled_picture);
  std::string blocked_picture;
  for (int y = 0; y < 30; ++y) blocked_picture += std::string(30, '#') + "\n";
  const auto blocked = ascii_level(blocked_picture);
  const SubtileRect room{5, 5, 20, 20};
  struct Case {
    const char* name;
    const test::AsciiLevel* level;
    SubtileRect room;
    std::uint32_t seed;
    std::int32_t rings;
    std::optional<SubtilePoint> want;
    int draws;
  };
  const Case kCases[] = {
      {"first ring", &a, room, 12345, 2, SubtilePoint{12, 14}, 4},
      {"first ring, another seed", &a, room, 7, 2, SubtilePoint{18, 16}, 4},
      {"the first ring walled, the second ring", &walled, room, 12345, 2, SubtilePoint{20, 21}, 8},
      {"nothing free in two rings", &blocked, room, 12345, 2, std::nullopt, 8},
      {"ring count 0 tries nothing", &a, room, 12345, 0, std::nullopt, 0},
      {"ring count -1 tries the centre", &a, room, 99, -1, SubtilePoint{15, 15}, 3},
      {"the centre outside the room", &a, SubtileRect{14, 14, 1, 1}, 99, -1, std::nullopt, 3},
      {"a small room beside the centre", &a, SubtileRect{15, 15, 4, 2}, 5, 3, SubtilePoint{18, 15},
       4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng rng(c.seed);
    const rules::Rng before = rng;
    EXPECT_EQ(random_ring_spot(c.room, rng, 15, 15, c.rings, kPointShape, c.level->level, nullptr),
              c.want);
    EXPECT_EQ(rng, advanced(before, c.draws));
  }
}

TEST(RandomRingSpot, NeverLeavesTheRoom) {
  std::string picture;
  for (int y = 0; y < 40; ++y) picture += std::string(40, '.') + "\n";
  const auto a = ascii_level(picture);
  const SubtileRect room{18, 17, 3, 5};
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    rules::Rng rng(seed);
    const auto spot = random_ring_spot(room, rng, 20, 20, 4, kPointShape, a.level, nullptr);
    if (!spot) continue;
    EXPECT_GE(spot->x, room.x);
    EXPECT_LT(spot->x, room.x + room.width);
    EXPECT_GE(spot->y, room.y);
    EXPECT_LT(spot->y, room.y + room.height);
  }
}

TEST(RandomRingSpot, CrowdUnitsTakeSpots) {
  std::string picture;
  for (int y = 0; y < 30; ++y) picture += std::string(30, '.') + "\n";
  const auto a = ascii_level(picture);
  Motion standing;
  standing.x = fixed_from_subtile(15);
  standing.y = fixed_from_subtile(15);
  Crowd crowd;
  crowd.units = {&standing};
  rules::Rng rng(99);
  EXPECT_EQ(random_ring_spot({5, 5, 20, 20}, rng, 15, 15, -1, kPointShape, a.level, &crowd),
            std::nullopt);
}

}  // namespace
}  // namespace krv::game
