// Room population against level building on the sample, one run: seeds 0-9, every act-1 level
// built, then each given a fresh spawning state and populated in plain order. Prints the rooms
// populated per second and the ratio of population time to build time.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/level/build_level.hpp"
#include "game/level/population.hpp"
#include "game/level/spawning.hpp"
#include "ratio_reporter.hpp"
#include "support/sample_install.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr std::uint32_t kSeeds = 10;
constexpr int kFirstAct1Level = 2;
constexpr int kLastAct1Level = 39;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One world per seed and the levels built in it; the world outlives its levels.
struct Seed {
  std::unique_ptr<krv::game::GameData> game;
  std::vector<std::unique_ptr<krv::game::Level>> levels;
};

const std::filesystem::path* g_folder = nullptr;
std::vector<Seed> g_seeds;
long g_rooms = 0;
double g_populate_seconds = 0;

// Builds every act-1 level of every seed; only the builds are timed.
void build(benchmark::State& state) {
  for (auto _ : state) {
    double spent = 0;
    long built = 0;
    g_seeds.clear();
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
      Seed s;
      s.game = std::make_unique<krv::game::GameData>(krv::test::make_town_world(*g_folder, seed));
      for (int id = kFirstAct1Level; id <= kLastAct1Level; ++id) {
        const auto start = Clock::now();
        auto level = krv::game::build_level(*s.game, *s.game->level_builder, id);
        spent += seconds_since(start);
        if (!level) continue;
        s.levels.push_back(std::move(level));
        ++built;
      }
      g_seeds.push_back(std::move(s));
    }
    state.SetIterationTime(spent);
    state.counters["levels"] = static_cast<double>(built);
  }
}

// Makes a spawning state for each built level and populates it.
void populate(benchmark::State& state) {
  for (auto _ : state) {
    double spent = 0;
    g_rooms = 0;
    for (Seed& s : g_seeds) {
      for (auto& level : s.levels) {
        const auto start = Clock::now();
        krv::game::Spawning sp = krv::game::make_spawning(*s.game, 0);
        const auto rooms = krv::game::populate_level(*s.game, sp, *level, {}, {});
        spent += seconds_since(start);
        g_rooms += static_cast<long>(rooms.size());
        benchmark::DoNotOptimize(sp.levels.size());
      }
    }
    g_populate_seconds = spent;
    state.SetIterationTime(spent);
    state.counters["rooms"] = static_cast<double>(g_rooms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    krv::set_log_level(krv::kLogError);
    const krv::test::TempDir dir;
    krv::test::write_sample_install(dir.path());
    g_folder = &dir.path();
    // Population needs the levels the first one built, so each runs exactly once, in order.
    benchmark::RegisterBenchmark("build", build)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("populate", populate)->Iterations(1)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    krv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times();
    if (!t.count("build") || !t.count("populate") || t.at("build") <= 0) return 1;
    fmt::print("seeds 0-{}, act-1 levels {}-{}: {} rooms populated\n", kSeeds - 1, kFirstAct1Level,
               kLastAct1Level, g_rooms);
    fmt::print("rooms populated per second: {:.0f}\n",
               g_populate_seconds > 0 ? static_cast<double>(g_rooms) / g_populate_seconds : 0.0);
    fmt::print("population time / build time: {:.3f}\n", t.at("populate") / t.at("build"));
    g_seeds.clear();
    return g_rooms > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    fmt::print(stderr, "population_bench: {}\n", e.what());
    return 1;
  }
}
