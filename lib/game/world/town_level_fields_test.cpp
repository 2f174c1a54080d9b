#include "game/world/town_level_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

rules::TextTable table(const std::vector<std::string>& header,
                       const std::vector<std::vector<std::string>>& rows) {
  return rules::TextTable(test::make_tsv(header, rows), false);
}

TEST(TownLevelFields, FromLevelsAndSoundEnviron) {
  const rules::TextTable environ =
      table({"Handle", "Index", "Song", "Material 1", "Event Delay"},
            {{"a", "3", "1", "2", "3"}, {"b", "4", "9", "9", "9"}, {"c", "3", "5", "6", "7"}});
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> levels;
    std::int32_t type;
    std::int32_t light;
    bool rain;
    std::int32_t song;
    std::int32_t delay;
  };
  // clang-format off
  const Case kCases[] = {
      {"lit town, last environ row wins",
       {{"Camp", "1", "7", "2", "40", "0", "0", "0", "1", "3"}}, 7, 40, true, 5, 7},
      {"all light values 0", {{"Camp", "1", "2", "0", "0", "0", "0", "0", "", "4"}}, 2, -1, false,
       9, 9},
      {"colour only", {{"Camp", "1", "2", "0", "0", "0", "5", "0", "", "8"}}, 2, 0, false, 0, 0},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game;
    set_town_level_fields(game,
                          table({"LevelName", "Id", "LevelType", "Layer", "Intensity", "Red",
                                 "Green", "Blue", "Rain", "SoundEnv"},
                                c.levels),
                          environ);
    const Level& level = *game.current_level;
    EXPECT_EQ(level.level_type, c.type);
    EXPECT_EQ(level.light_intensity, c.light);
    EXPECT_EQ(level.rain, c.rain);
    EXPECT_EQ(level.song, c.song);
    EXPECT_EQ(level.event_delay, c.delay);
    EXPECT_EQ(level.name, "Camp");
  }
  // Only an "Id" of exactly "1" is the town: the level keeps its defaults.
  GameData game;
  set_town_level_fields(game,
                        table({"LevelName", "Id", "LevelType", "Intensity", "SoundEnv"},
                              {{"Camp", "01", "2", "40", "3"}}),
                        environ);
  const Level fresh;
  EXPECT_EQ(game.current_level->level_type, fresh.level_type);
  EXPECT_EQ(game.current_level->light_intensity, fresh.light_intensity);
  EXPECT_EQ(game.current_level->song, fresh.song);
  EXPECT_EQ(game.current_level->name, fresh.name);
}

}  // namespace
}  // namespace krv::game
