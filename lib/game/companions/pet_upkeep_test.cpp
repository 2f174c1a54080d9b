#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kPetClass = 1;
constexpr std::uint32_t kTick = 1000;

TEST(PetLifeStep, RegenerationPoisonAndTheirStops) {
  struct Case {
    const char* name;
    std::int32_t life;
    std::int32_t frac;
    std::int32_t regen;  // 1/256 per frame
    double poison;       // life points per ms
    bool heal_blocked;
    bool town;
    std::uint32_t resume;
    std::int32_t want_life;
    std::int32_t want_frac;
    std::uint32_t want_resume;
  };
  const Case cases[] = {
      {"regenerates", 50, 0, 100, 0.0, false, false, 960, 51, 156, 960},
      {"full life stops", 100, 0, 100, 0.0, false, false, 960, 100, 0, 0},
      {"poison replaces regeneration", 50, 0, 100, 0.05, false, false, 960, 48, 0, 960},
      {"poison in town above a point", 10, 0, 100, 0.05, false, true, 960, 8, 0, 960},
      {"poison in town below a point", 1, 100, 100, 0.05, false, true, 960, 1, 100, 960},
      {"poison that rounds to nothing", 50, 0, 100, 1e-6, false, false, 960, 50, 0, 0},
      {"heal block stops regeneration", 50, 0, 100, 0.0, true, false, 960, 50, 0, 0},
      {"heal block lets poison run", 50, 0, 100, 0.05, true, false, 960, 48, 0, 960},
      {"nothing to regenerate", 50, 0, 0, 0.0, false, false, 960, 50, 0, 0},
      {"resume still ahead", 50, 0, 100, 0.05, false, false, 2000, 50, 0, 2000},
      {"not regenerating", 50, 0, 100, 0.05, false, false, 0, 50, 0, 0},
      {"table extremes", 8388607, 0, INT32_MAX, 0.0, false, false, 960, 8388607, 0, 0},
  };
  auto f = test::make_fight({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fight::Hero::Pet pet;
    Monster& m = pet.monster;
    m.class_id = kPetClass;
    m.life = c.life;
    m.life_frac = c.frac;
    m.stats.life = c.life > 100 ? c.life : 100;
    m.stats.regen = c.regen;
    m.poison_rate = c.poison;
    m.poison_end = c.poison > 0.0 ? 2000 : 0;
    m.regen_pause_until = c.heal_blocked ? 2000 : 0;
    m.regen_resume_tick = c.resume;
    Fight::pet_life_step(f->game, pet, c.town, kTick);
    EXPECT_EQ(m.life, c.want_life);
    EXPECT_EQ(m.life_frac, c.want_frac);
    EXPECT_EQ(m.regen_resume_tick, c.want_resume);
    EXPECT_EQ(m.mode, "NU");
  }
}

TEST(PetLifeStep, PoisonKillsOutOfTownOnly) {
  auto f = test::make_fight({});
  for (const bool town : {false, true}) {
    SCOPED_TRACE(town ? "town" : "wild");
    Fight::Hero::Pet pet;
    Monster& m = pet.monster;
    m.class_id = kPetClass;
    m.life = 1;
    m.life_frac = 10;  // below one point: a town keeps it
    m.stats.life = 100;
    m.poison_rate = 1e300;  // a hostile rate
    m.poison_end = 2000;
    m.regen_resume_tick = 960;
    Fight::pet_life_step(f->game, pet, town, kTick);
    EXPECT_EQ(m.life, town ? 1 : 0);
    EXPECT_EQ(m.life_frac, town ? 10 : 0);
    EXPECT_EQ(m.mode, town ? "NU" : "DT");
  }
}

TEST(PetsLifeTick, TakesTheTownFromEachPetsLevel) {
  auto f = test::make_fight({});
  Level town;
  town.id = 1;
  for (Level* level : {f->level_slot, &town, static_cast<Level*>(nullptr)}) {
    Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {5, 5}, 7);
    pet.level = level;
    pet.monster.life = 1;
    pet.monster.life_frac = 200;
    pet.monster.poison_rate = 0.05;
    pet.monster.poison_end = 2000;
    pet.monster.regen_resume_tick = 960;
  }
  f->fight.pets_life_tick(kTick);
  EXPECT_EQ(f->hero.pets[0].monster.mode, "DT");
  EXPECT_EQ(f->hero.pets[1].monster.life, 1);
  EXPECT_EQ(f->hero.pets[2].monster.life, 1);
}

