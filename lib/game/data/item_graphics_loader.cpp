// The item type index, graphics tokens, item looks, colour transforms and item palettes.
#include "common/mpq/stack.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace {

struct Run {
  std::int16_t row;
  std::int16_t count;
};

// The ItemTypes row each token slot is meant for, as runs in slot order; slots past the end are
// row 0.
constexpr Run kSlotRuns[] = {
    {1, 4},  {37, 7}, {3, 16}, {2, 4},   {16, 3},  {15, 3}, {19, 3}, {37, 1}, {2, 2},   {25, 3},
    {29, 1}, {43, 1}, {30, 2}, {36, 1},  {28, 1},  {30, 2}, {36, 1}, {31, 2}, {30, 2},  {38, 4},
    {32, 4}, {33, 3}, {30, 2}, {33, 4},  {27, 4},  {26, 4}, {28, 1}, {34, 1}, {28, 2},  {34, 1},
    {31, 1}, {34, 2}, {35, 2}, {43, 1},  {29, 1},  {30, 1}, {36, 1}, {24, 1}, {38, 2},  {42, 1},
    {32, 1}, {30, 3}, {33, 1}, {27, 4},  {26, 1},  {28, 1}, {34, 1}, {28, 1}, {35, 2},  {1, 1},
    {3, 2},  {2, 1},  {3, 1},  {40, 2},  {19, 2},  {16, 2}, {15, 2}, {30, 1}, {28, 1},  {43, 1},
    {29, 1}, {3, 1},  {28, 2}, {36, 2},  {30, 2},  {32, 2}, {33, 3}, {34, 2}, {32, 1},  {33, 1},
    {24, 2}, {26, 2}, {36, 1}, {28, 10}, {25, 4},  {36, 1}, {24, 3}, {36, 7}, {30, 14}, {32, 4},
    {42, 1}, {43, 1}, {42, 1}, {43, 1},  {33, 10}, {34, 6}, {26, 5}, {27, 8}, {35, 4},  {37, 7},
    {3, 15}, {2, 6},  {16, 5}, {15, 5},  {19, 5},  {37, 1}, {2, 2},  {36, 2}};

constexpr std::size_t kTokenCount = 256;
// The last slot the search may choose; later rows go to the next free place.
constexpr std::int32_t kLastSearchedSlot = 254;

std::array<std::int32_t, kTokenCount> make_slot_rows() {
  std::array<std::int32_t, kTokenCount> rows{};
  std::size_t slot = 0;
  for (const Run& run : kSlotRuns) {
    for (int i = 0; i < run.count && slot < rows.size(); ++i) rows[slot++] = run.row;
  }
  return rows;
}

constexpr std::array<std::string_view, 14> kWeaponClasses = {"hth", "1ht", "2ht", "1hs", "2hs",
                                                             "bow", "xbw", "stf", "1js", "1jt",
                                                             "1ss", "1st", "ht1", "ht2"};

std::int32_t weapon_class_index(std::string_view cell) {
  for (std::size_t i = 0; i < kWeaponClasses.size(); ++i) {
    if (kWeaponClasses[i] == cell) return static_cast<std::int32_t>(i) + 1;
  }
  return 1;
}

std::int32_t int_or_minus_one(std::string_view cell) {
  return cell.empty() ? -1 : cell_to_int(cell);
}

constexpr std::array<std::string_view, 8> kPaletteNames = {
    "grey", "grey2", "gold", "brown", "greybrown", "invgrey", "invgrey2", "invgreybrown"};
constexpr std::size_t kItemPaletteBytes = 5376;

}  // namespace

bool ItemTypeIndex::is_a(std::int32_t a, std::int32_t b) const {
  if (a == b) return true;
  const auto count = static_cast<std::int64_t>(parents.size());
  if (a < 0 || a >= count) return false;
  // Depth first in parent order; a visited row is not walked twice, so cycles end.
  std::vector<bool> seen(parents.size(), false);
  std::vector<std::int32_t> stack{a};
  seen[static_cast<std::size_t>(a)] = true;
  while (!stack.empty()) {
    const std::int32_t row = stack.back();
    stack.pop_back();
    const auto& list = parents[static_cast<std::size_t>(row)];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const std::int32_t p = *it;
      if (p == b) return true;
      if (p < 0 || p >= count || seen[static_cast<std::size_t>(p)]) continue;
      seen[static_cast<std::size_t>(p)] = true;
      stack.push_back(p);
    }
  }
  return false;
}

