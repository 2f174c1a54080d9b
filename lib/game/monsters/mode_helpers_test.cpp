#include "game/monsters/mode_helpers.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"

namespace krv::game {
namespace {

TEST(ModeIndex, Tokens) {
  struct Case {
    const char* token;
    std::int32_t index;
  };
  const Case kCases[] = {{"DT", 0},  {"NU", 1}, {"GH", 3}, {"SC", 7}, {"S4", 11}, {"SQ", 14},
                         {"RN", 15}, {"XX", 1}, {"", 1},   {"A", 1},  {"a1", 1},  {"A1 ", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(mode_index(c.token), c.index);
  }
}

TEST(ModeRunsByRate, ByModeClassAndCharge) {
  GameData game;
  game.monster_is_npc = {false, true};
  game.monster_is_npc.resize(500, false);
  game.monster_is_npc[450] = true;
  struct Case {
    const char* name;
    std::int32_t class_id;
    std::int32_t charge_state;
    const char* mode;
    bool by_rate;
  };
  const Case kCases[] = {
      {"walk", 0, 0, "WL", true},
      {"death of an NPC", 1, 0, "DT", true},
      {"block", 0, 0, "BL", true},
      {"dead", 0, 0, "DD", true},
      {"knock-back", 0, 0, "KB", true},
      {"run", 0, 0, "RN", true},
      {"stand", 0, 0, "NU", false},
      {"attack", 0, 0, "A1", false},
      {"cast", 0, 0, "SC", false},
      {"hit", 0, 0, "GH", false},
      {"S1 of a low class", 409, 0, "S1", true},
      {"S2 of a low NPC class", 1, 2, "S2", false},
      {"S3 of a high class", 410, 1, "S3", false},
      {"S4 of a charging high class", 410, 2, "S4", true},
      {"S1 of a charging high NPC class", 450, 3, "S1", false},
      {"S1 of no class", -1, 0, "S1", false},
      {"SQ of a low class", 0, 0, "SQ", false},
      {"SQ while charging", 0, 2, "SQ", true},
      {"SQ of a charging NPC", 1, 2, "SQ", false},
      {"unknown token", 0, 0, "ZZ", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.class_id = c.class_id;
    m.charge_state = c.charge_state;
    EXPECT_EQ(mode_runs_by_rate(game, m, c.mode), c.by_rate);
  }
}

TEST(IsNpcClass, FlagsInsideTheTable) {
  GameData game;
  game.monster_is_npc = {false, true};
  const std::int32_t kClasses[] = {-1, 0, 1, 2};
  const bool kNpc[] = {false, false, true, false};
  for (std::size_t i = 0; i < std::size(kClasses); ++i) {
    SCOPED_TRACE(kClasses[i]);
    Monster m;
    m.class_id = kClasses[i];
    EXPECT_EQ(is_npc_class(game, m), kNpc[i]);
  }
}

TEST(SubtileCenter, Offsets) {
  struct Case {
    float x, y;
    std::int32_t dx, dy;
    float cx, cy;
  };
  const Case kCases[] = {
      {0.99f, 0.0f, 0, 0, 0.9f, 0.1f},
      {1.0f, 2.0f, 1, -1, 1.3f, 1.9f},
      {-0.1f, 0.0f, 0, 2, -0.1f, 0.5f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const TileSpot p = subtile_center(c.x, c.y, c.dx, c.dy);
    EXPECT_FLOAT_EQ(p.x, c.cx);
    EXPECT_FLOAT_EQ(p.y, c.cy);
  }
}

TEST(ShiftedNameText, KeysAndTables) {
  GameData game;
  game.strings.by_key["Name12"] = u"Twelfth";
  game.patch_strings.by_key["Name13"] = u"Patched";
  game.strings.by_key["Name13"] = u"Unpatched";
  game.strings.by_key["Plain"] = u"Plain text";
  struct Case {
    const char* key;
    std::int32_t shift;
    const char* text;
  };
  const Case kCases[] = {
      {"Name09", 3, "Twelfth"},
      {"Name09", 4, "Patched"},
      {"Name09", 95, "Name104"},
      {"Name05", -5, "Name00"},
      {"Name05", -15, "Name-10"},
      {"N", 3, "N"},
      {"", 3, ""},
      {"12", 1, "13"},
      {"Plain", 3, "Plain text"},
      {"Name9", 3, "Name9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.key << " + " << c.shift);
    EXPECT_EQ(shifted_name_text(game, c.key, c.shift), c.text);
  }
}

TEST(SmallArithmetic, FrameMsAndPercents) {
  CofInfo cof;
  cof.anim_speed = 256;
  EXPECT_EQ(cof_frame_ms(cof), 40);
  cof.anim_speed = 0;
  cof.cof_speed = 25;
  EXPECT_EQ(cof_frame_ms(cof), 409);
  cof.cof_speed = 0;
  EXPECT_EQ(cof_frame_ms(cof), 10240);

  struct Case {
    std::int32_t a, b;
    std::int64_t percent;
  };
  const Case kCases[] = {
      {10, 50, 1280}, {1, 1, 2}, {-1, 1, -2}, {0x7FFFFFFF, 100, 0x7FFFFFFFLL * 256}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
    EXPECT_EQ(percent_256(c.a, c.b), c.percent);
  }
  EXPECT_EQ(missile_speed_factor(4096), 5);
  EXPECT_EQ(missile_speed_factor(-1000), -1);
  EXPECT_EQ(missile_speed_factor(0x7FFFFFFF), 2621439);
}

}  // namespace
}  // namespace krv::game
