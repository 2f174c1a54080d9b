// Think modes, wait rolls and the start of a skill attack.
#include "game/monsters/think_mode.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

Monster with_ai_vars(std::int32_t think_mode, bool wait_flag) {
  Monster m;
  m.class_id = test::kPlainClass;
  m.think_mode = think_mode;
  m.wait_flag = wait_flag;
  m.ai_var1 = 1;
  m.ai_var2 = 2;
  m.ai_var3 = 3;
  m.ai_var4 = 4;
  return m;
}

TEST(ThinkMode, PatientAis) {
  const struct {
    std::string_view name;
    bool patient;
  } cases[] = {{"SandMaggot", true}, {"BatDemon", true},    {"FetishShaman", true},
               {"FrogDemon", true},  {"Korvan", true},      {"RovoCrabClone", true},
               {"Zombie", false},    {"sandmaggot", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_patient_ai(c.name), c.patient) << c.name;
}

TEST(ThinkMode, PatientAiKeepsModeZeroOnceThenResets) {
  // clang-format off
  const struct {
    std::string_view ai;
    std::int32_t from;
    bool wait_flag;
    std::int32_t to;
    bool only_flag;
  } cases[] = {
      {"SandMaggot", 0, false, 0, true},   // first request only marks the wait
      {"SandMaggot", 0, true, 0, false},   // the second resets
      {"SandMaggot", 10, false, 0, false}, // leaving another mode resets at once
      {"SandMaggot", 0, false, 11, false}, // asking for another mode resets
      {"UberRovo", 0, false, 0, true},     // special boss AIs wait too
      {"Zombie", 0, false, 0, false},      // a plain AI always resets
  };
  // clang-format on
  for (const auto& c : cases) {
    GameData game = test::make_monster_game();
    game.mon_stats[test::kPlainClass].ai = std::string(c.ai);
    Monster m = with_ai_vars(c.from, c.wait_flag);
    set_think_mode(game, m, c.to);
    if (c.only_flag) {
      EXPECT_EQ(m.think_mode, c.from) << c.ai;
      EXPECT_TRUE(m.wait_flag) << c.ai;
      EXPECT_EQ(m.ai_var1 + m.ai_var2 + m.ai_var3 + m.ai_var4, 10) << c.ai;
    } else {
      EXPECT_EQ(m.think_mode, c.to) << c.ai;
      EXPECT_FALSE(m.wait_flag) << c.ai;
      EXPECT_EQ(m.ai_var1, 0) << c.ai;
      EXPECT_EQ(m.ai_var2, 0) << c.ai;
      EXPECT_EQ(m.ai_var3, 0) << c.ai;
      EXPECT_EQ(m.ai_var4, 0) << c.ai;
    }
  }
}

TEST(ThinkMode, ClassOutsideTheRowsIsNotPatient) {
  const GameData game = test::make_monster_game();
  Monster m = with_ai_vars(0, false);
  m.class_id = 100000;
  set_think_mode(game, m, 0);
  EXPECT_FALSE(m.wait_flag);
  EXPECT_EQ(m.ai_var4, 0);
}

TEST(ThinkMode, WaitRollDrawPins) {
  const rules::Rng seed(12345);
  {
    rules::Rng rng = seed;
    EXPECT_EQ(roll_wait_frames(true, false, 100, 3, rng), WaitRoll{});
    EXPECT_EQ(roll_wait_frames(false, true, 100, 3, rng), WaitRoll{});
    EXPECT_EQ(rng, seed);  // a set flag draws nothing
  }
  rules::Rng probe = seed;
  const std::uint32_t draw = probe.next() % 100u;
  const struct {
    std::int32_t percent;
    bool waits;
  } cases[] = {{static_cast<std::int32_t>(draw) + 1, true},
               {static_cast<std::int32_t>(draw), false},
               {0, false},
               {-5, false}};
  for (const auto& c : cases) {
    rules::Rng rng = seed;
    const WaitRoll r = roll_wait_frames(false, false, c.percent, 3, rng);
    EXPECT_TRUE(r.rolled);
    EXPECT_EQ(r.frames, c.waits ? std::optional<std::int32_t>(31) : std::nullopt) << c.percent;
    EXPECT_EQ(rng, test::advanced(seed, 1));
  }
  rules::Rng rng = seed;
  // A huge count wraps in 32 bits as the game's words do, without a signed overflow.
  EXPECT_EQ(roll_wait_frames(false, false, 100, 2147483647, rng).frames,
            static_cast<std::int32_t>(2147483647u * 10u + 1u));
}

TEST(ThinkMode, RevivesInHitMode) {
  Monster m;
  for (const std::string_view mode : {"GH", "hit"}) {
    m.revive_mode = mode;
    EXPECT_TRUE(m.revives_in_hit_mode()) << mode;
  }
  for (const std::string_view mode : {"NU", "A1", "gh", ""}) {
    m.revive_mode = mode;
    EXPECT_FALSE(m.revives_in_hit_mode()) << mode;
  }
}

struct AttackStart : testing::Test {
  AttackStart() {
    m.class_id = test::kPlainClass;
    m.rng = rules::Rng(77);
    m.action_done = true;
    m.skill_flag = true;
    m.seq_event_done = true;
    m.seq_event = 5;
    m.spray_step = 4;
  }
  GameData game = test::make_monster_game();
  Monster m;
};

TEST_F(AttackStart, SetsTheAttackFieldsAndFacesThePoint) {
  start_skill_attack(game, m, {2.1f, 3.9f}, 12, 800);
  EXPECT_EQ(m.mode, "A1");
  EXPECT_EQ(m.skill, 12);
  EXPECT_EQ(m.motion.mode_start_tick, 800u);
  EXPECT_FALSE(m.action_done);
  EXPECT_FALSE(m.skill_flag);
  EXPECT_FALSE(m.seq_event_done);
  EXPECT_EQ(m.seq_event, 0);
  EXPECT_EQ(m.spray_step, 0);
  EXPECT_EQ(m.skill_target_x, 10);
  EXPECT_EQ(m.skill_target_y, 19);
  Motion faced;
  faced.face(10, 19);
  EXPECT_EQ(m.motion.wanted_facing, faced.wanted_facing);
}

TEST_F(AttackStart, TwoNamedClassesStrikeWithA2) {
  for (const std::size_t line : {std::size_t{211}, std::size_t{73}}) {
    GameData g = test::make_monster_game();
    g.monster_classes.assign(300, 9999);
    g.monster_classes[line] = test::kPlainClass;
    Monster a = m;
    start_skill_attack(g, a, {1.0f, 1.0f}, -1, 40);
    EXPECT_EQ(a.mode, "A2") << line;
  }
  game.monster_classes.assign(72, test::kPlainClass);  // both lines outside the table
  start_skill_attack(game, m, {1.0f, 1.0f}, -1, 40);
  EXPECT_EQ(m.mode, "A1");
}

TEST_F(AttackStart, OnlyAUniqueWithModTwentySevenDrawsTheElement) {
  // The plain class arms no element slot for "A1", so only the element roll can draw.
  for (auto& e : m.stats.elem) e = MonsterElement{};
  const rules::Rng seed = m.rng;
  Monster plain = m;
  start_skill_attack(game, plain, {1.0f, 1.0f}, -1, 40);
  EXPECT_EQ(plain.rng, seed);

  Monster unique = m;
  unique.rank = MonsterRank::kUnique;
  unique.mods = {27};
  start_skill_attack(game, unique, {1.0f, 1.0f}, -1, 40);
  EXPECT_EQ(unique.rng, test::advanced(seed, 1));
  EXPECT_TRUE(unique.elem_attack_set);
  EXPECT_EQ(unique.stats.elem[2].type, "A1");

  game.mon_levels.clear();
  Monster no_table = unique;
  no_table.rng = seed;
  start_skill_attack(game, no_table, {1.0f, 1.0f}, -1, 40);
  EXPECT_EQ(no_table.rng, seed);
}

}  // namespace
}  // namespace krv::game
