// Sample outdoor pieces of acts 2 to 5: the LvlPrest rows and maps of the desert, jungle, Velmoor,
// plains, sanctum, barricade and siege presets, the LvlSub stamps of the cells (sub types,
// waypoints, shrines, the highland door stamps) and the tiles the cells pick.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/ds1_writer.hpp"
#include "support/dt1_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_outdoor.hpp"
#include "support/sample_outdoor_acts.hpp"

namespace krv::test {
namespace {

const std::string kTiles = "data\\global\\tiles\\";

std::string num(std::int64_t v) { return std::to_string(v); }

std::string archive_name(const std::string& name) {
  std::string path = kTiles + name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Defs first..last share a size, a file count and whether their maps hold units.
struct PieceRange {
  const char* folder;
  std::int32_t first;
  std::int32_t last;
  std::int32_t size_x;
  std::int32_t size_y;
  std::int32_t files;
  bool units;
};

constexpr PieceRange kRanges[] = {
    // Act 2: the level-41 gates, the border family, river, level-46 and fill pieces.
    {"Act2/Outdoors", 362, 375, 8, 8, 1, false},
    {"Act2/Outdoors", 376, 387, 16, 16, 3, false},
    {"Act2/Outdoors", 388, 390, 24, 24, 1, true},
    {"Act2/Outdoors", 391, 393, 8, 8, 1, true},
    {"Act2/Outdoors", 394, 394, 16, 16, 2, true},
    {"Act2/Outdoors", 395, 395, 8, 8, 3, false},
    {"Act2/Outdoors", 396, 399, 16, 8, 1, false},
    {"Act2/Outdoors", 400, 403, 8, 8, 1, false},
    {"Act2/Outdoors", 404, 407, 8, 16, 2, true},
    {"Act2/Outdoors", 408, 411, 8, 8, 2, false},
    {"Act2/Outdoors", 412, 413, 16, 16, 1, true},
    // Act 3: the jungle blocks, the one-preset rows of 76 and 78, the special blocks, Velmoor.
    {"Act3/Jungle", 530, 572, 32, 32, 1, false},
    {"Act3/Jungle", 573, 574, 96, 32, 2, false},
    {"Act3/Jungle", 575, 604, 32, 32, 3, true},
    {"Act3/Velmoor", 605, 628, 8, 8, 1, false},
    {"Act3/Velmoor", 629, 631, 16, 16, 2, true},
    {"Act3/Velmoor", 632, 645, 8, 8, 1, false},
    {"Act3/Velmoor", 646, 647, 16, 16, 2, true},
    {"Act3/Velmoor", 648, 651, 8, 8, 1, false},
    {"Act3/Velmoor", 652, 652, 64, 64, 1, true},
    {"Act3/Velmoor", 653, 655, 16, 32, 2, false},
    {"Act3/Velmoor", 656, 658, 16, 16, 2, true},
    // Act 4: the plains' gate, border family and fills, the sanctum grid.
    {"Act4/Outdoors", 798, 798, 8, 24, 1, false},
    // The straights carry a gap toward a neighbour in file 3.
    {"Act4/Outdoors", 799, 802, 8, 8, 4, false},
    {"Act4/Outdoors", 803, 810, 8, 8, 1, false},
    {"Act4/Outdoors", 811, 827, 16, 16, 1, true},
    {"Act4/Outdoors", 828, 835, 8, 8, 2, false},
    {"Act4/Outdoors", 836, 836, 24, 24, 1, false},
    {"Act4/Outdoors", 837, 856, 8, 8, 1, false},
    {"Act4/Outdoors", 857, 862, 24, 24, 1, true},
    // Act 5: siege strips, then two-cell barricade pieces, gates, ends, door stamps, doors, fills.
    {"Act5/Siege", 865, 879, 8, 128, 1, true},
    {"Act5/Siege", 880, 914, 16, 16, 1, false},
    {"Act5/Siege", 915, 922, 16, 16, 1, false},
    {"Act5/Siege", 923, 938, 16, 16, 1, true},
    {"Act5/Siege", 939, 954, 16, 16, 1, true},
    {"Act5/Siege", 955, 956, 16, 16, 2, false},
    // Level 117's barricade, its ends and its door stamps.
    {"Act5/Siege", 957, 994, 16, 16, 1, false},
};

// Maps are shared by pieces of one folder, size, file index and unit choice.
void add_prest_rows(SampleFiles& files) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> written;
  for (const PieceRange& r : kRanges) {
    std::vector<std::string> names;
    for (std::int32_t f = 0; f < r.files; ++f) {
      const std::string name = std::string(r.folder) + "/Piece" + num(r.size_x) + "x" +
                               num(r.size_y) + (r.units ? "u" : "") + char('a' + f) + ".ds1";
      if (std::find(written.begin(), written.end(), name) == written.end()) {
        std::vector<Ds1Fixture::Object> objects;
        if (r.units) objects = {{2, 5, 12, 12, 0}, {1, 7, 22, 17, 0}};
        files.data.push_back(
            {archive_name(name), sample_room_ds1(static_cast<std::uint32_t>(r.size_x),
                                                 static_cast<std::uint32_t>(r.size_y),
                                                 static_cast<std::uint32_t>(f), objects)});
        written.push_back(name);
      }
      names.push_back(name);
    }
    for (std::int32_t def = r.first; def <= r.last; ++def) {
      // "Act2/Outdoors" names its rows "Act 2 - Outdoors <def>".
      const std::string folder = r.folder;
      rows.push_back(
          sample_prest_row("Act " + folder.substr(3, 1) + " - " + folder.substr(5) + " " + num(def),
                           def, 0, r.size_x, r.size_y, names));
    }
  }
  append_sample_table_rows(files.data, "LvlPrest.txt", rows);
}

// Cell words of the LvlSub maps.
constexpr std::uint32_t kStampFloor = 5u << 8 | 0x2;
constexpr std::uint32_t kStampWall = 1u << 20 | 0x1;
constexpr std::uint32_t kShadowWord = 0x8000000u | 3u << 8;

// An 8 x 8 map with floor, a wall and shadow cells inside each group and an object in the first.
std::vector<std::uint8_t> stamp_ds1(const std::vector<Ds1Fixture::Group>& groups,
                                    std::uint32_t object_id) {
  Ds1Fixture d;
  d.width = 8;
  d.height = 8;
  d.tag_type = 1;
  d.files = {"sample.tg1"};
  std::vector<std::uint32_t> floor(64, 0);
  std::vector<std::uint32_t> wall(64, 0);
  std::vector<std::uint32_t> orientation(64, 0);
  std::vector<std::uint32_t> shadow(64, 0);
  for (const Ds1Fixture::Group& g : groups) {
    for (std::uint32_t y = g.y; y < g.y + g.height; ++y) {
      for (std::uint32_t x = g.x; x < g.x + g.width; ++x) floor[y * 8 + x] = kStampFloor;
    }
    wall[g.y * 8 + g.x] = kStampWall;
    orientation[g.y * 8 + g.x] = 1;
    shadow[(g.y + g.height - 1) * 8 + g.x + g.width - 1] = kShadowWord;
  }
  d.floors = {floor};
  d.walls = {wall};
  d.orientations = {orientation};
  d.shadow = shadow;
  d.groups = groups;
  const Ds1Fixture::Group& first = groups.front();
  d.objects = {{2, object_id, first.x * 5 + 7, first.y * 5 + 7, 0}};
  return ds1_bytes(d);
}

// The type-12 map: straight barricade pieces of the top (main 48 sub 1) and left (sub 3) sides
// turn into door stamps.
std::vector<std::uint8_t> door_stamp_ds1() {
  Ds1Fixture d;
  d.width = 3;
  d.height = 2;
  d.tag_type = 1;
  d.files = {"sample.tg1"};
  // Column 0 names the piece to match (main 48), column 2 the door stamp (main 49) it becomes.
  d.walls = {{48u << 20 | 1u << 8 | 0x1, 0, 49u << 20 | 1u << 8 | 0x1, 48u << 20 | 3u << 8 | 0x1, 0,
              49u << 20 | 2u << 8 | 0x1}};
  d.orientations = {std::vector<std::uint32_t>(6, 0)};
  d.groups = {{0, 0, 1, 1, 0}, {0, 1, 1, 1, 0}};
  return ds1_bytes(d);
}

struct SubRow {
  const char* name;
  std::int32_t type;
  std::int32_t bord_type;
  std::int32_t grid_size;
  std::int32_t dt1_mask;
  std::vector<std::int32_t> prob;
  std::vector<std::int32_t> trials;
  std::vector<std::int32_t> max;
};

// Map object ids from 150 up are the object ids 0 and up whatever the act: 10 + the row's index.
constexpr std::uint32_t kObjectBase = 150 + 10;

void add_lvlsub_rows(SampleFiles& files) {
  // clang-format off
  const SubRow kRows[kSampleOutdoorActSubRows] = {
      {"Cell type a", kSampleCellSubType, 0, 1, 3, {60, 40, 30, 20, 10}, {-1, 4, 2, -1, 1}, {1, 2, 1, 1, 1}},
      {"Cell type b", kSampleCellSubType, 0, 1, 3, {30, 60, 40, 20, 50}, {3, -1, 5, 2, -1}, {2, 1, 1, 2, 1}},
      {"Cell waypoint", kSampleCellWaypoint, 0, 1, 3, {100, 100, 100, 100, 100}, {-1, -1, -1, -1, -1}, {1, 1, 1, 1, 1}},
      {"Cell shrine a", kSampleCellShrine, 0, 1, 3, {100, 100, 100, 100, 100}, {4, 4, 4, 4, 4}, {1, 1, 1, 1, 1}},
      {"Cell shrine b", kSampleCellShrine, 0, 1, 1, {100, 100, 100, 100, 100}, {-1, -1, -1, -1, -1}, {1, 1, 1, 1, 1}},
      {"Highland doors", 12, 2, 2, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  const std::vector<std::vector<Ds1Fixture::Group>> kGroups = {
      {{1, 1, 3, 2, 0}, {5, 4, 2, 3, 0}}, {{0, 2, 4, 1, 0}}, {{2, 2, 4, 4, 0}}, {{1, 1, 2, 2, 0}}, {{3, 3, 3, 2, 0}}, {}};
  // clang-format on
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const SubRow& r = kRows[i];
    const std::string name = "Act5/Siege/Sub" + num(static_cast<std::int64_t>(i)) + ".ds1";
    files.data.push_back(
        {archive_name(name),
         kGroups[i].empty() ? door_stamp_ds1()
                            : stamp_ds1(kGroups[i], kObjectBase + static_cast<std::uint32_t>(i))});
    std::vector<std::string> row = {r.name,           num(r.type),      name,           "0",
                                    num(r.bord_type), num(r.grid_size), num(r.dt1_mask)};
    for (const auto* column : {&r.prob, &r.trials, &r.max}) {
      for (std::int32_t v : *column) row.push_back(num(v));
    }
    rows.push_back(row);
  }
  append_sample_table_rows(files.data, "LvlSub.txt", rows);
}

}  // namespace

std::size_t sample_outdoor_act_defs() {
  std::size_t n = 0;
  for (const PieceRange& r : kRanges) n += static_cast<std::size_t>(r.last - r.first + 1);
  return n;
}

std::vector<Dt1TileKey> sample_cell_tiles() {
  std::vector<Dt1TileKey> tiles;
  for (std::int32_t sub = 0; sub <= 46; ++sub) tiles.push_back({0, 0, sub, 1 + sub % 2});
  for (const std::int32_t main : {1, 6, 10, 22}) tiles.push_back({0, main, 0, 1});
  for (std::int32_t sub = 0; sub < 8; ++sub) tiles.push_back({13, 0, sub, 2});
  tiles.push_back({13, 0, 3, 1});
  return tiles;
}

void add_sample_outdoor_act_files(SampleFiles& files) {
  add_prest_rows(files);
  add_lvlsub_rows(files);
}

}  // namespace krv::test
