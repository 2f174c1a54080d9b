// Equipment rules: use, requirements, body locations, the weapon in use and the belt.
#include "game/items/equipment.hpp"

#include <algorithm>
#include <array>

#include "game/data/skill_values.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/inventory.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

namespace {

using internal::wrap_add;

constexpr std::int32_t kMaxClassDepth = 8;
constexpr std::int32_t kStatRequirementPercent = 91;
constexpr std::int32_t kEtherealRequirementDrop = -10;
constexpr std::int32_t kBarbarian = 4;
constexpr std::int32_t kAssassin = 6;

const ItemType* find_type(const ItemTables& items, std::string_view type) {
  const auto it = items.item_types.find(std::string(type));
  return it == items.item_types.end() ? nullptr : &it->second;
}

std::string_view type_code_of(const ItemTables& items, const Item& item) {
  const BaseItem* base = items.find_base_item(item.code);
  return base == nullptr ? std::string_view() : std::string_view(base->type);
}

bool is_kind_of(const ItemTables& items, const Item& item, std::string_view wanted) {
  return item_is_type(items, type_code_of(items, item), wanted);
}

// The other item's type shoots what the item's type is a kind of.
bool launcher_for(const ItemTables& items, const Item& launcher, const Item& ammo) {
  const ItemType* type = item_type_of(items, launcher);
  return type != nullptr && !type->shoots.empty() && is_kind_of(items, ammo, type->shoots);
}

// The requirement raised by p percent (mul_div's rounding) and moved by e, wrapping in 32 bits.
std::int32_t raised_requirement(std::int32_t base, std::int32_t percent, std::int32_t e) {
  std::int32_t r = wrap_add(base, e);
  if (percent != 0) r = wrap_add(r, rules::mul_div(base, percent, 100));
  return r;
}

// Rings sit beside rings; everything else goes by the hands rule.
bool fits_beside(const ItemTables& items, const Item& item, const Item& other,
                 const Wearer& wearer) {
  if (type_code_of(items, item) == "ring") return is_kind_of(items, other, "ring");
  return hands_compatible(items, item, other, wearer);
}

std::int32_t index_of(std::span<const Item> inventory, const Item* item) {
  if (item == nullptr) return -1;
  return static_cast<std::int32_t>(item - inventory.data());
}

std::int32_t first_with_id(std::span<const Item> inventory, std::int32_t id) {
  return index_of(inventory, find_by_member(inventory, &Item::id, id));
}

// The belt item of each slot; null where the slot is empty.
std::array<const Item*, kBeltSlotCount> index_belt(std::span<const Item> inventory) {
  std::array<const Item*, kBeltSlotCount> belt{};
  for (const Item& item : inventory) {
    if (item.storage == 2 && item.x >= 0 && item.x < kBeltSlotCount && belt[item.x] == nullptr)
      belt[static_cast<std::size_t>(item.x)] = &item;
  }
  return belt;
}

bool same_belt_column_kind(const Item& bottom, const Item& item) {
  if (bottom.code == item.code) return true;
  const std::int32_t kind = potion_kind(item.code);
  return kind >= 0 && kind == potion_kind(bottom.code);
}

}  // namespace

bool Item::in_hand() const { return storage == 1 && (body_slot == 4 || body_slot == 5); }

bool item_counts(const Item& item) { return item.counts(); }

std::string item_type_class(const ItemTables& items, std::string_view type, std::int32_t depth) {
  if (depth > kMaxClassDepth) return {};
  const ItemType* row = find_type(items, type);
  if (row == nullptr) return {};
  if (!row->class_code.empty()) return row->class_code;
  std::string c = item_type_class(items, row->equiv1, depth + 1);
  if (!c.empty()) return c;
  return item_type_class(items, row->equiv2, depth + 1);
}

bool meets_item_requirements(const BaseItem& base, const Item& item, std::int32_t strength,
                             std::int32_t dexterity, std::int32_t level,
                             std::int32_t level_requirement, const ItemTables* tables) {
  std::int32_t percent = stat_sum(item.stats, kStatRequirementPercent);
  if (tables != nullptr) {
    for (const Item& filler : item.socketed_items)
      percent = wrap_add(
          percent, stat_sum(socketed_item_stats(*tables, item, filler), kStatRequirementPercent));
  }
  const std::int32_t e = item.ethereal ? kEtherealRequirementDrop : 0;
  const std::int32_t need_strength = raised_requirement(base.reqstr, percent, e);
  const std::int32_t need_dexterity = raised_requirement(base.reqdex, percent, e);
  const std::int32_t need_level = level_requirement >= 0 ? level_requirement : base.levelreq;
  return strength >= 1 && strength >= need_strength && dexterity >= 1 &&
         dexterity >= need_dexterity && level >= need_level;
}

