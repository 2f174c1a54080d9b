#include "game/data/unique_mods.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/monster_tables.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using krv::rules::Rng;
using Ids = std::vector<std::int32_t>;

krv::test::MpqEntry excel(const std::string& name, const std::string& tsv) {
  return {"data\\global\\excel\\" + name + ".txt", krv::test::to_bytes(tsv)};
}

// The sample's MonUMod table, read by the game-data loader.
class SampleMods {
 public:
  SampleMods() {
    krv::test::StreamCapture quiet(1);
    game_.stack->add_mpq(
        krv::test::mpq_with(dir_.path() / "mods.mpq",
                            {excel("MonStats", "Id\nhusk\n"), excel("MonStats2", "Id\nnone\n"),
                             krv::test::sample_mon_umod_table()}));
    load_monster_tables(game_, *game_.stack);
  }
  UniqueModTable table() const { return UniqueModTable(game_); }
  const MonUModRow& row(std::int32_t id) const {
    const auto it = std::find_if(game_.mon_umods.begin(), game_.mon_umods.end(),
                                 [&](const MonUModRow& r) { return r.id == id; });
    EXPECT_NE(it, game_.mon_umods.end()) << id;
    return *it;
  }

 private:
  krv::test::TempDir dir_;
  GameData game_;
};

struct Looks {
  const char* mon_type = "";
  bool m_a1 = false;
  bool m_wl = false;
  bool is_melee = false;
  bool nomultishot = false;
};

MonStatsRow monster(const Looks& l) {
  MonStatsRow row;
  row.mon_type = l.mon_type;
  row.m_a1 = l.m_a1;
  row.m_wl = l.m_wl;
  row.is_melee = l.is_melee;
  row.nomultishot = l.nomultishot;
  return row;
}

// The monsters the sample's rows are made for.
const MonStatsRow kArcher = monster({"undead", true, false, false, false});
const MonStatsRow kFirebat = monster({"fire", true, false, false, false});
const MonStatsRow kSkeleton = monster({"undead", true, false, true, false});
const MonStatsRow kWalker = monster({"beast", false, true, true, false});
const MonStatsRow kCrawler = monster({"fire"});

// The generator advanced by n draws.
Rng after(Rng rng, int n) {
  for (int i = 0; i < n; ++i) rng.next();
  return rng;
}

// The first seed whose first draw passes the test.
template <typename Test>
Rng seed_where(Test test) {
  for (std::uint32_t seed = 1;; ++seed) {
    Rng probe(seed);
    if (test(probe.next())) return Rng(seed);
  }
}

bool champion_draw(std::uint32_t draw) { return draw % 100 < 50; }

struct Candidate {
  std::int32_t id;
  std::int32_t weight;
};

// The id a weighted walk over the candidates gives for the generator's next draw.
std::int32_t expected_pick(const std::vector<Candidate>& candidates, Rng rng) {
  std::uint32_t total = 0;
  for (const Candidate& c : candidates) total += static_cast<std::uint32_t>(c.weight);
  std::uint32_t r = rng.next() % total;
  for (const Candidate& c : candidates) {
    if (static_cast<std::uint32_t>(c.weight) > r) return c.id;
    r -= static_cast<std::uint32_t>(c.weight);
  }
  return -1;
}

