#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/crowd.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

TEST(SkillRangeKind, ByRangeText) {
  const struct {
    const char* range;
    bool bow;
    std::int32_t want;
  } cases[] = {{"both", true, 2}, {"both", false, 1}, {"h2h", true, 1},
               {"rng", false, 2}, {"none", true, 0},  {"", false, 0}};
  for (const auto& c : cases) {
    rules::Skill s;
    s.range = c.range;
    EXPECT_EQ(s.range_kind(c.bow), c.want) << c.range << " bow " << c.bow;
  }
}

TEST(SetPetSkill, AddsOnceThenSetsTheLevel) {
  test::FightSetup setup;
  rules::Skill jab = test::skill_row(40, "Jab", 0, 0);
  jab.range = "h2h";
  jab.monanim = "S1";
  rules::Skill odd = test::skill_row(41, "Odd", 0, 0);
  odd.monanim = "ZZ";
  setup.skills = {jab, odd};
  auto f = test::make_fight(setup);
  Fight::Hero::Pet pet;
  f->fight.set_pet_skill(pet, 40, 3);
  f->fight.set_pet_skill(pet, 41, 1);
  f->fight.set_pet_skill(pet, 40, 7);
  f->fight.set_pet_skill(pet, 999, 1);
  f->fight.set_pet_skill(pet, -1, 1);
  f->fight.pet_add_skill(pet, 41, 2);
  ASSERT_EQ(pet.skills.size(), 2u);
  EXPECT_EQ(pet.skills[0], (Fight::Hero::PetSkill{40, 7, 1, 8}));
  EXPECT_EQ(pet.skills[1], (Fight::Hero::PetSkill{41, 2, 0, 14}));
}

// An area skill of physical damage 2 to 6 at level 1 and the radius formula.
std::unique_ptr<test::FightFixture> area_fight(std::int32_t level_id, std::string_view radius,
                                               std::int32_t max_dam) {
  test::FightSetup setup;
  setup.level_id = level_id;
  rules::Skill area = test::skill_row(50, "Ring", 0, 0);
  area.min_dam = 2;
  area.max_dam = max_dam;
  setup.skills = {area};
  auto f = test::make_fight(setup);
  f->game.skills.rows[50].prgcalc[0] = f->formula(radius);
  return f;
}

