// Affix, unique, set, quality and rune tables with their row-aligned side lists.
#include <algorithm>
#include <tuple>

#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_flag;
using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace {

constexpr std::array<std::string_view, 3> kMagicTables = {"MagicPrefix", "MagicSuffix",
                                                          "AutoMagic"};

std::vector<std::pair<std::int32_t, std::int32_t>> read_int_pairs(mpq::Stack& stack,
                                                                  std::string_view table,
                                                                  std::string_view first,
                                                                  std::string_view second,
                                                                  bool keep_all_rows) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  const auto t = internal::read_table(stack, table, keep_all_rows);
  if (!t) return out;
  for (std::size_t r = 0; r < t->row_count(); ++r)
    out.emplace_back(cell_to_int(t->get(r, first)), cell_to_int(t->get(r, second)));
  return out;
}

std::vector<CostFactor> cost_factors(mpq::Stack& stack, std::string_view table,
                                     std::string_view multiply, std::string_view add,
                                     bool keep_all_rows) {
  std::vector<CostFactor> out;
  for (const auto& [m, a] : read_int_pairs(stack, table, multiply, add, keep_all_rows))
    out.push_back({m, a});
  return out;
}

std::vector<std::int32_t> first_values(mpq::Stack& stack, std::string_view table,
                                       std::string_view column, bool keep_all_rows) {
  std::vector<std::int32_t> out;
  for (const auto& pair : read_int_pairs(stack, table, column, column, keep_all_rows))
    out.push_back(pair.first);
  return out;
}

ItemMod item_mod(const TextTable& t, std::size_t r, const std::string& code,
                 const std::string& param, const std::string& min, const std::string& max) {
  return {cell_text(t.get(r, code)), cell_text(t.get(r, param)), cell_to_int(t.get(r, min)),
          cell_to_int(t.get(r, max))};
}

// The first four characters at most, without trailing blanks.
std::string affix_type_code(std::string_view cell) {
  std::string code(cell.substr(0, 4));
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.pop_back();
  return code;
}

// The non-empty cells of <prefix>1 to <prefix><count>, in order.
std::vector<std::string> filled_cells(const TextTable& t, std::size_t r, std::string_view prefix,
                                      int count) {
  std::vector<std::string> out;
  for (int n = 1; n <= count; ++n) {
    const std::string_view cell = t.get(r, std::string(prefix) + std::to_string(n));
    if (!cell.empty()) out.emplace_back(cell);
  }
  return out;
}

