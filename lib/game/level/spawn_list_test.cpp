#include "game/level/spawn_list.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::vector<std::uint32_t> draws(rules::Rng rng, std::size_t n) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(rng.next());
  return out;
}

rules::Rng stepped(rules::Rng rng, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) rng.next();
  return rng;
}

// n spawnable rows of rarity 1 without look choices.
std::vector<MonStatsRow> plain_rows(std::size_t n) {
  std::vector<MonStatsRow> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    rows[i].is_spawn = true;
    rows[i].rarity = 1;
    rows[i].base_id = static_cast<std::int32_t>(i);
  }
  return rows;
}

LevelMonsters density(std::int32_t num_mon, std::vector<std::int32_t> mon) {
  LevelMonsters d;
  d.num_mon = num_mon;
  d.mon = mon;
  d.nmon = std::move(mon);
  return d;
}

std::vector<std::int32_t> iota_classes(std::int32_t n) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < n; ++i) out.push_back(i);
  return out;
}

TEST(MakeSpawnList, PickCountsAndDraws) {
  std::vector<MonStatsRow> rows = plain_rows(30);
  rows[4].is_spawn = false;
  struct Case {
    const char* name;
    LevelMonsters level;
    std::size_t draws;
  };
  const Case kCases[] = {
      {"NumMon 20 of 25 makes 13 picks", density(20, iota_classes(25)), 13},
      {"NumMon 0 makes none", density(0, iota_classes(25)), 0},
      {"NumMon -3 makes none", density(-3, iota_classes(25)), 0},
      {"fewer candidates than NumMon", density(8, {1, 2, 3}), 3},
      {"no candidates", density(8, {}), 0},
      {"invalid rows count as picks", density(5, {-1, 99, 4, 1, 2}), 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng rng(5);
    const SpawnList list = make_spawn_list(rows, c.level, 0, rng);
    // No look choices: each entry's variants cost no draw.
    EXPECT_EQ(rng, stepped(rules::Rng(5), c.draws));
    EXPECT_EQ(list.presets.size(), list.entries.size());
    EXPECT_EQ(list.usable, list.entries.size());
    EXPECT_EQ(list.total_weight, static_cast<std::int64_t>(list.entries.size()));
    for (const SpawnList::Entry& e : list.entries) {
      EXPECT_GE(e.cls, 0);
      EXPECT_LT(e.cls, 30);
      EXPECT_NE(e.cls, 4) << "isSpawn unset";
    }
  }
}

TEST(MakeSpawnList, TakesCandidatesOutInDrawOrder) {
  const std::vector<MonStatsRow> rows = plain_rows(10);
  const LevelMonsters level = density(3, {5, 6, 7, 8});
  rules::Rng rng(77);
  const std::vector<std::uint32_t> d = draws(rng, 3);
  std::vector<std::int32_t> cand = level.mon;
  std::vector<std::int32_t> want;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t k = rules::reduce_draw(d[i], static_cast<std::uint32_t>(cand.size()));
    want.push_back(cand[k]);
    cand.erase(cand.begin() + static_cast<std::ptrdiff_t>(k));
  }
  const SpawnList list = make_spawn_list(rows, level, 0, rng);
  ASSERT_EQ(list.entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list.entries[i].cls, want[i]);
}

TEST(MakeSpawnList, DifficultyChoosesTheList) {
  const std::vector<MonStatsRow> rows = plain_rows(10);
  LevelMonsters level = density(1, {1});
  level.nmon = {2};
  for (const std::int32_t d : {0, 1, 2}) {
    SCOPED_TRACE(d);
    rules::Rng rng(1);
    EXPECT_EQ(make_spawn_list(rows, level, d, rng).entries.at(0).cls, d == 0 ? 1 : 2);
  }
}

