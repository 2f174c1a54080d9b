#include "game/monsters/anim_timing.hpp"

#include <gtest/gtest.h>

#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {
namespace {

ModeRateInput rate_input(std::int32_t kind) {
  ModeRateInput in;
  in.kind = kind;
  in.walk_rate = 256;
  in.run_rate = 512;
  return in;
}

TEST(MonsterModeValue, RatesByMode) {
  struct Case {
    const char* name;
    ModeRateInput in;
    std::int32_t rate;
  };
  const auto with = [](std::int32_t kind, auto&& change) {
    ModeRateInput in = rate_input(kind);
    change(in);
    return in;
  };
  const Case kCases[] = {
      {"walk at speed 75", rate_input(2), 192},
      {"run at speed 75", rate_input(15), 384},
      {"walk speed below 25 counts as 25", with(2, [](auto& in) { in.speed = 10; }), 64},
      {"walk bonus diminished with 150", with(2, [](auto& in) { in.walk_bonus = 150; }), 384},
      {"walk rate past the cap", with(2, [](auto& in) { in.walk_rate = 100000; }), 32767},
      {"negative walk rate gives 0", with(2, [](auto& in) { in.walk_rate = -256; }), 0},
      {"hit recovery at 0", rate_input(3), 128},
      {"hit recovery at 120", with(3, [](auto& in) { in.hit_recovery_bonus = 120; }), 281},
      // -120 stands as it is; the negative product wraps as unsigned and meets
      // the cap.
      {"hit recovery at -120", with(3, [](auto& in) { in.hit_recovery_bonus = -120; }), 32767},
      {"block without the flag", rate_input(6), 128},
      {"block with the flag", with(6, [](auto& in) { in.block_flag = true; }), 256},
      {"block is at least 1", with(6, [](auto& in) { in.cof_rate = 1; }), 1},
      {"cast at 0", rate_input(7), 256},
      {"cast capped at 175", with(7, [](auto& in) { in.cast_rate_bonus = 1000; }), 448},
      {"knock-back is the walk rate", with(13, [](auto& in) { in.walk_rate = 300; }), 300},
      {"knock-back capped", with(13, [](auto& in) { in.walk_rate = 40000; }), 32767},
      {"S1 of a low class walks", with(8, [](auto& in) { in.low_class = true; }), 192},
      {"S1 of a low NPC class animates",
       with(8,
            [](auto& in) {
              in.low_class = true;
              in.npc_class = true;
            }),
       256},
      {"S4 of a high class while charging walks", with(11, [](auto& in) { in.charging = true; }),
       192},
      {"SQ while charging walks", with(14, [](auto& in) { in.charging = true; }), 192},
      {"SQ of a low class animates", with(14, [](auto& in) { in.low_class = true; }), 256},
      {"A1 plain", rate_input(4), 256},
      {"A1 with bonus 60", with(4, [](auto& in) { in.attack_rate_bonus = 60; }), 358},
      {"A2 total clamped high", with(5, [](auto& in) { in.attack_rate_total = 300; }), 448},
      {"A1 total clamped low", with(4, [](auto& in) { in.attack_rate_total = -50; }), 38},
      {"S2 with the attack rate",
       with(9,
            [](auto& in) {
              in.skill_uses_attack_rate = true;
              in.attack_rate_total = 150;
            }),
       384},
      {"S2 without the attack rate", with(9, [](auto& in) { in.attack_rate_total = 150; }), 256},
      {"death is the COF rate", with(0, [](auto& in) { in.cof_rate = 200; }), 200},
      {"dead capped", with(12, [](auto& in) { in.cof_rate = 40000; }), 32767},
      {"stand with a slow total", with(1, [](auto& in) { in.anim_rate_total = 10; }), 38},
      {"attack product past the cap",
       with(4,
            [](auto& in) {
              in.cof_rate = 30000;
              in.attack_rate_total = 175;
            }),
       32767},
      {"stand plain", rate_input(1), 256},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(monster_mode_value(c.in), c.rate);
  }
}

TEST(MonsterSpeedBonus, Branches) {
  struct Case {
    const char* name;
    const char* mode;
    bool flag;
    std::int32_t attack_state;
    std::int32_t aura;
    std::int32_t anim_state;
    std::int32_t attack_total;  // property totals slot 0
    std::int32_t cast_total;    // slot 1
    std::int32_t bonus;
  };
  const Case kCases[] = {
      {"A1 plain", "A1", false, 0, 0, 0, 0, 0, 0},
      {"A1 capped at 75", "A1", false, 0, 0, 0, 1000, 0, 75},
      {"A2 floored at -85", "A2", false, -200, 0, 0, 0, 0, -85},
      {"A1 with -120 taken as it stands", "A1", false, 0, 0, 0, -120, 0, -85},
      {"A1 state and aura", "A1", false, 10, 15, 0, 0, 0, 25},
      {"S1 with the flag", "S1", true, 0, 0, 0, 60, 0, 40},
      {"SQ with the flag", "SQ", true, 20, 0, 0, 0, 0, 20},
      {"S1 without the flag", "S1", false, 20, 0, 30, 60, 0, 30},
      {"SC at -100 has no lower bound", "SC", false, 0, 0, 0, 0, -100, -600},
      {"SC at -500 meets the cap", "SC", false, 0, 0, 0, 0, -500, 75},
      {"SC at -120 as it stands", "SC", false, 0, 0, 0, 0, -120, -120},
      {"SC with the flag is still cast", "SC", true, 0, 0, 0, 0, 60, 40},
      {"NU capped at 75", "NU", false, 0, 0, 500, 0, 0, 75},
      {"GH floored", "GH", false, 0, 0, -1000, 0, 0, -85},
      {"unknown token", "XX", true, 50, 0, 10, 0, 0, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.state_attack_rate = c.attack_state;
    m.aura_attack_rate = c.aura;
    m.state_anim_rate = c.anim_state;
    m.property_totals[0] = c.attack_total;
    m.property_totals[1] = c.cast_total;
    EXPECT_EQ(speed_bonus(m, c.mode, c.flag), c.bonus);
  }
}

TEST(CofTimes, ActionAndHitRecovery) {
  struct Case {
    const char* name;
    CofInfo cof;
    std::uint32_t action_ms;
  };
  const auto cof = [](std::int32_t speed, std::int32_t frames, std::int32_t action,
                      std::int32_t default_speed, std::int32_t default_frames) {
    CofInfo info;
    info.anim_speed = speed;
    info.anim_frames = frames;
    info.action_frame = action;
    info.cof_speed = default_speed;
    info.cof_frames = default_frames;
    return info;
  };
  const Case kCases[] = {
      {"speed 256 without action frame: half the length", cof(256, 16, -1, 0, 0), 320},
      {"default speed with an action frame", cof(0, 0, 5, 128, 0), 400},
      {"no speed at all", cof(0, 0, 0, 0, 0), 0},
      {"no frames at all", cof(0, 0, -1, 0, 0), 5120},
      {"default frames", cof(256, 0, -1, 0, 10), 200},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(action_time(c.cof), c.action_ms);
  }

  struct RecoveryCase {
    const char* name;
    CofInfo cof;
    std::int32_t rate;
    std::int32_t ms;
  };
  const RecoveryCase kRecovery[] = {
      {"8 frames at 256", cof(256, 8, -1, 0, 0), 0, 640},
      {"rate 120", cof(256, 8, -1, 0, 0), 120, 320},
      // -120 is not diminished; the wrapped unsigned speed meets the cap.
      {"rate -120", cof(256, 8, -1, 0, 0), -120, 80},
      {"defaults", cof(0, 0, -1, 256, 8), 0, 640},
      {"no frames", cof(256, 0, -1, 0, 0), 0, 80},
      {"no speed", cof(0, 8, -1, 0, 0), 0, 40},
  };
  for (const RecoveryCase& c : kRecovery) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hit_recovery_time(c.cof, c.rate), c.ms);
  }
}

