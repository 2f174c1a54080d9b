// Preset rooms and preset levels: chunking, unit lists, keep draws and file choice.
#include "game/vore/level_layout.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "game/vore/level_cells.hpp"
#include "game/vore/preset_level.hpp"

namespace krv::game {
namespace {

using rules::Rng;

Ds1 ds1_with(int version, int act, std::vector<Ds1Object> objects) {
  Ds1 ds1;
  ds1.version = version;
  ds1.act = act;
  ds1.objects = std::move(objects);
  return ds1;
}

Ds1Object object(std::uint32_t type, std::uint32_t id, std::uint32_t x = 10, std::uint32_t y = 20) {
  Ds1Object o;
  o.type = type;
  o.id = id;
  o.x = x;
  o.y = y;
  o.flags = 0x55;
  return o;
}

LevelTables tables_with_counts() {
  LevelTables t;
  t.monstats_count = 700;
  t.superuniques_count = 66;
  return t;
}

PresetUnit unit_of(int type, int id) {
  PresetUnit u;
  u.type = type;
  u.id = id;
  return u;
}

Rng stepped(Rng rng, int steps) {
  for (int i = 0; i < steps; ++i) rng.next();
  return rng;
}

TEST(AddPresetRooms, CutsLargePresetsIntoChunks) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<std::array<int, 4>> rooms;  // x, y, width, height
  };
  // clang-format off
  const Case kCases[] = {
      {"12x12 is one room", 12, 12, {{0, 0, 12, 12}}},
      {"13x8 is two", 13, 8, {{0, 0, 8, 8}, {8, 0, 5, 8}}},
      {"20x20 is nine", 20, 20,
       {{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 4, 8}, {0, 8, 8, 8}, {8, 8, 8, 8}, {16, 8, 4, 8},
        {0, 16, 8, 4}, {8, 16, 8, 4}, {16, 16, 4, 4}}},
      {"empty width", 0, 8, {}},
      {"negative height", 8, -1, {}},
  };
  // clang-format on
  const LevelTables tables;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const LvlPrestDef def;
    Rng rng(77);
    const Rng start = rng;
    LevelLayout out;
    add_preset_rooms(tables, def, 5, 1, 100, 200, c.width, c.height, rng, out);
    ASSERT_EQ(out.size(), c.rooms.size());
    EXPECT_EQ(rng, stepped(start, static_cast<int>(c.rooms.size())));
    Rng seeds = start;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].x, 100 + c.rooms[i][0]);
      EXPECT_EQ(out[i].y, 200 + c.rooms[i][1]);
      EXPECT_EQ(out[i].width, c.rooms[i][2]);
      EXPECT_EQ(out[i].height, c.rooms[i][3]);
      EXPECT_EQ(out[i].kind, kPresetRoom);
      EXPECT_EQ(out[i].def, 5);
      EXPECT_EQ(out[i].origin_x, 100);
      EXPECT_EQ(out[i].origin_y, 200);
      Rng room(seeds.next());
      room.next();
      EXPECT_EQ(out[i].seed, room.low);
      EXPECT_EQ(out[i].seed_high, room.high);
    }
  }
}

TEST(AddPresetRooms, PresetSizeReplacesGivenSize) {
  LvlPrestDef def;
  def.size_x = 16;
  def.size_y = 8;
  Rng rng(1);
  LevelLayout out;
  add_preset_rooms(LevelTables{}, def, 1, 0, 0, 0, 4, 4, rng, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].x, 8);
}

TEST(AddPresetRooms, HugeTableSizesStopAtTheLargestLevel) {
  LvlPrestDef def;
  def.size_x = 2000000000;
  def.size_y = 8;
  Rng rng(1);
  LevelLayout out;
  add_preset_rooms(LevelTables{}, def, 1, 0, 0, 0, 0, 0, rng, out);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(kMaxLevelTiles / 8));
  EXPECT_EQ(out.back().x + out.back().width, kMaxLevelTiles);
}

