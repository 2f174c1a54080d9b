#include "support/sample_world.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "game/world/open_game_data.hpp"

namespace krv::test {

game::GameData make_world(const std::filesystem::path& folder, std::uint32_t map_seed) {
  auto opened = game::open_game_data(folder, {}, true);
  if (!opened) throw std::runtime_error("the installation does not open: " + folder.string());
  game::GameData game = std::move(*opened);
  game.map_seed = map_seed;

  auto builder = std::make_shared<game::GameData::LevelBuilder>();
  builder->tables = std::make_unique<game::LevelTables>();
  game::LevelTables& tables = *builder->tables;
  game::load_level_data(tables, *game.stack);

  const auto dims = game::read_level_dims(tables.levels);
  game::ActLayouts& acts = *game.act_layouts;
  acts.act1 = game::lay_act1(dims, rules::act_rng(map_seed));
  acts.act2 = game::lay_act2(dims, rules::act_rng(map_seed));
  acts.act3 = game::lay_act3(dims, rules::act_rng(map_seed));
  acts.act4 = game::lay_act4(dims, rules::act_rng(map_seed));
  acts.act5 = game::lay_act5(dims, rules::act_rng(map_seed));
  acts.act1_town = game::act1_town_file(acts.act1);
  acts.act2_town = game::act2_town_file(acts.act2);
  for (const std::int32_t town : game::act_first_levels) {
    const auto row = game::find_row_by_id(tables.levels, town);
    if (!row) continue;
    const int type = game::cell_int(tables.levels.get(*row, "LevelType"), 0);
    acts.level_type_files[town] = game::load_tile_lists(tables, *game.stack, type);
  }

  game::read_builder_tables(*builder, *game.stack);
  game.level_builder = std::move(builder);
  return game;
}

}  // namespace krv::test
