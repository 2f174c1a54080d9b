// Monsters made per second (with stats) over the classes of a level's population spawn list of
// the sample, against making and promoting each one as a unique with three mods; prints the
// ratio of the two times.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdint>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/level/spawn_list.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/promote.hpp"
#include "ratio_reporter.hpp"
#include "support/sample_install.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace {

const krv::game::GameData* g_game = nullptr;
krv::game::SpawnList g_list;
std::int32_t g_level = -1;
const std::vector<std::int32_t> kMods = {8, 9, 30};

// Makes every class of the spawn list once per iteration, promoting each when asked.
void run(benchmark::State& state, bool promote, const char* counter) {
  std::uint32_t seed = 0;
  std::int64_t done = 0;
  for (auto _ : state) {
    krv::rules::Rng parent(++seed * 0x9E3779B1u);
    krv::game::SpawnList list = g_list;
    for (const auto& entry : g_list.entries) {
      auto m = krv::game::make_monster(*g_game, entry.cls, 10.5f, 12.5f, parent, 1, true, 1,
                                       g_level, std::nullopt, &list);
      if (!m) continue;
      if (promote) {
        krv::game::promote_monster(*g_game, *m, krv::game::MonsterRank::kUnique, kMods, -1,
                                   static_cast<std::int32_t>(seed), 1, m->rng, 1, nullptr);
      }
      benchmark::DoNotOptimize(m->stats.life);
      ++done;
    }
  }
  state.counters[counter] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void make_only(benchmark::State& state) { run(state, false, "made/s"); }
void make_and_promote(benchmark::State& state) { run(state, true, "promoted/s"); }

}  // namespace

int main(int argc, char** argv) {
  krv::set_log_level(krv::kLogError);
  const krv::test::TempDir dir;
  krv::test::write_sample_install(dir.path());
  const krv::game::GameData game = krv::test::make_world(dir.path(), 1);
  g_game = &game;
  // The first level whose population lists classes.
  for (std::size_t id = 0; id < game.level_monsters.size() && g_level < 0; ++id) {
    krv::rules::Rng rng(7);
    krv::game::SpawnList list =
        krv::game::make_spawn_list(game.mon_stats, game.level_monsters[id], 1, rng);
    if (list.entries.empty()) continue;
    g_list = list;
    g_level = static_cast<std::int32_t>(id);
  }
  if (g_level < 0) {
    fmt::print(stderr, "the sample lists no monsters in any level\n");
    return 1;
  }
  fmt::print("level {}: {} classes in the spawn list\n", g_level, g_list.entries.size());
  benchmark::RegisterBenchmark("make", make_only)->MinTime(1.0);
  benchmark::RegisterBenchmark("make+promote", make_and_promote)->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("make") != 0 && t.count("make+promote") != 0 && t.at("make") > 0)
    fmt::print("make+promote / make time ratio: {:.3f}\n", t.at("make+promote") / t.at("make"));
  benchmark::Shutdown();
  return 0;
}