TEST(MakeSpawnList, RangedSpawnRedrawsTheFirstPickOnly) {
  std::vector<MonStatsRow> rows = plain_rows(10);
  LevelMonsters level = density(3, {1, 2, 3, 4});
  level.ranged_spawn = true;
  {
    SCOPED_TRACE("no ranged class: 21 draws, then one per pick");
    rules::Rng rng(3);
    make_spawn_list(rows, level, 0, rng);
    EXPECT_EQ(rng, stepped(rules::Rng(3), 21 + 2));
  }
  {
    SCOPED_TRACE("every class ranged: no redraw");
    for (MonStatsRow& r : rows) r.rangedtype = true;
    rules::Rng rng(3);
    make_spawn_list(rows, level, 0, rng);
    EXPECT_EQ(rng, stepped(rules::Rng(3), 3));
  }
}

TEST(MakeSpawnList, LooksAfterAllPicks) {
  std::vector<MonStatsRow> rows = plain_rows(4);
  for (MonStatsRow& r : rows) r.component_choice_count = {3};
  const LevelMonsters level = density(2, {1, 2});
  rules::Rng rng(11);
  const SpawnList list = make_spawn_list(rows, level, 0, rng);
  rules::Rng after_picks = stepped(rules::Rng(11), 2);
  ASSERT_EQ(list.presets.size(), 2u);
  EXPECT_EQ(list.presets[0], roll_component_variants(rows[1].component_choice_count, after_picks));
  EXPECT_EQ(list.presets[1], roll_component_variants(rows[1].component_choice_count, after_picks));
  EXPECT_EQ(rng, after_picks);
}

SpawnList weighted(std::vector<std::int32_t> weights) {
  SpawnList list;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    list.entries.push_back({static_cast<std::int32_t>(10 + i), weights[i]});
    list.presets.emplace_back();
    list.total_weight += weights[i];
  }
  list.usable = weights.size();
  return list;
}

TEST(SpawnListPick, WeightedWalk) {
  const SpawnList list = weighted({0, 3, 1});
  // r = draw & 3: 0, 1, 2 pick the second class, 3 the third.
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    rules::Rng rng(seed);
    const std::uint32_t r = draws(rng, 1)[0] & 3u;
    EXPECT_EQ(list.pick(rng), r == 3 ? 12 : 11);
    EXPECT_EQ(rng, stepped(rules::Rng(seed), 1));
  }
}

