// Object placement and the preset pass over arbitrary objects rows and preset units: sizes,
// spacings, orientations, door and collision columns and init functions of the user's objects
// table, rooms of any rectangle, every placement rule and preset units of any type and id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/object_rooms.hpp"
#include "support/fuzz_input.hpp"
#include "support/object_fixture.hpp"

namespace {

constexpr std::uint32_t kMaxRows = 8;
constexpr std::uint32_t kMaxCalls = 16;
constexpr std::uint32_t kMaxUnits = 12;
constexpr std::int32_t kInitFns[] = {0,  1,  3,  8,  18, 19, 28, 43, 46,
                                     49, 50, 52, 57, 60, 62, 68, 71};
constexpr std::int32_t kIds[] = {1, 3, 4, 7, 11, 89, 103, 208, 574, 580, 582, 9, 52, 79};
const char* const kColumns[] = {"SizeX",       "SizeY",         "Xspace",        "Yspace",
                                "Orientation", "IsDoor",        "BlocksVis",     "BlockMissile",
                                "SubClass",    "HasCollision0", "HasCollision2", "PopulateFn"};

std::int32_t pick_id(krv::test::FuzzInput& in) {
  const std::uint8_t b = in.byte();
  if (b < 200) return kIds[b % std::size(kIds)];
  return krv::test::fuzz_table_value(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krv::test::FuzzInput in{data, size};
  std::vector<krv::test::ObjectCells> rows;
  const std::uint32_t n_rows = in.byte() % (kMaxRows + 1);
  for (std::uint32_t r = 0; r < n_rows; ++r) {
    krv::test::ObjectCells row = {{"Id", std::to_string(pick_id(in))}};
    row.emplace_back("InitFn", std::to_string(kInitFns[in.byte() % std::size(kInitFns)]));
    for (const char* column : kColumns) {
      row.emplace_back(column, std::to_string(krv::test::fuzz_table_value(in)));
    }
    rows.push_back(std::move(row));
  }
  const std::int32_t tiles_w = 1 + in.byte() % 24;
  const std::int32_t tiles_h = 1 + in.byte() % 24;
  const std::int32_t level_id = static_cast<std::int32_t>(in.byte()) - 8;
  krv::test::ObjectFixture f(rows, tiles_w, tiles_h, 1 + in.byte() % 8, level_id);
  f.game.monster_classes.assign(in.byte() % 2 != 0 ? 700 : 4, in.byte() % 8);
  f.game.map_seed = in.word();
  f.game.shrines.resize(in.byte() % 4);
  for (auto& s : f.game.shrines) {
    s.effectclass = in.byte() % 4;
    s.level_min = in.byte() % 3;
  }
  krv::game::ObjectRooms& o = *f.rooms;
  o.room_rect = {krv::test::fuzz_table_value(in), krv::test::fuzz_table_value(in),
                 static_cast<std::int32_t>(in.byte()), static_cast<std::int32_t>(in.byte())};
  o.eligible_rooms = krv::test::fuzz_table_value(in);
  o.theme_rooms = krv::test::fuzz_table_value(in);
  o.objects_start_on = in.byte() % 2 != 0;
  o.object_rng = krv::rules::Rng(in.word(), in.word());

  const std::uint32_t calls = in.byte() % (kMaxCalls + 1);
  for (std::uint32_t c = 0; c < calls; ++c) {
    const std::int32_t id = pick_id(in);
    const std::int32_t density = in.byte();
    const std::int32_t x = krv::test::fuzz_table_value(in);
    const std::int32_t y = krv::test::fuzz_table_value(in);
    switch (in.byte() % 10) {
      case 0:
        o.place_object(id, x, y, in.byte() % 2 != 0);
        break;
      case 1:
        o.populate_clusters(id, density, 100);
        break;
      case 2:
        populate_spread(o, id, 100);
        break;
      case 3:
        o.populate_free(id, density, 100);
        break;
      case 4:
        o.populate_scatter(density, 100);
        break;
      case 5:
        o.populate_probe(id, 100);
        break;
      case 6:
        o.populate_spaced(id, 100);
        break;
      case 7:
        o.populate_one(id, density, 100);
        break;
      case 8:
        o.place_in_room(id, x, y);
        break;
      default:
        o.scatter_gold(krv::rules::Rng(in.word()), x, y);
        break;
    }
  }

  krv::game::Level& level = f.a.level;
  const std::uint32_t units = in.byte() % (kMaxUnits + 1);
  for (std::uint32_t u = 0; u < units; ++u) {
    krv::game::PresetUnit unit;
    unit.type = in.byte() % 6;
    unit.id = in.byte() < 128 ? pick_id(in) : krv::test::fuzz_table_value(in);
    unit.x = krv::test::fuzz_table_value(in);
    unit.y = krv::test::fuzz_table_value(in);
    unit.flags = in.byte() % 2;
    if (in.byte() % 2 != 0) unit.path = {{krv::test::fuzz_table_value(in), 1}};
    level.preset_units.push_back(unit);
    level.preset_unit_rooms.push_back(in.byte() % 2);
  }
  o.place_room_presets(0);
  return 0;
}
