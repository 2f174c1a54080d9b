// Game data made in memory from objects, Levels and MonStats rows.
#include "support/game_rows.hpp"

#include <memory>
#include <utility>

#include "game/data/monster_levels.hpp"
#include "game/data/monster_tables.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/level/level_builder.hpp"

namespace krv::test {

game::GameData game_data_with(const GameRows& rows) {
  game::GameData game;
  const std::size_t count = rows.mon_stats.size();
  game.mon_stats = rows.mon_stats;
  for (std::size_t k = 0; k < count; ++k) {
    game.mon_stats_ids.try_emplace(rows.mon_stats[k].id, static_cast<std::int32_t>(k));
    if (rows.mon_stats[k].id != "Expansion") game.monster_classes.push_back(k);
  }
  game.monster_looks.assign(count, game::UnitGraphics{});
  game.monster_is_npc.assign(count, false);
  game.mon_equip_first.assign(count, -1);

  auto builder = std::make_shared<game::GameData::LevelBuilder>();
  builder->objects = rules::TextTable(rows.objects, false);
  builder->levels = rules::TextTable(rows.levels, false);
  builder->object_rows = game::make_row_index(builder->objects);
  game::load_object_subclasses(game, builder->objects);
  // The class cells name MonStats ids, so the ids come first.
  game::load_level_monsters(game, builder->levels);
  game::load_level_monster_levels(game, builder->levels);
  game.level_builder = std::move(builder);
  return game;
}

}  // namespace krv::test
