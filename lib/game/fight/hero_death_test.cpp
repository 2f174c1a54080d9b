#include "game/fight/hero_death.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/fight/fight.hpp"

#include "common/log/log.hpp"
#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

StateRow state(std::int32_t id, bool stays) {
  StateRow row;
  row.id = id;
  row.plrstaydeath = stays;
  return row;
}

rules::Skill aura_skill(std::int32_t id, std::string_view name, std::string_view state_name) {
  rules::Skill s = test::skill_row(id, name, 0, 0);
  s.aurastate = std::string(state_name);
  s.auratargetstate = std::string(state_name);
  return s;
}

// Five state rows, one of them with the bit number 40 far past the row count.
std::unique_ptr<test::FightFixture> death_fight() {
  test::FightSetup setup;
  setup.states = {{"poison", state(0, true)},
                  {"healthpot", state(1, false)},
                  {"blessed", state(2, true)},
                  {"frozen", state(40, false)},
                  {"antidote", state(4, false)}};
  setup.skills = {aura_skill(10, "Holy", "blessed"), aura_skill(11, "Frost", "frozen"),
                  aura_skill(12, "Plain", "")};
  CofInfo death;
  death.anim_speed = 256;
  death.anim_frames = 10;
  setup.hero_cofs[0] = death;
  auto f = test::make_fight(setup);
  f->game.shrines.resize(3);
  f->game.shrines[1].code = 6;
  f->game.shrines[2].code = 3;
  return f;
}

TEST(HeroDeath, DropsOnlyTheStatesNotMarkedToStay) {
  auto f = death_fight();
  Fight::Hero& h = f->hero;
  h.character.sheet[6] = 5000;
  h.killer = {1, 5};
  h.target_index = 3;
  h.repeats = 2;
  h.timed_skills = {{10, 1, 9000, 0}, {11, 1, 9000, 1}, {12, 1, 9000, 2}};
  h.charges = {{11, 1, 3, 9000}, {10, 1, 3, 9000}};
  h.aura_skill = 11;
  h.curse = {11, 2, 9000, -1};
  h.mark = {10, 2, 9000, -1};
  h.potions = {{-1.0, 0.0, 9000, 1}, {1.0, 0.0, 9000, 0}, {0.0, 1.0, 9000, 0}};
  h.antidote = {{{45, 10}}, 0};  // not running, cleared all the same
  h.thawing = {{{43, 10}}, 9000};
  h.stamina = {20, 9000};
  h.chill_end = 9000;
  h.stun_end = 9000;
  h.no_mana_regen = 1;
  h.shrine = {2, {{31, 5}}, 9000, 0};

  set_log_level(kLogInfo);
  test::StreamCapture out(1);
  f->fight.hero_dies(1000);
  const std::string printed = out.finish();
  EXPECT_EQ(h.character.sheet[6], 0);
  EXPECT_EQ(h.last_killer.kind, 1);
  EXPECT_EQ(h.last_killer.id, 5);
  EXPECT_EQ(h.killer.kind, -1);
  EXPECT_EQ(h.killer.id, -1);
  EXPECT_EQ(h.mode, 0);
  EXPECT_TRUE(f->fight.hero_dead());
  EXPECT_EQ(h.target_index, -1);
  EXPECT_EQ(h.repeats, 0);

  EXPECT_EQ(h.timed_skills, (std::vector<TimedSkill>{{10, 1, 9000, 0}, {12, 1, 9000, 2}}));
  EXPECT_EQ(h.charges, (std::vector<SkillCharge>{{10, 1, 3, 9000}}));
  EXPECT_EQ(h.aura_skill, 0);
  EXPECT_EQ(h.curse, SkillEffect{});
  EXPECT_EQ(h.mark.skill, 10);
  ASSERT_EQ(h.potions.size(), 2u);
  EXPECT_EQ(h.potions[0].poison, 1);
  EXPECT_DOUBLE_EQ(h.potions[1].mana_per_ms, 1.0);
  EXPECT_TRUE(h.antidote.stats.empty());
  // Names the table lacks always stay.
  EXPECT_EQ(h.thawing.end_tick, 9000u);
  EXPECT_EQ(h.stamina.end_tick, 9000u);
  EXPECT_EQ(h.chill_end, 9000u);
  EXPECT_EQ(h.stun_end, 9000u);
  EXPECT_EQ(h.no_mana_regen, 1);
  EXPECT_EQ(h.shrine.shrine, 2);
  EXPECT_NE(printed.find("the player died\n"), std::string::npos) << printed;
}