TEST(AddPresetRooms, UnitsNeedScanOrPopsAndAFileInRange) {
  LevelTables tables = tables_with_counts();
  // Object 581 is a random unit: one keep draw per copy of it.
  const Ds1 ds1 = ds1_with(5, 1, {object(2, 581), object(2, 7)});
  LvlPrestDef def;
  def.ds1[0] = &ds1;
  struct Case {
    const char* name;
    int scan, pops, file;
    bool has_units;
    int draws;
  };
  const Case kCases[] = {
      {"scan and pops 0", 0, 0, 0, false, 1},
      {"scan", 1, 0, 0, true, 2},
      {"pops", 0, 1, 0, true, 2},
      {"file outside 0-5", 1, 1, 6, false, 1},
      {"file without a DS1", 1, 1, 2, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    def.scan = c.scan;
    def.pops = c.pops;
    Rng rng(9);
    const Rng start = rng;
    LevelLayout out;
    add_preset_rooms(tables, def, 3, c.file, 0, 0, 8, 8, rng, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].has_units, c.has_units);
    EXPECT_EQ(rng, stepped(start, c.draws));
    if (!c.has_units) {
      EXPECT_TRUE(out[0].units.empty());
    }
  }
}

TEST(PresetUnits, ReversesFileOrderAndResolvesIds) {
  LevelTables tables = tables_with_counts();
  tables.mon_presets[4] = {{0, 0}, {1, 538}, {2, 5}, {7, 1}};
  struct Case {
    const char* name;
    int version, act;
    Ds1Object object;
    bool kept;
    int type, id, mode, flags;
  };
  const Case kCases[] = {
      {"monster in v4 dropped", 4, 1, object(1, 3), false, 0, 0, 0, 0},
      {"monster in v5 mode 1, no flags", 5, 1, object(1, 3), true, 1, 3, 1, 0},
      {"monster in v6 keeps flags", 6, 1, object(1, 3), true, 1, 3, 1, 0x55},
      {"act-5 preset to row 538 becomes object 475", 6, 5, object(1, 1), true, 2, 475, 0, 0x55},
      {"preset kind 0 is a place", 6, 5, object(1, 0), true, 1, 766, 1, 0x55},
      {"preset kind 2 is a super unique", 6, 5, object(1, 2), true, 1, 705, 1, 0x55},
      {"unknown preset kind dropped", 6, 5, object(1, 3), false, 0, 0, 0, 0},
      {"id past the list stays", 6, 5, object(1, 40), true, 1, 40, 1, 0x55},
      {"act-3 row 297 becomes object 382", 6, 3, object(1, 297), true, 2, 382, 0, 0x55},
      {"object 3 in act 2 v6", 6, 2, object(2, 3), true, 2, 304, 0, 0x55},
      {"object 160 in v6", 6, 2, object(2, 160), true, 2, 10, 0, 0x55},
      {"object 3 in v5 stays", 5, 2, object(2, 3), true, 2, 3, 0, 0},
      {"object 573 in v5 dropped", 5, 2, object(2, 573), false, 0, 0, 0, 0},
      {"negative other type dropped", 6, 1, object(3, 0xFFFFFFFFu), false, 0, 0, 0, 0},
      {"act above 5 clamps to act 5", 6, 9, object(2, 0), true, 2, 452, 0, 0x55},
      {"largest act word clamps to act 5", 6, std::numeric_limits<int>::max(), object(2, 0), true,
       2, 452, 0, 0x55},
      {"lowest act word clamps to act 1", 6, std::numeric_limits<int>::min(), object(2, 3), true, 2,
       35, 0, 0x55},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto units = preset_units(ds1_with(c.version, c.act, {c.object}), tables);
    ASSERT_EQ(units.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_EQ(units[0].type, c.type);
    EXPECT_EQ(units[0].id, c.id);
    EXPECT_EQ(units[0].mode, c.mode);
    EXPECT_EQ(units[0].flags, c.flags);
  }

  Ds1Object with_path = object(2, 7, 10, 20);
  with_path.path = {{12, 18, 4}, {9, 25, 1}};
  const auto units = preset_units(ds1_with(5, 1, {object(2, 1), object(2, 2), with_path}), tables);
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].id, 7);
  EXPECT_EQ(units[2].id, 1);
  EXPECT_EQ(units[0].path, (std::vector<PresetPathStep>{{2, -2}, {-1, 5}}));
  EXPECT_EQ(units[0].path_actions, (std::vector<std::int32_t>{4, 1}));
}