std::int32_t ItemTypeIndex::row_of(std::string_view code) const {
  const auto it = rows.find(std::string(code));
  return it == rows.end() ? -1 : it->second;
}

ItemTypeIndex build_item_type_index(const TextTable& item_types) {
  ItemTypeIndex index;
  for (std::size_t r = 0; r < item_types.row_count(); ++r) {
    const std::string_view code = item_types.get(r, "Code");
    if (!code.empty()) index.rows.try_emplace(std::string(code), static_cast<std::int32_t>(r));
  }
  index.parents.resize(item_types.row_count());
  for (std::size_t r = 0; r < item_types.row_count(); ++r) {
    for (const std::string_view col : {"Equiv1", "Equiv2"}) {
      const auto it = index.rows.find(std::string(item_types.get(r, col)));
      if (it != index.rows.end()) index.parents[r].push_back(it->second);
    }
  }
  return index;
}

std::vector<GfxToken> build_gfx_tokens(const TextTable& item_types, const TextTable& weapons,
                                       const TextTable& armor, const TextTable& misc) {
  static const std::array<std::int32_t, kTokenCount> slot_rows = make_slot_rows();
  const ItemTypeIndex index = build_item_type_index(item_types);
  std::vector<GfxToken> tokens(kTokenCount);
  tokens[1].name = "lit";
  tokens[2].name = "med";
  tokens[3].name = "hvy";
  // Which slots are meant for hand weapons and which for body armour, asked once.
  std::array<bool, kTokenCount> hand_slot{};
  std::array<bool, kTokenCount> body_slot{};
  for (std::size_t i = 0; i < kTokenCount; ++i) {
    hand_slot[i] = index.is_a(slot_rows[i], 45);
    body_slot[i] = index.is_a(slot_rows[i], 50);
  }
  std::int32_t next = 4;
  for (const TextTable* t : {&weapons, &armor, &misc}) {
    for (std::size_t r = 0; r < t->row_count(); ++r) {
      // Rows past the last token would only be cut off.
      if (next >= static_cast<std::int32_t>(kTokenCount)) return tokens;
      std::string_view name = t->get(r, "alternategfx");
      if (name.empty()) name = t->get(r, "code");
      if (name.empty()) continue;
      const std::int32_t type = index.row_of(t->get(r, "type"));
      const auto taken = [&] {
        for (std::int32_t i = 0; i < next; ++i) {
          if (tokens[static_cast<std::size_t>(i)].name == name) return true;
        }
        return false;
      };
      if (taken()) continue;
      const bool kept = (index.is_a(type, 45) || index.is_a(type, 3) || index.is_a(type, 51) ||
                         index.is_a(type, 37)) &&
                        !index.is_a(type, 75);
      if (!kept) continue;
      const bool hand = index.is_a(type, 45);
      const bool body = index.is_a(type, 50);
      std::int32_t i = next;
      while (i <= kLastSearchedSlot) {
        const auto slot = static_cast<std::size_t>(i);
        const bool busy =
            (hand && hand_slot[slot]) || (body && body_slot[slot]) || !tokens[slot].name.empty();
        if (!busy) break;
        ++i;
      }
      const std::int32_t at = i <= kLastSearchedSlot ? i : next;
      tokens[static_cast<std::size_t>(at)] = {
          std::string(name), weapon_class_index(t->get(r, "wclass")),
          weapon_class_index(t->get(r, "2handedwclass")), type, body};
      if (at == next) ++next;
    }
  }
  return tokens;
}

