// Champions, uniques and minions on a constants fixture, with values worked by hand; the mods'
// resistance steps, the life percents, auras, titles and names; repeat runs over many seeds.
#include "game/monsters/promote.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/monster_names.hpp"
#include "game/monsters/monster_stats.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using test::advanced;

class PromoteMonster : public ::testing::Test {
 protected:
  Monster made(std::int32_t cls, std::int32_t difficulty, std::int32_t players) {
    rules::Rng parent(17);
    auto m = make_monster(game_, cls, 3.5f, 3.5f, parent, difficulty, true, players, test::kLevelId,
                          std::nullopt, nullptr);
    EXPECT_TRUE(m);
    return *m;
  }
  void promote(Monster& m, MonsterRank rank, const std::vector<std::int32_t>& mods,
               std::int32_t difficulty, std::int32_t players, std::int32_t name_seed = 5,
               std::int32_t super_unique = -1, const EquipmentStatArray* equipment = nullptr) {
    const rules::Rng before = m.rng;
    promote_monster(game_, m, rank, mods, super_unique, name_seed, difficulty, m.rng, players,
                    equipment);
    EXPECT_EQ(m.rng, advanced(before, 1));  // the life draw
  }
  GameData game_ = test::make_monster_game();
};

TEST_F(PromoteMonster, BerserkChampion) {
  Monster m = made(test::kPlainClass, 0, 1);
  promote(m, MonsterRank::kChampion, {39}, 0, 1);
  // Level 5 + 3; life 10 x 500 % = 50 points; +100 % then -75 %: 12800 -> 25600 -> 6400.
  EXPECT_EQ(m.rank, MonsterRank::kChampion);
  EXPECT_EQ(m.mods, (std::vector<std::int32_t>{39}));
  EXPECT_EQ(m.stats.level, 8);
  EXPECT_EQ(m.stats.life, 25);
  EXPECT_EQ(m.life, 25);
  EXPECT_EQ(m.life_frac, 0);
  EXPECT_EQ(m.max_life_frac, 0);
  EXPECT_EQ(m.stats.experience, 56 * 5);
  // 270 % more damage and rating (T 90 x 3) on 180 % values.
  EXPECT_EQ((DamageRange{m.stats.a1_min, m.stats.a1_max}), (DamageRange{11, 25}));
  EXPECT_EQ((DamageRange{m.stats.a2_min, m.stats.a2_max}), (DamageRange{3, 18}));
  EXPECT_EQ((DamageRange{m.stats.s1_min, m.stats.s1_max}), (DamageRange{9, 9}));  // untouched
  EXPECT_EQ(m.stats.a1_rating, 333);
  EXPECT_EQ(m.stats.a2_rating, 266);
  EXPECT_EQ(m.stats.s1_rating, 199);
  EXPECT_EQ(m.stats.defense, 15);
  EXPECT_EQ(m.speed_add, 0);
  EXPECT_EQ(m.graphics.name, "Brute the Champion (%s)");
}

TEST_F(PromoteMonster, ChampionLifeKeepsItsFraction) {
  Monster m = made(test::kPlainClass, 1, 2);
  promote(m, MonsterRank::kChampion, {}, 1, 2);
  // Level 13 + 2; life 130 + 50 % = 195, then + 150 %: 124800 / 256 = 487.5.
  EXPECT_EQ(m.stats.level, 15);
  EXPECT_EQ(m.stats.life, 488);
  EXPECT_EQ(m.life, 488);
  EXPECT_EQ(m.life_frac, 128);
  EXPECT_EQ(m.max_life_frac, 128);
  EXPECT_FALSE(m.no_life);
  EXPECT_EQ(m.stats.experience, 157 * 3);
  // T 75: 37 % rating, 30 % damage on 250 % values.
  EXPECT_EQ((DamageRange{m.stats.a1_min, m.stats.a1_max}), (DamageRange{6, 13}));
  EXPECT_EQ((DamageRange{m.stats.a2_min, m.stats.a2_max}), (DamageRange{2, 9}));
  EXPECT_EQ(m.stats.a1_rating, 171);
  EXPECT_EQ(m.stats.a2_rating, 137);
  EXPECT_EQ(m.stats.s1_rating, 102);
  EXPECT_EQ(m.stats.defense, 23);
}

