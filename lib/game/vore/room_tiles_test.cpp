// Room tile filling: room order, merges on shared edges, generator states, units, regions.
#include "game/vore/room_tiles.hpp"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "support/dt1_tiles.hpp"

namespace krv::game {
namespace {

using rules::Rng;
using test::dt1_tile;

constexpr std::uint32_t word_of(std::uint32_t bits, std::uint32_t main, std::uint32_t sub = 0) {
  return bits | main << 20 | sub << 8;
}

void set_cell(Ds1Layer& layer, const Ds1& ds1, int x, int y, std::uint32_t word,
              std::uint32_t orientation = 0) {
  Ds1Cell& c = layer[static_cast<std::size_t>(y * ds1.width + x)];
  unpack_ds1_cell(word, c);
  c.orientation = static_cast<std::uint8_t>(orientation & 0xFF);
  c.orientation_high = orientation >> 8;
}

// One preset (Def 7) drawn from one DS1, one tile file in slot 0.
struct Fixture {
  Dt1 dt1;
  Ds1 ds1;
  LevelTables tables;
  LevelTypeFiles files{};
  LevelWarps warps{};
  std::vector<std::string> warnings;

  Fixture(int width, int height, int walls, int floors, int size_x, int size_y) {
    ds1 = Ds1::blank(width, height, walls, floors);
    LvlPrestDef def;
    def.size_x = size_x;
    def.size_y = size_y;
    def.files = 1;
    def.dt1_mask = 1;
    def.ds1[0] = &ds1;
    tables.prest_defs[7] = def;
    files[0] = &dt1;
  }
  LvlPrestDef& def() { return tables.prest_defs[7]; }
  LevelLayout layout(std::uint32_t seed) {
    LevelLayout out;
    Rng rng(seed);
    add_preset_rooms(tables, def(), 7, 0, 0, 0, def().size_x, def().size_y, rng, out);
    return out;
  }
  std::vector<LevelRoom> fill(const LevelLayout& layout, int level = 5,
                              std::vector<std::uint64_t> order = {}) {
    return fill_room_tiles(layout, {}, tables, files, level, warps, warnings, order, {},
                           kLinkEveryStep, {});
  }
};

Rng stepped(Rng rng, int steps) {
  for (int i = 0; i < steps; ++i) rng.next();
  return rng;
}

TEST(FillRoomTiles, TwoChunksShareAWallEdge) {
  // A 16 x 8 preset in two chunks; a second-layer wall with the merge bit runs down x = 8.
  Fixture f(17, 9, 2, 0, 16, 8);
  f.dt1.tiles = {dt1_tile(1, 2, 0, 1), dt1_tile(1, 2, 0, 3)};
  for (int y = 0; y < 9; ++y)
    set_cell(f.ds1.walls[1], f.ds1, 8, y, word_of(kCellWall | kCellMerge, 2), 1);
  const LevelLayout layout = f.layout(99);
  ASSERT_EQ(layout.size(), 2u);
  const auto rooms = f.fill(layout);
  ASSERT_EQ(rooms.size(), 2u);
  // Reversed: the second chunk is room 0 and is laid first.
  EXPECT_EQ(rooms[0].x, 8);
  EXPECT_EQ(rooms[1].x, 0);
  EXPECT_EQ(rooms[0].layout_room, &layout[1]);

  // Room 0 placed the nine shared walls (one pick each, two candidates), then drew its seed.
  ASSERT_EQ(rooms[0].cells.size(), 9u);
  const Rng gen0 = stepped(Rng(layout[1].seed, 666), 10);
  EXPECT_EQ(rooms[0].rng, gen0);
  EXPECT_EQ(rooms[0].seed, gen0.low);
  EXPECT_EQ(rooms[0].cells[0].layers, 2);
  for (const RoomCell& c : rooms[0].cells) EXPECT_TRUE(c.tile.index == 0 || c.tile.index == 1);

  // Room 1 found them: no cells of its own, nine changes on room 0, only its seed draw.
  EXPECT_TRUE(rooms[1].cells.empty());
  ASSERT_EQ(rooms[1].tile_changes.size(), 9u);
  for (const TileChange& change : rooms[1].tile_changes) {
    EXPECT_EQ(change.room, 0);
    EXPECT_EQ(change.old_tile, change.new_tile);
  }
  const Rng gen1 = stepped(Rng(layout[0].seed, 666), 1);
  EXPECT_EQ(rooms[1].rng, gen1);
  EXPECT_EQ(rooms[1].seed, gen1.low);
  EXPECT_TRUE(f.warnings.empty());
}

TEST(FillRoomTiles, MergeTurnsACornerAndRepicksFromTheOwnersGenerator) {
  // Room 0 lays orientation 2 on x = 8; room 1 then asks for orientation 1 there: row 0 over 2
  // gives 3.
  Fixture f(17, 9, 2, 0, 16, 8);
  f.dt1.tiles = {dt1_tile(1, 2, 0, 1), dt1_tile(2, 2, 0, 1), dt1_tile(3, 2, 0, 1),
                 dt1_tile(3, 2, 0, 1)};
  f.def().size_x = 16;
  // Two presets side by side made by hand: the same DS1 column gives the first room orientation 2
  // through a separate layer row so that both rooms read different cells.
  Ds1 right = Ds1::blank(9, 9, 2, 0);
  Ds1 left = Ds1::blank(9, 9, 2, 0);
  set_cell(right.walls[1], right, 0, 3, word_of(kCellWall | kCellMerge, 2), 2);
  set_cell(left.walls[1], left, 8, 3, word_of(kCellWall | kCellMerge, 2), 1);
  LvlPrestDef def_left = f.def();
  def_left.size_x = 8;
  def_left.size_y = 8;
  def_left.ds1[0] = &left;
  LvlPrestDef def_right = def_left;
  def_right.ds1[0] = &right;
  f.tables.prest_defs[7] = def_left;
  f.tables.prest_defs[8] = def_right;
  LevelLayout layout;
  Rng rng(5);
  add_preset_rooms(f.tables, def_left, 7, 0, 0, 0, 8, 8, rng, layout);
  add_preset_rooms(f.tables, def_right, 8, 0, 8, 0, 8, 8, rng, layout);
  const auto rooms = f.fill(layout);
  ASSERT_EQ(rooms[0].x, 8);
  ASSERT_EQ(rooms[0].cells.size(), 1u);
  const RoomCell& turned = rooms[0].cells[0];
  EXPECT_EQ(turned.orientation, 3u);
  EXPECT_EQ(turned.layers, 3 | 2);
  // Room 1 added its own orientation-3 wall (one draw), then its seed.
  ASSERT_EQ(rooms[1].cells.size(), 1u);
  EXPECT_EQ(rooms[1].cells[0].orientation, 3u);
  EXPECT_EQ(rooms[1].rng, stepped(Rng(layout[0].seed, 666), 2));
  // Room 0: its own pick, the seed, then the re-pick made during room 1's step.
  EXPECT_EQ(rooms[0].rng, stepped(Rng(layout[1].seed, 666), 3));
  ASSERT_EQ(rooms[1].tile_changes.size(), 1u);
  EXPECT_EQ(rooms[1].tile_changes[0].old_tile.index, 1);
  EXPECT_EQ(rooms[1].tile_changes[0].new_tile, turned.tile);
}

TEST(CombinedMergeOrientation, StaysInsideTheTable) {
  EXPECT_EQ(combined_merge_orientation(0, 2), 3);
  EXPECT_EQ(combined_merge_orientation(4, 6), 6);
  EXPECT_EQ(combined_merge_orientation(0, 7), 1);  // the first entry of the next row
  EXPECT_EQ(combined_merge_orientation(5, 6), 2);
  EXPECT_EQ(combined_merge_orientation(5, 7), -1);  // past the end: no combination
}

TEST(FillRoomTiles, KillEdgeDropsTheLastCornerColumnAndRow) {
  for (int kill : {0, 1}) {
    SCOPED_TRACE(kill);
    Fixture f(11, 11, 0, 1, 10, 10);
    f.dt1.tiles = {dt1_tile(0, 1, 0, 0)};
    f.def().kill_edge = kill;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) set_cell(f.ds1.floors[0], f.ds1, x, y, word_of(kCellFloor, 1));
    }
    const auto rooms = f.fill(f.layout(1));
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].cells.size(), kill != 0 ? 100u : 121u);
  }
}

