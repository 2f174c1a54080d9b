// Fighter updates per second for a hero with ten items, three timed skills, two friendly and two
// monster auras, against the same hero bare; and whole fight ticks with and without ten monsters.
// Prints the ratio of each pair's times.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "ratio_reporter.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace {

using krv::game::Fight;
using krv::rules::Skill;

constexpr std::int32_t kTimedFirst = 2;  // 2, 3, 4
constexpr std::int32_t kHeroAura = 5;
constexpr std::int32_t kPetAura = 6;
constexpr std::int32_t kMonsterAuraA = 7;
constexpr std::int32_t kMonsterAuraB = 8;

Skill aura_row(std::int32_t id, const char* name, std::int32_t dofunc, const char* state,
               std::int32_t stat) {
  Skill s = krv::test::skill_row(id, name, 0, dofunc);
  s.aura = dofunc != 0;
  s.aurastate = state;
  s.aurastat[0] = stat;
  return s;
}

std::unique_ptr<krv::test::FightFixture> make_hero(bool equipped) {
  krv::test::FightSetup setup;
  setup.picture =
      "....................\n"
      "....................\n"
      "....a.....h.....b...\n"
      "....................\n"
      "....................\n";
  setup.marker_monsters = {{'a', {0, krv::game::MonsterRank::kNormal}},
                           {'b', {0, krv::game::MonsterRank::kNormal}}};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{};
  if (equipped) {
    for (std::int32_t i = 0; i < 3; ++i)
      setup.skills.push_back(aura_row(kTimedFirst + i, "Boost", 0, "boosted", 16 + i));
    setup.skills.push_back(aura_row(kHeroAura, "Might", 65, "might", 25));
    setup.skills.push_back(aura_row(kPetAura, "Thorns", 65, "thorns", 78));
    setup.skills.push_back(aura_row(kMonsterAuraA, "Fanatic", 66, "fanatic", 68));
    setup.skills.push_back(aura_row(kMonsterAuraB, "Hasten", 66, "hasten", 67));
    for (std::int32_t id = kTimedFirst; id <= kMonsterAuraB; ++id) (*setup.skill_levels)[id] = 3;
    const std::pair<const char*, std::int32_t> worn[] = {{"cap", 1}, {"qui", 3}, {"2hs", 4},
                                                         {"buc", 5}, {"rin", 6}, {"rin", 7},
                                                         {"lbl", 8}, {"lbt", 9}, {"lgl", 10}};
    std::int32_t id = 1;
    for (const auto& [code, slot] : worn) {
      krv::game::Item item = krv::test::worn_item(code, slot, id++);
      item.stats = {{0, 0, 3}, {16, 0, 10}, {7, 0, 5 * 256}};
      setup.items.push_back(item);
    }
    setup.items.push_back(krv::test::backpack_item("cm1", 0, 0, id));
  }
  auto f = krv::test::make_fight(setup);
  f->hero.character.sheet[7] = 100 * 256;
  f->hero.character.sheet[6] = 100 * 256;
  if (!equipped) return f;

  auto& rows = f->game.skills.rows;
  for (std::int32_t id = kTimedFirst; id <= kMonsterAuraB; ++id) {
    rows[static_cast<std::size_t>(id)].aurastatcalc[0] = f->formula("lvl * 5");
    rows[static_cast<std::size_t>(id)].aurarangecalc = f->formula("30");
  }
  for (std::int32_t i = 0; i < 3; ++i)
    f->hero.timed_skills.push_back(
        {kTimedFirst + i, 3, 0xF0000000u, static_cast<std::uint64_t>(i)});
  f->hero.aura_skill = kHeroAura;
  Fight::Hero::Pet pet;
  pet.monster.id = 99;
  pet.monster.life = 50;
  pet.monster.motion = f->hero.motion;
  pet.level = f->fight.level();
  pet.aura_skill = kPetAura;
  pet.aura_level = 3;
  f->hero.pets.push_back(std::move(pet));
  f->monster('a').aura_skill = kMonsterAuraA;
  f->monster('a').aura_level = 2;
  f->monster('b').aura_skill = kMonsterAuraB;
  f->monster('b').aura_level = 2;
  return f;
}

void run_updates(benchmark::State& state, bool equipped) {
  auto f = make_hero(equipped);
  std::uint32_t tick = 1000;
  std::int64_t done = 0;
  for (auto _ : state) {
    f->fight.update_fighters(tick);
    benchmark::DoNotOptimize(f->hero.fighter.defense);
    tick += 40;
    ++done;
  }
  state.counters["updates/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void equipped_hero(benchmark::State& state) { run_updates(state, true); }
void bare_hero(benchmark::State& state) { run_updates(state, false); }

// Whole ticks (the fighter update and the step) of a hero with its mercenary and a pet, with and
// without ten monsters round them.
void run_ticks(benchmark::State& state, bool with_monsters) {
  auto f = krv::test::make_running_fight(11, with_monsters);
  std::uint32_t tick = 1000;
  std::int64_t done = 0;
  for (auto _ : state) {
    krv::test::run_fight_ticks(*f, tick, 1);
    f->sound_queue.events.clear();
    ++done;
  }
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void fight_ticks(benchmark::State& state) { run_ticks(state, true); }
void empty_ticks(benchmark::State& state) { run_ticks(state, false); }

}  // namespace

int main(int argc, char** argv) {
  krv::set_log_level(krv::kLogError);
  benchmark::RegisterBenchmark("equipped_hero", equipped_hero)->MinTime(1.0);
  benchmark::RegisterBenchmark("bare_hero", bare_hero)->MinTime(1.0);
  benchmark::RegisterBenchmark("fight_ticks", fight_ticks)->MinTime(1.0);
  benchmark::RegisterBenchmark("empty_ticks", empty_ticks)->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("equipped_hero") != 0 && t.count("bare_hero") != 0 && t.at("bare_hero") > 0.0) {
    fmt::print("equipped / bare fighter update time ratio: {:.2f}\n",
               t.at("equipped_hero") / t.at("bare_hero"));
  }
  if (t.count("fight_ticks") != 0 && t.count("empty_ticks") != 0 && t.at("empty_ticks") > 0.0) {
    fmt::print("ten monsters / none tick time ratio: {:.2f}\n",
               t.at("fight_ticks") / t.at("empty_ticks"));
  }
  benchmark::Shutdown();
  return 0;
}
