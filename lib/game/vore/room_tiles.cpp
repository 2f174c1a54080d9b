// Room tile filling, cell placement and merges, door and warp units, and region labels.
#include "game/vore/room_tiles.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include <fmt/core.h>

namespace krv::game {
namespace {

constexpr std::uint32_t kLayerBits = 0xC0000;

// Row of the new orientation in the combined table; -1 keeps the new one, -2 keeps the old cell.
constexpr std::array<int, 20> kMergeRow = {-1, 0,  1,  2,  -1, 3,  4,  5,  -2, -2,
                                           -1, -1, -1, -2, -1, -1, -1, -1, -1, -1};

constexpr std::array<int, 42> kCombined = {
    0, 1, 3, 3, 4, 1, 3,  //
    1, 1, 2, 3, 4, 3, 2,  //
    2, 3, 3, 3, 4, 3, 3,  //
    3, 1, 3, 3, 4, 5, 6,  //
    1, 3, 2, 3, 4, 3, 6,  //
    2, 1, 2, 3, 4, 1, 2,  //
};

struct LevelDoors {
  int level;
  int first;
  int last;
};
constexpr LevelDoors kLevelDoors[] = {
    {28, 0, 3},    {29, 0, 3},   {30, 0, 3},   {31, 0, 3},    {26, 4, 6},    {27, 4, 6},
    {32, 5, 9},    {33, 5, 9},   {34, 10, 11}, {35, 10, 11},  {36, 10, 11},  {37, 10, 12},
    {51, 13, 14},  {52, 15, 18}, {53, 15, 18}, {54, 15, 18},  {55, 19, 20},  {56, 19, 20},
    {57, 19, 20},  {58, 19, 20}, {59, 19, 20}, {60, 19, 20},  {61, 19, 20},  {66, 19, 20},
    {67, 19, 20},  {68, 19, 20}, {69, 19, 20}, {70, 19, 20},  {71, 19, 20},  {72, 19, 20},
    {62, 21, 22},  {63, 21, 22}, {64, 21, 22}, {109, 23, 24}, {111, 24, 33}, {112, 24, 33},
    {117, 24, 33},
};

struct DoorRow {
  std::uint32_t main;
  std::uint32_t sub;
  bool o9;
  std::int32_t id;
  bool monster;
  std::int32_t dx;
  std::int32_t dy;
};
constexpr DoorRow kDoorRows[] = {
    {7, 0, true, 14, false, 5, 0},   {7, 0, false, 13, false, 0, 5},
    {5, 0, true, 16, false, 0, 0},   {5, 0, false, 15, false, 0, 0},
    {6, 0, true, 27, false, 5, -2},  {4, 0, true, 24, false, 1, 2},
    {4, 0, false, 23, false, 0, 0},  {4, 3, true, 25, false, 1, 0},
    {1, 2, false, 62, false, 0, 3},  {1, 2, true, 63, false, 3, 0},
    {0, 0, true, 16, false, 0, 0},   {0, 0, false, 64, false, 0, 0},
    {2, 0, true, 47, false, 5, 0},   {0, 1, true, 291, false, 2, 0},
    {0, 1, false, 290, false, 0, 2}, {5, 0, true, 293, false, 2, 0},
    {4, 0, false, 292, false, 0, 2}, {0, 0, true, 295, false, 2, 0},
    {0, 0, false, 294, false, 0, 2}, {2, 4, true, 92, false, 1, 0},
    {2, 1, false, 91, false, 0, 2},  {0, 1, true, 229, false, 0, 0},
    {0, 1, false, 230, false, 0, 0}, {3, 3, false, 449, false, -2, 4},
    {2, 1, false, 435, true, 1, 2},  {2, 1, true, 435, true, 2, 1},
    {2, 6, false, 435, true, 1, 1},  {2, 2, false, 433, true, 0, 1},
    {2, 3, true, 432, true, 1, 0},   {26, 0, false, 434, true, 0, 1},
    {2, 4, true, 524, true, 0, 0},   {2, 4, false, 525, true, 0, 0},
    {29, 0, true, 60, false, 2, 0},  {29, 0, false, 60, false, 0, 2},
};

// Region flood: orientation classes and the flags by class and arrival direction.
enum From { kStart = 0, kPlusX = 1, kPlusY = 2, kMinusX = 3, kMinusY = 4 };
constexpr std::array<int, 20> kRegionClass = {-1, 0, 1, 2,  2, 0, 1, 3, 0, 1,
                                              0,  1, 4, -1, 4, 0, 0, 0, 0, 0};
constexpr std::array<std::array<std::uint32_t, 5>, 6> kFloodFlags = {{
    {0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, 0},  // class -1
    {0x17, 0, 0x05, 0x15, 0x11},
    {0x0F, 0x03, 0, 0x09, 0x07},
    {0x27, 0, 0, 0x05, 0x03},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
}};

constexpr std::uint32_t kLabelled = 0x10000000;
constexpr std::uint32_t kVoidLabel = 0x20000000;
constexpr std::uint32_t kLabelMask = 0xFFFFFFF;

std::int64_t hgap(const LevelRoom& a, const LevelRoom& b) {
  return a.x < b.x ? std::int64_t{b.x} - a.width - a.x : std::int64_t{a.x} - b.width - b.x;
}

std::int64_t vgap(const LevelRoom& a, const LevelRoom& b) {
  return a.y < b.y ? std::int64_t{b.y} - a.height - a.y : std::int64_t{a.y} - b.height - b.y;
}

bool contains_with_far_edges(const LevelRoom& room, std::int32_t x, std::int32_t y) {
  return room.x <= x && x <= room.x + room.width && room.y <= y && y <= room.y + room.height;
}

bool is_own_tile(const LevelRoom& room, std::int32_t x, std::int32_t y) {
  return room.x <= x && x < room.x + room.width && room.y <= y && y < room.y + room.height;
}

void sort_near(const std::vector<LevelRoom>& rooms, std::vector<std::size_t>& list) {
  if (list.size() < 2) return;
  for (std::size_t pass = 0; pass + 1 < list.size(); ++pass) {
    for (std::size_t j = 0; j + 1 < list.size(); ++j) {
      const LevelRoom& a = rooms[list[j]];
      const LevelRoom& b = rooms[list[j + 1]];
      if (std::int64_t{a.x} >= std::int64_t{b.x} + b.width ||
          std::int64_t{a.y} >= std::int64_t{b.y} + b.height) {
        std::swap(list[j], list[j + 1]);
      }
    }
  }
}

// A (width + 1) x (height + 1) corner grid of one layer.
struct Grid {
  int cols = 0;  // width + 1
  int rows = 0;  // height + 1
  std::vector<std::uint32_t> words;
  std::uint32_t& at(int cx, int cy) {
    return words[static_cast<std::size_t>(cy) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(cx)];
  }
  std::uint32_t at(int cx, int cy) const {
    return words[static_cast<std::size_t>(cy) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(cx)];
  }
  void or_border(std::uint32_t bits) {
    for (int cy = 0; cy < rows; ++cy) {
      for (int cx = 0; cx < cols; ++cx) {
        if (cy == 0 || cy == rows - 1 || cx == 0 || cx == cols - 1) at(cx, cy) |= bits;
      }
    }
  }
  void or_all(std::uint32_t bits) {
    for (std::uint32_t& w : words) w |= bits;
  }
};

class RoomFiller {
 public:
  RoomFiller(const LevelTables& tables, const LevelTypeFiles& files, int level_id,
             const LevelWarps& warps, std::vector<std::string>& warnings)
      : tables_(tables), files_(files), level_(level_id), warps_(warps), warnings_(warnings) {}