TEST(FrameCounts, LeftAndForSpeed) {
  struct Case {
    const char* name;
    std::int32_t frames;
    std::int32_t done;
    std::int32_t rate;
    std::int32_t left;
  };
  const Case kCases[] = {
      {"whole animation", 16, 0, 256, 16},
      {"nothing left", 16, 16, 256, 1},
      {"past the end", 4, 9, 256, 1},
      {"rounded up", 5, 0, 100, 13},
      {"one frame at a high rate", 1, 0, 300, 1},
      {"rate 0 counts as 1", 5, 0, 0, 1280},
      {"long animation does not overflow", 0x7FFFFFFF, 0, 1, 0x7FFFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rules::frames_left(c.frames, c.done, c.rate), c.left);
  }
  EXPECT_EQ(rules::frames_for_speed(0, 256, 0), 2);
  EXPECT_EQ(rules::frames_for_speed(8, 0, 0), 1);
  EXPECT_EQ(rules::frames_for_speed(1, 256, 0), 2);
  EXPECT_EQ(rules::frames_for_speed(0x7FFFFFFF, 2, 0), 0x7FFFFFFF);
  EXPECT_EQ(rules::speed_rate(256, 0), 128);
  EXPECT_EQ(rules::speed_rate(100000, 120), 32767);
}