// A pet with a timed skill whose aura line gives stat 76 the value of the formula.
struct LifeBonusScene {
  LifeBonusScene() {
    test::FightSetup setup;
    rules::Skill s = test::skill_row(5, "Boost", 0, 0);
    s.aurastat[0] = 76;
    setup.skills = {s};
    f = test::make_fight(setup);
    f->game.skills.rows[5].aurastatcalc[0] = f->formula("50");
    test::add_pet(*f, kPetClass, {5, 5}, 3);
  }
  Fight::Hero::Pet& pet() { return f->hero.pets.front(); }
  void set_bonus(bool on) {
    pet().timed_skills.clear();
    if (on) pet().timed_skills.push_back({5, 1, 0xFFFFFFFFu, 0});
    f->fight.pet_stats_rebuild(pet());
  }
  std::unique_ptr<test::FightFixture> f;
};

TEST(PetStatsRebuild, Stat76GrowsAndShrinksTheMaximumLife) {
  LifeBonusScene s;
  Monster& m = s.pet().monster;
  s.set_bonus(false);
  EXPECT_EQ(m.stats.life, 100);
  EXPECT_EQ(m.life, 100);
  s.set_bonus(true);
  EXPECT_EQ(s.pet().stat(76), 50);
  EXPECT_EQ(m.stats.life, 150);
  EXPECT_EQ(m.life, 150);
  EXPECT_EQ(s.pet().life_bonus, 50);
  s.set_bonus(true);  // the same bonus again heals nothing
  m.life = 120;
  s.set_bonus(true);
  EXPECT_EQ(m.life, 120);
  s.set_bonus(false);
  EXPECT_EQ(m.stats.life, 100);
  EXPECT_EQ(m.life, 100);
  EXPECT_EQ(s.pet().life_bonus, 0);
}

TEST(PetStatsRebuild, AHugeBonusStopsAtTheLifeLimit) {
  LifeBonusScene s;
  s.f->game.skills.rows[5].aurastatcalc[0] = s.f->formula("2000000000");
  s.set_bonus(true);
  const Monster& m = s.pet().monster;
  EXPECT_EQ(m.stats.life, 8388607);
  EXPECT_EQ(m.life, 8388607);
  EXPECT_EQ(s.pet().life_bonus, 8388607 - 100);
  s.set_bonus(false);
  EXPECT_EQ(m.stats.life, 100);
  EXPECT_EQ(m.life, 100);
}

TEST(PetStatsRebuild, PassiveLinesForDoFunction47AndAuraLinesOtherwise) {
  test::FightSetup setup;
  rules::Skill passive = test::skill_row(6, "Passive", 0, 47);
  passive.passivestat[1] = 25;
  passive.aurastat[0] = 37;  // not read for do-function 47
  rules::Skill aura = test::skill_row(7, "Aura", 0, 18);
  aura.aurastat[5] = 25;
  aura.passivestat[0] = 37;  // not read for other do-functions
  setup.skills = {passive, aura};
  auto f = test::make_fight(setup);
  auto& rows = f->game.skills.rows;
  rows[6].passivecalc[1] = f->formula("7");
  rows[6].aurastatcalc[0] = f->formula("100");
  rows[7].aurastatcalc[5] = f->formula("5");
  rows[7].passivecalc[0] = f->formula("100");
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {5, 5}, 3);
  pet.stat_map[99] = 4;  // emptied by the rebuild
  pet.timed_skills = {{6, 1, 5000, 0}, {7, 1, 5000, 0}, {42, 1, 5000, 0}};
  f->fight.pet_stats_rebuild(pet);
  EXPECT_EQ(pet.stat(25), 12);
  EXPECT_EQ(pet.stat(37), 0);
  EXPECT_EQ(pet.stat(99), 0);
}

TEST(PetAdjustedFighter, DamagePercentFloorAndPoison) {
  struct Case {
    std::int32_t stat25;
    std::int32_t percent;
    std::int32_t want;
  };
  const Case cases[] = {
      {-200, 50, -90}, {20, 10, 30}, {0, -95, -90}, {INT32_MAX, INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stat25);
    Fight::Hero::Pet pet;
    pet.stat_map[25] = c.stat25;
    rules::Fighter other;
    other.damage_percent = c.percent;
    other.poison_length = 9;
    rules::Fighter out;
    EXPECT_EQ(&pet_adjusted_fighter(out, pet, other), &out);
    EXPECT_EQ(out.damage_percent, c.want);
    EXPECT_EQ(out.poison_length, 9);  // no stat 101: the poison stays
  }

  Fight::Hero::Pet pet;
  pet.stat_map = {{101, 50}, {57, 100}, {58, 200}};
  rules::Fighter other;
  other.raw_element_damage[3] = {10, 20};
  other.poison_mastery_percent = 20;
  rules::Fighter out;
  pet_adjusted_fighter(out, pet, other);
  EXPECT_EQ(out.raw_element_damage[3].min, 110);
  EXPECT_EQ(out.raw_element_damage[3].max, 220);
  EXPECT_EQ(out.poison_length, 50);
  EXPECT_EQ(out.element_damage[3].min, 120 * (50 * 110 / 256) / 100);
  EXPECT_EQ(out.element_damage[3].max, 120 * (50 * 220 / 256) / 100);
}

