// Descriptions per second of a socketed rare weapon and of a worn set item, and property lines
// of a 20-stat list per second, each against copying the item it reads; prints the ratios.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/item_text.hpp"
#include "game/items/property_lines.hpp"
#include "ratio_reporter.hpp"
#include "support/item_fixture.hpp"

namespace {

using krv::game::Item;
using krv::game::StatEntry;

const krv::game::GameData* g_game = nullptr;
Item g_weapon;
std::vector<Item> g_worn;
std::vector<StatEntry> g_stats;

Item make_item(const char* code, std::int32_t quality) {
  Item item;
  item.code = code;
  item.quality = quality;
  item.identified = true;
  item.item_level = 30;
  return item;
}

void setup() {
  g_weapon = make_item("ssd", krv::game::kRare);
  g_weapon.rare_prefix_name = 3;
  g_weapon.rare_suffix_name = 2;
  g_weapon.durability = 200;
  g_weapon.max_durability = 250;
  g_weapon.socketed = true;
  g_weapon.sockets = 3;
  g_weapon.socketed_items = {make_item("r01", krv::game::kNormal),
                             make_item("r02", krv::game::kNormal),
                             make_item("gsv", krv::game::kNormal)};
  g_weapon.stats = {{0, 0, 5}, {17, 0, 40}, {18, 0, 40}, {39, 0, 10}, {93, 0, 20}, {60, 0, 4}};
  const char* const codes[] = {"cap", "lbl", "lbt"};
  for (std::int32_t i = 0; i < 3; ++i) {
    Item member = make_item(codes[i], krv::game::kSetQuality);
    member.set_row = i + 1;
    member.storage = 1;
    member.body_slot = i == 0 ? 1 : i == 1 ? 8 : 9;
    member.defence = 3;
    g_worn.push_back(member);
  }
  g_stats = {{0, 0, 5},   {1, 0, 5},    {2, 0, 5},    {3, 0, 5},   {7, 0, 30},
             {16, 0, 50}, {17, 0, 40},  {18, 0, 40},  {21, 0, 2},  {22, 0, 9},
             {39, 0, 10}, {41, 0, 10},  {43, 0, 10},  {45, 0, 10}, {48, 0, 3},
             {49, 0, 9},  {57, 0, 256}, {58, 0, 512}, {59, 0, 75}, {216, 0, 12}};
}

void copy_weapon(benchmark::State& state) {
  for (auto _ : state) {
    Item copy = g_weapon;
    benchmark::DoNotOptimize(copy.stats.data());
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void describe_weapon(benchmark::State& state) {
  const krv::game::ItemViewer viewer{0, 60, 60, 30, 0};
  for (auto _ : state) {
    const auto lines = krv::game::describe_item(*g_game, g_weapon, 30, viewer);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void describe_set_item(benchmark::State& state) {
  for (auto _ : state) {
    const auto lines = krv::game::describe_item(*g_game, g_worn[0], 30, std::nullopt, &g_worn);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void property_lines_20(benchmark::State& state) {
  for (auto _ : state) {
    const auto lines = krv::game::property_lines(*g_game, g_stats, 30);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lists/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  const krv::game::GameData game = krv::test::make_item_text_game();
  g_game = &game;
  setup();
  benchmark::RegisterBenchmark("copy weapon", copy_weapon)->MinTime(0.5);
  benchmark::RegisterBenchmark("describe socketed rare", describe_weapon)->MinTime(0.5);
  benchmark::RegisterBenchmark("describe worn set item", describe_set_item)->MinTime(0.5);
  benchmark::RegisterBenchmark("property lines of 20", property_lines_20)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("copy weapon") != 0 && t.at("copy weapon") > 0) {
    for (const char* name :
         {"describe socketed rare", "describe worn set item", "property lines of 20"}) {
      if (t.count(name) != 0)
        fmt::print("{} / copy weapon time ratio: {:.1f}\n", name, t.at(name) / t.at("copy weapon"));
    }
  }
  benchmark::Shutdown();
  return 0;
}
