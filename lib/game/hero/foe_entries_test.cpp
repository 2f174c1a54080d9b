#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/quest_flags.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/foe_attack_record.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 1000;

// A hero, three monsters; skill 3 has "attackrank" 7, skill 5 is a curse with a defence line.
std::unique_ptr<test::FightFixture> entry_fight() {
  test::FightSetup s;
  s.picture = "........\n.h......\n..a.b...\n....c...\n........\n";
  for (std::int32_t id = 1; id <= 6; ++id) {
    s.skills.push_back(test::skill_row(id, "s" + std::to_string(id), 0, 0));
  }
  s.skills[2].attackrank = 7;
  s.skills[4].auratargetstate = "decrepify";
  s.skills[4].aurastat[0] = 36;
  s.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {3, 4}};
  auto f = test::make_fight(s);
  f->game.skills.rows[5].aurastatcalc[0] = f->formula("8");
  f->game.shrines.resize(4);
  f->game.shrines[1].code = 5;
  f->game.shrines[2].code = 6;
  f->game.shrines[3].code = 15;
  return f;
}

TEST(FoeEntries, HeroEntryFieldByField) {
  auto f = entry_fight();
  Fight::Hero& h = f->hero;
  auto& sheet = h.character.sheet;
  sheet[6] = 50 * 256;
  sheet[7] = 100 * 256;
  sheet[9] = 0x100000010;  // the entry keeps the low 32 bits
  sheet[12] = 7;
  h.move.moving = 1;
  h.movement_mode = 3;
  h.motion.room_sequence = 9;
  h.chill_end = kTick + 1;
  h.character.selected_skills = {3, 0};
  const std::pair<std::size_t, std::int64_t> stats[] = {{36, 10}, {37, 20}, {39, 30},  {41, 40},
                                                        {43, 50}, {22, 1},  {49, 2},   {51, 3},
                                                        {53, 4},  {55, 5},  {58, -300}};
  for (const auto& [id, v] : stats) h.stat_totals[id] = v;
  h.curse = {5, 1, kTick + 100, -1};
  h.mark = {5, 1, kTick, -1};  // ends now: no name
  set_quest_flag(h.character.class_data.quests.difficulties[0], 21, 0, true);

  const Foe e = f->fight.hero_foe(kTick);
  EXPECT_FLOAT_EQ(e.x, from_subtile_fixed(h.motion.x));
  EXPECT_FLOAT_EQ(e.y, from_subtile_fixed(h.motion.y));
  EXPECT_EQ(e.level, 7);
  EXPECT_TRUE(e.alive);
  EXPECT_TRUE(e.moving);
  EXPECT_TRUE(e.running);
  EXPECT_FALSE(e.stance);
  EXPECT_FALSE(e.pet);
  EXPECT_EQ(e.push_back_chance, 64);
  EXPECT_EQ(e.hit_weight, 10);
  EXPECT_EQ(e.size, 2);
  EXPECT_EQ(e.threat, 14);
  EXPECT_EQ(e.life_percent, 50);
  EXPECT_EQ(e.max_life, 100 * 256);
  EXPECT_EQ(e.max_mana, 16);
  EXPECT_EQ(e.monster, nullptr);
  EXPECT_EQ(e.room_stamp, 9);
  EXPECT_TRUE(e.act3_quest_mark);
  EXPECT_EQ(e.find_bonus, 0);
  EXPECT_EQ(e.attack_record.resist, (std::array<std::int32_t, 5>{10, 20, 30, 40, 50}));
  EXPECT_EQ(e.attack_record.attack_value, 15 - 2);  // -300 >> 8 is -2
  EXPECT_EQ(e.attack_record.skill_a, (FoeSkillRecord{3, 4, 7}));
  EXPECT_EQ(e.attack_record.skill_b, (FoeSkillRecord{0, 1, 0}));
  EXPECT_TRUE(e.chilled);
  EXPECT_EQ(e.target_weight, 0);
  EXPECT_EQ(e.foe_id, -4);
  EXPECT_EQ(e.last_attacker, -1);
  EXPECT_EQ(e.rng, &h.rng);
  EXPECT_EQ(e.state_names, (std::vector<std::string_view>{"decrepify"}));
  EXPECT_EQ(e.overlay, -1);
  EXPECT_EQ(e.curse_skill, -1);
  EXPECT_EQ(e.mark_skill, -1);

  // Hostile stat totals saturate instead of wrapping.
  h.stat_totals[22] = std::numeric_limits<std::int64_t>::max();
  h.stat_totals[49] = std::numeric_limits<std::int64_t>::max();
  sheet[6] = std::numeric_limits<std::int64_t>::max();
  sheet[7] = 1;
  const Foe hostile = f->fight.hero_foe(kTick);
  EXPECT_EQ(hostile.attack_record.attack_value, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(hostile.life_percent, std::numeric_limits<std::int32_t>::max());

  // Standing, life 0 of 0, shrines by code.
  h.movement_mode = 1;
  sheet[6] = 0;
  sheet[7] = 0;
  h.curse = {};
  struct Shrine {
    std::int32_t row;
    std::uint32_t end;
    std::vector<std::string_view> names;
  };
  const Shrine shrines[] = {{1, kTick + 5, {}},
                            {2, kTick + 5, {"shrine_armor"}},
                            {3, kTick + 5, {"shrine_experience"}},
                            {2, kTick, {}},
                            {9, kTick + 5, {}}};
  for (const Shrine& s : shrines) {
    h.shrine = {s.row, {}, s.end, 0};
    const Foe g = f->fight.hero_foe(kTick);
    EXPECT_TRUE(g.stance);
    EXPECT_EQ(g.life_percent, 0);
    EXPECT_EQ(g.state_names, s.names) << s.row;
  }
}

TEST(FoeEntries, MercenaryEntryWithAndWithout) {
  auto f = entry_fight();
  Fight::Hero& h = f->hero;
  h.hireling_values.stats.level = 12;
  h.hireling_values.stats.resistance = 15;
  const Foe none = f->fight.merc_foe(kTick);
  EXPECT_FALSE(none.alive);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  EXPECT_TRUE(none.pet);
  EXPECT_TRUE(none.mercenary);
  EXPECT_EQ(none.level, 12);
  EXPECT_EQ(none.foe_id, -5);
  EXPECT_EQ(none.attack_record, FoeAttack{});
  EXPECT_EQ(none.life_percent, 0);
  EXPECT_EQ(none.rng, nullptr);
  EXPECT_EQ(none.fighter.damage_taken_percent, 200);

  Monster merc = f->monster('c');
  merc.mode = "NU";
  merc.life = 1;
  h.mercenary = merc;
  h.mercenary_target_weight = 6;
  h.hireling_values.skills = {3, 9, 3, 0, 0, 0};
  h.hireling_values.skill_levels = {1, 2, 4, 0, 0, 0};
  h.mercenary_curse = {5, 1, kTick + 40, -1};
  h.mercenary_antidote = {{{45, 10}}, kTick};
  struct Case {
    std::int32_t skill;
    FoeSkillRecord want;
  };
  const Case cases[] = {{3, {3, 4, 7}}, {9, {}}, {5, {5, 0, 0}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    h.mercenary_turn.skill = c.skill;
    const Foe e = f->fight.merc_foe(kTick);
    EXPECT_TRUE(e.alive);
    EXPECT_TRUE(e.stance);
    EXPECT_FLOAT_EQ(e.x, from_subtile_fixed(merc.motion.x));
    EXPECT_EQ(e.rng, &h.mercenary->rng);
    EXPECT_EQ(e.target_weight, 6);
    EXPECT_EQ(e.life_percent, 100 / f->fight.merc_max_life());
    EXPECT_EQ(e.attack_record.resist, (std::array<std::int32_t, 5>{8, 0, 15, 15, 15}));
    EXPECT_EQ(e.attack_record.skill_a, FoeSkillRecord{});
    EXPECT_EQ(e.attack_record.skill_b, c.want);
    EXPECT_EQ(e.state_names, (std::vector<std::string_view>{"decrepify"}));
  }
  EXPECT_TRUE(h.mercenary_antidote.stats.empty());  // its timer ran out first
  h.mercenary_turn.skill = 3;
  const Foe later = f->fight.merc_foe(kTick + 40);
  EXPECT_EQ(h.mercenary_curse, (SkillEffect{-1, 0, 0, -1}));
  EXPECT_EQ(later.attack_record.resist[0], 0);
  EXPECT_TRUE(later.state_names.empty());
  h.mercenary->mode = "DT";
  EXPECT_FALSE(f->fight.merc_foe(kTick).alive);
}

TEST(FoeEntries, MonsterEntry) {
  auto f = entry_fight();
  f->game.mon_stats[0].difficulty[0].resist = {5, -150, -130, 40, 0, 250};
  f->game.mon_stats[0].threat = 3;
  f->game.mon_stats[0].size_x = 3;
  Monster& a = f->monster('a');
  a.mode = "NU";
  a.chilled_until = kTick + 1;
  a.skill = 3;
  const Foe e = f->fight.monster_foe(a, kTick);
  const rules::DefenseValues dv = f->fight.monster_stats(f->marker_index.at('a'), true, kTick);
  EXPECT_TRUE(e.alive);
  EXPECT_EQ(e.monster, &a);
  EXPECT_EQ(e.foe_id, a.id);
  EXPECT_EQ(e.rng, &a.rng);
  EXPECT_EQ(e.size, 3);
  EXPECT_EQ(e.threat, 3);
  EXPECT_EQ(e.life_percent, 100);
  EXPECT_TRUE(e.stance);
  EXPECT_TRUE(e.chilled);
  EXPECT_FALSE(e.pet);
  EXPECT_EQ(e.fighter.damage_reduction_percent, dv.resist[0]);
  EXPECT_EQ(e.fighter.magic_resist, std::max(dv.resist[1], -100));
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e.fighter.resist[i], std::max(dv.resist[i + 2], -100)) << i;
    EXPECT_EQ(e.fighter.resist_total[i], dv.resist[i + 2]) << i;
  }
  EXPECT_LT(dv.resist[2], -100);  // the fixture reaches the floor
  EXPECT_EQ(e.attack_record.skill_a, FoeSkillRecord{});
  EXPECT_EQ(e.attack_record.skill_b.id, 3);
  EXPECT_EQ(e.attack_record.skill_b.attackrank, 7);
  a.mode = "DT";
  EXPECT_FALSE(f->fight.monster_foe(a, kTick).alive);
  a.mode = "NU";
  a.life = 0;
  EXPECT_FALSE(f->fight.monster_foe(a, kTick).alive);

  // Skill B only for a valid id above 0.
  EXPECT_EQ(make_foe_attack(f->game, {}, 0, 3, 1).skill_b, FoeSkillRecord{});
  EXPECT_EQ(make_foe_attack(f->game, {}, 99, 3, 1).skill_b, FoeSkillRecord{});
  EXPECT_EQ(make_foe_attack(f->game, {}, 3, 2, 1).skill_b, (FoeSkillRecord{3, 2, 7}));
}

}  // namespace
}  // namespace krv::game