TEST(PetAdjustedFighter, TotalDamagePercentTakesStat25WithoutTheFloor) {
  EXPECT_EQ(rules::Fighter{}.total_damage_percent, 0);
  struct Case {
    const char* name;
    std::int32_t stat25;
    std::int32_t percent;
    std::int32_t total;
    std::int32_t want_percent;
    std::int32_t want_total;
  };
  const Case kCases[] = {
      {"far below the floor", -200, 50, 30, -90, -170},
      {"just below the floor", -91, 0, 0, -90, -91},
      {"sum already under the floor", -50, -60, -60, -90, -110},
      {"above the floor: both plain sums", 20, 10, 5, 30, 25},
      {"total apart from the percent", -40, 100, -70, 60, -110},
      {"saturates instead of wrapping", INT32_MIN, 0, -1, -90, INT32_MIN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fight::Hero::Pet pet;
    pet.stat_map[25] = c.stat25;
    rules::Fighter other;
    other.damage_percent = c.percent;
    other.total_damage_percent = c.total;
    rules::Fighter out;
    pet_adjusted_fighter(out, pet, other);
    EXPECT_EQ(out.damage_percent, c.want_percent);
    EXPECT_EQ(out.total_damage_percent, c.want_total);
  }
}

TEST(PetFighter, SkillDamageReplacesTheAttackAndAddsItsPercent) {
  auto f = test::make_fight({});
  struct Case {
    const char* name;
    std::array<std::int32_t, 2> a1;
    std::array<std::int32_t, 2> skill;
    std::int32_t percent_bonus;
    std::int32_t stat25;
    std::int32_t want_min;
    std::int32_t want_max;
    std::int32_t want_percent;
  };
  const Case cases[] = {
      {"monster damage", {3, 5}, {0, 0}, 40, 10, 768, 1280, 10},
      {"floored percent", {3, 5}, {0, 0}, 40, -200, 768, 1280, -130},
      {"skill damage", {3, 5}, {7, 9}, 40, 10, 1792, 2304, 50},
      {"no damage", {0, 0}, {0, 0}, 0, 0, 256, 512, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fight::Hero::Pet pet;
    pet.monster.player_scaling = 0;
    pet.monster.stats.a1_min = c.a1[0];
    pet.monster.stats.a1_max = c.a1[1];
    pet.base_damage = c.skill;
    pet.damage_percent = c.percent_bonus;
    pet.stat_map[25] = c.stat25;
    rules::Fighter out;
    f->fight.pet_fighter(out, pet);
    EXPECT_EQ(out.min_damage_256, c.want_min);
    EXPECT_EQ(out.max_damage_256, c.want_max);
    EXPECT_EQ(out.damage_percent, c.want_percent);
  }
}

TEST(PetHits, HitsDrainsAndPoison) {
  auto f = test::make_fight({});
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {5, 5}, 3);
  Monster& m = pet.monster;
  m.stats.regen = 10;

  f->fight.hit_pet(m, 0, kTick, 0, 0, 0);
  EXPECT_EQ(m.life, 100);
  EXPECT_EQ(m.regen_resume_tick, 0u);

  f->fight.hit_pet(m, 30, kTick, 0, 0, 0);
  EXPECT_EQ(m.life, 70);
  EXPECT_EQ(m.regen_resume_tick, kTick + 40);

  // A third of the life drained, less half of that.
  f->fight.drain_pet_life(pet, 3, 50, kTick);
  const std::int64_t third = 70 * 256 / 3;
  const std::int64_t rest = 70 * 256 - (third - third * 50 / 100);
  EXPECT_EQ(m.life, (rest + 255) / 256);
  EXPECT_EQ(m.life_frac, m.life * 256 - rest);

  Foe entry;
  entry.poison_amount = 512;
  entry.poison_frames = 0;
  m.regen_resume_tick = 0;
  f->fight.poison_pet(pet, entry, kTick);
  EXPECT_EQ(m.regen_resume_tick, 0u);
  entry.poison_frames = 10;
  f->fight.poison_pet(pet, entry, kTick);
  EXPECT_EQ(m.regen_resume_tick, kTick + 40);
  EXPECT_GT(m.poison_rate, 0.0);
  EXPECT_EQ(m.poison_end, kTick + 400);

  f->fight.drain_pet_life(pet, 1, 0, kTick);  // everything: less than a point is left
  EXPECT_EQ(m.life, 0);
  EXPECT_EQ(m.mode, "DT");
  f->fight.hit_pet(m, 5, kTick, 0, 0, 0);  // in "DT": nothing more
  EXPECT_EQ(m.life, 0);
}

TEST(PetHits, ANothingHitKillsAOneHitPet) {
  auto f = test::make_fight({});
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {5, 5}, 3);
  pet.monster.no_life = true;
  f->fight.hit_pet(pet.monster, 0, kTick, 0, 0, 0);
  EXPECT_EQ(pet.monster.mode, "DT");
}

