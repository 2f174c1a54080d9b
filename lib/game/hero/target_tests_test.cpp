#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

// 'a' to 'e' along row 2; '#' blocks mask 4, 'o' does not.
constexpr const char* kRoom = R"(
..........
..........
a..#..b.o.
..........
..........)";

struct SightFight {
  test::AsciiLevel map = test::ascii_level(kRoom);
  Level* level = &map.level;
  GameData game;
  Fight fight;

  SightFight() {
    fight.game = &game;
    fight.level_holder = &level;
    game.mon_stats.resize(1);
    game.mon_stats[0].killable = true;
    game.monster_is_npc = {false};
  }
};

// The centre of sub-tile (x, y) in tiles.
float tile(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

TEST(TargetInSight, WallsCutTheLineOnlyWhenSightIsAsked) {
  SightFight f;
  struct Case {
    const char* name;
    std::int32_t flags;
    std::int32_t ax, bx;
    bool want;
  };
  const Case kCases[] = {
      {"through '#'", 0x200, 0, 6, false},
      {"through 'o'", 0x200, 6, 9, true},
      {"without 0x200 a wall does not matter", 0x583, 0, 6, true},
      {"short of the wall", 0x200, 4, 6, true},
      {"the wall's own sub-tile", 0x200, 3, 3, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(f.fight.target_in_sight(c.flags, tile(c.ax), tile(2), tile(c.bx), tile(2)), c.want)
        << c.name;
  }
  // floor(5 x coordinate): a point just short of sub-tile 3 stands in 2.
  EXPECT_TRUE(f.fight.target_in_sight(0x200, 0.599f, tile(2), 0.599f, tile(2)));
  Level* none = nullptr;
  f.fight.level_holder = &none;
  EXPECT_TRUE(f.fight.target_in_sight(0x200, tile(0), tile(2), tile(6), tile(2)));
}

TEST(MayTarget, BuildsTheMonsterFacts) {
  SightFight f;
  Monster m;
  m.class_id = 0;
  m.life = 10;
  m.motion.x = fixed_from_subtile(6);
  m.motion.y = fixed_from_subtile(2);
  const float ax = tile(0);
  const float ay = tile(2);
  EXPECT_TRUE(f.fight.may_target(0, m, ax, ay, false));
  EXPECT_FALSE(f.fight.may_target(0x202, m, ax, ay, false));      // '#' between
  EXPECT_TRUE(f.fight.may_target(0x202, m, tile(9), ay, false));  // 'o' between
  EXPECT_FALSE(f.fight.may_target(0x8002, m, ax, ay, true));
  Monster dying = m;
  dying.life = 0;
  EXPECT_FALSE(f.fight.may_target(0x2, dying, ax, ay, false));
  EXPECT_FALSE(f.fight.may_target(0x1002, dying, ax, ay, false));
  Monster corpse = dying;
  corpse.mode = "DD";
  EXPECT_TRUE(f.fight.may_target(0x1002, corpse, ax, ay, false));
  Monster hidden = m;
  hidden.hidden_flag = true;
  EXPECT_FALSE(f.fight.may_target(0, hidden, ax, ay, false));
  EXPECT_TRUE(f.fight.may_target(0x2, hidden, ax, ay, false));
  for (const std::int32_t cls : {-1, 1}) {
    Monster other = m;
    other.class_id = cls;
    EXPECT_FALSE(f.fight.may_target(0x2, other, ax, ay, false)) << cls;
  }
  rules::Skill row;
  row.aurafilter = 0x10002;  // friends that are no npc
  EXPECT_TRUE(f.fight.skill_may_target(row, m, ax, ay, true));
  f.game.monster_is_npc = {true};
  EXPECT_FALSE(f.fight.skill_may_target(row, m, ax, ay, true));
}

TEST(MayTarget, TownRefusesTheTownWordsForEveryUnit) {
  SightFight f;
  f.map.level.id = 40;
  Monster m;
  m.class_id = 0;
  for (const std::int32_t flags : {0, 0x2102, 0x2002, 0x102}) {
    EXPECT_FALSE(f.fight.may_target(flags, m, 0.0f, 0.0f, false)) << flags;
  }
  EXPECT_TRUE(f.fight.may_target(0x82, m, 0.0f, 0.0f, false));
  EXPECT_FALSE(f.fight.may_target_spot(0, 1.0f, 1.0f, false, false, 1.0f, 1.0f));
  f.map.level.id = 2;
  EXPECT_TRUE(f.fight.may_target_spot(0, 1.0f, 1.0f, false, false, 1.0f, 1.0f));
  EXPECT_FALSE(f.fight.may_target_spot(0, 1.0f, 1.0f, true, false, 1.0f, 1.0f));  // a corpse
  EXPECT_FALSE(f.fight.may_target_spot(0x201, tile(6), tile(2), false, false, tile(0), tile(2)));
  EXPECT_FALSE(f.fight.may_target_spot(0x2, 1.0f, 1.0f, false, false, 1.0f, 1.0f));
}

}  // namespace
}  // namespace krv::game
