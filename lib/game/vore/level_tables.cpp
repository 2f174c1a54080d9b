// Loading the level tables, the monster presets and the preset and tile files they name.
#include "game/vore/level_tables.hpp"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "common/mpq/stack.hpp"
#include "common/platform/error.hpp"
#include "common/platform/text.hpp"
#include "game/vore/internal/byte_reader.hpp"
#include "game/vore/level_cells.hpp"

namespace krv::game {

namespace {

std::string slashes_to_backslashes(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

std::string tiles_path(std::string_view name) {
  return std::string(kTilesFolder) + slashes_to_backslashes(name);
}

bool names_nothing(std::string_view name) { return name.empty() || name == "0"; }

// One load reads and parses each archive path once, however many rows name it; the records
// are shared. Keys are the normalised archive paths, so spellings of one file share too.
using PresetCache = std::unordered_map<std::string, const Ds1*>;
using TileCache = std::unordered_map<std::string, const Dt1*>;

const Ds1* shared_preset_ds1(mpq::Stack& stack, LevelTables& tables, std::string_view name,
                             PresetCache& cache) {
  if (names_nothing(name)) return nullptr;
  const auto [it, fresh] = cache.try_emplace(mpq::normalize_name(tiles_path(name)), nullptr);
  if (fresh) it->second = read_preset_ds1(stack, tables, name);
  return it->second;
}

const Dt1* shared_tile_file(mpq::Stack& stack, LevelTables& tables, std::string_view name,
                            TileCache& cache) {
  if (names_nothing(name)) return nullptr;
  const auto [it, fresh] = cache.try_emplace(mpq::normalize_name(tiles_path(name)), nullptr);
  if (fresh) it->second = load_tile_file(stack, tables, name);
  return it->second;
}

void load_mon_presets(LevelTables& tables, mpq::Stack& stack) {
  const auto bytes = stack.read(kMonPresetPath, false);
  if (!bytes || bytes->size() <= 3) return;
  const std::span<const std::uint8_t> data(*bytes);
  const auto count = static_cast<std::int32_t>(*internal::ByteReader::u32_at(data, 0));
  const std::uint64_t size = data.size();
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint64_t at = 4 + 4 * static_cast<std::uint64_t>(i);
    if (at + 4 > size) break;
    const std::uint8_t act = data[at];
    if (act < 1 || act > 5) continue;
    const MonPresetEntry entry{
        data[at + 1], *internal::ByteReader::u16_at(data, static_cast<std::int64_t>(at + 2))};
    tables.mon_presets[act - 1].push_back(entry);
  }
}

std::int32_t data_row_count(const rules::TextTable& table) {
  std::int32_t n = 0;
  for (const auto& row : table.rows()) {
    if (row.empty() || row[0] != "Expansion") ++n;
  }
  return n;
}

void load_prest_defs(LevelTables& tables, mpq::Stack& stack, PresetCache& cache) {
  const rules::TextTable t = read_excel_file(stack, "LvlPrest.txt");
  for (std::size_t row = 0; row < t.row_count(); ++row) {
    const auto num = [&](std::string_view column) { return cell_int(t.get(row, column), 0); };
    const std::int32_t def = num("Def");
    const auto cells = t.rows()[row];
    const std::string_view name = cells.empty() ? std::string_view() : cells[0];
    if (def <= 0 || name.substr(0, 4) != "Act ") continue;
    LvlPrestDef d;
    d.size_x = num("SizeX");
    d.size_y = num("SizeY");
    d.files = num("Files");
    d.scan = num("Scan");
    d.pops = num("Pops");
    d.level_id = num("LevelId");
    d.kill_edge = num("KillEdge");
    d.dt1_mask = read_dt1_mask(t.get(row, "Dt1Mask"));
    for (std::size_t k = 0; k < d.ds1.size(); ++k) {
      d.ds1[k] =
          shared_preset_ds1(stack, tables, t.get(row, "File" + std::to_string(k + 1)), cache);
    }
    d.populate = num("Populate");
    d.logicals = num("Logicals");
    d.animate = num("Animate");
    d.fill_blanks = num("FillBlanks");
    tables.prest_defs[def] = d;
  }
}

void load_lvl_subs(LevelTables& tables, mpq::Stack& stack, PresetCache& cache) {
  const rules::TextTable t = read_excel_file(stack, "LvlSub.txt");
  tables.lvl_subs.reserve(t.row_count());
  for (std::size_t row = 0; row < t.row_count(); ++row) {
    const auto num = [&](std::string_view column, std::int32_t fallback) {
      return cell_int(t.get(row, column), fallback);
    };
    LvlSubRow s;
    s.type = num("Type", -1);
    s.check_all = num("CheckAll", 0);
    s.bord_type = num("BordType", 0);
    s.grid_size = num("GridSize", 1);
    if (s.grid_size < 2) s.grid_size = 1;
    s.dt1_mask = read_dt1_mask(t.get(row, "Dt1Mask"));
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string n = std::to_string(k);
      s.prob[k] = num("Prob" + n, 0);
      s.trials[k] = num("Trials" + n, 0);
      s.max[k] = num("Max" + n, 0);
    }
    if (s.type >= 0) s.ds1 = shared_preset_ds1(stack, tables, t.get(row, "File"), cache);
    tables.lvl_subs.push_back(s);
  }
}

}  // namespace

