// Level builds and their layout glue.
#include "game/level/build_level.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "common/platform/error.hpp"
#include "game/data/rng.hpp"
#include "game/data/utilities.hpp"
#include "game/level/rooms.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_frame.hpp"
#include "game/vore/maze_level.hpp"
#include "game/vore/outdoor_level.hpp"
#include "game/vore/preset_level.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {
namespace {

using rules::cell_to_int;

constexpr std::string_view kExtraTileFiles[] = {
    "Act1/Outdoors/Blank.dt1", "Act1/Barracks/InvisWal.dt1", "Act1/Barracks/Warp.dt1"};
constexpr std::uint16_t kTownNpcMask = 0x100;
constexpr std::int32_t kTownNpcLimit = 100;
constexpr float kTownNpcNudge = 0.6f;

void log_warnings(const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) log_info("  not implemented: {}", w);
}

// The monster class's unit graphics template; null for a class beyond the index or the
// templates.
const UnitGraphics* monster_template(const GameData& game, std::int32_t monster_class) {
  if (monster_class < 0 || static_cast<std::size_t>(monster_class) >= game.monster_classes.size())
    return nullptr;
  const auto look =
      static_cast<std::uint32_t>(game.monster_classes[static_cast<std::size_t>(monster_class)]);
  return look < game.monster_looks.size() ? &game.monster_looks[look] : nullptr;
}

void place_town_npc(const GameData& game, Level& level, std::int32_t monster_class, std::int32_t x,
                    std::int32_t y, std::int32_t tag, std::int32_t radius) {
  const UnitGraphics* look = monster_template(game, monster_class);
  if (look == nullptr || look->folder.empty()) return;
  UnitGraphics npc = *look;
  if (radius > 0) {
    if (const auto spot = level.find_free_spot(x, y, radius, kTownNpcMask, kTownNpcLimit, {})) {
      x = spot->x;
      y = spot->y;
    }
  }
  npc.x = (static_cast<float>(x) + 0.5f) / 5.0f;
  npc.y = (static_cast<float>(y) + 0.5f) / 5.0f;
  npc.npc_state_extra = tag;
  level.units.push_back(std::move(npc));
}

void read_level_settings(const GameData& game, const GameData::LevelBuilder& builder,
                         Level& level) {
  const rules::TextTable& levels = builder.levels;
  const auto id_column = levels.column("Id");
  const auto sound_index = builder.sounds.column("Index");
  for (std::size_t row = 0; row < levels.row_count(); ++row) {
    if (cell_to_int(levels.cell(row, id_column)) != level.id) continue;
    level.layer = cell_to_int(levels.get(row, "Layer"));
    level.light_intensity =
        int_unless_all_zero(levels.get(row, "Intensity"), levels.get(row, "Red"),
                            levels.get(row, "Green"), levels.get(row, "Blue"));
    level.rain = levels.get(row, "Rain") == "1";
    level.mud = levels.get(row, "Mud") == "1";
    level.teleport = cell_int(levels.get(row, "Teleport"), 1);
    level.critters = level_critters(game.mon_stats_ids, levels, row);
    const std::string_view sound_env = levels.get(row, "SoundEnv");
    const rules::TextTable& sounds = builder.sounds;
    for (std::size_t s = 0; s < sounds.row_count(); ++s) {
      if (sounds.cell(s, sound_index) != sound_env) continue;
      level.song = cell_to_int(sounds.get(s, "Song"));
      level.day_ambience = cell_to_int(sounds.get(s, "Day Ambience"));
      level.material_1 = cell_to_int(sounds.get(s, "Material 1"));
      level.night_ambience = cell_to_int(sounds.get(s, "Night Ambience"));
      level.day_event = cell_to_int(sounds.get(s, "Day Event"));
      level.night_event = cell_to_int(sounds.get(s, "Night Event"));
      level.event_delay = cell_to_int(sounds.get(s, "Event Delay"));
    }
  }
}