TEST(HeroDeath, ShrineStatesAndRevival) {
  for (const std::int32_t shrine : {1, 2}) {
    SCOPED_TRACE(shrine);
    auto f = death_fight();
    f->game.states.try_emplace("shrine_armor", state(5, false));
    Fight::Hero& h = f->hero;
    h.shrine = {shrine, {{31, 5}}, 9000, 7};
    f->fight.hero_dies(1000);
    EXPECT_EQ(h.shrine.shrine, shrine == 1 ? 0 : 2);
    EXPECT_EQ(h.shrine.end_tick, shrine == 1 ? 0u : 9000u);
  }

  auto f = death_fight();
  Fight::Hero& h = f->hero;
  auto& sheet = h.character.sheet;
  sheet[7] = 7000;
  sheet[9] = 800;
  sheet[11] = 900;
  h.mode = 17;
  h.chill_end = 100;
  h.inferno_end = 200;
  h.skill_delay_end = 300;
  h.aura_skill = 10;
  h.shrine = {1, {}, 400, 0};
  h.stun_end = 500;
  h.potions = {{1.0, 0.0, 9000, 0}};
  h.timed_skills = {{10, 1, 9000, 0}};
  h.curse = {11, 1, 9000, -1};
  f->place_hero(10, 15);  // tile (2.1, 3.1)
  h.mercenary = Monster{};
  h.mercenary->mode = "DT";
  h.mercenary->path = {{1, 1}};
  f->fight.hero_revive(1234);
  EXPECT_FALSE(f->fight.hero_dead());
  EXPECT_EQ(h.mode, -1);
  EXPECT_EQ(h.motion.mode_start_tick, 1234u);
  EXPECT_EQ(sheet[6], 7000);
  EXPECT_EQ(sheet[8], 800);
  EXPECT_EQ(sheet[10], 900);
  EXPECT_TRUE(h.potions.empty());
  EXPECT_TRUE(h.timed_skills.empty());
  EXPECT_EQ(h.curse, SkillEffect{});
  EXPECT_EQ(h.stun_end, 0u);
  EXPECT_EQ(h.chill_end, 100u);
  EXPECT_EQ(h.inferno_end, 200u);
  EXPECT_EQ(h.skill_delay_end, 300u);
  EXPECT_EQ(h.aura_skill, 10);
  EXPECT_EQ(h.shrine.end_tick, 400u);
  EXPECT_EQ(h.mercenary->mode, "NU");
  EXPECT_TRUE(h.mercenary->path.empty());
  EXPECT_EQ(h.mercenary->motion.x, to_subtile_fixed(from_subtile_fixed(h.motion.x) + 1.0f));
  EXPECT_EQ(h.mercenary->motion.y, to_subtile_fixed(from_subtile_fixed(h.motion.y) + 1.0f));
}

TEST(HeroDeath, ShrineStateNames) {
  EXPECT_EQ(shrine_state_name(6), "shrine_armor");
  EXPECT_EQ(shrine_state_name(10), "shrine_resist_lightning");
  EXPECT_EQ(shrine_state_name(15), "shrine_experience");
  EXPECT_EQ(shrine_state_name(5), "");
  EXPECT_EQ(shrine_state_name(16), "");
}

}  // namespace
}  // namespace krv::game