  std::vector<LevelRoom> run(const LevelLayout& layout,
                             const std::vector<OutdoorCell>& outdoor_cells,
                             const std::vector<std::uint64_t>& order,
                             std::vector<LevelRoom> extra_rooms, std::uint64_t linked_steps,
                             const std::vector<std::uint64_t>& priorities);

 private:
  LevelRoom& cur() { return rooms_[r_]; }

  void step(std::size_t s, const std::vector<std::uint64_t>& priorities, std::uint64_t linked_steps,
            std::size_t extra_count);
  void fill_outdoor(const OutdoorCell& cell);
  void fill_preset(const LvlPrestDef& def, const Ds1& ds1, std::size_t s,
                   std::uint64_t linked_steps);
  void place_units(const LayoutRoom& lr, const LvlPrestDef& def, const Ds1& ds1);

  void dispatch_cell(std::uint32_t w, std::uint32_t o, std::int32_t x, std::int32_t y,
                     bool fill_blanks);
  std::size_t add_cell(std::uint32_t kind, std::int32_t x, std::int32_t y, std::uint32_t o,
                       std::uint32_t w);
  void merge_cell(std::uint32_t w, std::uint32_t o, std::int32_t x, std::int32_t y);
  void warp_tile_rule(std::size_t i, std::uint32_t w, std::uint32_t o, std::int32_t x,
                      std::int32_t y);
  bool warp_unit_rule(const LevelWarpDef& e, std::int32_t x, std::int32_t y, std::uint32_t o);
  void door_unit_rule(RoomCell* cell, std::uint32_t w, std::uint32_t o, std::int32_t x,
                      std::int32_t y);
  CellListHead& cell_list(LevelRoom& room, std::uint8_t key);
  void push_warp(std::uint32_t entry, std::size_t cell);

  void label_room_regions(const std::vector<std::uint32_t>& orientations, const Grid& floor_words,
                          bool link);
  void merge_room_regions(std::size_t r);
  void relabel_region(std::size_t room, std::int32_t from, std::int32_t to);

  const LevelTables& tables_;
  const LevelTypeFiles& files_;
  int level_;
  const LevelWarps& warps_;
  std::vector<std::string>& warnings_;

