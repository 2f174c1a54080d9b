// The monster level of an area and of a monster row.
#include "game/data/monster_levels.hpp"

#include <algorithm>

#include "game/data/game_data.hpp"

namespace krv::game {

namespace {

std::size_t difficulty_slot(std::int32_t difficulty) {
  return static_cast<std::size_t>(std::clamp(difficulty, 0, 2));
}

}  // namespace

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