std::unordered_map<std::string, ItemLook> build_item_looks(const TextTable& weapons,
                                                           const TextTable& armor,
                                                           const TextTable& misc) {
  std::unordered_map<std::string, ItemLook> looks;
  for (const TextTable* t : {&weapons, &armor, &misc}) {
    const bool has_component = t->column("component").has_value();
    for (std::size_t r = 0; r < t->row_count(); ++r) {
      const auto get = [&](std::string_view col) { return t->get(r, col); };
      const std::string_view code = get("code");
      if (code.empty() || looks.contains(std::string(code))) continue;
      ItemLook look;
      look.gfx = cell_text(get("alternategfx").empty() ? code : get("alternategfx"));
      look.type = cell_text(get("type"));
      look.type2 = cell_text(get("type2"));
      const std::string_view component = get("component");
      look.component = has_component && !component.empty() ? cell_to_int(component) : 16;
      if (look.type == "circ") look.component = 16;
      look.transform = cell_to_int(get("Transform"));
      look.inv_trans = cell_to_int(get("InvTrans"));
      look.torso = int_or_minus_one(get("Torso"));
      look.legs = int_or_minus_one(get("Legs"));
      look.r_arm = int_or_minus_one(get("rArm"));
      look.l_arm = int_or_minus_one(get("lArm"));
      look.r_s_pad = int_or_minus_one(get("rSPad"));
      look.l_s_pad = int_or_minus_one(get("lSPad"));
      looks.emplace(std::string(code), std::move(look));
    }
  }
  return looks;
}

std::unordered_map<std::string, std::int32_t> build_gem_colors(const TextTable& item_types,
                                                               const TextTable& misc,
                                                               const TextTable& gems) {
  const ItemTypeIndex index = build_item_type_index(item_types);
  const std::int32_t gem = index.row_of("gem");
  std::unordered_map<std::string, std::string> misc_types;
  for (std::size_t r = 0; r < misc.row_count(); ++r)
    misc_types.try_emplace(cell_text(misc.get(r, "code")), cell_text(misc.get(r, "type")));
  std::unordered_map<std::string, std::int32_t> colors;
  for (std::size_t r = 0; r < gems.row_count(); ++r) {
    const std::string code = cell_text(gems.get(r, "code"));
    const auto type = misc_types.find(code);
    if (type == misc_types.end()) continue;
    const std::int32_t row = index.row_of(type->second);
    bool match = row == gem;
    if (!match && row >= 0) {
      for (const std::int32_t p : index.parents[static_cast<std::size_t>(row)]) {
        if (index.is_a(p, gem)) {
          match = true;
          break;
        }
      }
    }
    if (match) colors.try_emplace(code, cell_to_int(gems.get(r, "transform")));
  }
  return colors;
}

namespace internal {

void load_item_graphics(ItemLoad& load) {
  GameData& game = load.game;
  mpq::Stack& stack = load.stack;
  game.gfx_tokens = build_gfx_tokens(load.item_types, load.weapons, load.armor, load.misc);
  game.item_looks = build_item_looks(load.weapons, load.armor, load.misc);
  ColorTransforms& colors = game.color_transforms;
  colors.color_codes = read_table_column(stack, "Colors", "Code", false);
  colors.unique_chr = read_table_column(stack, "UniqueItems", "chrtransform", false);
  colors.set_chr = read_table_column(stack, "SetItems", "chrtransform", false);
  colors.prefix_colors = read_table_column(stack, "MagicPrefix", "transformcolor", true);
  colors.suffix_colors = read_table_column(stack, "MagicSuffix", "transformcolor", true);
  colors.automagic_colors = read_table_column(stack, "AutoMagic", "transformcolor", true);
  colors.gem_colors =
      build_gem_colors(load.item_types, load.misc, rules::read_excel_table(stack, "gems"));
  colors.unique_inv = read_table_column(stack, "UniqueItems", "invtransform", false);
  colors.set_inv = read_table_column(stack, "SetItems", "invtransform", false);
  for (std::size_t n = 0; n < kPaletteNames.size(); ++n) {
    const auto bytes =
        stack.read("data\\global\\items\\palette\\" + std::string(kPaletteNames[n]) + ".dat");
    if (bytes && bytes->size() >= kItemPaletteBytes)
      game.item_palette_shifts[n + 1].assign(
          bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(kItemPaletteBytes));
  }
  game.item_type_index = build_item_type_index(load.item_types);
}

}  // namespace internal
}  // namespace krv::game
