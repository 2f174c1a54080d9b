// The hero's shields and armour answers on its Foe entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/skill_states.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kPool = 30;
constexpr std::int32_t kEnergy = 31;
constexpr std::int32_t kCyclone = 32;
constexpr std::int32_t kFrozen = 33;
constexpr std::int32_t kShiver = 34;
constexpr std::size_t kMana = 8;

test::FightSetup armour_setup() {
  test::FightSetup s;
  s.picture = "........\n.h......\n..a.....\n..b.....\n........\n";
  s.hero_class = 1;
  // clang-format off
  s.sounds = {{"sorceress_energyshield_hit_1", 501}, {"sorceress_energyshield_hit_2", 502},
              {"sorceress_energyshield_hit_3", 503}, {"sorceress_energyshield_hit_4", 504},
              {"sorceress_energyshield_hit_5", 505}};
  // clang-format on
  const std::pair<std::int32_t, const char*> rows[] = {{kPool, "bone_armor"},
                                                       {kEnergy, "energyshield"},
                                                       {kCyclone, "cyclonearmor"},
                                                       {kFrozen, "frozenarmor"},
                                                       {kShiver, "shiverarmor"}};
  for (const auto& [id, state] : rows) {
    rules::Skill row = test::skill_row(id, state, 0, 0);
    row.aurastate = state;
    s.skills.push_back(row);
  }
  return s;
}

// A landed physical hit of whole points from an attacker.
rules::QueuedHit physical_hit(std::int32_t points, std::int32_t attacker) {
  rules::QueuedHit q;
  q.damage = points;
  q.physical_damage = points;
  q.rolled_physical = points * 256;
  q.attacker = attacker;
  return q;
}

// A landed fire hit of whole points.
rules::QueuedHit fire_hit(std::int32_t points, std::int32_t attacker) {
  rules::QueuedHit q;
  q.damage = points;
  q.element_damage = points;
  q.rolled_physical = -1;
  q.parts[0].raw = points;
  q.parts[0].reduced = points;
  q.parts[0].reduced_fine = points * 256;
  q.attacker = attacker;
  return q;
}

struct ShieldFight {
  std::unique_ptr<test::FightFixture> f;
  Foe foe;
};

// The hero with a pool shield of pool/256 points and an energy shield taking every point while
// its mana lasts; hits queued on the hero's entry.
ShieldFight shield_fight(std::vector<TimedSkill> running, std::int32_t pool,
                         std::vector<rules::QueuedHit> hits) {
  ShieldFight s{test::make_fight(armour_setup()), {}};
  test::FightFixture& f = *s.f;
  f.hero.timed_skills = std::move(running);
  f.hero.shield_skill = kPool;
  f.hero.shield_pool = pool >> 8;
  f.hero.shield_pool_fraction = pool & 255;
  rules::Skill& energy = f.game.skills.rows[kEnergy];
  energy.calc[0] = f.formula("100");
  energy.calc[1] = f.formula("16");
  f.hero.character.sheet[kMana] = 100 * 256;
  for (const rules::QueuedHit& q : hits) {
    s.foe.pending_damage += q.damage;
    s.foe.queued_hits.push_back(q);
  }
  return s;
}

