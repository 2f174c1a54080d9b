// Grid search and placement, putting items away and equipping from the cursor or the backpack.
#include "game/items/inventory.hpp"

#include <algorithm>
#include <array>

#include "game/items/durability.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/item_types.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSnugScore = 255;
constexpr std::int32_t kCubePage = 4;
constexpr std::array<std::int32_t, 6> kDamageStats = {21, 22, 23, 24, 159, 160};

bool grid_usable(std::int32_t width, std::int32_t height) {
  return width > 0 && height > 0 && width <= kMaxGridSide && height <= kMaxGridSide;
}

// [ax, ax + aw) x [ay, ay + ah) meets [bx, bx + bw) x [by, by + bh); 64-bit so table sizes
// cannot overflow.
bool rectangles_overlap(std::int64_t ax, std::int64_t ay, std::int64_t aw, std::int64_t ah,
                        std::int64_t bx, std::int64_t by, std::int64_t bw, std::int64_t bh) {
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// A side cell: outside the grid counts as taken.
bool side_taken(const GridOccupancy& occupancy, std::int32_t width, std::int32_t height,
                std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return true;
  return grid_cell_taken(occupancy, width, static_cast<std::int32_t>(x),
                         static_cast<std::int32_t>(y));
}

std::vector<Item> backpack_items(std::span<const Item> inventory, std::int32_t skip = -1) {
  std::vector<Item> out;
  for (std::size_t i = 0; i < inventory.size(); ++i)
    if (static_cast<std::int32_t>(i) != skip && in_backpack(inventory[i]))
      out.push_back(inventory[i]);
  return out;
}

std::int32_t last_worn_index(std::span<const Item> inventory, std::int32_t location) {
  std::int32_t found = -1;
  for (std::size_t i = 0; i < inventory.size(); ++i)
    if (worn_in_slot(inventory[i], location)) found = static_cast<std::int32_t>(i);
  return found;
}

std::int32_t weapon_in_use_id(const ItemTables& items, std::span<const Item> inventory,
                              std::int32_t current) {
  const Item* weapon = active_weapon(items, inventory);
  return weapon != nullptr ? weapon->id : current;
}

// Adds as much of the item as fits to the stack; true when the item is used up.
bool fill_stack(const ItemTables& items, Item& stack, Item& item) {
  const std::int64_t room = std::int64_t{max_stack(items, stack)} - stack.quantity;
  const std::int64_t take = std::min<std::int64_t>(room, item.quantity);
  if (take <= 0) return false;
  stack.quantity = static_cast<std::int32_t>(stack.quantity + take);
  item.quantity = static_cast<std::int32_t>(item.quantity - take);
  if (item.quantity > 0) return false;
  if (has_durability(items, item)) stack.durability = std::min(stack.durability, item.durability);
  item.quantity = 0;
  return true;
}

}  // namespace

std::pair<std::int32_t, std::int32_t> backpack_spot_for(const ItemTables& items,
                                                        std::span<const Item> inventory,
                                                        const Item& item, std::int32_t width,
                                                        std::int32_t height, std::int32_t skip) {
  const auto [w, h] = item_size(items, item);
  return find_grid_spot(items, backpack_items(inventory, skip), width, height, w, h, true);
}

void place_in_backpack(Item& item, std::int32_t x, std::int32_t y) {
  item.storage = 0;
  item.body_slot = 0;
  item.page = 1;
  item.x = x;
  item.y = y;
}

void place_worn(Item& item, std::int32_t location) {
  item.storage = 1;
  item.body_slot = location;
  item.x = 0;
  item.y = 0;
  item.page = 0;
}

bool Item::same_stack_as(const Item& other) const {
  if (code != other.code || quality != other.quality || quality_row != other.quality_row ||
      ethereal != other.ethereal || !is_plain_quality(quality) || sockets != 0 ||
      other.sockets != 0)
    return false;
  return std::all_of(kDamageStats.begin(), kDamageStats.end(), [&](std::int32_t stat) {
    return stat_sum(stats, stat) == stat_sum(other.stats, stat);
  });
}