bool can_use(const ItemTables& items, const Item& item, const Wearer& wearer,
             std::int32_t level_requirement) {
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return false;
  const std::string c = item_type_class(items, base->type, 0);
  if (!c.empty()) {
    if (wearer.class_index < 0 || wearer.class_index > 6) return false;
    if (kClassCodes[static_cast<std::size_t>(wearer.class_index)] != c) return false;
  }
  return meets_item_requirements(*base, item, wearer.strength, wearer.dexterity, wearer.level,
                                 level_requirement, &items);
}

bool can_equip_at(const ItemTables& items, const Item& item, std::int32_t location,
                  const Wearer& wearer, std::int32_t level_requirement) {
  if (items.find_base_item(item.code) == nullptr || !item.identified || location <= 0) return false;
  const ItemType* type = item_type_of(items, item);
  if (type == nullptr || (type->body_loc1 != location && type->body_loc2 != location)) return false;
  return can_use(items, item, wearer, level_requirement);
}

std::int32_t choose_body_location(const ItemTables& items, std::span<const Item> inventory,
                                  const Item& item, const Wearer& wearer,
                                  std::int32_t level_requirement) {
  const BaseItem* base = items.find_base_item(item.code);
  const ItemType* type = item_type_of(items, item);
  if (base == nullptr || type == nullptr || !item.identified || !item_counts(item)) return -1;
  if (base->type == "tpot" || (type->body_loc1 == 0 && type->body_loc2 == 0)) return -1;
  if (!can_use(items, item, wearer, level_requirement)) return -1;
  if (!type->quiver.empty()) {
    const Item* right = find_worn(inventory, kBodyRightArm);
    if (right == nullptr || !launcher_for(items, *right, item)) {
      const Item* left = find_worn(inventory, kBodyLeftArm);
      if (left == nullptr || !launcher_for(items, *left, item)) return -1;
    }
  }
  const std::int32_t l1 = type->body_loc1;
  const std::int32_t l2 = type->body_loc2;
  const Item* w1 = find_worn(inventory, l1);
  const Item* w2 = find_worn(inventory, l2);
  if (l1 == l2) return w1 == nullptr ? l1 : -1;
  if (w1 != nullptr) return w2 == nullptr && fits_beside(items, item, *w1, wearer) ? l2 : -1;
  return w2 == nullptr || fits_beside(items, item, *w2, wearer) ? l1 : -1;
}

std::int32_t backpack_item_location(const ItemTables& items, std::span<const Item> inventory,
                                    const std::optional<Item>& cursor, std::int32_t item_id,
                                    const Wearer& wearer, std::int32_t level_requirement) {
  if (cursor.has_value()) return -1;
  const std::int32_t i = first_with_id(inventory, item_id);
  if (i < 0) return -1;
  const Item& item = inventory[static_cast<std::size_t>(i)];
  if (!in_backpack(item)) return -1;
  const ItemType* type = item_type_of(items, item);
  if (type == nullptr) return -1;
  const std::int32_t l1 = type->body_loc1;
  const std::int32_t l2 = type->body_loc2;
  if (l1 != 0 && l2 != 0 && l1 != l2) return -1;
  const std::int32_t d = l1 != 0 ? l1 : l2;
  switch (d) {
    case kBodyHead:
    case kBodyNeck:
    case kBodyTorso:
    case kBodyFeet:
    case kBodyGloves:
      return can_equip_at(items, item, d, wearer, level_requirement) ? d : -1;
    default:
      return -1;
  }
}

bool needs_both_hands(const ItemTables& items, const Item& item, const Wearer& wearer) {
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr || !base->two_handed) return false;
  return !(wearer.class_index == kBarbarian && base->one_or_two_handed);
}

