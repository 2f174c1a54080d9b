// Sample level tables: every level id 0 to 136 with its kind, level types with small tile sets,
// maze rooms, preset maps, LvlSub stamps, warps and the monster preset list.
#include "support/sample_level_tables.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "support/ds1_writer.hpp"
#include "support/dt1_writer.hpp"
#include "support/monpreset_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_outdoor_acts.hpp"
#include "support/tables.hpp"

namespace krv::test {

namespace {

using Kind = SampleLevelKind;

const std::string kExcel = "data\\global\\excel\\";
const std::string kTiles = "data\\global\\tiles\\";

// Outdoor levels, towns and the other preset levels; every other id from 8 up is a maze.
struct Placed {
  std::int32_t id;
  Kind kind;
  std::int32_t size_x;
  std::int32_t size_y;
  std::int32_t offset_x;
  std::int32_t offset_y;
};
constexpr Placed kPlaced[] = {
    {1, Kind::kTown, 56, 40, 0, 0},          {2, Kind::kOutdoor, 56, 96, 0, 0},
    {3, Kind::kOutdoor, 80, 64, 0, 0},       {4, Kind::kOutdoor, 80, 80, 0, 0},
    {5, Kind::kOutdoor, 48, 80, 0, 0},       {6, Kind::kOutdoor, 80, 48, 0, 0},
    {7, Kind::kOutdoor, 64, 64, 0, 0},       {17, Kind::kOutdoor, 64, 48, 0, 0},
    {26, Kind::kOutdoor, 64, 40, 2000, 400}, {38, Kind::kPreset, 24, 24, 0, 0},
    {39, Kind::kPreset, 40, 40, -2000, 0},   {40, Kind::kTown, 64, 64, 0, 0},
    {41, Kind::kOutdoor, 80, 64, 0, 0},      {42, Kind::kOutdoor, 64, 80, 0, 0},
    {43, Kind::kOutdoor, 80, 80, 0, 0},      {44, Kind::kOutdoor, 64, 64, 0, 0},
    {45, Kind::kOutdoor, 48, 48, 0, 0},      {46, Kind::kOutdoor, 56, 56, 1000, 1000},
    {73, Kind::kPreset, 24, 24, 0, 0},       {74, Kind::kPreset, 24, 24, 0, 0},
    {75, Kind::kTown, 64, 64, 0, 1000},      {76, Kind::kOutdoor, 96, 192, 0, 0},
    {77, Kind::kOutdoor, 96, 192, 0, 0},     {78, Kind::kOutdoor, 96, 192, 0, 0},
    {79, Kind::kOutdoor, 64, 64, 0, 0},      {80, Kind::kOutdoor, 96, 96, 0, 0},
    {81, Kind::kOutdoor, 80, 48, 0, 0},      {82, Kind::kOutdoor, 64, 64, 0, 0},
    {83, Kind::kOutdoor, 64, 48, 0, 0},      {102, Kind::kPreset, 24, 24, 0, 0},
    {103, Kind::kTown, 64, 48, 0, 0},        {104, Kind::kOutdoor, 80, 80, 0, 0},
    {105, Kind::kOutdoor, 96, 64, 0, 0},     {106, Kind::kOutdoor, 64, 96, 0, 0},
    {108, Kind::kOutdoor, 64, 64, 1000, 0},  {109, Kind::kTown, 64, 48, 0, 0},
    {110, Kind::kOutdoor, 80, 128, 0, -128}, {111, Kind::kOutdoor, 160, 64, 0, 0},
    {112, Kind::kOutdoor, 160, 64, 0, 0},    {117, Kind::kOutdoor, 160, 64, 600, 600},
    {132, Kind::kPreset, 24, 24, 100, 0},    {134, Kind::kOutdoor, 40, 40, 2000, 0},
    {136, Kind::kOutdoor, 40, 40, 2100, 0},
};

constexpr std::int32_t kLastLevel = 136;
constexpr std::int32_t kMazeSize = 96;
constexpr std::int32_t kTownType = 1;
// Outdoor level type of acts 1 to 5.
constexpr std::array<std::int32_t, 5> kOutdoorType = {2, 6, 16, 21, 30};

std::int32_t act_of(std::int32_t id) {
  if (id < 40) return 0;
  if (id < 75) return 1;
  if (id < 103) return 2;
  if (id < 109) return 3;
  return 4;
}

std::string act_folder(std::int32_t act) { return "Act" + std::to_string(act + 1); }

std::string kind_word(Kind kind) {
  switch (kind) {
    case Kind::kTown:
      return "Town";
    case Kind::kPreset:
      return "Hall";
    case Kind::kMaze:
      return "Deep";
    case Kind::kOutdoor:
      return "Field";
    case Kind::kNone:
      break;
  }
  return "Null";
}

std::vector<SampleLevel> make_levels() {
  std::vector<SampleLevel> out;
  for (std::int32_t id = 0; id <= kLastLevel; ++id) {
    SampleLevel l;
    l.id = id;
    const auto* placed = std::find_if(std::begin(kPlaced), std::end(kPlaced),
                                      [id](const Placed& p) { return p.id == id; });
    if (placed != std::end(kPlaced)) {
      l.kind = placed->kind;
      l.size_x = placed->size_x;
      l.size_y = placed->size_y;
      l.offset_x = placed->offset_x;
      l.offset_y = placed->offset_y;
    } else if (id >= 8) {
      l.kind = Kind::kMaze;
      l.size_x = kMazeSize;
      l.size_y = kMazeSize;
    }
    switch (l.kind) {
      case Kind::kTown:
      case Kind::kPreset:
        l.level_type = kTownType;
        break;
      case Kind::kMaze:
        l.level_type = kSampleMazeType;
        break;
      case Kind::kOutdoor:
        l.level_type = kOutdoorType[static_cast<std::size_t>(act_of(id))];
        break;
      case Kind::kNone:
        break;
    }
    out.push_back(l);
  }
  return out;
}

std::string num(std::int64_t v) { return std::to_string(v); }

// Words of the cell layout that room tile filling reads: main index, sub index, presence bits.
constexpr std::uint32_t floor_word(std::uint32_t main, std::uint32_t sub) {
  return main << 20 | sub << 8 | 0x2;
}
constexpr std::uint32_t wall_word(std::uint32_t main) { return main << 20 | 0x1; }

constexpr std::uint32_t kHiddenCell = 0x80000000u;
constexpr std::uint32_t start_tile(std::uint32_t sub) { return sample_start_tile(sub); }
constexpr std::uint32_t hidden_warp(std::uint32_t slot) { return kHiddenCell | slot << 20 | 0x1; }

using MarkCell = SampleMarkCell;

std::vector<std::uint8_t> room_ds1(std::uint32_t width, std::uint32_t height,
                                   std::uint32_t floor_sub,
                                   std::vector<Ds1Fixture::Object> objects = {},
                                   const std::vector<MarkCell>& marks = {}) {
  return ds1_bytes(sample_room_fixture(width, height, floor_sub, std::move(objects), marks));
}

// Floor and wall tiles for one level type's tile set; the outdoor types of acts 2 to 5 add the
// tiles their cells pick, which their cell mask finds in slot 0.
// The rarer variant of the plain floor is a spawn point (tile flag 0x2).
std::vector<std::uint8_t> floor_dt1(bool cell_tiles) {
  std::vector<Dt1TileKey> tiles = {
      {0, 1, 0, 4}, {0, 1, 0, 1, 0x2}, {0, 1, 1, 2}, {0, 1, 2, 1}, {0, 1, 3, 1}};
  if (cell_tiles) {
    const std::vector<Dt1TileKey> cells = sample_cell_tiles();
    tiles.insert(tiles.end(), cells.begin(), cells.end());
  }
  return simple_dt1(tiles);
}
// Walls block their sub-tiles: the left walls their first sub-tile column, the top walls their
// top row, the corner pieces both, orientation 4 also its centre (0x04); 13 blocks nothing.
std::vector<std::uint8_t> wall_dt1() {
  Dt1Fixture dt1;
  for (const std::int32_t orientation : {1, 2, 3, 4, 13}) {
    Dt1Fixture::Tile t;
    t.orientation = orientation;
    t.main_index = 1;
    for (std::size_t i = 0; i < 25 && orientation != 13; ++i) {
      const bool column0 = i % 5 == 0;
      const bool row_top = i >= 20;  // flags run from the bottom sub-tile row up
      if ((orientation == 1 && column0) || (orientation == 2 && row_top) ||
          (orientation >= 3 && (column0 || row_top))) {
        t.subtile_flags[i] = 0x01;
      }
    }
    if (orientation == 4) t.subtile_flags[12] = 0x04;
    dt1.tiles.push_back(t);
  }
  return dt1_bytes(dt1);
}

struct LevelType {
  std::int32_t id;
  const char* name;
  const char* folder;  // under the act folder
  std::int32_t act;
  // Slots past Floor.dt1 and Wall.dt1 that the outdoor cells' mask selects: they name Cells.dt1.
  std::vector<std::size_t> cell_slots;
};
const LevelType kLevelTypes[] = {
    {0, "None", "", 0, {}},
    {kTownType, "Act 1 - Town", "Town", 0, {}},
    {2, "Act 1 - Wilderness", "Outdoors", 0, {8, 14, 18}},
    {kSampleMazeType, "Act 1 - Cave", "Caves", 0, {}},
    {6, "Act 2 - Desert", "Outdoors", 1, {}},
    {16, "Act 3 - Jungle", "Jungle", 2, {}},
    {21, "Act 4 - Plains", "Outdoors", 3, {2}},
    {30, "Act 5 - Highlands", "Siege", 4, {4}},
};

void add_level_types(SampleFiles& files) {
  std::vector<std::string> header = {"Name", "Id"};
  for (int j = 1; j <= 32; ++j) header.push_back("File " + num(j));
  header.push_back("Act");
  std::vector<std::vector<std::string>> rows;
  for (const LevelType& t : kLevelTypes) {
    std::vector<std::string> row(header.size(), "0");
    row[0] = t.name;
    row[1] = num(t.id);
    row.back() = num(t.act + 1);
    if (t.id != 0) {
      const std::string base = act_folder(t.act) + "/" + t.folder + "/";
      const std::string folder = kTiles + act_folder(t.act) + "\\" + t.folder + "\\";
      row[2] = base + "Floor.dt1";
      row[3] = base + "Wall.dt1";
      const bool outdoor = t.act > 0 && std::find(std::begin(kOutdoorType), std::end(kOutdoorType),
                                                  t.id) != std::end(kOutdoorType);
      files.data.push_back({folder + "Floor.dt1", floor_dt1(outdoor)});
      files.data.push_back({folder + "Wall.dt1", wall_dt1()});
      for (const std::size_t slot : t.cell_slots) row[2 + slot] = base + "Cells.dt1";
      if (!t.cell_slots.empty())
        files.data.push_back({folder + "Cells.dt1", simple_dt1(sample_cell_tiles())});
    }
    rows.push_back(row);
  }
  files.data.push_back({kExcel + "LvlTypes.txt", to_bytes(make_tsv(header, rows))});
  files.data.push_back({kTiles + "Act1\\Outdoors\\Blank.dt1", simple_dt1({{0, 0, 0, 1}})});
  files.data.push_back({kTiles + "Act1\\Barracks\\InvisWal.dt1", simple_dt1({{1, 0, 0, 1}})});
  files.data.push_back({kTiles + "Act1\\Barracks\\Warp.dt1",
                        simple_dt1({{8, 0, 0, 1}, {8, 1, 0, 1}, {9, 0, 0, 1}})});
}

const std::vector<std::string> kLevelsHeader = {
    "Name",         "Id",         "Pal",        "Act",         "QuestFlag",   "Layer",
    "SizeX",        "SizeY",      "OffsetX",    "OffsetY",     "Depend",      "Teleport",
    "Rain",         "Mud",        "NoPer",      "LOSDraw",     "FloorFilter", "BlankScreen",
    "DrawEdges",    "IsInside",   "VoreType",   "LevelType",   "SubType",     "SubTheme",
    "SubWaypoint",  "SubShrine",  "Vis0",       "Vis1",        "Vis2",        "Vis3",
    "Vis4",         "Vis5",       "Vis6",       "Vis7",        "Warp0",       "Warp1",
    "Warp2",        "Warp3",      "Warp4",      "Warp5",       "Warp6",       "Warp7",
    "Intensity",    "Red",        "Green",      "Blue",        "Portal",      "Position",
    "SaveMonsters", "Quest",      "WarpDist",   "MonLvl1",     "MonLvl2",     "MonLvl3",
    "MonLvl1Ex",    "MonLvl2Ex",  "MonLvl3Ex",  "MonDen",      "MonDen(N)",   "MonDen(H)",
    "MonUMin",      "MonUMax",    "MonUMin(N)", "MonUMax(N)",  "MonUMin(H)",  "MonUMax(H)",
    "MonWndr",      "MonSpcWalk", "NumMon",     "rangedspawn", "LevelName",   "LevelWarp",
    "EntryFile",    "SoundEnv",   "Themes",     "mon1",        "mon2",        "mon3",
    "mon4",         "mon5",       "mon6",       "mon7",        "mon8",        "mon9",
    "mon10",        "mon11",      "mon12",      "mon13",       "mon14",       "mon15",
    "nmon1",        "nmon2",      "nmon3",      "umon1",       "umon2",       "umon3",
    "ObjGrp0",      "ObjPrb0",    "Waypoint",   "cmon1",       "cmon2",       "cmon3",
    "cmon4",        "cpct1",      "cpct2",      "cpct3",       "cpct4",       "camt1",
    "camt2",        "camt3",      "camt4",      "ObjGrp1",     "ObjPrb1",     "ObjGrp2",
    "ObjPrb2",      "ObjGrp3",    "ObjPrb3"};

// The Levels cells mon1..mon15, nmon1..nmon3 and umon1..umon3 of a level with monsters (-1:
// none): the sample classes turned by the level id, one unknown name at mon3, fifteen names
// on the level that wants more than 13, and the boss on its level.
std::vector<std::string> level_monster_cells(std::int32_t id) {
  std::vector<std::string> cells(21, "");
  if (id < 0) return cells;
  static const char* const kPool[] = {"husk1",      "shambler1", "gnasher1", "gnasher2", "skulker1",
                                      "skulkling1", "brute1",    "spitter1", "lurker1",  "imp1"};
  constexpr std::size_t n = std::size(kPool);
  const auto turned = [&](std::size_t k) { return kPool[(static_cast<std::size_t>(id) + k) % n]; };
  const std::size_t mons = id == kSampleManyMonstersLevel ? 15 : 6;
  for (std::size_t k = 0; k < mons; ++k) cells[k] = turned(k * 3);
  cells[2] = "nobody";
  if (id == kSampleBossLevel) cells[mons] = kSampleBossId;
  cells[15] = "imp1";
  cells[16] = turned(2);
  cells[17] = turned(4);
  cells[18] = "husk1";
  cells[19] = turned(6);
  return cells;
}

// Critters of a few levels; the other rows leave the columns out. The second monster id is
// written in another letter case, the third cell is empty.
std::vector<std::string> critter_cells(std::int32_t id) {
  if (id != 2 && id != 11 && id != 38) return {};
  return {"husk1", "SHAMBLER1", "",  "imp1", "50", "25",
          "10",    "5",         "3", "2",    "1",  std::to_string(id)};
}

// Maze runs hang below the nearest earlier level of another kind: each maze links up (warp 1)
// to the level before it and down (warp 0) to the next maze of its run.
struct Links {
  std::array<std::int32_t, 8> vis{};
  std::array<std::int32_t, 8> warp{-1, -1, -1, -1, -1, -1, -1, -1};