GridOccupancy grid_occupancy(const ItemTables& items, std::span<const Item> list,
                             std::int32_t grid_width, std::int32_t grid_height) {
  if (!grid_usable(grid_width, grid_height)) return {};
  GridOccupancy occupancy(
      static_cast<std::size_t>(grid_width) * static_cast<std::size_t>(grid_height), false);
  for (const Item& item : list) {
    const auto [w, h] = item_size(items, item);
    const std::int64_t x0 = std::max<std::int64_t>(item.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(item.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{item.x} + w, grid_width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{item.y} + h, grid_height);
    for (std::int64_t y = y0; y < y1; ++y)
      for (std::int64_t x = x0; x < x1; ++x)
        occupancy[static_cast<std::size_t>(x + y * grid_width)] = true;
  }
  return occupancy;
}

bool grid_cell_taken(const GridOccupancy& occupancy, std::int32_t grid_width, std::int32_t x,
                     std::int32_t y) {
  if (x < 0 || y < 0 || grid_width <= 0 || x >= grid_width) return true;
  const std::size_t cell = static_cast<std::size_t>(x) +
                           static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_width);
  return cell >= occupancy.size() || occupancy[cell];
}

bool grid_spot_free(const GridOccupancy& occupancy, std::int32_t grid_width,
                    std::int32_t grid_height, std::int32_t item_width, std::int32_t item_height,
                    std::int32_t x, std::int32_t y) {
  if (grid_cell_taken(occupancy, grid_width, x, y)) return false;
  if (item_width < 1 || item_height < 1) return false;
  if (std::int64_t{x} + item_width > grid_width || std::int64_t{y} + item_height > grid_height)
    return false;
  for (std::int32_t dy = 0; dy < item_height; ++dy)
    for (std::int32_t dx = 0; dx < item_width; ++dx)
      if (grid_cell_taken(occupancy, grid_width, x + dx, y + dy)) return false;
  return true;
}

std::int32_t contact_score(const GridOccupancy& occupancy, std::int32_t grid_width,
                           std::int32_t grid_height, std::int32_t x, std::int32_t y,
                           std::int32_t item_width, std::int32_t item_height) {
  if (x < 0 || y < 0 || item_width < 1 || item_height < 1 ||
      std::int64_t{x} + item_width > grid_width || std::int64_t{y} + item_height > grid_height)
    return 0;
  std::int32_t count = 0;
  for (std::int64_t r = y; r < std::int64_t{y} + item_height; ++r) {
    count += side_taken(occupancy, grid_width, grid_height, std::int64_t{x} - 1, r);
    count += side_taken(occupancy, grid_width, grid_height, std::int64_t{x} + item_width, r);
  }
  for (std::int64_t c = x; c < std::int64_t{x} + item_width; ++c) {
    count += side_taken(occupancy, grid_width, grid_height, c, std::int64_t{y} - 1);
    count += side_taken(occupancy, grid_width, grid_height, c, std::int64_t{y} + item_height);
  }
  return count >= 2 * (item_width + item_height) ? kSnugScore : count;
}

bool grid_spot_try(const GridOccupancy& occupancy, std::int32_t grid_width,
                   std::int32_t grid_height, std::int32_t item_width, std::int32_t item_height,
                   std::int32_t x, std::int32_t y, bool snug, std::int32_t& best_score,
                   std::pair<std::int32_t, std::int32_t>& spot) {
  if (!grid_spot_free(occupancy, grid_width, grid_height, item_width, item_height, x, y))
    return false;
  if (!snug) {
    spot = {x, y};
    return true;
  }
  const std::int32_t s =
      contact_score(occupancy, grid_width, grid_height, x, y, item_width, item_height);
  if (s <= best_score) return false;
  best_score = s;
  spot = {x, y};
  return s == kSnugScore;
}