TEST(PetFoe, FieldsFromThePetAndItsRow) {
  auto f = test::make_fight({});
  MonStatsRow::Difficulty& d = f->game.mon_stats[kPetClass].difficulty[0];
  d.resist = {10, 20, 30, 40, 50, 60};
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {7, 9}, 3);
  pet.monster.player_scaling = 0;
  pet.monster.life = 40;
  pet.monster.stats.life = 80;
  pet.monster.stats.defense = 200;
  pet.monster.stats.a1_min = 3;
  pet.monster.stats.a1_max = 6;
  pet.stat_map = {{16, 50}, {171, -10}, {39, -150}, {41, 5}, {36, -300}, {37, 4}};
  pet.resistance_bonuses = {-20, 10, 0, 0};
  pet.aura_skill = -1;

  Foe foe;
  EXPECT_EQ(&f->fight.pet_foe(foe, pet), &foe);
  EXPECT_EQ(foe.fighter.defense, 280);
  EXPECT_EQ(foe.fighter.resist_total[0], -170);
  EXPECT_EQ(foe.fighter.resist[0], -100);
  EXPECT_EQ(foe.fighter.resist[1], 15);
  EXPECT_EQ(foe.fighter.type_resists[0], 30);
  EXPECT_EQ(foe.fighter.type_resists[3], 60);
  EXPECT_EQ(foe.fighter.magic_resist, 24);
  EXPECT_EQ(foe.fighter.damage_reduction_percent, -100);
  EXPECT_EQ(foe.attack_record.resist[0], -290);  // not floored
  EXPECT_EQ(foe.attack_record.resist[2], -170);
  EXPECT_EQ(foe.life_percent, 50);
  EXPECT_EQ(foe.foe_id, pet.monster.id);
  EXPECT_EQ(foe.rng, &pet.monster.rng);
  EXPECT_EQ(foe.monster, nullptr);
  EXPECT_TRUE(foe.alive);

  struct Case {
    const char* name;
    void (*change)(Fight::Hero::Pet&, test::FightFixture&);
  };
  const Case untargetable[] = {
      {"dead", [](Fight::Hero::Pet& p, test::FightFixture&) { p.monster.life = 0; }},
      {"dying", [](Fight::Hero::Pet& p, test::FightFixture&) { p.monster.mode = "DT"; }},
      {"trap", [](Fight::Hero::Pet& p, test::FightFixture&) { p.trap_skill = 3; }},
      {"marked", [](Fight::Hero::Pet& p, test::FightFixture&) { p.untargetable = 1; }},
      {"elsewhere", [](Fight::Hero::Pet& p, test::FightFixture&) { p.level = nullptr; }},
      {"stationary shooter",
       [](Fight::Hero::Pet& p, test::FightFixture& fx) {
         fx.game.mon_stats[kPetClass].velocity = 0;
         fx.game.mon_stats[kPetClass].run = 0;
         p.missile_skill = 4;
       }},
  };
  for (const Case& c : untargetable) {
    SCOPED_TRACE(c.name);
    auto g = test::make_fight({});
    Fight::Hero::Pet& p = test::add_pet(*g, kPetClass, {7, 9}, 3);
    c.change(p, *g);
    Foe entry;
    g->fight.pet_foe(entry, p);
    EXPECT_FALSE(entry.alive);
  }
}