void place_town_characters(const GameData& game, Level& level) {
  if (level.id == 38) {
    const auto it = std::find_if(level.preset_units.begin(), level.preset_units.end(),
                                 [](const PresetUnit& u) { return u.type == 2 && u.id == 26; });
    const UnitGraphics* look = monster_template(game, 146);
    if (it != level.preset_units.end() && game.monster_classes.size() > 146 && look != nullptr) {
      UnitGraphics npc = *look;
      npc.x = (static_cast<float>(it->x) + 0.5f) / 5.0f + kTownNpcNudge;
      npc.y = (static_cast<float>(it->y) + 0.5f) / 5.0f + kTownNpcNudge;
      npc.npc_state = 4;
      level.units.push_back(std::move(npc));
    }
  }
  if (level.id == 40) {
    // Placing a character appends to the units only, so the preset list stays as it is.
    for (const PresetUnit& u : level.preset_units) {
      if (u.type != 2) continue;
      // Offsets wrap in 32 bits like the positions they come from.
      const auto at = [&](std::int32_t dx) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(u.x) +
                                         static_cast<std::uint32_t>(dx));
      };
      const std::int32_t up = static_cast<std::int32_t>(static_cast<std::uint32_t>(u.y) - 3u);
      if (u.id == 121) place_town_npc(game, level, 201, u.x, u.y, 1, 2);
      if (u.id == 122) {
        place_town_npc(game, level, 201, at(-10), up, 2, 3);
        place_town_npc(game, level, 201, at(15), up, 3, 3);
        place_town_npc(game, level, 331, at(1), u.y, 4, 0);
      }
    }
  }
}

}  // namespace

const ActLayout& act_layout_of(const ActLayouts& layouts, int level_id) {
  switch (rules::act_of_level(level_id)) {
    case 0:
      return layouts.act1;
    case 1:
      return layouts.act2;
    case 2:
      return layouts.act3.placements;
    case 3:
      return layouts.act4;
    default:
      return layouts.act5;
  }
}

std::uint32_t vis_link_flags(const LevelTables& tables, const GameData& game, int level_id) {
  const VisWarp v =
      read_vis_warp(tables.levels, act_layout_of(*game.act_layouts, level_id), level_id, false);
  std::uint32_t flags = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (v.vis[i] != 0 && v.warp[i] == -1) flags |= 0x10u << i;
  }
  return flags;
}

std::array<LevelCritter, 4> level_critters(
    const std::unordered_map<std::string, std::int32_t>& rows, const rules::TextTable& levels,
    std::size_t row) {
  std::array<LevelCritter, 4> out{};
  for (int k = 1; k <= 4; ++k) {
    LevelCritter& c = out[static_cast<std::size_t>(k - 1)];
    const std::string_view monster = levels.get(row, fmt::format("cmon{}", k));
    c.monster_class = monster.empty() ? -1 : find_monstats_row(rows, std::string(monster));
    c.percent = cell_to_int(levels.get(row, fmt::format("cpct{}", k)));
    c.amount = cell_to_int(levels.get(row, fmt::format("camt{}", k)));
  }
  return out;
}

LevelTileSets level_tile_sets(Level& level, mpq::Stack& stack, LevelTables& tables, int level_type,
                              bool headers_only) {
  LevelTileSets sets;
  sets.files = load_tile_lists(tables, stack, level_type);
  std::vector<std::pair<const Dt1*, std::string>> pairs;
  const rules::TextTable& types = tables.lvl_types;
  for (std::size_t row = 0; row < types.row_count(); ++row) {
    if (cell_int(types.get(row, "Id"), -1) != level_type) continue;
    for (std::size_t k = 0; k < kLevelTypeTableSlots; ++k) {
      if (sets.files[k] == nullptr) continue;
      pairs.emplace_back(sets.files[k], std::string(types.get(row, fmt::format("File {}", k + 1))));
    }
  }
  for (std::size_t i = 0; i < std::size(kExtraTileFiles); ++i) {
    if (const Dt1* file = sets.files[kBlankTileSlot + i])
      pairs.emplace_back(file, std::string(kExtraTileFiles[i]));
  }
  // Reserved whole, so the sets the map points at never move while this loop appends.
  level.tile_sets.reserve(level.tile_sets.size() + pairs.size());
  for (const auto& [slot, name] : pairs) {
    const auto bytes = stack.read(std::string(kTilesFolder) + archive_path(name));
    if (!bytes) continue;
    try {
      level.tile_sets.push_back(read_dt1(*bytes, headers_only));
    } catch (const krv::Error& e) {
      log_warning("level {}: {}: {}", level.id, name, e.what());
      continue;
    }
    sets.by_file[slot] = &level.tile_sets.back();
  }
  return sets;
}

