#include "game/companions/movement_paths.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/monster_groups.hpp"
#include "support/ascii_level.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

std::vector<std::array<float, 2>> centres(SubtilePoint start, const SubtilePath& points) {
  std::vector<std::array<float, 2>> out;
  SubtilePoint previous = start;
  for (const SubtilePoint& p : points) {
    if (p == previous) continue;
    out.push_back(subtile_centre(p));
    previous = p;
  }
  return out;
}

// A 40 x 40 picture with about one wall in five.
std::string random_picture(rules::Rng& rng) {
  std::string picture;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) picture += rng.below(5) == 0 ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

TEST(PathBetween, EveryKindIsTheMonsterWalkAsCentres) {
  rules::Rng rng(2024);
  const Crowd crowd;
  Motion unit;
  std::size_t non_empty = 0;
  for (int map = 0; map < 1000; ++map) {
    const test::AsciiLevel a = test::ascii_level(random_picture(rng));
    const SubtilePoint s{static_cast<std::int32_t>(rng.below(40)),
                         static_cast<std::int32_t>(rng.below(40))};
    const SubtilePoint t{static_cast<std::int32_t>(rng.below(40)),
                         static_cast<std::int32_t>(rng.below(40))};
    const std::int32_t budget = std::array{0, 5, 40, 77, 90}[rng.below(5)];
    const std::int32_t steps = budget == 0 ? 5 : std::min(budget, 77);
    const WalkTest test{&a.level, &crowd, &unit};
    const std::array<std::pair<std::int32_t, SubtilePath>, 5> kinds = {{
        {1, astar_path(s, t, false, test)},
        {7,
         [&] {
           SubtilePath p = find_short_path(s, t, 0, false, test, steps);
           return p.empty() ? line_path_with_detours(s, t, steps, false, test) : p;
         }()},
        {15, line_path_with_detours(s, t, steps, false, test)},
        {0, short_walk_path(s, t, false, test, steps)},
        {3, short_walk_path(s, t, false, test, steps)},
    }};
    for (const auto& [kind, want] : kinds) {
      SCOPED_TRACE(testing::Message()
                   << "map " << map << " kind " << kind << " budget " << budget << "\n"
                   << test::draw_path(a, want));
      const PathRequest r{t.x, t.y, 2, kind, 0, budget};
      const auto got = path_between(a.level, unit, s.x, s.y, r, crowd);
      EXPECT_EQ(got, centres(s, want));
      if (!got.empty()) ++non_empty;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(non_empty, 1000u);
}

TEST(PathBetween, DetourLineLengthsByBudget) {
  const test::AsciiLevel a = test::floor_level(40, 40);
  const Crowd crowd;
  const Motion unit;
  const struct {
    std::int32_t budget;
    std::int32_t distance;  // along x from (10, 10)
    bool found;
  } cases[] = {{5, 2, false},  {5, 3, true},    {5, 4, true},   {5, 5, false},
               {0, 4, true},   {0, 5, false},   {77, 76, true}, {77, 77, false},
               {90, 76, true}, {90, 77, false}, {5, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "budget " << c.budget << ", " << c.distance << " away");
    const PathRequest r{10 + c.distance, 10, 2, 15, 0, c.budget};
    const auto path = path_between(a.level, unit, 10, 10, r, crowd);
    if (!c.found) {
      EXPECT_TRUE(path.empty());
      continue;
    }
    ASSERT_EQ(path.size(), 1u);  // the simplified straight line: its end alone
    EXPECT_EQ(path[0], subtile_centre({10 + c.distance, 10}));
  }
  const PathRequest line{30, 20, 2, 0, 0, 0};
  const auto path = path_between(a.level, unit, 10, 10, line, crowd);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0], subtile_centre({30, 20}));
  EXPECT_TRUE(path_between(a.level, unit, 10, 10, {10, 10, 2, 0, 0, 0}, crowd).empty());
}

TEST(PathRequest, BudgetDefaultAndCap) {
  PathRequest r;
  EXPECT_EQ(r, (PathRequest{0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(r.steps(), 5);
  set_path_params(r, 7, 60, 200);
  EXPECT_EQ(r, (PathRequest{0, 0, 2, 7, 60, 77}));
  r.budget = 40;
  EXPECT_EQ(r.steps(), 40);
}

TEST(PlaceInCurrentRoom, TwentySpotsThenGivesUp) {
  GameData game;
  // A room over walls only: every spot is refused.
  test::AsciiLevel walls = test::ascii_level(std::string(25 * 5, '#') + "\n");
  test::add_room(walls.level, 2, 0, 1, 1);
  Spawning rooms;
  Spawning::LevelState& state = rooms.state_of(walls.level);
  state.populated = {true};
  state.room_rngs = {rules::Rng(5)};
  rooms.last_level = &walls.level;
  rooms.last_level_serial = walls.level.serial;
  rooms.last_room = 0;
  const Crowd crowd;
  Motion unit;
  unit.x = fixed_from_subtile(3);
  unit.y = fixed_from_subtile(4);
  const Motion before = unit;
  EXPECT_FALSE(place_in_current_room(game, walls.level, crowd, rooms, unit));
  EXPECT_EQ(unit, before);
  // Two draws for each spot and three for each refused search round it.
  EXPECT_EQ(rooms.state_of(walls.level).room_rngs[0], test::advanced(rules::Rng(5), 20 * 5));

  // Another level than the current one: refused without a draw.
  test::AsciiLevel other = test::floor_level(20, 20);
  test::add_room(other.level, 2, 2, 8, 8);
  Spawning::LevelState& open = rooms.state_of(other.level);
  open.populated = {true};
  open.room_rngs = {rules::Rng(9)};
  EXPECT_FALSE(place_in_current_room(game, other.level, crowd, rooms, unit));
  EXPECT_EQ(rooms.state_of(other.level).room_rngs[0], rules::Rng(9));

  rooms.last_level = &other.level;
  rooms.last_level_serial = other.level.serial;
  EXPECT_TRUE(place_in_current_room(game, other.level, crowd, rooms, unit));
  const SubtilePoint at{unit.x >> 16, unit.y >> 16};
  EXPECT_GE(at.x, 10);
  EXPECT_LT(at.x, 50);
  EXPECT_GE(at.y, 10);
  EXPECT_LT(at.y, 50);
  EXPECT_EQ(unit.x & 0xFFFF, 0x8000);
}

TEST(PlaceUnitNear, NearestFreeSubtileCentre) {
  const test::AsciiLevel a = test::ascii_level(
      "#####\n"
      "#####\n"
      "##.##\n"
      "#####\n"
      "#####\n");
  const Crowd crowd;
  Motion unit;
  unit.shape.shape_size = 1;  // a point
  EXPECT_TRUE(place_unit_near(a.level, crowd, unit, 0.1f, 0.1f));
  EXPECT_EQ(unit.x, fixed_from_subtile(2));
  EXPECT_EQ(unit.y, fixed_from_subtile(2));
}

}  // namespace
}  // namespace krv::game