bool hands_compatible(const ItemTables& items, const Item& item, const Item& other,
                      const Wearer& wearer) {
  if (items.find_base_item(item.code) == nullptr || items.find_base_item(other.code) == nullptr)
    return false;
  if (launcher_for(items, item, other) || launcher_for(items, other, item)) return true;
  const ItemType* a = item_type_of(items, item);
  const ItemType* b = item_type_of(items, other);
  if ((a != nullptr && !a->quiver.empty()) || (b != nullptr && !b->quiver.empty())) return false;
  if (needs_both_hands(items, item, wearer) || needs_both_hands(items, other, wearer)) return false;
  const bool weapon_a = is_weapon(items, item);
  const bool weapon_b = is_weapon(items, other);
  if (!(weapon_a && weapon_b)) return weapon_a || weapon_b;
  if (wearer.class_index == kBarbarian) return true;
  if (wearer.class_index == kAssassin)
    return is_kind_of(items, item, "h2h") && is_kind_of(items, other, "h2h");
  return false;
}

std::int32_t other_hand_two_handed_id(const ItemTables& items, std::span<const Item> inventory,
                                      std::int32_t hand_slot) {
  if (hand_slot != kBodyRightArm && hand_slot != kBodyLeftArm) return -1;
  for (const Item& item : inventory) {
    if (!worn_in_slot(item, 9 - hand_slot)) continue;
    const BaseItem* base = items.find_base_item(item.code);
    if (base != nullptr && base->two_handed) return item.id;
  }
  return -1;
}

std::int32_t partner_body_slot(std::int32_t slot) {
  switch (slot) {
    case 4:
      return 5;
    case 5:
      return 4;
    case 6:
      return 7;
    case 7:
      return 6;
    case 11:
      return 12;
    case 12:
      return 11;
    default:
      return 0;
  }
}

std::int32_t paired_slot_choice(std::int32_t slot, bool pair, bool refuse) {
  if (!pair) return slot;
  if (refuse) return -1;
  return partner_body_slot(slot);
}

bool is_weapon(const ItemTables& items, const Item& item) { return is_weapon_type(items, item); }

void select_weapon(std::vector<Item>& inventory, std::size_t index) {
  for (Item& item : inventory) item.in_use = false;
  if (index < inventory.size()) inventory[index].in_use = true;
}

const Item* active_weapon(const ItemTables& items, std::span<const Item> inventory) {
  for (const std::int32_t slot : {kBodyLeftArm, kBodyRightArm}) {
    const Item* item = find_worn(inventory, slot);
    if (item != nullptr && item->in_use && is_weapon(items, *item)) return item;
  }
  return nullptr;
}

void pick_active_weapon(const ItemTables& items, std::vector<Item>& inventory, std::size_t index) {
  if (index >= inventory.size()) return;
  if (inventory[index].storage == 1) stamp_equip_order(inventory, index);
  Item& item = inventory[index];
  if (!item.in_hand() || !is_weapon(items, item)) return;
  item.in_use = false;
  if (!item_counts(item)) return;
  const Item* other = active_weapon(items, inventory);
  if (other != nullptr && !is_kind_of(items, *other, "tpot")) return;
  select_weapon(inventory, index);
}

void switch_weapon_hand(const ItemTables& items, std::vector<Item>& inventory, std::size_t index) {
  if (index >= inventory.size()) return;
  Item& item = inventory[index];
  if (!item.in_hand() || !is_weapon(items, item)) return;
  item.in_use = false;
  const std::int32_t other = find_worn_index(inventory, 9 - item.body_slot);
  if (other >= 0 && item_counts(inventory[static_cast<std::size_t>(other)]))
    select_weapon(inventory, static_cast<std::size_t>(other));
}

std::int32_t active_weapon_index(const ItemTables& items, std::span<const Item> inventory,
                                 bool& found) {
  found = false;
  for (const std::int32_t slot : {kBodyRightArm, kBodyLeftArm}) {
    const std::int32_t i = find_worn_index(inventory, slot);
    if (i < 0) continue;
    const Item& item = inventory[static_cast<std::size_t>(i)];
    if (!item_counts(item) || !is_weapon(items, item)) continue;
    if (&item != active_weapon(items, inventory)) return find_worn_index(inventory, 9 - slot);
    found = true;
    return i;
  }
  return -1;
}

std::int32_t repick_weapons(const ItemTables& items, std::vector<Item>& inventory) {
  for (Item& item : inventory) item.in_use = false;
  std::int32_t remembered = -1;
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    const Item& item = inventory[i];
    if (item.storage == 1 && item.body_slot != 11 && item.body_slot != 12) {
      const std::int32_t in_use = index_of(inventory, active_weapon(items, inventory));
      if (in_use >= 0) remembered = in_use;
    }
    pick_active_weapon(items, inventory, i);
  }
  return remembered;
}

bool is_active_charm(const ItemTables& items, const Item& item) {
  return in_backpack(item) && item_counts(item) && items.find_base_item(item.code) != nullptr &&
         is_kind_of(items, item, "char");
}

