#include "game/world/town_world.hpp"

#include <string>
#include <vector>

#include "common/log/log.hpp"
#include "common/platform/error.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/text_table.hpp"
#include "game/level/level.hpp"
#include "game/vore/dt1.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {
namespace {

constexpr std::string_view kTilesPrefix = "data/global/tiles/";
constexpr std::string_view kFixedTileFiles[] = {
    "Act1/Outdoors/Blank.dt1", "Act1/Barracks/InvisWal.dt1", "Act1/Barracks/Warp.dt1"};
constexpr int kLevelTypeFiles = 32;

// The "Dt1Mask" of the last LvlPrest row whose Def is "1"; only its low 32 bits count.
std::uint32_t town_tile_mask(const rules::TextTable& prest) {
  std::uint32_t mask = 0;
  const auto def = prest.column("Def");
  const auto dt1_mask = prest.column("Dt1Mask");
  for (std::size_t row = 0; row < prest.row_count(); ++row) {
    if (prest.cell(row, def) != "1") continue;
    mask = static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(rules::cell_to_int64(prest.cell(row, dt1_mask))));
  }
  return mask;
}

void record_preset_facts(GameData& game, const rules::TextTable& prest) {
  bool warned = false;
  for (std::size_t row = 0; row < prest.row_count(); ++row) {
    const std::int32_t def = rules::cell_to_int(prest.get(row, "Def"));
    if (def >= 0 && rules::cell_flag(prest.get(row, "Outdoors"))) {
      if (def > kMaxOutdoorPresetDef) {
        // A bit set sized from a hostile cell would take up to 256 MiB.
        if (!warned) log_warning("world: LvlPrest Def {} ignored", def);
        warned = true;
      } else {
        const auto bit = static_cast<std::size_t>(def);
        if (game.outdoor_preset_defs.size() <= bit) game.outdoor_preset_defs.resize(bit + 1);
        game.outdoor_preset_defs[bit] = true;
      }
    }
    const std::int32_t level = rules::cell_to_int(prest.get(row, "LevelId"));
    if (level > 0 && rules::cell_flag(prest.get(row, "AutoMap"))) game.automap_levels.insert(level);
  }
}

std::vector<std::string> town_tile_files(const rules::TextTable& types, std::uint32_t mask) {
  std::vector<std::string> files;
  const auto id = types.column("Id");
  for (std::size_t row = 0; row < types.row_count(); ++row) {
    if (types.cell(row, id) != "1") continue;
    for (int n = 1; n <= kLevelTypeFiles; ++n) {
      const std::string_view cell = types.get(row, "File " + std::to_string(n));
      if ((mask >> (n - 1) & 1u) == 0 || cell.empty() || cell == "0") continue;
      files.push_back(std::string(kTilesPrefix) + std::string(cell));
    }
  }
  for (const std::string_view fixed : kFixedTileFiles) {
    files.push_back(std::string(kTilesPrefix) + std::string(fixed));
  }
  return files;
}

}  // namespace

void world(GameData& game, mpq::Stack& stack, std::string_view town_file) {
  const auto bytes = stack.read(town_file);
  if (!bytes) {
    log_warning("world: {} not found \u2014 placeholder mode", town_file);
    return;
  }
  Level& town = *game.current_level;
  town.id = 1;
  town.map = Ds1(*bytes);

  const rules::TextTable types = rules::read_excel_table(stack, "LvlTypes");
  const rules::TextTable prest = rules::read_excel_table(stack, "LvlPrest");
  const std::uint32_t mask = town_tile_mask(prest);
  record_preset_facts(game, prest);

  const std::vector<std::string> files = town_tile_files(types, mask);
  for (const std::string& file : files) {
    const std::string name = archive_path(file);
    const auto tiles = stack.read(name);
    if (!tiles) continue;
    try {
      town.tile_sets.push_back(read_dt1(*tiles, !game.load_tile_graphics));
    } catch (const Error& e) {
      log_warning("world: {}: {}", name, e.what());
    }
  }
  town.build_collision_map();
  town.locate_special_tiles();
  log_info("  World: {} {}x{}, {} of {} tilesets, {} tiles", town_file, town.width(), town.height(),
           town.tile_sets.size(), files.size(), town.tile_index.size());
}

}  // namespace krv::game
