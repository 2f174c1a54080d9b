// One town NPC's path line: its points, then what its first steps decide.
#include "levelscope/npc_dump.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace krv::game {
namespace {

TEST(NpcPathLine, PathsAndSteps) {
  struct Case {
    const char* name;
    std::int32_t cls;
    std::int32_t kind;
    float x;
    float y;
    std::uint32_t seed;
    std::vector<std::pair<float, float>> points;
    std::vector<std::int32_t> pauses;
    std::int32_t mode_flags;
    std::int32_t steps;
    const char* line;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case kCases[] = {
      {"0 steps: the path alone; a missing pause reads 0",
       154,
       1,
       6.0f,
       6.0f,
       42,
       {{4.0f, 5.0f}, {6.1f, 7.3f}},
       {4},
       0x100,
       0,
       "npc 154 @30,30 seed 0000002a path 4:20,25 0:30,36:"},
      {"negative steps as 0",
       154,
       1,
       6.0f,
       6.0f,
       42,
       {{4.0f, 5.0f}},
       {4},
       0x100,
       -3,
       "npc 154 @30,30 seed 0000002a path 4:20,25:"},
      {"kind 3 fidgets, one draw a step",
       155,
       3,
       3.5f,
       2.25f,
       1,
       {},
       {},
       0,
       6,
       "npc 155 @17,11 seed 00000001 path: s30 s30 m8 s30 s30 m8"},
      {"a stop point of kind 4 plays S1 facing 56; the second walk starts 4 to the right",
       154,
       1,
       6.0f,
       6.0f,
       3,
       {{2.0f, 3.0f}, {10.0f, 3.0f}},
       {4, 1},
       0x100,
       40,
       "npc 154 @30,30 seed 00000003 path 4:10,15 1:50,15: s20 w10,15 s10 s10 s10 s10 s10 s10 "
       "s10 s10 s10 s10 s10 s10 f56 m8 w50,15 w50,15 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 "
       "s8 s8 s8 s8 s8 w10,15 w10,15 s10 s10 s10 s10 s10"},
      {"kind 2 ignores the player and falls back to 12",
       200,
       2,
       6.0f,
       6.0f,
       1,
       {{2.0f, 3.0f}, {10.0f, 3.0f}},
       {2, 1},
       0,
       30,
       "npc 200 @30,30 seed 00000001 path 2:10,15 1:50,15: s20 w50,15 s10 s10 s10 s10 s10 s10 "
       "s10 s10 s10 s10 s10 s10 s12 s12 w10,15 w10,15 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 "
       "s10 s10"},
      {"a kind 4 stop without its mask bit waits 50",
       178,
       1,
       6.0f,
       6.0f,
       5,
       {{2.0f, 3.0f}},
       {4},
       0,
       40,
       "npc 178 @30,30 seed 00000005 path 4:10,15: s20 s8 s8 w10,15 s10 s10 s10 s10 s10 s10 s10 "
       "s10 s10 s10 s10 s10 s50 s8 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s50 s8 s10 "
       "s10 s10 s10 s10 s10 s10 s10"},
      {"class 511 plays S2 at a kind 5 stop",
       511,
       1,
       6.0f,
       6.0f,
       35,
       {{2.0f, 3.0f}, {3.0f, 3.0f}},
       {4, 5},
       0x300,
       40,
       "npc 511 @30,30 seed 00000023 path 4:10,15 5:15,15: s20 s8 w15,15 s10 s10 s10 s10 s10 s10 "
       "s10 s10 s10 s10 s10 s10 m9 s8 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s10 s50 s8 s10 "
       "s10 s10 s10 s10 s10 s10 s10 s10"},
      {"hostile positions saturate; NaN reads 0",
       154,
       1,
       nan,
       2.0f,
       9,
       {{1e30f, 1.0f}, {-1e30f, 2.0f}},
       {1, 1},
       0,
       12,
       "npc 154 @0,10 seed 00000009 path 1:2147483647,5 1:-2147483648,10: s20 w2147483647,5 s10 "
       "s10 s10 s10 s10 s10 s10 s10 s10 s10"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UnitGraphics npc;
    npc.hc_idx = c.cls;
    npc.npc_kind = c.kind;
    npc.x = c.x;
    npc.y = c.y;
    npc.chest_rng = rules::Rng(c.seed);
    npc.path_points = c.points;
    npc.path_actions = c.pauses;
    npc.mode_flags = c.mode_flags;
    EXPECT_EQ(npc_path_line(npc, c.steps), c.line);
    EXPECT_EQ(npc.chest_rng, rules::Rng(c.seed));
  }
}

}  // namespace
}  // namespace krv::game