TEST(FillRoomTiles, MissingPresetsWarnOnce) {
  Fixture f(9, 9, 0, 0, 8, 8);
  LevelLayout layout(3);
  for (LayoutRoom& room : layout) {
    room.kind = kPresetRoom;
    room.def = 55;
    room.width = room.height = 8;
  }
  layout[1].def = 7;
  layout[1].file = 4;
  const auto rooms = f.fill(layout);
  EXPECT_EQ(rooms.size(), 3u);
  EXPECT_EQ(f.warnings, (std::vector<std::string>{"vore: preset def 55 missing",
                                                  "vore: preset 7 file not loaded"}));
  for (const LevelRoom& room : rooms) {
    EXPECT_EQ(room.seed, 0u);
    EXPECT_EQ(room.rng, Rng(0));
  }
}

TEST(FillRoomTiles, DoorObjectNinetyOneDrawsBeforeItIsPlaced) {
  int placed = 0;
  int skipped = 0;
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    Fixture f(9, 9, 1, 0, 8, 8);
    f.dt1.tiles = {dt1_tile(8, 2, 1, 0)};
    set_cell(f.ds1.walls[0], f.ds1, 3, 3, word_of(kCellWall, 2, 1), 8);
    const LevelLayout layout = f.layout(seed);
    const auto rooms = f.fill(layout, 55);
    Rng probe(layout[0].seed, 666);
    const bool drop = probe.next() % 3 == 0;
    EXPECT_EQ(rooms[0].rng, stepped(Rng(layout[0].seed, 666), 2));
    if (drop) {
      ++skipped;
      EXPECT_TRUE(rooms[0].units.empty());
      continue;
    }
    ++placed;
    ASSERT_EQ(rooms[0].units.size(), 1u);
    EXPECT_EQ(rooms[0].units[0].type, 2);
    EXPECT_EQ(rooms[0].units[0].id, 91);
    EXPECT_EQ(rooms[0].units[0].x, 15);
    EXPECT_EQ(rooms[0].units[0].y, 17);
  }
  EXPECT_GT(placed, 0);
  EXPECT_GT(skipped, 0);
}

