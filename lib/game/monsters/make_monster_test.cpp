// Monster creation pinned by generator state: the parent's and the monster's own draws, the
// bare and the full monster, the variant classes, the trait-14 level and the class change.
#include "game/monsters/make_monster.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "game/data/game_data.hpp"
#include "game/level/spawn_list.hpp"
#include "game/monsters/monster_stats.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using test::advanced;

class MakeMonster : public ::testing::Test {
 protected:
  GameData game_ = test::make_monster_game();
};

TEST_F(MakeMonster, ParentAdvancesByTwoWithASeedAndThreeWithout) {
  struct Case {
    const char* name;
    bool seeded;
    bool with_stats;
    int parent_draws;
  };
  const Case kCases[] = {{"seed, bare", true, false, 2},
                         {"seed, stats", true, true, 2},
                         {"no seed, bare", false, false, 3},
                         {"no seed, stats", false, true, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng parent(0xC0FFEE, 0x1234);
    const rules::Rng before = parent;
    const std::optional<rules::Rng> seed =
        c.seeded ? std::optional<rules::Rng>(rules::Rng(5, 6)) : std::nullopt;
    const auto m = make_monster(game_, test::kPlainClass, 1.0f, 2.0f, parent, 0, c.with_stats, 1,
                                test::kLevelId, seed, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(parent, advanced(before, c.parent_draws));
    // The facing and wander draws are the parent's last two.
    rules::Rng replay = advanced(before, c.parent_draws - 2);
    const std::uint32_t facing = replay.next();
    const std::uint32_t wander = replay.next();
    Motion expected;
    expected.set_direction(static_cast<std::int32_t>(facing & 15u));
    EXPECT_EQ(m->motion.direction, expected.direction);
    EXPECT_EQ(m->motion.facing, expected.facing);
    EXPECT_EQ(m->motion.wander_tick, wander % 4000u);
  }
}

TEST_F(MakeMonster, BareMonsterDrawsOnlyItsLook) {
  rules::Rng parent(77);
  rules::Rng own(rules::Rng(parent).next());
  const auto m = make_monster(game_, test::kPlainClass, 1.5f, 2.25f, parent, 0, false, 1,
                              test::kLevelId, std::nullopt, nullptr);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->stats.level, 1);
  EXPECT_EQ(m->stats.life, 1);
  EXPECT_EQ(m->life, 1);
  EXPECT_FALSE(m->no_life);
  EXPECT_EQ(m->property_totals, (std::array<std::int32_t, 9>{}));
  // One draw for each slot with choices: HD (2), RA (3), RH (4).
  const std::uint32_t hd = own.below(2);
  const std::uint32_t ra = own.below(3);
  const std::uint32_t rh = own.below(4);
  EXPECT_EQ(m->rng, own);
  EXPECT_EQ(m->components[0], hd);
  EXPECT_EQ(m->components[3], ra);
  EXPECT_EQ(m->components[5], rh);
  EXPECT_EQ(m->graphics.components[0], hd == 0 ? "hda" : "hdb");
  EXPECT_EQ(m->graphics.components[3], (std::array<const char*, 3>{"ra1", "ra2", "ra3"}[ra]));
  // RH lists one code: a higher index keeps the look's own.
  EXPECT_EQ(m->graphics.components[5], rh == 0 ? "rh1" : "rh0");
  EXPECT_EQ(m->graphics.name, "Brute");
  EXPECT_EQ(m->motion.shape, (UnitShape{3, 4, 0x0C01}));
  EXPECT_EQ(m->variant, -1);
  EXPECT_EQ(m->home_x, 1.5f);
  EXPECT_EQ(m->home_y, 2.25f);
  EXPECT_EQ(m->motion.x, to_subtile_fixed(1.5f));
  EXPECT_EQ(m->motion.y, to_subtile_fixed(2.25f));
  EXPECT_EQ(m->class_id, test::kPlainClass);
  EXPECT_EQ(m->level_id, test::kLevelId);
}

TEST_F(MakeMonster, SideFollowsAlign) {
  struct Case {
    std::int32_t align, side;
  };
  const Case kCases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 0}, {-1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.align);
    game_.mon_stats[test::kPlainClass].align = c.align;
    rules::Rng parent(1);
    const auto m = make_monster(game_, test::kPlainClass, 0, 0, parent, 0, false, 1, -1,
                                std::nullopt, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->align, c.align);
    EXPECT_EQ(m->side, c.side);
  }
}

TEST_F(MakeMonster, VariantClassesReplaceTheirSlots) {
  struct Case {
    std::int32_t cls;
    bool both_slots;
  };
  const Case kCases[] = {{test::kVariantClassA, false}, {test::kVariantClassB, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cls);
    rules::Rng parent(9);
    const rules::Rng seed(0xABCDEF, 0x42);
    const auto m = make_monster(game_, c.cls, 0, 0, parent, 0, false, 1, -1, seed, nullptr);
    ASSERT_TRUE(m);
    rules::Rng own = seed;
    own.below(4);  // slot 10
    const std::uint32_t slot11 = own.below(4);
    const auto variant = static_cast<std::int32_t>(own.next() & 3u);
    EXPECT_EQ(m->rng, own);
    EXPECT_EQ(m->variant, variant);
    EXPECT_EQ(m->components[10], variant);
    EXPECT_EQ(m->components[11], c.both_slots ? static_cast<std::uint32_t>(variant) : slot11);
    EXPECT_EQ(m->graphics.components[10],
              (std::array<const char*, 4>{"s3a", "s3b", "s3c", "s3d"}[variant]));
  }
}