std::pair<std::int32_t, std::int32_t> find_grid_spot(
    const ItemTables& items, std::span<const Item> list, std::int32_t grid_width,
    std::int32_t grid_height, std::int32_t item_width, std::int32_t item_height, bool best) {
  std::pair<std::int32_t, std::int32_t> spot{-1, -1};
  if (!grid_usable(grid_width, grid_height)) return spot;
  const GridOccupancy occupancy = grid_occupancy(items, list, grid_width, grid_height);
  std::int32_t best_score = 0;
  const auto visit = [&](std::int32_t x, std::int32_t y) {
    return grid_spot_try(occupancy, grid_width, grid_height, item_width, item_height, x, y, best,
                         best_score, spot);
  };
  if (item_height == 1) {
    // Height-1 items fill from the right; with best from the bottom up.
    for (std::int32_t x = grid_width - 1; x >= 0; --x)
      for (std::int32_t k = 0; k < grid_height; ++k)
        if (visit(x, best ? grid_height - 1 - k : k)) return spot;
  } else if (!best) {
    for (std::int32_t x = 0; x < grid_width; ++x)
      for (std::int32_t y = 0; y < grid_height; ++y)
        if (visit(x, y)) return spot;
  } else {
    for (std::int32_t y = 0; y < grid_height; ++y)
      for (std::int32_t x = 0; x < grid_width; ++x)
        if (visit(x, y)) return spot;
  }
  return spot;
}

void assign_item(std::optional<Item>& slot, const Item& item) { slot = item; }

bool put_in_belt(const ItemTables& items, std::vector<Item>& list, std::optional<Item>& cursor,
                 std::int32_t slot, std::int32_t slot_count) {
  if (!cursor.has_value() || slot < 0 || slot >= slot_count) return false;
  const BaseItem* base = items.find_base_item(cursor->code);
  if (base == nullptr) return false;
  const auto type = items.item_types.find(base->type);
  if (type == items.item_types.end()) return false;
  const ItemType& t = type->second;
  if (!t.beltable && !is_beltable_type(items, t.equiv1, 1) && !is_beltable_type(items, t.equiv2, 1))
    return false;
  Item taken = std::move(*cursor);
  cursor.reset();
  const auto old = std::find_if(list.begin(), list.end(),
                                [slot](const Item& item) { return in_belt_slot(item, slot); });
  if (old != list.end()) {
    cursor = std::move(*old);
    list.erase(old);
  }
  taken.storage = 2;
  taken.x = slot;
  taken.y = 0;
  list.push_back(std::move(taken));
  return true;
}

bool put_in_grid(const ItemTables& items, std::vector<Item>& list, std::optional<Item>& cursor,
                 std::int32_t page, std::int32_t grid_width, std::int32_t grid_height,
                 std::int32_t x, std::int32_t y) {
  if (!cursor.has_value() || (page == kCubePage && cursor->code == "box")) return false;
  const auto [w, h] = item_size(items, *cursor);
  if (x < 0 || y < 0 || std::int64_t{x} + w > grid_width || std::int64_t{y} + h > grid_height)
    return false;
  std::int32_t overlapped = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Item& other = list[i];
    if (other.storage != 0 || other.page != page) continue;
    const auto [ow, oh] = item_size(items, other);
    if (!rectangles_overlap(x, y, w, h, other.x, other.y, ow, oh)) continue;
    if (overlapped >= 0) return false;
    overlapped = static_cast<std::int32_t>(i);
  }
  Item taken = std::move(*cursor);
  cursor.reset();
  if (overlapped >= 0) {
    cursor = std::move(list[static_cast<std::size_t>(overlapped)]);
    list.erase(list.begin() + overlapped);
  }
  taken.storage = 0;
  taken.page = page;
  taken.x = x;
  taken.y = y;
  list.push_back(std::move(taken));
  return true;
}