bool is_beltable(const ItemTables& items, const Item& item) {
  const ItemType* type = item_type_of(items, item);
  return type != nullptr && type->beltable;
}

std::int32_t belt_slot_for(const ItemTables& items, std::span<const Item> inventory,
                           const Item& item, std::int32_t belt_slots) {
  if (!is_beltable(items, item) || item_size(items, item) != std::pair{1, 1}) return -1;
  const BaseItemStats* stats = find_base_stats(items, item.code);
  const bool autobelt = stats != nullptr && stats->autobelt;
  const auto belt = index_belt(inventory);
  for (std::int32_t i = 0; i < 4 && i < belt_slots; ++i) {
    const Item* bottom = belt[static_cast<std::size_t>(i)];
    if (bottom == nullptr || !same_belt_column_kind(*bottom, item)) continue;
    for (std::int32_t s = i; s < kBeltSlotCount && s < belt_slots; s += 4)
      if (belt[static_cast<std::size_t>(s)] == nullptr) return s;
  }
  if (!autobelt) return -1;
  for (std::int32_t s = 0; s < 4; ++s)
    if (belt[static_cast<std::size_t>(s)] == nullptr) return s;
  return -1;
}

bool move_to_belt(const ItemTables& items, std::vector<Item>& inventory, std::int32_t item_id,
                  std::int32_t belt_slots) {
  const std::int32_t i = first_with_id(inventory, item_id);
  if (i < 0) return false;
  Item& item = inventory[static_cast<std::size_t>(i)];
  if (!in_backpack(item)) return false;
  const std::int32_t s = belt_slot_for(items, inventory, item, belt_slots);
  if (s < 0) return false;
  item.storage = 2;
  item.body_slot = 0;
  item.x = s;
  item.y = 0;
  item.page = 0;
  return true;
}

std::string use_up_item(std::span<const std::string> usable_codes, std::vector<Item>& inventory,
                        std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= inventory.size()) return {};
  const Item& item = inventory[static_cast<std::size_t>(index)];
  if (!code_in_list(item.code, usable_codes) || item.storage == 1) return {};
  std::string code = item.code;
  const bool in_belt = item.storage == 2;
  const std::int32_t s = item.x;
  inventory.erase(inventory.begin() + index);
  if (!in_belt) return code;
  // The items above the used one slide down one row.
  for (std::int64_t t = std::int64_t{s} + 4; t <= std::int64_t{s} + 12 && t < kBeltSlotCount;
       t += 4) {
    if (t < 0) continue;
    for (Item& above : inventory)
      if (above.storage == 2 && above.x == t) above.x = static_cast<std::int32_t>(t - 4);
  }
  return code;
}

std::string use_belt_item(std::span<const std::string> usable_codes, std::vector<Item>& inventory,
                          std::int32_t slot) {
  for (std::size_t i = 0; i < inventory.size(); ++i)
    if (in_belt_slot(inventory[i], slot))
      return use_up_item(usable_codes, inventory, static_cast<std::int32_t>(i));
  return {};
}

std::string use_item_by_id(std::span<const std::string> usable_codes, std::vector<Item>& inventory,
                           std::int32_t item_id) {
  const std::int32_t i = first_with_id(inventory, item_id);
  return i < 0 ? std::string() : use_up_item(usable_codes, inventory, i);
}

std::vector<Item> empty_belt_from(const ItemTables& items, std::vector<Item>& inventory,
                                  std::int32_t first_slot, std::int32_t grid_width,
                                  std::int32_t grid_height) {
  std::vector<Item> left;
  for (std::int32_t s = std::max(first_slot, 0); s < kBeltSlotCount; ++s) {
    const auto it = std::find_if(inventory.begin(), inventory.end(),
                                 [s](const Item& item) { return in_belt_slot(item, s); });
    if (it == inventory.end()) continue;
    std::optional<Item> cursor(std::move(*it));
    inventory.erase(it);
    std::vector<Item> backpack;
    for (const Item& item : inventory)
      if (in_backpack(item)) backpack.push_back(item);
    const auto [w, h] = item_size(items, *cursor);
    const auto [x, y] = find_grid_spot(items, backpack, grid_width, grid_height, w, h, true);
    if (x < 0 || !put_in_grid(items, inventory, cursor, 1, grid_width, grid_height, x, y))
      left.push_back(std::move(*cursor));
  }
  return left;
}

}  // namespace krv::game
