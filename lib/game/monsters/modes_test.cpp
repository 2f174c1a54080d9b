#include "game/monsters/modes.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kDeathClass = 436;  // its own base class, which has trait 34
constexpr std::int32_t kHeldClass = 400;   // placed on monster line 345

// A game without archives whose monster's COFs are set by hand.
class SetModeTest : public ::testing::Test {
 protected:
  SetModeTest() {
    game.mon_stats.resize(kDeathClass + 1);
    game.mon_stats[kDeathClass].base_id = kDeathClass;
    game.mon_stats[kHeldClass].walk_anim_rate = 256;
    monster.rng = rules::Rng(12345);
    cof("A1", 256, 16, 8);
    cof("S1", 256, 16, 8);
    cof("GH", 256, 8, -1);
    cof("SC", 128, 10, -1);
    cof("DT", 256, 4, -1);
    cof("RN", 256, 1, -1);
  }
  void cof(std::string_view mode, std::int32_t speed, std::int32_t frames, std::int32_t action) {
    test::set_unit_cof(game, monster.graphics, mode, speed, frames, action);
  }

  GameData game;
  Monster monster;
};

TEST_F(SetModeTest, EndTicksByMode) {
  struct Case {
    const char* name;
    std::string_view mode;
    std::uint32_t end;
    bool moving;
  };
  const Case kCases[] = {
      {"stand", "NU", 0, false},
      {"walk", "WL", 0, true},
      {"dead", "DD", 0, false},
      // Without row rates the run plays at rate 1: a bonus of -99.
      {"run: 10240 / 256 x 1 x 100 / 1", "RN", 1000 + 4000, true},
      // 8 frames at speed 256 without a recovery bonus.
      {"hit recovery", "GH", 1000 + 640, false},
      {"attack: 40 x 16 x 100 / 100", "A1", 1000 + 640, false},
      {"cast: 80 x 10", "SC", 1000 + 800, false},
      {"S1 of an ordinary class", "S1", 1000 + 640, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    monster.mode_end_tick = 77;
    EXPECT_EQ(set_mode(game, monster, c.mode, 1000), c.end);
    EXPECT_EQ(monster.mode_end_tick, c.end);
    EXPECT_EQ(monster.mode, c.mode);
    EXPECT_EQ(monster.motion.moving, c.moving);
    EXPECT_EQ(monster.motion.mode_start_tick, 1000u);
    EXPECT_EQ(monster.pending_mode_a, -1);
    EXPECT_EQ(monster.mode_aux, 0);
    EXPECT_FALSE(monster.s1_hold);
  }
  // The attack rate shortens an attack: 40 x 16 x 100 / 175.
  monster.state_attack_rate = 75;
  EXPECT_EQ(set_mode(game, monster, "A1", 0), 365u);
  // The end tick wraps.
  monster.state_attack_rate = 0;
  EXPECT_EQ(set_mode(game, monster, "A1", 0xFFFFFF00u), 640u - 256u);
}

TEST_F(SetModeTest, SpeedBonusOfMinus100DividesByOne) {
  // A negative table speed makes the death animation's bonus -100.
  cof("DT", -99, 2, -1);
  ASSERT_EQ(mode_speed_bonus(game, monster, "DT"), -100);
  EXPECT_EQ(set_mode(game, monster, "DT", 5), 5u + 10240u * 2u * 100u);
}

TEST_F(SetModeTest, PreviousMode) {
  monster.mode = "A1";
  set_mode(game, monster, "NU", 0);
  EXPECT_EQ(monster.revive_mode, "A1");
  set_mode(game, monster, "NU", 0);
  EXPECT_EQ(monster.revive_mode, "A1");
  set_mode(game, monster, "WL", 0);
  EXPECT_EQ(monster.revive_mode, "A1");
  set_mode(game, monster, "GH", 0);
  EXPECT_EQ(monster.revive_mode, "WL");
  monster.revive_mode = "hit";
  set_mode(game, monster, "A1", 0);
  EXPECT_EQ(monster.revive_mode, "GH");
}

TEST_F(SetModeTest, ArmingDrawsOnlyForChanceRolls) {
  struct Case {
    const char* name;
    MonsterElement slot;
    std::string_view mode;
    bool rolls;  // the chance takes a draw
  };
  const Case kCases[] = {
      {"chance 100", {1, 100, 5, 9, 0, "A1"}, "A1", false},
      {"chance 50", {1, 50, 5, 9, 0, "A1"}, "A1", true},
      {"chance 0", {1, 0, 5, 9, 0, "A1"}, "A1", false},
      {"no element", {-1, 50, 5, 9, 0, "A1"}, "A1", false},
      {"other mode", {1, 50, 5, 9, 0, "A2"}, "A1", false},
      {"random element at 100", {-3, 100, 5, 9, 0, "S1"}, "S1", false},
      {"random element at 50", {-3, 50, 5, 9, 0, "SC"}, "SC", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t seed = 0; seed < 8; ++seed) {
      Monster m = monster;
      m.rng = rules::Rng(seed);
      m.stats.elem = {};
      m.stats.elem[1] = c.slot;
      m.elem_armed = {1, 1, 1};
      const rules::Rng start = m.rng;
      rules::Rng copy = start;
      bool want_armed = c.slot.kind != -1 && c.slot.type == c.mode && c.slot.chance >= 1;
      if (c.rolls) want_armed = copy.next() % 100 < 50u;
      const bool element_draw = want_armed && c.slot.kind == -3;
      const std::int32_t element =
          element_draw ? static_cast<std::int32_t>(copy.next() % 5) + 1 : 0;
      set_mode(game, m, c.mode, 0);
      EXPECT_EQ(m.rng, test::advanced(start, (c.rolls ? 1 : 0) + (element_draw ? 1 : 0)));
      EXPECT_EQ(m.attack_mode, c.mode);
      EXPECT_EQ(m.elem_armed[1], want_armed ? 1 : 0);
      EXPECT_EQ(m.elem_armed[0], 0);
      if (element_draw) {
        EXPECT_EQ(m.random_element, element);
      }
    }
  }
  // Other modes leave the arming alone.
  monster.elem_armed = {1, 0, 1};
  monster.stats.elem[0] = {1, 50, 1, 2, 0, "GH"};
  const rules::Rng start = monster.rng;
  set_mode(game, monster, "GH", 0);
  EXPECT_EQ(monster.rng, start);
  EXPECT_EQ(monster.elem_armed, (std::array<std::uint8_t, 3>{1, 0, 1}));
}

TEST_F(SetModeTest, DeathRollOnlyWhenEnteringDeath) {
  auto& aip = game.mon_stats[kDeathClass].difficulty[0].aip;
  aip[7] = 100;
  aip[0] = INT32_MAX;  // (aip1 x 10 + 1) x 40 wraps in unsigned 32 bits to -360
  struct Case {
    const char* name;
    std::int32_t class_id;
    std::int32_t side;
    std::string_view from;
    std::int32_t chance;
    int draws;
    std::uint32_t tick;
  };
  const Case kCases[] = {
      {"enters death", kDeathClass, 0, "NU", 100, 1, 640},
      {"roll fails: one draw all the same", kDeathClass, 0, "NU", 0, 1, 0},
      {"already dying", kDeathClass, 0, "DT", 100, 0, 9},
      {"not hostile", kDeathClass, 2, "NU", 100, 0, 9},
      {"no trait", 5, 0, "NU", 100, 0, 9},
      {"no class", -1, 0, "NU", 100, 0, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    aip[7] = c.chance;
    Monster m = monster;
    m.class_id = c.class_id;
    m.side = c.side;
    m.mode = c.from;
    m.death_effect_tick = 9;
    const rules::Rng start = m.rng;
    set_mode(game, m, "DT", 1000);
    EXPECT_EQ(m.rng, test::advanced(start, c.draws));
    EXPECT_EQ(m.death_effect_tick, c.tick);
  }
}

TEST_F(SetModeTest, HeldAttackOfALine345Class) {
  game.monster_classes.assign(348, 0);
  game.monster_classes[345] = kHeldClass;
  monster.class_id = kHeldClass;
  monster.last_action_tick = 10;
  monster.next_action_tick = 500;
  const std::int32_t r = anim_rate(game, monster, "S1");
  ASSERT_EQ(r, 192);  // the walk rule: 75 x 256 / 100
  // ceil(16 x 256 / 192) = 22 frames; the action at ceil(8 x 256 / 192) = 11 frames.
  EXPECT_EQ(set_mode(game, monster, "S1", 1000), 1000u + 22u * 40u);
  EXPECT_TRUE(monster.s1_hold);
  EXPECT_EQ(monster.s1_hold_until, 1000u + 440u);
  EXPECT_TRUE(monster.s1_started);
  EXPECT_EQ(monster.s1_start, 1000u);
  EXPECT_EQ(monster.rethink_tick, std::optional<std::uint32_t>(500));

  // The next mode clears the hold and the saved decision.
  monster.s1_count = 4;
  set_mode(game, monster, "NU", 2000);
  EXPECT_FALSE(monster.s1_hold);
  EXPECT_FALSE(monster.rethink_tick.has_value());

  // No saved decision once the last decision has caught up.
  monster.last_action_tick = 500;
  set_mode(game, monster, "S1", 3000);
  EXPECT_TRUE(monster.s1_hold);
  EXPECT_EQ(monster.s1_count, 0);
  EXPECT_FALSE(monster.rethink_tick.has_value());

  struct Case {
    const char* name;
    std::function<void(GameData&, Monster&)> change;
  };
  const Case kNotHeld[] = {
      {"a current skill", [](GameData&, Monster& m) { m.skill = 3; }},
      {"no action frame",
       [](GameData& g, Monster& m) { test::set_unit_cof(g, m.graphics, "S1", 256, 16, -1); }},
      {"no frames",
       [](GameData& g, Monster& m) { test::set_unit_cof(g, m.graphics, "S1", 256, 0, 8); }},
      {"a short class list", [](GameData& g, Monster&) { g.monster_classes.resize(347); }},
      {"another class", [](GameData&, Monster& m) { m.class_id = kHeldClass + 1; }},
  };
  for (const Case& c : kNotHeld) {
    SCOPED_TRACE(c.name);
    GameData g;
    g.mon_stats = game.mon_stats;
    g.monster_classes = game.monster_classes;
    Monster m = monster;
    test::set_unit_cof(g, m.graphics, "S1", 256, 16, 8);
    c.change(g, m);
    set_mode(g, m, "S1", 1000);
    EXPECT_FALSE(m.s1_hold);
  }
}

TEST_F(SetModeTest, HeldSecondAttackByAiName) {
  game.mon_stats[7].ai = "DerizOzizev";
  monster.class_id = 7;
  cof("A2", 256, 16, 8);
  // Rate 256: ceil(16 x 256 / 256) = 16 frames.
  EXPECT_EQ(set_mode(game, monster, "A2", 0), 640u);
  EXPECT_TRUE(monster.s1_hold);
  EXPECT_EQ(monster.s1_hold_until, 320u);
  set_mode(game, monster, "A1", 0);
  EXPECT_FALSE(monster.s1_hold);
}

TEST(MonsterQueries, LifeBusyActiveAndCorpse) {
  struct Life {
    std::int32_t amount, life, frac;
  };
  for (const Life& c : {Life{300, 2, 212}, Life{256, 1, 0}, Life{1, 1, 255}, Life{0, 0, 0},
                        Life{INT32_MAX, 8388608, 1}}) {
    Monster m;
    m.set_life(c.amount);
    EXPECT_EQ(m.life, c.life) << c.amount;
    EXPECT_EQ(m.life_frac, c.frac) << c.amount;
  }

  Monster m;
  EXPECT_FALSE(m.busy());
  m.busy_flags[2] = true;
  EXPECT_TRUE(m.busy());

  struct Active {
    const char* name;
    std::function<void(Monster&)> change;
  };
  const Active kInactive[] = {
      {"dead", [](Monster& x) { x.life = 0; }},
      {"removed", [](Monster& x) { x.removed = true; }},
      {"not selectable", [](Monster& x) { x.selectable = false; }},
      {"riding", [](Monster& x) { x.riding = true; }},
      {"leaping", [](Monster& x) { x.leaping = true; }},
      {"attached", [](Monster& x) { x.attached = true; }},
      {"hidden", [](Monster& x) { x.hidden_flag = true; }},
  };
  EXPECT_TRUE(Monster{}.is_active());
  for (const Active& c : kInactive) {
    Monster x;
    c.change(x);
    EXPECT_FALSE(x.is_active()) << c.name;
  }

  Monster corpse;
  corpse.life = 0;
  corpse.mode = "DD";
  EXPECT_TRUE(corpse.corpse_settled());
  EXPECT_TRUE(corpse.is_raisable_corpse());
  corpse.corpse_raised = true;
  EXPECT_FALSE(corpse.corpse_settled());
  corpse.corpse_raised = false;
  corpse.corpse_used = true;
  EXPECT_FALSE(corpse.corpse_settled());
  corpse.corpse_used = false;
  corpse.mode = "DT";
  EXPECT_FALSE(corpse.corpse_settled());
  corpse.mode = "DD";
  corpse.life = 5;
  EXPECT_FALSE(corpse.corpse_settled());
  corpse.removed = true;
  EXPECT_TRUE(corpse.corpse_settled());
}

}  // namespace
}  // namespace krv::game