TEST(SkillAreaHit, DrawsItsRollOnceOffTownNeverInTown) {
  const struct {
    const char* name;
    std::int32_t level_id;
    const char* radius;
    std::int32_t max_dam;
    int draws;
  } cases[] = {
      {"town", 1, "3", 6, 0},
      {"radius 0 off town", 2, "0", 6, 1},
      {"fixed damage draws nothing", 2, "0", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = area_fight(c.level_id, c.radius, c.max_dam);
    rules::Rng gen(55);
    const rules::Rng before = gen;
    const std::int32_t life = f->monster('a').life;
    f->fight.skill_area_hit(f->game.skills.rows[50], 1, 1.0f, 1.0f, f->hero.fighter, false, 1, gen,
                            1000);
    EXPECT_EQ(gen, test::advanced(before, c.draws));
    EXPECT_EQ(f->monster('a').life, life);
  }
}

// A pet whose pulse skill is an element skill of "srvdofunc" 66 with the period formula.
struct PulseScene {
  std::unique_ptr<test::FightFixture> f;
  Fight::Hero::Pet* pet = nullptr;

  explicit PulseScene(std::string_view period) {
    test::FightSetup setup;
    rules::Skill pulse = test::skill_row(60, "Pulse", 0, 66);
    pulse.e_type = 1;
    pulse.e_min = 1;
    pulse.e_max = 10;
    setup.skills = {pulse};
    f = test::make_fight(setup);
    rules::Skill& row = f->game.skills.rows[60];
    row.perdelay_calc = f->formula(period);
    row.aurarangecalc = f->formula("1");
    // Far from every monster of the picture.
    pet = &test::add_pet(*f, 0, {900, 900}, 5);
    pet->aura_skill = 60;
    pet->aura_level = 1;
  }
};

TEST(PetPulseSkill, FramesFollowThePeriodAndOneRollPerPulse) {
  PulseScene s("7");
  Fight::Hero::Pet& pet = *s.pet;
  rules::Rng before = pet.monster.rng;
  s.f->fight.pet_pulse_skill(pet, 400);                   // frame 10
  EXPECT_EQ(pet.monster.rng, test::advanced(before, 1));  // no monster in range
  EXPECT_EQ(pet.next_aura_pulse, 15u * 40);
  before = pet.monster.rng;
  s.f->fight.pet_pulse_skill(pet, 560);  // not yet
  EXPECT_EQ(pet.monster.rng, before);
  EXPECT_EQ(pet.next_aura_pulse, 15u * 40);
  s.f->fight.pet_pulse_skill(pet, 600);
  EXPECT_EQ(pet.next_aura_pulse, 22u * 40);
  // A pulse on a multiple of the period pulses again a frame later.
  s.f->fight.pet_pulse_skill(pet, 21 * 40);
  EXPECT_EQ(pet.next_aura_pulse, 22u * 40);
}

TEST(PetPulseSkill, PeriodAtLeast5AndOtherSkillsDoNothing) {
  PulseScene s("2");
  s.f->fight.pet_pulse_skill(*s.pet, 40);  // frame 1: next multiple of 5 is 5
  EXPECT_EQ(s.pet->next_aura_pulse, 6u * 40);
  s.f->game.skills.rows[60].srvdofunc = 65;
  const rules::Rng before = s.pet->monster.rng;
  s.f->fight.pet_pulse_skill(*s.pet, 10000);
  EXPECT_EQ(s.pet->monster.rng, before);
  EXPECT_EQ(s.pet->next_aura_pulse, 6u * 40);
}

// A sentry: its summoning skill (do function 115) gives it a volley skill (do function 130).
struct SentryScene {
  std::unique_ptr<test::FightFixture> f;
  Fight::Hero::Pet* pet = nullptr;
  Crowd crowd;

  explicit SentryScene(std::string_view count) {
    test::FightSetup setup;
    rules::Skill trap = test::skill_row(70, "Trap", 0, 115);
    trap.sumskill[0] = "Volley";
    rules::Skill volley = test::skill_row(71, "Volley", 0, 130);
    volley.srvmissilea = "bolt";
    setup.skills = {trap, volley};
    f = test::make_fight(setup);
    f->game.skills.rows[70].sumsk_calc[0] = f->formula("2");
    f->game.skills.rows[71].calc[0] = f->formula(count);
    MissilesRow bolt;
    bolt.range = 10;
    f->game.missiles["bolt"] = bolt;
    pet = &test::add_pet(*f, 0, {4, 4}, 9);
    pet->summoning_skill = 70;
    pet->summoning_level = 1;
    pet->skill_in_use = 71;
    pet->target = 0;
  }
};

TEST(PetSkillAction, SentryVolleyTurnsThroughFourDirections) {
  SentryScene s("6");
  s.f->fight.pet_skill_action(*s.pet, 2000, s.crowd);
  const auto& launched = s.f->fight.new_missiles;
  ASSERT_EQ(launched.size(), 6u);
  const float want[6][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(launched[i].volley_index, static_cast<std::int32_t>(i));
    const float n = std::hypot(launched[i].vx, launched[i].vy);
    if (n > 0.0f) {
      EXPECT_FLOAT_EQ(launched[i].vx / n, want[i][0]);
      EXPECT_FLOAT_EQ(launched[i].vy / n, want[i][1]);
    }
  }
  EXPECT_EQ(s.f->fight.shooter_pet, -1);
}

TEST(PetSkillAction, SentryVolleyFromAFormulaIsHeldTo256) {
  SentryScene s("100000");
  s.f->fight.pet_skill_action(*s.pet, 2000, s.crowd);
  EXPECT_EQ(s.f->fight.new_missiles.size(), 256u);
  SentryScene none("0");
  none.f->fight.pet_skill_action(*none.pet, 2000, none.crowd);
  EXPECT_TRUE(none.f->fight.new_missiles.empty());
}

TEST(ShadowSkillUse, SummonIsQueuedNotMade) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(80, "Raise", 0, 45)};
  auto f = test::make_fight(setup);
  Fight::Hero::Pet& pet = test::add_pet(*f, 0, {4, 4}, 3);
  pet.skill_in_use = 80;
  pet.target = 0;
  pet.monster.stats.level = 12;
  const std::size_t pets = f->hero.pets.size();
  Crowd crowd;
  f->fight.shadow_skill_use(pet, 1000, crowd, 3);
  EXPECT_EQ(f->hero.pets.size(), pets);
  ASSERT_EQ(f->hero.summon_requests.size(), 1u);
  const SummonRequest& r = f->hero.summon_requests[0];
  EXPECT_EQ(r.skill, 80);
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.caster_level, 12);
  EXPECT_FLOAT_EQ(r.caster_x, from_subtile_fixed(pet.monster.motion.x));
  EXPECT_FLOAT_EQ(r.target_x, from_subtile_fixed(f->monster('a').motion.x));
}

TEST(ShadowSkillUse, TimedSkillsAndAnAuraOfRadius0) {
  test::FightSetup setup;
  rules::Skill aura = test::skill_row(81, "Fade", 0, 47);
  aura.aurastate = "fade";
  setup.skills = {aura};
  auto f = test::make_fight(setup);
  f->game.skills.rows[81].auralencalc = f->formula("10");
  f->game.skills.rows[81].aurarangecalc = f->formula("0");
  Fight::Hero::Pet& pet = test::add_pet(*f, 0, {4, 4}, 3);
  pet.skill_in_use = 81;
  pet.skills = {{81, 4, 0, 14}};
  Crowd crowd;
  f->fight.shadow_skill_use(pet, 1000, crowd, 3);
  ASSERT_EQ(pet.timed_skills.size(), 1u);
  EXPECT_EQ(pet.timed_skills[0].level, 4);
  EXPECT_EQ(pet.timed_skills[0].end_tick, 1000u + 400);
  EXPECT_TRUE(f->monster('a').states.empty());
  // Still running: a second use changes nothing.
  f->fight.shadow_skill_use(pet, 1200, crowd, 3);
  EXPECT_EQ(pet.timed_skills[0].end_tick, 1400u);
  // A length below 1 never ends.
  f->game.skills.rows[81].auralencalc = f->formula("0");
  f->fight.shadow_skill_use(pet, 1400, crowd, 3);
  ASSERT_EQ(pet.timed_skills.size(), 1u);
  EXPECT_EQ(pet.timed_skills[0].end_tick, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace krv::game