TEST(HeroShields, OrderFollowsTheTimedList) {
  struct Case {
    const char* name;
    std::vector<TimedSkill> running;
    std::int32_t pool_left;  // 1/256
    bool pool_runs;
  };
  const Case kCases[] = {
      // The energy shield's entry after the pool's: it takes all 3 points first.
      {"energy later", {{kPool, 1, 9999, 1}, {kEnergy, 1, 9999, 2}}, 256, true},
      {"energy earlier", {{kEnergy, 1, 9999, 1}, {kPool, 1, 9999, 2}}, 0, false},
      {"energy alone", {{kEnergy, 1, 9999, 1}}, 256, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ShieldFight s = shield_fight(c.running, 256, {physical_hit(3, 7)});
    const std::int32_t left = s.f->fight.absorb_hero_damage(s.foe, 100);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(s.f->hero.shield_pool * 256 + s.f->hero.shield_pool_fraction, c.pool_left);
    const bool pool_runs = std::any_of(s.f->hero.timed_skills.begin(), s.f->hero.timed_skills.end(),
                                       [](const TimedSkill& t) { return t.skill == kPool; });
    EXPECT_EQ(pool_runs, c.pool_runs);
    // Mana pays ratio 16 / 16 for every absorbed 1/256: the pool's point is not paid for.
    EXPECT_EQ(s.f->hero.character.sheet[kMana], 100 * 256 - (3 * 256 - (256 - c.pool_left)));
  }
}

TEST(HeroShields, PoolOfOnePointAgainstThree) {
  ShieldFight s = shield_fight({{kPool, 1, 9999, 1}}, 256, {physical_hit(3, 7)});
  s.foe.damaged = {7};
  EXPECT_EQ(s.f->fight.absorb_hero_damage(s.foe, 100), 2);
  EXPECT_EQ(s.f->hero.shield_pool, 0);
  EXPECT_EQ(s.f->hero.shield_pool_fraction, 0);
  EXPECT_TRUE(s.f->hero.timed_skills.empty());
  EXPECT_EQ(s.foe.damage_fraction, 0);
  // Its hit still carries physical damage: the attacker stays a damaging one.
  EXPECT_EQ(s.foe.damaged, (std::vector<std::int32_t>{7}));
}

TEST(HeroShields, CycloneArmorTakesOnlyElements) {
  ShieldFight s =
      shield_fight({{kCyclone, 1, 9999, 1}}, 10 * 256, {physical_hit(3, 7), fire_hit(4, 8)});
  s.f->hero.shield_skill = kCyclone;
  EXPECT_EQ(s.f->fight.absorb_hero_damage(s.foe, 100), 3);
  EXPECT_EQ(s.f->hero.shield_pool, 6);
  EXPECT_EQ(s.foe.queued_hits[0].damage, 3);
}

TEST(HeroShields, EnergyShieldSoundsAndEmptyMana) {
  struct Case {
    const char* name;
    std::int32_t hero_class;
    std::int64_t mana;
    std::int32_t left;
    bool sound;
  };
  const Case kCases[] = {
      {"sorceress", 1, 100 * 256, 0, true},
      {"no mana: nothing absorbed, no sound", 1, 0, 3, false},
      {"other class: silent", 0, 100 * 256, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ShieldFight s = shield_fight({{kEnergy, 1, 9999, 1}}, 0, {physical_hit(3, 7)});
    s.f->hero.character.hero_class = c.hero_class;
    s.f->hero.character.sheet[kMana] = c.mana;
    const rules::Rng sounds = s.f->fight.sound_rng;
    EXPECT_EQ(s.f->fight.absorb_hero_damage(s.foe, 100), c.left);
    if (c.sound) {
      rules::Rng copy = sounds;
      const std::int32_t id = 501 + static_cast<std::int32_t>(copy.next() % 5);
      ASSERT_EQ(s.f->events().size(), 1u);
      EXPECT_EQ(s.f->events()[0].sound, id);
      EXPECT_EQ(s.f->fight.sound_rng, copy);
    } else {
      EXPECT_TRUE(s.f->events().empty());
      EXPECT_EQ(s.f->fight.sound_rng, sounds);
    }
  }
}

TEST(HeroShields, LooseDamageAndPruning) {
  // 2 points pending beyond the queued hits go to the loose share; a wholly absorbed attacker
  // leaves the damaging list.
  ShieldFight s = shield_fight({{kEnergy, 1, 9999, 1}}, 0, {physical_hit(1, 7)});
  s.f->game.skills.rows[kEnergy].calc[0] = s.f->formula("50");
  s.f->game.skills.rows[kEnergy].calc[1] = s.f->formula("0");
  s.foe.pending_damage = 3;
  s.foe.damaged = {7};
  EXPECT_EQ(s.f->fight.absorb_hero_damage(s.foe, 100), 1);
  EXPECT_EQ(s.foe.damage_fraction, 128);
  EXPECT_EQ(s.foe.damaged, (std::vector<std::int32_t>{7}));
  // Nothing pending and nothing queued changes nothing.
  Foe empty;
  empty.damage_fraction = 0;
  EXPECT_EQ(s.f->fight.absorb_hero_damage(empty, 100), 0);
}

TEST(EnergyShield, AbsorbLoose) {
  struct Case {
    const char* name;
    rules::EnergyShield shield;
    std::int32_t amount;
    std::int32_t taken;
    std::int64_t mana_after;
  };
  const Case kCases[] = {
      // mul_div(101, 50, 100) = 50 truncated; mana pays mul_div(50, 3, 16) = 9.
      {"truncated share", {50, 3, 1000, 0}, 101, 50, 991},
      {"mana bound", {100, 16, 40, 0}, 500, 40, 0},
      {"nothing", {50, 3, 1000, 0}, 0, 0, 1000},
      {"no percent", {0, 3, 1000, 0}, 100, 0, 1000},
      {"negative mana", {100, 16, -5, 0}, 100, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::EnergyShield s = c.shield;
    EXPECT_EQ(s.absorb_loose(c.amount), c.taken);
    EXPECT_EQ(s.mana, c.mana_after);
    EXPECT_EQ(s.total_absorbed, c.taken);
  }
}

TEST(ArmourAnswers, FrozenArmorSkipsPrunedAttackersShiverDoesNot) {
  test::FightSetup setup = armour_setup();
  setup.marker_monsters['b'] = {0, MonsterRank::kNormal};
  for (auto& d : setup.monster_classes[0].difficulty) d.coldeffect = -50;
  auto f = test::make_fight(setup);
  f->game.monster_freeze_divisor = {4, 4, 4};
  rules::Skill& frozen = f->game.skills.rows[kFrozen];
  frozen.calc[0] = f->formula("10");
  rules::Skill& shiver = f->game.skills.rows[kShiver];
  shiver.min_dam = 1;
  shiver.max_dam = 1;
  f->hero.timed_skills = {{kFrozen, 1, 9999, 1}, {kShiver, 1, 9999, 2}};
  Monster& a = f->monster('a');
  Monster& b = f->monster('b');
  Foe foe;
  foe.attackers = {a.id, b.id};
  foe.damaged = {b.id};
  f->fight.hero_frozen_armor(foe, 1000);
  EXPECT_EQ(a.cold_until, 0u);
  EXPECT_GT(b.cold_until, 1000u);
  const std::int32_t life_a = a.life;
  const std::int32_t life_b = b.life;
  f->fight.hero_shiver_armor(foe, 1000);
  EXPECT_LT(a.life, life_a);
  EXPECT_LT(b.life, life_b);
}

TEST(ArmourAnswers, FreezeByKind) {
  struct Case {
    const char* name;
    bool boss;
    std::int32_t cold_effect;
    bool chilled;
    bool frozen;
  };
  const Case kCases[] = {
      {"plain monster", false, -50, false, true},
      {"boss with a negative cold effect is chilled", true, -50, true, false},
      {"special with cold effect 0: neither", true, 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup = armour_setup();
    for (auto& row : setup.monster_classes) {
      row.boss = c.boss;
      for (auto& d : row.difficulty) d.coldeffect = c.cold_effect;
    }
    auto f = test::make_fight(setup);
    f->game.monster_freeze_divisor = {4, 4, 4};
    Monster& m = f->monster('a');
    const std::size_t i = f->marker_index.at('a');
    const rules::Rng before = m.rng;
    f->fight.freeze_monster(i, 10, 0, 1000);
    // Chilling draws the overlay roll; freezing raises both cold ticks.
    EXPECT_EQ(m.rng != before, c.chilled);
    EXPECT_EQ(m.cold_until > 1000u, c.frozen);
    EXPECT_EQ(m.chilled_until > 1000u, c.chilled || c.frozen);
  }
}

TEST(ArmourAnswers, ChillingArmorAnswersReturnFire) {
  auto f = test::make_fight(armour_setup());
  rules::Skill& row = f->game.skills.rows[kFrozen];
  row.aurastate = "chillingarmor";
  row.srvmissilea = "ice bolt";
  MissilesRow bolt;
  bolt.name = "ice bolt";
  bolt.range = 12;
  bolt.return_fire = true;
  f->game.missiles["ice bolt"] = bolt;
  Foe foe;
  foe.return_fire_shooters = {f->monster('a').id, 999};
  EXPECT_EQ(f->fight.hero_chilling_armor(foe, 100), nullptr);
  f->hero.timed_skills = {{kFrozen, 3, 9999, 1}};
  EXPECT_EQ(f->fight.hero_chilling_armor(foe, 100), &f->hero.timed_skills[0]);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  EXPECT_EQ(f->fight.new_missiles[0].level, 3);

  // A monster wearing it answers a return-fire missile at the hero.
  f->fight.new_missiles.clear();
  Monster& m = f->monster('a');
  store_extra_slot(m, 1, SkillEffect{kFrozen, 2, 9999, 0});
  Missile shot;
  shot.row = &f->game.missiles["ice bolt"];
  f->fight.monster_chilling_armor(f->marker_index.at('a'), shot, false, 100);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  bolt.return_fire = false;
  f->game.missiles["plain"] = bolt;
  shot.row = &f->game.missiles["plain"];
  f->fight.monster_chilling_armor(f->marker_index.at('a'), shot, false, 100);
  EXPECT_EQ(f->fight.new_missiles.size(), 1u);
}

}  // namespace
}  // namespace krv::game
