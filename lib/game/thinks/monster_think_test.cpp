// The decision of one monster per tick on a floor of rooms with hero foes.
#include "game/thinks/internal/monster_think.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/monsters/think_executor.hpp"
#include "game/monsters/walk_helpers.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"
#include "support/think_scene.hpp"

namespace krv::game {
namespace {

using test::advanced;
using test::ThinkScene;

constexpr std::uint32_t kTick = 1000;
constexpr std::int32_t kCls = test::kWalkerClass;

// A 20 x 20 tile floor of four rooms.
struct Scene : ThinkScene {
  explicit Scene(std::string_view ai = "Skeleton") : ThinkScene(20, 20, 10, ai) {}

  bool decide(Monster& m, std::uint32_t tick = kTick, std::vector<Monster>* born = nullptr) {
    return think(game, map.level, m, foes, rng, tick, 6, 9, crowd, monsters, nullptr, nullptr, born,
                 &state, 1, nullptr);
  }
  Monster& add(std::int32_t sx, std::int32_t sy, std::uint32_t seed = 3) {
    return test::add_scene_monster(*this, kCls, sx, sy, seed);
  }

  rules::Rng rng{17};
};

TEST(MonsterThink, NoThinkForTheAiRefusesBeforeAnything) {
  Scene s("NoSuchAi");
  s.foes.push_back(test::hero_foe_at(12, 12));
  s.monsters.reserve(2);
  Monster& m = s.add(10, 10);
  m.next_action_tick = 0;
  const Monster before = m;
  EXPECT_FALSE(s.decide(m));
  EXPECT_EQ(m, before);
  EXPECT_EQ(s.rng, rules::Rng(17));
  // The built-in modes decide without asking.
  m.think_mode = 10;
  EXPECT_TRUE(s.decide(m));
  EXPECT_EQ(m.last_action_tick, kTick);
}

TEST(MonsterThink, TheInputsCarryTheMonsterItsRowAndItsTarget) {
  Scene s;
  MonStatsRow& row = s.game.mon_stats[kCls];
  row.difficulty[0].aip = {1, 2, 3, 4, 5, 6, 7, 8};
  row.difficulty[0].aidel = 0;
  row.melee_rng = 1;
  row.velocity = 6;
  row.run = 9;
  row.skill = {"Bolt", "", "", "", "Nova", "", "", ""};
  row.miss_s1 = "orb";
  s.game.missiles["orb"].range = 9;
  s.game.skills.rows.resize(4);
  s.game.skills.rows[3].id = 3;
  s.game.skills.rows[3].param[0] = 5;
  s.game.skills.name_index["Bolt"] = 3;
  s.game.states["hexed"].curse = true;
  s.monsters.reserve(2);
  Monster& m = s.add(40, 40);
  m.life = 7;
  m.stats.life = 20;
  m.leader = 0;
  m.lay_until = kTick + 1;
  m.life_regen = 12;
  m.ai_var4 = 1;
  m.home_x = subtile_centre(40);
  m.home_y = subtile_centre(34);
  Monster& dying = s.add(45, 44);
  dying.mode = "DT";
  s.foes.push_back(test::hero_foe_at(42, 40));
  Foe& hero = s.foes.back();
  hero.life_percent = 40;
  hero.fighter.resist = {-150, 30, 25, 0};
  hero.state_names = {"calm", "hexed"};
  hero.max_life = 300;
  hero.max_mana = 120;

  Monster& own = s.monsters[0];
  const rules::ThinkIn in = think_inputs(s.game, s.map.level, own, s.foes, s.monsters, s.crowd,
                                         kTick, &s.foes.back(), 2, &s.state);
  EXPECT_EQ(in.aip, row.difficulty[0].aip);
  EXPECT_EQ(in.distance, 2);
  EXPECT_TRUE(in.in_reach);
  EXPECT_TRUE(in.in_reach_copy);
  EXPECT_EQ(in.life_percent, 35);
  EXPECT_EQ(in.life_percent_copy, 35);
  EXPECT_TRUE(in.has_skill1 && in.has_skill5);
  EXPECT_FALSE(in.has_skill2 || in.has_skill3 || in.has_skill4 || in.has_skill6 || in.has_skill7 ||
               in.has_skill8);
  EXPECT_EQ(in.ai_var1, &own.ai_var1);
  EXPECT_EQ(in.ai_var4, &own.ai_var4);
  EXPECT_TRUE(in.ai_var4_is_1);
  EXPECT_TRUE(in.is_leader);
  EXPECT_TRUE(in.dying_near);
  EXPECT_EQ(in.frame, static_cast<std::int32_t>(kTick / 40));
  EXPECT_EQ(in.home_distance, 6);
  EXPECT_EQ(in.target_dx, 2);
  EXPECT_EQ(in.target_dy, 0);
  EXPECT_EQ(in.own_x, 40);
  EXPECT_EQ(in.target_x, 42);
  EXPECT_EQ(in.target_life_percent, 40);
  EXPECT_EQ(in.target_fire_resist, -100);
  EXPECT_EQ(in.target_cold_resist, 25);
  EXPECT_TRUE(in.target_cursed);
  EXPECT_EQ(in.target_max_life, 300);
  EXPECT_EQ(in.target_max_mana, 120);
  EXPECT_TRUE(in.laying);
  EXPECT_EQ(in.velocity, 6);
  EXPECT_EQ(in.run, 9);
  EXPECT_EQ(in.aidel, 15);  // 0 stands for 15
  EXPECT_EQ(in.life_regen, 12);
  EXPECT_FALSE(in.armed);
  EXPECT_TRUE(in.mode_nu);
  EXPECT_FALSE(in.dying);
  EXPECT_FALSE(in.town);
  EXPECT_EQ(in.missile_range, 9);
  EXPECT_TRUE(in.foe_near);
  EXPECT_TRUE(in.path_clear);
  EXPECT_TRUE(in.clear_line);
  EXPECT_TRUE(in.has_real_target);
  EXPECT_EQ(in.skill1_param, 5);
  EXPECT_TRUE(in.has_second_unit);
  EXPECT_TRUE(in.room_spot().has_value());

  // Far, unhurt, without a target: the target inputs keep their defaults.
  own.life = 20;
  own.leader = -1;
  dying.mode = "NU";
  const rules::ThinkIn alone = think_inputs(s.game, s.map.level, own, s.foes, s.monsters, s.crowd,
                                            kTick, nullptr, 0, &s.state);
  EXPECT_FALSE(alone.in_reach);
  EXPECT_FALSE(alone.has_real_target);
  EXPECT_EQ(alone.life_percent, 100);
  EXPECT_FALSE(alone.is_leader);
  EXPECT_FALSE(alone.dying_near);
  EXPECT_EQ(alone.target_life_percent, 100);
  EXPECT_FALSE(alone.target_cursed);
  EXPECT_EQ(alone.target_max_life, 0);
}

TEST(MonsterThink, AMeleeWalkerWithNoWayAndNoNearerFoeWandersWithFourDraws) {
  Scene s;
  s.game.mon_stats[kCls].is_melee = true;
  s.game.level_monsters.resize(1);
  s.game.level_monsters[0].mon_spc_walk = 5;
  // The monster stands walled in on its sub-tile; the hero is 30 sub-tiles off.
  const std::int32_t width = s.map.level.width() * 5;
  for (std::int32_t y = 39; y <= 41; ++y) {
    for (std::int32_t x = 39; x <= 41; ++x) {
      if (x != 40 || y != 40) {
        s.map.level.collision[static_cast<std::size_t>(y * width + x)] = test::kAsciiWall;
      }
    }
  }
  s.foes.push_back(test::hero_foe_at(70, 40));
  s.monsters.reserve(1);
  Monster& m = s.add(40, 40);
  m.next_action_tick = kTick;
  const rules::Rng fight = s.rng;
  const rules::Rng expect = test::advanced(m.rng, 4);
  EXPECT_TRUE(s.decide(m));
  EXPECT_EQ(m.rng, expect);
  EXPECT_EQ(s.rng, fight);
  // Within the walker's MonSpcWalk the think decides instead: it takes its own draws.
  Scene near;
  near.game.mon_stats[kCls].is_melee = true;
  near.game.level_monsters.resize(1);
  near.game.level_monsters[0].mon_spc_walk = 50;
  near.foes.push_back(test::hero_foe_at(70, 40));
  near.monsters.reserve(1);
  Monster& n = near.add(40, 40);
  n.next_action_tick = kTick;
  const rules::Rng own = n.rng;
  EXPECT_TRUE(near.decide(n));
  EXPECT_NE(n.rng, test::advanced(own, 4));
}

TEST(MonsterThink, AWalkThatStillStepsNeedsNoDecision) {
  Scene s;
  s.monsters.reserve(1);
  Monster& m = s.add(10, 10);
  ASSERT_TRUE(plan_walk_path(s.map.level, m, 40, 10, false, &s.crowd));
  m.mode = "WL";
  m.walk_to_point = true;
  m.next_action_tick = 0;
  m.last_action_tick = 7;
  EXPECT_TRUE(s.decide(m));
  EXPECT_EQ(m.last_action_tick, 7u);
  EXPECT_EQ(m.mode, "WL");
}

TEST(MonsterThink, AWalkEndsInItsPendingAttackOnlyWithinReach) {
  struct Case {
    const char* name;
    float gap;
    bool attacks;
  };
  const Case cases[] = {{"1.4 tiles", 1.4f, true}, {"1.41 tiles", 1.41f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.monsters.reserve(1);
    Monster& m = s.add(20, 20);
    Foe hero = test::hero_foe_at(20, 20);
    hero.x = from_subtile_fixed(m.motion.x) + c.gap;
    s.foes.push_back(hero);
    m.mode = "WL";
    m.action_foe = 0;
    m.pending_attack = 0;
    m.next_action_tick = 50000;
    EXPECT_TRUE(s.decide(m));
    EXPECT_EQ(m.pending_attack, -1);
    EXPECT_EQ(m.mode == "A1", c.attacks);
    // An ended walk decides at once, unless its attack started.
    EXPECT_EQ(m.last_action_tick, c.attacks ? 0u : kTick);
  }
}

TEST(MonsterThink, FirstSightStandsOnceAndNotForPets) {
  struct Case {
    const char* name;
    bool pet;
    bool stands;
  };
  const Case cases[] = {{"a hero", false, true}, {"a pet", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.monsters.reserve(1);
    Monster& m = s.add(20, 20);
    m.rank = MonsterRank::kUnique;
    Foe hero = test::hero_foe_at(39, 20);
    hero.pet = c.pet;
    s.foes.push_back(hero);
    EXPECT_TRUE(s.decide(m));
    EXPECT_EQ(m.first_sight, c.stands);
    EXPECT_EQ(m.first_sight_sound, c.stands);
    if (c.stands) {
      EXPECT_EQ(m.next_action_tick, kTick + 800);
      EXPECT_EQ(m.mode, "NU");
      // At the next decision it goes on.
      EXPECT_TRUE(s.decide(m, kTick + 800));
      EXPECT_NE(m.next_action_tick, kTick + 1600);
    }
  }
}

TEST(MonsterThink, BurrowersWithoutTargetOnlyMoveTheirDecision) {
  Scene s("SandMaggot");
  s.monsters.reserve(1);
  Monster& m = s.add(20, 20);
  const rules::Rng own = m.rng;
  EXPECT_TRUE(s.decide(m));
  EXPECT_EQ(m.next_action_tick, kTick + 800);
  EXPECT_EQ(m.mode, "NU");
  EXPECT_EQ(m.rng, own);

  // "FrogDemon" goes on after the wait: its own think then schedules the decision.
  Scene f("FrogDemon");
  f.monsters.reserve(1);
  Monster& frog = f.add(20, 20);
  EXPECT_TRUE(f.decide(frog));
  EXPECT_NE(frog.next_action_tick, kTick + 800);
  EXPECT_EQ(frog.mode, "NU");
}

TEST(MonsterThink, WanderAfterAHitTakesFourDraws) {
  Scene s;
  s.monsters.reserve(1);
  Monster& m = s.add(20, 20);
  m.revive_mode = "GH";
  const rules::Rng own = m.rng;
  EXPECT_TRUE(s.decide(m));
  EXPECT_EQ(m.rng, advanced(own, 4));
  EXPECT_EQ(m.mode, "WL");
}

TEST(MonsterThink, MinionWalksBackToItsLeaderWithFourDraws) {
  Scene s;
  for (auto& row : s.game.mon_stats) row.m_wl = true;
  s.monsters.reserve(2);
  Monster& leader = s.add(80, 80, 5);
  leader.rank = MonsterRank::kUnique;
  Monster& minion = s.add(20, 20, 6);
  minion.rank = MonsterRank::kMinion;
  minion.leader = 0;
  const rules::Rng own = minion.rng;
  EXPECT_TRUE(s.decide(minion));
  EXPECT_EQ(minion.rng, advanced(own, 4));
  EXPECT_EQ(minion.mode, "WL");
  EXPECT_FALSE(minion.leader_lost);

  // A dead leader is given up without a draw.
  s.monsters[0].life = 0;
  Monster& lost = s.monsters[1];
  lost.mode = "NU";
  lost.path.clear();
  lost.next_action_tick = 0;
  const rules::Rng again = lost.rng;
  s.decide(lost, kTick + 40);
  EXPECT_TRUE(lost.leader_lost);
  EXPECT_EQ(lost.rng, again);
}

TEST(MonsterThink, SpecialThinkEffectsSwitchTheThinkMode) {
  struct Case {
    std::string_view ai;
    std::int32_t var3_after;
  };
  // SandMaggot keeps AI variable 3 across the switch, FrogDemon does not.
  const Case cases[] = {{"SandMaggot", 5}, {"FrogDemon", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ai);
    Scene s(c.ai);
    s.foes.push_back(test::hero_foe_at(25, 20));
    s.monsters.reserve(1);
    Monster& m = s.add(20, 20);
    m.special_think = true;
    m.think_mode = 13;
    m.ai_var3 = 5;
    m.first_sight = true;
    EXPECT_TRUE(s.decide(m));
    EXPECT_EQ(m.think_mode, 0);
    EXPECT_EQ(m.ai_var3, c.var3_after);
  }
}

TEST(MonsterThink, FrogDemonBurrowsThroughItsEffect) {
  Scene s("FrogDemon");
  s.game.mon_stats[kCls].skill[0] = "Leap";
  s.foes.push_back(test::hero_foe_at(25, 20));
  s.monsters.reserve(1);
  Monster& m = s.add(20, 20);
  m.special_think = true;
  m.ai_var3 = 2;
  s.decide(m);
  EXPECT_TRUE(m.burrowed);
  EXPECT_EQ(m.motion.shape.shape_kind, 5);
  EXPECT_EQ(m.motion.shape.collision_mask, 0);
  EXPECT_EQ(m.ai_var3, 1);
}

// Each effect kind once on a fresh scene of three monsters, the first deciding; the second is
// led by it and alive, the third dead.
TEST(ApplyThinkEffects, EachKindOnce) {
  struct Case {
    const char* name;
    rules::ThinkEffect effect;
    std::function<void(Scene&)> check;
  };
  // clang-format off
  const Case cases[] = {
      {"flag bit 0 set", {0, 90, 1}, [](Scene& s) { EXPECT_EQ(s.monsters[0].flag_bits, 1); }},
      {"flag bit 1 set", {0, 91, 5}, [](Scene& s) { EXPECT_EQ(s.monsters[0].flag_bits, 2); }},
      {"timed skill off", {0, 12, 0}, [](Scene& s) { EXPECT_FALSE(s.monsters[0].timed_skill_on); }},
      {"overlay", {1, 7, 0},
       [](Scene& s) {
         EXPECT_EQ(s.monsters[0].overlays, (std::vector<rules::RunningOverlay>{{7, kTick}}));
       }},
      {"life regeneration", {2, 74, 33}, [](Scene& s) { EXPECT_EQ(s.monsters[0].life_regen, 33); }},
      {"call the led", {3, 1, 0},
       [](Scene& s) {
         EXPECT_EQ(s.monsters[1].ai_var4, 1);
         EXPECT_EQ(s.monsters[2].ai_var4, 0);
         EXPECT_EQ(s.monsters[0].ai_var4, 9);
       }},
      {"call with a picked unit", {3, 14, 0},
       [](Scene& s) {
         EXPECT_EQ(s.monsters[1].ai_var4, 14);
         EXPECT_EQ(s.monsters[1].call_unit_id, 1u);  // the id of the monster in slot picked2
       }},
      {"other call values do nothing", {3, 8, 0},
       [](Scene& s) { EXPECT_EQ(s.monsters[1].ai_var4, 0); }},
      {"clear the call", {4, 0, 0}, [](Scene& s) { EXPECT_EQ(s.monsters[0].ai_var4, 0); }},
      {"arm Skill2", {6, 1, 0},
       [](Scene& s) {
         EXPECT_EQ(s.monsters[0].armed_skill, 3);
         EXPECT_EQ(s.monsters[0].armed_skill_level, 1);
       }},
      {"arm outside the slots", {6, 8, 0},
       [](Scene& s) { EXPECT_EQ(s.monsters[0].armed_skill, -1); }},
      {"surface", {7, 0, 0},
       [](Scene& s) {
         const Monster& m = s.monsters[0];
         EXPECT_FALSE(m.burrowed);
         EXPECT_EQ(m.motion.shape.shape_kind, 1);
         EXPECT_EQ(m.motion.shape.collision_mask, 0x3C01);
         EXPECT_EQ(subtile_of_fixed(m.motion.x), 20);
         EXPECT_EQ(subtile_of_fixed(m.motion.y), 20);
       }},
      {"burrow", {8, 0, 0},
       [](Scene& s) {
         EXPECT_TRUE(s.monsters[0].burrowed);
         EXPECT_EQ(s.monsters[0].motion.shape.collision_mask, 0);
       }},
      {"think mode keeping AI variable 3", {9, 10, 1},
       [](Scene& s) {
         EXPECT_EQ(s.monsters[0].think_mode, 10);
         EXPECT_EQ(s.monsters[0].ai_var3, 6);
       }},
      {"unlock", {10, 0, 0}, [](Scene& s) { EXPECT_EQ(s.monsters[0].locked_target, 0); }},
      {"list position 1, variable 1", {11, 5, 44},
       [](Scene& s) { EXPECT_EQ(s.monsters[2].ai_var1, 44); }},
      {"list position 1, variable 3", {11, 7, 45},
       [](Scene& s) { EXPECT_EQ(s.monsters[2].ai_var3, 45); }},
      {"list position out of range", {11, 8, 46},
       [](Scene& s) { EXPECT_EQ(s.monsters[1].ai_var3, 0); }},
      {"mark the target", {12, 0, 5}, [](Scene& s) { EXPECT_EQ(s.foes[0].mark, 5); }},
      {"mummy", {13, 0, 0}, [](Scene& s) { EXPECT_TRUE(s.monsters[0].mummy_flag); }},
      {"anchor", {14, 3, 4},
       [](Scene& s) {
         EXPECT_TRUE(s.monsters[0].anchor_set);
         EXPECT_EQ(s.monsters[0].anchor_x, 3);
         EXPECT_EQ(s.monsters[0].anchor_y, 4);
       }},
      {"tag", {15, 0, 0}, [](Scene& s) { EXPECT_EQ(s.monsters[2].ai_var1, 0); }},
      {"unknown kinds", {19, -1, 0}, [](Scene&) {}},
      {"kind 20", {20, 0, 0}, [](Scene&) {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.game.mon_stats[kCls].skill[1] = "Bolt";
    s.game.skills.rows.resize(4);
    s.game.skills.rows[3].id = 3;
    s.game.skills.name_index["Bolt"] = 3;
    s.foes.push_back(test::hero_foe_at(30, 20));
    s.monsters.reserve(3);
    Monster& m = s.add(20, 20);
    m.leader = 0;
    m.ai_var4 = 9;
    m.ai_var3 = 6;
    m.locked_target = 1;
    m.timed_skill_on = true;
    s.add(30, 30).leader = 0;
    Monster& dead = s.add(40, 40);
    dead.leader = 0;
    dead.life = 0;
    dead.id = 7;
    const std::vector<std::int32_t> list = {1, 2};
    EffectScope scope;
    scope.monsters = s.monsters;
    scope.foes = s.foes;
    scope.target = &s.foes[0];
    scope.picked2 = 1;
    scope.tag_unit = c.effect.kind == 15 ? 2 : -1;
    scope.unit_list = &list;
    const Monster before = s.monsters[1];
    const std::vector<rules::ThinkEffect> effects = {c.effect};
    EXPECT_EQ(apply_think_effects(s.game, s.map.level, s.monsters[0], effects, scope, kTick), 0);
    c.check(s);
    if (c.effect.kind >= 19) {
      EXPECT_EQ(s.monsters[1], before);
    }
  }
}

TEST(ApplyThinkEffects, HoldsAndCloneSummons) {
  Scene s;
  s.monsters.reserve(2);
  Monster& m = s.add(20, 20);
  EffectScope scope;
  scope.monsters = s.monsters;
  std::vector<Monster> born;
  rules::Rng summon(3);
  scope.new_monsters = &born;
  scope.summon_rng = &summon;
  const std::vector<rules::ThinkEffect> hold = {{18, 4, 0}};
  EXPECT_EQ(apply_think_effects(s.game, s.map.level, m, hold, scope, kTick), 4);
  const std::vector<rules::ThinkEffect> clone = {{17, 0, 0}};
  // No class "rovoclone": nothing is made.
  EXPECT_EQ(apply_think_effects(s.game, s.map.level, m, clone, scope, kTick), 0);
  EXPECT_TRUE(born.empty());
  s.game.mon_stats_ids["rovoclone"] = kCls;
  apply_think_effects(s.game, s.map.level, m, clone, scope, kTick);
  ASSERT_EQ(born.size(), 1u);
  EXPECT_EQ(born[0].next_action_tick, kTick + 600);
  EXPECT_EQ(m.ai_var2, 1);
  // A live clone already stands: nothing more.
  s.game.mon_stats[kCls].ai = "RovoCrabClone";
  Monster& other = s.add(30, 30);
  scope.monsters = s.monsters;
  (void)other;
  apply_think_effects(s.game, s.map.level, s.monsters[0], clone, scope, kTick);
  EXPECT_EQ(born.size(), 1u);
  EXPECT_EQ(s.monsters[0].ai_var2, 1);
}

TEST(ApplyThinkDelays, ScheduleCasesAtTick1000) {
  struct Case {
    const char* name;
    std::int32_t wait;
    std::int32_t wait_max;
    std::uint32_t next;
    std::uint32_t last;
    std::uint32_t expected;
    bool cleared;
  };
  const Case cases[] = {
      {"wait 3", 3, 0, 5000, 900, 1120, true},
      {"at most 3, scheduled later", 0, 3, 1200, 900, 1120, true},
      {"at most 3, scheduled at 1120", 0, 3, 1120, 900, 1120, true},
      {"at most 3, scheduled between", 0, 3, 1100, 900, 1100, false},
      {"at most 3, not after the last decision", 0, 3, 800, 900, 1120, true},
      {"neither", 0, 0, 1100, 900, 1100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.next_action_tick = c.next;
    m.last_action_tick = c.last;
    m.rethink_tick = 5u;
    rules::Think t;
    t.wait = c.wait;
    t.wait_max = c.wait_max;
    apply_think_delays(m, t, 1000);
    EXPECT_EQ(m.next_action_tick, c.expected);
    EXPECT_EQ(m.rethink_tick.has_value(), !c.cleared);
  }
}

// Seeds 0-999 in blocks of 100, so that the blocks run side by side.
class MonsterThinkSeeds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(MonsterThinkSeeds, BuiltInModesRepeatDrawForDraw) {
  const auto run = [](std::uint32_t seed) {
    auto s = std::make_unique<Scene>();
    s->rng = rules::Rng(seed);
    s->foes.push_back(test::hero_foe_at(30, 30));
    s->foes.push_back(test::hero_foe_at(70, 20));
    s->monsters.reserve(30);
    for (std::int32_t i = 0; i < 30; ++i) {
      // Two rooms' worth: the first 15 in the top-left room, the rest in the top-right one.
      const std::int32_t x = (i < 15 ? 5 : 55) + (i % 5) * 8;
      const std::int32_t y = 5 + ((i % 15) / 5) * 12;
      Monster& m = s->add(x, y, seed * 31u + static_cast<std::uint32_t>(i));
      m.think_mode = i % 3 == 0 ? 11 : 10;
    }
    for (std::uint32_t t = 0; t < 200; ++t) {
      for (Monster& m : s->monsters) s->decide(m, 1000 + t * 40);
    }
    return s;
  };
#ifdef __SANITIZE_ADDRESS__
  constexpr std::uint32_t kSeedStep = 10;  // the sanitizer build runs ten times slower
#else
  constexpr std::uint32_t kSeedStep = 1;
#endif
  const std::uint32_t first = GetParam();
  for (std::uint32_t seed = first; seed < first + 100; seed += kSeedStep) {
    const auto a = run(seed);
    const auto b = run(seed);
    ASSERT_EQ(a->monsters, b->monsters) << "seed " << seed;
    ASSERT_EQ(a->rng, b->rng) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, MonsterThinkSeeds, testing::Range(0u, 1000u, 100u));

}  // namespace
}  // namespace krv::game
