// Sample object tables: the object groups and the objects rows that room population reads, one
// or more for every placement rule and placement-time effect.
#include <array>
#include <string>
#include <vector>

#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/tables.hpp"

namespace krv::test {

namespace {

const std::string kExcel = "data\\global\\excel\\";

void add_table(SampleFiles& files, const std::string& name, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows) {
  files.data.push_back({kExcel + name + ".txt", to_bytes(make_tsv(header, rows))});
}

}  // namespace

void add_sample_objects(SampleFiles& files) {
  std::vector<std::string> group_header = {"Name", "Offset"};
  for (const char* word : {"ID", "DENSITY", "PROB"}) {
    for (int m = 0; m < 8; ++m) group_header.push_back(word + std::to_string(m));
  }
  std::vector<std::string> group(group_header.size(), "0");
  group[0] = "Barrels";
  group[1] = "2";
  group[2] = "5";
  group[10] = "300";
  group[18] = "40";
  std::vector<std::string> first = group;
  first[0] = "Chests";
  first[1] = "0";
  // Groups 3 to 5: the placement rules by member, their densities and chances.
  const auto group_row = [&](const char* name, const char* offset,
                             const std::vector<std::array<int, 3>>& members) {
    std::vector<std::string> row(group_header.size(), "0");
    row[0] = name;
    row[1] = offset;
    for (std::size_t m = 0; m < members.size(); ++m) {
      row[2 + m] = std::to_string(members[m][0]);
      row[10 + m] = std::to_string(members[m][1]);
      row[18 + m] = std::to_string(members[m][2]);
    }
    return row;
  };
  // clang-format off
  add_table(files, "objgroup", group_header,
            {first, group,
             group_row("Clusters", "3", {{1, 80, 25}, {4, 120, 20}, {3, 60, 15}, {89, 60, 10},
                                    {208, 60, 5}, {7, 200, 10}, {397, 40, 15}}),
             group_row("Singles", "4", {{420, 60, 15}, {421, 60, 15}, {422, 60, 10}, {423, 60, 10},
                                   {424, 60, 10}, {425, 60, 10}, {426, 60, 10}, {427, 60, 10}}),
             group_row("Marks", "5", {{410, 40, 15}, {411, 40, 15}, {412, 40, 15}, {413, 40, 15},
                                 {414, 40, 10}, {415, 40, 10}, {416, 40, 10}, {417, 40, 10}})});
  // clang-format on
  add_table(files, "objects", {"Name", "Id", "SubClass"},
            {{"Barrel", "5", "1"}, {"Shrine", "26", ""}, {"Well", "121", "258"}});

  // Object 11 stands in the act-5 stamps too, so it makes no unit there: it has no token.
  const auto piece = [](const char* name, const char* id, const char* token, SampleRow cells) {
    SampleRow row = {{"Name", name}, {"Id", id}, {"Token", token}};
    row.insert(row.end(), cells.begin(), cells.end());
    return row;
  };
  const SampleRow solid = {{"SizeX", "2"}, {"SizeY", "2"}, {"HasCollision0", "1"}};
  std::vector<SampleRow> rows;
  // What operating a cluster member gives, by OperateFn: 4 and 9 are chests (9 the bonus kind),
  // both lockable; 89 and the old well (OperateFn 2) give nothing.
  const auto member = [](SampleRow cells, const char* operate) {
    cells.emplace_back("PopulateFn", "1");
    cells.emplace_back("OperateFn", operate);
    return cells;
  };
  const SampleRow urn = {{"SizeX", "1"}, {"SizeY", "1"}};
  const SampleRow stone = {{"HasCollision0", "1"}};
  const SampleRow chest = {{"HasCollision0", "1"}, {"Lockable", "1"}, {"Selectable0", "1"}};
  rows.push_back(piece("Barrel Pile", "1", "bp", member(solid, "14")));
  rows.push_back(piece("Barrel Pile", "79", "bp", member(solid, "5")));
  rows.push_back(piece("Barrel Pile", "53", "bp", member(solid, "5")));
  for (const char* id : {"3", "28", "208", "209"})
    rows.push_back(piece("Urn", id, "ur", member(urn, "3")));
  rows.push_back(piece("Urn", "89", "ur", member(urn, "2")));
  rows.push_back(piece("Urn", "284", "ur", member(urn, "1")));
  SampleRow chest_3 = member(chest, "4");
  chest_3.emplace_back("InitFn", "3");
  SampleRow chest_57 = member(chest, "4");
  chest_57.emplace_back("InitFn", "57");
  rows.push_back(piece("Chest", "4", "st", chest_3));
  rows.push_back(piece("Chest", "9", "st", chest_57));
  rows.push_back(piece("Stone", "52", "st", member(stone, "1")));
  rows.push_back(piece("Stone", "94", "st", member(stone, "3")));
  rows.push_back(piece("Stone", "95", "st", member(stone, "26")));
  // The hoard, whose contents follow their own bands.
  // clang-format off
  rows.push_back(piece("Hoard", "397", "hd",
                       {{"PopulateFn", "3"}, {"OperateFn", "4"}, {"InitFn", "3"}, {"SizeX", "2"},
                        {"SizeY", "2"}, {"HasCollision0", "1"}}));
  rows.push_back(piece("Rock", "7", "rk",
                       {{"PopulateFn", "4"}, {"SizeX", "2"}, {"SizeY", "2"}, {"Xspace", "4"},
                        {"Yspace", "3"}, {"HasCollision0", "1"}}));
  rows.push_back(piece("Rock Pile", "11", "", {{"PopulateFn", "4"}, {"SizeX", "3"}, {"SizeY", "3"}}));
  rows.push_back(piece("Torch Stand", "103", "ts", solid));
  rows.push_back(piece("Crate", "420", "cr", {{"PopulateFn", "3"}, {"SizeX", "3"}, {"SizeY", "3"},
                                              {"HasCollision0", "1"}, {"BlockMissile", "1"}}));
  rows.push_back(piece("Cask", "421", "ck", {{"PopulateFn", "6"}, {"SizeX", "2"}, {"SizeY", "2"},
                                             {"HasCollision0", "1"}}));
  rows.push_back(piece("Marker", "422", "mk", {{"PopulateFn", "7"}, {"SizeX", "2"}, {"SizeY", "2"}}));
  rows.push_back(piece("Obelisk", "423", "ob", {{"PopulateFn", "8"}, {"SizeX", "3"}, {"SizeY", "3"},
                                                {"HasCollision0", "1"}, {"SubClass", "4"}}));
  rows.push_back(piece("Old Well", "424", "ow", {{"PopulateFn", "9"}, {"OperateFn", "2"},
                                                 {"SizeX", "4"}, {"SizeY", "4"},
                                                 {"HasCollision0", "1"}}));
  rows.push_back(piece("Wall Shrine", "425", "ws", {{"PopulateFn", "2"}, {"Orientation", "1"},
                                                    {"InitFn", "1"}, {"Parm0", "1"}, {"SizeX", "2"},
                                                    {"SizeY", "1"}, {"HasCollision0", "1"}}));
  rows.push_back(piece("Side Shrine", "426", "ss", {{"PopulateFn", "2"}, {"Orientation", "2"},
                                                    {"InitFn", "1"}, {"Parm0", "0"}, {"SizeX", "1"},
                                                    {"SizeY", "2"}, {"HasCollision0", "1"}}));
  rows.push_back(piece("Field Shrine", "427", "fs", {{"PopulateFn", "2"}, {"SizeX", "2"},
                                                     {"SizeY", "2"}, {"HasCollision0", "1"}}));
  rows.push_back(piece("Gate", "410", "gt", {{"IsDoor", "1"}, {"BlocksVis", "1"}, {"BlockMissile", "1"},
                                             {"HasCollision0", "1"}, {"SizeX", "3"}, {"SizeY", "1"},
                                             {"PopulateFn", "9"}}));
  rows.push_back(piece("Door", "411", "dr", {{"IsDoor", "1"}, {"BlockMissile", "1"}, {"HasCollision0", "1"},
                                             {"SizeX", "1"}, {"SizeY", "3"}, {"PopulateFn", "9"}}));
  rows.push_back(piece("Pillar", "412", "pl", {{"SubClass", "4"}, {"BlockMissile", "1"},
                                               {"HasCollision0", "1"}, {"SizeX", "2"}, {"SizeY", "2"},
                                               {"PopulateFn", "9"}}));
  rows.push_back(piece("Brazier", "413", "bz", {{"InitFn", "8"}, {"HasCollision2", "1"}, {"SizeX", "1"},
                                                {"SizeY", "1"}, {"PopulateFn", "3"}}));
  rows.push_back(piece("Gold Urn", "414", "gu",
                       {{"InitFn", "28"}, {"PopulateFn", "3"}, {"OperateFn", "3"}}));
  rows.push_back(piece("Nest", "415", "ns", {{"InitFn", "46"}, {"PopulateFn", "9"}, {"SizeX", "3"},
                                             {"SizeY", "3"}, {"HasCollision0", "1"}}));
  rows.push_back(piece("Beacon", "416", "bc", {{"InitFn", "60"}, {"PopulateFn", "9"}, {"SizeX", "2"},
                                               {"SizeY", "2"}, {"HasCollision0", "1"},
                                               {"HasCollision2", "1"}}));
  rows.push_back(piece("Camp", "417", "cp", {{"InitFn", "62"}, {"PopulateFn", "9"}, {"SizeX", "2"},
                                             {"SizeY", "2"}, {"HasCollision0", "1"}}));
  // clang-format on
  // What presets 574 and above stand for in act 1, and the tombs of object 582.
  for (const char* id : {"136", "6", "139", "140", "371"})
    rows.push_back(piece("Stand-in", id, "si", solid));
  for (const char* id : {"307", "308", "309", "310", "311", "312", "313"})
    rows.push_back(piece("Tomb", id, "tb", solid));
  for (const char* id : {"574", "580", "582"}) rows.push_back(piece("Preset", id, "", {}));
  add_sample_rows(files.data, "objects.txt", rows);
}

}  // namespace krv::test