  void add(std::int32_t level, std::int32_t via) {
    for (std::size_t k = 0; k < 8; ++k) {
      if (vis[k] == 0) {
        vis[k] = level;
        warp[k] = via;
        return;
      }
    }
  }
};

std::map<std::int32_t, Links> maze_links(const std::vector<SampleLevel>& levels) {
  std::map<std::int32_t, Links> links;
  for (std::size_t i = 1; i < levels.size(); ++i) {
    const SampleLevel& l = levels[i];
    const SampleLevel& prev = levels[i - 1];
    if (l.kind != Kind::kMaze || prev.kind == Kind::kNone || act_of(prev.id) != act_of(l.id))
      continue;
    links[l.id].add(prev.id, 1);
    links[prev.id].add(l.id, 0);
  }
  return links;
}

// Levels of acts 2 to 5 whose cells take LvlSub stamps: {SubType, SubTheme, SubWaypoint,
// SubShrine}.
const std::map<std::int32_t, std::array<std::int32_t, 4>> kCellStamps = {
    {41, {-1, -1, -1, kSampleCellShrine}},
    {42, {kSampleCellSubType, 0, kSampleCellWaypoint, kSampleCellShrine}},
    {43, {kSampleCellSubType, 2, kSampleCellWaypoint, kSampleCellShrine}},
    {44, {-1, -1, kSampleCellWaypoint, kSampleCellShrine}},
    {77, {kSampleCellSubType, 1, -1, -1}},
    {81, {kSampleCellSubType, 3, -1, -1}},
    {104, {kSampleCellSubType, 4, -1, -1}},
    {111, {kSampleCellSubType, 0, -1, -1}},
};

void add_levels(SampleFiles& files) {
  const auto& levels = sample_levels();
  const auto links = maze_links(levels);
  std::vector<std::vector<std::string>> rows;
  for (const SampleLevel& l : levels) {
    if (l.id == 109) rows.push_back({"Expansion"});
    const std::int32_t act = act_of(l.id);
    const bool outdoor = l.kind == Kind::kOutdoor;
    const std::string name = l.id == 0 ? "Null" : kind_word(l.kind) + " " + num(l.id);
    // The cells' own stamps: SubType, SubTheme, SubWaypoint, SubShrine.
    std::array<std::string, 4> subs = {act == 0 && outdoor ? "0" : "-1",
                                       act == 0 && outdoor ? "0" : "-1", "-1", "-1"};
    if (const auto it = kCellStamps.find(l.id); it != kCellStamps.end()) {
      for (std::size_t k = 0; k < 4; ++k) subs[k] = num(it->second[k]);
    }
    const int vore_type = l.kind == Kind::kMaze ? 1 : outdoor ? 3 : l.kind == Kind::kNone ? 0 : 2;
    Links link;
    if (const auto it = links.find(l.id); it != links.end()) link = it->second;
    // clang-format off
    std::vector<std::string> r = {
        name, num(l.id), num(act), num(act), "0", num(l.id), num(l.size_x), num(l.size_y),
        num(l.offset_x), num(l.offset_y), l.id == 132 ? "109" : "0",
        l.kind == Kind::kTown ? "0" : "1", outdoor && (act == 0 || act == 4) ? "1" : "0", "0",
        "0", "1", "1", "0", "1", outdoor ? "0" : "1", num(vore_type), num(l.level_type),
        subs[0], subs[1], subs[2], subs[3]};
    // clang-format on
    for (const auto v : link.vis) r.push_back(num(v));
    for (const auto w : link.warp) r.push_back(num(w));
    const std::int32_t mon = l.kind == Kind::kTown || l.kind == Kind::kNone ? 0 : 1 + l.id / 3;
    // clang-format off
    const std::vector<std::string> tail = {
        l.kind == Kind::kMaze ? "64" : "0", "0", "0", "0", "0", "0", "0", "0", "2000",
        num(mon), num(mon + 20), num(mon + 40), num(mon), num(mon + 20), num(mon + 40),
        mon ? "300" : "0", mon ? "500" : "0", mon ? "800" : "0", mon ? "1" : "0", mon ? "3" : "0",
        mon ? "2" : "0", mon ? "4" : "0", mon ? "3" : "0", mon ? "5" : "0", mon ? "1" : "0", "0",
        mon ? num(sample_num_mon(l.id)) : "0", l.id == kSampleRangedSpawnLevel ? "1" : "0", name,
        "-1", "", num(l.id % 10), l.kind == Kind::kMaze ? num(1 + l.id % 7) : ""};
    // clang-format on
    r.insert(r.end(), tail.begin(), tail.end());
    const std::vector<std::string> monsters = level_monster_cells(mon ? l.id : -1);
    r.insert(r.end(), monsters.begin(), monsters.end());
    // One object group.
    const std::vector<std::string> groups =
        mon ? std::vector<std::string>{"2", "50"} : std::vector<std::string>(2, "");
    r.insert(r.end(), groups.begin(), groups.end());
    // Waypoints in the towns and the first two outdoor levels of an act; 255 elsewhere.
    const std::map<std::int32_t, std::int32_t> waypoints = {
        {1, 0}, {3, 2}, {2, 1}, {40, 0}, {42, 2}, {41, 1}, {75, 0}, {103, 0}, {109, 0}};
    const auto wp = waypoints.find(l.id);
    r.push_back(wp == waypoints.end() ? "255" : num(wp->second));
    const auto critters = critter_cells(l.id);
    r.insert(r.end(), critters.begin(), critters.end());
    // Mazes take the sample's other object groups: clusters, singles and marks.
    if (l.kind == Kind::kMaze) {
      r.resize(kLevelsHeader.size() - 6);
      for (const char* cell : {"3", "60", "4", "40", "5", "50"}) r.push_back(cell);
    }
    rows.push_back(r);
  }
  files.data.push_back({kExcel + "Levels.txt", to_bytes(make_tsv(kLevelsHeader, rows))});
}

void add_mazes(SampleFiles& files) {
  std::vector<std::vector<std::string>> rows;
  for (const SampleLevel& l : sample_levels()) {
    if (l.kind != Kind::kMaze) continue;
    rows.push_back(
        {kind_word(l.kind) + " " + num(l.id), num(l.id), "4", "5", "6", "8", "8", "200"});
  }
  files.data.push_back(
      {kExcel + "LvlMaze.txt",
       to_bytes(make_tsv(
           {"Name", "Level", "Rooms", "Rooms(N)", "Rooms(H)", "SizeX", "SizeY", "Merge"}, rows))});
}

const std::vector<std::string> kPrestHeader = {
    "Name",       "Def",   "LevelId", "Populate", "Logicals", "Outdoors", "Animate", "KillEdge",
    "FillBlanks", "SizeX", "SizeY",   "AutoMap",  "Scan",     "Pops",     "PopPad",  "Files",
    "File1",      "File2", "File3",   "File4",    "File5",    "File6",    "Dt1Mask"};

void add_presets(SampleFiles& files) {
  std::vector<std::vector<std::string>> rows;
  // Maze rooms: two 8 x 8 maps, one with a monster and an object in it.
  files.data.push_back({kTiles + "Act1\\Caves\\RoomA.ds1", room_ds1(8, 8, 0)});
  files.data.push_back({kTiles + "Act1\\Caves\\RoomB.ds1",
                        room_ds1(8, 8, 1, {{1, 3, 20, 20, 0}, {2, 5, 12, 25, 0}},
                                 {{3, 3, start_tile(0)}, {5, 5, hidden_warp(0)}})});
  for (std::int32_t def = kSampleMazeFirstDef; def <= kSampleMazeLastDef; ++def) {
    rows.push_back(sample_prest_row("Act 1 - Cave " + num(def), def, 0, 8, 8,
                                    {"Act1/Caves/RoomA.ds1", "Act1/Caves/RoomB.ds1"}));
  }
  // Towns and halls: one map of the level's own size each, two variants for the towns.
  std::int32_t def = kSamplePresetDefBase;
  for (const SampleLevel& l : sample_levels()) {
    if (l.kind != Kind::kTown && l.kind != Kind::kPreset) continue;
    const std::string folder = act_folder(act_of(l.id)) + "/" + kind_word(l.kind) + "/";
    std::vector<std::string> names;
    const int variants = l.kind == Kind::kTown ? 2 : 1;
    for (int v = 0; v < variants; ++v) {
      const std::string file = folder + kind_word(l.kind) + num(l.id) + char('a' + v) + ".ds1";
      std::vector<Ds1Fixture::Object> objects = {{2, 5, 10, 10, 0}};
      if (l.id == 38) objects.push_back({2, 26, 40, 40, 0});
      // Ids from 150 up are object ids plus 150 whatever the act.
      if (l.id == 39) {
        objects.push_back({2, kSampleNoGroupsObject + 150, 20, 20, 0});
        // Preset objects 574, 580 and 582, and monster presets past act 1's list by raw id:
        // monster id 2, super-unique 0 and place codes 2 and 3.
        constexpr std::uint32_t n = kSampleMonsterIds;
        constexpr std::uint32_t codes = n + kSampleSuperUniques;
        objects.insert(objects.end(), {{2, 574 + 150, 40, 40, 0},
                                       {2, 580 + 150, 60, 40, 0},
                                       {2, 582 + 150, 80, 40, 0},
                                       {1, 2, 40, 80, 0},
                                       {1, n, 80, 80, 0},
                                       {1, codes + 2, 120, 80, 0},
                                       {1, codes + 3, 160, 80, 0}});
      }
      if (l.id == 40) {
        objects.insert(objects.end(), {{2, 121 + 150, 60, 60, 0}, {2, 122 + 150, 100, 90, 0}});
      }
      if (l.kind == Kind::kTown) objects.push_back({1, 7, 50, 50, 0});
      std::vector<MarkCell> marks = {{2, 2, start_tile(0)}};
      if (l.kind == Kind::kPreset) marks.push_back({4, 4, hidden_warp(0)});
      std::string path = kTiles + file;
      std::replace(path.begin(), path.end(), '/', '\\');
      files.data.push_back({path, room_ds1(static_cast<std::uint32_t>(l.size_x),
                                           static_cast<std::uint32_t>(l.size_y),
                                           static_cast<std::uint32_t>(v), objects, marks)});
      names.push_back(file);
    }
    rows.push_back(sample_prest_row(
        "Act " + num(act_of(l.id) + 1) + " - " + kind_word(l.kind) + " " + num(l.id), def++, l.id,
        l.size_x, l.size_y, names));
  }
  files.data.push_back({kExcel + "LvlPrest.txt", to_bytes(make_tsv(kPrestHeader, rows))});
}

void add_lvlsubs(SampleFiles& files) {
  std::vector<std::vector<std::string>> rows;
  const std::pair<int, int> kSubs[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {12, 0}};
  for (const auto& [type, n] : kSubs) {
    const std::string file = "Act1/Outdoors/Sub" + num(type) + char('a' + n) + ".ds1";
    files.data.push_back({kTiles + "Act1\\Outdoors\\Sub" + num(type) + char('a' + n) + ".ds1",
                          room_ds1(8, 8, static_cast<std::uint32_t>(n))});
    // clang-format off
    rows.push_back({"Sub " + num(type) + char('a' + n), num(type), file, "0", "0",
                    type == 12 ? "2" : "1", "0", "30", "20", "10", "5", "0", "2", "2", "1", "1",
                    "0", "1", "1", "1", "0", "0"});
    // clang-format on
  }
  files.data.push_back(
      {kExcel + "LvlSub.txt",
       to_bytes(make_tsv(
           {"Name",    "Type",  "File",  "CheckAll", "BordType", "GridSize", "Dt1Mask", "Prob0",
            "Prob1",   "Prob2", "Prob3", "Prob4",    "Trials0",  "Trials1",  "Trials2", "Trials3",
            "Trials4", "Max0",  "Max1",  "Max2",     "Max3",     "Max4"},
           rows))});
}

void add_warps(SampleFiles& files) {
  files.data.push_back(
      {kExcel + "LvlWarp.txt",
       to_bytes(make_tsv(
           {"Name", "Id", "SelectX", "SelectY", "SelectDX", "SelectDY", "ExitWalkX", "ExitWalkY",
            "OffsetX", "OffsetY", "LitVersion", "Tiles", "Direction"},
           {{"Stairs down", "0", "-2", "-2", "4", "4", "2", "2", "-3", "-3", "1", "2", "l"},
            {"Stairs up", "1", "-1", "-1", "3", "3", "-2", "3", "-1", "-4", "0", "4", "r"},
            {"Stairs up", "1", "-1", "-1", "3", "3", "-2", "3", "2", "5", "0", "4", "r"}}))});
}

void add_monster_presets(SampleFiles& files) {
  // clang-format off
  files.data.push_back({kExcel + "monpreset.bin",
                        monpreset_bytes({{1, 0, 5}, {1, 1, 10}, {2, 0, 20}, {0, 1, 99}, {3, 1, 30},
                                         {4, 0, 40}, {5, 0, 50}, {5, 1, 51}, {6, 0, 98}})});
  // clang-format on
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

void add_if_absent(SampleFiles& files, const std::string& table, const std::string& text) {
  const std::string name = kExcel + table;
  for (const auto* archive : {&files.data, &files.exp, &files.patch}) {
    for (const MpqEntry& e : *archive) {
      if (same_name(e.name, name)) return;
    }
  }
  files.data.push_back({name, to_bytes(text)});
}

}  // namespace

Ds1Fixture sample_room_fixture(std::uint32_t width, std::uint32_t height, std::uint32_t floor_sub,
                               std::vector<Ds1Fixture::Object> objects,
                               const std::vector<SampleMarkCell>& marks) {
  Ds1Fixture d;
  d.version = 18;
  d.width = width;
  d.height = height;
  d.act = 1;
  d.files = {"sample.tg1"};
  const std::size_t cells = std::size_t{width} * height;
  d.floors = {std::vector<std::uint32_t>(cells, floor_word(1, floor_sub))};
  std::vector<std::uint32_t> walls(cells, 0);
  std::vector<std::uint32_t> orientations(cells, 0);
  for (std::uint32_t x = 0; x < width; ++x) {
    walls[x] = wall_word(1);
    orientations[x] = 2;
  }
  for (std::uint32_t y = 1; y < height; ++y) {
    walls[std::size_t{y} * width] = wall_word(1);
    orientations[std::size_t{y} * width] = 1;
  }
  for (const SampleMarkCell& m : marks) {
    walls[std::size_t{m.y} * width + m.x] = m.word;
    orientations[std::size_t{m.y} * width + m.x] = 10;
  }
  d.walls = {walls};
  d.orientations = {orientations};
  d.objects = std::move(objects);
  return d;
}

// A map with floor everywhere, a wall along its top and left edges and the given objects.
std::vector<std::uint8_t> sample_room_ds1(std::uint32_t width, std::uint32_t height,
                                          std::uint32_t floor_sub,
                                          std::vector<Ds1Fixture::Object> objects) {
  return room_ds1(width, height, floor_sub, std::move(objects));
}

std::vector<std::string> sample_prest_row(const std::string& name, std::int32_t def,
                                          std::int32_t level, std::int32_t size_x,
                                          std::int32_t size_y,
                                          const std::vector<std::string>& ds1_files) {
  // clang-format off
  std::vector<std::string> r = {name, num(def), num(level), "1", "1", "0", "0", "0", "1",
                                num(size_x), num(size_y), "0", "1", "1", "0",
                                num(static_cast<std::int64_t>(ds1_files.size()))};
  // clang-format on
  for (std::size_t k = 0; k < 6; ++k) r.push_back(k < ds1_files.size() ? ds1_files[k] : "0");
  r.push_back("3");  // the level type's Floor.dt1 and Wall.dt1
  return r;
}

const std::vector<SampleLevel>& sample_levels() {
  static const std::vector<SampleLevel> levels = make_levels();
  return levels;
}

std::vector<std::int32_t> sample_maze_and_preset_ids() {
  std::vector<std::int32_t> ids;
  for (const SampleLevel& l : sample_levels()) {
    if (l.kind == SampleLevelKind::kMaze || l.kind == SampleLevelKind::kPreset) ids.push_back(l.id);
  }
  return ids;
}

const std::vector<std::string>& sample_lvlprest_header() { return kPrestHeader; }

void append_sample_table_rows(std::vector<MpqEntry>& archive, std::string_view table,
                              const std::vector<std::vector<std::string>>& rows) {
  const std::string name = kExcel + std::string(table);
  const auto it = std::find_if(archive.begin(), archive.end(),
                               [&](const MpqEntry& e) { return same_name(e.name, name); });
  if (it == archive.end()) throw std::runtime_error("no sample table " + name);
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line.push_back('\t');
      line += row[i];
    }
    line += "\r\n";
    it->bytes.insert(it->bytes.end(), line.begin(), line.end());
  }
}

