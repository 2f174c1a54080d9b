// Levels per second through the level cache over seeds 0-19 of the sample: every buildable act-1
// level asked for one by one (one build in flight), then all wanted at once and taken (a worker
// each). Builds hold the builder's mutex throughout, so the ratio shows what the background road
// costs or saves, not a parallel speed-up.
// usage: build/bench/level_cache_bench [first seed] [seed count]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "support/sample_install.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr int kFirstAct1Level = 2;
constexpr int kLastAct1Level = 39;

struct Run {
  double seconds = 0;
  long levels = 0;
};

// Builds every act-1 level of every seed; `all_at_once` wants them all before taking any.
Run run(const std::string& folder, std::uint32_t first, std::uint32_t count, bool all_at_once) {
  Run r;
  for (std::uint32_t seed = first; seed < first + count; ++seed) {
    krv::game::GameData game = krv::test::make_town_world(folder, seed);
    const auto start = std::chrono::steady_clock::now();
    if (all_at_once) {
      for (int id = kFirstAct1Level; id <= kLastAct1Level; ++id) game.want_level(id);
    }
    for (int id = kFirstAct1Level; id <= kLastAct1Level; ++id) {
      if (game.level(id) != nullptr) ++r.levels;
    }
    r.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const auto first =
        static_cast<std::uint32_t>(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0);
    const auto count =
        static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20);
    krv::set_log_level(krv::kLogError);
    const krv::test::TempDir dir;
    krv::test::write_sample_install(dir.path());
    const std::string folder = dir.path().string();
    const Run one = run(folder, first, count, false);
    const Run all = run(folder, first, count, true);
    const double one_rate = one.seconds > 0 ? static_cast<double>(one.levels) / one.seconds : 0;
    const double all_rate = all.seconds > 0 ? static_cast<double>(all.levels) / all.seconds : 0;
    std::printf("seeds %u-%u, act-1 levels 2-39: %ld levels built each way\n", first,
                first + count - 1, one.levels);
    std::printf("one build in flight: %.1f levels/s\n", one_rate);
    std::printf("all wanted at once:  %.1f levels/s\n", all_rate);
    std::printf("speed-up: %.2f\n", one_rate > 0 ? all_rate / one_rate : 0);
    return one.levels == all.levels ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "level_cache_bench: %s\n", e.what());
    return 1;
  }
}