  std::vector<LevelRoom> rooms_;
  std::vector<rules::Rng> gens_;
  std::vector<TileFileList> lists_;
  std::size_t n_ = 0;
  std::size_t r_ = 0;
  std::vector<std::size_t> near_;
  std::optional<NearRoomIndex> near_index_;  // over rooms_, once every room is in
  std::map<std::uint32_t, std::int32_t> warp_heads_;
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<PresetUnit>> units_by_origin_;
  std::uint32_t counter_ = 0;
};

std::vector<LevelRoom> RoomFiller::run(const LevelLayout& layout,
                                       const std::vector<OutdoorCell>& outdoor_cells,
                                       const std::vector<std::uint64_t>& order,
                                       std::vector<LevelRoom> extra_rooms,
                                       std::uint64_t linked_steps,
                                       const std::vector<std::uint64_t>& priorities) {
  // A plain room takes the last outdoor cell at its place.
  std::map<std::pair<std::int32_t, std::int32_t>, const OutdoorCell*> cell_at;
  for (const OutdoorCell& cell : outdoor_cells) cell_at[{cell.x, cell.y}] = &cell;
  for (std::size_t k = layout.size(); k-- > 0;) {
    const LayoutRoom& lr = layout[k];
    LevelRoom room;
    room.x = lr.x;
    room.y = lr.y;
    room.width = lr.width;
    room.height = lr.height;
    room.kind = lr.kind;
    room.layout_room = &lr;
    if (lr.kind == kPlainRoom) {
      const auto it = cell_at.find({lr.x, lr.y});
      if (it != cell_at.end()) room.outdoor_cell = it->second;
    }
    rooms_.push_back(std::move(room));
  }
  n_ = rooms_.size();
  const std::size_t extra_count = extra_rooms.size();
  for (LevelRoom& extra : extra_rooms) {
    for (TileChange& change : extra.tile_changes) change.room += static_cast<std::int32_t>(n_);
    rooms_.push_back(std::move(extra));
  }
  near_index_.emplace(rooms_, n_);
  gens_.assign(rooms_.size(), rules::Rng(0));
  lists_.assign(rooms_.size(), {});
  const bool prioritised = priorities.size() == rooms_.size();
  for (std::size_t i = n_; i < rooms_.size(); ++i) {
    gens_[i] = rooms_[i].rng;
    lists_[i] = rooms_[i].tile_files;
    if (prioritised) rooms_[i].laid = false;
  }
  for (std::size_t s = 0; s < n_; ++s) {
    // An order shorter than the layout lays only the rooms it names; a bad index is skipped.
    if (!order.empty() && s >= order.size()) break;
    const std::uint64_t pick = order.empty() ? s : order[s];
    if (pick >= rooms_.size()) continue;
    r_ = static_cast<std::size_t>(pick);
    step(s, priorities, linked_steps, extra_count);
  }
  for (std::size_t i = 0; i < rooms_.size(); ++i) {
    rooms_[i].rng = gens_[i];
    rooms_[i].tile_files = lists_[i];
  }
  return std::move(rooms_);
}

void RoomFiller::step(std::size_t s, const std::vector<std::uint64_t>& priorities,
                      std::uint64_t linked_steps, std::size_t extra_count) {
  warp_heads_.clear();
  const bool prioritised = priorities.size() == rooms_.size();
  if (prioritised && extra_count > 0) {
    for (std::size_t i = n_; i < rooms_.size(); ++i) {
      if (!rooms_[i].laid && priorities[i] < priorities[r_]) rooms_[i].laid = true;
    }
  }
  cur().laid = true;
  cur().lay_number = prioritised ? priorities[r_] : extra_count + s;

  const OutdoorCell* cell = cur().outdoor_cell;
  const LayoutRoom* lr = cur().layout_room;
  const LvlPrestDef* def = nullptr;
  const Ds1* ds1 = nullptr;
  if (cell == nullptr) {
    if (lr == nullptr) return;
    const auto it = tables_.prest_defs.find(lr->def);
    if (it == tables_.prest_defs.end()) {
      add_warning_once(warnings_, fmt::format("vore: preset def {} missing", lr->def));
      return;
    }
    def = &it->second;
    if (lr->file >= 0 && lr->file <= 5) ds1 = def->ds1[static_cast<std::size_t>(lr->file)];
    if (ds1 == nullptr) {
      add_warning_once(warnings_, fmt::format("vore: preset {} file not loaded", lr->def));
      return;
    }
    place_units(*lr, *def, *ds1);
  } else {
    cur().units = cell->units;
  }
  lists_[r_] = level_type_tile_files(cell != nullptr ? cell->dt1_mask : def->dt1_mask, files_);
  near_ = near_index_->near(r_);
  gens_[r_] = cell != nullptr ? cell->rng : rules::Rng(lr->seed, rules::Rng::kSeedHigh);
  if (cell != nullptr) {
    fill_outdoor(*cell);
    counter_ = 1;
  } else {
    fill_preset(*def, *ds1, s, linked_steps);
  }
  cur().seed = gens_[r_].next();
}

void RoomFiller::place_units(const LayoutRoom& lr, const LvlPrestDef& def, const Ds1& ds1) {
  const std::pair<std::int32_t, std::int32_t> origin{lr.origin_x, lr.origin_y};
  auto it = units_by_origin_.find(origin);
  if (it == units_by_origin_.end()) {
    std::vector<PresetUnit> list;
    if (lr.has_units) {
      list = lr.units;
    } else {
      rules::Rng keep(lr.seed, lr.seed_high);
      for (PresetUnit& unit : preset_units(ds1, tables_)) {
        if (keep_preset_unit(unit, tables_, keep)) list.push_back(std::move(unit));
      }
    }
    std::reverse(list.begin(), list.end());
    for (PresetUnit& unit : list) {
      unit.x = wrap32(std::int64_t{unit.x} + std::int64_t{lr.origin_x} * 5);
      unit.y = wrap32(std::int64_t{unit.y} + std::int64_t{lr.origin_y} * 5);
    }
    if (level_ == 2 && lr.def >= 4 && lr.def <= 7 && lr.file == 3 && tables_.monstats_count > 266) {
      PresetUnit centre;
      centre.type = 1;
      centre.id = 266;
      centre.mode = 1;
      centre.x = wrap32((std::int64_t{def.size_x} / 2 + lr.origin_x) * 5);
      centre.y = wrap32((std::int64_t{def.size_y} / 2 + lr.origin_y) * 5);
      list.insert(list.begin(), centre);
    }
    it = units_by_origin_.emplace(origin, std::move(list)).first;
  }
  const LevelRoom& room = cur();
  const std::int64_t x0 = std::int64_t{room.x} * 5;
  const std::int64_t y0 = std::int64_t{room.y} * 5;
  const std::int64_t x1 = (std::int64_t{room.x} + room.width) * 5;
  const std::int64_t y1 = (std::int64_t{room.y} + room.height) * 5;
  for (const PresetUnit& unit : it->second) {
    if (unit.x < x0 || unit.x >= x1 || unit.y < y0 || unit.y >= y1) continue;
    PresetUnit copy = unit;
    copy.x = static_cast<std::int32_t>(unit.x - x0);
    copy.y = static_cast<std::int32_t>(unit.y - y0);
    cur().units.insert(cur().units.begin(), std::move(copy));
  }
}

void RoomFiller::fill_outdoor(const OutdoorCell& cell) {
  for (const OutdoorPick& pick : cell.picked) {
    RoomCell c;
    c.kind = static_cast<std::uint32_t>(pick.kind);
    c.x = pick.x + cur().x;
    c.y = pick.y + cur().y;
    c.orientation = static_cast<std::uint32_t>(pick.orientation);
    c.tile = pick.tile;
    c.word = pick.word;
    cur().cells.push_back(c);
  }
  const std::int32_t rx = cur().x;
  const std::int32_t ry = cur().y;
  for (int cy = 0; cy < 9; ++cy) {
    for (int cx = 0; cx < 9; ++cx) {
      const std::size_t k = static_cast<std::size_t>(cy * 9 + cx);
      dispatch_cell(cell.wall[k], static_cast<std::uint32_t>(cell.wall_orientation[k]) & 0xFF,
                    rx + cx, ry + cy, false);
    }
  }
  for (int cy = 0; cy < 9; ++cy) {
    for (int cx = 0; cx < 9; ++cx) {
      dispatch_cell(cell.floor[static_cast<std::size_t>(cy * 9 + cx)], 0, rx + cx, ry + cy, false);
    }
  }
}

void RoomFiller::fill_preset(const LvlPrestDef& def, const Ds1& ds1, std::size_t s,
                             std::uint64_t linked_steps) {
  const LayoutRoom& lr = *cur().layout_room;
  const std::int32_t rx = cur().x;
  const std::int32_t ry = cur().y;
  const int width = cur().width;
  const int height = cur().height;
  if (width < 0 || height < 0) return;
  const std::int64_t ox = std::int64_t{rx} - lr.origin_x;
  const std::int64_t oy = std::int64_t{ry} - lr.origin_y;
  const std::int64_t sx = def.size_x != 0 ? def.size_x : std::int64_t{ds1.width} - 1;
  const std::int64_t sy = def.size_y != 0 ? def.size_y : std::int64_t{ds1.height} - 1;
  const int cols =
      (def.kill_edge != 0 && std::int64_t{rx} + width == lr.origin_x + sx) ? width : width + 1;
  const int rows =
      (def.kill_edge != 0 && std::int64_t{ry} + height == lr.origin_y + sy) ? height : height + 1;

  auto grid_of = [&](const Ds1Layer* layer, bool orientation) {
    Grid g;
    g.cols = width + 1;
    g.rows = height + 1;
    g.words.assign(static_cast<std::size_t>(g.cols) * static_cast<std::size_t>(g.rows), 0);
    if (layer == nullptr) return g;
    for (int cy = 0; cy < g.rows; ++cy) {
      for (int cx = 0; cx < g.cols; ++cx) {
        const std::int64_t dx = ox + cx;
        const std::int64_t dy = oy + cy;
        if (dx < 0 || dy < 0 || dx >= ds1.width || dy >= ds1.height) continue;
        const std::size_t k = static_cast<std::size_t>(dy) * static_cast<std::size_t>(ds1.width) +
                              static_cast<std::size_t>(dx);
        if (k >= layer->size()) continue;
        g.at(cx, cy) = orientation ? pack_ds1_orientation((*layer)[k]) : pack_ds1_cell((*layer)[k]);
      }
    }
    return g;
  };
  auto dispatch_grid = [&](const Grid& words, const Grid* orientations, bool fill_blanks) {
    for (int cy = 0; cy < rows; ++cy) {
      for (int cx = 0; cx < cols; ++cx) {
        const std::uint32_t o = orientations != nullptr ? orientations->at(cx, cy) & 0xFF : 0;
        dispatch_cell(words.at(cx, cy), o, rx + cx, ry + cy, fill_blanks);
      }
    }
  };

  Grid floor0 = grid_of(nullptr, false);
  for (std::size_t f = 0; f < ds1.floors.size(); ++f) {
    Grid g = grid_of(&ds1.floors[f], false);
    g.or_all(static_cast<std::uint32_t>(f) << 18);
    g.or_border(kCellEdge | kCellMerge);
    if (f == 0) floor0 = g;
    dispatch_grid(g, nullptr, f == 0 && def.fill_blanks != 0);
  }
  if (ds1.floors.empty()) floor0.or_border(kCellEdge | kCellMerge);

  std::vector<std::uint32_t> wall0_orientations;
  for (std::size_t w = 0; w < ds1.walls.size(); ++w) {
    Grid g = grid_of(&ds1.walls[w], false);
    const Grid orient = grid_of(&ds1.walls[w], true);
    if (w == 0) {
      g.or_border(kCellEdge | kCellMerge);
      wall0_orientations = orient.words;
    } else {
      g.or_all(static_cast<std::uint32_t>(w) << 18);
    }
    dispatch_grid(g, &orient, false);
    for (int cy = 0; cy < height; ++cy) {
      for (int cx = 0; cx < width; ++cx) {
        const std::uint32_t o = orient.at(cx, cy) & 0xFF;
        if (o != 10 && o != 11) continue;
        const std::uint32_t word = g.at(cx, cy);
        const std::uint32_t main = cell_main_index(word);
        const std::uint32_t sub = cell_sub_index(word);
        if ((word & 0x3800000) == 0 && ((word & 0xFB00) == 0 || (word & kCellHidden) != 0)) {
          cur().special_mask |= 1u << (4 + main);
        }
        std::optional<std::int32_t> number;
        if (main == 30) number = static_cast<std::int32_t>(sub);
        if (main == 31) number = static_cast<std::int32_t>(sub + 5);
        if (main == 32) number = 10;
        if (main == 33) number = 11;
        if (number == 11) cur().markers.push_back({rx + cx, ry + cy});
        if (number) cur().specials.push_back({rx + cx, ry + cy, *number});
      }
    }
  }
  if (!ds1.shadows.empty()) {
    Grid g = grid_of(&ds1.shadows.front(), false);
    g.or_border(kCellEdge | kCellMerge);
    dispatch_grid(g, nullptr, false);
  }
  if (def.animate != 0) {
    for (std::uint32_t kind = 0; kind < 3; ++kind) {
      const std::size_t existing = cur().cells.size();
      for (std::size_t i = 0; i < existing; ++i) {
        RoomCell c = cur().cells[i];
        if (c.kind != kind) continue;
        const Dt1Tile* t = c.tile.tile();
        if (t == nullptr || (t->flags & 0x100) == 0) continue;
        const std::vector<TileRef> candidates =
            find_tiles(lists_[r_], c.orientation, cell_main_index(c.word), cell_sub_index(c.word));
        auto frame_tile = [&candidates](std::int32_t rarity) {
          for (const TileRef& cand : candidates) {
            if (cand.tile()->rarity == rarity) return cand;
          }
          return TileRef{};
        };
        cur().cells[i].tile = frame_tile(0);
        const std::size_t k = std::min<std::size_t>(candidates.size(), 255);
        if (k <= 1) continue;
        cur().cells[i].frame_count = static_cast<std::uint8_t>(k);
        for (std::size_t f = 1; f < k; ++f) {
          RoomCell frame;
          frame.kind = c.kind;
          frame.x = c.x;
          frame.y = c.y;
          frame.orientation = c.orientation;
          frame.word = c.word;
          frame.tile = frame_tile(static_cast<std::int32_t>(f));
          frame.frame = static_cast<std::uint8_t>(f);
          frame.frame_count = static_cast<std::uint8_t>(k);
          cur().cells.push_back(frame);
        }
      }
    }
  }
  if (def.logicals != 0) {
    label_room_regions(wall0_orientations, floor0, s < linked_steps);
  } else {
    counter_ = 1;
  }
}

CellListHead& RoomFiller::cell_list(LevelRoom& room, std::uint8_t key) {
  for (CellListHead& h : room.cell_lists) {
    if (h.key == key) return h;
  }
  room.cell_lists.insert(room.cell_lists.begin(), CellListHead{key, -1});
  return room.cell_lists.front();
}

void RoomFiller::push_warp(std::uint32_t entry, std::size_t cell) {
  std::int32_t& head = warp_heads_.try_emplace(entry, -1).first->second;
  cur().cells[cell].next = head;
  head = static_cast<std::int32_t>(cell);
}

std::size_t RoomFiller::add_cell(std::uint32_t kind, std::int32_t x, std::int32_t y,
                                 std::uint32_t o, std::uint32_t w) {
  RoomCell c;
  c.kind = kind;
  c.x = x;
  c.y = y;
  c.orientation = o;
  c.tile = pick_tile(lists_[r_], gens_[r_], o, w);
  c.word = w;
  c.layers = o == 13 ? 0 : static_cast<std::int32_t>(((w >> 18) & 3) + 1);
  c.edge = static_cast<std::uint8_t>((w >> 7) & 1);
  cur().cells.push_back(c);
  return cur().cells.size() - 1;
}

void RoomFiller::dispatch_cell(std::uint32_t w, std::uint32_t o, std::int32_t x, std::int32_t y,
                               bool fill_blanks) {
  const std::uint32_t main = cell_main_index(w);
  if ((o == 10 || o == 11) && main > 7) return;
  if (o == 0 && main == 30 && (w & 0xFF00) <= 0x100) w |= kCellHidden;
  if ((w & kCellHidden) != 0) {
    if ((o == 8 || o == 9) && level_ != 111 && level_ != 112 && level_ != 117) {
      door_unit_rule(nullptr, w, o, x, y);
      return;
    }
    if (o == 10 || o == 11) {
      cur().hidden_specials.push_back({x, y, static_cast<std::int32_t>(main)});
      const LevelWarpDef& e = warps_[main];
      warp_unit_rule(e, x, y, o);
      if (e.lit) {
        const std::uint32_t sub = cell_sub_index(w);
        const std::array<std::pair<std::int32_t, std::int32_t>, 4> spots = {
            {{x - 1, y - 1}, {x, y - 1}, {x - 1, y}, {x, y}}};
        for (std::size_t k = 0; k < spots.size(); ++k) {
          RoomCell c;
          c.kind = kFloorCell;
          c.x = spots[k].first;
          c.y = spots[k].second;
          c.orientation = 0;
          c.word = sub << 20 | static_cast<std::uint32_t>(0x400 + 0x100 * k);
          c.tile = pick_tile(lists_[r_], gens_[r_], 0, c.word);
          cur().cells.push_back(c);
        }
        for (std::size_t i = 0; i < cur().cells.size(); ++i) {
          const RoomCell& c = cur().cells[i];
          if (c.kind != kFloorCell) continue;
          const Dt1Tile* t = c.tile.tile();
          if (t != nullptr && static_cast<std::uint32_t>(t->main_index) == sub &&
              t->sub_index >= 0 && t->sub_index < 4) {
            push_warp(main, i);
          }
        }
      }
      return;
    }
  }
  bool blank_floor = false;
  if ((w & kCellMerge) != 0) {
    if ((w & kCellFloor) != 0) {
      const std::uint32_t sub = cell_sub_index(w);
      const std::uint32_t merged = (main == 30 && sub <= 1) ? (w & ~kCellEdge) : w;
      merge_cell(merged, 0, x, y);
      return;
    }
    if ((w & kCellWall) != 0) {
      merge_cell(w, o, x, y);
      return;
    }
    if ((w & kCellShadow) != 0 && (w & kCellHidden) == 0) {
      merge_cell(w, 13, x, y);
      return;
    }
    blank_floor = true;
  } else if ((w & kCellFloor) != 0) {
    add_cell(kFloorCell, x, y, 0, w);
  } else {
    blank_floor = true;
  }
  if (blank_floor && fill_blanks && x < cur().x + cur().width && y < cur().y + cur().height) {
    RoomCell c;
    c.kind = kFloorCell;
    c.x = x;
    c.y = y;
    c.tile = pick_tile(lists_[r_], gens_[r_], 0, level_ == 74 ? 0x1E00100u : 0x1E00000u);
    c.word = w & ~kCellEdge;
    cur().cells.push_back(c);
  }
  if ((w & kCellWall) != 0) {
    const std::size_t i = add_cell(kWallCell, x, y, o, w);
    if (o == 8 || o == 9) {
      door_unit_rule(&cur().cells[i], w, o, x, y);
    } else if (o == 3) {
      add_cell(kWallCell, x, y, 4, w);
    } else if ((o == 10 || o == 11) && level_ != 133) {
      warp_tile_rule(i, w, o, x, y);
    }
  }
  if ((w & kCellShadow) != 0) add_cell(kShadowCell, x, y, 13, w);
}

void RoomFiller::merge_cell(std::uint32_t w, std::uint32_t o, std::int32_t x, std::int32_t y) {
  const std::uint8_t key = o == 0 ? 1 : 0;
  const std::uint32_t layer = (w >> 18) & 3;
  std::size_t found_room = 0;
  std::int32_t found = -1;
  for (std::size_t p : near_) {
    if (p == r_ || !rooms_[p].laid || !contains_with_far_edges(rooms_[p], x, y)) continue;
    const LevelRoom& pr = rooms_[p];
    std::int32_t head = -1;
    for (const CellListHead& h : pr.cell_lists) {
      if (h.key == key) {
        head = h.head;
        break;
      }
    }
    // Warp lists can thread into cell lists; the walk is bounded so a loop cannot hang it.
    std::size_t budget = pr.cells.size();
    for (std::int32_t i = head;
         i >= 0 && static_cast<std::size_t>(i) < pr.cells.size() && budget-- > 0;
         i = pr.cells[static_cast<std::size_t>(i)].next) {
      const RoomCell& s = pr.cells[static_cast<std::size_t>(i)];
      if (s.x != x || s.y != y || s.orientation == 4) continue;
      if (s.orientation != 13 && (w & kCellShadow) != 0) continue;
      if (s.layers != 0 && static_cast<std::uint32_t>(s.layers - 1) != layer) continue;
      found = i;
      break;
    }
    if (found >= 0) {
      found_room = p;
      break;
    }
  }
  LevelRoom& r = cur();
  if (found >= 0) {
    LevelRoom& p = rooms_[found_room];
    RoomCell& s = p.cells[static_cast<std::size_t>(found)];
    const auto p_index = static_cast<std::int32_t>(found_room);
    if (s.edge != 0) {
      if (s.orientation != 8 && s.orientation != 9) return;
      r.tile_changes.push_back({p_index, static_cast<std::uint32_t>(found), w, s.tile, s.tile});
      if (s.orientation != 13) s.layers |= static_cast<std::int32_t>(layer + 1);
      if ((w & kCellEdge) != 0) s.edge = 1;
      door_unit_rule(&s, w, s.orientation, x, y);
      return;
    }
    std::uint32_t n = o;
    if ((w & kCellEdge) == 0) {
      const int row = o < kMergeRow.size() ? kMergeRow[o] : -1;
      const bool door = o == 8 || o == 9;
      if (door && (x == r.x || y == r.y)) {
        n = o;
      } else if (!door && (s.orientation == 8 || s.orientation == 9) && (x == p.x || y == p.y)) {
        return;
      } else if (row >= 0) {
        if (s.orientation > 7) return;
        const int combined = combined_merge_orientation(row, static_cast<int>(s.orientation));
        if (combined < 0) return;
        n = static_cast<std::uint32_t>(combined);
      } else if (row == -2) {
        return;
      }
    }
    if (s.orientation != 3 && n == 3) {
      s.layers |= 3;
      cell_list(r, 0);
      add_cell(kWallCell, x, y, 3, w);
    }
    const TileRef old_tile = s.tile;
    const Dt1Tile* t = s.tile.tile();
    if (n != s.orientation ||
        (s.orientation == 0 && t != nullptr && t->main_index == 30 && t->sub_index == 0)) {
      s.tile = pick_tile(lists_[found_room], gens_[found_room], n, w);
      s.orientation = n;
    }
    r.tile_changes.push_back({p_index, static_cast<std::uint32_t>(found), w, old_tile, s.tile});
    if (s.orientation != 13) s.layers |= static_cast<std::int32_t>(layer + 1);
    if ((w & kCellEdge) != 0) s.edge = 1;
    if (s.orientation == 8 || s.orientation == 9) door_unit_rule(&s, w, s.orientation, x, y);
    return;
  }
  if ((o == 10 || o == 11) && !is_own_tile(r, x, y)) return;
  cell_list(r, key);
  const std::uint32_t kind = o == 0 ? kFloorCell : o == 13 ? kShadowCell : kWallCell;
  const std::size_t i = add_cell(kind, x, y, o, w);
  CellListHead& head = cell_list(cur(), key);
  cur().cells[i].next = head.head;
  head.head = static_cast<std::int32_t>(i);
  if (o == 8 || o == 9) {
    door_unit_rule(&cur().cells[i], w, o, x, y);
  } else if (o == 3) {
    add_cell(kWallCell, x, y, 4, w);
  } else if (o == 10 || o == 11) {
    warp_tile_rule(i, w, o, x, y);
  }
}

void RoomFiller::warp_tile_rule(std::size_t i, std::uint32_t w, std::uint32_t o, std::int32_t x,
                                std::int32_t y) {
  const std::uint32_t m = cell_main_index(w) & 7;
  const LevelWarpDef& e = warps_[m];
  if ((w & 0xFB00) == 0) {
    if (!warp_unit_rule(e, x, y, o)) return;
    cur().warp_tiles.push_back({x, y, static_cast<std::int32_t>(m)});
  }
  push_warp(m, i);
  if (e.lit) add_cell(kWallCell, x, y, o, w | static_cast<std::uint32_t>(e.tiles) << 8);
}

bool RoomFiller::warp_unit_rule(const LevelWarpDef& e, std::int32_t x, std::int32_t y,
                                std::uint32_t o) {
  const LevelRoom& r = cur();
  if (e.warp < 0 || x - r.x == r.width || y - r.y == r.height) return false;
  PresetUnit unit;
  unit.type = 5;
  unit.id = e.warp;
  unit.x = wrap32((std::int64_t{x} - r.x) * 5 + (o == 10 ? e.offset_x : e.r_offset_x));
  unit.y = wrap32((std::int64_t{y} - r.y) * 5 + (o == 10 ? e.offset_y : e.r_offset_y));
  cur().units.insert(cur().units.begin(), unit);
  return true;
}

void RoomFiller::door_unit_rule(RoomCell* cell, std::uint32_t w, std::uint32_t o, std::int32_t x,
                                std::int32_t y) {
  if (cell != nullptr) {
    if (cell->used) return;
    o = cell->orientation;
  }
  const std::uint32_t main = cell_main_index(w);
  const std::uint32_t sub = cell_sub_index(w);
  const DoorRow* row = nullptr;
  for (const LevelDoors& entry : kLevelDoors) {
    if (entry.level != level_) continue;
    for (int k = entry.first; k <= entry.last && row == nullptr; ++k) {
      const DoorRow& d = kDoorRows[k];
      if (d.main == main && d.sub == sub && d.o9 == (o == 9)) row = &d;
    }
    if (row != nullptr) break;
  }
  if (row == nullptr) return;
  const LevelRoom& r = cur();
  const std::int64_t ux = (std::int64_t{x} - r.x) * 5 + row->dx;
  const std::int64_t uy = (std::int64_t{y} - r.y) * 5 + row->dy;
  if (ux < 0 || uy < 0 || ux >= std::int64_t{r.width} * 5 || uy >= std::int64_t{r.height} * 5)
    return;
  PresetUnit unit;
  unit.id = row->id;
  unit.x = static_cast<std::int32_t>(ux);
  unit.y = static_cast<std::int32_t>(uy);
  if (row->monster) {
    unit.type = 1;
    unit.mode = 1;
  } else {
    if ((row->id == 91 || row->id == 92) && gens_[r_].next() % 3 == 0) {
      if (cell != nullptr) cell->used = true;
      return;
    }
    unit.type = 2;
  }
  cur().units.insert(cur().units.begin(), unit);
  if (cell != nullptr) cell->used = true;
}

void RoomFiller::label_room_regions(const std::vector<std::uint32_t>& orientations,
                                    const Grid& floor_words, bool link) {
  LevelRoom& r = cur();
  const int cols = r.width + 1;
  const int rows = r.height + 1;
  const auto size = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
  std::vector<std::uint8_t> blocked(size, 0);
  std::vector<std::uint32_t> labels(size, 0);
  auto index = [cols](int cx, int cy) {
    return static_cast<std::size_t>(cy) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(cx);
  };

  auto consider = [&](const RoomCell& c) {
    if (!contains_with_far_edges(r, c.x, c.y) || c.kind != kWallCell) return;
    if (c.orientation == 13 || c.orientation == 15) return;
    if ((c.word & kLayerBits) != 0 || (c.word & kCellNoDivide) != 0) return;
    const Dt1Tile* t = c.tile.tile();
    if (t != nullptr && (t->flags & 0x4) != 0) return;
    blocked[index(c.x - r.x, c.y - r.y)] = 1;
  };
  for (const RoomCell& c : r.cells) consider(c);
  for (std::size_t p : near_) {
    if (p == r_ || !rooms_[p].laid) continue;
    const LevelRoom& pr = rooms_[p];
    std::int32_t head = -1;
    for (const CellListHead& h : pr.cell_lists) {
      if (h.key == 0) {
        head = h.head;
        break;
      }
    }
    std::size_t budget = pr.cells.size();
    for (std::int32_t i = head;
         i >= 0 && static_cast<std::size_t>(i) < pr.cells.size() && budget-- > 0;
         i = pr.cells[static_cast<std::size_t>(i)].next) {
      consider(pr.cells[static_cast<std::size_t>(i)]);
    }
  }

  auto region_class = [&](int cx, int cy) {
    if (orientations.size() != size) return -1;
    const std::uint32_t o = orientations[index(cx, cy)] & 0xFF;
    return o < kRegionClass.size() ? kRegionClass[o] : -1;
  };

  // The flood as an explicit stack: tasks run in the order the recursive fill visits them.
  struct Task {
    int cx, cy;
    From from;
  };
  std::vector<Task> stack;
  auto flood_region = [&](int start_x, int start_y, std::uint32_t value) {
    stack.clear();
    stack.push_back({start_x, start_y, kStart});
    while (!stack.empty()) {
      Task t = stack.back();
      stack.pop_back();
      if (t.cx < 0 || t.cy < 0 || t.cx >= cols || t.cy >= rows) continue;
      std::uint32_t& label = labels[index(t.cx, t.cy)];
      if (label != 0) continue;
      if (blocked[index(t.cx, t.cy)] == 0) {
        label = value;
        stack.push_back({t.cx, t.cy - 1, kMinusY});
        stack.push_back({t.cx - 1, t.cy, kMinusX});
        stack.push_back({t.cx, t.cy + 1, kPlusY});
        stack.push_back({t.cx + 1, t.cy, kPlusX});
        continue;
      }
      const std::uint32_t f =
          kFloodFlags[static_cast<std::size_t>(region_class(t.cx, t.cy) + 1)][t.from];
      if ((f & 0x1) != 0) label = value;
      if ((f & 0x20) != 0) stack.push_back({t.cx + 1, t.cy + 1, kStart});
      if ((f & 0x10) != 0 && t.from != kPlusY) stack.push_back({t.cx, t.cy - 1, kMinusY});
      if ((f & 0x8) != 0 && t.from != kPlusX) stack.push_back({t.cx - 1, t.cy, kMinusX});
      if ((f & 0x4) != 0 && t.from != kMinusY) stack.push_back({t.cx, t.cy + 1, kPlusY});
      if ((f & 0x2) != 0 && t.from != kMinusX) stack.push_back({t.cx + 1, t.cy, kPlusX});
    }
  };

  // Label 1 is what a room without regions answers, so labels of a call start at 2.
  counter_ = std::max<std::uint32_t>(counter_, 1);
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols; ++cx) {
      if (labels[index(cx, cy)] != 0) continue;
      ++counter_;
      const std::uint32_t fw = floor_words.at(cx, cy);
      const bool is_void = (fw & 0x1E0FF00) == 0x1E00000 || (fw & kCellHidden) != 0;
      const std::uint32_t value = (counter_ & kLabelMask) | kLabelled | (is_void ? kVoidLabel : 0u);
      flood_region(cx, cy, value);
    }
  }

