// Durability, stack limits, sockets and charges of one item.
#pragma once

#include <cstdint>

#include "game/data/item_tables.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// (s75 + 100) * (s73 + max_durability) / 100 over the item's own stats, wrapping in 32 bits.
std::int32_t max_durability_total(const Item& item);

// A non-zero stat 152 in the item's own stats or in what one of its socketed items gives it.
bool is_indestructible(const ItemTables& items, const Item& item);

// A durable base row, a non-zero maximum and not indestructible.
bool has_durability(const ItemTables& items, const Item& item);

// The item type's Repair flag; false without a base item or type.
bool type_repairable(const ItemTables& items, const Item& item);

// A stackable weapon row.
bool is_stackable_weapon(const ItemTables& items, const Item& item);

// A stat 204 entry whose charges left (bits 0-7) are below its maximum (bits 8-15).
bool has_missing_charges(const Item& item);

// Not ethereal, identified, and charges to refill or a repairable type with a stack or durability.
bool repairable(const ItemTables& items, const Item& item);

// Durability, a weapon stack or charges short of their maximum.
bool needs_repair(const ItemTables& items, const Item& item);

// Full stack, full durability, broken turned repaired, charges refilled; false when not
// repairable (nothing changes).
bool repair_item(const ItemTables& items, Item& item);

// The base's maxstack plus the item's stat 254, at most 511; 0 without a base row.
std::int32_t max_stack(const ItemTables& items, const Item& item);

// The type's socket limit for the item level, capped by the base's gemsockets; 0 without rows.
std::int32_t max_sockets(const ItemTables& items, const Item& item);

// Whether sockets may be added: a socketable base, not broken, no sockets yet.
bool can_add_sockets(const ItemTables& items, const Item& item);

// A copy with sockets: magic items 1 or 2 (one draw from the item's saved generator, whose words
// the copy keeps), set, rare, unique and crafted items 1, others every socket the type allows;
// never more than 6 or the item's cells.
Item add_sockets(const ItemTables& items, const Item& item);

// A socket filler that is identified going into an identified socketed item with a free socket.
bool can_insert_into(const ItemTables& items, const Item& filler, const Item& holder);

}  // namespace krv::game
