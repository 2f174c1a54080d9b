// Hireling offers and rolls by their draws, a mercenary's values, its experience and its return.
#include "game/items/hirelings.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace krv::game {
namespace {

rules::Rng after_draws(rules::Rng rng, int n) {
  for (int i = 0; i < n; ++i) rng.next();
  return rng;
}

HirelingRow guard(std::int32_t version, std::int32_t id, std::int32_t act, std::int32_t difficulty,
                  std::int32_t level) {
  HirelingRow r;
  r.version = version;
  r.id = id;
  r.act = act;
  r.difficulty = difficulty;
  r.level = level;
  r.gold = 200;
  r.exp_per_level = 100;
  r.life = 100;
  r.life_per_level = 10;
  r.defense = 20;
  r.defense_per_level = 5;
  r.strength = 30;
  r.strength_per_level = 3;
  r.dexterity = 40;
  r.dexterity_per_level = 3;
  r.damage_min = 4;
  r.damage_max = 8;
  r.damage_per_level = 3;
  r.attack_rating = 50;
  r.attack_rating_per_level = 7;
  r.resist = 10;
  r.resist_per_level = 6;
  r.name_count = 4;
  return r;
}

TEST(RollHirelingList, DrawsAndMarks) {
  struct Case {
    std::int32_t count;
    int draws;
    int marked;
  };
  const Case kCases[] = {{0, 0, 0},  {-4, 0, 0},   {1, 3, 1},    {3, 7, 3},
                         {9, 19, 9}, {10, 20, 10}, {41, 51, 10}, {16, 26, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    rules::Rng rng(0x1234u, rules::Rng::kSeedHigh);
    const std::vector<HirelingSlot> slots = roll_hireling_list(c.count, rng);
    EXPECT_EQ(rng, after_draws(rules::Rng(0x1234u, rules::Rng::kSeedHigh), c.draws));
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(std::max(c.count, 0)));
    int marked = 0;
    rules::Rng seeds(0x1234u, rules::Rng::kSeedHigh);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(slots[i].index, static_cast<std::int32_t>(i));
      EXPECT_EQ(slots[i].seed, seeds.next());
      EXPECT_EQ(slots[i].blocked, 0);
      marked += slots[i].marked;
    }
    EXPECT_EQ(marked, c.marked);
  }
}

// A marked slot hit again hands its mark on, wrapping from the last index to 0.
TEST(RollHirelingList, MarkPassesOnAndWraps) {
  // Find a generator whose two marking draws both land on the last slot of three.
  for (std::uint32_t seed = 1; seed < 5000; ++seed) {
    rules::Rng probe(seed, rules::Rng::kSeedHigh);
    for (int i = 0; i < 3; ++i) probe.next();
    if (probe.next() % 3 != 2 || probe.next() % 3 != 2) continue;
    rules::Rng rng(seed, rules::Rng::kSeedHigh);
    const std::vector<HirelingSlot> slots = roll_hireling_list(3, rng);
    EXPECT_EQ(slots[2].marked, 1);
    EXPECT_EQ(slots[0].marked, 1);
    return;
  }
  FAIL() << "no seed found";
}

