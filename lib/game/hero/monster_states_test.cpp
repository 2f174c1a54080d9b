#include <gtest/gtest.h>

#include <string>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kConfuse = 1;     // stat 67 +10
constexpr std::int32_t kConversion = 2;  // stat 25 +30, stat 68 +5
constexpr std::int32_t kIronMaiden = 3;  // calc1 150

struct StateFight {
  GameData game;
  rules::Rng rng{9};
  Fight::Hero hero;
  Fight fight;

  StateFight() {
    game.mon_stats.resize(1);
    game.mon_stats[0].difficulty[0].coldeffect = -25;
    game.skills.rows.resize(4);
    skill(kConfuse, "confuse");
    line(kConfuse, 0, 67, "10");
    skill(kConversion, "conversion");
    line(kConversion, 0, 25, "30");
    line(kConversion, 1, 68, "5");
    line(kConversion, 2, 31, "99");  // not a state total
    skill(kIronMaiden, "ironmaiden");
    game.skills.rows[kIronMaiden].calc[0] = formula("150");
    fight.game = &game;
    fight.rng = &rng;
    fight.current_hero = &hero;
  }
  rules::CalcProgram formula(const std::string& text) {
    return rules::compile_calc(text, game.skills.calc_names, nullptr);
  }
  void skill(std::int32_t id, const std::string& state) {
    rules::Skill& s = game.skills.rows[static_cast<std::size_t>(id)];
    s.id = id;
    s.auratargetstate = state;
  }
  void line(std::int32_t id, std::size_t k, std::int32_t stat, const std::string& value) {
    rules::Skill& s = game.skills.rows[static_cast<std::size_t>(id)];
    s.aurastat[k] = stat;
    s.aurastatcalc[k] = formula(value);
  }
};

TEST(MonsterStates, ThreeTicksOnOneMonster) {
  StateFight f;
  Monster m;
  m.class_id = 0;
  m.life = 10;
  m.align = 1;  // fights for the heroes by its row
  m.curse_skill = kIronMaiden;
  m.curse_level = 1;
  m.curse_end = 2000;
  m.charge_skill = kConfuse;  // the first extra slot, which changed the think mode
  m.charge_count = 1;
  m.charge_end = 1500;
  m.charge_flag = true;
  m.think_mode = 10;
  m.states = {{kConfuse, 1, 3000, 0}, {kConversion, 1, 3000, 0}};
  m.chilled_until = 2500;
  m.chill_overlay = 1;
  m.slowed_until = 2200;
  m.slow_amount = 20;
  m.slow_rate = 7;
  m.timed_mark = 5;
  m.timed_mark_end = 1800;
  m.terrorized = true;
  f.fight.monsters = {m};
  Monster ally;
  ally.align = 2;
  f.fight.monsters.push_back(ally);

  struct Tick {
    std::uint32_t tick;
    std::int32_t damage, velocity, attack, anim, reflect, side, think_mode, curse, charge;
    std::size_t states;
    std::uint8_t overlay;
    std::int32_t mark;
  };
  const Tick kTicks[] = {
      // Confuse twice (+20) less the slow 20; conversion's 5 less cold 25 and slow 7; the
      // conversion, the later slot, leaves the side at 2.
      {1000, 30, 0, -27, -32, 150, 2, 10, kIronMaiden, kConfuse, 2, 1, 5},
      // The curse and the first extra slot end; the latter puts the think mode back to 0.
      {2000, 30, -10, -27, -32, 0, 2, 0, -1, -1, 2, 1, 0},
      // The states end and leave the list; cold and slow have run out.
      {3000, 0, 0, 0, 0, 0, 2, 0, -1, -1, 0, 0, 0},
  };
  for (const Tick& t : kTicks) {
    SCOPED_TRACE(t.tick);
    f.fight.monster_states(t.tick);
    const Monster& got = f.fight.monsters[0];
    EXPECT_EQ(got.damage_bonus, t.damage);
    EXPECT_EQ(got.velocity_bonus, t.velocity);
    EXPECT_EQ(got.state_attack_rate, t.attack);
    EXPECT_EQ(got.state_anim_rate, t.anim);
    EXPECT_EQ(got.reflect_percent, t.reflect);
    EXPECT_EQ(got.side, t.side);
    EXPECT_FALSE(got.terrorized);
    EXPECT_EQ(got.think_mode, t.think_mode);
    EXPECT_EQ(got.curse_skill, t.curse);
    EXPECT_EQ(got.charge_skill, t.charge);
    EXPECT_EQ(got.states.size(), t.states);
    EXPECT_EQ(got.chill_overlay, t.overlay);
    EXPECT_EQ(got.timed_mark, t.mark);
    EXPECT_EQ(f.fight.monsters[1].side, 1);
  }
}

TEST(MonsterStates, ALaterSlotOverridesTheSideAndTerrorMarks) {
  StateFight f;
  f.skill(3, "terror");
  Monster m;
  m.life = 1;
  m.states = {{kConversion, 1, 100, 0}, {kConfuse, 1, 100, 0}, {3, 1, 100, 0}};
  f.fight.monsters = {m};
  f.fight.monster_states(50);
  EXPECT_EQ(f.fight.monsters[0].side, 1);
  EXPECT_TRUE(f.fight.monsters[0].terrorized);
  // A running slot of an invalid skill adds nothing and stays until it ends.
  f.fight.monsters[0].states = {{77, 1, 100, 0}};
  f.fight.monster_states(60);
  EXPECT_EQ(f.fight.monsters[0].states.size(), 1u);
  EXPECT_EQ(f.fight.monsters[0].side, 0);
  f.fight.monster_states(100);
  EXPECT_TRUE(f.fight.monsters[0].states.empty());
}

}  // namespace
}  // namespace krv::game
