// The equipment slot a mercenary class gives an item, and a hero's worn weapons with the choice
// of the striking hand.
#include "game/items/merc_items.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "game/items/equipment.hpp"

namespace krv::game {

namespace {

std::int32_t class_slot(std::int32_t monster_class, std::string_view type, bool two_handed) {
  switch (monster_class) {
    case 271:
      return type == "bow" ? 4 : 0;
    case 338:
      return type == "spea" || type == "pole" ? 4 : 0;
    case 359:
      if (type == "shie") return 5;
      return type == "swor" && !two_handed ? 4 : 0;
    case 560:
      if (type == "phlm") return 1;
      return type == "axe" && !two_handed ? 4 : 0;
    case 561:
      if (type == "phlm") return 1;
      return type == "swor" ? 4 : 0;
    default:
      return 0;
  }
}

bool one_handed_class(std::int32_t n) { return n == 2 || n == 3 || n == 12; }

}  // namespace

std::int32_t merc_item_slot(const ItemTables& items, const Item& item, std::int32_t monster_class,
                            std::int32_t strength, std::int32_t dexterity, std::int32_t level) {
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr || !item.identified) return 0;
  if (item.max_durability > 0 && item.durability == 0) return 0;
  std::int32_t slot = 0;
  if (base->type == "helm") {
    slot = 1;
  } else if (base->type == "tors") {
    slot = 3;
  } else {
    slot = class_slot(monster_class, base->type, base->two_handed);
  }
  if (slot == 0) return 0;
  return meets_item_requirements(*base, item, strength, dexterity, level, -1, &items) ? slot : 0;
}

std::int32_t weapon_class_number(std::string_view code) {
  constexpr std::array<std::pair<std::string_view, std::int32_t>, 8> kNumbers = {{{"bow", 1},
                                                                                  {"1hs", 2},
                                                                                  {"1ht", 3},
                                                                                  {"stf", 4},
                                                                                  {"2hs", 5},
                                                                                  {"2ht", 6},
                                                                                  {"xbw", 7},
                                                                                  {"ht1", 12}}};
  for (const auto& [name, number] : kNumbers) {
    if (name == code) return number;
  }
  return 0;
}

std::vector<WornWeapon> worn_weapons(const ItemTables& items, std::span<const Item> inventory) {
  std::vector<WornWeapon> out;
  const Item* in_use = active_weapon(items, inventory);
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    const Item& item = inventory[i];
    if (item.storage != 1 || item.body_slot < 1 || item.body_slot > 10) continue;
    WornWeapon e;
    e.body_slot = item.body_slot;
    const auto stats = items.base_item_stats.find(item.code);
    const BaseItemStats* row = stats == items.base_item_stats.end() ? nullptr : &stats->second;
    if (row != nullptr) {
      e.class_number = weapon_class_number(row->wclass);
      e.hand = row->component;
    }
    // The base row's type decides; an item without one falls back to its stats row's.
    std::string_view type;
    if (const BaseItem* base = items.find_base_item(item.code)) {
      type = base->type;
    } else if (row != nullptr) {
      type = row->type2;
    }
    e.melee = item_is_type(items, type, "mele") ? 1 : 0;
    e.weapon = item_is_type(items, type, "weap") ? 1 : 0;
    e.usable = (item.flags & (kItemBroken | kItemUnusable)) == 0 ? 1 : 0;
    e.active = &item == in_use ? 1 : 0;
    e.item_index = static_cast<std::uint32_t>(i);
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(), [](const WornWeapon& a, const WornWeapon& b) {
    return a.body_slot < b.body_slot;
  });
  return out;
}

const WornWeapon* find_hand_entry(std::span<const WornWeapon> entries, std::int32_t hand) {
  for (const WornWeapon& e : entries) {
    const bool matches =
        one_handed_class(e.class_number) ? (e.active != 0 ? hand == 5 : hand == 6) : e.hand == hand;
    if (matches) return &e;
  }
  return nullptr;
}

const WornWeapon* pick_strike_entry(std::span<const WornWeapon> entries, bool alternate,
                                    bool prefer_second) {
  const auto ready = [](const WornWeapon* e) {
    return e != nullptr && e->weapon != 0 && e->usable != 0;
  };
  const auto first_in = [&](std::int32_t slot) -> const WornWeapon* {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [slot](const WornWeapon& e) { return e.body_slot == slot; });
    return it == entries.end() ? nullptr : &*it;
  };
  const WornWeapon* result = first_in(4);
  if (!ready(result)) result = ready(first_in(5)) ? first_in(5) : nullptr;
  if (!alternate) return result;
  const WornWeapon* a = find_hand_entry(entries, 5);
  const WornWeapon* b = find_hand_entry(entries, 6);
  const bool b_weapon = b != nullptr && b->weapon != 0;
  if (a == nullptr || a->weapon == 0 || (b_weapon && prefer_second)) {
    if (b == nullptr) return result;
    a = b;
  }
  return ready(a) ? a : result;
}

bool has_both_hand_entries(std::span<const WornWeapon> entries) {
  const WornWeapon* second = find_hand_entry(entries, 6);
  const WornWeapon* first = find_hand_entry(entries, 5);
  return second != nullptr && first != nullptr && second->melee != 0 && first->melee != 0;
}

}  // namespace krv::game
