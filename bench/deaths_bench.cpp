// Death passes per second over 500 living monsters: enchanted bosses that take hits and let off
// charged bolts, against 500 plain monsters; prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/log/log.hpp"
#include "game/fight/fight.hpp"
#include "ratio_reporter.hpp"
#include "support/fight_fixture.hpp"

namespace {

constexpr std::int32_t kMonsters = 500;

std::unique_ptr<krv::test::FightFixture> make_crowd(bool enchanted) {
  krv::test::FightSetup setup;
  setup.picture =
      std::string(50, '.') + "\n.h" + std::string(48, '.') + "\n..a" + std::string(47, '.') + "\n";
  auto f = krv::test::make_fight(setup);
  krv::game::MissilesRow bolt;
  bolt.name = "lightunique";
  bolt.range = 5;
  bolt.vel = 8;
  f->game.missiles[bolt.name] = bolt;
  const krv::game::Monster first = f->monster('a');
  f->fight.monsters.clear();
  for (std::int32_t i = 0; i < kMonsters; ++i) {
    krv::game::Monster m = first;
    m.id = 100 + i;
    m.motion.x = krv::game::fixed_from_subtile(1 + i % 48);
    m.motion.y = krv::game::fixed_from_subtile(2 + i / 48 % 2);
    if (enchanted) {
      m.rank = krv::game::MonsterRank::kUnique;
      m.mods = {17, 9, 18};
    }
    f->fight.monsters.push_back(m);
  }
  return f;
}

void run_passes(benchmark::State& state, bool enchanted) {
  auto f = make_crowd(enchanted);
  std::vector<krv::game::Foe> foes(3);
  std::uint32_t tick = 1000;
  std::int64_t done = 0;
  for (auto _ : state) {
    for (krv::game::Monster& m : f->fight.monsters) m.hit_this_tick = (tick / 40) % 12 == 0;
    f->fight.monster_deaths(foes, tick);
    benchmark::DoNotOptimize(f->fight.new_missiles.size());
    f->fight.new_missiles.clear();
    tick += 40;
    ++done;
  }
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void enchanted_bosses(benchmark::State& state) { run_passes(state, true); }
void plain_monsters(benchmark::State& state) { run_passes(state, false); }

}  // namespace

int main(int argc, char** argv) {
  krv::set_log_level(krv::kLogError);
  benchmark::RegisterBenchmark("enchanted_bosses", enchanted_bosses)->MinTime(1.0);
  benchmark::RegisterBenchmark("plain_monsters", plain_monsters)->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("enchanted_bosses") != 0 && t.count("plain_monsters") != 0 &&
      t.at("plain_monsters") > 0.0) {
    fmt::print("enchanted / plain death pass time ratio: {:.2f}\n",
               t.at("enchanted_bosses") / t.at("plain_monsters"));
  }
  benchmark::Shutdown();
  return 0;
}
