// Item stats, properties, gem mods and potion effects.
#include <deque>

#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_flag;
using rules::cell_nonzero;
using rules::cell_strict_int;
using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace {

// The ItemTypes links the save format asks about, by row; -1 where a code is empty or unknown.
class EquivLinks {
 public:
  explicit EquivLinks(const TextTable& types) {
    for (std::size_t r = 0; r < types.row_count(); ++r) {
      const std::string_view code = types.get(r, "Code");
      if (!code.empty()) rows_.try_emplace(std::string(code), static_cast<std::int32_t>(r));
    }
    links_.reserve(types.row_count());
    for (std::size_t r = 0; r < types.row_count(); ++r)
      links_.push_back({row_of(types.get(r, "Equiv1")), row_of(types.get(r, "Equiv2"))});
  }

  // Breadth first over at most 64 queue entries.
  bool is_a(std::string_view code, std::int32_t wanted) const {
    const std::int32_t start = row_of(code);
    if (start < 0) return false;
    constexpr std::size_t kMaxExamined = 64;
    std::vector<std::int32_t> queue{start};
    for (std::size_t i = 0; i < queue.size() && i < kMaxExamined; ++i) {
      const std::int32_t row = queue[i];
      if (row == wanted) return true;
      for (const std::int32_t parent : links_[static_cast<std::size_t>(row)]) {
        if (parent != -1) queue.push_back(parent);
      }
    }
    return false;
  }

 private:
  std::int32_t row_of(std::string_view code) const {
    if (code.empty()) return -1;
    const auto it = rows_.find(std::string(code));
    return it == rows_.end() ? -1 : it->second;
  }

  std::unordered_map<std::string, std::int32_t> rows_;
  std::vector<std::array<std::int32_t, 2>> links_;
};

bool set_cell(std::string_view cell) { return !cell.empty() && cell != "0"; }

StatSaveBits save_bits_of(const TextTable& t, std::size_t r) {
  const auto strict = [&](std::string_view col) { return cell_strict_int(t.get(r, col)); };
  StatSaveBits b;
  b.save_bits = strict("Save Bits");
  b.save_add = strict("Save Add");
  b.save_param_bits = strict("Save Param Bits");
  b.csv_bits = strict("CSvBits");
  b.save_bits_109 = strict("1.09-Save Bits");
  b.save_add_109 = strict("1.09-Save Add");
  b.csv_param = strict("CSvParam");
  b.csv_signed = strict("CSvSigned") != 0;
  return b;
}

StatDesc stat_desc_of(const TextTable& t, std::size_t r) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  const auto text = [&](std::string_view col) { return cell_text(t.get(r, col)); };
  return {num("descpriority"), num("descfunc"),    num("descval"),   num("op"),
          num("op param"),     num("dgrp"),        num("dgrpfunc"),  num("dgrpval"),
          text("descstrpos"),  text("descstrneg"), text("descstr2"), text("dgrpstrpos"),
          text("dgrpstrneg"),  text("dgrpstr2"),   num("Send Bits"), num("Send Param Bits")};
}

template <typename T>
T& grown_to(std::vector<T>& v, std::int64_t id) {
  const auto index = static_cast<std::size_t>(id);
  if (index >= v.size()) v.resize(index + 1);
  return v[index];
}

// Stat name -> id; `first_wins` keeps the first row of a name, else the last.
std::unordered_map<std::string, std::int32_t> stat_names(const TextTable& t, bool first_wins) {
  std::unordered_map<std::string, std::int32_t> out;
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    std::string name = cell_text(t.get(r, "Stat"));
    const std::int32_t id = cell_to_int(t.get(r, "ID"));
    if (first_wins) {
      out.try_emplace(std::move(name), id);
    } else {
      out.insert_or_assign(std::move(name), id);
    }
  }
  return out;
}

