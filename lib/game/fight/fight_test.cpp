#include "game/fight/fight.hpp"

#include <gtest/gtest.h>

#include "game/fight/calc_env.hpp"
#include "game/monsters/unit_overlays.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

using test::FightSetup;
using test::make_fight;

TEST(FightRecords, DefaultsAndPetCopies) {
  const Fight fight;
  EXPECT_EQ(fight.skill_event_phase, 3);
  const Fight::Hero hero;
  EXPECT_EQ(hero.mode, -1);
  EXPECT_EQ(hero.target, -1);
  EXPECT_EQ(hero.killer.kind, -1);
  EXPECT_EQ(hero.killer.id, -1);
  EXPECT_EQ(hero.item_skill, (Fight::Hero::ItemSkillSlot{-1, -1, {0, 0, 0}}));
  EXPECT_EQ(hero.curse, (SkillEffect{-1, 0, 0, -1}));

  Fight::Hero::Pet pet;
  EXPECT_EQ(pet.target, -1);
  EXPECT_EQ(pet.event_skill, -1);
  EXPECT_EQ(pet.aura_skill, -1);
  EXPECT_EQ(pet.missile_skill, -1);
  EXPECT_EQ(pet.expires, 0u);
  EXPECT_EQ(pet.sequence_rate, 256);
  EXPECT_EQ(pet.effect, (SkillEffect{-1, 0, 0, -1}));
  pet.skills.push_back({5, 2, 0, 14});
  pet.charges.push_back({5, 2, 1, 100});
  pet.timed_skills.push_back({5, 2, 100, 7});
  pet.stat_map[39] = 10;
  Fight::Hero::Pet copy = pet;
  copy.stat_map[39] = 20;
  EXPECT_EQ(pet.stat_map.at(39), 10);
  const Fight::Hero::Pet moved = std::move(pet);
  EXPECT_TRUE(pet.skills.empty());
  EXPECT_TRUE(pet.charges.empty());
  EXPECT_TRUE(pet.timed_skills.empty());
  EXPECT_EQ(moved.skills.size(), 1u);
}

TEST(FightRecords, SkillLevelBytes) {
  HeroCharacter h;
  h.set_skill_level_byte(0, 3);
  h.set_skill_level_byte(9, 200);
  h.set_skill_level_byte(79, 7);
  h.set_skill_level_byte(80, 9);
  EXPECT_EQ(h.skill_level_byte(0), 3);
  EXPECT_EQ(h.skill_level_byte(9), 200);
  EXPECT_EQ(h.skill_level_byte(79), 7);
  EXPECT_EQ(h.skill_level_byte(80), 0);
  EXPECT_EQ(h.sheet[40] >> 56, 7);

  GameData game;
  game.skills.class_skill_ids[6] = {60, 61};
  h.hero_class = 9;
  h.set_skill_level_byte(1, 4);
  EXPECT_EQ(class_skill_level(game, h, 61), 4);
  EXPECT_EQ(class_skill_level(game, h, 0), 1);
  EXPECT_EQ(class_skill_level(game, h, 62), 0);
}

TEST(FightSounds, HurtAndDeathByClass) {
  struct Case {
    std::int32_t hero_class;
    std::int32_t mode;
    std::int32_t sound;
    std::uint8_t flag;
    std::size_t count;
  };
  for (const Case c : {Case{3, 0, 2891, 0, 1}, Case{3, 4, 2886, 1, 1}, Case{7, 4, 0, 0, 0},
                       Case{-1, 4, 0, 0, 0}}) {
    FightSetup setup;
    setup.hero_class = c.hero_class;
    auto f = make_fight(setup);
    f->hero.mode = c.mode;
    f->fight.hero_hurt_sounds(40);
    ASSERT_EQ(f->events().size(), c.count) << c.hero_class;
    if (c.count == 0) continue;
    const SoundEvent& e = f->events().back();
    EXPECT_EQ(e.sound, c.sound);
    EXPECT_EQ(e.flag, c.flag);
    EXPECT_EQ(e.source, (std::uint64_t{1} << 32) | 1u);
  }
}

TEST(FightSounds, SkillDoSoundsNeedAValidSkill) {
  FightSetup setup;
  rules::Skill s = test::skill_row(3, "Bolt", 0, 0);
  s.dosound = 0;
  s.tgtsound = 5;
  setup.skills = {s};
  auto f = make_fight(setup);
  f->hero.target = 0;
  f->hero.skill = -1;
  f->fight.skill_do_sounds(0);
  EXPECT_TRUE(f->events().empty());
  f->hero.skill = 3;
  f->fight.skill_do_sounds(80);
  ASSERT_EQ(f->events().size(), 1u);
  EXPECT_EQ(f->events()[0].sound, 5);
  EXPECT_EQ(f->events()[0].source, (std::uint64_t{2} << 32) | 2u);
}

TEST(FightSounds, VoiceLinesClampTheClass) {
  FightSetup setup;
  setup.sounds = {{"assassin_needmana_1", 11}, {"amazon_impossible_1", 12}};
  auto f = make_fight(setup);
  f->hero.character.hero_class = 9;
  f->fight.say_need_mana(5);
  f->fight.say_need_mana(5);
  f->hero.character.hero_class = -1;
  f->fight.say_impossible(6);
  f->fight.say_need_mana(6);  // unknown name: nothing
  ASSERT_EQ(f->events().size(), 3u);
  EXPECT_EQ(f->events()[0].sound, 11);
  EXPECT_EQ(f->events()[1].sound, 11);
  EXPECT_EQ(f->events()[2].sound, 12);
  EXPECT_EQ(f->events()[2].flag, 2);
}