  std::vector<std::uint8_t> done(size, 0);
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols; ++cx) {
      if (done[index(cx, cy)] != 0) continue;
      const std::uint32_t L = labels[index(cx, cy)];
      auto same = [&](int ax, int ay) {
        return done[index(ax, ay)] == 0 && (labels[index(ax, ay)] & kLabelMask) == (L & kLabelMask);
      };
      int i = cx + 1;
      while (i < cols && same(i, cy)) ++i;
      int j = cy + 1;
      while (j < rows) {
        bool all = true;
        for (int k = cx; k < i && all; ++k) all = same(k, j);
        if (!all) break;
        ++j;
      }
      for (int yy = cy; yy < j; ++yy) {
        for (int xx = cx; xx < i; ++xx) done[index(xx, yy)] = 1;
      }
      RoomRegion region;
      region.x0 = r.x + cx;
      region.y0 = r.y + cy;
      region.x1 = r.x + std::min(r.width, i);
      region.y1 = r.y + std::min(r.height, j);
      region.label = static_cast<std::int32_t>(L & kLabelMask);
      region.is_void = (L & kVoidLabel) != 0;
      region.cx0 = r.x + cx;
      region.cy0 = r.y + cy;
      region.cx1 = r.x + i;
      region.cy1 = r.y + j;
      if (cx >= r.width || cy >= r.height) region.x0 = region.y0 = region.x1 = region.y1 = 0;
      r.regions.insert(r.regions.begin(), region);
    }
  }
  ++counter_;
  if (link) merge_room_regions(r_);
}