std::optional<PotionEffect> potion_of(const TextTable& misc, std::size_t r,
                                      const std::unordered_map<std::string, std::int32_t>& names) {
  const auto get = [&](std::string_view col) { return misc.get(r, col); };
  PotionEffect p;
  p.len = cell_to_int(get("len"));
  const std::string_view stat1 = get("stat1");
  if (stat1 == "hpregen") {
    p.life = cell_to_int(get("calc1"));
  } else if (stat1 == "manarecovery") {
    p.mana = cell_to_int(get("calc1"));
  } else if (stat1 == "staminarecoverybonus") {
    p.stamina = cell_to_int(get("calc1"));
  } else if (stat1 == "hitpoints" && get("stat2") == "mana") {
    p.life = cell_to_int(get("calc1"));
    p.mana = cell_to_int(get("calc2"));
    p.rejuvenation = true;
  } else if (get("pSpell") == "6") {
    p.poison = get("cstate1") == "poison";
    p.cold = get("cstate2") == "cold";
    for (int n = 1; n <= 3; ++n) {
      const auto it = names.find(cell_text(get("stat" + std::to_string(n))));
      if (it != names.end())
        p.stats.emplace_back(it->second, cell_to_int(get("calc" + std::to_string(n))));
    }
  } else {
    return std::nullopt;
  }
  return p;
}

void append_gem_entries(std::vector<StatEntry>& out, std::int32_t func, std::int32_t stat,
                        std::int32_t param, std::int32_t min, std::int32_t max) {
  switch (func) {
    case 1:
    case 2:
    case 3:
    case 8:
      if (stat >= 0) out.push_back({stat, param, min});
      break;
    case 5:
      out.push_back({21, 0, min});
      break;
    case 6:
      out.push_back({22, 0, max});
      break;
    case 7:
      out.push_back({17, 0, min});
      out.push_back({18, 0, min});
      break;
    case 15:
      if (stat >= 0) out.push_back({stat, 0, min});
      break;
    case 16:
      if (stat >= 0) out.push_back({stat, 0, max});
      break;
    case 17:
      if (stat >= 0) out.push_back({stat, 0, param});
      break;
    case 20:
      out.push_back({152, 0, 1});
      break;
    default:
      break;
  }
}

}  // namespace

std::optional<ItemSaveFormat> make_item_save_format(const TextTable& item_stat_cost,
                                                    const TextTable& item_types,
                                                    const TextTable& armor,
                                                    const TextTable& weapons,
                                                    const TextTable& misc) {
  if (item_stat_cost.row_count() == 0) return std::nullopt;
  const EquivLinks links(item_types);
  ItemSaveFormat f;
  const auto id_col = item_stat_cost.column("ID");
  bool warned = false;
  for (std::size_t r = 0; r < item_stat_cost.row_count(); ++r) {
    const std::string_view id_cell = item_stat_cost.cell(r, id_col);
    if (id_cell.empty()) continue;
    const std::int32_t id = cell_strict_int(id_cell);
    StatSaveBits bits = save_bits_of(item_stat_cost, r);
    if (!internal::id_in_range(id, "ItemStatCost", warned)) continue;
    grown_to(f.stat_bits, id) = bits;
  }
  for (const auto& [table, codes] :
       {std::pair{&armor, &f.armor_codes}, std::pair{&weapons, &f.weapon_codes},
        std::pair{&misc, static_cast<std::unordered_set<std::string>*>(nullptr)}}) {
    // A plain copy: clang 14 cannot capture a structured binding.
    const TextTable* rows = table;
    for (std::size_t r = 0; r < rows->row_count(); ++r) {
      const auto get = [&](std::string_view col) { return rows->get(r, col); };
      const std::string code = cell_text(get("code"));
      if (codes != nullptr) codes->insert(code);
      const std::string_view type = get("type");
      const std::string_view type2 = get("type2");
      const auto kind_of = [&](std::int32_t row) {
        return links.is_a(type, row) || links.is_a(type2, row);
      };
      if (get("stackable") == "1") f.stackable_codes.insert(code);
      if (get("compactsave") == "1") f.compact_codes.insert(code);
      if (set_cell(get("quest")) && set_cell(get("questdiffcheck")))
        f.quest_diff_codes.insert(code);
      if (kind_of(13)) f.type13_codes.insert(code);
      if (kind_of(40) && !kind_of(7)) f.type40_codes.insert(code);
      if (kind_of(22) || kind_of(18)) f.type22_18_codes.insert(code);
    }
  }
  return f;
}