TEST(FillRoomTiles, AnimatedTileBecomesItsFrames) {
  Fixture f(9, 9, 0, 1, 8, 8);
  f.def().animate = 1;
  f.dt1.tiles = {dt1_tile(0, 1, 0, 2, 0x100), dt1_tile(0, 1, 0, 1, 0x100),
                 dt1_tile(0, 1, 0, 0, 0x100)};
  set_cell(f.ds1.floors[0], f.ds1, 2, 2, word_of(kCellFloor, 1));
  const auto rooms = f.fill(f.layout(4));
  ASSERT_EQ(rooms[0].cells.size(), 3u);
  for (std::uint8_t frame = 0; frame < 3; ++frame) {
    const RoomCell& c = rooms[0].cells[frame];
    EXPECT_EQ(c.frame, frame);
    EXPECT_EQ(c.frame_count, 3);
    EXPECT_EQ(c.x, 2);
    EXPECT_EQ(c.tile.index, 2 - frame);  // the tile of rarity `frame`
  }
}

TEST(FillRoomTiles, RegionsOfAnOpenRoomAndOfTwoTouchingRooms) {
  Fixture f(17, 9, 1, 1, 16, 8);
  f.def().logicals = 1;
  const auto rooms = f.fill(f.layout(8));
  ASSERT_EQ(rooms.size(), 2u);
  for (const LevelRoom& room : rooms) {
    // One region for the room's own tiles, and the extra corner column and row.
    ASSERT_FALSE(room.regions.empty());
    const RoomRegion* own = room_region_at(room, room.x, room.y);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->x1, room.x + 8);
    EXPECT_EQ(own->cx1, room.x + 9);
  }
  // Labels start at 2 and skip one between rooms, and the later room takes the earlier one's.
  EXPECT_EQ(room_region_at(rooms[0], 8, 0)->label, 2);
  EXPECT_EQ(room_region_at(rooms[1], 0, 0)->label, 2);

  LevelRoom bare;
  EXPECT_EQ(room_region_at(bare, 3, 3)->label, 1);
}

