// Lays one preset level whose cell words, orientations, tile flags and warp rows come from the
// input, builds its collision map and asks the space queries at points the input picks,
// non-numbers and far-away values among them; then lays its rooms again in an order from the
// input and asks the room neighbourhood queries through a cache holding it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/collision.hpp"
#include "game/level/rooms.hpp"
#include "game/level/spawning.hpp"
#include "game/vore/level_layout.hpp"
#include "game/world/room_neighbourhood.hpp"
#include "support/fuzz_input.hpp"
#include "support/tables.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  krv::test::FuzzInput in{data, size};
  const int width = 1 + in.byte() % 24;
  const int height = 1 + in.byte() % 24;
  Ds1 ds1 = Ds1::blank(width + 1, height + 1, 1, 1);
  for (Ds1Layer* layer : {&ds1.floors[0], &ds1.walls[0]}) {
    for (Ds1Cell& cell : *layer) {
      unpack_ds1_cell(in.word(), cell);
      if (layer == &ds1.walls[0]) cell.orientation = static_cast<std::uint8_t>(in.byte() % 24);
    }
  }

  Dt1 dt1;
  Level level;
  level.id = 5;
  level.map = Ds1::blank(width, height, 4, 2);
  level.tile_sets.emplace_back();
  for (int k = in.byte() % 12; k > 0; --k) {
    // One read a statement: argument order is unspecified.
    Dt1TileImage image;
    image.orientation = in.byte() % 20;
    image.main_index = in.byte() % 40;
    image.sub_index = in.byte() % 8;
    image.rarity = 1;
    image.flags = static_cast<std::int16_t>(in.byte());
    for (std::uint8_t& f : image.subtile_flags) f = in.byte();
    dt1.tiles.push_back({image.orientation, image.main_index, image.sub_index, 1,
                         static_cast<std::uint32_t>(image.flags)});
    level.tile_sets[0].push_back(image);
  }
  LevelTileSets tiles;
  tiles.files[0] = &dt1;
  tiles.by_file[&dt1] = &level.tile_sets[0];

  LevelTables tables;
  std::vector<std::string> header = {"Id"};
  std::vector<std::string> row = {"5"};
  for (int i = 0; i < 8; ++i) {
    header.push_back("Vis" + std::to_string(i));
    row.push_back(std::to_string(static_cast<int>(in.byte() % 4) * 40 - 1));
  }
  for (int i = 0; i < 8; ++i) {
    header.push_back("Warp" + std::to_string(i));
    row.push_back(std::to_string(static_cast<int>(in.byte() % 3) - 1));
  }
  tables.levels = krv::rules::TextTable(krv::test::make_tsv(header, {row}), false);
  tables.lvl_warp = krv::rules::TextTable(
      krv::test::make_tsv(
          {"Id", "OffsetX", "OffsetY", "ExitWalkX", "SelectX", "LitVersion", "Tiles"},
          {{"0", std::to_string(static_cast<std::int32_t>(in.word())), "3", "7", "1",
            std::to_string(in.byte() % 2), "2"},
           {"1", "-2", "1", "5", "2", "0", "0"}}),
      false);
  LvlPrestDef def;
  def.size_x = width;
  def.size_y = height;
  def.files = 1;
  def.dt1_mask = 1;
  def.populate = in.byte() % 2;
  def.ds1[0] = &ds1;
  tables.prest_defs[7] = def;

  LevelLayout layout;
  krv::rules::Rng rng(in.word());
  add_preset_rooms(tables, tables.prest_defs[7], 7, 0, 0, 0, width, height, rng, layout);
  std::vector<std::string> warnings;
  lay_rooms_and_warps(level, tables, tiles, layout, {}, warnings);

  UnitGraphics unit;
  unit.folder = "objects";
  unit.x = in.real();
  unit.y = in.real();
  unit.size_x = static_cast<std::int32_t>(in.word());
  unit.size_y = static_cast<std::int32_t>(in.byte()) - 128;
  unit.object_collision_mask = static_cast<std::uint16_t>(in.word());
  unit.collision_modes = in.byte();
  level.units.push_back(unit);
  level.apply_object_collisions();
  level.bind_objects_to_rooms();

  for (int k = 0; k < 4; ++k) {
    const float x = in.real();
    const float y = in.real();
    (void)level.collides(x, y, static_cast<std::uint16_t>(in.word()));
    (void)level.collides_near(x, y, static_cast<std::int32_t>(in.word()));
    (void)facing_of(x, y);
    (void)anim_direction(in.word(), static_cast<std::int32_t>(in.byte()) - 8);
  }
  const std::int32_t sx = static_cast<std::int32_t>(in.word());
  const std::int32_t sy = static_cast<std::int32_t>(in.word());
  (void)level.find_free_spot(sx, sy, in.byte() % 4 - 1, in.word(), in.byte() % 8, {});
  (void)level.nearest_free_spot(in.real(), in.real());

  // A whole map, a short one or none, tiled from 16 input bytes so cycles and marks recur.
  const std::uint8_t shape = in.byte();
  std::vector<std::uint8_t> directions(shape % 3 == 0 ? 65536 : shape % 3 == 1 ? shape : 0);
  std::uint8_t pattern[16];
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(in.byte() % 10);
  for (std::size_t i = 0; i < directions.size(); ++i)
    directions[i] = pattern[(i * 7 + i / 256) % 16];
  // A small grid keeps the walks of a cyclic map (up to the step cap each) affordable.
  const CellGridView grid{std::min(width * 5, 16), std::min(height * 5, 16), level.collision};
  (void)nearest_walkable_cell(directions, static_cast<std::int32_t>(in.word() % 200) - 50,
                              static_cast<std::int32_t>(in.word() % 200) - 50, grid);

  // Room orders with repeats and rooms past the layout; relaid rooms give a second stamping.
  Spawning spawning;
  std::vector<std::uint64_t> order;
  for (int k = in.byte() % 6; k > 0; --k) order.push_back(in.byte() % 12);
  for (int k = in.byte() % 4; k > 0; --k)
    spawning.state_of(level).relaid_rooms.push_back(in.byte() % 12);
  for (int k = in.byte() % 4; k > 0; --k) {
    const std::uint64_t room = in.byte() % 12;
    spawning.state_of(level).active_rooms.push_back(room);
    spawning.active_rooms.push_back(RoomRef::of(level, room));
  }
  // The level borders itself and warps to itself, with input flag words and Vis slots.
  for (std::uint32_t& flags : level.room_flags) flags = in.word();
  for (std::size_t i = 0; i < 8; ++i) {
    level.vis[i] = in.byte() % 2 == 0 ? 5 : 0;
    level.warp_ids[i] = static_cast<std::int32_t>(in.byte() % 3) - 1;
  }
  GameData game;
  auto owned = std::make_unique<Level>(std::move(level));
  Level& cached = *owned;
  game.built_levels[5] = std::move(owned);
  cached.links.push_back({&cached, static_cast<std::int32_t>(in.byte() % 16) - 8, 0});
  cached.lay_rooms_again(order, &game, &spawning);
  cached.lay_rooms_again(order, nullptr, nullptr);
  for (int k = 0; k < 3; ++k) {
    const float x = in.real();
    const float y = in.real();
    (void)room_neighbourhood(game, cached, static_cast<int>(in.byte() % 12) - 1);
    (void)subtile_rects_around(game, cached, x, y, &spawning.levels);
    (void)room_holding_subtile(game, cached, in.byte() % 12, static_cast<std::int32_t>(in.word()),
                               static_cast<std::int32_t>(in.word()), &spawning.levels);
    (void)region_at(game, cached, x, y, in.real(), in.real());
  }
  return 0;
}