TEST_F(MakeMonster, TraitFourteenLevelNeedsALevel) {
  struct Case {
    const char* name;
    std::int32_t cls;
    std::int32_t level_id;
    std::int32_t level;
    std::int32_t trait_percent;
  };
  const Case kCases[] = {
      // Area level 12: the trait's level 12 against the row's own 5, an offset of 7.
      {"trait class in a level", test::kTraitClass, test::kLevelId, 12, 62},
      {"trait class without a level", test::kTraitClass, -1, 5, 0},
      {"plain class in a level", test::kPlainClass, test::kLevelId, 5, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng parent(3);
    const auto m =
        make_monster(game_, c.cls, 0, 0, parent, 0, true, 1, c.level_id, std::nullopt, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->stats.level, c.level);
    EXPECT_EQ(m->trait_percent, c.trait_percent);
  }
}

TEST_F(MakeMonster, DifficultyIsStoredClamped) {
  struct Case {
    std::int32_t given, stored;
  };
  const Case kCases[] = {{5, 2}, {-1, 0}, {1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    rules::Rng parent(3);
    const auto m = make_monster(game_, test::kPlainClass, 0, 0, parent, c.given, false, 1, -1,
                                std::nullopt, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->difficulty, c.stored);
  }
}

TEST_F(MakeMonster, WithStatsRollsValuesPropertiesAndEquipmentDraws) {
  rules::Rng parent(11);
  const rules::Rng seed(1234, 99);
  const auto m = make_monster(game_, test::kPlainClass, 0, 0, parent, 1, true, 3, test::kLevelId,
                              seed, nullptr);
  ASSERT_TRUE(m);
  // Look 3, life 1, the chanced property entry 1 (plus its roll when it applies), equipment 1.
  rules::Rng own = advanced(seed, 4);
  const bool fhr_applies = own.next() % 100 < 50;
  const std::int32_t fhr = fhr_applies ? 5 + static_cast<std::int32_t>(own.below(5)) : 0;
  own.next();  // the equipment row's slot
  EXPECT_EQ(m->rng, own);
  EXPECT_EQ(m->property_totals[0], 20);   // stat 93, chance 0: no draw
  EXPECT_EQ(m->property_totals[2], fhr);  // stat 99
  // Level 13 (difficulty 1): HP 1300 %, the rest 230 %; three players add 100 % life and exp.
  const MonsterStats& s = m->stats;
  EXPECT_EQ(s.level, 13);
  EXPECT_EQ(s.life, 260);
  EXPECT_EQ(m->life, 260);
  EXPECT_EQ(s.regen, 260 * 128);  // damageregen 2048 of 4096
  EXPECT_EQ(s.defense, 23);
  EXPECT_EQ(s.a1_rating, 115);
  EXPECT_EQ(s.a2_rating, 92);
  EXPECT_EQ(s.s1_rating, 69);
  EXPECT_EQ((DamageRange{s.a1_min, s.a1_max}), (DamageRange{4, 9}));
  EXPECT_EQ((DamageRange{s.a2_min, s.a2_max}), (DamageRange{2, 6}));
  EXPECT_EQ((DamageRange{s.s1_min, s.s1_max}), (DamageRange{11, 11}));  // max raised to min
  EXPECT_EQ(s.experience, 182);
  EXPECT_EQ(s.elem[0].kind, 0);
  EXPECT_EQ(s.elem[0].chance, 100);
  EXPECT_EQ((DamageRange{s.elem[0].min, s.elem[0].max}), (DamageRange{2, 4}));
  EXPECT_EQ(s.elem[0].length, 25);
  EXPECT_EQ(s.elem[0].type, "A1");
  EXPECT_EQ(s.elem[1].kind, -2);  // a kind without a maximum
  EXPECT_EQ(s.elem[1].chance, 40);
  EXPECT_EQ(s.elem[1].type, "");  // not a mode token
  EXPECT_EQ(s.elem[2].kind, -1);
}

TEST_F(MakeMonster, ClassOutsideTheRowsOrLooksMakesNothing) {
  game_.monster_looks.resize(test::kVariantClassA);
  const std::int32_t kClasses[] = {-1, test::kTraitClass + 1, test::kVariantClassA,
                                   std::numeric_limits<std::int32_t>::max()};
  for (const std::int32_t cls : kClasses) {
    SCOPED_TRACE(cls);
    rules::Rng parent(5);
    EXPECT_FALSE(make_monster(game_, cls, 0, 0, parent, 0, true, 1, 3, std::nullopt, nullptr));
    EXPECT_EQ(parent, rules::Rng(5));
  }
}

TEST_F(MakeMonster, ZeroLifeIsKeptAsOneWithNoLife) {
  game_.mon_stats[test::kPlainClass].difficulty[0].min_hp = 0;
  game_.mon_stats[test::kPlainClass].difficulty[0].max_hp = 0;
  rules::Rng parent(5);
  const auto m =
      make_monster(game_, test::kPlainClass, 0, 0, parent, 0, true, 1, -1, std::nullopt, nullptr);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->no_life);
  EXPECT_EQ(m->stats.life, 1);
  EXPECT_EQ(m->life, 1);
}

TEST_F(MakeMonster, SpawnListPresetsReplaceTheSlotDraws) {
  SpawnList list;
  rules::Rng parent(5);
  const rules::Rng seed(8, 9);
  const auto first =
      make_monster(game_, test::kPlainClass, 0, 0, parent, 0, false, 1, -1, seed, &list);
  ASSERT_TRUE(first);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].cls, test::kPlainClass);
  // Now the class is listed: one draw picks among its presets.
  const auto again =
      make_monster(game_, test::kPlainClass, 0, 0, parent, 0, false, 1, -1, seed, &list);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rng, advanced(seed, 1));
}