TEST(KeepPresetUnit, DrawsOnlyForRandomUnits) {
  const LevelTables tables = tables_with_counts();
  const int place = 700 + 66;
  struct Case {
    const char* name;
    int type, id;
    bool random;
  };
  const Case kCases[] = {
      {"monster row 204", 1, 204, true}, {"monster row 5", 1, 5, false},
      {"place 33", 1, place + 33, true}, {"place 36", 1, place + 36, false},
      {"object 581", 2, 581, true},      {"object 196", 2, 196, true},
      {"object 261", 2, 261, true},      {"object 5", 2, 5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PresetUnit unit = unit_of(c.type, c.id);
    EXPECT_EQ(is_random_preset_unit(unit, tables), c.random);
    for (std::uint32_t seed = 0; seed < 8; ++seed) {
      Rng rng(seed);
      const Rng start = rng;
      const bool kept = keep_preset_unit(unit, tables, rng);
      EXPECT_EQ(rng, stepped(start, c.random ? 1 : 0));
      if (!c.random) {
        EXPECT_TRUE(kept);
      }
    }
  }
  // The keep rules by the drawn word.
  const PresetUnit monster = unit_of(1, 204);
  const PresetUnit odd_place = unit_of(1, place + 34);
  const PresetUnit even_object = unit_of(2, 196);
  for (std::uint32_t seed = 0; seed < 16; ++seed) {
    Rng probe(seed);
    const std::uint32_t r = probe.next();
    Rng a(seed), b(seed), c(seed);
    EXPECT_EQ(keep_preset_unit(monster, tables, a), r % 3 == 0);
    EXPECT_EQ(keep_preset_unit(odd_place, tables, b), (r & 1) == 1);
    EXPECT_EQ(keep_preset_unit(even_object, tables, c), (r & 1) == 0);
  }
}

struct PresetFixture {
  LevelTables tables;
  Ds1 ds1 = ds1_with(5, 1, {});
  PresetFixture(int files, int size_x, int size_y) {
    LvlPrestDef def;
    def.level_id = 26;
    def.files = files;
    def.size_x = size_x;
    def.size_y = size_y;
    tables.prest_defs[40] = def;
  }
};

TEST(PickPresetFile, DrawsEvenWhenForced) {
  struct Case {
    const char* name;
    int files, forced, level;
    int draws;
  };
  const Case kCases[] = {
      {"forced of three still steps", 3, 2, 26, 1},
      {"three files by remainder", 3, -1, 26, 1},
      {"four files by mask", 4, -1, 26, 1},
      {"no files", 0, -1, 26, 0},
      {"no files, forced", 0, 5, 26, 0},
      {"no preset for the level", 3, -1, 27, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PresetFixture f(c.files, 0, 0);
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
      Rng rng(seed);
      const Rng start = rng;
      const int file = pick_preset_file(f.tables, c.level, rng, c.forced);
      EXPECT_EQ(rng, stepped(start, c.draws));
      Rng probe(seed);
      const std::uint32_t r = probe.next();
      int expected = c.forced != -1 ? c.forced : 0;
      if (c.forced == -1 && c.draws == 1)
        expected = c.files == 4 ? static_cast<int>(r & 3) : static_cast<int>(r % 3);
      EXPECT_EQ(file, expected);
    }
  }
}

TEST(BuildPresetLevel, LaysThePickedFileAndLeavesTheCallerGenerator) {
  PresetFixture f(3, 0, 0);
  std::vector<std::string> warnings;
  Rng rng(1234);
  const Rng start = rng;
  const LevelLayout a = build_preset_level(f.tables, 26, 20, 8, rng, warnings, -1);
  const LevelLayout b = build_preset_level(f.tables, 26, 20, 8, rng, warnings, -1);
  EXPECT_EQ(rng, start);
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 3u);  // the Levels size: 20 x 8 in chunks of 8
  Rng probe = start;
  EXPECT_EQ(a[0].file, static_cast<int>(probe.next() % 3));
  EXPECT_TRUE(warnings.empty());

  PresetFixture sized(1, 12, 12);
  EXPECT_EQ(build_preset_level(sized.tables, 26, 40, 40, rng, warnings, -1).size(), 1u);

  const LevelLayout none = build_preset_level(f.tables, 99, 8, 8, rng, warnings, -1);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(warnings, std::vector<std::string>{"vore: no preset for level 99"});
}

}  // namespace
}  // namespace krv::game