// A game with no archives; the COF of each mode is set in its cache entry.
class ModeTimingTest : public ::testing::Test {
 protected:
  CofInfo& cof(std::string_view mode) {
    const CofInfo& cached = unit_cof(game, monster.graphics, mode);
    for (auto& [key, info] : game.cof_cache) {
      if (&info == &cached) return info;
    }
    throw std::logic_error("cached COF not found");
  }
  void set_cof(std::string_view mode, std::int32_t speed, std::int32_t frames,
               std::int32_t action) {
    CofInfo& info = cof(mode);
    info.anim_speed = speed;
    info.anim_frames = frames;
    info.action_frame = action;
    info.cof_speed = 0;
    info.cof_frames = 0;
  }

  GameData game;
  Monster monster;
};

TEST_F(ModeTimingTest, EndFrames) {
  set_cof("A1", 256, 16, -1);
  set_cof("NU", 0, 0, -1);
  EXPECT_EQ(mode_end_frame(game, monster, "A1", 100), 117u);
  // No speed and no frame count both count as 1.
  EXPECT_EQ(mode_end_frame(game, monster, "NU", 100), 357u);
  monster.state_attack_rate = 75;
  EXPECT_EQ(mode_end_frame(game, monster, "A1", 100), 110u);
  // The frame number wraps.
  EXPECT_EQ(mode_end_frame(game, monster, "A1", 0xFFFFFFFAu), 4u);
}

TEST_F(ModeTimingTest, ActionFrameDelays) {
  set_cof("A1", 256, 16, 8);
  set_cof("A2", 256, 16, -1);
  EXPECT_TRUE(mode_has_action_frame(game, monster, "A1"));
  EXPECT_FALSE(mode_has_action_frame(game, monster, "A2"));
  EXPECT_EQ(action_frame_delay(game, monster, "A1"), 320u);
  EXPECT_EQ(action_frame_delay(game, monster, "A2"), 320u);
  monster.state_attack_rate = 75;
  EXPECT_EQ(action_frame_delay(game, monster, "A2"), 182u);
  // Rate 175 / 100 of 256 is 448: ceil(8 * 256 / 448) = 5 frames.
  EXPECT_EQ(action_frame_delay(game, monster, "A1"), 200u);
}

TEST_F(ModeTimingTest, RatesOfARow) {
  game.mon_stats.resize(1);
  game.mon_stats[0].walk_anim_rate = 256;
  monster.class_id = 0;
  set_cof("WL", 0, 8, -1);
  EXPECT_EQ(cof_base_rate(game, monster, "WL"), 256);
  EXPECT_EQ(anim_rate(game, monster, "WL"), 192);
  EXPECT_EQ(mode_speed_bonus(game, monster, "WL"), -25);
  // A rate of 0 counts as 1.
  game.mon_stats[0].walk_anim_rate = 0;
  EXPECT_EQ(mode_speed_bonus(game, monster, "WL"), -99);
  // A class outside the table walks at rate 0.
  monster.class_id = 7;
  EXPECT_EQ(anim_rate(game, monster, "WL"), 0);
}

TEST_F(ModeTimingTest, NegativeTableSpeedDoesNotDivideByZero) {
  // The rate-driven bonus of a negative base speed is -100, the divisor 100 +
  // bonus is 0.
  set_cof("WL", -1000, 8, -1);
  EXPECT_EQ(mode_speed_bonus(game, monster, "WL"), -100);
  EXPECT_EQ(mode_end_frame(game, monster, "WL", 50), 51u);
  EXPECT_EQ(action_frame_delay(game, monster, "WL"), 0u);
}

TEST_F(ModeTimingTest, SkillWithAttackRate) {
  game.skills.rows.resize(3);
  game.skills.rows[2].id = 2;
  game.skills.rows[2].use_attack_rate = true;
  monster.skill = 2;
  monster.class_id = 500;
  monster.state_attack_rate = 50;
  set_cof("S1", 256, 16, -1);
  EXPECT_EQ(mode_speed_bonus(game, monster, "S1"), 50);
  EXPECT_EQ(anim_rate(game, monster, "S1"), 384);
  game.skills.rows[2].use_attack_rate = false;
  EXPECT_EQ(mode_speed_bonus(game, monster, "S1"), 0);
}

}  // namespace
}  // namespace krv::game