TEST(RollHireling, CandidatesDrawsAndValues) {
  ItemTables items;
  items.hirelings = {guard(0, 1, 1, 1, 5), guard(100, 2, 1, 1, 10), guard(100, 3, 1, 1, 20),
                     guard(100, 4, 1, 1, 10), guard(100, 5, 2, 1, 10)};
  const HirelingSlot slot{4, 0xABCDu, 1, 0};
  // No row fits: empty, and the slot's generator is not even made.
  EXPECT_FALSE(roll_hireling(items, true, 2, 0, 30, slot));
  EXPECT_FALSE(roll_hireling(items, false, 0, 1, 30, slot));

  // One candidate (act 2): still one index draw, then d.
  rules::Rng rng(0xABCDu, rules::Rng::kSeedHigh);
  rng.next();
  const auto d = static_cast<std::int32_t>(rng.next() % 5);
  const auto one = roll_hireling(items, true, 1, 0, 30, slot);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->id, 5);
  EXPECT_EQ(one->level, 30 + d - 5);
  EXPECT_EQ(one->seed, 0xABCDu);
  EXPECT_EQ(one->slot_index, 4);

  // Two candidates of the first level (ids 2 and 4); id 3 has another level.
  const auto two = roll_hireling(items, true, 0, 0, 30, slot);
  ASSERT_TRUE(two);
  rules::Rng pick(0xABCDu, rules::Rng::kSeedHigh);
  EXPECT_EQ(two->id, (pick.next() & 1) == 0 ? 2 : 4);

  // Hero level 1: level 2 whatever d is; m = 2 - 10 = -8.
  const auto low = roll_hireling(items, true, 1, 0, 1, slot);
  ASSERT_TRUE(low);
  EXPECT_EQ(low->level, 2);
  EXPECT_EQ(low->life, 40);       // max(40, 100 - 80)
  EXPECT_EQ(low->strength, 27);   // 30 + (-24 >> 3)
  EXPECT_EQ(low->price, 200);     // max(200, 200 * -20 / 100)
  EXPECT_EQ(low->defence, 0);     // max(0, 20 - 40)
  EXPECT_EQ(low->damage_min, 1);  // 4 + (-24 >> 3)
  EXPECT_EQ(low->damage_max, 5);
  EXPECT_EQ(low->experience, 3u * 100 * 2 * 2);
}

// m x Str/Lvl = -3: the shift gives -1 in the roll, the division 0 in the values.
TEST(RollHireling, NegativeEighthsRoundDownWhereStatsTruncate) {
  ItemTables items;
  HirelingRow row = guard(100, 7, 1, 1, 3);
  row.strength = 50;
  row.strength_per_level = 3;
  row.exp_per_level = 0;
  items.hirelings = {row};
  // Level 2 from hero level 1: m = -1.
  const auto h = roll_hireling(items, true, 0, 0, 1, HirelingSlot{0, 9, 0, 0});
  ASSERT_TRUE(h);
  EXPECT_EQ(h->strength, 49);
  EXPECT_EQ(h->experience, 0u);
  // Experience 0 with a factor 0: every level passes, so 98; use a row of level 101 instead.
  row.level = 101;
  row.exp_per_level = 1;
  items.hirelings = {row};
  // 98^2 x 99 = 950796 passes at 1000000: level 98, e = -3.
  const HirelingStats s = hireling_stats(items, 7, 1000000);
  EXPECT_EQ(s.level, 98);
  EXPECT_EQ(s.strength, 50 + (-9) / 8);
}

TEST(HirelingStats, LevelAndRow) {
  ItemTables items;
  items.hirelings = {guard(0, 7, 1, 1, 1), guard(100, 7, 1, 1, 3), guard(100, 8, 1, 1, 5),
                     guard(100, 7, 1, 1, 6), guard(100, 7, 1, 1, 40)};
  // No expansion row: the defaults.
  EXPECT_EQ(hireling_stats(items, 9, 1000000), HirelingStats{});
  // Level 10: 10*10*11*100 = 110000 <= 120000 < 11*11*12*100. Rows of level 3 and 6 apply,
  // 40 stops the walk: e = 4.
  const HirelingStats s = hireling_stats(items, 7, 120000);
  EXPECT_EQ(s.level, 10);
  EXPECT_EQ(s.life, 140);
  EXPECT_EQ(s.defence, 40);
  EXPECT_EQ(s.damage_min, 5);  // 4 + 12 / 8
  EXPECT_EQ(s.damage_max, 9);
  EXPECT_EQ(s.attack_rating, 78);
  EXPECT_EQ(s.resistance, 16);  // 10 + 24 / 4
  EXPECT_EQ(s.strength, 31);
  EXPECT_EQ(s.dexterity, 41);
  // Nothing passes: level 1 with the first row.
  EXPECT_EQ(hireling_stats(items, 7, 0).level, 1);
  // A huge experience stops at 98.
  EXPECT_EQ(hireling_stats(items, 7, 0xFFFFFFFFu).level, 98);
}

