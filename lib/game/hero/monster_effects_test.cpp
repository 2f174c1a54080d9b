#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {
namespace {

// A fight over one monster of class 0 (resistances from its bonus words) and a hero; skill k
// carries one aura stat line of the stat and value it is given.
struct EffectFight {
  GameData game;
  rules::Rng rng{5};
  Fight::Hero hero;
  Fight fight;

  EffectFight() {
    game.mon_stats.resize(2);
    game.mon_stats[1].boss = true;
    game.skills.rows.resize(8);
    fight.game = &game;
    fight.rng = &rng;
    fight.current_hero = &hero;
    fight.monsters.resize(1);
    fight.monsters[0].class_id = 0;
    fight.monsters[0].life = 50;
    fight.monsters[0].stats.life = 50;
  }
  void line(std::int32_t skill, std::size_t k, std::int32_t stat, const std::string& value) {
    rules::Skill& s = game.skills.rows[static_cast<std::size_t>(skill)];
    s.id = skill;
    s.aurastat[k] = stat;
    s.aurastatcalc[k] = rules::compile_calc(value, game.skills.calc_names, nullptr);
  }
  Monster& m() { return fight.monsters[0]; }
};

TEST(MonsterStats, ResistanceCutsCountAFifthOnImmuneBases) {
  const std::int32_t kStats[] = {36, 37, 39, 41, 43, 45};
  for (std::size_t word = 0; word < 6; ++word) {
    for (const auto& [base, want] : {std::pair{100, 90}, {99, 49}, {150, 140}, {-20, -70}}) {
      EffectFight f;
      f.line(1, 0, kStats[word], "-50");
      f.m().resist_bonus[word] = base;
      f.m().curse_skill = 1;
      f.m().curse_level = 1;
      f.m().curse_end = 5000;
      EXPECT_EQ(f.fight.monster_stats(0, false, 0).resist[word], want)
          << "stat " << kStats[word] << " base " << base;
    }
  }
  // Two lines cut the same base: the fifth rule reads the resistance before any line.
  EffectFight f;
  f.line(1, 0, 39, "-50");
  f.line(1, 1, 39, "-50");
  f.m().resist_bonus[2] = 100;
  f.m().curse_skill = 1;
  f.m().curse_end = 5000;
  EXPECT_EQ(f.fight.monster_stats(0, false, 0).resist[2], 80);
}

TEST(MonsterStats, SlotsDefenseAndTicks) {
  EffectFight f;
  f.m().stats.defense = 200;
  f.line(1, 0, 31, "-500");  // never below 0
  f.line(2, 0, 171, "50");   // +50 %
  f.line(3, 0, 31, "30");
  f.m().states = {{2, 1, 3000, 0}};
  f.m().timed_state = 3;  // the second extra slot
  f.m().timed_end = 1000;
  f.m().charge_skill = 1;  // the first extra slot is not read here
  f.m().charge_end = 9000;
  // 200 + 50 % = 300, then + 30.
  EXPECT_EQ(f.fight.monster_stats(0, false, 0).defense, 330);
  // At 2000 the timed slot has ended; at 3000 the state too.
  EXPECT_EQ(f.fight.monster_stats(0, false, 2000).defense, 300);
  EXPECT_EQ(f.fight.monster_stats(0, false, 3000).defense, 200);
  f.m().curse_skill = 1;
  f.m().curse_end = 4000;
  EXPECT_EQ(f.fight.monster_stats(0, false, 3500).defense, 0);
  // Invalid and negative skills are passed over.
  f.m().curse_skill = 7;
  f.m().states = {{-1, 1, 9000, 0}, {99, 1, 9000, 0}};
  EXPECT_EQ(f.fight.monster_stats(0, false, 0).defense, 230);
}

TEST(MonsterStats, ForAHitTheStealDivisorsAreOneAndBossesTakeTheTablePercent) {
  EffectFight f;
  f.game.life_steal_divisor = {4, 4, 4};
  f.game.hireable_boss_damage_percent = {70, 60, 50};
  f.fight.difficulty = 5;  // held to 2
  rules::DefenseValues v = f.fight.monster_stats_for_hit(0);
  EXPECT_EQ(v.life_steal_divisor, 1);
  EXPECT_EQ(v.mana_steal_divisor, 1);
  EXPECT_EQ(v.damage_taken_percent, 100);
  f.m().class_id = 1;
  EXPECT_EQ(f.fight.monster_stats_for_hit(0).damage_taken_percent, 50);
}

TEST(MonsterColdLength, BossPlainAndExcludedMonsters) {
  struct Case {
    const char* name;
    std::int32_t cls;
    std::int32_t coldeffect;
    bool excluded;
    bool landed;
    std::pair<std::int32_t, std::int32_t> want;
  };
  // Cold resistance 20 less the hero's 10: (100 - 10) x 100 / 100 = 90.
  const Case kCases[] = {
      {"a boss takes it as a special length", 1, -40, false, true, {0, 90}},
      {"a plain monster: divided by the table divisor", 0, -40, false, true, {30, 0}},
      {"a plain monster without a cold effect: nothing", 0, 0, false, true, {0, 0}},
      {"an excluded monster: nothing", 1, -40, true, true, {0, 0}},
      {"a missed hit: nothing", 1, -40, false, false, {0, 0}},
      {"no row: nothing", 5, -40, false, true, {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EffectFight f;
    f.game.monster_cold_divisor = {3, 3, 3};
    for (MonStatsRow& row : f.game.mon_stats) row.difficulty[0].coldeffect = c.coldeffect;
    f.hero.enemy_resist_reductions = {0, 0, 10, 0};
    f.m().class_id = c.cls;
    f.m().exclusion_marks[1] = c.excluded ? 1 : 0;
    rules::DefenseValues v;
    v.resist[4] = 20;
    rules::HitResult hit;
    hit.hit = c.landed ? 1 : 0;
    hit.cold_length = 12;
    EXPECT_EQ(f.fight.monster_cold_length(0, v, hit, 100), c.want);
    EXPECT_EQ(hit.cold_length, std::max(12, c.want.second));
  }
  EffectFight f;
  rules::DefenseValues immune;
  immune.resist[4] = 100;
  rules::HitResult hit;
  hit.hit = 1;
  f.m().class_id = 1;
  EXPECT_EQ(f.fight.monster_cold_length(0, immune, hit, 100), (std::pair{0, 0}));
  EXPECT_EQ(f.fight.monster_cold_length(0, rules::DefenseValues{}, hit, 0), (std::pair{0, 0}));
}

TEST(ChillMonster, RaisesBothColdEndsOnly) {
  EffectFight f;
  EXPECT_EQ(f.fight.chill_monster(0, 0, 1000), 0);
  EXPECT_EQ(f.fight.chill_monster(0, -3, 1000), -3);
  EXPECT_EQ(f.m().chilled_until, 0u);
  EXPECT_EQ(f.fight.chill_monster(0, 5, 1000), 1200);
  EXPECT_EQ(f.fight.chill_monster(0, 1, 1000), 1200);  // never lowered
  EXPECT_EQ(f.m().chilled_until, 1200u);
  EXPECT_EQ(f.m().cold_until, 1200u);
}

TEST(ElementDamage, GathersWholePointsAfterResistance) {
  EffectFight f;
  f.fight.apply_element_damage(0, 0, 512, 100, false);
  EXPECT_EQ(f.m().life, 48);
  EXPECT_TRUE(f.m().damaged_this_tick);
  EXPECT_DOUBLE_EQ(f.m().pending_damage, 0.0);
  f.m().damaged_this_tick = false;
  f.fight.apply_element_damage(0, 0, 100, 100, false);
  EXPECT_EQ(f.m().life, 48);
  EXPECT_FALSE(f.m().damaged_this_tick);
  EXPECT_NEAR(f.m().pending_damage, 100.0 / 256.0, 1e-12);
  f.fight.apply_element_damage(0, 0, 200, 100, false);  // 300 / 256: one point, the rest kept
  EXPECT_EQ(f.m().life, 47);
  EXPECT_NEAR(f.m().pending_damage, 44.0 / 256.0, 1e-12);

  // Fire resistance 50 less the hero's 20 is 30: 70 % of 1024 is 716 (2 points, 204 kept).
  EffectFight r;
  r.m().resist_bonus[2] = 50;
  r.hero.enemy_resist_reductions = {20, 0, 0, 0};
  r.fight.apply_element_damage(0, 0, 1024, 100, true);
  EXPECT_EQ(r.m().life, 48);
  EXPECT_EQ(r.m().pending_event, "hit");
  EXPECT_TRUE(r.m().get_hit_request);
  // Immune (100 or more): the hero's reduction does not apply, nothing lands.
  EffectFight immune;
  immune.m().resist_bonus[3] = 100;
  immune.hero.enemy_resist_reductions = {0, 60, 0, 0};
  immune.fight.apply_element_damage(0, 1, 100000, 100, false);
  EXPECT_EQ(immune.m().life, 50);
  // Types outside 0..4 do nothing.
  for (const std::int32_t type : {-1, 5}) {
    EffectFight o;
    o.fight.apply_element_damage(0, type, 100000, 100, true);
    EXPECT_EQ(o.m().life, 50);
    EXPECT_FALSE(o.m().get_hit_request);
  }
}

TEST(ElementDamage, AKillEndsInDeath) {
  EffectFight f;
  f.m().life = 2;
  f.fight.apply_element_damage(0, 4, 256 * 5, 400, false);
  EXPECT_LE(f.m().life, 0);
  EXPECT_EQ(f.m().mode, "DT");
}

TEST(MissileElementHit, DrawsFromTheMissilesOwnGenerator) {
  EffectFight f;
  Missile missile;
  missile.own_rng = rules::Rng(77);
  rules::Rng model(77);
  rules::SkillDamage d;
  d.element_type = 0;
  d.element_min = 256 * 10;
  d.element_max = 256 * 4;  // the range is ordered first
  const rules::Rng fight_before = f.rng;
  f.fight.missile_element_hit(0, d, 100, missile);
  const std::int32_t amount = 256 * 4 + static_cast<std::int32_t>(model.below(256 * 6));
  EXPECT_EQ(f.m().life, 50 - amount / 256);
  EXPECT_EQ(missile.own_rng->low, model.low);
  EXPECT_EQ(f.rng.low, fight_before.low);  // a rowless missile rolls no interrupt
  // A maximum of 0 or less does nothing, whatever the minimum.
  EffectFight g;
  rules::SkillDamage none;
  none.element_type = 0;
  none.element_min = 9999;
  none.element_max = 0;
  g.fight.missile_element_hit(0, none, 100, missile);
  EXPECT_EQ(g.m().life, 50);
}

TEST(HeroPickTarget, NoCandidateClearsTheTarget) {
  EffectFight f;
  f.hero.target_index = 0;
  f.fight.hero_pick_target();
  EXPECT_EQ(f.hero.target_index, -1);
  EXPECT_EQ(f.fight.concentration_bonus(1.0f, 1.0f, 80), 0);
}

}  // namespace
}  // namespace krv::game
