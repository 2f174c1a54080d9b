// Attack resolution calls per second on fixed inputs (a monster's attack, a fighter's plain and
// skill attack, building fighter values), each as a ratio to bare generator draws of the same
// run.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <array>
#include <cstdint>

#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/fighter_values.hpp"
#include "ratio_reporter.hpp"
#include "support/item_fixture.hpp"

namespace {

using krv::rules::Rng;

struct Inputs {
  krv::rules::Fighter hero;
  krv::rules::DefenseValues target;
  krv::game::MonsterStats stats;
  krv::rules::DamageSpec plain;
  krv::rules::DamageSpec skill;
  krv::game::ItemTables items;
  krv::game::ClassStats cls;
  std::array<std::int64_t, 512> totals{};
  std::array<std::int64_t, 512> weapon_stats{};
  std::array<std::int64_t, 512> base{};
  krv::game::Item weapon;
  krv::game::Item shield;
};

const Inputs& inputs() {
  static const Inputs in = [] {
    Inputs i;
    i.hero = krv::rules::make_fighter(5, 20, 400, 150);
    i.hero.block_chance = 20;
    i.hero.element_damage[0] = {3, 9};
    i.hero.raw_element_damage[0] = {3, 9};
    i.hero.critical_strike_chance = 10;
    i.hero.crushing_blow_chance = 10;
    i.hero.life_steal_percent = 5;
    i.hero.resist = {20, 30, 40, 10};
    i.target.life = 300;
    i.target.max_life = 300;
    i.target.level = 20;
    i.target.defense = 120;
    i.target.steal_factor = 100;
    i.target.resist = {0, 0, 25, 25, 25, 25};
    i.stats.level = 20;
    i.stats.a1_rating = 200;
    i.stats.a1_min = 4;
    i.stats.a1_max = 12;
    i.stats.elem[0] = {0, 60, 2, 8, 0, "A1"};
    i.stats.elem[1] = {2, 100, 1, 4, 50, "A1"};
    i.stats.elem_bonus[1] = krv::game::DamageRange{1, 6};
    i.skill.skill = 1;
    i.skill.element_part = {1, 512, 4096, 0};
    krv::game::BaseItemStats sword;
    sword.mindam = 3;
    sword.maxdam = 9;
    sword.strength_bonus = 100;
    sword.hit_class = 0x21;
    krv::test::add_base(i.items, "swd", "swor", 2, sword);
    krv::game::BaseItemStats buckler;
    buckler.mindam = 1;
    buckler.maxdam = 3;
    buckler.block = 25;
    krv::test::add_base(i.items, "buc", "shie", 1, buckler);
    i.items.item_types["swor"] = {};
    i.weapon.code = "swd";
    i.shield.code = "buc";
    i.cls.to_hit_factor = 20;
    i.cls.block_factor = 25;
    i.base[0] = 80;
    i.base[2] = 60;
    i.base[12] = 30;
    for (std::size_t s = 0; s < 360; s += 7) i.totals[s] = static_cast<std::int64_t>(s % 40);
    return i;
  }();
  return in;
}

void draws(benchmark::State& state) {
  Rng rng(1);
  for (auto _ : state) benchmark::DoNotOptimize(rng.next());
}

void monster_attack(benchmark::State& state) {
  const Inputs& in = inputs();
  Rng rng(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(krv::rules::monster_attack_result(
        in.hero, 25, 0, in.stats, false, rng, false, false, false, nullptr, nullptr));
  }
}

void fighter_attack(benchmark::State& state, const krv::rules::DamageSpec& spec) {
  const Inputs& in = inputs();
  Rng rng(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        krv::rules::fighter_attack_result(in.hero, in.target, 25, rng, spec, nullptr, nullptr));
  }
}

void plain_attack(benchmark::State& state) { fighter_attack(state, inputs().plain); }
void skill_attack(benchmark::State& state) { fighter_attack(state, inputs().skill); }

void fighter_values(benchmark::State& state) {
  const Inputs& in = inputs();
  krv::rules::Fighter f;
  const std::array<std::int32_t, 4> resists = {10, 20, 30, 40};
  for (auto _ : state) {
    krv::rules::weapon_fighter(f, in.items, &in.weapon, &in.shield, in.totals, in.weapon_stats,
                               in.base, in.cls, 100, resists, nullptr, false);
    benchmark::DoNotOptimize(f.attack_rating);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("draw", draws)->MinTime(0.5);
  benchmark::RegisterBenchmark("monster_attack_result", monster_attack)->MinTime(0.5);
  benchmark::RegisterBenchmark("fighter_attack_result_plain", plain_attack)->MinTime(0.5);
  benchmark::RegisterBenchmark("fighter_attack_result_skill", skill_attack)->MinTime(0.5);
  benchmark::RegisterBenchmark("weapon_fighter", fighter_values)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("draw") != 0 && t.at("draw") > 0) {
    for (const char* name : {"monster_attack_result", "fighter_attack_result_plain",
                             "fighter_attack_result_skill", "weapon_fighter"}) {
      if (t.count(name) == 0) continue;
      fmt::print("{} / draw time ratio: {:.1f} ({:.0f} calls/s)\n", name, t.at(name) / t.at("draw"),
                 1e9 / t.at(name));
    }
  }
  benchmark::Shutdown();
  return 0;
}
