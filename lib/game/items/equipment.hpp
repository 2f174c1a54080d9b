// Who can use or wear an item, the body location and hand it takes, the weapon in use and the
// belt: filling it, using its items up and emptying it into the backpack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/items/item.hpp"
#include "game/items/item_queries.hpp"

namespace krv::game {

// The values an item's use is checked against; `extra` is never read by these rules.
struct Wearer {
  std::int32_t class_index = 0;
  std::int32_t strength = 0;
  std::int32_t dexterity = 0;
  std::int32_t level = 0;
  std::int32_t extra = 0;

  bool operator==(const Wearer&) const = default;
};

// Body locations; the hands are 4 and 5, the other hand of s is 9 - s.
inline constexpr std::int32_t kBodyHead = 1;
inline constexpr std::int32_t kBodyNeck = 2;
inline constexpr std::int32_t kBodyTorso = 3;
inline constexpr std::int32_t kBodyRightArm = 4;
inline constexpr std::int32_t kBodyLeftArm = 5;
inline constexpr std::int32_t kBodyRightRing = 6;
inline constexpr std::int32_t kBodyLeftRing = 7;
inline constexpr std::int32_t kBodyBelt = 8;
inline constexpr std::int32_t kBodyFeet = 9;
inline constexpr std::int32_t kBodyGloves = 10;

inline constexpr std::int32_t kBeltSlotCount = 16;

// Item::counts as a free function for the equipment code.
bool item_counts(const Item& item);

// The "Class" of the type or of the first Equiv ancestor that has one; empty past depth 8 or for
// an unknown type.
std::string item_type_class(const ItemTables& items, std::string_view type, std::int32_t depth);

// The strength, dexterity and level requirements of the base, raised by stat 91 (own and, with
// tables, socketed), lowered by 10 for an ethereal item; a level requirement below 0 takes the
// base's levelreq. Strength or dexterity below 1 fails.
bool meets_item_requirements(const BaseItem& base, const Item& item, std::int32_t strength,
                             std::int32_t dexterity, std::int32_t level,
                             std::int32_t level_requirement, const ItemTables* tables);

// The type's class restriction, then meets_item_requirements; false without a base item.
bool can_use(const ItemTables& items, const Item& item, const Wearer& wearer,
             std::int32_t level_requirement);

// An identified item whose type has the location and that the wearer can use.
bool can_equip_at(const ItemTables& items, const Item& item, std::int32_t location,
                  const Wearer& wearer, std::int32_t level_requirement);

// Where the item would be worn now: 1 to 10, -1 when nowhere.
std::int32_t choose_body_location(const ItemTables& items, std::span<const Item> inventory,
                                  const Item& item, const Wearer& wearer,
                                  std::int32_t level_requirement);

// The location a backpack item would be worn at with a click (head, neck, torso, feet, gloves
// only); -1 when it cannot be, or while the cursor holds an item.
std::int32_t backpack_item_location(const ItemTables& items, std::span<const Item> inventory,
                                    const std::optional<Item>& cursor, std::int32_t item_id,
                                    const Wearer& wearer, std::int32_t level_requirement);

// A two-handed base, unless the wearer is class 4 and the base is also one-handed.
bool needs_both_hands(const ItemTables& items, const Item& item, const Wearer& wearer);

// Whether the two can be held in the two hands together.
bool hands_compatible(const ItemTables& items, const Item& item, const Item& other,
                      const Wearer& wearer);

// The id of a two-handed item worn in the other hand of a hand slot; -1 when none.
std::int32_t other_hand_two_handed_id(const ItemTables& items, std::span<const Item> inventory,
                                      std::int32_t hand_slot);

// 4 and 5, 6 and 7, 11 and 12 are partners; 0 for any other slot.
std::int32_t partner_body_slot(std::int32_t slot);
// The slot without pair, -1 when refused, else its partner.
std::int32_t paired_slot_choice(std::int32_t slot, bool pair, bool refuse);

// The first item worn in the slot; -1 when none (find_worn_index under the name the equipment
// rules use).
inline std::int32_t find_worn_item(std::span<const Item> inventory, std::int32_t slot) {
  return find_worn_index(inventory, slot);
}

// A base item whose type is a kind of "weap".
bool is_weapon(const ItemTables& items, const Item& item);

// Marks the item at index as the only one in use.
void select_weapon(std::vector<Item>& inventory, std::size_t index);

// After an item was put somewhere: a worn item gets the next equip stamp; a weapon put in a hand
// becomes the one in use unless another weapon (other than a throwing potion) already is.
void pick_active_weapon(const ItemTables& items, std::vector<Item>& inventory, std::size_t index);

// A hand weapon leaving use hands it to the item in the other hand when that counts.
void switch_weapon_hand(const ItemTables& items, std::vector<Item>& inventory, std::size_t index);

// The weapon in use in hand 5, else hand 4; null when none.
const Item* active_weapon(const ItemTables& items, std::span<const Item> inventory);

// The index of the first usable hand weapon (hand 4, then 5) when it is the one in use (found
// set), else the index of the item in its other hand; -1 when no hand qualifies.
std::int32_t active_weapon_index(const ItemTables& items, std::span<const Item> inventory,
                                 bool& found);

// Clears every in-use mark and picks again item by item; the index of the weapon in use before
// the last worn item outside slots 11 and 12 was picked, -1 when none.
std::int32_t repick_weapons(const ItemTables& items, std::vector<Item>& inventory);

// A usable charm ("char" type) in the backpack.
bool is_active_charm(const ItemTables& items, const Item& item);

// The item type's Beltable flag; false without a base item or type.
bool is_beltable(const ItemTables& items, const Item& item);

// The belt slot a 1 x 1 beltable item goes to: the first free slot of a column whose bottom holds
// the same code or potion group, else (autobelt only) the first free bottom slot; -1 when none.
std::int32_t belt_slot_for(const ItemTables& items, std::span<const Item> inventory,
                           const Item& item, std::int32_t belt_slots);

// Moves the backpack item of that id into the belt; false when it has no belt slot.
bool move_to_belt(const ItemTables& items, std::vector<Item>& inventory, std::int32_t item_id,
                  std::int32_t belt_slots);

// Removes a usable item that is not worn and returns its code; the belt items above a used belt
// slot move down one row. An empty code when the index is outside or the item is not usable.
std::string use_up_item(std::span<const std::string> usable_codes, std::vector<Item>& inventory,
                        std::int32_t index);
// use_up_item of the belt item in the slot; empty when none.
std::string use_belt_item(std::span<const std::string> usable_codes, std::vector<Item>& inventory,
                          std::int32_t slot);
// use_up_item of the first item with the id; empty when none.
std::string use_item_by_id(std::span<const std::string> usable_codes, std::vector<Item>& inventory,
                           std::int32_t item_id);

// Moves the belt items of slots first_slot to 15 into the backpack; those without room are
// returned instead.
std::vector<Item> empty_belt_from(const ItemTables& items, std::vector<Item>& inventory,
                                  std::int32_t first_slot, std::int32_t grid_width,
                                  std::int32_t grid_height);

}  // namespace krv::game
