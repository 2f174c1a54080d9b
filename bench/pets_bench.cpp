// Pets turns per second: eight minions of four kinds among 200 monsters, as a ratio to building
// the 200 monsters' foe entries in the same run.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <memory>
#include <string>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "ratio_reporter.hpp"
#include "support/fight_fixture.hpp"

namespace {

constexpr std::size_t kMonsters = 200;

std::unique_ptr<krv::test::FightFixture> make_scene() {
  krv::test::FightSetup setup;
  std::string picture;
  for (int y = 0; y < 60; ++y) picture += std::string(60, '.') + '\n';
  picture[61 * 30 + 30] = 'h';
  picture[61 * 20 + 20] = 'a';
  setup.picture = picture;
  const char* kinds[] = {"NecroPet", "Raven", "DruidWolf", "Zombie"};
  setup.monster_classes = {krv::test::hostile_melee_class()};
  for (const char* ai : kinds) {
    krv::game::MonStatsRow row = krv::test::ally_class();
    row.id = ai;
    row.ai = ai;
    row.m_wl = true;
    setup.monster_classes.push_back(row);
  }
  auto fx = krv::test::make_fight(setup);
  const krv::game::Monster first = fx->fight.monsters.front();
  for (std::size_t i = fx->fight.monsters.size(); i < kMonsters; ++i) {
    krv::game::Monster copy = first;
    copy.motion.x += static_cast<std::int32_t>(i % 40) * 5 * 65536;
    copy.motion.y += static_cast<std::int32_t>(i / 40) * 5 * 65536;
    fx->fight.add_monster_copy(copy);
  }
  for (std::int32_t k = 0; k < 8; ++k) {
    krv::game::Fight::Hero::Pet& pet = krv::test::add_pet(*fx, 1 + k % 4, {150 + 3 * k, 155},
                                                          100u + static_cast<std::uint32_t>(k));
    pet.monster.stats.regen = 20;
    pet.monster.regen_resume_tick = 40;
  }
  return fx;
}

void pets_turn(benchmark::State& state) {
  auto fx = make_scene();
  const krv::game::Crowd crowd;
  std::uint32_t tick = 400;
  for (auto _ : state) {
    fx->fight.pets_turn(tick, 0.04f, crowd, true);
    tick += 40;
  }
  state.SetItemsProcessed(state.iterations());
}

void monster_foes(benchmark::State& state) {
  auto fx = make_scene();
  std::uint32_t tick = 400;
  for (auto _ : state) {
    for (krv::game::Monster& m : fx->fight.monsters) {
      benchmark::DoNotOptimize(fx->fight.monster_foe(m, tick));
    }
    tick += 40;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("monster_foes", monster_foes)->MinTime(0.5);
  benchmark::RegisterBenchmark("pets_turn", pets_turn)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("monster_foes") != 0 && t.count("pets_turn") != 0 && t.at("monster_foes") > 0) {
    fmt::print("pets_turn (8 pets, {} monsters) / {} foe entries time ratio: {:.2f}\n", kMonsters,
               kMonsters, t.at("pets_turn") / t.at("monster_foes"));
  }
  benchmark::Shutdown();
  return 0;
}
