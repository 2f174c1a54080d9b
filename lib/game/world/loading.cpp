#include "game/world/loading.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "common/log/log.hpp"
#include "game/data/item_loader.hpp"
#include "game/data/monster_tables.hpp"
#include "game/data/skill_table.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/town_layout.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/world/open_game_data.hpp"
#include "game/world/presets.hpp"
#include "game/world/seeding.hpp"
#include "game/world/town_level_fields.hpp"

namespace krv::game {
namespace {

// Towns whose tile lists the loader leaves to the level builds.
bool keeps_no_tile_list(std::int32_t level) { return level == 40 || level == 103 || level == 109; }

}  // namespace

void load_tables(GameData& game, mpq::Stack& stack, std::uint32_t map_seed) {
  const std::int64_t start = millis_since_start();
  auto tables = std::make_unique<LevelTables>();
  load_level_data(*tables, stack);
  lay_acts(game, stack, *tables, map_seed);
  for (const std::int32_t level : game.automap_levels) {
    if (keeps_no_tile_list(level)) continue;
    const auto row = find_row_by_id(tables->levels, level);
    if (!row) continue;
    const int type = cell_int(tables->levels.get(*row, "LevelType"), 0);
    game.act_layouts->level_type_files[level] = load_tile_lists(*tables, stack, type);
  }
  lay_town(game, *tables, {});

  auto builder = std::make_shared<GameData::LevelBuilder>();
  builder->tables = std::move(tables);
  game.level_builder = std::move(builder);
  load_presets(game, stack);
  game.current_level->bind_objects_to_rooms();
  load_monster_tables(game, stack);

  const rules::TextTable& levels = game.level_builder->levels;
  const auto id = levels.column("Id");
  for (std::size_t row = 0; row < levels.row_count(); ++row) {
    if (levels.cell(row, id) == "1") {
      game.current_level->critters = level_critters(game.mon_stats_ids, levels, row);
    }
  }
  load_skills(game, stack);

  log_info("Loading game data... done ({} ms)", millis_since_start() - start);
  log_info("  Items: {}; sounds: {}; town NPCs/objects: {}",
           game.item_save_format ? "tables loaded" : "no item tables", game.sounds.size(),
           game.current_level->units.size());
}

std::optional<GameData> load_game_data(const std::filesystem::path& folder,
                                       const std::filesystem::path& patch, std::uint32_t map_seed,
                                       bool load_tile_graphics) {
  std::optional<GameData> game = open_game_data(folder, patch, load_tile_graphics);
  if (!game) return std::nullopt;
  try {
    load_item_tables(*game, *game->stack, set_town_level_fields);
    load_tables(*game, *game->stack, map_seed);
  } catch (const std::exception& e) {
    log_error("load_game_data: {}", e.what());
    return std::nullopt;
  }
  return game;
}

}  // namespace krv::game
