// The town's presets over arbitrary tables and town maps: NPCs, hirelings, sequences, shrines,
// level monster levels, the object looks and preset objects with their rolls, the block indexes,
// the object collisions and the extra NPC's free-spot searches; then objects made by id in a
// level of the input's id.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/data/utilities.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_units.hpp"
#include "game/world/presets.hpp"
#include "support/fuzz_input.hpp"

namespace {

// The tables follow the fixed fields, between record separators.
constexpr char kSeparator = '\x1e';
constexpr int kTables = 10;
constexpr std::uint32_t kMaxSide = 64;
constexpr std::uint32_t kMaxObjects = 24;
constexpr std::uint32_t kMaxPath = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using krv::rules::TextTable;
  krv::test::FuzzInput in{data, size};
  krv::game::GameData game;
  game.map_seed = in.word();
  const std::uint8_t flags = in.byte();
  if ((flags & 1) != 0) game.level_builder = std::make_shared<krv::game::GameData::LevelBuilder>();

  krv::game::Level& town = *game.current_level;
  const auto width = static_cast<int>(in.byte() % (kMaxSide + 1));
  const auto height = static_cast<int>(in.byte() % (kMaxSide + 1));
  town.id = static_cast<std::int32_t>(in.word());
  town.map = krv::game::Ds1::blank(width, height, 1, 1);
  const std::uint32_t objects = in.byte() % (kMaxObjects + 1);
  for (std::uint32_t i = 0; i < objects; ++i) {
    krv::game::Ds1Object o;
    o.type = in.byte() % 4;
    // Small ids reach the preset tables, any other word the guards.
    o.id = (flags & 2) != 0 ? in.word() : in.byte();
    o.x = (flags & 4) != 0 ? in.word() : in.byte();
    o.y = (flags & 4) != 0 ? in.word() : in.byte();
    const std::uint32_t points = in.byte() % (kMaxPath + 1);
    for (std::uint32_t p = 0; p < points; ++p) o.path.push_back({in.word(), in.word(), in.word()});
    town.map.objects.push_back(o);
  }
  town.build_collision_map();
  town.start_x = in.real();
  town.start_y = in.real();
  const std::uint32_t wanted[] = {in.word(), in.byte(), in.byte()};
  const auto level_id = static_cast<std::int32_t>(in.word());

  const std::string_view text(reinterpret_cast<const char*>(data) + in.pos,
                              in.pos < size ? size - in.pos : 0);
  std::vector<TextTable> tables;
  std::size_t from = 0;
  for (int t = 0; t < kTables; ++t) {
    const std::size_t end = t + 1 == kTables ? text.size() : text.find(kSeparator, from);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    tables.emplace_back(from <= stop ? text.substr(from, stop - from) : std::string_view(), false);
    from = stop < text.size() ? stop + 1 : text.size();
  }
  krv::game::PresetTables preset{tables[0], tables[1], tables[2], tables[3], tables[4],
                                 tables[5], tables[6], tables[7], tables[8], tables[9]};
  krv::game::load_presets(game, preset);

  const krv::game::ObjectIndex index = krv::game::make_row_index(preset.objects);
  krv::game::Level level;
  level.id = level_id;
  krv::rules::Rng rng(game.map_seed);
  for (const std::uint32_t id : wanted) {
    krv::game::make_object_unit(game, preset.objects, index, level, static_cast<std::int32_t>(id),
                                static_cast<std::int32_t>(in.word()),
                                static_cast<std::int32_t>(in.word()), rng);
  }
  return 0;
}
