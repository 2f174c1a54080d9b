// Monster frame updates per second for 200 monsters round two hero foes on a 100 x 100 tile map,
// against town NPC ticks per second for 20 NPCs; prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdint>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/thinks/monster_frame.hpp"
#include "game/thinks/town_npcs.hpp"
#include "ratio_reporter.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace {

using krv::game::Foe;
using krv::game::Monster;

krv::game::GameData* g_game = nullptr;

std::vector<Monster> make_monsters() {
  std::vector<Monster> out;
  for (std::int32_t i = 0; i < 200; ++i) {
    Monster m;
    m.id = i;
    m.class_id = krv::test::kPlainClass;
    m.graphics = g_game->monster_looks[krv::test::kPlainClass];
    m.motion.shape = krv::game::kDefaultShape;
    m.motion.x = krv::game::fixed_from_subtile(150 + (i % 20) * 10);
    m.motion.y = krv::game::fixed_from_subtile(150 + (i / 20) * 10);
    m.home_x = krv::game::from_subtile_fixed(m.motion.x);
    m.home_y = krv::game::from_subtile_fixed(m.motion.y);
    m.life = 40;
    m.stats.life = 40;
    m.think_mode = 10;
    m.next_action_tick = 1;
    m.rng = krv::rules::Rng{static_cast<std::uint32_t>(i) * 7919u};
    out.push_back(m);
  }
  return out;
}

void frames(benchmark::State& state) {
  krv::test::AsciiLevel level = krv::test::floor_level(100, 100);
  const krv::game::Crowd crowd;
  std::vector<Monster> monsters = make_monsters();
  std::vector<Foe> foes(2);
  foes[0].x = 45.0f;
  foes[0].y = 45.0f;
  foes[1].x = 55.0f;
  foes[1].y = 52.0f;
  std::vector<krv::game::Missile> missiles;
  krv::rules::Rng rng(3);
  std::uint32_t tick = 1000;
  std::int64_t done = 0;
  for (auto _ : state) {
    for (Monster& m : monsters) {
      krv::game::monster_update(*g_game, level.level, m, foes, rng, tick, 1.0f, crowd, missiles,
                                monsters, nullptr, nullptr, nullptr, nullptr, 1, nullptr);
    }
    tick += 40;
    missiles.clear();
    ++done;
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void npc_ticks(benchmark::State& state) {
  krv::test::AsciiLevel level = krv::test::floor_level(100, 100);
  for (std::int32_t i = 0; i < 20; ++i) {
    krv::game::UnitGraphics npc;
    npc.x = 20.0f + static_cast<float>(i);
    npc.y = 30.0f;
    npc.npc_kind = 3;
    npc.faces_heroes = true;
    level.level.units.push_back(npc);
  }
  std::vector<krv::game::NpcMotion> motions = krv::game::make_npc_motions(level.level);
  const krv::game::Crowd crowd;
  std::uint32_t tick = 1000;
  std::int64_t done = 0;
  for (auto _ : state) {
    krv::game::town_npc_tick(*g_game, level.level, motions, {-1, -1, -1}, tick, 0, crowd, {}, false,
                             {}, krv::game::TileSpot{25.0f, 31.0f}, nullptr);
    tick += 40;
    ++done;
  }
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  krv::set_log_level(krv::kLogError);
  krv::game::GameData game = krv::test::make_monster_game();
  game.mon_stats[krv::test::kPlainClass].velocity = 6;
  g_game = &game;
  benchmark::RegisterBenchmark("frames", frames)->MinTime(1.0);
  benchmark::RegisterBenchmark("npc_ticks", npc_ticks)->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("frames") != 0 && t.count("npc_ticks") != 0 && t.at("npc_ticks") > 0.0) {
    fmt::print("200-monster frame / 20-NPC tick time ratio: {:.2f}\n",
               t.at("frames") / t.at("npc_ticks"));
  }
  benchmark::Shutdown();
  return 0;
}
