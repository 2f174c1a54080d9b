// Grid cells and the search for a free spot, putting the cursor item into a grid or the belt,
// putting a picked-up item away and moving items between the cursor and the body.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/items/equipment.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// Grids wider or taller than this have no room.
inline constexpr std::int32_t kMaxGridSide = 255;

// Cell (x, y) of a width x height grid is element x + y * width.
using GridOccupancy = std::vector<bool>;

// The occupancy of the grid from the items' rectangles (cells outside it are dropped); empty for
// a grid without cells or beyond kMaxGridSide.
GridOccupancy grid_occupancy(const ItemTables& items, std::span<const Item> list,
                             std::int32_t grid_width, std::int32_t grid_height);

// True for a taken cell and for any cell outside the occupancy.
bool grid_cell_taken(const GridOccupancy& occupancy, std::int32_t grid_width, std::int32_t x,
                     std::int32_t y);

// The w x h rectangle at (x, y) lies in the grid on free cells.
bool grid_spot_free(const GridOccupancy& occupancy, std::int32_t grid_width,
                    std::int32_t grid_height, std::int32_t item_width, std::int32_t item_height,
                    std::int32_t x, std::int32_t y);

// How many cells along the rectangle's four sides are taken (outside the grid counts as taken);
// 255 when all 2 x (w + h) are. 0 for a rectangle that does not lie in the grid.
std::int32_t contact_score(const GridOccupancy& occupancy, std::int32_t grid_width,
                           std::int32_t grid_height, std::int32_t x, std::int32_t y,
                           std::int32_t item_width, std::int32_t item_height);

// contact_score under the name the cursor placement uses, with its argument order.
inline std::int32_t grid_spot_snugness(const GridOccupancy& occupancy, std::int32_t grid_width,
                                       std::int32_t grid_height, std::int32_t item_width,
                                       std::int32_t item_height, std::int32_t x, std::int32_t y) {
  return contact_score(occupancy, grid_width, grid_height, x, y, item_width, item_height);
}

// One step of the spot search: a free spot is stored at once without snug; with snug only when
// it scores above best_score (which it then becomes). True to stop: a plain find, or a score 255.
bool grid_spot_try(const GridOccupancy& occupancy, std::int32_t grid_width,
                   std::int32_t grid_height, std::int32_t item_width, std::int32_t item_height,
                   std::int32_t x, std::int32_t y, bool snug, std::int32_t& best_score,
                   std::pair<std::int32_t, std::int32_t>& spot);

// A free spot for a w x h item among the items: the first in scan order, or with best the first
// of the highest contact score above 0; (-1, -1) when there is none.
std::pair<std::int32_t, std::int32_t> find_grid_spot(
    const ItemTables& items, std::span<const Item> list, std::int32_t grid_width,
    std::int32_t grid_height, std::int32_t item_width, std::int32_t item_height, bool best);

// The best backpack spot for the item (find_grid_spot with best over the backpack items), the
// listed index not counting as an obstacle; (-1, -1) when none.
std::pair<std::int32_t, std::int32_t> backpack_spot_for(const ItemTables& items,
                                                        std::span<const Item> inventory,
                                                        const Item& item, std::int32_t width,
                                                        std::int32_t height,
                                                        std::int32_t skip = -1);
// Moves the item into the backpack grid at (x, y), or onto the body at the location.
void place_in_backpack(Item& item, std::int32_t x, std::int32_t y);
void place_worn(Item& item, std::int32_t location);

// Assigns into the slot, or constructs the item there when it is empty.
void assign_item(std::optional<Item>& slot, const Item& item);

// Puts the cursor item into a belt slot, swapping it with the item there; false when the slot is
// outside the belt or the item is not beltable (nothing changes).
bool put_in_belt(const ItemTables& items, std::vector<Item>& list, std::optional<Item>& cursor,
                 std::int32_t slot, std::int32_t slot_count);

// Puts the cursor item on a grid page at (x, y), swapping it with the one item it overlaps;
// false when it does not fit there or overlaps two or more (nothing changes).
bool put_in_grid(const ItemTables& items, std::vector<Item>& list, std::optional<Item>& cursor,
                 std::int32_t page, std::int32_t grid_width, std::int32_t grid_height,
                 std::int32_t x, std::int32_t y);

// Results of put_in_inventory.
inline constexpr std::int32_t kPutPlaced = 0;
inline constexpr std::int32_t kPutMergedWithRest = 1;
inline constexpr std::int32_t kPutNoRoom = 2;

// Puts a picked-up item away: into a tome or a book stack, onto matching stacks (worn first for
// ammunition), on the body (with a wearer), into the belt, else into the backpack. What merges
// leaves the item's quantity lowered, also when the rest then finds no room (2).
std::int32_t put_in_inventory(const ItemTables& items, std::vector<Item>& inventory, Item& item,
                              std::int32_t grid_width, std::int32_t grid_height,
                              std::int32_t belt_slots, const Wearer* wearer,
                              std::int32_t level_requirement);

// Equips the cursor item at the location; the item worn there goes to the cursor and a hand item
// that cannot stay beside it to the backpack. The id of the weapon in use before goes to
// previous_weapon_id. False (nothing changes) when it cannot be worn there or the other hand's
// item finds no room.
bool equip_cursor_item(const ItemTables& items, std::vector<Item>& inventory,
                       std::optional<Item>& cursor, std::int32_t location, const Wearer& wearer,
                       std::int32_t level_requirement, std::int32_t grid_width,
                       std::int32_t grid_height, std::int32_t& previous_weapon_id);

// Equips a backpack item with a click, swapping the item worn there into the backpack.
bool equip_from_backpack(const ItemTables& items, std::vector<Item>& inventory,
                         const std::optional<Item>& cursor, std::int32_t item_id,
                         const Wearer& wearer, std::int32_t level_requirement,
                         std::int32_t grid_width, std::int32_t grid_height,
                         std::int32_t& previous_weapon_id);

// The index of a stack worn in the hand slot that the stackable item would join; -1 when none.
std::int32_t matching_hand_stack(const ItemTables& items, std::span<const Item> inventory,
                                 const Item& item, std::int32_t hand_slot);

// Adds the cursor item's quantity to the target up to its stack limit; a cursor item used up
// leaves the cursor empty.
void merge_stack(const ItemTables& items, Item& target, std::optional<Item>& cursor);

// A grid tome of the scroll's kind with room for one more.
bool is_tome_for(const ItemTables& items, std::string_view scroll_code, const Item& item);

// Moves the list's item at index onto an empty cursor.
bool take_item(std::vector<Item>& list, std::optional<Item>& cursor, std::int32_t index);

}  // namespace krv::game