TEST_F(PromoteMonster, ChampionNameWithoutTheFormatString) {
  game_.patch_strings.by_index_map.erase(11072 - 10000);
  Monster m = made(test::kPlainClass, 0, 1);
  promote(m, MonsterRank::kChampion, {36}, 0, 1);
  EXPECT_EQ(m.graphics.name, "Wraith Brute");
}

TEST_F(PromoteMonster, UniqueWithResistanceStepsAndStoneSkin) {
  Monster m = made(test::kWalkerClass, 0, 1);
  promote(m, MonsterRank::kUnique, {8, 28}, 0, 1, 5);
  // Mod 8: cold 70 -> 110, fire 60 -> 100 with cold immune already: the rule stops. Mod 28 then
  // finds two immunities: stone skin, but no +50 physical.
  EXPECT_EQ(m.resist_bonus, (std::array<std::int32_t, 6>{0, 0, 40, 0, 40, 0}));
  EXPECT_EQ(m.stats.level, 8);
  EXPECT_EQ(m.stats.life, 150);    // 50 + 200 %
  EXPECT_EQ(m.stats.defense, 30);  // 15 doubled
  EXPECT_EQ(m.stats.experience, 280);
  EXPECT_EQ(m.speed_add, 0);
  EXPECT_EQ(m.graphics.name, "Grim Maw the Hungry");
  EXPECT_EQ(m.name_seed, 5);
}

TEST_F(PromoteMonster, TwiceImmuneTallUnique) {
  Monster m = made(test::kTallClass, 0, 1);
  promote(m, MonsterRank::kUnique, {9, 28, 8, 5}, 0, 1, 2);
  EXPECT_EQ(m.resist_bonus, (std::array<std::int32_t, 6>{}));
  EXPECT_EQ(m.stats.defense, 30);  // stone skin still doubles
  // Mod 9's percents C[28], C[31] = 20, 40 on the level-8 damage percent 180.
  ASSERT_TRUE(m.stats.elem_bonus[0]);
  EXPECT_EQ(*m.stats.elem_bonus[0], (DamageRange{36, 72}));
  // Mod 5 on a tall base: (35 x 90 / 100) / 2 = 15 % damage, 30 x 90 / 100 = 27 % rating.
  EXPECT_EQ((DamageRange{m.stats.a1_min, m.stats.a1_max}), (DamageRange{3, 8}));
  EXPECT_EQ(m.stats.a1_rating, 114);
  EXPECT_EQ(m.stats.s1_rating, 68);
  EXPECT_EQ(m.graphics.name, "Grim Maw");
}

TEST_F(PromoteMonster, MinionTakesMinionConstantsAndNoMods) {
  Monster m = made(test::kPlainClass, 1, 1);
  promote(m, MonsterRank::kMinion, {9, 25, 30, 23, 28}, 1, 1);
  EXPECT_TRUE(m.mods.empty());
  EXPECT_EQ(m.rank, MonsterRank::kMinion);
  EXPECT_EQ(m.stats.level, 16);
  EXPECT_EQ(m.stats.life, 156);  // 130 + 20 %
  EXPECT_EQ(m.stats.experience, 560);
  EXPECT_EQ(m.resist_bonus, (std::array<std::int32_t, 6>{}));
  EXPECT_EQ(m.stats.defense, 23);  // no stone skin
  EXPECT_EQ(m.aura_skill, 0);
  // The damage percent of level 16 is 260: C[17] = 5 and C[20] = 9.
  ASSERT_TRUE(m.stats.elem_bonus[0]);
  EXPECT_EQ(*m.stats.elem_bonus[0], (DamageRange{13, 23}));
  EXPECT_EQ(m.on_hit_min, 13);
  EXPECT_EQ(m.on_hit_max, 23);
  EXPECT_EQ(m.stats.extra_min, 13);
  EXPECT_EQ(m.stats.extra_max, 23);
  EXPECT_EQ(m.stats.extra_length, 460);
  EXPECT_EQ(m.graphics.name, "Brute");
}

