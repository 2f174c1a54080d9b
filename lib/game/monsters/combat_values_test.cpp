#include "game/monsters/combat_values.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {
namespace {

TEST(CombatValues, SmallRules) {
  struct Bonus {
    std::int32_t count, want;
  };
  for (const Bonus& b : {Bonus{-5, 0}, Bonus{0, 0}, Bonus{1, 0}, Bonus{2, 8}, Bonus{8, 56},
                         Bonus{9, 56}, Bonus{10, 64}, Bonus{INT32_MAX, -24}}) {
    EXPECT_EQ(rules::bonus_8_per_level(b.count), b.want) << b.count;
  }

  EXPECT_EQ(rules::reduce_percent(200, 25), 150);
  EXPECT_EQ(rules::reduce_percent(200, 100), 0);
  EXPECT_EQ(rules::reduce_percent(200, 150), 0);
  EXPECT_EQ(rules::reduce_percent(200, -50), 300);
  EXPECT_EQ(rules::reduce_percent(INT32_MAX, -100), INT32_MAX);

  EXPECT_EQ(rules::reduce_damage(1000, 0, 150), 0);
  EXPECT_EQ(rules::reduce_damage(1000, 3, 25), 250);
  EXPECT_EQ(rules::reduce_damage(1000, -5, 0), 1000);
  EXPECT_EQ(rules::reduce_damage(-1000, 3, 25), -250);
  EXPECT_EQ(rules::reduce_damage(INT64_MAX, 1, 50), INT64_MAX - INT64_MAX / 2);
  EXPECT_EQ(rules::reduce_damage(INT64_MAX, INT32_MAX, 0), INT64_MAX / INT32_MAX);
}

TEST(CombatValues, AbsorbPool) {
  struct Case {
    const char* name;
    std::int32_t pool, cap, damage;
    std::int32_t left, pool_after;
    bool active_after;
  };
  const Case kCases[] = {
      {"pool runs out", 30, 50, 40, 10, 0, false}, {"cap limits", 100, 20, 40, 20, 80, true},
      {"damage limits", 100, 50, 40, 0, 60, true}, {"empty pool", 0, 50, 40, 40, 0, true},
      {"no cap", 30, 0, 40, 40, 30, true},         {"no damage", 30, 50, -5, -5, 30, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.absorb_pool = c.pool;
    m.absorb_active = true;
    EXPECT_EQ(m.absorb(c.cap, c.damage), c.left);
    EXPECT_EQ(m.absorb_pool, c.pool_after);
    EXPECT_EQ(m.absorb_active, c.active_after);
  }
}

TEST(CombatValues, ScaledStatsByHand) {
  GameData game;
  Monster m;
  m.difficulty = 1;
  m.players = 3;  // 16 / 128 more
  m.stats.a1_min = 64;
  m.stats.a1_max = 100;
  m.stats.a1_rating = 200;
  m.stats.s1_max = INT32_MAX;
  m.stats.elem[0] = {1, 50, 10, 20, 30, "A1"};
  m.stats.elem[1] = {4, 30, 8, 8, 8, "A1"};
  m.stats.elem[2] = {-3, 70, 0, 16, 0, "A1"};
  m.attack_mode = "A1";
  m.elem_armed = {1, 0, 1};
  m.random_element = 2;

  const MonsterStats s = m.scaled_stats(game);
  EXPECT_EQ(s.a1_min, 72);
  EXPECT_EQ(s.a1_max, 112);
  EXPECT_EQ(s.a1_rating, 225);
  EXPECT_EQ(s.s1_max, INT32_MAX);  // saturated
  EXPECT_EQ(s.elem[0], (MonsterElement{1, 100, 11, 22, 33, "A1"}));
  EXPECT_EQ(s.elem[1], MonsterElement{});
  // A random slot takes the drawn element; cold without a length lasts 25 frames.
  EXPECT_EQ(s.elem[2], (MonsterElement{2, 100, 0, 18, 25, "A1"}));

  // Slots of another mode are left as they are.
  m.attack_mode = "S1";
  EXPECT_EQ(m.scaled_stats(game).elem[1], (MonsterElement{4, 30, 9, 9, 9, "A1"}));

  struct Unscaled {
    const char* name;
    void (*change)(Monster&);
  };
  const Unscaled kUnscaled[] = {
      {"with modifiers", [](Monster& x) { x.mods = {5}; }},
      {"an ally", [](Monster& x) { x.side = 2; }},
      {"first difficulty", [](Monster& x) { x.difficulty = 0; }},
      {"one player", [](Monster& x) { x.players = 1; }},
  };
  for (const Unscaled& c : kUnscaled) {
    Monster x = m;
    c.change(x);
    EXPECT_EQ(x.scaled_stats(game).a1_min, 64) << c.name;
  }

  m.fixed_rating = 77;
  const MonsterStats f = m.scaled_stats(game);
  EXPECT_EQ(f.a1_rating, 77);
  EXPECT_EQ(f.a2_rating, 77);
  EXPECT_EQ(f.s1_rating, 77);
}

TEST(CombatValues, DefenseValuesByHand) {
  GameData game;
  game.mon_stats.resize(360);
  MonStatsRow& row = game.mon_stats[359];
  row.m_bl = true;
  row.l_undead = true;
  row.boss = true;
  row.difficulty[1].resist = {10, 20, 30, 40, 50, 60};
  row.difficulty[1].to_block = 25;
  row.difficulty[1].drain = 33;
  game.life_steal_divisor = {1, 4, 1};
  game.mana_steal_divisor = {1, 5, 1};

  Monster m;
  m.class_id = 359;
  m.difficulty = 1;
  m.life = 50;
  m.life_frac = 10;
  m.stats.life = 80;
  m.stats.defense = 7;
  m.stats.level = 9;
  m.resist_bonus = {1, 2, 3, 4, 5, 6};
  m.resist_bonus_2 = {100, 0, 0, 0, 0, INT32_MAX};
  m.rank = MonsterRank::kSuperUnique;

  const rules::DefenseValues v = m.defense_values(game);
  EXPECT_EQ(v.life, 50);
  EXPECT_EQ(v.max_life, 80);
  EXPECT_EQ(v.defense, 7);
  EXPECT_EQ(v.level, 9);
  EXPECT_EQ(v.block_chance, 25);
  EXPECT_EQ(v.resist, (std::array<std::int32_t, 6>{111, 22, 33, 44, 55, INT32_MAX}));
  EXPECT_EQ(v.steal_factor, 33);
  EXPECT_EQ(v.crushing_divisor, 0);
  EXPECT_EQ(v.undead, 1);
  EXPECT_EQ(v.demon, 0);
  EXPECT_EQ(v.life_256, 50 * 256 - 10);
  EXPECT_EQ(v.life_steal_divisor, 4);
  EXPECT_EQ(v.mana_steal_divisor, 5);
  EXPECT_EQ(v.damage_taken_percent, 100);
  EXPECT_EQ(v.special, 1);
  EXPECT_EQ(v.target_kind, 1);
  EXPECT_EQ(v.boss, 1);
  EXPECT_EQ(v.minion, 1);
  EXPECT_EQ(v.hireling, 1);

  row.m_bl = false;
  m.rank = MonsterRank::kMinion;
  m.class_id = 358;
  const rules::DefenseValues w = m.defense_values(game);
  EXPECT_EQ(w.block_chance, 0);
  EXPECT_EQ(w.special, 0);
  EXPECT_EQ(w.minion, 0);
  EXPECT_EQ(w.hireling, 0);
  EXPECT_EQ(w.boss, 0);
  m.class_id = -1;
  EXPECT_EQ(m.defense_values(game).resist[0], 101);
}

TEST(FoeHits, QueuedFromTheHitRoll) {
  Foe foe;
  foe.fighter.resist = {10, 20, 30, 40};
  foe.fighter.magic_resist = 50;
  foe.fighter.absorb_percent = {1, 2, 3, 4, 5};
  foe.fighter.flat_absorb = {6, 7, 8, 9, 10};
  foe.fighter.damage_reduction_percent = 15;
  foe.fighter.flat_damage_reduction = 3;
  foe.fighter.flat_magic_reduction = 2;

  rules::HitRoll hit;
  hit.landed = 1;
  hit.done = 1;
  hit.total_damage = 30;
  hit.physical_damage = 20;
  hit.element_damage = 10;
  hit.fraction = 12;
  hit.rolled_physical = 5120;
  hit.cold_length = 40;
  hit.raw_element = {5, 0, 0, 7, 3};
  hit.element_whole = {4, 0, 0, 6, 2};
  hit.element_256 = {1024, 0, 0, 1536, 512};
  hit.absorbed_256 = {16, 0, 0, 0, 8};
  hit.total_256 = 7692;
  foe.receive_hit(hit, 3);

  EXPECT_TRUE(foe.hit_flag);
  EXPECT_EQ(foe.hit_count, 1);
  EXPECT_EQ(foe.last_attacker, 3);
  ASSERT_EQ(foe.queued_hits.size(), 1u);
  const rules::QueuedHit& q = foe.queued_hits[0];
  EXPECT_EQ(q.damage, 30);
  EXPECT_EQ(q.pending_effects, 1);
  EXPECT_EQ(q.physical_damage, 20);
  EXPECT_EQ(q.element_damage, 10);
  EXPECT_EQ(q.poisoned, 0);
  EXPECT_EQ(q.fraction, 12);
  EXPECT_EQ(q.rolled_physical, 5120);
  EXPECT_EQ(q.damage_reduction_percent, 15);
  EXPECT_EQ(q.flat_damage_reduction, 3);
  EXPECT_EQ(q.flat_magic_reduction, 2);
  EXPECT_EQ(q.exact_amount, 7692);
  EXPECT_EQ(q.attacker, 3);
  EXPECT_EQ(q.parts[0], (rules::QueuedHitPart{5, 4, 10, 1024, 1, 6, 16}));
  // A part without damage holds no reduced fine word.
  EXPECT_EQ(q.parts[1], (rules::QueuedHitPart{0, 0, 20, rules::kNoReduced, 2, 7, 0}));
  // The poison part stays cleared.
  EXPECT_EQ(q.parts[3], rules::QueuedHitPart{});
  EXPECT_EQ(q.parts[4], (rules::QueuedHitPart{3, 2, 50, 512, 5, 10, 8}));
  EXPECT_EQ(foe.damage_totals, (std::array<std::int64_t, 4>{30, 20, 10, 0}));
  EXPECT_EQ(foe.freeze_length, 40);

  // A miss adds its amounts but queues nothing and keeps the last attacker.
  rules::HitRoll miss;
  miss.total_damage = 4;
  miss.poison_amount = 2;
  miss.cold_length = 10;
  foe.receive_hit(miss, 8);
  EXPECT_EQ(foe.hit_count, 1);
  EXPECT_EQ(foe.last_attacker, 3);
  EXPECT_EQ(foe.queued_hits.size(), 1u);
  EXPECT_EQ(foe.damage_totals, (std::array<std::int64_t, 4>{34, 20, 10, 2}));
  EXPECT_EQ(foe.freeze_length, 40);

  // A landed hit without an attacker keeps the last one.
  foe.receive_hit(hit, -1);
  EXPECT_EQ(foe.last_attacker, 3);
  ASSERT_EQ(foe.queued_hits.size(), 2u);
  EXPECT_EQ(foe.queued_hits[1].attacker, -1);

  foe.set_hit_value(6);
  EXPECT_EQ(foe.hit_value, 6);
  EXPECT_EQ(foe.queued_hits[1].kind, 6);
  EXPECT_EQ(foe.queued_hits[0].kind, 0);
  Foe empty;
  empty.set_hit_value(2);
  EXPECT_EQ(empty.hit_value, 2);
}

TEST(CombatValues, ElementSlotsAndS1Attack) {
  MonsterStats s;
  rules::SkillDamage poison;
  poison.element_type = 3;
  poison.element_min = 512;
  poison.element_max = 1024;
  poison.element_length = 75;
  set_element_slot(s, poison);
  EXPECT_EQ(s.extra_min, 512);
  EXPECT_EQ(s.extra_max, 1024);
  EXPECT_EQ(s.extra_length, 75);
  EXPECT_EQ(s.elem[0].kind, -1);

  rules::SkillDamage fire = poison;
  fire.element_type = 0;
  set_element_slot(s, fire);
  EXPECT_EQ(s.elem[0], (MonsterElement{0, 100, 2, 4, 75, "A2"}));
  const MonsterStats before = s;
  set_element_slot(s, rules::SkillDamage{});
  EXPECT_EQ(s, before);

  GameData game;
  rules::Skill skill;
  s.s1_min = 3;
  s.s1_max = 9;
  s.s1_rating = 40;
  s.elem[1].type = "S1";
  s.elem[2].type = "A2";
  const std::int32_t rating = game.skills.attack_rating(skill, rules::CalcEnv{}, 1, 0);
  stats_for_s1_attack(s, game.skills, skill, 1);
  EXPECT_EQ(s.a1_min, 3);
  EXPECT_EQ(s.a1_max, 9);
  EXPECT_EQ(s.a1_rating, 40 + rating);
  EXPECT_EQ(s.elem[0].type, "");
  EXPECT_EQ(s.elem[1].type, "A1");
  EXPECT_EQ(s.elem[2].type, "");
}

TEST(CombatValues, SkillIdsAndSlowMissiles) {
  GameData game;
  game.skills.rows.resize(3);
  game.skills.rows[2].id = 2;
  game.skills.rows[2].skill = "Slower";
  game.skills.rows[2].auratargetstate = "slowmissiles";
  game.skills.rows[2].aurastat = {-1, 161, 161, -1, -1, -1};
  std::string error;
  game.skills.rows[2].aurastatcalc[1] = rules::compile_calc("25", game.skills.calc_names, &error);
  game.skills.rows[2].aurastatcalc[2] = rules::compile_calc("90", game.skills.calc_names, &error);
  ASSERT_TRUE(error.empty()) << error;
  game.skills.name_index = {{"Slower", 2}, {"Gap", 1}};

  EXPECT_EQ(skill_id(game, "Slower"), 2);
  EXPECT_EQ(skill_id(game, ""), -1);
  EXPECT_EQ(skill_id(game, "Nothing"), -1);
  EXPECT_EQ(skill_id(game, "Gap"), -1);  // names a row that holds no skill

  const MissilesRow row;
  Monster m;
  EXPECT_EQ(slow_missiles_value(game, m, row, 100), -1);
  // An unknown skill id and an expired state are passed over; the first stat 161 answers.
  m.states = {{99, 1, 500, 0}, {-5, 1, 500, 0}, {2, 1, 100, 0}, {2, 1, 101, 0}};
  EXPECT_EQ(slow_missiles_value(game, m, row, 100), 25);
  EXPECT_EQ(slow_missiles_percent(game, m, row, 101), -1);
}

}  // namespace
}  // namespace krv::game
