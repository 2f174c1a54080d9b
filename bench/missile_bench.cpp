// Missiles stepped per second by the fight's flight step, 1,000 live missiles of four row kinds
// on a 200 x 200 sub-tile level, as a ratio to bare line-motion steps of the same run.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/hero/missile_flight.hpp"
#include "game/monsters/line_motion.hpp"
#include "ratio_reporter.hpp"
#include "support/fight_fixture.hpp"

namespace {

using krv::game::Missile;
using krv::game::MissilesRow;

constexpr std::size_t kLive = 1000;

std::unique_ptr<krv::test::FightFixture> make_scene() {
  krv::test::FightSetup setup;
  std::string picture;
  for (int y = 0; y < 200; ++y) {
    picture += std::string(200, '.');
    picture += '\n';
  }
  picture[201 * 100 + 100] = 'h';
  setup.picture = picture;
  auto fx = krv::test::make_fight(setup);
  MissilesRow plain;
  plain.name = "plain";
  plain.vel = 10;
  plain.range = 100000;
  plain.size = 1;
  fx->game.missiles["plain"] = plain;
  MissilesRow piece;
  piece.name = "piece";
  piece.range = 2;
  fx->game.missiles["piece"] = piece;
  MissilesRow trail = plain;
  trail.name = "trail";
  trail.p_srv_do_func = 2;
  fx->game.missiles["trail"] = trail;
  fx->game.missiles["trail"].sub_missile1_row = &fx->game.missiles["piece"];
  MissilesRow spark = plain;
  spark.name = "spark";
  spark.p_clt_do_func = 55;
  fx->game.missiles["spark"] = spark;
  MissilesRow cloud = plain;
  cloud.name = "cloud";
  cloud.p_srv_do_func = 5;
  fx->game.missiles["cloud"] = cloud;
  return fx;
}

void refill(krv::test::FightFixture& fx, std::uint32_t tick) {
  static const char* kKinds[] = {"plain", "trail", "spark", "cloud"};
  std::size_t k = fx.fight.missiles.size();
  while (fx.fight.missiles.size() < kLive) {
    Missile m;
    m.row = &fx.game.missiles[kKinds[k % 4]];
    m.x = 20.0f + static_cast<float>(k % 7);
    m.y = 20.0f + static_cast<float>(k % 5);
    const float angle = static_cast<float>(k) * 0.37f;
    m.vx = std::cos(angle) * 0.5f;
    m.vy = std::sin(angle) * 0.5f;
    m.start_tick = tick;
    m.end_tick = tick + 40 * 400;
    m.shooter_id = -1;
    m.sub_row = &fx.game.missiles["piece"];
    if (m.row->p_srv_do_func == 5) {
      m.vx = 0.0f;
      m.vy = 0.0f;
      m.own_damage = krv::rules::SkillDamage{};
    }
    m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    fx.fight.missiles.push_back(std::move(m));
    ++k;
  }
}

void flight_step(benchmark::State& state) {
  auto fx = make_scene();
  std::vector<krv::game::Foe> foes(3);
  for (std::size_t i = 0; i < foes.size(); ++i) {
    foes[i].x = 10.0f + static_cast<float>(i) * 5.0f;
    foes[i].y = 10.0f;
  }
  std::uint32_t tick = 0;
  refill(*fx, tick);
  std::int64_t stepped = 0;
  for (auto _ : state) {
    stepped += static_cast<std::int64_t>(fx->fight.missiles.size());
    krv::game::update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, tick, fx->fight);
    tick += 40;
    if (fx->fight.missiles.size() < kLive / 2 || fx->fight.missiles.size() > kLive * 4) {
      state.PauseTiming();
      fx->fight.missiles.clear();
      refill(*fx, tick);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(stepped);
  state.counters["per_missile_ns"] = benchmark::Counter(
      static_cast<double>(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void line_steps(benchmark::State& state) {
  std::vector<krv::game::LineMotion> motions;
  for (std::size_t k = 0; k < kLive; ++k) {
    motions.push_back(
        krv::game::make_line_motion(100, 100, 100 + static_cast<std::int32_t>(k % 9) - 4,
                                    100 + static_cast<std::int32_t>(k % 7) - 3, 400, 400, 0));
  }
  std::int64_t stepped = 0;
  for (auto _ : state) {
    for (krv::game::LineMotion& m : motions) {
      benchmark::DoNotOptimize(m.step([](krv::game::SubtilePoint) { return true; }));
    }
    stepped += static_cast<std::int64_t>(motions.size());
  }
  state.SetItemsProcessed(stepped);
  state.counters["per_missile_ns"] = benchmark::Counter(
      static_cast<double>(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("line_motion_step", line_steps)->MinTime(0.5);
  benchmark::RegisterBenchmark("update_missiles", flight_step)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("line_motion_step") != 0 && t.count("update_missiles") != 0 &&
      t.at("line_motion_step") > 0) {
    // Both time one pass over kLive missiles.
    fmt::print("update_missiles / LineMotion::step time ratio per missile: {:.1f}\n",
               t.at("update_missiles") / t.at("line_motion_step"));
  }
  benchmark::Shutdown();
  return 0;
}