void add_sample_rows(std::vector<MpqEntry>& archive, std::string_view table,
                     const std::vector<SampleRow>& rows) {
  const std::string name = kExcel + std::string(table);
  auto it = std::find_if(archive.begin(), archive.end(),
                         [&](const MpqEntry& e) { return same_name(e.name, name); });
  if (it == archive.end()) {
    archive.push_back({name, {}});
    it = archive.end() - 1;
  }
  std::vector<std::uint8_t>& bytes = it->bytes;
  const auto line_end = std::find(bytes.begin(), bytes.end(), std::uint8_t{'\n'});
  std::string header_line(bytes.begin(), line_end);
  if (!header_line.empty() && header_line.back() == '\r') header_line.pop_back();
  std::vector<std::string> header;
  for (std::size_t start = 0; !header_line.empty() && start <= header_line.size();) {
    const std::size_t tab = std::min(header_line.find('\t', start), header_line.size());
    header.push_back(header_line.substr(start, tab - start));
    start = tab + 1;
  }
  const auto column_of = [&](const std::string& column) {
    return std::find_if(header.begin(), header.end(),
                        [&](const std::string& h) { return same_name(h, column); });
  };
  for (const SampleRow& row : rows) {
    for (const auto& cell : row) {
      if (column_of(cell.first) == header.end()) header.push_back(cell.first);
    }
  }
  std::string text;
  for (std::size_t i = 0; i < header.size(); ++i) text += (i > 0 ? "\t" : "") + header[i];
  text += "\r\n";
  if (line_end != bytes.end()) text.append(line_end + 1, bytes.end());
  for (const SampleRow& row : rows) {
    std::vector<std::string> cells(header.size());
    for (const auto& [column, value] : row) {
      cells[static_cast<std::size_t>(column_of(column) - header.begin())] = value;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i > 0 ? "\t" : "") + cells[i];
    text += "\r\n";
  }
  bytes.assign(text.begin(), text.end());
}

void add_sample_level_tables(SampleFiles& files) {
  add_levels(files);
  add_level_types(files);
  add_mazes(files);
  add_presets(files);
  add_lvlsubs(files);
  add_warps(files);
  add_monster_presets(files);
  // The level tables count these tables' rows; a fuller table from another contribution wins.
  add_if_absent(files, "MonStats.txt",
                make_tsv({"Id", "hcIdx"},
                         {{"husk1", "0"}, {"shambler1", "1"}, {"Expansion", ""}, {"imp1", "2"}}));
  add_if_absent(files, "SuperUniques.txt",
                make_tsv({"Superunique", "Class"}, {{"Gravel Jaw", "husk1"}}));
  // A crate whose SubClass keeps object groups out of its room.
  append_sample_table_rows(files.data, "objects.txt",
                           {{"Crate", num(kSampleNoGroupsObject), num(0x40 | 0x1)}});
}

}  // namespace krv::test