std::vector<AffixRow> read_affix_table(mpq::Stack& stack, std::string_view table) {
  std::vector<AffixRow> out;
  const auto t = internal::read_table(stack, table, true);
  if (!t) return out;
  for (std::size_t r = 0; r < t->row_count(); ++r) {
    const auto num = [&](std::string_view col) { return cell_to_int(t->get(r, col)); };
    AffixRow a;
    a.name = cell_text(t->get(r, "Name"));
    a.level = num("level");
    a.max_level = num("maxlevel");
    a.group = num("group");
    a.frequency = num("frequency");
    a.spawnable = cell_flag(t->get(r, "spawnable"));
    a.rare = cell_flag(t->get(r, "rare"));
    for (const auto& [prefix, count, list] :
         {std::tuple{"itype", 7, &a.itypes}, std::tuple{"etype", 5, &a.etypes}}) {
      for (int n = 1; n <= count; ++n) {
        std::string code = affix_type_code(t->get(r, prefix + std::to_string(n)));
        if (!code.empty()) list->push_back(std::move(code));
      }
    }
    for (int n = 1; n <= 3; ++n) {
      const std::string mod = "mod" + std::to_string(n);
      if (!t->get(r, mod + "code").empty())
        a.mods.push_back(item_mod(*t, r, mod + "code", mod + "param", mod + "min", mod + "max"));
    }
    a.class_index = class_code_index(t->get(r, "classspecific"));
    a.version = num("version");
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<ClassLevelReq> class_reqs(mpq::Stack& stack, std::string_view table) {
  std::vector<ClassLevelReq> out;
  const auto t = internal::read_table(stack, table, true);
  if (!t) return out;
  for (std::size_t r = 0; r < t->row_count(); ++r)
    out.push_back({class_code_index(t->get(r, "class")), cell_to_int(t->get(r, "classlevelreq"))});
  return out;
}

std::vector<ItemSoundRow> item_sounds(mpq::Stack& stack, std::string_view table) {
  std::vector<ItemSoundRow> out;
  const auto t = internal::read_table(stack, table, false);
  if (!t) return out;
  for (std::size_t r = 0; r < t->row_count(); ++r)
    out.push_back({cell_text(t->get(r, "dropsound")), cell_text(t->get(r, "usesound")),
                   cell_to_int(t->get(r, "dropsfxframe"))});
  return out;
}

std::vector<QualityItemsRow> quality_items(mpq::Stack& stack) {
  constexpr std::array<std::string_view, 10> kKinds = {
      "armor", "weapon", "shield", "scepter", "wand", "staff", "bow", "boots", "gloves", "belt"};
  std::vector<QualityItemsRow> out;
  const auto t = internal::read_table(stack, "QualityItems", false);
  if (!t) return out;
  for (std::size_t r = 0; r < t->row_count(); ++r) {
    QualityItemsRow q;
    for (std::size_t k = 0; k < kKinds.size(); ++k) q.allowed[k] = cell_flag(t->get(r, kKinds[k]));
    for (int n = 1; n <= 2; ++n) {
      const std::string mod = "mod" + std::to_string(n);
      if (!t->get(r, mod + "code").empty())
        q.mods.push_back(item_mod(*t, r, mod + "code", mod + "param", mod + "min", mod + "max"));
    }
    out.push_back(std::move(q));
  }
  return out;
}

// UniqueItems when the key column is "code", SetItems when it is "item".
std::vector<NamedItemRow> read_named_items(mpq::Stack& stack, std::string_view table,
                                           std::string_view key, int prop_count,
                                           const std::vector<std::string>& set_index_list) {
  std::vector<NamedItemRow> out;
  const auto t = internal::read_table(stack, table, false);
  if (!t) return out;
  const bool set_items = key.front() == 'i';
  for (std::size_t r = 0; r < t->row_count(); ++r) {
    const auto num = [&](std::string_view col) { return cell_to_int(t->get(r, col)); };
    NamedItemRow row;
    row.code = cell_text(t->get(r, key));
    row.lvl = num("lvl");
    row.rarity = num("rarity");
    row.enabled = set_items || cell_flag(t->get(r, "enabled"));
    for (int n = 1; n <= prop_count; ++n) {
      const std::string s = std::to_string(n);
      if (!t->get(r, "prop" + s).empty())
        row.props.push_back(item_mod(*t, r, "prop" + s, "par" + s, "min" + s, "max" + s));
    }
    row.ladder = cell_flag(t->get(r, "ladder"));
    row.nolimit = cell_flag(t->get(r, "nolimit"));
    row.index = cell_text(t->get(r, "index"));
    if (set_items) {
      const auto it = std::find(set_index_list.begin(), set_index_list.end(), t->get(r, "set"));
      row.set =
          it == set_index_list.end() ? -1 : static_cast<std::int32_t>(it - set_index_list.begin());
      for (int n = 1; n <= 5; ++n) {
        for (const char* letter : {"a", "b"}) {
          const std::string s = std::to_string(n) + letter;
          row.aprops.push_back(item_mod(*t, r, "aprop" + s, "apar" + s, "amin" + s, "amax" + s));
        }
      }
      row.add_func = num("add func");
      row.has_add_func = row.add_func != 0;
    }
    row.version = num("version");
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace

namespace internal {

void load_affix_and_named_lists(ItemLoad& load) {
  GameData& game = load.game;
  ItemTables& items = game.items;
  mpq::Stack& stack = load.stack;
  game.unique_item_names = read_table_column(stack, "UniqueItems", "index", false);
  game.set_item_names = read_table_column(stack, "SetItems", "index", false);
  game.set_names = read_table_column(stack, "Sets", "name", false);
  game.magic_prefix_names = read_table_column(stack, "MagicPrefix", "Name", true);

  items.magic_prefix_costs = cost_factors(stack, "MagicPrefix", "multiply", "add", true);
  items.magic_suffix_costs = cost_factors(stack, "MagicSuffix", "multiply", "add", true);
  items.auto_magic_costs = cost_factors(stack, "AutoMagic", "multiply", "add", true);
  items.unique_item_costs = cost_factors(stack, "UniqueItems", "cost mult", "cost add", false);
  items.set_item_costs = cost_factors(stack, "SetItems", "cost mult", "cost add", false);

  const std::array<std::vector<std::int32_t>*, 3> level_reqs = {
      &game.magic_prefix_level_reqs, &game.magic_suffix_level_reqs, &game.auto_magic_level_reqs};
  const std::array<std::vector<ClassLevelReq>*, 3> class_level_reqs = {
      &game.magic_prefix_class_reqs, &game.magic_suffix_class_reqs, &game.auto_magic_class_reqs};
  const std::array<std::vector<AffixRow>*, 3> affixes = {&items.magic_prefixes,
                                                         &items.magic_suffixes, &items.auto_magic};
  for (std::size_t i = 0; i < kMagicTables.size(); ++i) {
    const auto values = first_values(stack, kMagicTables[i], "levelreq", true);
    level_reqs[i]->insert(level_reqs[i]->end(), values.begin(), values.end());
  }
  game.unique_item_level_reqs = first_values(stack, "UniqueItems", "lvl req", false);
  game.set_item_level_reqs = first_values(stack, "SetItems", "lvl req", false);

  for (std::size_t i = 0; i < kMagicTables.size(); ++i) {
    const auto reqs = class_reqs(stack, kMagicTables[i]);
    class_level_reqs[i]->insert(class_level_reqs[i]->end(), reqs.begin(), reqs.end());
  }
  for (const auto& [table, list] : {std::pair{"UniqueItems", &game.unique_item_sounds},
                                    std::pair{"SetItems", &game.set_item_sounds}}) {
    const auto sounds = item_sounds(stack, table);
    list->insert(list->end(), sounds.begin(), sounds.end());
  }

  for (std::size_t i = 0; i < kMagicTables.size(); ++i)
    *affixes[i] = read_affix_table(stack, kMagicTables[i]);
  const auto quality = quality_items(stack);
  items.quality_items.insert(items.quality_items.end(), quality.begin(), quality.end());
}

void load_named_items(ItemLoad& load) {
  ItemTables& items = load.game.items;
  load.set_index_list = read_table_column(load.stack, "Sets", "index", false);
  items.unique_items = read_named_items(load.stack, "UniqueItems", "code", 12, load.set_index_list);
  items.set_items = read_named_items(load.stack, "SetItems", "item", 9, load.set_index_list);
}

void number_set_positions(ItemTables& items) {
  constexpr std::int32_t kNumberedPerSet = 6;
  std::unordered_map<std::int32_t, std::int32_t> counts;
  for (NamedItemRow& row : items.set_items) {
    if (row.set < 0) continue;
    std::int32_t& count = counts[row.set];
    if (count < kNumberedPerSet) row.set_position = count++;
  }
}

void load_sets(ItemLoad& load) {
  ItemTables& items = load.game.items;
  const TextTable t = rules::read_excel_table(load.stack, "Sets");
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    SetRow set;
    set.version = cell_to_int(t.get(r, "version"));
    for (int n = 2; n <= 5; ++n) {
      for (const char* letter : {"a", "b"}) {
        const std::string s = std::to_string(n) + letter;
        set.partial_props.push_back(
            item_mod(t, r, "PCode" + s, "PParam" + s, "PMin" + s, "PMax" + s));
      }
    }
    for (int n = 1; n <= 8; ++n) {
      const std::string s = std::to_string(n);
      set.full_props.push_back(item_mod(t, r, "FCode" + s, "FParam" + s, "FMin" + s, "FMax" + s));
    }
    items.sets.push_back(std::move(set));
  }
  for (const NamedItemRow& row : items.set_items) {
    if (row.set >= 0 && static_cast<std::size_t>(row.set) < items.sets.size())
      ++items.sets[static_cast<std::size_t>(row.set)].item_count;
  }
}

void load_rare_affixes(ItemLoad& load) {
  ItemTables& items = load.game.items;
  items.rare_prefix_count =
      static_cast<std::int32_t>(read_table_column(load.stack, "RarePrefix", "name", false).size());
  items.rare_suffix_count =
      static_cast<std::int32_t>(read_table_column(load.stack, "RareSuffix", "name", false).size());
  for (const auto& [table, list] : {std::pair{"RarePrefix", &items.rare_prefixes},
                                    std::pair{"RareSuffix", &items.rare_suffixes}}) {
    const TextTable t = rules::read_excel_table(load.stack, table);
    for (std::size_t r = 0; r < t.row_count(); ++r)
      list->push_back({filled_cells(t, r, "itype", 7), filled_cells(t, r, "etype", 4)});
  }
}

void load_late_name_lists(ItemLoad& load) {
  GameData& game = load.game;
  game.magic_suffix_names = read_table_column(load.stack, "MagicSuffix", "Name", true);
  game.rare_prefix_names = read_table_column(load.stack, "RarePrefix", "name", true);
  game.rare_suffix_names = read_table_column(load.stack, "RareSuffix", "name", true);
}

void load_runewords(ItemLoad& load) {
  GameData& game = load.game;
  constexpr std::string_view kPrefix = "Runeword";
  std::vector<std::pair<std::int32_t, std::string>> numbered;
  for (std::string& name : read_table_column(load.stack, "Runes", "Name", false)) {
    if (name.rfind(kPrefix, 0) != 0) continue;
    const std::int32_t number = cell_to_int(std::string_view(name).substr(kPrefix.size()));
    numbered.emplace_back(number, std::move(name));
  }
  std::sort(numbered.begin(), numbered.end());
  game.runeword_names.clear();
  for (auto& entry : numbered) game.runeword_names.push_back(std::move(entry.second));

  constexpr std::int32_t kFirstRunewordId = 27;
  constexpr std::int32_t kRuneword22Id = 2718;
  const TextTable t = rules::read_excel_table(load.stack, "Runes");
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    RunesRow row;
    row.name = cell_text(t.get(r, "Name"));
    row.complete = cell_flag(t.get(r, "complete"));
    row.server = cell_flag(t.get(r, "server"));
    row.itypes = filled_cells(t, r, "itype", 6);
    row.etypes = filled_cells(t, r, "etype", 3);
    row.rune_codes = filled_cells(t, r, "Rune", 6);
    for (int n = 1; n <= 7; ++n) {
      const std::string s = std::to_string(n);
      if (!t.get(r, "T1Code" + s).empty())
        row.props.push_back(item_mod(t, r, "T1Code" + s, "T1Param" + s, "T1Min" + s, "T1Max" + s));
    }
    if (row.name == "Runeword22") {
      row.id = kRuneword22Id;
    } else {
      const auto it = std::find(game.runeword_names.begin(), game.runeword_names.end(), row.name);
      if (it != game.runeword_names.end())
        row.id = kFirstRunewordId + static_cast<std::int32_t>(it - game.runeword_names.begin());
    }
    game.items.runes.push_back(std::move(row));
  }
}

}  // namespace internal
}  // namespace krv::game