void RoomFiller::merge_room_regions(std::size_t r) {
  const LevelRoom& room = rooms_[r];
  for (std::size_t b : near_index_->near(r)) {
    if (b == r || b >= n_ || !rooms_[b].laid) continue;
    if (hgap(room, rooms_[b]) > 0 || vgap(room, rooms_[b]) > 0) continue;
    auto test = [&](std::int32_t x, std::int32_t y) {
      if (!contains_with_far_edges(rooms_[b], x, y)) return;
      const RoomRegion* p = room_region_at(rooms_[b], x, y);
      const RoomRegion* q = room_region_at(rooms_[r], x, y);
      if (p == nullptr || q == nullptr || p->label == 0 || q->label == 0 || p->label == q->label)
        return;
      if (p->is_void != q->is_void) return;
      relabel_region(r, q->label, p->label);
    };
    for (std::int32_t x = room.x; x <= room.x + room.width; ++x) {
      test(x, room.y);
      test(x, room.y + room.height);
    }
    for (std::int32_t y = room.y; y <= room.y + room.height; ++y) {
      test(room.x, y);
      test(room.x + room.width, y);
    }
  }
}

void RoomFiller::relabel_region(std::size_t room, std::int32_t from, std::int32_t to) {
  // Depth-first over neighbours, as the game's recursion visits them, with an explicit stack.
  struct Visit {
    std::size_t room;
    std::vector<std::size_t> next;
    std::size_t pos = 0;
  };
  std::vector<Visit> stack;
  auto enter = [&](std::size_t c) {
    if (!rooms_[c].laid) return;
    bool changed = false;
    for (RoomRegion& region : rooms_[c].regions) {
      if (region.label == from) {
        region.label = to;
        changed = true;
      }
    }
    if (!changed) return;
    Visit v;
    v.room = c;
    for (std::size_t k : near_index_->near(c)) {
      if (k != c && k < n_) v.next.push_back(k);
    }
    stack.push_back(std::move(v));
  };
  enter(room);
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.pos >= top.next.size()) {
      stack.pop_back();
      continue;
    }
    const std::size_t c = top.next[top.pos++];
    enter(c);
  }
}

}  // namespace

