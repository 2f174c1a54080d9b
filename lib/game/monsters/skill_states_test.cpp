#include "game/monsters/skill_states.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game/data/game_data.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/target_choice.hpp"

namespace krv::game {
namespace {

// Skills: 1 "weaken" and 2 "decrepify" (curses), 3 "attract" (a curse, "srvdofunc" 71), 4 and 5
// two states sharing the name "shared" (4 through "aurastate", 5 through "auratargetstate"),
// 6 "conversion", 7 "weaken" only as an "aurastate" (no curse: the fallback is not read).
constexpr std::int32_t kWeaken = 1;
constexpr std::int32_t kDecrepify = 2;
constexpr std::int32_t kAttract = 3;
constexpr std::int32_t kSharedA = 4;
constexpr std::int32_t kSharedB = 5;
constexpr std::int32_t kConversion = 6;
constexpr std::int32_t kWeakenByFallback = 7;

GameData state_game() {
  GameData g;
  g.skills.rows.resize(8);
  const auto set = [&g](std::int32_t id, std::string target_state, std::string state,
                        std::int32_t do_function) {
    rules::Skill& s = g.skills.rows[static_cast<std::size_t>(id)];
    s.id = id;
    s.auratargetstate = std::move(target_state);
    s.aurastate = std::move(state);
    s.srvdofunc = do_function;
  };
  set(kWeaken, "weaken", "", 0);
  set(kDecrepify, "decrepify", "", 0);
  set(kAttract, "attract", "", 71);
  set(kSharedA, "", "shared", 0);
  set(kSharedB, "shared", "other", 0);
  set(kConversion, "conversion", "", 0);
  set(kWeakenByFallback, "", "weaken", 0);
  for (const char* curse : {"weaken", "decrepify", "attract"}) g.states[curse].curse = true;
  g.states["shared"].curse = false;
  g.states["conversion"].curse = false;
  g.mon_stats.resize(2);
  g.mon_stats[0].is_att = true;
  g.mon_stats[0].m_wl = true;
  g.mon_stats[0].switchai = true;
  g.mon_stats[0].difficulty = {};
  g.mon_stats[0].difficulty[1].coldeffect = -40;
  g.mon_stats[1].is_att = true;  // marked npc below
  g.monster_is_npc = {false, true};
  return g;
}

TEST(SkillStates, CurseSequenceOnOneMonster) {
  const GameData g = state_game();
  Monster m;
  m.class_id = 0;
  struct Step {
    const char* name;
    std::uint32_t tick;
    SkillEffect effect;
    bool want;
    SkillEffect want_curse;
  };
  // clang-format off
  const Step kSteps[] = {
      {"a curse goes to the curse slot", 1000, {kWeaken, 5, 5000, 0}, true, {kWeaken, 5, 5000, 0}},
      {"refreshed at its level: only the end moves, even earlier", 2000, {kWeaken, 5, 3000, 1},
       true, {kWeaken, 5, 3000, 0}},
      {"a lower level is refused", 2000, {kWeaken, 4, 9000, 0}, false, {kWeaken, 5, 3000, 0}},
      {"a higher level replaces it", 2000, {kWeaken, 6, 8000, 1}, true, {kWeaken, 6, 8000, 1}},
      {"another curse replaces it at any level", 2500, {kDecrepify, 1, 6000, 0}, true,
       {kDecrepify, 1, 6000, 0}},
      {"attract replaces it", 2600, {kAttract, 1, 7000, 0}, true, {kAttract, 1, 7000, 0}},
      {"a running attract refuses every curse", 2700, {kWeaken, 30, 9000, 0}, false,
       {kAttract, 1, 7000, 0}},
      {"even attract itself", 2700, {kAttract, 9, 9000, 0}, false, {kAttract, 1, 7000, 0}},
      {"an expired slot takes a lower level", 7000, {kWeaken, 1, 9000, 0}, true,
       {kWeaken, 1, 9000, 0}},
  };
  // clang-format on
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    const bool flag_before = m.srvdofunc_71;
    m.srvdofunc_71 = false;
    EXPECT_EQ(add_skill_state(g, m, s.effect, s.tick), s.want);
    EXPECT_EQ(curse_slot(m), s.want_curse);
    // The attract skill's flag is set even when its effect is refused.
    EXPECT_EQ(m.srvdofunc_71, s.effect.skill == kAttract);
    m.srvdofunc_71 = flag_before || m.srvdofunc_71;
    EXPECT_TRUE(m.states.empty());
  }
  // A state that is no curse still goes on while attract runs, and "weaken" only as an
  // "aurastate" is no curse.
  m.curse_skill = kAttract;
  m.curse_end = 20000;
  EXPECT_TRUE(add_skill_state(g, m, {kWeakenByFallback, 1, 9000, 0}, 10000));
  ASSERT_EQ(m.states.size(), 1u);
  EXPECT_EQ(m.states[0].skill, kWeakenByFallback);
}

TEST(SkillStates, StatesShareTheirNames) {
  const GameData g = state_game();
  Monster m;
  EXPECT_TRUE(add_skill_state(g, m, {kSharedA, 9, 5000, 0}, 100));
  EXPECT_TRUE(add_skill_state(g, m, {kWeakenByFallback, 2, 5000, 0}, 100));
  // The second skill of the same name replaces the first in place, at a lower level too.
  EXPECT_TRUE(add_skill_state(g, m, {kSharedB, 1, 4000, 0}, 200));
  ASSERT_EQ(m.states.size(), 2u);
  EXPECT_EQ(m.states[0], (SkillEffect{kSharedB, 1, 4000, 0}));
  EXPECT_EQ(m.states[1].skill, kWeakenByFallback);
  EXPECT_FALSE(add_skill_state(g, m, {kSharedB, 0, 9999, 0}, 300));
  // Invalid skills are neither curses nor named: each id gets its own entry.
  EXPECT_TRUE(add_skill_state(g, m, {-1, 1, 10, 0}, 0));
  EXPECT_TRUE(add_skill_state(g, m, {99, 1, 10, 0}, 0));
  EXPECT_EQ(m.states.size(), 4u);
  EXPECT_EQ(skill_state_name(g, 99), "");
  EXPECT_EQ(skill_state_name(g, kSharedA), "shared");
  EXPECT_EQ(skill_state_name(g, kSharedB), "shared");
}

TEST(SkillStates, ClearingUndoesAConversionAndTheThinkMode) {
  const GameData g = state_game();
  struct Case {
    const char* name;
    std::int32_t life, life_frac;
    std::int32_t want_life, want_frac;
  };
  const Case kCases[] = {
      {"half life keeps its proportion", 100, 3, 25, 3},
      {"full life stays full, deficit at least the saved one", 200, 3, 50, 10},
      {"a sliver of life keeps 1", 1, 0, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.stats.level = 9;
    m.stats.life = 200;
    m.max_life_frac = 0;
    m.life = c.life;
    m.life_frac = c.life_frac;
    m.saved_level = 3;
    m.saved_max_life = 50;
    m.saved_max_life_frac = 10;
    m.think_mode = 10;
    SkillEffect slot = monster_effect(kConversion, 1, 500, true);
    clear_skill_effect(g, m, slot);
    EXPECT_EQ(slot, (SkillEffect{-1, 0, 0, 0}));
    EXPECT_EQ(m.think_mode, 0);
    EXPECT_EQ(m.stats.level, 3);
    EXPECT_EQ(m.stats.life, 50);
    EXPECT_EQ(m.max_life_frac, 10);
    EXPECT_EQ(m.life, c.want_life);
    EXPECT_EQ(m.life_frac, c.want_frac);
    EXPECT_EQ(m.saved_level, 0);
    EXPECT_EQ(m.saved_max_life, 0);
  }
  // No conversion running, or another state: life and level stay.
  Monster m;
  m.stats.level = 9;
  m.think_mode = 10;
  SkillEffect slot = monster_effect(kConversion, 1, 500, false);
  clear_skill_effect(g, m, slot);
  EXPECT_EQ(m.stats.level, 9);
  EXPECT_EQ(m.think_mode, 10);
}

TEST(SkillStates, InflictedStatesTurnTargetableMonsters) {
  const GameData g = state_game();
  Monster m;
  m.class_id = 0;
  inflict_skill_state(g, m, kSharedA, 2, 900, 100);
  EXPECT_EQ(m.think_mode, 10);
  ASSERT_EQ(m.states.size(), 1u);
  EXPECT_TRUE(m.states[0].resets_think());
  m.think_mode = 0;
  inflict_skill_state(g, m, kSharedA, 1, 900, 100);  // refused: lower level
  EXPECT_EQ(m.think_mode, 0);
  Monster outside;
  outside.class_id = 7;  // no row: not targetable, the state still goes on
  inflict_skill_state(g, outside, kSharedA, 2, 900, 100);
  EXPECT_EQ(outside.think_mode, 0);
  EXPECT_EQ(outside.states.size(), 1u);
}

TEST(SkillStates, SlowKeepsTheMovementAmountOfARunningSlow) {
  const GameData g = state_game();
  Monster m;
  m.class_id = 0;
  slow_monster(g, m, 30, 1000);
  EXPECT_EQ(m.slow_amount, 30);
  EXPECT_EQ(m.slow_rate, 30);
  EXPECT_EQ(m.slowed_until, 31000u);
  slow_monster(g, m, 50, 20000);
  EXPECT_EQ(m.slow_amount, 30);
  EXPECT_EQ(m.slow_rate, 50);
  EXPECT_EQ(m.slowed_until, 50000u);
  slow_monster(g, m, 10, 50000);  // the slow has ended
  EXPECT_EQ(m.slow_amount, 10);
  for (const std::int32_t cls : {-1, 1, 2}) {  // none, npc, outside the rows
    Monster other;
    other.class_id = cls;
    slow_monster(g, other, 30, 1000);
    EXPECT_EQ(other.slowed_until, 0u) << cls;
  }
  GameData still = state_game();
  still.mon_stats[0].is_att = false;
  Monster idle;
  idle.class_id = 0;
  slow_monster(still, idle, 30, 1000);
  EXPECT_EQ(idle.slowed_until, 0u);
}

TEST(SkillStates, SlotsMapOntoTheMonsterFields) {
  Monster m;
  store_curse_slot(m, {4, 5, 600, 1});
  EXPECT_EQ(m.curse_skill, 4);
  EXPECT_EQ(m.curse_level, 5);
  EXPECT_EQ(m.curse_end, 600u);
  EXPECT_TRUE(m.curse_flag);
  store_extra_slot(m, 0, {7, 8, 900, 0});
  EXPECT_EQ(m.charge_skill, 7);
  EXPECT_EQ(m.charge_count, 8);
  EXPECT_EQ(m.charge_end, 900u);
  EXPECT_FALSE(m.charge_flag);
  store_extra_slot(m, 1, {9, 10, 1200, 1});
  EXPECT_EQ(m.timed_state, 9);
  EXPECT_EQ(m.timed_value, 10);
  EXPECT_EQ(m.timed_end, 1200u);
  EXPECT_EQ(m.timed_flags[0], 1);
  EXPECT_EQ(extra_slot(m, 1), (SkillEffect{9, 10, 1200, 1}));
  EXPECT_EQ(extra_slot(m, 0), (SkillEffect{7, 8, 900, 0}));
  const Monster fresh;
  EXPECT_EQ(curse_slot(fresh), (SkillEffect{-1, 0, 0, 0}));
  EXPECT_EQ(extra_slot(fresh, 0).skill, -1);
  EXPECT_EQ(extra_slot(fresh, 1).skill, -1);
  EXPECT_EQ(SkillEffect{}, (SkillEffect{-1, 0, 0, -1}));
  Monster cold;
  cold.chilled_until = 500;
  cold.cold_until = 900;
  EXPECT_EQ(cold.extend_cold(700), 900u);
  EXPECT_EQ(cold.chilled_until, 700u);
}

TEST(ColdEffect, ByDifficultyAndClass) {
  const GameData g = state_game();
  Monster m;
  m.class_id = 0;
  m.difficulty = 1;
  EXPECT_EQ(cold_effect(g, m), -40);
  m.difficulty = 7;  // held to 2
  EXPECT_EQ(cold_effect(g, m), 0);
  m.class_id = 9;
  EXPECT_EQ(cold_effect(g, m), 0);
}

}  // namespace
}  // namespace krv::game
