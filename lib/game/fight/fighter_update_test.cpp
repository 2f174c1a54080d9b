#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::FightSetup;
using test::make_fight;

constexpr std::int32_t kBoost = 5;  // a timed skill with one aura stat line
constexpr std::int32_t kMight = 6;  // a monster aura

// The boost gives stat `stat` the value of `calc` while it runs.
std::unique_ptr<test::FightFixture> fight_with_boost(std::int32_t stat, const char* calc,
                                                     FightSetup setup = {}) {
  rules::Skill boost = test::skill_row(kBoost, "Boost", 0, 0);
  boost.aurastat[0] = stat;
  boost.aurastate = "boosted";
  setup.skills.push_back(boost);
  auto f = make_fight(setup);
  f->game.skills.rows[kBoost].aurastatcalc[0] = f->formula(calc);
  return f;
}

void set_life(Fight::Hero& hero, std::int64_t max, std::int64_t current) {
  hero.character.sheet[7] = max;
  hero.character.sheet[6] = current;
}

TEST(UpdateFighters, LifePercentRaisesTheMaximumOnceAndKeepsIt) {
  auto f = fight_with_boost(76, "50");
  Fight::Hero& h = f->hero;
  h.timed_skills.push_back({kBoost, 1, 10000, 0});
  set_life(h, 100 * 256, 80 * 256);
  f->fight.update_fighters(1000);
  EXPECT_EQ(h.character.sheet[7], 150 * 256);
  EXPECT_EQ(h.character.sheet[6], 130 * 256);
  EXPECT_EQ(h.percent_bonuses[0], 50 * 256);
  // The sheet's flat maximum shows the applied bonus in whole points.
  EXPECT_EQ(h.character.sheet[62], 50);
  for (int i = 0; i < 3; ++i) {
    f->fight.update_fighters(1040);
    EXPECT_EQ(h.character.sheet[7], 150 * 256);
    EXPECT_EQ(h.character.sheet[6], 130 * 256);
  }

  // Raised to 100 % at full life: current life follows the maximum.
  h.character.sheet[6] = 150 * 256;
  f->game.skills.rows[kBoost].aurastatcalc[0] = f->formula("100");
  f->fight.update_fighters(1080);
  EXPECT_EQ(h.character.sheet[7], 200 * 256);
  EXPECT_EQ(h.character.sheet[6], 200 * 256);
  // Lowered to 20 %: only capped.
  f->game.skills.rows[kBoost].aurastatcalc[0] = f->formula("20");
  f->fight.update_fighters(1120);
  EXPECT_EQ(h.character.sheet[7], 120 * 256);
  EXPECT_EQ(h.character.sheet[6], 120 * 256);

  // The skill ends exactly at its end tick: removed, and the maximum goes back.
  f->fight.update_fighters(10000);
  EXPECT_TRUE(h.timed_skills.empty());
  EXPECT_EQ(h.character.sheet[7], 100 * 256);
  EXPECT_EQ(h.character.sheet[6], 100 * 256);
  EXPECT_EQ(h.percent_bonuses[0], 0);
}

TEST(UpdateFighters, ManaPercentAndStaminaShares) {
  auto f = fight_with_boost(77, "25");
  Fight::Hero& h = f->hero;
  h.timed_skills.push_back({kBoost, 1, 10000, 0});
  h.character.sheet[9] = 40 * 256;
  h.character.sheet[8] = 40 * 256;
  h.character.sheet[11] = 80 * 256;
  h.character.sheet[10] = 80 * 256;
  f->fight.update_fighters(1000);
  f->fight.update_fighters(1040);
  EXPECT_EQ(h.character.sheet[9], 50 * 256);
  EXPECT_EQ(h.character.sheet[8], 50 * 256);
  // No stamina share: the stamina maximum stays.
  EXPECT_EQ(h.character.sheet[11], 80 * 256);
  EXPECT_EQ(h.percent_bonuses[2], 0);
}

TEST(UpdateFighters, LargePercentsKeepExactAnswersAndNeverOverflow) {
  // 2^40 x 2^26 passes 64 bits, so the share is taken as (2^40 / 100) x 2^26 =
  // 10995116277 x 67108864, the wide rule's answer, instead of wrapping.
  auto f = fight_with_boost(76, "67108864");
  Fight::Hero& h = f->hero;
  h.timed_skills.push_back({kBoost, 1, 10000, 0});
  set_life(h, std::int64_t{1} << 40, 256);
  f->fight.update_fighters(1000);
  EXPECT_EQ(h.character.sheet[7], 1099511627776 + 737869762897379328);
  EXPECT_EQ(h.character.sheet[6], 256 + 737869762897379328);
  f->fight.update_fighters(1040);
  EXPECT_EQ(h.character.sheet[7], 1099511627776 + 737869762897379328);

  // Past every limit: no overflow, and current life stays within the maximum.
  f->game.skills.rows[kBoost].aurastatcalc[0] = f->formula("2000000000");
  set_life(h, std::numeric_limits<std::int64_t>::max() / 2, 256);
  h.character.sheet[69] = 0;
  for (std::uint32_t t : {1000u, 1040u, 1080u}) {
    f->fight.update_fighters(t);
    EXPECT_LE(h.character.sheet[6], h.character.sheet[7]);
  }
}