bool layout_maze_or_preset_level(const GameData& game, mpq::Stack& stack, LevelTables& tables,
                                 Level& level, std::size_t levels_row) {
  const rules::TextTable& levels = tables.levels;
  MazeSettings settings = read_maze_settings(tables, level.id);
  settings.level_type = cell_int(levels.get(levels_row, "LevelType"), 0);
  rules::Rng tomb_rng = rules::act_rng(game.map_seed);
  const auto [tomb1, tomb2] = pick_tomb_levels(tomb_rng);
  settings.tomb1 = tomb1;
  settings.tomb2 = tomb2;

  const std::int32_t vore_type = cell_int(levels.get(levels_row, "VoreType"), 0);
  if (settings.size_x == 0 && vore_type != 2) {
    log_warning("{}: no LvlMaze row", level.name);
    return false;
  }
  const std::int32_t w = cell_int(levels.get(levels_row, "SizeX"), 0);
  const std::int32_t h = cell_int(levels.get(levels_row, "SizeY"), 0);
  const rules::Rng room_rng = rules::level_rng(game.map_seed, level.id);
  const ActLayouts& acts = *game.act_layouts;
  LevelFrame frame =
      level_frame(tables, acts.act1, acts.act2, acts.act4, game.map_seed, level.id, levels_row);

  std::vector<std::string> warnings;
  // The stored difficulty is the caller's, unclamped.
  const std::int32_t difficulty = std::clamp(game.difficulty, 0, 2);
  LevelLayout layout =
      vore_type == 2
          ? build_preset_level(tables, level.id, w, h, room_rng, warnings, frame.forced_file)
          : build_maze_level(tables, settings, level.id, w, h, room_rng, difficulty, warnings,
                             frame.forced_file, &frame.rect);

  std::int32_t extent_x = 0;
  std::int32_t extent_y = 0;
  for (const LayoutRoom& room : layout) {
    extent_x = std::max(extent_x, room.x + room.width);
    extent_y = std::max(extent_y, room.y + room.height);
  }
  level.map = Ds1::blank(extent_x, extent_y, 4, 2);
  level.origin_x = frame.rect.x;
  level.origin_y = frame.rect.y;
  const LevelTileSets tiles =
      level_tile_sets(level, stack, tables, level.level_type, !game.load_tile_graphics);
  const std::int64_t picked = lay_rooms_and_warps(level, tables, tiles, layout, {}, warnings);
  const std::uint32_t links = vis_link_flags(tables, game, level.id);
  for (std::uint32_t& flags : level.room_flags) flags |= links;
  level.layout = std::move(layout);

  log_warnings(warnings);
  log_info("  {}: {}x{} tiles, {} rooms, {} tilesets, {} picked tiles, {} warp tiles", level.name,
           extent_x, extent_y, level.layout.size(), level.tile_sets.size(), picked,
           level.warps.size());
  return true;
}

