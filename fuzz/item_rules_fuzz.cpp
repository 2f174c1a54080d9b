// Item creation, treasure-class rolls and requested items over item tables whose numbers come
// from the input, as a hostile installation's tables would give them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/items/create_item.hpp"
#include "game/items/requested_item.hpp"
#include "game/items/treasure.hpp"
#include "support/fuzz_input.hpp"
#include "support/item_fixture.hpp"

namespace {

using krv::game::ItemTables;

std::int32_t value(krv::test::FuzzInput& in) { return krv::test::fuzz_table_value(in); }

void mutate(ItemTables& items, krv::test::FuzzInput& in) {
  for (auto& [code, s] : items.base_item_stats) {
    for (std::int32_t* field :
         {&s.minac, &s.maxac, &s.durability, &s.minstack, &s.maxstack, &s.spawnstack, &s.gemsockets,
          &s.level, &s.magic_lvl, &s.auto_prefix, &s.mindam_1h, &s.maxdam_1h, &s.mindam_2h,
          &s.maxdam_2h, &s.maxdam, &s.rarity})
      *field = value(in);
    s.stackable = (in.byte() & 1) != 0;
    s.nodurability = (in.byte() & 1) != 0;
  }
  for (auto& [code, t] : items.item_types) {
    for (std::int32_t* field :
         {&t.max_sock1, &t.max_sock25, &t.max_sock40, &t.var_inv_gfx, &t.staff_mods, &t.rarity})
      *field = value(in);
  }
  for (auto& [code, base] : items.base_items) {
    base.invwidth = value(in);
    base.invheight = value(in);
  }
  for (auto* table : {&items.magic_prefixes, &items.magic_suffixes, &items.auto_magic}) {
    for (auto& row : *table) {
      for (std::int32_t* field :
           {&row.level, &row.max_level, &row.group, &row.frequency, &row.class_index})
        *field = value(in);
      for (auto& mod : row.mods) {
        mod.min = value(in);
        mod.max = value(in);
      }
    }
  }
  for (auto& [code, functions] : items.properties) {
    for (auto& f : functions) {
      f.func = value(in) & 63;
      f.stat = value(in);
      f.val = value(in);
    }
  }
  for (auto* rows : {&items.unique_items, &items.set_items}) {
    for (auto& row : *rows) {
      row.lvl = value(in);
      row.rarity = value(in);
      row.set = value(in) % 4;
      for (auto& mod : row.props) mod.max = value(in);
    }
  }
  items.skill_levels.assign(static_cast<std::size_t>(in.byte() % 16), {value(in), value(in)});
  items.skill_ids = {{"skill", value(in)}};
  items.rare_prefix_count = value(in) % 1000;
  items.rare_suffix_count = value(in) % 1000;
  for (auto& row : items.quality_ratios) {
    for (auto& r : row) r = {value(in), value(in), value(in)};
  }
  const std::vector<std::string> names = {"a", "b", "c"};
  for (const std::string& name : names) {
    krv::game::TreasureClass tc;
    tc.picks = value(in);
    tc.no_drop = value(in);
    tc.unique = value(in);
    tc.magic = value(in);
    for (const char* entry : {"a", "b", "ssd", "qui", "gld,mul=300", "rin"})
      if ((in.byte() & 1) != 0) tc.entries.push_back({entry, value(in)});
    items.treasure_classes[name] = tc;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krv::test::FuzzInput in{data, size};
  static const ItemTables base = krv::test::make_item_tables();
  ItemTables items = base;
  mutate(items, in);
  krv::rules::Rng rng(in.word());
  const std::int32_t level = value(in);
  std::vector<bool> made;
  const krv::game::ForcedAffixes forced = {value(in), 0, 0, value(in), 0, 0};
  for (const auto& [code, row] : items.base_items) {
    for (std::int32_t quality = 0; quality <= 9; ++quality) {
      krv::rules::Rng extra(in.word());
      krv::game::Item item;
      const bool classic = (in.byte() & 1) != 0;
      krv::game::create_item(item, items, code, level, quality, rng,
                             (in.byte() & 1) ? &extra : nullptr, &made, false, value(in), value(in),
                             classic, in.byte() & 31, &forced);
    }
  }
  for (const char* name : {"a", "b", "c"}) {
    std::vector<krv::rules::Drop> drops;
    krv::game::roll_treasure_class(items, name, level, rng, drops, value(in) % 9, value(in), 6, 0,
                                   1, 0, {});
    for (const auto& pick : drops)
      (void)krv::test::create_dropped_item(items, pick, level, rng, &made);
    (void)krv::game::roll_first_drop_quality(items, name, rng, drops, 0, {});
  }
  krv::rules::Rng up(in.word());
  (void)krv::game::make_requested_item(items, {"ssd", value(in), level, true}, value(in) % 4,
                                       value(in), (in.byte() & 1) != 0, up, rng, &made);
  return 0;
}
