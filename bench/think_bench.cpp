// Monster decisions per second: 200 monsters in think modes 10 and 13 round four hero foes on a
// 60 x 60 tile level of rooms, each deciding every step, against the target choice alone for the
// same monsters; prints the ratio of the two times. Rows for more AIs are added as they land.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdint>
#include <vector>

#include "common/log/log.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/thinks/internal/monster_think.hpp"
#include "ratio_reporter.hpp"
#include "support/monster_fixture.hpp"
#include "support/think_scene.hpp"

namespace {

constexpr std::int32_t kMonsters = 200;
krv::test::ThinkScene g_scene(60, 60, 20, "Skeleton");
std::vector<krv::game::Monster> g_start;

void build_scene() {
  for (const auto& [x, y] : {std::pair{50, 50}, {150, 50}, {50, 150}, {250, 250}})
    g_scene.foes.push_back(krv::test::hero_foe_at(x, y));
  for (std::int32_t i = 0; i < kMonsters; ++i) {
    auto& m = krv::test::add_scene_monster(g_scene, krv::test::kWalkerClass, 10 + (i % 20) * 14,
                                           10 + (i / 20) * 28, static_cast<std::uint32_t>(i + 1));
    m.think_mode = i % 2 == 0 ? 10 : 13;
  }
  g_start = g_scene.monsters;
}

// One step of every monster's decision, the decision due each time.
void decisions(benchmark::State& state) {
  std::int64_t done = 0;
  std::uint32_t tick = 1000;
  krv::rules::Rng rng(5);
  for (auto _ : state) {
    state.PauseTiming();
    g_scene.monsters = g_start;
    state.ResumeTiming();
    tick += 40;
    for (auto& m : g_scene.monsters) {
      m.next_action_tick = 0;
      benchmark::DoNotOptimize(krv::game::think(
          g_scene.game, g_scene.map.level, m, g_scene.foes, rng, tick, 6, 9, g_scene.crowd,
          g_scene.monsters, nullptr, nullptr, nullptr, &g_scene.state, 1, nullptr));
      ++done;
    }
  }
  state.counters["decisions/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void target_choice(benchmark::State& state) {
  std::int64_t done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g_scene.monsters = g_start;
    state.ResumeTiming();
    for (auto& m : g_scene.monsters) {
      benchmark::DoNotOptimize(krv::game::choose_target(
          g_scene.game, g_scene.map.level, m, g_scene.foes, nullptr, &g_scene.crowd));
      ++done;
    }
  }
  state.counters["choose_target/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  krv::set_log_level(krv::kLogError);
  build_scene();
  benchmark::RegisterBenchmark("decisions", decisions)->MinTime(1.0);
  benchmark::RegisterBenchmark("choose_target", target_choice)->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("decisions") != 0 && t.count("choose_target") != 0 && t.at("choose_target") > 0)
    fmt::print("decisions / choose_target time ratio: {:.3f}\n",
               t.at("decisions") / t.at("choose_target"));
  benchmark::Shutdown();
  return 0;
}
