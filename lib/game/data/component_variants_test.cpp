#include "game/data/component_variants.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/game_data.hpp"

namespace krv::game {
namespace {

using Counts = std::array<std::uint8_t, 16>;

// The draws a generator gives from its state, without touching it.
std::vector<std::uint32_t> draws(rules::Rng rng, std::size_t n) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(rng.next());
  return out;
}

rules::Rng stepped(rules::Rng rng, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) rng.next();
  return rng;
}

TEST(RollComponentVariants, DrawsAndVariantCounts) {
  struct Case {
    const char* name;
    Counts counts;
    std::size_t variants;
    std::size_t min_draws;  // rounds that repeat a variant draw again
  };
  const Case kCases[] = {
      {"no choices", Counts{1, 0, 1}, 1, 0},
      {"one slot of 2", Counts{0, 2}, 2, 2},
      {"one slot of 3", Counts{3}, 3, 3},
      {"two slots", Counts{2, 0, 4}, 3, 2 + 2 + 4},
      {"three slots", Counts{2, 3, 8}, 3, 3 + 2 + 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
      rules::Rng rng(seed);
      const rules::Rng start = rng;
      const std::vector<LookVariant> out = roll_component_variants(c.counts, rng);
      ASSERT_EQ(out.size(), c.variants);
      // Every variant keeps the slots without a choice at 0 and the others below their count.
      for (const LookVariant& v : out)
        for (std::size_t k = 0; k < 16; ++k) {
          if (c.counts[k] <= 1) {
            EXPECT_EQ(v[k], 0);
          } else {
            EXPECT_LT(v[k], c.counts[k]);
          }
        }
      std::size_t used = 0;
      for (rules::Rng probe = start; !(probe == rng) && used < 1000; ++used) probe.next();
      EXPECT_GE(used, c.min_draws);
      if (c.variants == 1) {
        EXPECT_EQ(rng, start);
      }
    }
  }
}

TEST(RollComponentVariants, BaseDrawsMaskOrTakeTheRemainder) {
  const Counts counts{4, 3, 8};
  rules::Rng rng(12345);
  const std::vector<std::uint32_t> d = draws(rng, 3);
  const std::vector<LookVariant> out = roll_component_variants(counts, rng);
  EXPECT_EQ(out[0][0], d[0] & 3u);
  EXPECT_EQ(out[0][1], d[1] % 3u);
  EXPECT_EQ(out[0][2], d[2] & 7u);
}

TEST(RollComponentVariants, TwoSlotsChooseTheChangingSlotsBeforeAnyVariantDraw) {
  const Counts counts{2, 0, 4};
  rules::Rng rng(7);
  const std::vector<std::uint32_t> d = draws(rng, 6);
  const std::vector<LookVariant> out = roll_component_variants(counts, rng);
  // Draws 0, 1: base; 2: A among {0, 2}; 3: B below 1 of the changed list; 4, 5: first round.
  const std::size_t open[2] = {0, 2};
  const std::size_t a = open[d[2] & 1u];
  const std::size_t b = a == 0 ? 2 : 0;
  LookVariant second = out[0];
  second[a] = static_cast<std::uint8_t>(d[4] & (counts[a] - 1u));
  second[b] = static_cast<std::uint8_t>(d[5] & (counts[b] - 1u));
  if (second != out[0]) {
    EXPECT_EQ(out[1], second);
  }
}

TEST(RollComponentVariants, ASingleTwoWaySlotTriesThreeTimesThenKeepsTheDuplicate) {
  // Find a seed whose base and next three draws all give the same bit.
  for (std::uint32_t seed = 0; seed < 100000; ++seed) {
    const std::vector<std::uint32_t> d = draws(rules::Rng(seed), 4);
    if (((d[0] ^ d[1]) & 1u) || ((d[0] ^ d[2]) & 1u) || ((d[0] ^ d[3]) & 1u)) continue;
    rules::Rng rng(seed);
    const std::vector<LookVariant> out = roll_component_variants(Counts{2}, rng);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(rng, stepped(rules::Rng(seed), 4));
    return;
  }
  FAIL() << "no seed found";
}

