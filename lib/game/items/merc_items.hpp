// The equipment slot a mercenary class gives an item, and a hero's worn weapons with the choice
// of the striking hand.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// The slot a mercenary of the class wears the item in: 1 head, 3 torso, 4 weapon, 5 shield; 0
// when it cannot wear it (no base row, not identified, broken durability, requirements unmet).
std::int32_t merc_item_slot(const ItemTables& items, const Item& item, std::int32_t monster_class,
                            std::int32_t strength, std::int32_t dexterity, std::int32_t level);

// One worn item as the weapon choice sees it.
struct WornWeapon {
  std::int32_t body_slot = 0;
  std::int32_t class_number = 0;  // weapon_class_number of its weapon class
  std::int32_t hand = 16;         // its component slot; 16 without a stats row
  std::uint8_t melee = 0;
  std::uint8_t weapon = 0;
  std::uint8_t usable = 0;  // neither broken nor switched off
  std::uint8_t active = 0;  // the weapon in use
  std::uint32_t item_index = 0;

  friend bool operator==(const WornWeapon&, const WornWeapon&) = default;
};

// "bow" 1, "1hs" 2, "1ht" 3, "stf" 4, "2hs" 5, "2ht" 6, "xbw" 7, "ht1" 12; 0 for any other code.
std::int32_t weapon_class_number(std::string_view code);
// The items worn in body slots 1 to 10, by body slot.
std::vector<WornWeapon> worn_weapons(const ItemTables& items, std::span<const Item> inventory);
// The first entry for hand 5 or 6: a one-handed weapon answers 5 when active and 6 when not,
// any other entry its own hand; null when none.
const WornWeapon* find_hand_entry(std::span<const WornWeapon> entries, std::int32_t hand);
// The usable weapon that strikes: the right hand's, else the left's; with alternate the hand
// entries' choice (the second hand's first with prefer_second); null when none.
const WornWeapon* pick_strike_entry(std::span<const WornWeapon> entries, bool alternate,
                                    bool prefer_second);
// Both hands hold melee entries.
bool has_both_hand_entries(std::span<const WornWeapon> entries);

}  // namespace krv::game