std::int32_t put_in_inventory(const ItemTables& items, std::vector<Item>& inventory, Item& item,
                              std::int32_t grid_width, std::int32_t grid_height,
                              std::int32_t belt_slots, const Wearer* wearer,
                              std::int32_t level_requirement) {
  const std::string_view type = base_type_of(items, item.code);
  const bool scroll = item_is_type(items, type, "scro");
  const bool book = !scroll && item_is_type(items, type, "book");
  if (scroll || book) {
    const std::string_view target = scroll ? tome_code_for(item.code) : item.code;
    for (Item& tome : inventory) {
      if (target.empty()) break;
      if (!in_backpack(tome) || tome.code != target) continue;
      const std::int32_t limit = max_stack(items, tome);
      if (tome.quantity >= limit) continue;
      if (scroll) {
        ++tome.quantity;
        return kPutPlaced;
      }
      const std::int64_t total = std::int64_t{tome.quantity} + item.quantity;
      if (total > limit) {
        tome.quantity = limit;
        item.quantity = static_cast<std::int32_t>(total - limit);
        return kPutMergedWithRest;
      }
      tome.quantity = static_cast<std::int32_t>(total);
      item.quantity = 0;
      return kPutPlaced;
    }
  } else {
    const BaseItemStats* stats = find_base_stats(items, item.code);
    const ItemType* row = item_type_of(items, item);
    if (stats != nullptr && stats->stackable && row != nullptr && row->auto_stack) {
      const auto merge_into = [&](bool worn) {
        for (Item& stack : inventory) {
          if (worn ? stack.storage != 1 : !in_backpack(stack)) continue;
          if (!stack.same_stack_as(item) || stack.quantity >= max_stack(items, stack)) continue;
          if (fill_stack(items, stack, item)) return true;
        }
        return false;
      };
      if (!row->quiver.empty() && merge_into(true)) return kPutPlaced;
      if (merge_into(false)) return kPutPlaced;
    }
  }
  if (wearer != nullptr) {
    const std::int32_t l = choose_body_location(items, inventory, item, *wearer, level_requirement);
    if (l > 0) {
      Item worn = item;
      place_worn(worn, l);
      inventory.push_back(std::move(worn));
      pick_active_weapon(items, inventory, inventory.size() - 1);
      return kPutPlaced;
    }
  }
  const std::int32_t s = belt_slot_for(items, inventory, item, belt_slots);
  if (s >= 0) {
    Item belt = item;
    belt.storage = 2;
    belt.body_slot = 0;
    belt.x = s;
    belt.y = 0;
    belt.page = 0;
    inventory.push_back(std::move(belt));
    return kPutPlaced;
  }
  const auto [w, h] = item_size(items, item);
  const auto [x, y] =
      find_grid_spot(items, backpack_items(inventory), grid_width, grid_height, w, h, true);
  if (x < 0) return kPutNoRoom;
  Item stored = item;
  place_in_backpack(stored, x, y);
  inventory.push_back(std::move(stored));
  return kPutPlaced;
}

bool equip_cursor_item(const ItemTables& items, std::vector<Item>& inventory,
                       std::optional<Item>& cursor, std::int32_t location, const Wearer& wearer,
                       std::int32_t level_requirement, std::int32_t grid_width,
                       std::int32_t grid_height, std::int32_t& previous_weapon_id) {
  if (!cursor.has_value() || !can_equip_at(items, *cursor, location, wearer, level_requirement))
    return false;
  const std::int32_t stack = matching_hand_stack(items, inventory, *cursor, location);
  if (stack >= 0) {
    merge_stack(items, inventory[static_cast<std::size_t>(stack)], cursor);
    return true;
  }
  std::int32_t f = last_worn_index(inventory, location);
  std::int32_t g = -1;
  if (location == kBodyRightArm || location == kBodyLeftArm) {
    const std::int32_t other = find_worn_index(inventory, 9 - location);
    if (other >= 0 &&
        !hands_compatible(items, *cursor, inventory[static_cast<std::size_t>(other)], wearer))
      g = other;
  }
  if (f >= 0 && g >= 0) {
    const auto [x, y] = backpack_spot_for(items, inventory, inventory[static_cast<std::size_t>(g)],
                                          grid_width, grid_height);
    if (x < 0) return false;
    switch_weapon_hand(items, inventory, static_cast<std::size_t>(g));
    place_in_backpack(inventory[static_cast<std::size_t>(g)], x, y);
    switch_weapon_hand(items, inventory, static_cast<std::size_t>(f));
  } else {
    previous_weapon_id = weapon_in_use_id(items, inventory, previous_weapon_id);
    if (f < 0 && g >= 0) f = g;
    if (f >= 0) switch_weapon_hand(items, inventory, static_cast<std::size_t>(f));
  }
  Item taken = std::move(*cursor);
  cursor.reset();
  if (f >= 0) {
    cursor = std::move(inventory[static_cast<std::size_t>(f)]);
    inventory.erase(inventory.begin() + f);
  }
  place_worn(taken, location);
  inventory.push_back(std::move(taken));
  pick_active_weapon(items, inventory, inventory.size() - 1);
  return true;
}

