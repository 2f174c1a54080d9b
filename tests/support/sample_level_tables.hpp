// What the sample's level tables hold, for tests and for other sample contributions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ds1_writer.hpp"
#include "support/mpq_writer.hpp"

namespace krv::test {

// How the sample lays out each level id.
enum class SampleLevelKind { kNone, kTown, kPreset, kMaze, kOutdoor };

struct SampleLevel {
  std::int32_t id = 0;
  SampleLevelKind kind = SampleLevelKind::kNone;
  std::int32_t level_type = 0;
  std::int32_t size_x = 0;
  std::int32_t size_y = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
};

// Level ids 0 to 136 in table order.
const std::vector<SampleLevel>& sample_levels();
// The ids of the maze and preset levels, ascending.
std::vector<std::int32_t> sample_maze_and_preset_ids();

// The maze level type of every maze in the sample, the first and last LvlPrest Def of its rooms.
inline constexpr std::int32_t kSampleMazeType = 3;
inline constexpr std::int32_t kSampleMazeFirstDef = 52;
inline constexpr std::int32_t kSampleMazeLastDef = 102;
// Preset levels use Def kSamplePresetDefBase + their index among the preset levels.
inline constexpr std::int32_t kSamplePresetDefBase = 1101;

// The sample's monster ids and SuperUniques rows: hall 39's monster presets past act 1's list
// are raw ids, a monster id below the first, a super-unique row below their sum, a place code
// from there.
inline constexpr std::int32_t kSampleMonsterIds = 157;

// The boss class the game dump's sample adds at this row of the monster table, after plain rows
// from the first free row on, and the maze whose monster list names it.
inline constexpr std::int32_t kSampleMonsterRowsBeforeBoss = 13;
inline constexpr std::int32_t kSampleBossClass = 156;
inline constexpr const char* kSampleBossId = "warden1";
inline constexpr std::int32_t kSampleBossLevel = 8;
inline constexpr std::int32_t kSampleSuperUniques = 3;

// The maze whose Levels row lists 15 monster classes and wants 20 (the lists keep 13), the
// level whose first pick is redrawn for a ranged class, and NumMon of every level with monsters.
inline constexpr std::int32_t kSampleManyMonstersLevel = 9;
inline constexpr std::int32_t kSampleRangedSpawnLevel = 10;
constexpr std::int32_t sample_num_mon(std::int32_t level) {
  return level == kSampleManyMonstersLevel ? 20 : 3 + level % 3;
}

// The object of level 39's preset whose objects row has SubClass bit 0x40.
inline constexpr std::int32_t kSampleNoGroupsObject = 300;

// Column names of the sample's LvlPrest table, in order, for rows added by other contributions.
const std::vector<std::string>& sample_lvlprest_header();

// A wall-layer cell of orientation 10: a special tile (main index 30 and up) or a warp tile
// (main index 0 to 7, hidden by bit 31).
struct SampleMarkCell {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t word;
};
// The wall word of a start tile.
constexpr std::uint32_t sample_start_tile(std::uint32_t sub) { return 30u << 20 | sub << 8 | 0x1; }

// The fixture of a map with floor everywhere, a wall along its top and left edges, the given
// special and warp tiles inside it and the given objects.
Ds1Fixture sample_room_fixture(std::uint32_t width, std::uint32_t height, std::uint32_t floor_sub,
                               std::vector<Ds1Fixture::Object> objects = {},
                               const std::vector<SampleMarkCell>& marks = {});

// A map with floor everywhere, a wall along its top and left edges and the given objects.
std::vector<std::uint8_t> sample_room_ds1(std::uint32_t width, std::uint32_t height,
                                          std::uint32_t floor_sub,
                                          std::vector<Ds1Fixture::Object> objects = {});

// A LvlPrest row of the sample's columns; `ds1_files` are the "File" cells, their count "Files".
std::vector<std::string> sample_prest_row(const std::string& name, std::int32_t def,
                                          std::int32_t level, std::int32_t size_x,
                                          std::int32_t size_y,
                                          const std::vector<std::string>& ds1_files);

// Appends rows (cells in the table's column order) to a table already in the archive list;
// table is e.g. "LvlPrest.txt". Throws std::runtime_error when the table is not there.
void append_sample_table_rows(std::vector<MpqEntry>& archive, std::string_view table,
                              const std::vector<std::vector<std::string>>& rows);

// One row by column name.
using SampleRow = std::vector<std::pair<std::string, std::string>>;

// Appends rows to a table of the archive list, adding the columns it lacks to its header (the
// rows it had leave them empty); makes the table when the list lacks it.
void add_sample_rows(std::vector<MpqEntry>& archive, std::string_view table,
                     const std::vector<SampleRow>& rows);

}  // namespace krv::test