TEST(MonsterStatsAt, TableEdges) {
  struct Case {
    const char* name;
    std::int32_t min_hp, max_hp;
    bool no_ratio;
    std::int32_t align;
    std::int32_t players;
    std::int32_t life;
    int draws;
  };
  const Case kCases[] = {
      {"range of one draws once", 10, 10, false, 0, 1, 130, 1},
      {"empty range draws nothing", 10, 5, false, 0, 1, 130, 0},
      {"noRatio keeps the row's life at the row's level", 10, 10, true, 0, 1, 10, 1},
      {"players raise life", 10, 10, false, 0, 8, 130 * 45 / 10, 1},
      {"an aligned row counts one player", 10, 10, false, 1, 8, 130, 1},
      {"life is capped", 1000000, 1000000, false, 0, 8, kMaxMonsterLife, 1},
      {"the widest range draws once", std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::max(), true, 0, 1, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game = test::make_monster_game();
    MonStatsRow& row = game.mon_stats[test::kPlainClass];
    row.difficulty[1].min_hp = c.min_hp;
    row.difficulty[1].max_hp = c.max_hp;
    row.no_ratio = c.no_ratio;
    row.align = c.align;
    rules::Rng rng(42);
    const MonsterStats s = monster_stats_at(game, test::kPlainClass, 1, rng, 0, c.players, 13);
    EXPECT_EQ(rng, advanced(rules::Rng(42), c.draws));
    if (c.draws == 1 && c.min_hp != c.max_hp) continue;  // the value depends on the draw
    EXPECT_EQ(s.life, c.life);
  }
}

TEST(MonsterStatsAt, ClassOutsideTheRowsGivesDefaults) {
  const GameData game = test::make_monster_game();
  rules::Rng rng(42);
  EXPECT_EQ(monster_stats_at(game, -1, 0, rng, 0, 1, 1), MonsterStats{});
  EXPECT_EQ(monster_stats_at(game, 10000, 0, rng, 0, 1, 1), MonsterStats{});
  EXPECT_EQ(rng, rules::Rng(42));
}

TEST_F(MakeMonster, TransformKeepsIdentityAndDrawsFromTheFight) {
  rules::Rng parent(21);
  auto made = make_monster(game_, test::kPlainClass, 4.5f, 6.5f, parent, 1, true, 1, test::kLevelId,
                           std::nullopt, nullptr);
  ASSERT_TRUE(made);
  Monster m = *made;
  m.id = 42;
  m.group_id = 7;
  m.revive_flags[0] = true;
  m.home_x = 1.0f;
  m.home_y = 2.0f;
  const rules::Rng own_before = m.rng;
  rules::Rng fight(99);
  ASSERT_TRUE(transform_monster(game_, m, test::kWalkerClass, fight, 2, nullptr));
  EXPECT_EQ(fight, advanced(rules::Rng(99), 2));  // the seed is the monster's own state
  EXPECT_EQ(m.class_id, test::kWalkerClass);
  EXPECT_EQ(m.id, 42);
  EXPECT_EQ(m.group_id, 7);
  EXPECT_TRUE(m.revive_flags[0]);
  EXPECT_EQ(m.home_x, 1.0f);
  EXPECT_EQ(m.home_y, 2.0f);
  EXPECT_EQ(m.motion.x >> 16, to_subtile_fixed(4.5f) >> 16);
  EXPECT_EQ(m.difficulty, 1);
  EXPECT_EQ(m.players, 2);
  EXPECT_EQ(m.graphics.name, "Walker");
  // The walker draws its look (3), life (1), one chanced property (and its roll); no equipment.
  rules::Rng own = advanced(own_before, 4);
  if (own.next() % 100 < 50) own.next();
  EXPECT_EQ(m.rng, own);

  const Monster kept = m;
  EXPECT_FALSE(transform_monster(game_, m, -5, fight, 2, nullptr));
  EXPECT_EQ(m, kept);
}

}  // namespace
}  // namespace krv::game