TEST(FillRoomTiles, WarpTilesPlaceWarpUnitsAndLitTiles) {
  Fixture f(9, 9, 1, 0, 8, 8);
  f.dt1.tiles = {dt1_tile(10, 0, 0, 1), dt1_tile(10, 0, 2, 1), dt1_tile(10, 1, 0, 1),
                 dt1_tile(0, 1, 4, 1),  dt1_tile(0, 1, 5, 1),  dt1_tile(0, 1, 6, 1),
                 dt1_tile(0, 1, 7, 1)};
  f.warps[0] = {7, true, 2, 3, 2, 0, 0};
  f.warps[1] = {9, true, 1, 1, 0, 0, 0};
  // A plain warp tile of entry 0 at (2, 3), a hidden one of entry 1 at (5, 5).
  set_cell(f.ds1.walls[0], f.ds1, 2, 3, word_of(kCellWall, 0), 10);
  set_cell(f.ds1.walls[0], f.ds1, 5, 5, word_of(kCellWall | kCellHidden, 1, 1), 10);
  const auto rooms = f.fill(f.layout(6));
  const LevelRoom& room = rooms[0];
  // The hidden special: its unit, its record and four lit floor tiles around it.
  ASSERT_EQ(room.hidden_specials.size(), 1u);
  EXPECT_EQ(room.hidden_specials[0].main, 1);
  // The plain warp tile: its unit, its warp tile record and the lit copy with the tiles index.
  ASSERT_EQ(room.warp_tiles.size(), 1u);
  EXPECT_EQ(room.warp_tiles[0].x, 2);
  // Units go in at the front: the later tile (row 5) comes first.
  ASSERT_EQ(room.units.size(), 2u);
  EXPECT_EQ(room.units[0].id, 9);
  EXPECT_EQ(room.units[0].x, 5 * 5 + 1);
  EXPECT_EQ(room.units[1].type, 5);
  EXPECT_EQ(room.units[1].id, 7);
  EXPECT_EQ(room.units[1].x, 2 * 5 + 2);
  EXPECT_EQ(room.units[1].y, 3 * 5 + 3);
  int lit_floors = 0;
  int lit_walls = 0;
  for (const RoomCell& c : room.cells) {
    if (c.kind == kFloorCell && cell_main_index(c.word) == 1 && cell_sub_index(c.word) >= 4)
      ++lit_floors;
    if (c.kind == kWallCell && c.x == 2 && c.y == 3 && cell_sub_index(c.word) == 2) ++lit_walls;
  }
  EXPECT_EQ(lit_floors, 4);
  EXPECT_EQ(lit_walls, 1);
  // Main index 0 with sub index 0 marks the room's warp bit.
  EXPECT_EQ(room.special_mask & 0x10u, 0x10u);
}

TEST(FillRoomTiles, SpecialTilesAreNumberedAndMarked) {
  Fixture f(9, 9, 1, 0, 8, 8);
  set_cell(f.ds1.walls[0], f.ds1, 1, 1, word_of(kCellWall, 33), 10);
  set_cell(f.ds1.walls[0], f.ds1, 2, 1, word_of(kCellWall, 31, 2), 11);
  const auto rooms = f.fill(f.layout(2));
  const LevelRoom& room = rooms[0];
  ASSERT_EQ(room.markers.size(), 1u);
  EXPECT_EQ(room.markers[0].x, 1);
  ASSERT_EQ(room.specials.size(), 2u);
  EXPECT_EQ(room.specials[0].number, 11);
  EXPECT_EQ(room.specials[1].number, 7);
  // Main indexes of 8 and above are not dispatched as walls at all.
  EXPECT_TRUE(room.cells.empty());
}

