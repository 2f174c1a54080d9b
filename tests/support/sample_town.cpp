// Sample act-1 town: the four town maps with NPC and object presets, the LvlPrest definition
// that names them, and the rows of the preset, hireling, sequence, object and shrine tables the
// town's loader reads.
#include <string>
#include <vector>

#include "support/ds1_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"

namespace krv::test {
namespace {

const std::string kTownFolder = "data\\global\\tiles\\ACT1\\TOWN\\";
constexpr const char* kTownMaps[] = {"townN1", "townE1", "townS1", "townW1"};
// The town's size in the sample's Levels table.
constexpr std::uint32_t kTownWidth = 56;
constexpr std::uint32_t kTownHeight = 40;
// The preset id of the well that the extra town NPC stands beside.
constexpr std::uint32_t kWellPreset = 110;

// The object presets of act 1 (preset id -> object), what each object's row rolls and what
// operating it gives.
struct TownObject {
  std::uint32_t preset;
  const char* id;
  const char* name;
  SampleRow cells;
};
// clang-format off
const TownObject kObjects[] = {
    {0, "12", "Chest", {{"InitFn", "3"}, {"Lockable", "1"}, {"Selectable0", "1"}, {"HasCollision0", "1"},
                        {"OperateFn", "4"}}},
    {1, "37", "Shrine", {{"InitFn", "1"}, {"Parm0", "0"}, {"OperateFn", "2"}}},
    {2, "39", "Coffin", {{"InitFn", "2"}, {"OperateFn", "1"}}},
    {3, "35", "Urn", {{"InitFn", "27"}, {"OperateFn", "3"}}},
    {4, "36", "Torch", {{"InitFn", "28"}, {"OperateFn", "3"}}},
    {6, "17", "Gate", {{"InitFn", "34"}}},
    {7, "18", "Bones", {{"InitFn", "58"}}},
    {8, "19", "Door", {{"InitFn", "26"}, {"PreOperate", "1"}, {"IsDoor", "1"}, {"BlocksVis", "1"}}},
    {kWellPreset, "385", "Well", {{"HasCollision0", "1"}, {"SizeX", "2"}, {"SizeY", "2"}}},
};
// clang-format on

// The seven special looks; two of them roll.
const TownObject kLooks[] = {
    {0, "162", "Lamp", {{"InitFn", "27"}}},
    {0, "160", "Post", {}},
    {0, "131", "Portal", {{"InitFn", "34"}}},
    {0, "59", "Pile", {}},
    {0, "60", "Cairn", {}},
    {0, "100", "Stair", {}},
    {0, "189", "Banner", {}},
};

std::vector<std::uint8_t> town_map(std::uint32_t variant) {
  std::vector<Ds1Fixture::Object> objects;
  std::uint32_t x = 40 + variant * 5;
  for (const TownObject& o : kObjects) {
    // The south map has no well: its extra NPC stands beside the start.
    if (o.preset == kWellPreset && variant == 2) continue;
    objects.push_back({2, o.preset, x, 60 + variant * 3, 0});
    x += 12;
  }
  objects.push_back({2, 200, 30, 30, 0});           // past the act-1 preset table
  objects.push_back({1, 0, 100, 120, 0});           // husk1, walking a path
  objects.push_back({1, 1, 60, 120 + variant, 0});  // a critter: not placed
  objects.push_back({1, 2, 70, 120, 0});            // no MonStats row
  objects.push_back({1, 9, 80, 120, 0});            // past the act-1 presets
  objects.push_back({1, 3, 90, 100, 0});            // walker1, walking stop points
  objects.push_back({1, 4, 70, 100 + variant, 0});  // vendor1, fidgeting where it stands
  Ds1Fixture map = sample_room_fixture(kTownWidth, kTownHeight, variant, objects,
                                       {{4 + variant, 4, sample_start_tile(0)}});
  map.paths.push_back({100, 120, {{110, 120, 1}, {110, 130, 2}}, std::nullopt});
  // Plain, long-goal and stop points (kinds 1, 2 and 4).
  map.paths.push_back({90, 100, {{95, 100, 1}, {100, 110, 2}, {85, 105, 4}}, std::nullopt});
  return ds1_bytes(map);
}

SampleRow object_row(const TownObject& o, const std::string& token) {
  SampleRow row = {{"Name", o.name}, {"Id", o.id}, {"Token", token}};
  row.insert(row.end(), o.cells.begin(), o.cells.end());
  return row;
}

}  // namespace

void add_sample_town_files(SampleFiles& files) {
  std::vector<std::string> maps;
  for (std::uint32_t v = 0; v < 4; ++v) {
    files.data.push_back({kTownFolder + kTownMaps[v] + ".ds1", town_map(v)});
    maps.push_back(std::string("ACT1/TOWN/") + kTownMaps[v] + ".ds1");
  }
  std::vector<std::string> town =
      sample_prest_row("Act 1 - Town", 1, 1, kTownWidth, kTownHeight, maps);
  const auto& header = sample_lvlprest_header();
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "AutoMap") town[i] = "1";
  }
  append_sample_table_rows(files.data, "LvlPrest.txt", {town});

  std::vector<SampleRow> objects;
  for (const TownObject& o : kObjects) objects.push_back(object_row(o, std::string("t") + o.id));
  for (const TownObject& o : kLooks) objects.push_back(object_row(o, std::string("l") + o.id));
  add_sample_rows(files.data, "objects.txt", objects);

  add_sample_rows(files.data, "MonPreset.txt",
                  {{{"Act", "1"}, {"Place", "husk1"}},
                   {{"Act", "1"}, {"Place", "guide1"}},
                   {{"Act", "1"}, {"Place", "nobody"}},
                   {{"Act", "1"}, {"Place", "walker1"}},
                   {{"Act", "1"}, {"Place", "vendor1"}},
                   {{"Act", "2"}, {"Place", "imp1"}}});
  // The town guide: the extra NPC by its hcIdx, and a critter when a preset names it.
  // clang-format off
  add_sample_rows(files.data, "MonStats.txt",
                  {{{"Id", "guide1"}, {"hcIdx", "265"}, {"Code", "gd"}, {"MonStatsEx", "guide1"},
                    {"NameStr", "Guide"}},
                   // Town people: a walker whose stops play S1, and a vendor who fidgets.
                   {{"Id", "walker1"}, {"hcIdx", "154"}, {"Code", "wk"}, {"MonStatsEx", "walker1"},
                    {"NameStr", "Walker"}, {"AI", "Npc"}, {"npc", "1"}, {"inTown", "1"}},
                   {{"Id", "vendor1"}, {"hcIdx", "155"}, {"Code", "vd"}, {"MonStatsEx", "vendor1"},
                    {"NameStr", "Vendor"}, {"AI", "Vendor"}, {"npc", "1"}, {"inTown", "1"}}});
  // clang-format on
  add_sample_rows(files.data, "MonStats2.txt",
                  {{{"Id", "guide1"}, {"critter", "1"}, {"SizeX", "1"}, {"SizeY", "1"}},
                   {{"Id", "walker1"}, {"SizeX", "1"}, {"SizeY", "1"}, {"mS1", "1"}, {"mWL", "1"}},
                   {{"Id", "vendor1"}, {"SizeX", "1"}, {"SizeY", "1"}}});
  // Two rows of one Id: the first one's look stays.
  // clang-format off
  add_sample_rows(files.data, "hireling.txt",
                  {{{"Hireling", "Town Guard"}, {"Version", "100"}, {"Id", "40"}, {"Class", "0"},
                    {"NameFirst", "Vessa"}, {"HireDesc", "grd"}},
                   {{"Hireling", "Town Guard"}, {"Version", "100"}, {"Id", "40"}, {"Class", "1"},
                    {"NameFirst", "Other"}, {"HireDesc", "rog"}}});
  // clang-format on
  add_sample_rows(files.data, "hiredesc.txt",
                  {{{"Hireling Description", "Rogue Scout"}, {"Code", "rog"}},
                   {{"Hireling Description", "Town Guard"}, {"Code", "grd"}}});
  add_sample_rows(files.data, "MonSeq.txt",
                  {{{"sequence", "husk_seq"}, {"mode", "A1"}, {"frame", "0"}, {"event", "0"}},
                   {{"sequence", "imp_seq"}, {"mode", "S1"}, {"frame", "0"}, {"event", "1"}},
                   {{"sequence", "husk_seq"}, {"mode", "A1"}, {"frame", "4"}, {"event", "1"}}});
  const std::vector<std::string> shrine_columns = {
      "Code",        "Arg0",    "Arg1", "Duration in frames", "reset time in minutes",
      "effectclass", "LevelMin"};
  const std::vector<std::vector<std::string>> shrines = {{"0", "0", "0", "0", "0", "0", "0"},
                                                         {"1", "0", "0", "0", "2", "1", "0"},
                                                         {"6", "20", "0", "2400", "5", "2", "1"},
                                                         {"8", "50", "0", "2400", "5", "4", "0"}};
  std::vector<SampleRow> shrine_rows;
  for (const auto& cells : shrines) {
    SampleRow row = {{"Name", "Shrine " + cells[0]}};
    for (std::size_t i = 0; i < cells.size(); ++i) row.emplace_back(shrine_columns[i], cells[i]);
    shrine_rows.push_back(row);
  }
  add_sample_rows(files.data, "Shrines.txt", shrine_rows);
}

}  // namespace krv::test
