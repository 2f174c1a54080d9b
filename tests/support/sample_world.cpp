#include "support/sample_world.hpp"

#include <bit>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "game/data/monster_tables.hpp"
#include "game/data/rng.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/preset_level.hpp"
#include "game/world/open_game_data.hpp"

namespace krv::test {

game::GameData make_world(const std::filesystem::path& folder, std::uint32_t map_seed) {
  auto opened = game::open_game_data(folder, {}, true);
  if (!opened) throw std::runtime_error("the installation does not open: " + folder.string());
  game::GameData game = std::move(*opened);

  auto builder = std::make_shared<game::GameData::LevelBuilder>();
  builder->tables = std::make_unique<game::LevelTables>();
  game::load_level_data(*builder->tables, *game.stack);
  game.level_builder = std::move(builder);
  lay_sample_acts(game, map_seed);

  game::load_monster_tables(game, *game.stack);
  game::read_builder_tables(*game.level_builder, *game.stack);
  return game;
}

void lay_sample_acts(game::GameData& game, std::uint32_t map_seed) {
  if (!game.level_builder || !game.level_builder->tables)
    throw std::runtime_error("the world has no level tables");
  game.map_seed = map_seed;
  game::LevelTables& tables = *game.level_builder->tables;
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
}

void set_sample_town(game::GameData& game) {
  if (!game.level_builder || !game.level_builder->tables)
    throw std::runtime_error("the world has no level tables");
  game::LevelTables& tables = *game.level_builder->tables;
  const auto row = game::find_row_by_id(tables.levels, 1);
  const game::LvlPrestDef* preset = game::find_level_preset(tables, 1);
  if (!row || preset == nullptr) throw std::runtime_error("the sample has no town");
  const std::int32_t file = game.act_layouts->act1_town;
  const auto index = static_cast<std::size_t>(file > 0 && file < preset->files ? file : 0);
  if (index >= preset->ds1.size() || preset->ds1[index] == nullptr)
    throw std::runtime_error("the sample has no town map");

  game::Level& town = *game.current_level;
  town.id = 1;
  town.name = std::string(tables.levels.get(*row, "LevelName"));
  town.level_type = game::cell_int(tables.levels.get(*row, "LevelType"), 0);
  town.map = *preset->ds1[index];
  town.tile_sets.clear();
  game::level_tile_sets(town, *game.stack, tables, town.level_type, !game.load_tile_graphics);
}

game::GameData make_town_world(const std::filesystem::path& folder, std::uint32_t map_seed) {
  game::GameData game = make_world(folder, map_seed);
  set_sample_town(game);
  return game;
}

namespace {

// FNV-1a over the values fed to it.
class Digest {
 public:
  template <typename T>
  void add(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
      bytes(std::bit_cast<std::uint32_t>(v));
    } else if constexpr (std::is_same_v<T, bool>) {
      bytes(static_cast<std::uint8_t>(v));
    } else {
      bytes(static_cast<std::uint64_t>(v));
    }
  }
  void add(const std::string& text) {
    add(text.size());
    for (const char c : text) add(static_cast<std::uint8_t>(c));
  }
  void tile(const game::Dt1TileImage* t) {
    add(t != nullptr);
    if (t == nullptr) return;
    add(t->orientation);
    add(t->main_index);
    add(t->sub_index);
    for (const std::uint8_t f : t->subtile_flags) add(f);
  }
  std::uint64_t value() const { return hash_; }

 private:
  template <typename U>
  void bytes(U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      hash_ ^= static_cast<std::uint8_t>(v >> (8 * i));
      hash_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t level_digest(const game::Level& level) {
  Digest d;
  for (const auto v : {level.id, level.palette, level.level_type, level.origin_x, level.origin_y,
                       level.layer, level.song, level.day_ambience, level.material_1,
                       level.night_ambience, level.day_event, level.night_event, level.event_delay,
                       level.light_intensity, level.teleport, level.width(), level.height()}) {
    d.add(v);
  }
  d.add(level.name);
  d.add(level.rain);
  d.add(level.mud);
  for (const auto& c : level.critters) {
    d.add(c.monster_class);
    d.add(c.percent);
    d.add(c.amount);
  }
  d.add(level.tile_sets.size());
  for (const auto& set : level.tile_sets) d.add(set.size());
  d.add(level.tile_index.size());
  d.add(level.picked.size());
  for (const auto& cell : level.picked) {
    d.add(cell.size());
    for (const game::PickedTile& p : cell) {
      d.add(p.kind);
      d.add(p.orientation);
      d.tile(p.tile);
      d.add(p.hidden);
      d.add(p.extra_flags);
      d.tile(p.collision_tile);
      d.add(p.flagged);
      d.add(p.frame);
      d.add(p.frame_count);
    }
  }
  for (const game::TileOverride& o : level.overrides) {
    d.add(o.x);
    d.add(o.y);
    d.tile(o.old_tile);
    d.tile(o.new_tile);
  }
  d.add(level.collision.size());
  for (const std::uint16_t c : level.collision) d.add(c);
  d.add(level.units.size());
  for (const game::UnitGraphics& u : level.units) {
    d.add(u.folder);
    d.add(u.token);
    d.add(u.x);
    d.add(u.y);
    d.add(u.npc_state);
    d.add(u.npc_state_extra);
  }
  for (const float v : {level.start_x, level.start_y, level.second_x, level.second_y}) d.add(v);
  for (const game::LevelPoint& p : level.special_tiles) {
    d.add(p.x);
    d.add(p.y);
  }
  for (const game::LevelWarp& w : level.warps) {
    for (const float v : {w.x, w.y, w.exit_walk_x, w.exit_walk_y, w.pos_x, w.pos_y}) d.add(v);
    for (const auto v : {w.target, w.index, w.same_target_index, w.select_x, w.select_y,
                         w.select_dx, w.select_dy}) {
      d.add(v);
    }
  }
  for (const game::PresetUnit& u : level.preset_units) {
    for (const auto v : {u.type, u.id, u.mode, u.x, u.y, u.flags}) d.add(v);
  }
  for (const game::LayoutRoom& r : level.layout) {
    for (const auto v : {r.x, r.y, r.width, r.height, r.kind, r.def, r.file}) d.add(v);
    d.add(r.seed);
    d.add(r.seed_high);
  }
  for (const std::uint32_t s : level.room_seeds) d.add(s);
  for (const bool b : level.unpopulated) d.add(b);
  for (const auto& regions : level.room_regions) {
    d.add(regions.size());
    for (const game::RoomRegion& r : regions) {
      for (const auto v : {r.x0, r.y0, r.x1, r.y1, r.label, r.cx0, r.cy0, r.cx1, r.cy1}) d.add(v);
      d.add(r.is_void);
    }
  }
  for (const auto& words : level.room_floor_words) {
    d.add(words.size());
    for (const game::FloorWord& w : words) {
      d.add(w.x);
      d.add(w.y);
      d.add(w.word);
    }
  }
  for (const bool b : level.room_bits) d.add(b);
  for (const std::uint32_t f : level.room_flags) d.add(f);
  for (const auto v : level.vis) d.add(v);
  for (const auto v : level.warp_ids) d.add(v);
  for (const game::TilePoint& m : level.markers) {
    d.add(m.x);
    d.add(m.y);
  }
  for (const auto r : level.preset_unit_rooms) d.add(r);
  for (const std::uint16_t c : level.base_collision) d.add(c);
  d.add(level.build_unit_count);
  return d.value();
}

}  // namespace krv::test
