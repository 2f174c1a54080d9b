#include "game/world/seeding.hpp"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/town_layout.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/world/level_cache.hpp"
#include "game/world/presets.hpp"
#include "game/world/town_world.hpp"

namespace krv::game {
namespace {

constexpr std::array<std::string_view, 4> kTownFiles = {
    "data\\global\\tiles\\ACT1\\TOWN\\townN1.ds1", "data\\global\\tiles\\ACT1\\TOWN\\townE1.ds1",
    "data\\global\\tiles\\ACT1\\TOWN\\townS1.ds1", "data\\global\\tiles\\ACT1\\TOWN\\townW1.ds1"};

// A fresh town that keeps what the level tables gave the old one.
Level reset_town(const Level& old) {
  Level fresh;
  fresh.id = old.id;
  fresh.name = old.name;
  fresh.level_type = old.level_type;
  fresh.layer = old.layer;
  fresh.song = old.song;
  fresh.day_ambience = old.day_ambience;
  fresh.material_1 = old.material_1;
  fresh.night_ambience = old.night_ambience;
  fresh.day_event = old.day_event;
  fresh.night_event = old.night_event;
  fresh.event_delay = old.event_delay;
  fresh.light_intensity = old.light_intensity;
  fresh.rain = old.rain;
  fresh.mud = old.mud;
  fresh.critters = old.critters;
  return fresh;
}

}  // namespace

std::string_view town_file(std::int32_t town_value) {
  const std::int32_t i = town_value >= 1 && town_value <= 3 ? town_value : 0;
  return kTownFiles[static_cast<std::size_t>(i)];
}

void lay_acts(GameData& game, mpq::Stack& stack, const LevelTables& tables, std::uint32_t seed) {
  game.map_seed = seed;
  ActLayouts& acts = *game.act_layouts;
  ActLayout act1 = lay_act1(read_level_dims(tables.levels), rules::act_rng(seed));
  const std::int32_t town = act1_town_file(act1);
  world(game, stack, town_file(town));
  for (const ActPlacement& p : act1) {
    if (p.level != 1) continue;
    game.current_level->origin_x = p.x;
    game.current_level->origin_y = p.y;
  }
  acts.act1 = std::move(act1);
  acts.act1_town = town;
  acts.act2 = lay_act2(read_level_dims(tables.levels), rules::act_rng(seed));
  acts.act2_town = act2_town_file(acts.act2);
  acts.act3 = lay_act3(read_level_dims(tables.levels), rules::act_rng(seed));
  acts.act4 = lay_act4(read_level_dims(tables.levels), rules::act_rng(seed));
  acts.act5 = lay_act5(read_level_dims(tables.levels), rules::act_rng(seed));
}

LevelTypeFiles files_in_copy(const LevelTables& from, const LevelTables& copy,
                             const LevelTypeFiles& files) {
  LevelTypeFiles out = files;
  for (const Dt1*& slot : out) {
    for (std::size_t i = 0;
         slot != nullptr && i < from.tile_files.size() && i < copy.tile_files.size(); ++i) {
      if (slot != &from.tile_files[i]) continue;
      slot = &copy.tile_files[i];
      break;
    }
  }
  return out;
}

GameData copy_for_worker(const GameData& loaded) {
  wait_for_pending_builds(loaded);
  GameData copy;
  static_cast<GameTables&>(copy) = loaded;
  *copy.owned_stack = loaded.stack->reopen_skipping_bad_names();
  copy.stack = copy.owned_stack.get();
  copy.cof_cache = loaded.cof_cache;
  copy.char_cof_cache = loaded.char_cof_cache;
  copy.sound_lengths = loaded.sound_lengths;
  *copy.current_level = reset_town(*loaded.current_level);
  *copy.act_layouts = *loaded.act_layouts;
  copy.shrines = loaded.shrines;
  copy.level_monster_levels = loaded.level_monster_levels;
  copy.monster_sequences = loaded.monster_sequences;
  copy.hireling_looks = loaded.hireling_looks;
  copy.object_looks = loaded.object_looks;
  copy.map_seed = loaded.map_seed;
  copy.difficulty = loaded.difficulty;
  copy.relay_pending = true;
  if (loaded.level_builder) {
    const GameData::LevelBuilder& from = *loaded.level_builder;
    auto builder = std::make_shared<GameData::LevelBuilder>();
    if (from.tables) {
      builder->tables = std::make_unique<LevelTables>(*from.tables);
      // The kept tile lists point into the builder's tables: the copy's point into its own.
      for (auto& [id, files] : copy.act_layouts->level_type_files)
        files = files_in_copy(*from.tables, *builder->tables, files);
    }
    builder->objects = from.objects;
    builder->levels = from.levels;
    builder->sounds = from.sounds;
    builder->object_rows = from.object_rows;
    copy.level_builder = std::move(builder);
  }
  return copy;
}

void GameData::reseed(std::uint32_t seed, std::int32_t new_difficulty) {
  if (!relay_pending && seed == map_seed && new_difficulty == difficulty) return;
  if (!level_builder || !level_builder->tables) return;
  LevelBuilder& builder = *level_builder;
  wait_for_pending_builds(builder);
  builder.pending.clear();

  const std::uint32_t old_seed = map_seed;
  const std::int32_t old_difficulty = difficulty;
  // Until the rebuild ends the world is half laid: a throw leaves the old pair stored and makes
  // the next reseed, with any pair, lay everything again.
  relay_pending = true;
  try {
    difficulty = new_difficulty;
    built_levels.clear();
    *current_level = reset_town(*current_level);
    const LevelTables& tables = *builder.tables;
    lay_acts(*this, *stack, tables, seed);
    lay_town(*this, tables, {});
    shrines.clear();
    load_presets(*this, *stack);
    current_level->bind_objects_to_rooms();
  } catch (...) {
    map_seed = old_seed;
    difficulty = old_difficulty;
    throw;
  }
  relay_pending = false;
  prefetch_neighbour_levels(*this, *current_level);
  log_info("map seed {:#x}: {}", seed, current_level->width() > 0 ? "act 1 laid out" : "no town");
}

}  // namespace krv::game
