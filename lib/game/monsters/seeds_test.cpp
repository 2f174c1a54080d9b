// Path searches on random maps: invariants over many seeds, and repeat runs
// that must agree.
#include <gtest/gtest.h>

#include <string>

#include "game/data/rng.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/placement.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kSide = 60;

// A 60 x 60 map with about a quarter of its cells walls or low walls.
test::AsciiLevel random_map(rules::Rng& rng) {
  std::string picture;
  for (std::int32_t y = 0; y < kSide; ++y) {
    for (std::int32_t x = 0; x < kSide; ++x) {
      const std::uint32_t d = rng.below(100);
      picture += d < 18 ? '#' : d < 24 ? 'o' : '.';
    }
    picture += '\n';
  }
  return test::ascii_level(picture);
}

SubtilePoint random_point(rules::Rng& rng) {
  return {static_cast<std::int32_t>(rng.below(kSide)), static_cast<std::int32_t>(rng.below(kSide))};
}

struct Answers {
  SubtilePath astar;
  SubtilePath direct;
  SubtilePath detours;
  SubtilePath short_path;
  SubtilePath short_walk;
  bool has = false;
  bool line = false;
  SubtilePoint line_stop;
  bool goal_moved = false;
  SubtilePoint goal;
  std::optional<SubtilePoint> free_spot;
  std::optional<SubtilePoint> ring_spot;
  rules::Rng ring_rng;

  friend bool operator==(const Answers&, const Answers&) = default;
};

Answers run_all(const Level& level, const Crowd& crowd, const Motion* unit, SubtilePoint s,
                SubtilePoint g, std::uint32_t seed) {
  const WalkTest walk{&level, &crowd, unit};
  Answers r;
  r.astar = astar_path(s, g, true, walk);
  r.direct = direct_walk_path(s, g, 40, 1, walk);
  r.detours = line_path_with_detours(s, g, 40, true, walk);
  r.short_path = find_short_path(s, g, 1, false, walk, 40);
  r.short_walk = short_walk_path(s, g, true, walk, 40);
  r.has = has_path(s, g, 40, walk);
  r.line = walk_line_free(s, g, walk, r.line_stop);
  r.goal = g;
  r.goal_moved = free_goal_toward(s, r.goal, true, walk);
  r.free_spot = free_spot_near(level, &crowd, unit, g.x, g.y, 2, 0x1C09);
  r.ring_rng = rules::Rng(seed);
  r.ring_spot =
      random_ring_spot({10, 10, 40, 40}, r.ring_rng, g.x, g.y, 3, kDefaultShape, level, &crowd);
  return r;
}

TEST(PathSeeds, AstarCornersAreFreeAndEveryBuilderRepeats) {
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    SCOPED_TRACE(seed);
    rules::Rng rng(seed);
    const auto a = random_map(rng);
    Motion walker;
    Motion others[3];
    for (Motion& o : others) {
      const SubtilePoint p = random_point(rng);
      o.x = fixed_from_subtile(p.x);
      o.y = fixed_from_subtile(p.y);
    }
    Crowd crowd;
    for (const Motion& o : others) crowd.units.push_back(&o);
    const SubtilePoint s = random_point(rng);
    const SubtilePoint g = random_point(rng);
    walker.x = fixed_from_subtile(s.x);
    walker.y = fixed_from_subtile(s.y);
    if (seed % 2 == 0) walker.shape = {0, 0, 0x1C09};
    const Motion* unit = seed % 3 == 0 ? nullptr : &walker;
    const WalkTest walk{&a.level, &crowd, unit};

    const SubtilePath corners = astar_path(s, g, false, walk);
    EXPECT_LE(corners.size(), kAstarCorners);
    for (const SubtilePoint& p : corners) {
      EXPECT_FALSE(walk_blocked(walk, p.x, p.y)) << test::draw_path(a, corners);
    }

    const Answers first = run_all(a.level, crowd, unit, s, g, seed);
    const Answers second = run_all(a.level, crowd, unit, s, g, seed);
    EXPECT_TRUE(first == second);
  }
}

}  // namespace
}  // namespace krv::game
