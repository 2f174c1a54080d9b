// Sample act-1 outdoor pieces: the LvlPrest border, cliff, river, fill and cave presets with small
// maps, and LvlSub rows whose maps carry groups of border walls, free floor and '?' cells.
#include <string>
#include <vector>

#include "support/ds1_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_outdoor.hpp"

namespace krv::test {
namespace {

const std::string kTiles = "data\\global\\tiles\\";

std::string num(std::int64_t v) { return std::to_string(v); }

// Adds a map under its table name ("Act1/Outdoors/x.ds1") and returns that name.
std::string add_ds1(SampleFiles& files, const std::string& name, std::vector<std::uint8_t> bytes) {
  std::string path = kTiles + name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  files.data.push_back({path, std::move(bytes)});
  return name;
}

void add_prest_rows(SampleFiles& files) {
  std::vector<std::vector<std::string>> rows;
  for (const SampleOutdoorPiece& p : sample_outdoor_pieces()) {
    std::vector<std::string> names;
    for (std::int32_t f = 0; f < p.files; ++f) {
      std::vector<Ds1Fixture::Object> objects;
      if (p.units) objects = {{2, 5, 10, 10, 0}, {1, 7, 30, 25, 0}};
      const std::string name = "Act1/Outdoors/Piece" + num(p.def) + char('a' + f) + ".ds1";
      names.push_back(add_ds1(files, name,
                              sample_room_ds1(static_cast<std::uint32_t>(p.size_x),
                                              static_cast<std::uint32_t>(p.size_y),
                                              static_cast<std::uint32_t>(f), objects)));
    }
    rows.push_back(
        sample_prest_row("Act 1 - Wild " + num(p.def), p.def, 0, p.size_x, p.size_y, names));
  }
  append_sample_table_rows(files.data, "LvlPrest.txt", rows);
}

// Cells of a LvlSub group map: a wall naming a border-family Def, free floor, nothing, or '?'.
constexpr std::int32_t kFloor = -1;
constexpr std::int32_t kNothing = -2;
constexpr std::int32_t kAny = -3;

std::uint32_t wall_cell(std::int32_t code) {
  if (code == kAny) return 63u << 8 | 0x1;
  return code > 0 ? static_cast<std::uint32_t>(code - 3) << 8 | 0x1 : 0u;
}

struct SubRow {
  std::int32_t type;
  std::int32_t bord_type;
  std::int32_t grid_size;
  std::vector<std::vector<std::int32_t>> cells;  // 8 wide
  std::vector<Ds1Fixture::Group> groups;
};

std::vector<std::uint8_t> group_ds1(const SubRow& row) {
  Ds1Fixture d;
  d.version = 18;
  d.width = 8;
  d.height = static_cast<std::uint32_t>(row.cells.size());
  d.tag_type = 1;
  d.files = {"sample.tg1"};
  std::vector<std::uint32_t> walls;
  std::vector<std::uint32_t> floors;
  for (const auto& line : row.cells) {
    for (std::int32_t code : line) {
      walls.push_back(wall_cell(code));
      floors.push_back(code == kFloor ? 0x2u : 0u);
    }
  }
  d.walls = {walls};
  d.orientations = {std::vector<std::uint32_t>(walls.size(), 0)};
  d.floors = {floors};
  d.groups = row.groups;
  return ds1_bytes(d);
}

void add_lvlsub_rows(SampleFiles& files) {
  const std::int32_t f = kFloor;
  const std::int32_t o = kNothing;
  const std::int32_t q = kAny;
  // clang-format off
  const SubRow kRows[] = {
      // Top border: a piece beside the fence, or a cleared cell; a free pair down the level.
      {0, 0, 1, {{6, q, o, 6, f, o, q, 40}, {f, o, 41, o, f, o, o, o}, {f, o, o, o, 39, o, o, o}},
       {{0, 0, 2, 1, 2}, {0, 1, 1, 2, 2}}},
      // Left border pieces and free pairs, one stamp per group.
      {1, 1, 1, {{5, f, o, 5, 42, o, o, o}, {f, f, o, 43, o, o, f, 44}}, {{0, 0, 2, 1, 1}, {0, 1, 2, 1, 2}}},
      // Every free pair two cells apart takes a fill.
      {2, 2, 2, {{f, f, o, 45, f, o, o, o}}, {{0, 0, 2, 1, 1}}},
      // Right border: a fill beside it, or the cell blocked.
      {3, 0, 1, {{f, 7, o, 38, 7, o, o, q}}, {{0, 0, 2, 1, 2}}},
  };
  // clang-format on
  std::vector<std::vector<std::string>> rows;
  for (const SubRow& r : kRows) {
    const std::string name =
        add_ds1(files, "Act1/Outdoors/Group" + num(r.type) + ".ds1", group_ds1(r));
    // clang-format off
    rows.push_back({"Group " + num(r.type), num(r.type), name, "0", num(r.bord_type), num(r.grid_size), "0", "50",
                    "40", "30", "20", "10", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
    // clang-format on
  }
  append_sample_table_rows(files.data, "LvlSub.txt", rows);
}

}  // namespace

// Border straights 4-15 (4-7 with a road end in file 3), cliffs 16-23, caves 24-25, river 26-27,
// bridge 28, the 2 x 2-cell fills 29-31, fills 38-51, the level-17 piece 108 and fills 160-163.
std::vector<SampleOutdoorPiece> make_pieces() {
  std::vector<SampleOutdoorPiece> out = {{2, 8, 48, 2, false}, {3, 56, 8, 3, false}};
  for (std::int32_t def = 4; def <= 15; ++def) out.push_back({def, 8, 8, def <= 7 ? 4 : 1, false});
  for (std::int32_t def = 16; def <= 23; ++def) out.push_back({def, 8, 8, 1, false});
  for (std::int32_t def = 24; def <= 28; ++def) out.push_back({def, 8, 8, 4, false});
  for (std::int32_t def = 29; def <= 31; ++def) out.push_back({def, 16, 16, 1, true});
  for (std::int32_t def = 38; def <= 51; ++def) {
    out.push_back({def, def % 3 == 0 ? 16 : 8, 8, def == 51 ? 2 : 1, def % 4 == 0});
  }
  out.push_back({108, 16, 16, 1, true});
  for (std::int32_t def = 160; def <= 163; ++def)
    out.push_back({def, def == 161 ? 16 : 8, 16, 1, def == 162});
  return out;
}

const std::vector<SampleOutdoorPiece>& sample_outdoor_pieces() {
  static const std::vector<SampleOutdoorPiece> pieces = make_pieces();
  return pieces;
}

void add_sample_outdoor_files(SampleFiles& files) {
  add_prest_rows(files);
  add_lvlsub_rows(files);
}

}  // namespace krv::test