bool equip_from_backpack(const ItemTables& items, std::vector<Item>& inventory,
                         const std::optional<Item>& cursor, std::int32_t item_id,
                         const Wearer& wearer, std::int32_t level_requirement,
                         std::int32_t grid_width, std::int32_t grid_height,
                         std::int32_t& previous_weapon_id) {
  const std::int32_t d =
      backpack_item_location(items, inventory, cursor, item_id, wearer, level_requirement);
  if (d < 0) return false;
  const std::int32_t target = static_cast<std::int32_t>(
      find_by_member(std::span<const Item>(inventory), &Item::id, item_id) - inventory.data());
  const std::int32_t i = last_worn_index(inventory, d);
  std::pair<std::int32_t, std::int32_t> spot{-1, -1};
  if (i >= 0) {
    spot = backpack_spot_for(items, inventory, inventory[static_cast<std::size_t>(i)], grid_width,
                             grid_height, target);
    if (spot.first < 0) return false;
  }
  previous_weapon_id = weapon_in_use_id(items, inventory, previous_weapon_id);
  if (i >= 0) place_in_backpack(inventory[static_cast<std::size_t>(i)], spot.first, spot.second);
  place_worn(inventory[static_cast<std::size_t>(target)], d);
  stamp_equip_order(inventory, static_cast<std::size_t>(target));
  return true;
}

std::int32_t matching_hand_stack(const ItemTables& items, std::span<const Item> inventory,
                                 const Item& item, std::int32_t hand_slot) {
  if (hand_slot != kBodyRightArm && hand_slot != kBodyLeftArm) return -1;
  const BaseItemStats* stats = find_base_stats(items, item.code);
  if (stats == nullptr || !stats->stackable) return -1;
  for (std::size_t i = 0; i < inventory.size(); ++i)
    if (worn_in_slot(inventory[i], hand_slot) && inventory[i].same_stack_as(item))
      return static_cast<std::int32_t>(i);
  return -1;
}

void merge_stack(const ItemTables& items, Item& target, std::optional<Item>& cursor) {
  if (!cursor.has_value()) return;
  const std::int32_t limit = max_stack(items, target);
  const std::int64_t total = std::int64_t{target.quantity} + cursor->quantity;
  if (total > limit) {
    target.quantity = limit;
    cursor->quantity = static_cast<std::int32_t>(total - limit);
    return;
  }
  if (has_durability(items, *cursor) && cursor->durability < target.durability)
    target.durability = cursor->durability;
  target.quantity = static_cast<std::int32_t>(total);
  cursor.reset();
}

bool is_tome_for(const ItemTables& items, std::string_view scroll_code, const Item& item) {
  const std::string_view tome = tome_code_for(scroll_code);
  if (tome.empty() || item.code != tome || item.storage != 0) return false;
  const BaseItemStats* stats = find_base_stats(items, item.code);
  return stats != nullptr && item.quantity < stats->maxstack;
}

bool take_item(std::vector<Item>& list, std::optional<Item>& cursor, std::int32_t index) {
  if (cursor.has_value() || index < 0 || static_cast<std::size_t>(index) >= list.size())
    return false;
  cursor = list[static_cast<std::size_t>(index)];
  list.erase(list.begin() + index);
  return true;
}

}  // namespace krv::game