TEST(SpawnListPick, NoDrawCases) {
  struct Case {
    const char* name;
    SpawnList list;
    std::int32_t want;
  };
  SpawnList beyond = weighted({2, 2});
  beyond.usable = 0;
  SpawnList usable_past_end = weighted({0, 0});
  usable_past_end.usable = 9;
  const Case kCases[] = {
      {"empty", SpawnList{}, -1},
      {"nothing usable", beyond, -1},
      {"total 0 picks the last usable entry", weighted({0, 0, 0}), 12},
      {"usable past the entries", usable_past_end, 11},
      {"13 rows of 2^31 - 1", weighted(std::vector<std::int32_t>(13, kMax)), -1},
      {"three rows whose 32-bit sum wraps positive", weighted({kMax, kMax, kMax}), -1},
      {"one above the limit", weighted({kMax, 1}), -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng rng(8);
    EXPECT_EQ(c.list.pick(rng), c.want);
    EXPECT_EQ(rng, rules::Rng(8));
  }
  rules::Rng rng(8);
  EXPECT_EQ(weighted({kMax}).pick(rng), 10);
  EXPECT_EQ(rng, stepped(rules::Rng(8), 1));
}

TEST(SpawnListPresetsFor, FoundAddedOrRefused) {
  std::vector<MonStatsRow> rows = plain_rows(300);
  for (MonStatsRow& r : rows) {
    r.total_pieces = 3;
    r.component_choice_count = {2};
  }
  rows[7].total_pieces = 2;
  SpawnList list = weighted({1, 1});
  list.presets[0] = {LookVariant{1}};
  struct Case {
    const char* name;
    std::int32_t cls;
    bool found;
    std::size_t draws;
  };
  const Case kCases[] = {
      {"in the list", 10, true, 0},
      {"excluded class 195", 195, false, 0},
      {"excluded class 296", 296, false, 0},
      {"negative", -2, false, 0},
      {"past the rows", 300, false, 0},
      {"two pieces", 7, false, 0},
      {"added", 20, true, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng rng(4);
    const std::vector<LookVariant>* got = list.presets_for(rows, c.cls, rng);
    EXPECT_EQ(got != nullptr, c.found);
    EXPECT_EQ(rng, stepped(rules::Rng(4), c.draws));
  }
  rules::Rng again(4);
  EXPECT_EQ(*list.presets_for(rows, 10, again), list.presets[0]);
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[2], (SpawnList::Entry{20, 0}));
  EXPECT_EQ(list.usable, 2u);
  EXPECT_EQ(list.total_weight, 2);

  SpawnList full = weighted(std::vector<std::int32_t>(13, 1));
  rules::Rng rng(4);
  EXPECT_EQ(full.presets_for(rows, 50, rng), nullptr);
  EXPECT_EQ(rng, rules::Rng(4));
}

TEST(RollComponents, PresetsOrOneDrawPerSlotWithChoices) {
  const std::array<std::uint8_t, 16> counts{1, 0, 3};
  rules::Rng rng(21);
  const std::vector<std::uint32_t> d = draws(rng, 2);
  const LookVariant fresh = roll_components(nullptr, counts, rng);
  EXPECT_EQ(rng, stepped(rules::Rng(21), 2));
  EXPECT_EQ(fresh[0], 0);
  EXPECT_EQ(fresh[2], d[1] % 3u);

  const std::vector<LookVariant> empty;
  rng = rules::Rng(21);
  roll_components(&empty, counts, rng);
  EXPECT_EQ(rng, stepped(rules::Rng(21), 2));

  const std::vector<LookVariant> presets = {LookVariant{1}, LookVariant{2}, LookVariant{3}};
  rng = rules::Rng(21);
  EXPECT_EQ(roll_components(&presets, counts, rng), presets[d[0] % 3u]);
  EXPECT_EQ(rng, stepped(rules::Rng(21), 1));
}

TEST(LevelMonsterVariant, ListBaseThenChain) {
  GameData game;
  game.mon_stats.resize(8);
  for (std::size_t i = 0; i < 8; ++i) game.mon_stats[i].base_id = 1;
  // Chain 1 -> 2 -> 3 at levels 5, 9, 14; rows 5 and 6 point at each other.
  game.mon_stats[1].next_in_class = 2;
  game.mon_stats[2].next_in_class = 3;
  game.mon_stats[1].level[0] = 5;
  game.mon_stats[2].level[0] = 9;
  game.mon_stats[3].level[0] = 14;
  game.mon_stats[5].next_in_class = 6;
  game.mon_stats[6].next_in_class = 5;
  game.mon_stats[7].base_id = 7;
  game.level_monster_levels.resize(4);
  game.level_monster_levels[3].mon_lvl1_ex = 9;
  Level level;
  level.id = 3;
  struct Case {
    const char* name;
    std::vector<std::int32_t> mon;
    std::int32_t level_id;
    std::int32_t cls;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"negative class", {7}, 3, -1, -1},
      {"class past the rows", {7}, 3, 8, 8},
      {"empty list", {}, 3, 1, 1},
      {"only -1 entries", {-1, -1}, 3, 1, 1},
      {"same base in the list", {7, 4}, 3, 1, 4},
      {"chain up to the area level + 1", {7}, 3, 1, 2},
      {"no record for the level: a = 0", {7}, 9, 1, 1},
      {"a cycle stops at a row met again", {7}, 3, 5, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    level.density.mon = c.mon;
    level.id = c.level_id;
    EXPECT_EQ(level_monster_variant(game, level, c.cls), c.want);
  }
}

}  // namespace
}  // namespace krv::game