TEST(RefreshPetSkillDamage, AppliesTheDifferences) {
  test::FightSetup setup;
  rules::Skill summon = test::skill_row(9, "Raise", 0, 0);
  summon.min_dam = 2;
  summon.max_dam = 4;
  setup.skills = {summon};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{9, 1}};
  auto f = test::make_fight(setup);
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {5, 5}, 3);
  pet.summoning_skill = 9;
  pet.base_damage = {10, 20};
  pet.damage_percent = 50;
  MonsterStats& s = pet.monster.stats;
  s.a2_min = 1;
  s.s1_max = 100;

  f->fight.refresh_pet_skill_damage(pet);  // no follow flag: nothing
  EXPECT_EQ(pet.base_damage[0], 10);

  pet.skill_damage_given = true;
  f->fight.refresh_pet_skill_damage(pet);
  EXPECT_EQ(pet.base_damage[0], 12);
  EXPECT_EQ(pet.base_damage[1], 24);
  EXPECT_EQ(s.a1_min, 18);
  EXPECT_EQ(s.a1_max, 36);
  EXPECT_EQ(s.a2_min, 3);
  EXPECT_EQ(s.s1_max, 104);
  EXPECT_EQ(pet.skill_damage_low, 2);
  EXPECT_EQ(pet.skill_damage_high, 4);

  s.a2_min = 50;  // changed elsewhere in between: kept
  f->fight.refresh_pet_skill_damage(pet);
  EXPECT_EQ(pet.base_damage[0], 12);
  EXPECT_EQ(s.a2_min, 50);

  f->game.skills.rows[9].min_dam = 5;
  f->fight.refresh_pet_skill_damage(pet);
  EXPECT_EQ(pet.base_damage[0], 15);
  EXPECT_EQ(s.a2_min, 53);
  EXPECT_EQ(pet.base_damage[1], 25);  // the maximum is held to the new minimum
}

TEST(MovePetsToLevel, MovesLivingPetsByTheOffset) {
  auto f = test::make_fight({});
  Level other;
  other.id = 3;
  Level* here = f->level_slot;
  const auto add = [&](std::uint8_t stay, std::int32_t trap, std::int32_t life) {
    Fight::Hero::Pet& p = test::add_pet(*f, kPetClass, {10, 10}, 3);
    p.stay = stay;
    p.trap_skill = trap;
    p.monster.life = life;
    p.target = 4;
    p.monster.home_x = 2.0f;
    p.monster.motion.tile_points = {{3.0f, 4.0f}};
  };
  add(0, -1, 100);
  add(1, -1, 100);
  add(0, 2, 100);
  add(0, -1, 0);
  const std::int32_t x = f->hero.pets[0].monster.motion.x;
  f->fight.move_pets_to_level(here, &other, 1.0f, -2.0f, true);
  const Fight::Hero::Pet& moved = f->hero.pets[0];
  EXPECT_EQ(moved.level, &other);
  EXPECT_EQ(moved.target, -1);
  EXPECT_EQ(moved.monster.motion.x, x - 5 * 65536);
  EXPECT_EQ(moved.monster.home_x, 1.0f);
  EXPECT_EQ(moved.monster.motion.tile_points[0].y, 6.0f);
  for (std::size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f->hero.pets[i].level, here);
    EXPECT_EQ(f->hero.pets[i].target, 4);
  }
  f->fight.move_pets_to_level(here, &other, 1.0f, -2.0f, false);
  EXPECT_EQ(f->hero.pets[1].level, &other);
  EXPECT_EQ(f->hero.pets[2].level, here);
}

TEST(CarryPets, DropsThePetsLeftBehind) {
  test::FightSetup setup;
  rules::Skill near = test::skill_row(5, "Near", 0, 0);
  near.pettype = "near";
  rules::Skill none = test::skill_row(6, "Plain", 0, 0);
  setup.skills = {near, none};
  auto f = test::make_fight(setup);
  f->game.pet_types.resize(2);
  f->game.pet_types[1].pet_type = "near";
  f->game.pet_types[1].range = true;
  Level other;
  Level* here = f->level_slot;
  for (const auto& [skill, x] : {std::pair{5, 10}, std::pair{5, 60}, std::pair{6, 60}}) {
    test::add_pet(*f, kPetClass, {x, 10}, 3).summoning_skill = skill;
  }
  f->fight.carry_pets(here, &other, 0.0f, 0.0f, 2.0f, 2.0f);
  ASSERT_EQ(f->hero.pets.size(), 2u);
  EXPECT_EQ(f->hero.pets[0].monster.motion.x >> 16, 10);
  EXPECT_EQ(f->hero.pets[1].summoning_skill, 6);
  EXPECT_EQ(f->hero.pets[0].level, &other);
  EXPECT_EQ(f->hero.pets[1].level, &other);
}

}  // namespace
}  // namespace krv::game
