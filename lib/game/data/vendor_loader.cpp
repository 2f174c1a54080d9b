// Cube recipes, gambling, vendor trade, books and hirelings.
#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_nonzero;
using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace {

void override_output(CubeOutput& out, const TextTable& t, std::size_t r,
                     const std::string& prefix) {
  for (const auto& [col, field] :
       {std::pair{"lvl", &out.lvl}, std::pair{"plvl", &out.plvl}, std::pair{"ilvl", &out.ilvl}}) {
    const std::string_view cell = t.get(r, prefix + col);
    if (!cell.empty()) *field = cell_to_int(cell);
  }
  for (int n = 1; n <= 5; ++n) {
    const std::string mod = prefix + "mod " + std::to_string(n);
    const std::string_view code = t.get(r, mod);
    if (code.empty()) continue;
    out.mods.push_back({cell_text(code), cell_text(t.get(r, mod + " param")),
                        cell_to_int(t.get(r, mod + " min")), cell_to_int(t.get(r, mod + " max")),
                        cell_to_int(t.get(r, mod + " chance"))});
  }
}

// The number at the end of two name keys, as the count of names between them.
std::int32_t name_count_of(std::string_view first, std::string_view last) {
  if (first.size() < 2 || last.size() < 2) return 1;
  const std::int64_t count = std::int64_t{cell_to_int(last.substr(last.size() - 2))} -
                             cell_to_int(first.substr(first.size() - 2)) + 1;
  return count < 1 ? 1 : static_cast<std::int32_t>(count);
}

HirelingRow hireling_of(const TextTable& t, std::size_t r) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  HirelingRow h;
  h.version = num("Version");
  h.id = num("Id");
  h.class_id = num("Class");
  h.act = num("Act");
  h.difficulty = num("Difficulty");
  h.level = num("Level");
  h.gold = num("Gold");
  h.exp_per_level = num("Exp/Lvl");
  h.life = num("HP");
  h.life_per_level = num("HP/Lvl");
  h.defense = num("Defense");
  h.defense_per_level = num("Def/Lvl");
  h.strength = num("Str");
  h.strength_per_level = num("Str/Lvl");
  h.dexterity = num("Dex");
  h.dexterity_per_level = num("Dex/Lvl");
  h.damage_min = num("Dmg-Min");
  h.damage_max = num("Dmg-Max");
  h.damage_per_level = num("Dmg/Lvl");
  h.name_count = name_count_of(t.get(r, "NameFirst"), t.get(r, "NameLast"));
  h.attack_rating = num("AR");
  h.attack_rating_per_level = num("AR/Lvl");
  h.resist = num("Resist");
  h.resist_per_level = num("Resist/Lvl");
  h.default_chance = num("DefaultChance");
  for (std::size_t k = 0; k < h.skills.size(); ++k) {
    const std::string s = std::to_string(k + 1);
    h.skills[k] = {cell_text(t.get(r, "Skill" + s)), num("Mode" + s),  num("Chance" + s),
                   num("ChancePerLvl" + s),          num("Level" + s), num("LvlPerLvl" + s)};
  }
  return h;
}

NpcTrade npc_trade_of(const TextTable& t, std::size_t r) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  NpcTrade n;
  n.sell_mult = num("sell mult");
  n.buy_mult = num("buy mult");
  n.rep_mult = num("rep mult");
  constexpr std::array<std::string_view, 3> kLetters = {" A", " B", " C"};
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    const std::string letter(kLetters[i]);
    n.quest_flags[i] = num("questflag" + letter);
    n.quest_sell_mult[i] = num("questsellmult" + letter);
    n.quest_buy_mult[i] = num("questbuymult" + letter);
    n.quest_rep_mult[i] = num("questrepmult" + letter);
  }
  n.max_buy = {num("max buy"), num("max buy (N)"), num("max buy (H)")};
  return n;
}

}  // namespace

namespace internal {

void load_cube_recipes(ItemLoad& load) {
  GameData& game = load.game;
  const auto t = read_table(load.stack, "cubemain", false);
  if (!t) return;
  constexpr std::array<std::string_view, 3> kOutputColumns = {"output", "output b", "output c"};
  constexpr std::array<std::string_view, 3> kOutputPrefixes = {"", "b ", "c "};
  for (std::size_t r = 0; r < t->row_count(); ++r) {
    const auto num = [&](std::string_view col) { return cell_to_int(t->get(r, col)); };
    CubeMainRow row;
    row.description = cell_text(t->get(r, "description"));
    row.enabled = cell_nonzero(t->get(r, "enabled"));
    row.ladder = cell_nonzero(t->get(r, "ladder"));
    row.min_diff = num("min diff");
    row.op = num("op");
    row.param = num("param");
    row.value = num("value");
    row.class_index = class_code_index(t->get(r, "class"));
    row.numinputs = num("numinputs");
    row.version = num("version");
    for (std::size_t i = 0; i < row.inputs.size(); ++i)
      row.inputs[i] = parse_cube_inputs(game.items, t->get(r, "input " + std::to_string(i + 1)));
    for (std::size_t i = 0; i < row.outputs.size(); ++i) {
      row.outputs[i] = parse_cube_output(game.items, t->get(r, kOutputColumns[i]));
      override_output(row.outputs[i], *t, r, std::string(kOutputPrefixes[i]));
    }
    game.cube_recipes.push_back(std::move(row));
  }
}

void load_vendor_and_hireling_tables(ItemLoad& load) {
  ItemTables& items = load.game.items;
  mpq::Stack& stack = load.stack;
  items.gamble_codes = read_table_column(stack, "gamble", "code", false);

  const TextTable hirelings = rules::read_excel_table(stack, "hireling");
  for (std::size_t r = 0; r < hirelings.row_count(); ++r)
    items.hirelings.push_back(hireling_of(hirelings, r));

  const TextTable levels = rules::read_excel_table(stack, "DifficultyLevels");
  if (levels.row_count() >= items.gamble_ratios.size()) {
    for (std::size_t d = 0; d < items.gamble_ratios.size(); ++d) {
      const auto num = [&](std::string_view col) { return cell_to_int(levels.get(d, col)); };
      items.gamble_ratios[d] = {num("GambleRare"), num("GambleSet"), num("GambleUnique"),
                                num("GambleUber"), num("GambleUltra")};
    }
  }

  if (const auto books = read_table(stack, "books", false)) {
    for (std::size_t r = 0; r < books->row_count(); ++r) {
      BookSpell book{cell_text(books->get(r, "ScrollSpellCode")),
                     cell_text(books->get(r, "BookSpellCode"))};
      if (!book.book_code.empty())
        items.book_charge_costs.insert_or_assign(book.book_code,
                                                 cell_to_int(books->get(r, "CostPerCharge")));
      items.books.push_back(std::move(book));
    }
  }
  if (const auto npcs = read_table(stack, "npc", false)) {
    for (std::size_t r = 0; r < npcs->row_count(); ++r)
      items.npc_trade.insert_or_assign(cell_text(npcs->get(r, "npc")), npc_trade_of(*npcs, r));
  }
}

}  // namespace internal
}  // namespace krv::game