bool layout_outdoor_level(const GameData& game, mpq::Stack& stack, LevelTables& tables,
                          Level& level) {
  const ActLayouts& acts = *game.act_layouts;
  const OutdoorLevelDef def =
      rules::act_of_level(level.id) == 2
          ? act3_outdoor_level_def(tables.levels, acts.act3, level.id)
          : outdoor_level_def(tables.levels, act_layout_of(acts, level.id), level.id);
  if (def.placement.width == 0) {
    log_warning("{}: the layout didn't place it", level.name);
    return false;
  }
  LevelTileSets tiles =
      level_tile_sets(level, stack, tables, level.level_type, !game.load_tile_graphics);
  OutdoorLayout built;
  {
    const BuildTileFilesScope scope(tables, &tiles);
    const rules::Rng rng = rules::level_rng(game.map_seed, level.id);
    built = build_outdoor_level(tables, def, std::uint64_t{rng.high} << 32 | rng.low);
  }
  std::vector<std::string> warnings = built.warnings;
  level.map = std::move(built.map);
  level.origin_x = def.placement.x;
  level.origin_y = def.placement.y;
  const std::int64_t picked =
      lay_rooms_and_warps(level, tables, tiles, built.rooms, built.cells, warnings);

  // The grid word of the cell holding tile (x, y); 0 off the grid.
  const auto cell_word = [&built](const std::vector<std::uint32_t>& words, std::int32_t x,
                                  std::int32_t y) -> std::uint32_t {
    const std::int64_t index = std::int64_t{y / 8} * built.cells_x + x / 8;
    return index >= 0 && static_cast<std::uint64_t>(index) < words.size()
               ? words[static_cast<std::size_t>(index)]
               : 0;
  };
  const std::uint32_t vis_links = vis_link_flags(tables, game, level.id);
  level.room_flags.resize(built.rooms.size(), 0);
  level.room_bits.clear();
  for (std::size_t i = 0; i < built.rooms.size(); ++i) {
    const LayoutRoom& room = built.rooms[i];
    if (room.kind == kPlainRoom) {
      level.room_flags[i] |= cell_word(built.links, room.x, room.y) & 0x30FF0u;
    } else if (room.kind == kPresetRoom) {
      level.room_flags[i] |=
          vis_links | (cell_word(built.links, room.origin_x, room.origin_y) & 0xFF0u);
    }
    level.room_bits.push_back(room.kind == kPlainRoom &&
                              (cell_word(built.flags, room.x, room.y) & 0x80u) != 0);
  }
  level.layout = std::move(built.rooms);

  log_warnings(warnings);
  log_info(
      "  {}: {}x{} tiles at ({}, {}), {} roads, {} tilesets, {} picked tiles, {} warp tiles, "
      "map seed {}",
      level.name, level.map.width, level.map.height, level.origin_x, level.origin_y,
      built.roads.size(), level.tile_sets.size(), picked, level.warps.size(), game.map_seed);
  return true;
}

std::unique_ptr<Level> build_level(const GameData& game, GameData::LevelBuilder& builder,
                                   int level_id) {
  const std::int64_t start = millis_since_start();
  const std::lock_guard lock(builder.mutex);
  if (!builder.stack) builder.stack = game.stack->reopen();
  if (!builder.tables) return nullptr;
  LevelTables& tables = *builder.tables;
  const auto row = find_row_by_id(tables.levels, level_id);
  if (!row) return nullptr;

  auto level = std::make_unique<Level>();
  level->id = level_id;
  level->level_type = cell_int(tables.levels.get(*row, "LevelType"), 0);
  level->name = std::string(tables.levels.get(*row, "LevelName"));
  level->palette = cell_int(tables.levels.get(*row, "Pal"), 0);
  const std::int32_t vore_type = cell_int(tables.levels.get(*row, "VoreType"), 0);
  const ActLayout& act = act_layout_of(*game.act_layouts, level_id);
  const bool placed = std::any_of(act.begin(), act.end(),
                                  [&](const ActPlacement& p) { return p.level == level_id; });
  const bool laid = vore_type == 3 && placed
                        ? layout_outdoor_level(game, *builder.stack, tables, *level)
                        : layout_maze_or_preset_level(game, *builder.stack, tables, *level, *row);
  if (!laid) return nullptr;

  read_level_settings(game, builder, *level);
  if (static_cast<std::size_t>(level_id) < game.level_monsters.size()) {
    level->density = game.level_monsters[static_cast<std::size_t>(level_id)];
  }
  place_level_objects(game, builder, *level);
  place_town_characters(game, *level);
  level->build_unit_count = level->units.size();
  level->apply_object_collisions();
  log_info("  {} built ({} ms)", level->name, millis_since_start() - start);
  return level;
}

}  // namespace krv::game
