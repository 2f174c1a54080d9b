#include "game/data/monster_levels.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "game/data/game_data.hpp"

namespace krv::game {
namespace {

TEST(AreaMonsterLevel, ReadsTheDifficultyColumnOfTheLevel) {
  GameData game;
  game.level_monster_levels.resize(3);
  game.level_monster_levels[0] = {50, 51, 52, 53};
  game.level_monster_levels[2] = {7, 30, 60, 4};
  struct Case {
    const char* name;
    std::int32_t level_id;
    std::int32_t difficulty;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"negative id", -1, 0, -1},
      {"level 0 normal", 0, 0, 1},
      {"level 0 hell", 0, 2, 1},
      {"normal", 2, 0, 7},
      {"nightmare", 2, 1, 30},
      {"hell", 2, 2, 60},
      {"difficulty below 0 reads normal", 2, -4, 7},
      {"difficulty above 2 reads hell", 2, 9, 60},
      {"id past the records", 3, 1, 1},
      {"huge id", std::numeric_limits<std::int32_t>::max(), 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(area_monster_level(game, c.level_id, c.difficulty), c.want);
  }
}

TEST(MonStatsRowLevelValue, TakesTheGivenLevelOnlyForRatioRowsAboveNormal) {
  MonStatsRow plain;
  plain.level = {3, 33, 63};
  MonStatsRow boss = plain;
  boss.boss = true;
  MonStatsRow fixed = plain;
  fixed.no_ratio = true;
  struct Case {
    const char* name;
    const MonStatsRow* row;
    std::int32_t index;
    std::int32_t value;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"nightmare takes the area level", &plain, 1, 40, 40},
      {"hell takes the area level", &plain, 2, 0, 0},
      {"normal keeps the row level", &plain, 0, 40, 3},
      {"negative value keeps the row level", &plain, 2, -1, 63},
      {"boss keeps the row level", &boss, 1, 40, 33},
      {"noRatio keeps the row level", &fixed, 2, 40, 63},
      {"index past hell reads hell", &fixed, 7, 40, 63},
      {"negative index reads normal", &fixed, -3, 40, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row->level_value(c.index, c.value), c.want);
  }
}

}  // namespace
}  // namespace krv::game