TEST(AddMercExperience, GainsAndLimits) {
  struct Case {
    const char* name;
    std::uint32_t experience;
    std::int64_t gain;
    bool full;
    std::int32_t level;
    std::int32_t max_level;
    std::uint32_t result;
  };
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  const Case kCases[] = {
      {"full gain doubles", 100, 50, true, 10, 20, 200},
      {"a third of the gain", 100, 256, false, 10, 20, 100 + 2 * 86},
      {"gain rounding to 0", 100, 2, false, 10, 20, 100},
      {"level 98", 100, 50, true, 98, 99, 100},
      {"level at max_level", 100, 50, true, 20, 20, 100},
      {"negative gain", 100, -50, true, 10, 20, 100},
      {"saturates", 0xFFFFFF00u, 0x1000, true, 10, 20, kMax},
      {"huge gain saturates", 5, std::numeric_limits<std::int64_t>::max(), false, 10, 20, kMax},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(add_merc_experience(c.experience, c.gain, c.full, c.level, c.max_level), c.result);
  }
}

TEST(HireHireling, PaysFromCarriedThenStash) {
  Hireling h;
  h.price = 750;
  h.seed = 77;
  h.experience = 1200;
  h.slot_index = 3;
  h.id = 21;
  HeroStatRecord hero{};
  hero[kHeroGoldCarried] = 700;
  hero[kHeroGoldStash] = 40;
  HirelingState state;
  state.dead = 1;
  EXPECT_FALSE(hire_hireling(h, state, hero));
  EXPECT_EQ(state.seed, 0u);
  EXPECT_EQ(hero[kHeroGoldCarried], 700);
  hero[kHeroGoldStash] = 100;
  EXPECT_TRUE(hire_hireling(h, state, hero));
  EXPECT_EQ(hero[kHeroGoldCarried], 0);
  EXPECT_EQ(hero[kHeroGoldStash], 50);
  EXPECT_EQ(state, (HirelingState{0, 77, 1200, 3, 21}));
}

TEST(ReviveHireling, PriceAndCodes) {
  EXPECT_EQ(hireling_revive_price(100), 50000);
  EXPECT_EQ(hireling_revive_price(10), 750);
  EXPECT_EQ(hireling_revive_price(3), 60);  // 9 / 2 = 4, times 15
  EXPECT_EQ(hireling_revive_price(2147483647), 50000);

  HeroStatRecord hero{};
  hero[kHeroGoldCarried] = 700;
  hero[kHeroGoldStash] = 100;
  HirelingState none;
  EXPECT_EQ(revive_hireling(10, none, hero), kReviveNoDeadHireling);
  HirelingState alive{0, 5, 0, 0, 0};
  EXPECT_EQ(revive_hireling(10, alive, hero), kReviveNoDeadHireling);
  HirelingState dead{1, 5, 0, 0, 0};
  EXPECT_EQ(revive_hireling(100, dead, hero), kReviveNotEnoughGold);
  EXPECT_EQ(hero[kHeroGoldCarried], 700);
  EXPECT_EQ(revive_hireling(10, dead, hero), kReviveDone);
  EXPECT_EQ(dead.dead, 0);
  EXPECT_EQ(hero[kHeroGoldCarried], 0);
  EXPECT_EQ(hero[kHeroGoldStash], 50);
}

TEST(HirelingNameCount, FirstRowOfTheEdition) {
  ItemTables items;
  items.hirelings = {guard(0, 1, 2, 2, 5), guard(0, 2, 2, 1, 5), guard(100, 3, 2, 1, 5)};
  items.hirelings[1].name_count = 6;
  items.hirelings[2].name_count = 9;
  EXPECT_EQ(hireling_name_count(items, false, 1), 6);
  EXPECT_EQ(hireling_name_count(items, true, 1), 9);
  EXPECT_EQ(hireling_name_count(items, true, 0), 0);
}

}  // namespace
}  // namespace krv::game