int combined_merge_orientation(int row, int existing) {
  const int k = row * 7 + existing;
  // Row 5 over an existing orientation 7 would read one past the table: no combination.
  if (row < 0 || existing < 0 || k >= static_cast<int>(kCombined.size())) return -1;
  return kCombined[static_cast<std::size_t>(k)];
}

std::vector<std::size_t> near_rooms(const std::vector<LevelRoom>& rooms, std::size_t r,
                                    std::size_t n) {
  return NearRoomIndex(rooms, n).near(r);
}

namespace {

// Buckets are 16 x 16 tiles; a room over more than 64 of them, or a query over more than 4096,
// goes the slow way rather than fill or walk that many buckets.
constexpr int kBucketShift = 4;
constexpr std::int64_t kMaxRoomBuckets = 64;
constexpr std::int64_t kMaxQueryBuckets = 4096;

// A room is near r only when its span [x, x + max(width, 0)] meets r's span widened by 5 on
// each side, on both axes; the bucket ranges below cover these spans.
struct BucketSpan {
  std::int64_t x0, y0, x1, y1;
  std::int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

BucketSpan bucket_span(const LevelRoom& room, std::int64_t widen) {
  const std::int64_t x0 = std::int64_t{room.x} - widen;
  const std::int64_t y0 = std::int64_t{room.y} - widen;
  const std::int64_t x1 = std::int64_t{room.x} + std::max(room.width, 0) + widen;
  const std::int64_t y1 = std::int64_t{room.y} + std::max(room.height, 0) + widen;
  return {x0 >> kBucketShift, y0 >> kBucketShift, x1 >> kBucketShift, y1 >> kBucketShift};
}

std::uint64_t bucket_key(std::int64_t bx, std::int64_t by) {
  // Bucket numbers of 32-bit spans fit in 32 bits.
  return std::uint64_t{static_cast<std::uint32_t>(bx)} << 32 | static_cast<std::uint32_t>(by);
}

}  // namespace

NearRoomIndex::NearRoomIndex(const std::vector<LevelRoom>& rooms, std::size_t n)
    : rooms_(rooms), n_(n) {
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const BucketSpan span = bucket_span(rooms[i], 0);
    if (span.count() > kMaxRoomBuckets) {
      wide_.push_back(i);
      continue;
    }
    for (std::int64_t by = span.y0; by <= span.y1; ++by) {
      for (std::int64_t bx = span.x0; bx <= span.x1; ++bx)
        buckets_[bucket_key(bx, by)].push_back(i);
    }
  }
}