TEST_F(PromoteMonster, UniqueAuraAndEffectValue) {
  Monster m = made(test::kPlainClass, 2, 1);
  promote(m, MonsterRank::kUnique, {30, 18}, 2, 1, 6);
  // Level 14 + 3 = 17: six aura rows; seed 6 picks row 4.
  EXPECT_EQ(m.stats.level, 17);
  EXPECT_EQ(m.aura_skill, 123);
  EXPECT_EQ(m.aura_level, 2);
  EXPECT_EQ(m.stats.mod_effect_value, 5 * 17 + 100);
  ASSERT_TRUE(m.stats.elem_bonus[2]);
  EXPECT_EQ(*m.stats.elem_bonus[2], (DamageRange{22 * 270 / 100, 42 * 270 / 100}));
}

TEST_F(PromoteMonster, SuperUniqueNamesAndSpecialThink) {
  game_.super_uniques.resize(7);
  game_.super_uniques[6].name = "The Sixth";
  Monster m = made(test::kPlainClass, 0, 1);
  promote(m, MonsterRank::kSuperUnique, {}, 0, 1, 5, 6);
  EXPECT_EQ(m.graphics.name, "The Sixth");
  EXPECT_TRUE(m.special_think);
  EXPECT_EQ(m.think_mode, 13);
  EXPECT_EQ(m.super_unique, 6);

  Monster other = made(test::kPlainClass, 0, 1);
  promote(other, MonsterRank::kSuperUnique, {}, 0, 1, 5, 40);  // past the table
  EXPECT_EQ(other.graphics.name, "Brute");
  EXPECT_FALSE(other.special_think);
}

TEST_F(PromoteMonster, EquipmentRaisesDamageDefenceLifeAndResistances) {
  EquipmentStatArray worn;
  worn.weapon_found = true;
  worn.weapon_min = 2;
  worn.weapon_max = 5;
  worn.defence = 7;
  worn.sums[kStatMaxLife] = 1;
  worn.sums[39] = 25;
  Monster m = made(test::kPlainClass, 0, 1);
  promote(m, MonsterRank::kUnique, {}, 0, 1, 5, -1, &worn);
  EXPECT_EQ((DamageRange{m.stats.a1_min, m.stats.a1_max}), (DamageRange{3 + 2, 7 + 5}));
  EXPECT_EQ((DamageRange{m.stats.s1_min, m.stats.s1_max}), (DamageRange{9 + 2, 9 + 5}));
  EXPECT_EQ(m.stats.defense, 15 + 7);
  // 50 points: + the flat point, then + 200 % = 153; then the totals add the point again.
  EXPECT_EQ(m.stats.life, 154);
  EXPECT_EQ(m.life, 154);
  EXPECT_EQ(m.resist_bonus[2], 25);
}

TEST_F(PromoteMonster, LifeSumsStayWithin23Bits) {
  MonStatsRow& row = game_.mon_stats[test::kPlainClass];
  row.no_ratio = true;
  for (auto& d : row.difficulty) d.min_hp = d.max_hp = kMaxMonsterLife;
  Monster m = made(test::kPlainClass, 0, 1);
  promote(m, MonsterRank::kUnique, {38}, 0, 1);
  EXPECT_EQ(m.stats.life, kMaxMonsterLife);
  EXPECT_EQ(m.life_frac, 0);
}

