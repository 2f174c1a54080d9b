// Path search throughput: A* searches and short-path calls per second on one
// random map. Not a test: run by hand (build-*/bench/path_bench); it prints
// both rates and their ratio.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/rng.hpp"
#include "game/monsters/direct_walks.hpp"
#include "support/ascii_level.hpp"

namespace {

constexpr std::int32_t kSide = 200;
constexpr std::uint32_t kObstaclePercent = 20;
constexpr std::size_t kPairs = 10000;

using krv::game::SubtilePoint;

struct Pair {
  SubtilePoint start;
  SubtilePoint goal;
};

std::vector<Pair> fixed_pairs(krv::rules::Rng& rng) {
  std::vector<Pair> pairs;
  while (pairs.size() < kPairs) {
    const SubtilePoint s{static_cast<std::int32_t>(rng.below(kSide)),
                         static_cast<std::int32_t>(rng.below(kSide))};
    const auto dx = static_cast<std::int32_t>(rng.below(37)) - 18;
    const auto dy = static_cast<std::int32_t>(rng.below(37)) - 18;
    if (dx * dx + dy * dy >= 325) continue;
    pairs.push_back({s, {s.x + dx, s.y + dy}});
  }
  return pairs;
}

template <typename F>
double per_second(const std::vector<Pair>& pairs, std::size_t& points, F&& search) {
  const auto begin = std::chrono::steady_clock::now();
  for (const Pair& p : pairs) points += search(p).size();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
  return static_cast<double>(pairs.size()) / took.count();
}

}  // namespace

int main() {
  krv::rules::Rng rng(0x5EED);
  std::string picture;
  for (std::int32_t y = 0; y < kSide; ++y) {
    for (std::int32_t x = 0; x < kSide; ++x)
      picture += rng.below(100) < kObstaclePercent ? '#' : '.';
    picture += '\n';
  }
  const auto map = krv::test::ascii_level(picture);
  const std::vector<Pair> pairs = fixed_pairs(rng);
  const krv::game::WalkTest walk{&map.level, nullptr, nullptr};
  std::size_t astar_points = 0;
  std::size_t short_points = 0;
  const double astar = per_second(pairs, astar_points, [&](const Pair& p) {
    return krv::game::astar_path(p.start, p.goal, false, walk);
  });
  const double short_path = per_second(pairs, short_points, [&](const Pair& p) {
    return krv::game::find_short_path(p.start, p.goal, 1, false, walk, 40);
  });
  std::printf("map %dx%d, %u%% obstacles, %zu start-goal pairs below 18 sub-tiles\n", kSide, kSide,
              kObstaclePercent, pairs.size());
  std::printf("astar_path: %.0f searches/s (%zu corners in all)\n", astar, astar_points);
  std::printf("find_short_path: %.0f calls/s (%zu points in all)\n", short_path, short_points);
  std::printf("find_short_path / astar_path: %.2f\n", short_path / astar);
  return 0;
}
