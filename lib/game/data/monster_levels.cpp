// The monster level of an area and of a monster row.
#include "game/data/monster_levels.hpp"

#include <algorithm>
#include <string_view>

#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kHighestMonsterLevelId = 1000;

std::size_t difficulty_slot(std::int32_t difficulty) {
  return static_cast<std::size_t>(std::clamp(difficulty, 0, 2));
}

}  // namespace

void load_level_monster_levels(GameData& game, const rules::TextTable& levels) {
  for (std::size_t row = 0; row < levels.row_count(); ++row) {
    const auto num = [&](std::string_view column) {
      return rules::cell_to_int(levels.get(row, column));
    };
    const std::int32_t id = num("Id");
    if (id < 0 || id > kHighestMonsterLevelId) continue;
    const auto i = static_cast<std::size_t>(id);
    if (game.level_monster_levels.size() <= i) game.level_monster_levels.resize(i + 1);
    game.level_monster_levels[i] = {num("MonLvl1Ex"), num("MonLvl2Ex"), num("MonLvl3Ex"),
                                    num("MonLvl1")};
  }
}

std::int32_t area_monster_level(const GameData& game, std::int32_t level_id,
                                std::int32_t difficulty) {
  if (level_id < 0) return -1;
  const auto id = static_cast<std::size_t>(level_id);
  if (level_id == 0 || id >= game.level_monster_levels.size()) return 1;
  const LevelMonsterLevels& r = game.level_monster_levels[id];
  const std::int32_t by_difficulty[3] = {r.mon_lvl1_ex, r.mon_lvl2_ex, r.mon_lvl3_ex};
  return by_difficulty[difficulty_slot(difficulty)];
}

std::int32_t MonStatsRow::level_value(std::int32_t index, std::int32_t value) const {
  if (value >= 0 && index != 0 && !no_ratio && !boss) return value;
  // The row's own level table has one entry per difficulty; other indexes read the nearest one.
  return level[difficulty_slot(index)];
}

}  // namespace krv::game
