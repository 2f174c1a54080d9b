// Type questions of items: belt types, book rows, socket limits of a type.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/item_tables.hpp"

namespace krv::game {

// The type code of an item code's base item; empty for an unknown code.
std::string_view base_type_of(const ItemTables& items, std::string_view code);

// True when the type or one of its Equiv ancestors within eight steps is beltable.
bool is_beltable_type(const ItemTables& items, std::string_view type, std::int32_t depth);

enum class BookColumn { kScroll, kBook };

// The books row whose scroll (or book) code is the item code; the row count when none is.
std::int32_t book_kind(const ItemTables& items, std::string_view code, BookColumn column);

// The type's socket limit for an item level: MaxSock1 below 26, MaxSock25 below 41, else
// MaxSock40.
std::int32_t type_socket_limit(const ItemType& type, std::int32_t item_level);

}  // namespace krv::game
