// Items per second from rolling the sample's treasure classes and making each pick as a kill
// drops it, against the roll alone; prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/treasure.hpp"
#include "ratio_reporter.hpp"
#include "support/item_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

const krv::game::ItemTables* g_items = nullptr;
std::vector<std::string> g_names;

void roll_only(benchmark::State& state) {
  std::uint32_t seed = 0;
  std::int64_t picks = 0;
  for (auto _ : state) {
    krv::rules::Rng rng(++seed * 0x9E3779B1u);
    for (const std::string& name : g_names) {
      std::vector<krv::rules::Drop> drops;
      krv::game::roll_treasure_class(*g_items, name, 30, rng, drops, 1, 0, 6, 0, 1, 0, {});
      picks += static_cast<std::int64_t>(drops.size());
      benchmark::DoNotOptimize(drops.data());
    }
  }
  state.counters["picks/s"] =
      benchmark::Counter(static_cast<double>(picks), benchmark::Counter::kIsRate);
}

void roll_and_create(benchmark::State& state) {
  std::uint32_t seed = 0;
  std::int64_t made = 0;
  for (auto _ : state) {
    krv::rules::Rng rng(++seed * 0x9E3779B1u);
    std::vector<bool> uniques_made;
    for (const std::string& name : g_names) {
      std::vector<krv::rules::Drop> drops;
      krv::game::roll_treasure_class(*g_items, name, 30, rng, drops, 1, 0, 6, 0, 1, 0, {});
      for (const krv::rules::Drop& pick : drops) {
        if (pick.code == "gld") continue;
        const auto item = krv::test::create_dropped_item(*g_items, pick, 30, rng, &uniques_made);
        benchmark::DoNotOptimize(item.item.stats.data());
        ++made;
      }
    }
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
}

// Keeps the console output and remembers each benchmark's real time per iteration.
using krv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
  krv::test::TempDir dir;
  const krv::game::GameData game = krv::test::load_sample_items(dir.path());
  g_items = &game.items;
  for (const auto& [name, tc] : game.items.treasure_classes) g_names.push_back(name);
  std::sort(g_names.begin(), g_names.end());
  benchmark::RegisterBenchmark("roll", roll_only)->MinTime(1.0);
  benchmark::RegisterBenchmark("roll+create", roll_and_create)->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("roll") != 0 && t.count("roll+create") != 0 && t.at("roll") > 0)
    fmt::print("roll+create / roll time ratio: {:.3f}\n", t.at("roll+create") / t.at("roll"));
  benchmark::Shutdown();
  return 0;
}