TEST(FillRoomTiles, PlainRoomsTakeTheLastCellAtTheirPlace) {
  Fixture f(9, 9, 0, 0, 8, 8);
  LevelLayout layout(3);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    layout[i].x = static_cast<std::int32_t>(i) * 8;
    layout[i].width = layout[i].height = 8;
    layout[i].kind = kPlainRoom;
  }
  layout[2].kind = kPresetRoom;
  std::vector<OutdoorCell> cells(4);
  cells[0].x = 8;   // layout room 1
  cells[1].x = 0;   // layout room 0
  cells[2].x = 8;   // layout room 1 again: the last one counts
  cells[3].x = 16;  // at a preset room, which takes no cell
  const auto rooms = fill_room_tiles(layout, cells, f.tables, f.files, 3, f.warps, f.warnings, {},
                                     {}, kLinkEveryStep, {});
  ASSERT_EQ(rooms.size(), 3u);  // in reverse layout order
  EXPECT_EQ(rooms[0].outdoor_cell, nullptr);
  EXPECT_EQ(rooms[1].outdoor_cell, &cells[2]);
  EXPECT_EQ(rooms[2].outdoor_cell, &cells[1]);
}

TEST(FillRoomTiles, OutdoorRoomsTakeTheirCellsGeneratorPicksAndUnits) {
  Fixture f(9, 9, 0, 0, 8, 8);
  f.dt1.tiles = {dt1_tile(1, 2, 0, 1), dt1_tile(1, 2, 0, 1)};
  LevelLayout layout(1);
  layout[0].x = 16;
  layout[0].y = 8;
  layout[0].width = layout[0].height = 8;
  layout[0].kind = kPlainRoom;
  std::vector<OutdoorCell> cells(2);
  cells[1].x = 16;
  cells[1].y = 8;
  cells[1].dt1_mask = 1;
  cells[1].rng = Rng(55, 666);
  cells[1].wall[3 * 9 + 4] = word_of(kCellWall, 2);
  cells[1].wall_orientation[3 * 9 + 4] = 0x101;  // only the low byte is the orientation
  cells[1].picked.push_back({2, 1, 1, 13, TileRef{}, 0x8000000});
  PresetUnit unit;
  unit.type = 2;
  unit.id = 40;
  cells[1].units.push_back(unit);
  const auto rooms = fill_room_tiles(layout, cells, f.tables, f.files, 3, f.warps, f.warnings, {},
                                     {}, kLinkEveryStep, {});
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].outdoor_cell, &cells[1]);
  ASSERT_EQ(rooms[0].cells.size(), 2u);
  EXPECT_EQ(rooms[0].cells[0].x, 17);  // the picked record, moved to the room
  EXPECT_EQ(rooms[0].cells[1].x, 20);
  EXPECT_EQ(rooms[0].cells[1].orientation, 1u);
  EXPECT_EQ(rooms[0].units.size(), 1u);
  const Rng after = stepped(Rng(55, 666), 2);  // one pick, then the seed
  EXPECT_EQ(rooms[0].rng, after);
  EXPECT_EQ(rooms[0].seed, after.low);
  EXPECT_TRUE(f.warnings.empty());
}

TEST(FillRoomTiles, PrioritiesLayEarlierExtraRoomsAndTheOrderPicksTheRooms) {
  Fixture f(9, 9, 0, 1, 8, 8);
  f.dt1.tiles = {dt1_tile(0, 1, 0, 1), dt1_tile(0, 1, 0, 1)};
  set_cell(f.ds1.floors[0], f.ds1, 2, 2, word_of(kCellFloor, 1));
  LevelLayout layout;
  Rng rng(3);
  add_preset_rooms(f.tables, f.def(), 7, 0, 0, 0, 8, 8, rng, layout);
  add_preset_rooms(f.tables, f.def(), 7, 0, 40, 0, 8, 8, rng, layout);
  LevelRoom early;
  early.x = 100;
  early.width = early.height = 8;
  early.rng = Rng(9, 9);
  LevelRoom late = early;
  late.x = 200;
  std::vector<LevelRoom> extra = {early, late};
  const std::vector<std::uint64_t> priorities = {5, 6, 1, 9};
  const auto rooms = fill_room_tiles(layout, {}, f.tables, f.files, 5, f.warps, f.warnings, {1},
                                     extra, kLinkEveryStep, priorities);
  ASSERT_EQ(rooms.size(), 4u);
  // A one-entry order lays room 1 only; room 0 is never laid and keeps {0, 666}.
  EXPECT_TRUE(rooms[1].laid);
  EXPECT_EQ(rooms[1].lay_number, 6u);
  EXPECT_FALSE(rooms[0].laid);
  EXPECT_EQ(rooms[0].rng, Rng(0));
  // The extra room of lower priority counts as laid, the other not; both keep their generators.
  EXPECT_TRUE(rooms[2].laid);
  EXPECT_FALSE(rooms[3].laid);
  EXPECT_EQ(rooms[2].rng, Rng(9, 9));
}