std::uint32_t read_dt1_mask(std::string_view cell) {
  // The value is that of "0" + cell under a 32-bit string-to-unsigned conversion: leading digits
  // only, no blanks or sign. The range is checked here, as unsigned long is wider than 32 bits.
  std::uint64_t value = 0;
  for (const char c : cell) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFull)
      throw std::out_of_range(std::string(kDt1MaskOutOfRange) + std::string(cell));
  }
  return static_cast<std::uint32_t>(value);
}

rules::TextTable read_excel_file(mpq::Stack& stack, const char* name) {
  const auto bytes = stack.read(std::string(rules::kExcelFolder) + name, false);
  if (!bytes) return {};
  return rules::TextTable(std::span<const std::uint8_t>(*bytes), false);
}

const Ds1* read_preset_ds1(mpq::Stack& stack, LevelTables& tables, std::string_view name) {
  if (names_nothing(name)) return nullptr;
  const auto bytes = stack.read(tiles_path(name), false);
  if (!bytes) return nullptr;
  try {
    tables.presets.emplace_back(std::span<const std::uint8_t>(*bytes));
  } catch (const krv::Error&) {
    // A preset that does not parse is simply missing.
    return nullptr;
  }
  return &tables.presets.back();
}

const Dt1* load_tile_file(mpq::Stack& stack, LevelTables& tables, std::string_view name) {
  if (names_nothing(name)) return nullptr;
  const std::size_t cut = name.find_last_of("/\\");
  const std::string own = ascii_lower(cut == std::string_view::npos ? name : name.substr(cut + 1));
  const auto bytes = stack.read(tiles_path(name), false);
  if (!bytes) return nullptr;
  tables.tile_files.push_back(read_dt1_headers(own, std::span<const std::uint8_t>(*bytes)));
  return &tables.tile_files.back();
}

std::string archive_path(std::string_view name) {
  if (name.size() >= 5 && (name.substr(0, 4) == "\\k7\\" || name.substr(0, 4) == "/k7/")) {
    name.remove_prefix(4);
  } else if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
    name.remove_prefix(1);
  }
  return slashes_to_backslashes(name);
}

void load_level_data(LevelTables& tables, mpq::Stack& stack) {
  tables.levels = read_excel_file(stack, "Levels.txt");
  tables.lvl_types = read_excel_file(stack, "LvlTypes.txt");
  tables.lvl_warp = read_excel_file(stack, "LvlWarp.txt");
  tables.lvl_maze = read_excel_file(stack, "LvlMaze.txt");
  load_mon_presets(tables, stack);
  tables.monstats_count = data_row_count(read_excel_file(stack, "MonStats.txt"));
  tables.superuniques_count = data_row_count(read_excel_file(stack, "SuperUniques.txt"));
  PresetCache presets;
  load_prest_defs(tables, stack, presets);
  load_lvl_subs(tables, stack, presets);
}

LevelTypeFiles load_tile_lists(LevelTables& tables, mpq::Stack& stack, int level_type) {
  LevelTypeFiles slots{};
  TileCache cache;
  const auto id = tables.lvl_types.column("Id");
  for (std::size_t row = 0; row < tables.lvl_types.row_count(); ++row) {
    if (cell_int(tables.lvl_types.cell(row, id), -1) != level_type) continue;
    for (std::size_t j = 1; j <= kLevelTypeTableSlots; ++j) {
      slots[j - 1] = shared_tile_file(
          stack, tables, tables.lvl_types.get(row, "File " + std::to_string(j)), cache);
    }
  }
  slots[kBlankTileSlot] = shared_tile_file(stack, tables, "Act1/Outdoors/Blank.dt1", cache);
  slots[kInvisibleWallTileSlot] =
      shared_tile_file(stack, tables, "Act1/Barracks/InvisWal.dt1", cache);
  slots[kWarpTileSlot] = shared_tile_file(stack, tables, "Act1/Barracks/Warp.dt1", cache);
  return slots;
}

}  // namespace krv::game