TEST(FightOverlays, AddRuleAndChargeOverlay) {
  std::vector<rules::RunningOverlay> list;
  rules::add_overlay(list, 12, 1);
  rules::add_overlay(list, 12, 2);
  rules::add_overlay(list, 141, 3);
  rules::add_overlay(list, 141, 4);
  rules::add_overlay(list, -1, 5);
  EXPECT_EQ(list, (std::vector<rules::RunningOverlay>{{141, 4}, {141, 3}, {12, 2}}));

  FightSetup setup;
  game::OverlayRow row;
  row.filename = "x";
  setup.overlays = {{"none", row}, {"charge", row}};
  auto f = make_fight(setup);
  EXPECT_EQ(f->game.overlay_index(""), -1);
  EXPECT_EQ(f->game.overlay_index("charge"), 1);
  rules::Skill s = test::skill_row(1, "Charge", 0, 0);
  s.prgoverlay = "charge";
  f->fight.show_charge_overlay(s, 1000);
  EXPECT_EQ(f->hero.charge_overlay_tick, 1840u);
  EXPECT_EQ(f->hero.overlays.size(), 1u);
  f->fight.show_charge_overlay(s, 1100);
  EXPECT_EQ(f->hero.charge_overlay_tick, 1380u);
  EXPECT_EQ(f->hero.overlays.size(), 1u);

  // Back to frame 8 and a half of a 100 ms sequence begun 1250 ms ago; and at 96 ms frames.
  static const SkillSequenceFrame kFrames[2] = {};
  for (const auto& [length, start] : {std::pair{100u, 2350u - 850u}, std::pair{96u, 2350u - 769u}}) {
    f->hero.sequence = kFrames;
    f->hero.frame_length = length;
    f->hero.sequence_start = 1100;
    f->hero.charge_overlay_tick = 5000;
    f->fight.show_charge_overlay(s, 2350);
    EXPECT_EQ(f->hero.sequence_start, start) << length;
  }
}

TEST(FightCalcEnv, StatHookAndGenerator) {
  auto f = make_fight({});
  f->hero.stat_totals[511] = 9;
  f->hero.stat_totals[7] = (std::int64_t{1} << 32) + 5;
  const rules::CalcEnv env = f->fight.calc_env();
  EXPECT_EQ(env.stat_value(-1), 0);
  EXPECT_EQ(env.stat_value(512), 0);
  EXPECT_EQ(env.stat_value(511), 9);
  EXPECT_EQ(env.stat_value(7), 5);
  EXPECT_EQ(env.rng, &f->rng);
  const rules::CalcEnv merc = f->fight.merc_calc_env();
  EXPECT_EQ(merc.stat_value(7), 0);
  EXPECT_EQ(merc.unit_level, 1);
}

TEST(FightCalcEnv, MissileParamWrapsAndReadsTheRow) {
  GameData game;
  MissilesRow m;
  m.id = 4;
  m.range = 10;
  m.lev_range = 3;
  m.param = {7, 20, 0, 0};
  m.d_param1 = 0x7fffffff;
  m.d_param2 = 0x7fffffff;
  game.missiles["m"] = m;
  const rules::CalcEnv env;
  EXPECT_EQ(missile_param(game, env, 0, 4, 28, 0), 10);
  EXPECT_EQ(missile_param(game, env, 0, 4, 28, 5), 25);
  EXPECT_EQ(missile_param(game, env, 0, 4, 29, 1), 7);
  EXPECT_EQ(missile_param(game, env, 0, 4, 29, 5), 87);
  EXPECT_EQ(missile_param(game, env, 0, 4, 30, 0), 0);
  EXPECT_EQ(missile_param(game, env, 0, 4, 18, 17), 17);
  EXPECT_EQ(missile_param(game, env, 0, 4, 43, 1), 0);
  EXPECT_EQ(missile_param(game, env, 0, 5, 0, 1), 0);
  EXPECT_EQ(missile_param(game, env, 0, 4, 41, 3),
            static_cast<std::int32_t>(0x7fffffffu * 3u));
}

TEST(FightMode, DefaultTimingAndEnds) {
  FightSetup setup;
  CofInfo cof;
  cof.cof_speed = 256;
  cof.cof_frames = 12;
  cof.action_frame = 6;
  for (const std::int32_t mode : {0, 4, 9, 12, 17}) setup.hero_cofs[mode] = cof;
  setup.hero_class = 6;
  auto f = make_fight(setup);
  f->fight.set_hero_mode(17, 1000);
  EXPECT_EQ(f->hero.mode_end, 0u);
  EXPECT_EQ(f->hero.speed_factor, 1.0f);
  f->fight.set_hero_mode(12, 1000);
  EXPECT_EQ(f->hero.mode_end, 1000u + 12u * 40u);
  ASSERT_EQ(f->events().size(), 1u);
  EXPECT_EQ(f->events()[0].tick, 1160u);
  EXPECT_EQ(f->events()[0].sound, 255);
  EXPECT_EQ(f->events()[0].source, 0u);
  EXPECT_EQ(f->hero.action_time, 240);
  f->fight.set_hero_mode(0, 2000);
  EXPECT_EQ(f->hero.mode_end, 2480u);
  EXPECT_EQ(f->events().back().sound, 2923);
}

TEST(FightFixtureTest, TwoFixturesFromOneSetupAgree) {
  const FightSetup setup;
  auto a = make_fight(setup);
  auto b = make_fight(setup);
  EXPECT_EQ(a->hero.motion, b->hero.motion);
  EXPECT_EQ(a->rng.next(), b->rng.next());
  EXPECT_EQ(a->hero.rng.next(), b->hero.rng.next());
  EXPECT_EQ(a->monster('a').id, 2);
}

}  // namespace
}  // namespace krv::game