TEST(NearRooms, IncludesTheRoomAndSortsLeftToRight) {
  std::vector<LevelRoom> rooms(4);
  auto place = [&](std::size_t i, int x, int y) {
    rooms[i].x = x;
    rooms[i].y = y;
    rooms[i].width = rooms[i].height = 8;
  };
  place(0, 16, 0);
  place(1, 8, 0);
  place(2, 0, 0);
  place(3, 40, 0);
  EXPECT_EQ(near_rooms(rooms, 1, 4), (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_EQ(near_rooms(rooms, 3, 4), (std::vector<std::size_t>{3}));
}

// The scan of every room that the index replaces, kept here as the reference.
std::vector<std::size_t> near_rooms_by_scan(const std::vector<LevelRoom>& rooms, std::size_t r,
                                            std::size_t n) {
  auto gap = [](std::int64_t a, std::int64_t a_len, std::int64_t b, std::int64_t b_len) {
    return a < b ? b - a_len - a : a - b_len - b;
  };
  auto passes = [&](std::vector<std::size_t>& list) {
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
  };
  std::vector<std::size_t> list;
  if (r >= rooms.size()) return list;
  auto near = [&](std::size_t i) {
    return gap(rooms[i].x, rooms[i].width, rooms[r].x, rooms[r].width) < 6 &&
           gap(rooms[i].y, rooms[i].height, rooms[r].y, rooms[r].height) < 6;
  };
  for (std::size_t i = 0; i < n && i < rooms.size(); ++i) {
    if (near(i)) list.push_back(i);
  }
  passes(list);
  for (std::size_t i = n; i < rooms.size(); ++i) {
    if (!near(i)) continue;
    list.push_back(i);
    passes(list);
  }
  return list;
}

TEST(NearRoomIndex, AnswersAsTheScanOfEveryRoom) {
  struct Case {
    const char* name;
    std::int32_t origin;  // rooms lie in [origin, origin + area) on both axes
    std::int32_t area;
    std::int32_t min_size, max_size;  // widths and heights drawn in [min_size, max_size]
    std::size_t count;
    std::size_t extra;  // the last rooms are extra rooms
  };
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const Case kCases[] = {
      {"crowded small rooms", 0, 120, 1, 12, 300, 0},
      {"crowded with extra rooms", 0, 120, 1, 12, 300, 7},
      {"only extra rooms", 0, 60, 1, 12, 40, 40},
      {"bucket edges and negative places", -40, 80, 0, 17, 300, 3},
      {"negative and empty sizes", 0, 100, -8, 8, 300, 3},
      {"wide rooms among small ones", 0, 2000, 1, 1200, 200, 5},
      {"at the top of int32", kMax - 300, 300, 0, 40, 200, 2},
      {"at the bottom of int32", kMin, 300, -6, 40, 200, 2},
      {"huge sizes", kMin, kMax, -kMax, kMax, 100, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rng rng(static_cast<std::uint32_t>(c.count * 31 + c.extra), 7);
    auto draw = [&](std::int64_t lo, std::int64_t hi) {
      return static_cast<std::int32_t>(
          lo + static_cast<std::int64_t>(rng.next() % static_cast<std::uint64_t>(hi - lo + 1)));
    };
    std::vector<LevelRoom> rooms(c.count);
    for (LevelRoom& room : rooms) {
      room.x = draw(c.origin, std::int64_t{c.origin} + c.area - 1);
      room.y = draw(c.origin, std::int64_t{c.origin} + c.area - 1);
      room.width = draw(c.min_size, c.max_size);
      room.height = draw(c.min_size, c.max_size);
    }
    for (const std::size_t n : {c.count - c.extra, c.count + 2}) {
      const NearRoomIndex index(rooms, n);
      for (std::size_t r = 0; r <= c.count; ++r) {
        ASSERT_EQ(index.near(r), near_rooms_by_scan(rooms, r, n)) << "room " << r << ", n " << n;
      }
    }
  }
}

}  // namespace
}  // namespace krv::game