std::vector<std::size_t> NearRoomIndex::candidates(std::size_t r) const {
  std::vector<std::size_t> found;
  const BucketSpan span = bucket_span(rooms_[r], 5);
  if (span.count() > kMaxQueryBuckets) {
    found.resize(rooms_.size());
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = i;
    return found;
  }
  found = wide_;
  for (std::int64_t by = span.y0; by <= span.y1; ++by) {
    for (std::int64_t bx = span.x0; bx <= span.x1; ++bx) {
      const auto it = buckets_.find(bucket_key(bx, by));
      if (it != buckets_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<std::size_t> NearRoomIndex::near(std::size_t r) const {
  std::vector<std::size_t> list;
  if (r >= rooms_.size()) return list;
  auto is_near = [&](std::size_t i) {
    return hgap(rooms_[i], rooms_[r]) < 6 && vgap(rooms_[i], rooms_[r]) < 6;
  };
  // The layout rooms are sorted once, the extra rooms each as it joins, in index order.
  const std::vector<std::size_t> found = candidates(r);
  auto it = found.begin();
  for (; it != found.end() && *it < n_; ++it) {
    if (is_near(*it)) list.push_back(*it);
  }
  sort_near(rooms_, list);
  for (; it != found.end(); ++it) {
    if (!is_near(*it)) continue;
    list.push_back(*it);
    sort_near(rooms_, list);
  }
  return list;
}

const RoomRegion* room_region_at(const LevelRoom& room, std::int32_t x, std::int32_t y) {
  static const RoomRegion kWholeRoom = [] {
    RoomRegion region;
    region.label = 1;
    return region;
  }();
  if (room.regions.empty()) return &kWholeRoom;
  for (const RoomRegion& region : room.regions) {
    if (region.cx0 <= x && x < region.cx1 && region.cy0 <= y && y < region.cy1) return &region;
  }
  return nullptr;
}

std::vector<LevelRoom> fill_room_tiles(
    const LevelLayout& layout, const std::vector<OutdoorCell>& outdoor_cells,
    const LevelTables& tables, const LevelTypeFiles& files, int level_id, const LevelWarps& warps,
    std::vector<std::string>& warnings, const std::vector<std::uint64_t>& order,
    std::vector<LevelRoom> extra_rooms, std::uint64_t linked_steps,
    const std::vector<std::uint64_t>& priorities) {
  RoomFiller filler(tables, files, level_id, warps, warnings);
  return filler.run(layout, outdoor_cells, order, std::move(extra_rooms), linked_steps, priorities);
}

}  // namespace krv::game
