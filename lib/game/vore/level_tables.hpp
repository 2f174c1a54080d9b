// The level generator's inputs, read once from the archive stack: tables, presets and tile files.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/text_table.hpp"
#include "game/vore/ds1.hpp"
#include "game/vore/dt1.hpp"

namespace krv::mpq {
class Stack;
}

namespace krv::game {

struct LevelTileSets;

// One kept LvlPrest row.
struct LvlPrestDef {
  std::int32_t size_x = 0;
  std::int32_t size_y = 0;
  std::int32_t files = 0;
  std::int32_t scan = 0;
  std::int32_t pops = 0;
  std::int32_t level_id = 0;
  std::int32_t kill_edge = 0;
  std::uint32_t dt1_mask = 0;
  std::array<const Ds1*, 6> ds1{};  // "File1".."File6"; null when not read
  std::int32_t populate = 0;
  std::int32_t logicals = 0;
  std::int32_t animate = 0;
  std::int32_t fill_blanks = 0;
};

// One LvlSub row.
struct LvlSubRow {
  std::int32_t type = -1;
  std::int32_t check_all = 0;
  std::int32_t bord_type = 0;
  std::int32_t grid_size = 1;  // never below 1
  std::uint32_t dt1_mask = 0;
  std::array<std::int32_t, 5> prob{};
  std::array<std::int32_t, 5> trials{};
  std::array<std::int32_t, 5> max{};
  const Ds1* ds1 = nullptr;  // read only when type >= 0
};

// One record of "monpreset.bin".
struct MonPresetEntry {
  std::int32_t kind = 0;
  std::int32_t id = 0;

  friend bool operator==(const MonPresetEntry&, const MonPresetEntry&) = default;
};

inline constexpr std::size_t kLevelTypeFileSlots = 35;
inline constexpr std::size_t kLevelTypeTableSlots = 32;
inline constexpr std::size_t kBlankTileSlot = 32;
inline constexpr std::size_t kInvisibleWallTileSlot = 33;
inline constexpr std::size_t kWarpTileSlot = 34;

// Slots 0..31: LvlTypes "File 1".."File 32"; then the blank, invisible-wall and warp tiles.
// A null slot is a file not named or not read.
using LevelTypeFiles = std::array<const Dt1*, kLevelTypeFileSlots>;

struct LevelTables {
  rules::TextTable levels;
  rules::TextTable lvl_types;
  rules::TextTable lvl_warp;
  rules::TextTable lvl_maze;
  std::deque<Dt1> tile_files;  // append-only: element addresses stay valid
  std::deque<Ds1> presets;     // append-only: element addresses stay valid
  std::unordered_map<std::int32_t, LvlPrestDef> prest_defs;
  std::vector<LvlSubRow> lvl_subs;
  LevelTileSets* build_tile_files = nullptr;  // set only while an outdoor level is generated
  std::array<std::vector<MonPresetEntry>, 5> mon_presets;  // act 1 first
  std::int32_t monstats_count = 0;
  std::int32_t superuniques_count = 0;
};

inline constexpr std::string_view kTilesFolder = "data\\global\\tiles\\";
inline constexpr std::string_view kMonPresetPath = "data\\global\\excel\\monpreset.bin";

// Fills a default `tables`. Missing files give empty tables and lists; only a "Dt1Mask" cell
// above 4294967295 throws (std::out_of_range, naming the cell).
void load_level_data(LevelTables& tables, mpq::Stack& stack);

// Reads the DT1 files of one level type into tables.tile_files (fresh records on every call).
LevelTypeFiles load_tile_lists(LevelTables& tables, mpq::Stack& stack, int level_type);

// "data\global\excel\" + name (with its extension); empty when the stack lacks it.
rules::TextTable read_excel_file(mpq::Stack& stack, const char* name);

// The DS1 named by a table cell, appended to tables.presets; null for "", "0", a missing file or
// a file the reader rejects.
const Ds1* read_preset_ds1(mpq::Stack& stack, LevelTables& tables, std::string_view name);

// The DT1 headers named by a table cell, appended to tables.tile_files; null for "", "0" or a
// missing file.
const Dt1* load_tile_file(mpq::Stack& stack, LevelTables& tables, std::string_view name);

// A table's file name in the archive's form: a leading "\k7\", "/k7/" or separator dropped,
// every '/' turned into '\'.
std::string archive_path(std::string_view name);

inline constexpr std::string_view kDt1MaskOutOfRange = "Dt1Mask above 4294967295: ";

// A "Dt1Mask" cell: the value of its leading decimal digits, 0 when there are none; throws
// std::out_of_range "Dt1Mask above 4294967295: <cell>" above that.
std::uint32_t read_dt1_mask(std::string_view cell);

}  // namespace krv::game