GameData life_game() {
  GameData game;
  game.mon_stats.resize(2);
  MonStatsRow& r = game.mon_stats[1];
  r.level = {10, 20, 30};
  r.difficulty[0] = {};
  r.difficulty[0].min_hp = 10;
  r.difficulty[0].max_hp = 20;
  r.difficulty[0].a1_min_d = 4;
  r.difficulty[0].a1_max_d = 8;
  r.difficulty[2].min_hp = 7;
  r.difficulty[2].max_hp = 7;
  game.mon_levels.resize(12);
  for (std::size_t i = 0; i < game.mon_levels.size(); ++i) {
    const auto v = static_cast<std::int32_t>(100 + 10 * i);
    game.mon_levels[i].hp = {v, v, v};
    game.mon_levels[i].dm = {v / 2, v / 2, v / 2};
  }
  return game;
}

TEST(MonsterLifeAndDamageRange, ScalesByTheMonsterLevelRow) {
  const GameData game = life_game();
  struct Case {
    const char* name;
    std::int32_t type;
    std::int32_t difficulty;
    std::int32_t level;
    LifeAndDamage want;
  };
  const Case kCases[] = {
      {"unknown type", 5, 0, 1, {}},
      {"negative type", -1, 0, 1, {}},
      {"level 2", 1, 0, 2, {12, 24, 2, 4}},
      {"own level", 1, 0, -1, {20, 40, 4, 8}},
      {"difficulty 9 reads hell", 1, 9, 0, {7, 7, 0, 0}},
      {"level past the rows reads the last", 1, 0, 500, {21, 42, 4, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(monster_life_and_damage_range(game, c.type, c.difficulty, c.level), c.want);
  }
  GameData bare = life_game();
  bare.mon_levels.clear();
  EXPECT_EQ(monster_life_and_damage_range(bare, 1, 0, 2), LifeAndDamage{});
  GameData no_ratio = life_game();
  no_ratio.mon_stats[1].no_ratio = true;
  EXPECT_EQ(monster_life_and_damage_range(no_ratio, 1, 0, 5), (LifeAndDamage{10, 20, 4, 8}));
}

TEST(RollLookedUpRange, OneDrawAndTheLimitLevel) {
  GameData game = life_game();
  game.mon_stats[1].no_ratio = true;
  struct Case {
    const char* name;
    std::int32_t difficulty;
    std::int32_t level;
    std::int32_t limit;
    std::size_t draws;
  };
  const Case kCases[] = {
      {"equal bounds", 2, 10, 20, 1},
      {"limit below the level", 0, 10, 5, 1},
      {"level 0", 0, 0, -3, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng rng(99);
    const std::uint32_t d = draws(rng, 1)[0];
    const RolledLife got = roll_looked_up_range(game, 1, c.difficulty, c.level, c.limit, rng);
    EXPECT_EQ(rng, stepped(rules::Rng(99), c.draws));
    const LifeAndDamage r = monster_life_and_damage_range(game, 1, c.difficulty, c.level);
    const std::int32_t v =
        (r.life_min +
         static_cast<std::int32_t>(d % static_cast<std::uint32_t>(r.life_max - r.life_min + 1))) *
        256;
    if (c.level == 0 || c.limit >= c.level) {
      EXPECT_EQ(got, (RolledLife{v, c.level}));
    } else {
      EXPECT_EQ(got, (RolledLife{std::max(v * c.limit / c.level, 1), c.limit}));
    }
  }
  // An empty range draws nothing.
  game.mon_stats[1].difficulty[1].min_hp = 5;
  game.mon_stats[1].difficulty[1].max_hp = 2;
  rules::Rng rng(3);
  EXPECT_EQ(roll_looked_up_range(game, 1, 1, 4, 9, rng), (RolledLife{5 * 256, 4}));
  EXPECT_EQ(rng, rules::Rng(3));
}

}  // namespace
}  // namespace krv::game