TEST(UniqueModBonus, SpeedDefenceAndLifeRules) {
  const GameData game = test::make_monster_game();
  const UniqueModTable table(game);
  struct Case {
    const char* name;
    std::int32_t cls;
    MonsterRank rank;
    std::vector<std::int32_t> mods;
    std::int32_t speed_add, defense_pct, life_pct, life_pct2, level_add, exp_mult;
  };
  const Case kCases[] = {
      {"champion walker", test::kWalkerClass, MonsterRank::kChampion, {}, 20, 0, 100, 0, 2, 3},
      {"champion walker with 37",
       test::kWalkerClass,
       MonsterRank::kChampion,
       {37},
       42,
       -70,
       100,
       0,
       2,
       3},
      {"champion walker with 36 and 37",
       test::kWalkerClass,
       MonsterRank::kChampion,
       {36, 37},
       0,
       -70,
       100,
       0,
       2,
       3},
      {"unique walker with 6", test::kWalkerClass, MonsterRank::kUnique, {6}, 42, 0, 200, 0, 3, 5},
      {"no velocity, no speed", test::kPlainClass, MonsterRank::kUnique, {6}, 0, 0, 200, 0, 3, 5},
      {"unique with 16 is champion-like",
       test::kPlainClass,
       MonsterRank::kUnique,
       {16},
       0,
       0,
       100,
       0,
       2,
       3},
      {"berserk unique", test::kPlainClass, MonsterRank::kUnique, {39}, 0, 0, 200, -75, 3, 5},
      {"mod 38", test::kPlainClass, MonsterRank::kChampion, {38}, 0, 0, 100, 100, 2, 3},
      {"minion", test::kPlainClass, MonsterRank::kMinion, {}, 0, 0, 10, 0, 3, 5},
      {"normal", test::kPlainClass, MonsterRank::kNormal, {}, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const UniqueModBonus b =
        unique_mod_bonus(table, game.mon_stats[static_cast<std::size_t>(c.cls)], c.rank, c.mods, 0);
    EXPECT_EQ(b.speed_add, c.speed_add);
    EXPECT_EQ(b.defense_pct, c.defense_pct);
    EXPECT_EQ(b.life_pct, c.life_pct);
    EXPECT_EQ(b.life_pct2, c.life_pct2);
    EXPECT_EQ(b.level_add, c.level_add);
    EXPECT_EQ(b.exp_mult, c.exp_mult);
  }
}

// Mod 37 divides by the velocity only; a negative one still gives the least speed.
TEST(UniqueModBonus, NegativeVelocity) {
  const GameData game = test::make_monster_game();
  const UniqueModTable table(game);
  MonStatsRow row = game.mon_stats[static_cast<std::size_t>(test::kWalkerClass)];
  row.velocity = -4;
  struct Case {
    const char* name;
    MonsterRank rank;
    std::vector<std::int32_t> mods;
    std::int32_t speed_add;
  };
  const Case kCases[] = {
      {"champion, no plus 20", MonsterRank::kChampion, {}, 0},
      {"champion with 37: 2048 / -4 - 128 held at 10", MonsterRank::kChampion, {37}, 10},
      {"unique with 6 needs a velocity above 0", MonsterRank::kUnique, {6}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unique_mod_bonus(table, row, c.rank, c.mods, 0).speed_add, c.speed_add);
  }
}

TEST(ApplyResistMod, Table) {
  const GameData game = test::make_monster_game();
  struct Case {
    const char* name;
    std::array<std::int32_t, 6> own;
    MonsterRank rank;
    std::int32_t mod;
    std::array<std::int32_t, 6> added;
    bool stone_skin;
  };
  using A = std::array<std::int32_t, 6>;
  const Case kCases[] = {
      {"8 on no immunity",
       {0, 0, 20, 30, 40, 50},
       MonsterRank::kUnique,
       8,
       {0, 0, 40, 40, 40, 0},
       false},
      {"8 stops at two after cold",
       {0, 0, 20, 30, 60, 100},
       MonsterRank::kUnique,
       8,
       {0, 0, 0, 0, 40, 0},
       false},
      {"8 stops when fire turns immune beside one",
       {0, 10, 60, 30, 70, 0},
       MonsterRank::kUnique,
       8,
       {0, 0, 40, 0, 40, 0},
       false},
      {"27 steps below 75",
       {0, 10, 60, 30, 70, 0},
       MonsterRank::kUnique,
       27,
       {0, 0, 20, 20, 20, 0},
       false},
      {"27 skips totals of 75",
       {0, 0, 75, 80, 74, 0},
       MonsterRank::kUnique,
       27,
       {0, 0, 0, 0, 20, 0},
       false},
      {"9 fire", {}, MonsterRank::kUnique, 9, {0, 0, 75, 0, 0, 0}, false},
      {"17 lightning", {}, MonsterRank::kUnique, 17, {0, 0, 0, 75, 0, 0}, false},
      {"18 cold", {}, MonsterRank::kUnique, 18, {0, 0, 0, 0, 75, 0}, false},
      {"23 poison", {}, MonsterRank::kUnique, 23, {0, 0, 0, 0, 0, 75}, false},
      {"25 magic", {}, MonsterRank::kUnique, 25, {0, 20, 0, 0, 0, 0}, false},
      {"28 physical and stone skin", {}, MonsterRank::kUnique, 28, {50, 0, 0, 0, 0, 0}, true},
      {"twice immune: 9 nothing", {0, 0, 100, 0, 100, 0}, MonsterRank::kUnique, 9, A{}, false},
      {"twice immune: 28 only stone skin",
       {0, 0, 100, 0, 100, 0},
       MonsterRank::kUnique,
       28,
       A{},
       true},
      {"minion: nothing at all", {}, MonsterRank::kMinion, 28, A{}, false},
      {"other mod", {}, MonsterRank::kUnique, 30, A{}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MonStatsRow row = game.mon_stats[test::kPlainClass];
    row.difficulty[0].resist = c.own;
    UniqueModBonus b;
    apply_resist_mod(b, row, 0, c.rank, c.mod);
    EXPECT_EQ(b.resist_add, c.added);
    EXPECT_EQ(b.stone_skin, c.stone_skin);
  }
}

TEST(LifeWithPercents, Table) {
  EquipmentStatArray worn;
  worn.sums[kStatMaxLife] = 10;
  worn.sums[kStatMaxLifePercent] = 20;
  struct Case {
    const char* name;
    std::int64_t life;
    std::vector<std::int32_t> percents;
    const EquipmentStatArray* equipment;
    std::int64_t want;
  };
  const Case kCases[] = {
      {"zero percents add no equipment", 2560, {0, 0}, &worn, 2560},
      {"one percent", 2560, {50, 0}, nullptr, 3840},
      {"equipment before the percent", 2560, {50}, &worn, (2560 + 2560 + 512) * 3 / 2},
      {"both percents in turn", 12800, {100, -75}, nullptr, 6400},
      {"capped", kMaxLife256, {100}, nullptr, kMaxLife256},
      {"capped below", -kMaxLife256, {100}, nullptr, -kMaxLife256},
      // Above 0x100000 the life is divided by 100 before the percent is taken.
      {"large life divided first", 2560050, {50}, nullptr, 2560050 + 25600 * 50},
      // v + c = 2560050 + 10 x 256 + 25600 x 20 = 3074610.
      {"large life with equipment", 2560050, {50}, &worn, 3074610 + 30746 * 50},
      {"percent above 0x10000 divided first", 1000, {70050}, nullptr, 1000 + 700 * 1000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(life_with_percents(c.life, c.percents, c.equipment), c.want);
  }
}

TEST(ModAura, RowsByLevelAndSeed) {
  struct Case {
    std::int32_t level, seed, super_unique;
    ModAura want;
  };
  const Case kCases[] = {
      {10, 0, -1, {98, 1}},                            // six rows: row 0
      {25, 0, -1, {102, 4}},                           // seven rows: row 1
      {10, 6, -1, {123, 1}},   {25, 6, -1, {118, 3}},  // the level-20 row
      {10, 3, 37, {122, 1}},                           // super unique 37 always takes row 5
      {0, 3, -1, {122, 1}},  // level below 1 counts as 1; the level is at least 1
      {200, 2, -1, {114, 28}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.seed);
    EXPECT_EQ(mod_aura(c.level, c.seed, c.super_unique), c.want);
  }
}

TEST(ChampionTitleId, LastTitledModWins) {
  struct Case {
    std::vector<std::int32_t> mods;
    std::int32_t want;
  };
  const Case kCases[] = {{{}, 11087},       {{16}, 3220},      {{36}, 11084},
                         {{37}, 11085},     {{38}, 11086},     {{16, 5}, 3220},
                         {{36, 39}, 11087}, {{12, 38}, 11086}, {{1}, 11087}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(champion_title_id(c.mods), c.want);
  }
}

TEST(ChampionName, ReplacesOnlyTheFirstMarks) {
  struct Case {
    const char* format;
    const char* want;
  };
  const Case kCases[] = {
      {"", "Ghostly Brute"},        {"%1 the %0 (%s)", "Brute the Ghostly (%s)"},
      {"%1 only", "Brute only"},    {"%0%0 %1%1 %d", "Ghostly%0 Brute%1 %d"},
      {"no marks %", "no marks %"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(champion_name(c.format, "Ghostly", "Brute"), c.want);
  }
  // Inserted words are not searched again.
  EXPECT_EQ(champion_name("%0 %1", "%1", "x"), "%1 x");
}

TEST(FillPlaceholders, Table) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    const char* want;
  };
  const Case kCases[] = {
      {"%0 %1", {"Grim", "Maw"}, "Grim Maw"},
      {"%0 %1", {"Grim"}, "Grim %1"},
      {"%1 %0", {"a", "b"}, "b a"},
      {"%0 %1", {"%1", "x"}, "x %1"},  // a word may bring a later placeholder
      {"%s %s", {"a", "b"}, "%s %s"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fill_placeholders(c.text, c.words), c.want);
  }
}

TEST(UniqueName, DrawsFromTheSeed) {
  const GameData game = test::make_monster_game();
  struct Case {
    std::uint32_t seed;
    const char* want;
  };
  const Case kCases[] = {
      {0, "Vile Fang the Hungry"}, {2, "Grim Maw"}, {3, "Grim Fang"}, {5, "Grim Maw the Hungry"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seed);
    EXPECT_EQ(unique_name(game.unique_name_parts, game.unique_name_formats, c.seed), c.want);
  }
  std::array<std::vector<std::string>, 3> no_prefixes = game.unique_name_parts;
  no_prefixes[0].clear();
  EXPECT_EQ(unique_name(no_prefixes, game.unique_name_formats, 0), "?");
  std::array<std::vector<std::string>, 3> no_appellations = game.unique_name_parts;
  no_appellations[2].clear();
  EXPECT_EQ(unique_name(no_appellations, game.unique_name_formats, 0), "Grim Maw");
  EXPECT_EQ(unique_name(game.unique_name_parts, {"<%1|%0>", "[%2]"}, 2), "<Maw|Grim>");
}

TEST(PromoteSeeds, MakingAndPromotingTwiceAgrees) {
  const GameData game = test::make_monster_game();
  const std::vector<std::int32_t> mods = {8, 9, 30, 25, 23};
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    std::array<Monster, 2> runs;
    std::array<rules::Rng, 2> parents;
    for (std::size_t k = 0; k < 2; ++k) {
      rules::Rng parent(seed * 0x9E3779B1u);
      const std::int32_t cls = static_cast<std::int32_t>(seed % 3);
      auto m = make_monster(game, cls, 2.5f, 3.5f, parent, static_cast<std::int32_t>(seed % 3),
                            true, 1 + static_cast<std::int32_t>(seed % 8), test::kLevelId,
                            std::nullopt, nullptr);
      ASSERT_TRUE(m);
      const auto rank = static_cast<MonsterRank>(1 + seed % 4);
      promote_monster(game, *m, rank, mods, -1, static_cast<std::int32_t>(seed), m->difficulty,
                      m->rng, m->players, nullptr);
      runs[k] = *m;
      parents[k] = parent;
    }
    ASSERT_EQ(runs[0], runs[1]) << seed;
    ASSERT_EQ(parents[0], parents[1]) << seed;
  }
}

}  // namespace
}  // namespace krv::game