namespace internal {

void build_item_save_format(ItemLoad& load) {
  const TextTable cost = rules::read_excel_table(load.stack, "ItemStatCost");
  load.game.item_save_format =
      make_item_save_format(cost, load.item_types, load.armor, load.weapons, load.misc);
}

void load_misc_flags_and_potions(ItemLoad& load) {
  const auto names = stat_names(rules::read_excel_table(load.stack, "ItemStatCost"), true);
  ItemTables& items = load.game.items;
  const TextTable& misc = load.misc;
  for (std::size_t r = 0; r < misc.row_count(); ++r) {
    const std::string code = cell_text(misc.get(r, "code"));
    const auto stats = items.base_item_stats.find(code);
    if (stats != items.base_item_stats.end()) {
      if (cell_nonzero(misc.get(r, "autobelt"))) stats->second.autobelt = true;
      if (cell_nonzero(misc.get(r, "multibuy"))) stats->second.multibuy = true;
    }
    if (auto potion = potion_of(misc, r, names))
      items.potions.try_emplace(code, std::move(*potion));
  }
}

void load_stat_descs_properties_gems(ItemLoad& load) {
  GameData& game = load.game;
  ItemTables& items = game.items;
  if (const auto cost = read_table(load.stack, "ItemStatCost", false)) {
    bool warned = false;
    for (std::size_t r = 0; r < cost->row_count(); ++r) {
      const std::int32_t id = cell_to_int(cost->get(r, "ID"));
      if (!id_in_range(id, "ItemStatCost", warned)) continue;
      grown_to(game.stat_descs, id) = stat_desc_of(*cost, r);
      grown_to(items.stat_encodings, id) = {cell_to_int(cost->get(r, "Multiply")),
                                            cell_to_int(cost->get(r, "Add")),
                                            cell_to_int(cost->get(r, "Encode"))};
    }
  }
  std::unordered_map<std::string, std::int32_t> names;
  if (const auto cost = read_table(load.stack, "ItemStatCost", false))
    names = stat_names(*cost, false);

  const TextTable props = rules::read_excel_table(load.stack, "Properties");
  for (std::size_t r = 0; r < props.row_count(); ++r) {
    const std::string code = cell_text(props.get(r, "code"));
    for (int n = 1; n <= 7; ++n) {
      const std::string slot = std::to_string(n);
      const std::int32_t func = cell_to_int(props.get(r, "func" + slot));
      if (func == 0) continue;
      const auto it = names.find(cell_text(props.get(r, "stat" + slot)));
      const std::int32_t stat = it == names.end() ? -1 : it->second;
      load.property_funcs[code].emplace_back(func, stat);
      items.properties[to_lower_copy(code)].push_back(
          {func, stat, cell_to_int(props.get(r, "val" + slot))});
    }
  }

  const TextTable gems = rules::read_excel_table(load.stack, "gems");
  for (std::size_t r = 0; r < gems.row_count(); ++r) {
    const std::string_view letter = gems.get(r, "letter");
    if (!letter.empty())
      game.gem_letters.insert_or_assign(cell_text(gems.get(r, "code")), cell_text(letter));
  }
  constexpr std::array<std::string_view, 3> kParts = {"weaponMod", "helmMod", "shieldMod"};
  for (std::size_t r = 0; r < gems.row_count(); ++r) {
    const std::string code = cell_text(gems.get(r, "code"));
    for (std::size_t part = 0; part < kParts.size(); ++part) {
      for (int n = 1; n <= 3; ++n) {
        const std::string prefix = std::string(kParts[part]) + std::to_string(n);
        const auto prop = load.property_funcs.find(cell_text(gems.get(r, prefix + "Code")));
        if (prop == load.property_funcs.end()) continue;
        const std::int32_t param = cell_to_int(gems.get(r, prefix + "Param"));
        const std::int32_t min = cell_to_int(gems.get(r, prefix + "Min"));
        const std::int32_t max = cell_to_int(gems.get(r, prefix + "Max"));
        std::vector<StatEntry>& out = items.gem_mods[code][part];
        for (const auto& [func, stat] : prop->second)
          append_gem_entries(out, func, stat, param, min, max);
      }
    }
  }
}

}  // namespace internal
}  // namespace krv::game
