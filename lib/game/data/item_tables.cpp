#include "game/data/item_tables.hpp"

#include <algorithm>

#include "common/platform/text.hpp"

namespace krv::game {

namespace {

// Position of an exact match in the list, counted from `first`; `none` when absent.
template <std::size_t N>
std::int32_t position_in(const std::array<std::string_view, N>& list, std::string_view code,
                         std::int32_t first, std::int32_t none) {
  for (std::size_t i = 0; i < N; ++i) {
    if (list[i] == code) return static_cast<std::int32_t>(i) + first;
  }
  return none;
}

constexpr std::array<std::string_view, 10> kBodyLocations = {
    "head", "neck", "tors", "rarm", "larm", "rrin", "lrin", "belt", "feet", "glov"};
constexpr std::array<std::string_view, 13> kWeaponSpeedClasses = {
    "hth",  "1hss", "1hsl", "2hss", "2hsl", "1ht", "2ht",
    "club", "staf", "bow",  "xbow", "claw", "over"};

constexpr std::int32_t kMaxTypeDepth = 8;
constexpr std::int32_t kAutoClassStep = 3;
constexpr std::int32_t kAutoClassTop = 96;

}  // namespace

const BaseItem* ItemTables::find_base_item(std::string_view code) const {
  const auto it = base_items.find(std::string(code));
  return it == base_items.end() ? nullptr : &it->second;
}

std::int32_t body_location_index(std::string_view code) {
  return position_in(kBodyLocations, code, 1, 0);
}

std::int32_t weapon_speed_class_index(std::string_view code) {
  return position_in(kWeaponSpeedClasses, code, 1, 0);
}

std::string to_lower_copy(std::string_view text) { return krv::ascii_lower(text); }

std::int32_t class_code_index(std::string_view code) {
  return position_in(kClassCodes, code, 0, -1);
}

TreasureClassCell split_treasure_class_cell(std::string_view cell) {
  TreasureClassCell out;
  out.name.reserve(cell.size());
  for (const char c : cell) {
    if (c != '"') out.name.push_back(c);
  }
  const auto comma = out.name.find(',');
  if (comma != std::string::npos && out.name.rfind("gld,", 0) != 0) out.name.resize(comma);
  return out;
}

bool item_is_type(const ItemTables& items, std::string_view type, std::string_view wanted,
                  std::int32_t depth) {
  if (type.empty() || depth > kMaxTypeDepth) return false;
  if (type == wanted) return true;
  const auto it = items.item_types.find(std::string(type));
  if (it == items.item_types.end()) return false;
  return item_is_type(items, it->second.equiv1, wanted, depth + 1) ||
         item_is_type(items, it->second.equiv2, wanted, depth + 1);
}

void ItemTables::build_auto_treasure_classes(const std::vector<std::string>& type_codes,
                                             const std::vector<SpawnableBase>& bases) {
  // Per base: its weight and whether it is a potion; both are the same for every listed type.
  std::vector<std::int32_t> weights;
  std::vector<bool> potion;
  weights.reserve(bases.size());
  potion.reserve(bases.size());
  for (const SpawnableBase& base : bases) {
    const auto type = item_types.find(base.type);
    const std::int32_t rarity = type == item_types.end() ? 0 : type->second.rarity;
    weights.push_back(rarity > 0 ? rarity : 1);
    potion.push_back(item_is_type(*this, base.type, "tpot") ||
                     item_is_type(*this, base.type2, "tpot"));
  }
  for (const std::string& code : type_codes) {
    const auto type = item_types.find(code);
    if (type == item_types.end() || !type->second.treasure_class) continue;
    const bool is_potion_class = code == "tpot";
    // The bases of this type, in list order, found once for all level steps.
    std::vector<std::size_t> kinds;
    for (std::size_t i = 0; i < bases.size(); ++i) {
      if (!is_potion_class && potion[i]) continue;
      if (item_is_type(*this, bases[i].type, code) || item_is_type(*this, bases[i].type2, code))
        kinds.push_back(i);
    }
    for (std::int32_t top = kAutoClassStep; top <= kAutoClassTop; top += kAutoClassStep) {
      std::string name = code + std::to_string(top);
      if (treasure_classes.contains(name)) continue;
      TreasureClass tc;
      tc.picks = 1;
      tc.level = top - kAutoClassStep;
      for (const std::size_t i : kinds) {
        if (bases[i].level > top - kAutoClassStep && bases[i].level <= top)
          tc.entries.push_back({bases[i].code, weights[i]});
      }
      treasure_classes.emplace(std::move(name), std::move(tc));
    }
  }
}

}  // namespace krv::game