TEST(UpdateFighters, MonsterAurasOncePerNameAtTheHighestLevel) {
  FightSetup setup;
  setup.picture = "......\n.h.a..\n...b..\n......\n";
  setup.marker_monsters = {{'a', {0, MonsterRank::kNormal}}, {'b', {0, MonsterRank::kNormal}}};
  rules::Skill might = test::skill_row(kMight, "Might", 0, 66);
  might.aurastat = {69, 76, 16, -1, -1, -1};
  might.aurastate = "might";
  setup.skills.push_back(might);
  auto f = make_fight(setup);
  auto& row = f->game.skills.rows[kMight];
  row.aurastatcalc[0] = f->formula("lvl*10");
  row.aurastatcalc[1] = f->formula("50");
  row.aurastatcalc[2] = f->formula("50");
  row.aurarangecalc = f->formula("20");
  Monster& a = f->monster('a');
  Monster& b = f->monster('b');
  a.aura_skill = kMight;
  b.aura_skill = kMight;
  set_life(f->hero, 100 * 256, 100 * 256);

  struct Case {
    const char* name;
    std::int32_t level_a;
    std::int32_t level_b;
    std::int32_t anim;
  };
  const Case cases[] = {
      {"the higher second", 1, 3, 130},
      {"the higher first", 4, 2, 140},
      {"equal", 2, 2, 120},
      {"one without an aura level", 0, 2, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.aura_level = c.level_a;
    b.aura_level = c.level_b;
    f->fight.update_fighters(1000);
    EXPECT_EQ(f->hero.anim_percent, c.anim);
    // Only stats 67, 68 and 69 reach the hero: the life percent line does nothing.
    EXPECT_EQ(f->hero.character.sheet[7], 100 * 256);
  }

  // Out of range: nothing.
  row.aurarangecalc = f->formula("1");
  f->fight.update_fighters(1000);
  EXPECT_EQ(f->hero.anim_percent, 100);
  // Chilled: 50 less.
  f->hero.chill_end = 2000;
  f->fight.update_fighters(1000);
  EXPECT_EQ(f->hero.anim_percent, 50);
}

TEST(UpdateFighters, StateFlagsOfWhatRuns) {
  FightSetup setup;
  StateRow boosted;
  boosted.blue_mask = 0x10;
  boosted.red_mask = 0x02;
  StateRow antidote;
  antidote.blue_mask = 0x20;
  StateRow armor;
  armor.red_mask = 0x40;
  StateRow holy;
  holy.blue_mask = 0x04;
  setup.states = {
      {"boosted", boosted}, {"antidote", antidote}, {"shrine_armor", armor}, {"holyshield", holy}};
  rules::Skill holy_row = test::skill_row(7, "Holy Shield", 0, 0);
  holy_row.aurastate = "holyshield";
  setup.skills.push_back(holy_row);
  auto f = fight_with_boost(0, "1", setup);
  f->game.shrines.resize(3);
  f->game.shrines[1].code = 5;
  f->game.shrines[2].code = 6;
  Fight::Hero& h = f->hero;

  struct Case {
    const char* name;
    bool boost;
    bool holy;
    std::uint32_t antidote_end;
    std::int32_t shrine;
    std::array<std::uint8_t, 2> want;
  };
  const Case cases[] = {
      {"nothing", false, false, 0, 0, {0, 0}},
      {"a timed skill's state", true, false, 0, 0, {0x10, 0x02}},
      {"the antidote while it runs", false, false, 2000, 0, {0x20, 0}},
      {"the antidote after its end", false, false, 1000, 0, {0, 0}},
      {"a shrine of kind 5 names no state", false, false, 0, 1, {0, 0}},
      {"a shrine of kind 6", false, false, 0, 2, {0, 0x40}},
      {"a shrine row past the table", false, false, 0, 3, {0, 0}},
      {"holy shield sets bit 0 too", false, true, 0, 0, {0x05, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.timed_skills.clear();
    if (c.boost) h.timed_skills.push_back({kBoost, 1, 5000, 0});
    if (c.holy) h.timed_skills.push_back({7, 1, 5000, 0});
    h.antidote.end_tick = c.antidote_end;
    h.shrine.shrine = c.shrine;
    h.shrine.end_tick = c.shrine > 0 ? 5000 : 0;
    f->fight.update_fighters(1000);
    EXPECT_EQ(h.state_flags, c.want);
  }
}

TEST(UpdateFighters, ResistanceMaximaDefensePercentsAndSpeeds) {
  // The hero's own defence from its dexterity: 40 / 4 = 10 before any percent.
  auto base = fight_with_boost(0, "0");
  base->hero.character.sheet[2] = 40;
  base->fight.update_fighters(1000);
  const rules::Fighter plain = base->hero.fighter;
  ASSERT_GT(plain.defense, 0);

  struct Case {
    const char* name;
    std::int32_t stat;
    const char* calc;
  };
  // clang-format off
  const Case cases[] = {
      {"fire maximum 30", 40, "30"},        {"fire resistance 0", 39, "0"},
      {"defense +100 %", 16, "100"},        {"defense -150 %", 16, "-150"},
      {"second defense percent", 182, "50"}, {"attack speed", 68, "15"},
      {"velocity", 67, "-20"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = fight_with_boost(c.stat, c.calc);
    f->hero.character.sheet[2] = 40;
    f->hero.timed_skills.push_back({kBoost, 1, 10000, 0});
    f->fight.update_fighters(1000);
    const rules::Fighter& got = f->hero.fighter;
    const auto& sheet = f->hero.character.sheet;
    switch (c.stat) {
      case 40:  // with the equipment's 75: held to 95
        EXPECT_EQ(got.resist_max[0], 95);
        break;
      case 39:  // both stats 0: the maximum stays as the fighter values left it
        EXPECT_EQ(got.resist_max[0], plain.resist_max[0]);
        break;
      case 16:
        EXPECT_EQ(got.defense, c.calc[0] == '-' ? 0 : 2 * plain.defense);
        EXPECT_EQ(sheet[42], got.defense);
        break;
      case 182:
        EXPECT_EQ(got.defense, plain.defense + plain.defense * 50 / 100);
        break;
      case 68:
        EXPECT_EQ(got.attack_rate, plain.attack_rate + 15);
        EXPECT_EQ(f->hero.anim_percent, 115);  // stat 68 writes 69 as well
        break;
      case 67:
        EXPECT_EQ(got.walk_speed_bonus, plain.walk_speed_bonus - 20);
        break;
    }
  }
}

TEST(UpdateFighters, TheCurseSlotCountsWhileItRuns) {
  // The boost row as a curse: its aura line 69 (-30) while the slot runs; stat 6 is skipped.
  auto f = fight_with_boost(69, "-30");
  auto& row = f->game.skills.rows[kBoost];
  row.aurastat[1] = 6;
  row.aurastatcalc[1] = f->formula("5000");
  row.auratargetstate = "cursed";
  set_life(f->hero, 100 * 256, 100 * 256);
  f->hero.curse = {kBoost, 1, 2000, -1};
  f->fight.update_fighters(1000);
  EXPECT_EQ(f->hero.anim_percent, 70);
  EXPECT_EQ(f->hero.character.sheet[6], 100 * 256);
  f->fight.update_fighters(2000);
  EXPECT_EQ(f->hero.anim_percent, 100);
}

TEST(UpdateFighters, SelectedSkillLinesReadTheShieldAndTheLevelHook) {
  constexpr std::int32_t kBash = 7;
  rules::Skill bash = test::skill_row(kBash, "Bash", 0, 0);
  bash.descdam = 10;  // the shield's damage raised by "Param" 3 + "Param" 4 x (L - 1) percent
  bash.param[2] = 10;
  bash.param[3] = 50;
  struct Case {
    const char* name;
    std::int32_t shield_flags;
    bool filled;
    std::int32_t min, max;
  };
  // "buc" deals 1 to 3; at level 3 the percent is 10 + 2 x 50 = 110.
  const Case cases[] = {
      {"worn shield", 0, true, 2, 6},
      {"a shield flagged unusable is no shield", 0x4000, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightSetup setup;
    setup.skills = {bash};
    setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kBash, 3}};
    game::Item shield = test::worn_item("buc", 5, 1);
    shield.flags = c.shield_flags;
    setup.items = {shield};
    auto f = make_fight(setup);
    // "buc" is a "shie", a kind of shield dealing 1 to 3.
    f->game.items.item_types["shld"];
    f->game.items.item_types["shie"].equiv2 = "shld";
    f->game.items.base_item_stats["buc"].mindam = 1;
    f->game.items.base_item_stats["buc"].maxdam = 3;
    Fight::Hero& h = f->hero;
    h.character.selected_skills = {kBash, 99};
    f->fight.update_fighters(1000);
    EXPECT_EQ(h.skill_values[0].skill_id, kBash);
    EXPECT_EQ(h.skill_values[0].filled, c.filled);
    EXPECT_EQ(h.skill_values[0].line1.min, c.min);
    EXPECT_EQ(h.skill_values[0].line1.max, c.max);
    // A selected id that names no row leaves its record empty.
    EXPECT_EQ(h.skill_values[1], rules::SkillSlotDamage{});
    EXPECT_EQ(h.block_value, h.fighter.block_chance);
  }
}

}  // namespace
}  // namespace krv::game
