// The item loader's table steps over arbitrary tables: the type index and its walks, graphics
// tokens, the save format's code sets, treasure classes with the automatic ones and named
// entries, cube cells, and the animation data reader over the whole input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/platform/error.hpp"
#include "game/data/item_loader.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/text_table.hpp"

namespace {

// Parts of the input between record separators: ItemTypes, weapons, TreasureClassEx,
// ItemStatCost, misc.
constexpr char kSeparator = '\x1e';
constexpr std::size_t kParts = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using krv::rules::TextTable;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<TextTable> tables;
  std::size_t from = 0;
  for (std::size_t part = 0; part < kParts; ++part) {
    const std::size_t end = part + 1 == kParts ? text.size() : text.find(kSeparator, from);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    tables.emplace_back(from <= stop ? text.substr(from, stop - from) : std::string_view(), false);
    from = stop < text.size() ? stop + 1 : text.size();
  }
  const TextTable& types = tables[0];
  const TextTable& weapons = tables[1];
  const TextTable& tcex = tables[2];
  const TextTable& cost = tables[3];
  const TextTable& misc = tables[4];

  const krv::game::ItemTypeIndex index = krv::game::build_item_type_index(types);
  const auto rows = static_cast<std::int32_t>(index.parents.size());
  for (std::int32_t a = -1; a <= rows && a < 64; ++a) {
    for (const std::int32_t b : {-1, 0, 3, 45, 50, rows}) (void)index.is_a(a, b);
  }
  (void)krv::game::build_gfx_tokens(types, weapons, misc, misc);
  (void)krv::game::build_item_looks(weapons, misc, misc);
  (void)krv::game::build_gem_colors(types, misc, misc);
  try {
    (void)krv::game::make_item_save_format(cost, types, misc, weapons, misc);
  } catch (const krv::Error&) {
    // Save columns that are not numbers end a real load the same way.
  }

  krv::game::ItemTables items;
  const auto codes = krv::game::read_item_types(items, types);
  read_treasure_class_table(items, tcex);
  items.build_auto_treasure_classes(codes, krv::game::read_spawnable_bases(weapons, misc, misc));
  krv::game::NamedItemRow named;
  named.index = "named";
  items.unique_items.push_back(named);
  items.set_items.push_back(named);
  krv::game::resolve_named_entries(items);
  for (std::size_t r = 0; r < tcex.row_count(); ++r) {
    (void)krv::game::parse_cube_inputs(items, tcex.get(r, "Item1"));
    (void)krv::game::parse_cube_output(items, tcex.get(r, "Item2"));
  }
  for (const auto& code : codes) (void)krv::game::item_is_type(items, code, "weap");

  (void)krv::game::read_anim_data(std::span<const std::uint8_t>(data, size));
  return 0;
}
