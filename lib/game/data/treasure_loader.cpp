// Treasure classes, quality ratios and the named entries of treasure classes.
#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace {

constexpr std::int32_t kUniqueFlag = 1;
constexpr std::int32_t kSetFlag = 2;
// Entries this short that are base codes are never named items.
constexpr std::size_t kShortCode = 4;

struct RatioColumns {
  std::string_view ratio;
  std::string_view divisor;
  std::string_view minimum;  // empty: always 0
};
constexpr std::array<RatioColumns, 6> kRatioColumns = {{{"Unique", "UniqueDivisor", "UniqueMin"},
                                                        {"Set", "SetDivisor", "SetMin"},
                                                        {"Rare", "RareDivisor", "RareMin"},
                                                        {"Magic", "MagicDivisor", "MagicMin"},
                                                        {"HiQuality", "HiQualityDivisor", ""},
                                                        {"Normal", "NormalDivisor", ""}}};

std::array<QualityRatio, 6> ratios_of(const TextTable& t, std::size_t r) {
  std::array<QualityRatio, 6> out{};
  for (std::size_t slot = 0; slot < kRatioColumns.size(); ++slot) {
    const RatioColumns& c = kRatioColumns[slot];
    out[slot] = {cell_to_int(t.get(r, c.ratio)), cell_to_int(t.get(r, c.divisor)),
                 c.minimum.empty() ? 0 : cell_to_int(t.get(r, c.minimum))};
  }
  return out;
}

void read_item_ratios(ItemTables& items, const TextTable& t) {
  std::array<std::int32_t, 4> best = {-1, -1, -1, -1};
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const std::size_t klass = (cell_to_int(t.get(r, "Uber")) != 0 ? 1U : 0U) +
                              (cell_to_int(t.get(r, "Class Specific")) != 0 ? 2U : 0U);
    const std::int32_t version = cell_to_int(t.get(r, "Version"));
    if (version <= 0) {
      items.version0_quality_ratios[klass] = ratios_of(t, r);
      items.has_version0_quality_ratios[klass] = true;
    }
    if (version <= 100 && version >= best[klass]) {
      best[klass] = version;
      items.quality_ratios[klass] = ratios_of(t, r);
    }
  }
}

// The first row whose index is the name, as its position; -1 when none.
std::int32_t find_index(const std::vector<NamedItemRow>& rows, const std::string& name) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].index == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

void read_treasure_class_table(ItemTables& items, const TextTable& t) {
  std::string previous_name;
  std::int32_t previous_group = 0;
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
    TreasureClass tc;
    tc.picks = num("Picks");
    if (tc.picks == 0) tc.picks = 1;
    tc.no_drop = num("NoDrop");
    tc.unique = num("Unique");
    tc.set = num("Set");
    tc.rare = num("Rare");
    tc.magic = num("Magic");
    tc.group = num("group");
    tc.level = num("level");
    for (int n = 1; n <= 10; ++n) {
      const std::string slot = std::to_string(n);
      TreasureClassCell cell = split_treasure_class_cell(t.get(r, "Item" + slot));
      const std::int32_t prob = num("Prob" + slot);
      if (cell.name.empty() || prob < 1) continue;
      tc.entries.push_back({std::move(cell.name), prob});
      tc.entry_flags.push_back(cell.flag);
      tc.entry_named_index.push_back(cell.named_index);
    }
    std::string name = cell_text(t.get(r, "Treasure Class"));
    if (previous_group != 0 && previous_group == tc.group) {
      const auto prev = items.treasure_classes.find(previous_name);
      if (prev != items.treasure_classes.end()) prev->second.next = name;
    }
    const std::int32_t group = tc.group;
    items.treasure_classes.try_emplace(name, std::move(tc));
    previous_name = std::move(name);
    previous_group = group;
  }
}

void resolve_named_entries(ItemTables& items) {
  for (auto& [class_name, tc] : items.treasure_classes) {
    for (std::size_t k = 0; k < tc.entries.size(); ++k) {
      std::string& name = tc.entries[k].name;
      if (name.size() <= kShortCode && items.base_items.contains(name)) continue;
      if (items.treasure_classes.contains(name)) continue;
      if (name.rfind("gld", 0) == 0) continue;
      // Automatic classes keep no flags; a roll reads a missing flag as 0.
      if (k >= tc.entry_flags.size() || k >= tc.entry_named_index.size()) continue;
      std::int32_t flag = kUniqueFlag;
      const std::vector<NamedItemRow>* rows = &items.unique_items;
      std::int32_t found = find_index(*rows, name);
      if (found < 0) {
        flag = kSetFlag;
        rows = &items.set_items;
        found = find_index(*rows, name);
      }
      if (found < 0) continue;
      tc.entry_flags[k] |= flag;
      tc.entry_named_index[k] = found;
      name = (*rows)[static_cast<std::size_t>(found)].code;
    }
  }
}

namespace internal {

void load_treasure_classes(ItemLoad& load) {
  ItemTables& items = load.game.items;
  read_treasure_class_table(items, rules::read_excel_table(load.stack, "TreasureClassEx"));
  read_item_ratios(items, rules::read_excel_table(load.stack, "ItemRatio"));
  items.build_auto_treasure_classes(load.type_codes, load.spawnable_bases);
}

}  // namespace internal
}  // namespace krv::game
