#include "game/fight/fight.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "game/data/quest_flags.hpp"
#include "game/fight/calc_env.hpp"
#include "game/fight/skill_predicates.hpp"
#include "game/monsters/unit_overlays.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::FightSetup;
using test::make_fight;

TEST(FightRecords, DefaultsAndPetCopies) {
  const Fight fight;
  EXPECT_EQ(fight.skill_event_phase, 3);
  const Fight::Hero hero;
  EXPECT_EQ(hero.mode, -1);
  EXPECT_EQ(hero.target_index, -1);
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

// A hero character equals a copy of itself and differs from one changed in any part, the class
// record's quest flags included.
TEST(FightRecords, HeroCharactersCompareEveryMember) {
  HeroCharacter base;
  base.hero_class = 2;
  base.set_skill_level_byte(3, 5);
  struct Case {
    const char* name;
    void (*change)(HeroCharacter&);
  };
  const Case kCases[] = {
      {"class", [](HeroCharacter& h) { h.hero_class = 3; }},
      {"sheet", [](HeroCharacter& h) { h.sheet[85] = 1; }},
      {"class record status", [](HeroCharacter& h) { h.class_data.status = 1; }},
      {"quest status byte", [](HeroCharacter& h) { h.class_data.quests.status[2] = -1; }},
      {"quest flag",
       [](HeroCharacter& h) { set_quest_flag(h.class_data.quests.difficulties[1], 41, 15, true); }},
      {"selected skill", [](HeroCharacter& h) { h.selected_skills[1] = 7; }},
  };
  EXPECT_TRUE(base == HeroCharacter(base));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HeroCharacter changed = base;
    c.change(changed);
    EXPECT_FALSE(base == changed);
  }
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

  // A skill outside the class list: 1 when one of the class's starting skill names resolves to
  // it; a name without a row, or another class's starting skill, does not count.
  game.skills.name_index = {{"Spark", 62}, {"Gust", 63}, {"Ward", 64}};
  game.class_starts[6].skills = {"Nothing", "Gust", "Spark"};
  game.class_starts[0].skills = {"Ward"};
  struct Case {
    std::int32_t hero_class;
    std::int32_t skill;
    std::int32_t level;
  };
  for (const Case c : {Case{9, 62, 1}, Case{6, 63, 1}, Case{6, 64, 0}, Case{6, 65, 0},
                       Case{6, 61, 4}, Case{-3, 64, 1}, Case{0, 62, 0}}) {
    h.hero_class = c.hero_class;
    EXPECT_EQ(class_skill_level(game, h, c.skill), c.level) << c.hero_class << " " << c.skill;
  }
  // A list position at or past the 80 level bytes answers 0.
  game.skills.class_skill_ids[6].assign(81, 70);
  game.skills.class_skill_ids[6][80] = 71;
  h.hero_class = 6;
  EXPECT_EQ(class_skill_level(game, h, 71), 0);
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
  f->hero.target_index = 0;
  f->hero.skill = -1;
  f->fight.skill_do_sounds(0);
  EXPECT_TRUE(f->events().empty());
  f->hero.skill = 3;
  f->fight.skill_do_sounds(80);
  ASSERT_EQ(f->events().size(), 1u);
  EXPECT_EQ(f->events()[0].sound, 5);
  EXPECT_EQ(f->events()[0].source, unit_ref(1, static_cast<std::uint32_t>(f->monster('a').id)));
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
  for (const auto& [length, start] :
       {std::pair{100u, 2350u - 850u}, std::pair{96u, 2350u - 769u}}) {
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
  rules::add_missile_name(game.skills.calc_names, "m", 4);
  const rules::CalcEnv env;
  EXPECT_EQ(missile_param(game, env, 0, 4, 28, 0), 10);
  EXPECT_EQ(missile_param(game, env, 0, 4, 28, 5), 25);
  EXPECT_EQ(missile_param(game, env, 0, 4, 29, 1), 7);
  EXPECT_EQ(missile_param(game, env, 0, 4, 29, 5), 87);
  EXPECT_EQ(missile_param(game, env, 0, 4, 30, 0), 0);
  EXPECT_EQ(missile_param(game, env, 0, 4, 18, 17), 17);
  EXPECT_EQ(missile_param(game, env, 0, 4, 43, 1), 0);
  EXPECT_EQ(missile_param(game, env, 0, 5, 0, 1), 0);
  EXPECT_EQ(missile_param(game, env, 0, 4, 41, 3), static_cast<std::int32_t>(0x7fffffffu * 3u));
}

TEST(FightCalcEnv, MissileParamFindsTheIdInTableOrder) {
  GameData game;
  MissilesRow first;
  first.range = 11;
  MissilesRow second;
  second.range = 22;
  game.missiles["first"] = first;
  game.missiles["second"] = second;
  auto& names = game.skills.calc_names;
  // "nameless" comes first with Id 3 but has no row; a repeated name keeps its first Id.
  for (const auto& [name, id] : std::vector<std::pair<std::string, std::int32_t>>{
           {"nameless", 3}, {"second", 3}, {"first", 5}, {"second", 5}, {"", 7}, {"first", 7}})
    rules::add_missile_name(names, name, id);
  EXPECT_EQ(names.missile_order.size(), 4u);
  EXPECT_EQ(names.missile_index.at("second"), 3);
  const rules::CalcEnv env;
  struct Case {
    std::int32_t id;
    std::int32_t range;
  };
  for (const Case c : {Case{3, 0}, Case{5, 11}, Case{7, 0}, Case{9, 0}, Case{-1, 0}})
    EXPECT_EQ(missile_param(game, env, 0, c.id, 28, 0), c.range) << c.id;
}

// Missile rows with every column the codes read, for the missile hooks.
MissilesRow bolt_row() {
  MissilesRow m;
  m.param = {7, 20, 3, 9};
  m.param5 = 11;
  m.clt_param = {2, 12, 4, 30, 13};
  m.s_hit_par1 = 5;
  m.s_hit_par2 = 25;
  m.s_hit_par3 = 14;
  m.c_hit_par = {6, 16, 15};
  m.d_param1 = 8;
  m.d_param2 = 40;
  m.range = 10;
  m.lev_range = 3;
  m.e_min = 4;
  m.e_max = 6;
  m.min_e_lev = {1, 2, 3, 4, 5};
  m.max_e_lev = {2, 3, 4, 5, 6};
  m.e_len = 50;
  m.e_lev_len = {10, 20, 30};
  m.min_damage = 1;
  m.max_damage = 3;
  m.min_lev_dam = {1, 1, 1, 1, 1};
  m.max_lev_dam = {2, 2, 2, 2, 2};
  return m;
}

MissilesRow spark_row() {
  MissilesRow m;
  m.e_min = 2;
  m.e_max = 3;
  m.max_e_lev = {1, 1, 1, 1, 1};
  m.e_len = 7;
  m.e_lev_len = {1, 2, 3};
  m.range = 4;
  m.lev_range = 1;
  return m;
}

TEST(FightCalcEnv, MissileParamEveryCodeByLevel) {
  auto f = make_fight({});
  MissilesRow bolt = bolt_row();
  // The physical damage formula adds 50 percent.
  bolt.dmg_sym_per_calc.program = f->formula("50");
  ASSERT_FALSE(bolt.dmg_sym_per_calc.program.empty());
  f->game.missiles["bolt"] = bolt;
  rules::add_missile_name(f->game.skills.calc_names, "bolt", 9);
  const rules::CalcEnv env = f->fight.calc_env();
  // Levels 0, 1, 5, 17. Level steps: level 5 adds 4 first steps; level 17 adds 7 first, 8 second
  // and 1 third step. The dim step 110 L / (L + 6) is 15, 50 and 81 at levels 1, 5 and 17.
  struct Case {
    std::int32_t code;
    std::array<std::int32_t, 4> by_level;
  };
  // clang-format off
  const Case cases[] = {
      {0, {7, 7, 7, 7}},         {1, {20, 20, 20, 20}},     {2, {3, 3, 3, 3}},
      {3, {9, 9, 9, 9}},         {4, {11, 11, 11, 11}},     {5, {2, 2, 2, 2}},
      {6, {12, 12, 12, 12}},     {7, {4, 4, 4, 4}},         {8, {30, 30, 30, 30}},
      {9, {13, 13, 13, 13}},     {10, {5, 5, 5, 5}},        {11, {25, 25, 25, 25}},
      {12, {14, 14, 14, 14}},    {13, {6, 6, 6, 6}},        {14, {16, 16, 16, 16}},
      {15, {15, 15, 15, 15}},    {16, {8, 8, 8, 8}},        {17, {40, 40, 40, 40}},
      {18, {0, 1, 5, 17}},
      // elemental 4 + 1/2/3 per level, 6 + 2/3/4 per level, in points then in 1/256
      {19, {4, 4, 8, 30}},       {20, {6, 6, 14, 48}},      {21, {50, 50, 90, 310}},
      {22, {1024, 1024, 2048, 7680}},                       {23, {1536, 1536, 3584, 12288}},
      // physical 1 + 1 and 3 + 2 per level, then plus half: 5 -> 7, 17 -> 25, 11 -> 16, 35 -> 52
      {24, {1, 1, 7, 25}},       {25, {4, 4, 16, 52}},
      {26, {256, 256, 1792, 6400}},                         {27, {1024, 1024, 4096, 13312}},
      {28, {10, 13, 25, 61}},
      {29, {-13, 7, 87, 327}},   {30, {0, 8, 13, 17}},      {31, {-6, 3, 39, 147}},
      {32, {0, 3, 6, 7}},        {33, {-10, 2, 50, 194}},   {34, {0, 3, 7, 10}},
      {35, {-26, 4, 124, 484}},  {36, {0, 7, 17, 25}},      {37, {-20, 5, 105, 405}},
      {38, {0, 8, 15, 21}},      {39, {-10, 6, 70, 262}},   {40, {0, 7, 11, 14}},
      {41, {-32, 8, 168, 648}},  {42, {0, 12, 24, 33}},     {43, {0, 0, 0, 0}},
  };
  // clang-format on
  const std::array<std::int32_t, 4> levels = {0, 1, 5, 17};
  for (const Case& c : cases)
    for (std::size_t l = 0; l < levels.size(); ++l)
      EXPECT_EQ(missile_param(f->game, env, 0, 9, c.code, levels[l]), c.by_level[l])
          << "code " << c.code << " level " << levels[l];
  // The same through a formula environment made for skill texts.
  const rules::CalcEnv texts = skill_text::with_missiles(f->game, env);
  EXPECT_EQ(texts.missile_value(0, 9, 36, 17), 25);
  EXPECT_EQ(texts.missile_value(0, 8, 36, 17), 0);
  EXPECT_EQ(missile_param(f->game, env, 0, 9, -1, 5), 0);
}

TEST(FightCalcEnv, DescriptionMissileCodes) {
  auto f = make_fight({});
  f->game.missiles["bolt"] = bolt_row();
  f->game.missiles["spark"] = spark_row();
  rules::Skill skill = test::skill_row(0, "Attack", 0, 0);
  // The third names no row.
  skill.descmissile = {"bolt", "spark", "ghost"};
  const rules::CalcEnv env = f->fight.calc_env();
  struct Case {
    std::int32_t code;
    std::array<std::int32_t, 3> by_level;  // levels 0, 1, 5
  };
  // clang-format off
  const Case cases[] = {
      {26, {0, 4, 8}},        {27, {0, 6, 14}},       {28, {0, 50, 90}},
      {29, {0, 2, 2}},        {30, {0, 3, 7}},        {31, {0, 7, 11}},
      {32, {0, 0, 0}},        {33, {0, 0, 0}},        {34, {0, 0, 0}},
      // ranges at any level
      {35, {10, 13, 25}},     {36, {4, 5, 9}},        {37, {0, 0, 0}},
      {38, {0, 0, 0}},        {42, {0, 0, 0}},
      {43, {0, 1024, 2048}},  {44, {0, 1536, 3584}},  {45, {0, 512, 512}},
      {46, {0, 768, 1792}},   {47, {0, 0, 0}},        {48, {0, 0, 0}},
  };
  // clang-format on
  const std::array<std::int32_t, 3> levels = {0, 1, 5};
  for (const Case& c : cases)
    for (std::size_t l = 0; l < levels.size(); ++l)
      EXPECT_EQ(skill_desc_missile_value(f->game, env, skill, c.code, levels[l]), c.by_level[l])
          << "code " << c.code << " level " << levels[l];
  // An empty second name reads nothing.
  skill.descmissile[1].clear();
  EXPECT_EQ(skill_desc_missile_value(f->game, env, skill, 36, 5), 0);
  EXPECT_EQ(skill_desc_missile_value(f->game, env, skill, 46, 5), 0);
  // The range at a negative level wraps as the formulas do.
  EXPECT_EQ(skill_desc_missile_value(f->game, env, skill, 35, -4), -2);
}

TEST(FightCalcEnv, RandDrawsFromTheFightsGenerator) {
  auto f = make_fight({});
  const rules::CalcProgram program = f->formula("rand(3,9)");
  ASSERT_FALSE(program.empty());
  f->rng = rules::Rng(1234);
  rules::CalcEnv env = f->fight.calc_env();
  // 1234 x 0x6AC690C5 + 666 = 514 x 2^32 + 2972047412; 3 + 2972047412 mod 7 = 8.
  EXPECT_EQ(rules::eval_calc(f->game.skills, program, env, 0, 1, 0), 8);
  EXPECT_EQ(f->rng, rules::Rng(2972047412u, 514u));
  env.rng = nullptr;
  EXPECT_EQ(rules::eval_calc(f->game.skills, program, env, 0, 1, 0), 3);
  EXPECT_EQ(f->rng, rules::Rng(2972047412u, 514u));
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

TEST(FightMode, KickSoundByClass) {
  CofInfo kick;
  kick.anim_speed = 256;
  kick.anim_frames = 10;
  kick.action_frame = 5;
  struct Case {
    std::int32_t hero_class;
    std::uint32_t sound_tick;
  };
  for (const Case c : {Case{6, 1160}, Case{3, 1000}, Case{0, 1000}}) {
    FightSetup setup;
    setup.hero_class = c.hero_class;
    setup.hero_cofs = {{12, kick}};
    auto f = make_fight(setup);
    f->fight.set_hero_mode(12, 1000);
    // An attack mode: (10 x 256 + 255) / 256 = 10 frames, the action after 5.
    EXPECT_EQ(f->hero.mode_end, 1400u) << c.hero_class;
    EXPECT_EQ(f->hero.action_time, 200) << c.hero_class;
    ASSERT_EQ(f->events().size(), 1u) << c.hero_class;
    EXPECT_EQ(f->events()[0].tick, c.sound_tick) << c.hero_class;
    EXPECT_EQ(f->events()[0].sound, 255);
    EXPECT_EQ(f->events()[0].source, 0u);
    EXPECT_EQ(f->events()[0].flag, 0);
  }
}

TEST(FightFixtureTest, TwoFixturesFromOneSetupAgree) {
  FightSetup setup;
  setup.picture = "c....\n.h...\n..a..\n...b.\n";
  setup.items = {test::worn_item("hbw", 4, 1)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {6, 3}};
  auto a = make_fight(setup);
  auto b = make_fight(setup);
  EXPECT_EQ(a->hero.motion, b->hero.motion);
  EXPECT_EQ(a->hero.character.items, b->hero.character.items);
  EXPECT_EQ(a->hero.character.sheet, b->hero.character.sheet);
  EXPECT_EQ(a->fight.monsters, b->fight.monsters);
  EXPECT_EQ(a->fight.next_unit_id, b->fight.next_unit_id);
  EXPECT_EQ(a->rng, b->rng);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(a->rng.next(), b->rng.next());
    EXPECT_EQ(a->hero.rng.next(), b->hero.rng.next());
  }
  for (auto* f : {a.get(), b.get()}) {
    EXPECT_EQ(f->fight.skill_level_hook(6), 3);
    EXPECT_EQ(f->fight.base_level_hook(7), 0);
    EXPECT_EQ(f->fight.any_hero_level_hook(f->hero, 6), 3);
  }
}

TEST(FightFixtureTest, MarkersHoldTheDefaultClassesInReadingOrder) {
  FightSetup setup;
  setup.picture = "c....\n.h...\n..a..\n...b.\n";
  auto f = make_fight(setup);
  ASSERT_EQ(f->fight.monsters.size(), 3u);
  // 'c' is drawn first, so it is made first and takes id 1.
  EXPECT_EQ(f->monster('c').id, 1);
  EXPECT_EQ(f->monster('a').id, 2);
  EXPECT_EQ(f->monster('b').id, 3);
  EXPECT_EQ(f->fight.next_unit_id, 4);
  EXPECT_EQ(f->monster('a').side, 0);
  EXPECT_EQ(f->monster('a').rank, MonsterRank::kNormal);
  EXPECT_EQ(f->monster('b').class_id, 0);
  EXPECT_EQ(f->monster('b').rank, MonsterRank::kChampion);
  EXPECT_EQ(f->monster('c').class_id, 1);
  EXPECT_EQ(f->monster('c').align, 1);
  EXPECT_EQ(f->monster('c').side, 2);
  EXPECT_EQ(f->monster('a').life, 20);
  EXPECT_EQ(f->monster('a').motion.x, fixed_from_subtile(2));
  EXPECT_EQ(f->monster('a').motion.y, fixed_from_subtile(2));
  EXPECT_EQ(f->hero.motion.x, fixed_from_subtile(1));
  // Making the monsters draws from the fight's generator.
  EXPECT_NE(f->rng, rules::Rng(setup.fight_seed));
  EXPECT_FALSE(f->fight.skill_level_hook);
  EXPECT_THROW(f->monster('d'), std::out_of_range);
  EXPECT_FALSE(f->formula("lvl*2+ln12").empty());
  EXPECT_TRUE(f->formula("lvl)").empty());
  EXPECT_FALSE(f->formula("skill('Attack'.blvl)").empty());

  setup.marker_monsters['a'].cls = 5;
  EXPECT_THROW(make_fight(setup), std::invalid_argument);
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

struct ModeEvent {
  std::uint32_t tick;
  std::int32_t sound;
  std::uint64_t source;
  std::uint8_t flag;

  friend bool operator==(const ModeEvent&, const ModeEvent&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ModeEvent& e) {
    return out << "{" << e.tick << ", " << e.sound << ", " << e.source << ", " << int{e.flag}
               << "}";
  }
};

// The hero's source key (unit id 1).
constexpr std::uint64_t kHeroKey = unit_ref(0, 1);

struct ModeCase {
  const char* name;
  std::int32_t mode;
  bool chilled;
  std::uint32_t end;
  std::int32_t action;
  std::int32_t action_by_cof;  // hero_action_time: the stored time, or the COF's at the speed
  float speed;
  std::vector<ModeEvent> events;
  std::int32_t skill = 0;          // the hero's current skill
  std::size_t sequence = 0;        // length of the frame sequence the mode keeps
  std::uint32_t frame_length = 1;  // ms
};

TEST(FightMode, HandWorkedTimings) {
  CofInfo a1;
  a1.anim_speed = 256;
  a1.anim_frames = 16;
  a1.action_frame = 8;
  CofInfo cast;
  cast.anim_speed = 256;
  cast.anim_frames = 14;
  cast.action_frame = 9;
  CofInfo block;
  block.anim_speed = 256;
  block.anim_frames = 6;
  block.action_frame = -1;
  CofInfo hit;
  hit.anim_speed = 256;
  hit.anim_frames = 8;
  hit.action_frame = -1;
  // A sequence skill cast in mode 10: sequence 1 bare-handed.
  rules::Skill cast_skill = test::skill_row(20, "Chain", 0, 0);
  cast_skill.anim = "SQ";
  cast_skill.seqnum = 1;
  cast_skill.seqtrans = "SC";
  cast_skill.stsound = 50;
  // clang-format off
  const std::vector<ModeCase> cases = {
      // rate 256 x 107 / 100 = 273 from ias 20 (17 after the curve) less wsm 10; start frame 2.
      {"A1", 7, false, 1560, 240, 240, 640.0f / 560.0f, {{1240, 251, kHeroKey, 0}}},
      // the bonus falls by 50: rate 145.
      {"A1 chilled", 7, true, 2000, 440, 440, 640.0f / 1000.0f, {{1440, 251, kHeroKey, 0}}},
      // sequence mode: A1 timing without the start frame and without the swing sound.
      {"SQ", 18, false, 1640, 320, 320, 1.0f, {}},
      // cast rate 299: 11 frames, the action frame 9 reached after 8; 360 ms at 1.27 is 282.
      {"SC", 10, false, 1440, 320, 282, 560.0f / 440.0f, {}, 0, 0, 34},
      // an "SC" skill casts through its 13-entry sequence: (13 x 256 + 298) / 299 = 12 frames;
      // the first hitting entry is the 9th, (8 x 256 + 298) / 299 = 7 frames = 280 ms. The
      // skill's start sound at the tick.
      {"SC sequence", 10, false, 1480, 280, 308, 560.0f / 480.0f, {{1000, 50, kHeroKey, 0}},
       20, 13, 34},
      // hit recovery 20 (67 % of 256 = 171): (8 x 256 - 1) / 171 + 1 = 12 frames; no action
      // frame: half of 320 ms at the speed 2/3. The hit's weapon and impact sounds, then the
      // class's hurt cry with the hurt flag.
      {"GH", 4, false, 1480, 240, 240, 320.0f / 480.0f,
       {{1000, 321, kHeroKey, 0}, {1000, 356, kHeroKey, 0}, {1000, 2878, kHeroKey, 1}}},
      // block at half rate: (6 x 256 - 1) / 128 + 1 = 12 frames; no action frame: half of the
      // 240 ms at half speed. The blocked hit's sound, with no source.
      {"BL", 9, false, 1480, 240, 240, 0.5f, {{1000, 398, 0, 0}}},
  };
  // clang-format on
  for (const ModeCase& c : cases) {
    FightSetup setup;
    setup.hero_cofs = {{7, a1}, {10, cast}, {9, block}, {4, hit}};
    setup.skills = {cast_skill};
    auto f = make_fight(setup);
    f->hero.fighter.attack_speed_bonus = 20;
    f->hero.fighter.weapon_speed = 10;
    f->hero.fighter.cast_speed_bonus = 20;
    f->hero.fighter.hit_recovery_bonus = 20;
    f->hero.fighter.hit_class = 1;
    f->hero.blocked_hit_class = 1;
    f->hero.last_hit_class = 0x21;
    f->hero.a1_start_frame = 2;
    f->hero.skill = c.skill;
    if (c.chilled) f->hero.chill_end = 5000;
    f->fight.set_hero_mode(c.mode, 1000);
    EXPECT_EQ(f->hero.mode, c.mode) << c.name;
    EXPECT_EQ(f->hero.mode_end, c.end) << c.name;
    EXPECT_EQ(f->hero.action_time, c.action) << c.name;
    EXPECT_EQ(f->fight.hero_action_time(), c.action_by_cof) << c.name;
    EXPECT_EQ(f->hero.speed_factor, c.speed) << c.name;
    EXPECT_EQ(f->hero.sequence.size(), c.sequence) << c.name;
    EXPECT_EQ(f->hero.frame_length, c.frame_length) << c.name;
    EXPECT_EQ(f->hero.last_hit_class, c.mode == 4 ? 0 : 0x21) << c.name;
    std::vector<ModeEvent> got;
    for (const SoundEvent& e : f->events()) got.push_back({e.tick, e.sound, e.source, e.flag});
    EXPECT_EQ(got, c.events) << c.name;
  }
}

TEST(FightMode, HolyShieldBlocksAtFullRate) {
  CofInfo block;
  block.anim_speed = 256;
  block.anim_frames = 6;
  FightSetup setup;
  rules::Skill holy = test::skill_row(117, "Holy Shield", 0, 0);
  holy.aurastate = "holyshield";
  setup.skills = {holy};
  setup.hero_cofs = {{9, block}};
  auto f = make_fight(setup);
  f->hero.timed_skills.push_back({117, 1, 9000, 0});
  f->fight.set_hero_mode(9, 1000);
  EXPECT_EQ(f->hero.mode_end, 1240u);
}

TEST(SkillPredicates, ImplementedPairsAndNearMisses) {
  struct Case {
    std::int32_t st, dof;
    bool implemented;
  };
  const Case cases[] = {
      {6, 2, true},     {32, 2, true},  {35, 2, true},  {39, 2, true},   {7, 2, true},
      {58, 2, true},    {8, 2, false},  {37, 13, true}, {9, 13, true},   {10, 13, false},
      {10, 14, true},   {16, 32, true}, {23, 34, true}, {23, 35, true},  {23, 36, false},
      {24, 42, true},   {25, 46, true}, {27, 50, true}, {29, 64, true},  {5, 7, true},
      {6, 11, true},    {5, 11, false}, {32, 79, true}, {56, 120, true}, {57, 121, true},
      {56, 121, false}, {0, 9, true},   {99, 70, true}, {1, 122, true},  {2, 150, true},
      {38, 76, true},   {31, 67, true}, {41, 78, true}, {38, 67, false}, {0, 0, false}};
  for (const Case& c : cases) {
    const rules::Skill s = test::skill_row(1, "s", c.st, c.dof);
    EXPECT_EQ(s.is_implemented(), c.implemented) << c.st << " " << c.dof;
  }
  rules::Skill s = test::skill_row(3, "blaze", 0, 23);
  s.aurastate = "x";
  s.srvmissilea = "m";
  EXPECT_FALSE(s.deals_own_damage());
  s.skill = "Blaze";
  EXPECT_TRUE(s.deals_own_damage());
  const rules::Skill charge = test::skill_row(9, "c", 0, 54);
  EXPECT_FALSE(rules::skill_takes_charge_bonuses(&charge));
  EXPECT_TRUE(rules::skill_takes_charge_bonuses(nullptr));
}

Item hand_item(const std::string& code, std::int32_t slot, std::int32_t quantity = -1,
               std::int32_t flags = 0) {
  Item item;
  item.code = code;
  item.storage = 1;
  item.body_slot = slot;
  item.quantity = quantity;
  item.flags = flags;
  return item;
}

TEST(SkillPredicates, HandsFitBowsAndCrossbows) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::int32_t bolt_level;
    std::int32_t skill;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"bow and quiver", {hand_item("hbw", 4), hand_item("aqv", 5)}, 0, 10, true},
      {"bow alone", {hand_item("hbw", 4)}, 0, 10, false},
      {"empty bolts, no level", {hand_item("xbw", 4), hand_item("cqv", 5, 0)}, 0, 10, true},
      {"empty bolts, level 1", {hand_item("xbw", 4), hand_item("cqv", 5, 0)}, 1, 10, false},
      {"bolts left, level 1", {hand_item("xbw", 4), hand_item("cqv", 5, 3)}, 1, 10, true},
      {"broken bow", {hand_item("hbw", 4, -1, 0x100), hand_item("aqv", 5)}, 0, 10, false},
      {"broken bow, plain attack", {hand_item("hbw", 4, -1, 0x100)}, 0, 0, true},
  };
  for (const Case& c : cases) {
    FightSetup setup;
    rules::Skill shot = test::skill_row(10, "Shot", 0, 0);
    shot.itypea = {"bow", "xbow", ""};
    setup.skills = {shot};
    setup.items = c.items;
    auto f = make_fight(setup);
    ItemTables& items = f->game.items;
    items.item_types["xbow"] = items.item_types["bow"];
    items.item_types["xbow"].shoots = "xboq";
    items.item_types["xboq"] = items.item_types["bowq"];
    items.item_types["xboq"].quiver = "xbow";
    BaseItemStats stats;
    test::add_base(items, "xbw", "xbow", 2, stats, 2, 3);
    test::add_base(items, "cqv", "xboq", 0, stats, 1, 3);
    items.base_items["cqv"].levelreq = c.bolt_level;
    f->game.skills.rows[0].itypea = {"bow", "xbow", ""};
    const rules::Skill& s = f->game.skills.rows[static_cast<std::size_t>(c.skill)];
    EXPECT_EQ(hands_fit_skill(f->game, f->hero.character, s), c.fits) << c.name;
  }
}

}  // namespace
}  // namespace krv::game