TEST(UniqueModRules, AllowedFor) {
  const SampleMods mods;
  struct Case {
    const char* name;
    std::int32_t mod;
    MonStatsRow monster;
    bool allowed;
  };
  const Case kCases[] = {
      {"disabled row", 6, monster({"beast", true, true, false, false}), false},
      {"exclude1 equals MonType", 33, monster({"fire", true}), false},
      {"exclude2 equals MonType", 33, monster({"ltng", true}), false},
      {"longer MonType", 33, monster({"fires", true}), true},
      {"shorter MonType", 33, monster({"fir", true}), true},
      {"MonType in other case", 33, monster({"Fire", true}), true},
      {"empty exclude, empty MonType", 4, monster({"", true}), true},
      {"fPick 1 with mA1", 4, monster({"beast", true}), true},
      {"fPick 1 without mA1", 4, monster({"beast", false, true}), false},
      {"fPick 2 ranged", 33, monster({"beast"}), true},
      {"fPick 2 melee", 33, monster({"beast", true, false, true}), false},
      {"fPick 2 no multishot", 33, monster({"beast", true, false, false, true}), false},
      {"fPick 3 with mWL", 0, monster({"beast", false, true, true}), true},
      {"fPick 3 without mWL", 0, monster({"beast", true}), false},
      {"fPick 7 anyone", 8, monster({"fire"}), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(allowed_for(mods.row(c.mod), c.monster), c.allowed);
  }
}

TEST(UniqueModRules, WeightedPicks) {
  const SampleMods mods;
  const UniqueModTable table = mods.table();
  enum class Pick { kChampion, kUnique, kExtra };
  struct Case {
    const char* name;
    Pick pick;
    MonStatsRow monster;
    std::int32_t difficulty;
    Ids chosen;
    std::vector<Candidate> candidates;  // in table order
  };
  // clang-format off
  const Case kCases[] = {
      {"champion, normal", Pick::kChampion, kArcher, 0, {}, {{2, 3}}},
      {"champion, hell", Pick::kChampion, kArcher, 2, {}, {{2, 3}, {7, 4}, {8, 1}}},
      {"champion, difficulty above 2 reads hell", Pick::kChampion, kArcher, 7, {},
       {{2, 3}, {7, 4}, {8, 1}}},
      {"champion, negative difficulty reads normal", Pick::kChampion, kArcher, -1, {}, {{2, 3}}},
      {"champion without mA1", Pick::kChampion, kCrawler, 2, {}, {{7, 4}, {8, 1}}},
      {"unique, normal", Pick::kUnique, kArcher, 0, {}, {{1, 1}, {4, 2}, {33, 4}}},
      {"unique, nightmare", Pick::kUnique, kArcher, 1, {}, {{1, 1}, {4, 2}, {33, 5}}},
      {"unique, chosen left out", Pick::kUnique, kArcher, 2, {33, 1}, {{4, 2}}},
      {"unique, excluded MonType", Pick::kUnique, kFirebat, 2, {}, {{1, 1}, {4, 2}, {5, 3}}},
      {"unique, only mod 0", Pick::kUnique, kWalker, 0, {}, {{0, 5}}},
      {"extra, nightmare", Pick::kExtra, kSkeleton, 1, {4}, {{1, 1}}},
      {"extra, hell", Pick::kExtra, kArcher, 2, {}, {{1, 1}, {4, 2}, {33, 6}}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
      Rng rng(seed);
      const std::int32_t want = expected_pick(c.candidates, rng);
      std::int32_t got = -1;
      switch (c.pick) {
        case Pick::kChampion:
          got = pick_champion_mod(table, c.monster, rng, c.difficulty);
          break;
        case Pick::kUnique:
          got = pick_unique_mod(table, c.monster, rng, c.chosen, c.difficulty);
          break;
        case Pick::kExtra:
          got = pick_extra_boss_mod(table, c.monster, rng, c.chosen, c.difficulty);
          break;
      }
      EXPECT_EQ(got, want) << "seed " << seed;
      EXPECT_EQ(rng, after(Rng(seed), 1)) << "seed " << seed;
    }
  }
}

TEST(UniqueModRules, PicksWithoutWeightDrawNothing) {
  const SampleMods mods;
  const UniqueModTable table = mods.table();
  struct Case {
    const char* name;
    bool champion;
    MonStatsRow monster;
    std::int32_t difficulty;
    Ids chosen;
  };
  const Case kCases[] = {
      {"champion rows refused or of weight 0", true, kWalker, 0, {}},
      {"champion weight only in hell", true, kWalker, 1, {}},
      {"no unique row allowed", false, kCrawler, 2, {}},
      {"every candidate chosen", false, kSkeleton, 2, {1, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng(77);
    const std::int32_t got = c.champion
                                 ? pick_champion_mod(table, c.monster, rng, c.difficulty)
                                 : pick_unique_mod(table, c.monster, rng, c.chosen, c.difficulty);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(rng, Rng(77));
  }
}

// Totals are taken in 64 bits: past 2^31 - 1 nothing is picked and nothing drawn.
TEST(UniqueModRules, HugeWeightTotals) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const auto row = [](std::int32_t id, std::int32_t weight) {
    MonUModRow r;
    r.id = id;
    r.enabled = true;
    r.upick = {weight, weight, weight};
    return r;
  };
  const std::array<std::int32_t, 34> constants{};
  struct Case {
    const char* name;
    std::vector<MonUModRow> rows;
    bool draws;
  };
  const Case kCases[] = {
      {"one row at the limit", {row(4, kMax)}, true},
      {"total exactly at the limit", {row(4, kMax - 1), row(5, 1)}, true},
      {"total one past the limit", {row(4, kMax), row(5, 1)}, false},
      {"three rows wrapping to a positive 32-bit total",
       {row(4, kMax), row(5, kMax), row(6, kMax)},
       false},
  };
  const MonStatsRow anyone;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const UniqueModTable table(c.rows, constants);
    Rng rng(5);
    const std::int32_t got = pick_unique_mod(table, anyone, rng, {}, 0);
    EXPECT_EQ(rng, after(Rng(5), c.draws ? 1 : 0));
    if (c.draws) {
      EXPECT_NE(got, 0);
    } else {
      EXPECT_EQ(got, 0);
    }
  }
}

TEST(UniqueModRules, PackRolls) {
  const SampleMods mods;
  const UniqueModTable table = mods.table();
  const Rng champion_seed = seed_where(champion_draw);
  const Rng unique_seed = seed_where([](std::uint32_t x) { return !champion_draw(x); });
  struct Case {
    const char* name;
    MonStatsRow monster;
    std::int32_t difficulty;
    bool champion_allowed;
    bool name_flag;
    Rng rng;
    MonsterRank kind;
    std::size_t mod_count;
    int draws;
    int name_draw;  // which draw gives the name seed, 0 for none
  };
  const Case kCases[] = {
      {"champion", kArcher, 0, true, false, champion_seed, MonsterRank::kChampion, 1, 3, 3},
      {"champion without weights still names", kWalker, 0, true, false, champion_seed,
       MonsterRank::kChampion, 0, 2, 2},
      {"champion chance failed", kArcher, 0, true, true, unique_seed, MonsterRank::kUnique, 1, 4,
       4},
      {"unique, normal: one mod", kArcher, 0, false, true, Rng(9), MonsterRank::kUnique, 1, 3, 3},
      {"unique, nightmare: two mods", kArcher, 1, false, false, Rng(9), MonsterRank::kUnique, 2, 3,
       0},
      {"unique, hell: three mods", kArcher, 2, false, true, Rng(9), MonsterRank::kUnique, 3, 5, 5},
      {"unique, hell, above 2", kArcher, 9, false, false, Rng(9), MonsterRank::kUnique, 3, 4, 0},
      {"unique, hell: candidates run out", kSkeleton, 2, false, false, Rng(9), MonsterRank::kUnique,
       2, 3, 0},
      {"unique: drawn mod 0 stops", kWalker, 2, false, false, Rng(9), MonsterRank::kUnique, 0, 2,
       0},
      {"unique: nothing to pick", kCrawler, 2, false, true, Rng(9), MonsterRank::kUnique, 0, 2, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng = c.rng;
    const PackMods pack =
        roll_pack_mods(table, c.monster, c.difficulty, c.champion_allowed, rng, c.name_flag);
    EXPECT_EQ(pack.kind, c.kind);
    EXPECT_EQ(pack.mods.size(), c.mod_count);
    EXPECT_EQ(std::set<std::int32_t>(pack.mods.begin(), pack.mods.end()).size(), pack.mods.size());
    EXPECT_EQ(std::count(pack.mods.begin(), pack.mods.end(), 0), 0);
    EXPECT_EQ(rng, after(c.rng, c.draws));
    const auto name = c.name_draw == 0 ? std::uint16_t{0}
                                       : static_cast<std::uint16_t>(after(c.rng, c.name_draw).low);
    EXPECT_EQ(pack.name_seed, name);
  }
}

// The champion's one mod comes from the draw after the chance; a unique's first mod from the
// draw after the discarded one.
TEST(UniqueModRules, PackRollDrawOrder) {
  const SampleMods mods;
  const UniqueModTable table = mods.table();
  const Rng champion_seed = seed_where(champion_draw);
  Rng rng = champion_seed;
  const PackMods champion = roll_pack_mods(table, kArcher, 2, true, rng, false);
  ASSERT_EQ(champion.mods.size(), 1u);
  EXPECT_EQ(champion.mods[0], expected_pick({{2, 3}, {7, 4}, {8, 1}}, after(champion_seed, 1)));

  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Rng unique_rng(seed);
    const PackMods unique = roll_pack_mods(table, kArcher, 0, false, unique_rng, false);
    ASSERT_EQ(unique.mods.size(), 1u);
    EXPECT_EQ(unique.mods[0], expected_pick({{1, 1}, {4, 2}, {33, 4}}, after(Rng(seed), 1)));
  }
}

TEST(UniqueModRules, SuperUniqueMods) {
  const SampleMods mods;
  const UniqueModTable table = mods.table();
  struct Case {
    const char* name;
    MonStatsRow monster;
    Ids fixed;
    std::int32_t difficulty;
    Ids fixed_kept;
    std::size_t extras;
    int draws;
  };
  const Case kCases[] = {
      {"normal: fixed only, 24 dropped", kArcher, {24, 5, 24, 33}, 0, {5, 33}, 0, 0},
      {"negative difficulty", kArcher, {5}, -3, {5}, 0, 0},
      {"nightmare: one extra", kArcher, {24, 4}, 1, {4}, 1, 1},
      {"hell: two extras", kArcher, {4}, 2, {4}, 2, 2},
      {"hell: the fixed mods leave one", kSkeleton, {4}, 2, {4}, 1, 1},
      {"hell: drawn mod 0 stops", kWalker, {8}, 2, {8}, 0, 1},
      {"hell: no fixed mods", kArcher, {}, 5, {}, 2, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
      Rng rng(seed);
      const Ids got = roll_super_unique_mods(table, c.monster, c.fixed, c.difficulty, rng);
      ASSERT_EQ(got.size(), c.fixed_kept.size() + c.extras) << "seed " << seed;
      EXPECT_TRUE(std::equal(c.fixed_kept.begin(), c.fixed_kept.end(), got.begin()));
      EXPECT_EQ(std::set<std::int32_t>(got.begin(), got.end()).size(), got.size());
      EXPECT_EQ(std::count(got.begin(), got.end(), 24), 0);
      EXPECT_EQ(rng, after(Rng(seed), c.draws)) << "seed " << seed;
    }
  }
}

TEST(UniqueModRules, BossModLists) {
  struct Case {
    std::int32_t monster_class;
    std::int32_t base_class;
    bool present;
    Ids mods;
    bool special_think;
  };
  const Case kCases[] = {
      {707, 156, true, {23, 6, 29}, false}, {156, 156, true, {22}, false},
      {708, 211, true, {6, 18}, false},     {211, 211, false, {}, false},
      {700, 211, false, {}, false},         {704, 242, true, {22, 30, 17, 8, 6}, false},
      {705, 242, true, {22}, false},        {705, 243, true, {22, 8, 6}, false},
      {243, 243, true, {22}, false},        {706, 256, true, {6, 18}, false},
      {256, 256, true, {22}, false},        {267, 267, true, {12, 22}, true},
      {708, 267, true, {12, 22}, true},     {284, 284, true, {23, 22}, false},
      {366, 366, true, {22}, false},        {402, 402, true, {22}, false},
      {526, 526, true, {22}, false},        {709, 544, true, {22, 18, 8, 6}, false},
      {544, 544, true, {22}, false},        {707, 0, false, {}, false},
      {709, -1, false, {}, false},          {545, 545, false, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.monster_class << " of " << c.base_class);
    const std::optional<BossMods> got = boss_unique_mods(c.monster_class, c.base_class);
    ASSERT_EQ(got.has_value(), c.present);
    if (!got) continue;
    EXPECT_EQ(got->mods, c.mods);
    EXPECT_EQ(got->special_think, c.special_think);
  }
}

TEST(UniqueModRules, Traits) {
  struct Case {
    std::int32_t base_class;
    Ids traits;
  };
  const Case kCases[] = {
      {24, {13}},  {91, {20}},  {96, {10}},  {211, {11, 22}}, {325, {}},   {326, {14}},
      {330, {14}}, {331, {}},   {354, {14}}, {339, {}},       {340, {15}}, {343, {15}},
      {344, {}},   {436, {34}}, {461, {33}}, {501, {35}},     {539, {}},   {540, {22}},
      {542, {22}}, {543, {}},   {0, {}},     {-1, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.base_class);
    const auto got = monster_traits(c.base_class);
    EXPECT_EQ(Ids(got.begin(), got.end()), c.traits);
  }
}

TEST(UniqueModRules, TraitLevelSetup) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::int32_t base_class;
    std::optional<std::int32_t> level;
    std::int32_t want_level;
    std::int32_t percent;
    std::vector<TraitSkill> skills;
  };
  // clang-format off
  const Case kCases[] = {
      {"no level", 326, std::nullopt, 2, 52, {{21, 0}, {22, 0}, {48, 1}, {49, 3}}},
      {"level 0", 326, 0, 1, 51, {{21, 0}, {22, 0}, {48, 0}, {49, 1}}},
      {"negative level", 327, -5, 1, 51, {{21, 1}, {22, 1}}},
      {"halves round down", 326, 7, 7, 57, {{21, 0}, {22, 0}, {48, 3}, {49, 10}}},
      {"level 40", 328, 40, 40, 90, {{21, 21}, {22, 40}}},
      {"level 41", 328, 41, 41, 90, {{21, 21}, {22, 41}}},
      {"small level keeps L", 327, 2, 2, 52, {{21, 2}, {22, 2}}},
      {"329", 329, 10, 10, 60, {{21, 0}, {22, 0}, {57, 10}, {58, 20}, {59, 20}}},
      {"330", 330, 9, 9, 59, {{21, 0}, {22, 0}, {50, 4}, {51, 13}}},
      {"369", 369, 9, 9, 59, {{21, 0}, {22, 0}, {50, 4}, {51, 13}}},
      {"no skills", 331, 9, 9, 59, {}},
      {"huge level, 3L/2 held", 326, kMax, kMax, 90,
       {{21, 0}, {22, 0}, {48, kMax / 2}, {49, kMax}}},
      {"huge level, 2L held", 329, kMax - 1, kMax - 1, 90,
       {{21, 0}, {22, 0}, {57, kMax - 1}, {58, kMax}, {59, kMax}}},
      {"huge level, L/2 + 1", 327, kMax, kMax, 90, {{21, kMax / 2 + 1}, {22, kMax}}},
      {"just below the 3L/2 limit", 330, 1431655764, 1431655764, 90,
       {{21, 0}, {22, 0}, {50, 715827882}, {51, 2147483646}}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const TraitSetup got = trait_level_setup(c.base_class, c.level);
    EXPECT_EQ(got.level, c.want_level);
    EXPECT_EQ(got.percent, c.percent);
    EXPECT_EQ(got.skills, c.skills);
  }
}

}  // namespace
}  // namespace krv::game
