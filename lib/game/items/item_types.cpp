#include "game/items/item_types.hpp"

#include <string>

namespace krv::game {

namespace {
constexpr std::int32_t kMaxTypeDepth = 8;
}  // namespace

std::string_view base_type_of(const ItemTables& items, std::string_view code) {
  const BaseItem* base = items.find_base_item(code);
  return base == nullptr ? std::string_view() : std::string_view(base->type);
}

bool is_beltable_type(const ItemTables& items, std::string_view type, std::int32_t depth) {
  if (depth > kMaxTypeDepth) return false;
  const auto it = items.item_types.find(std::string(type));
  if (it == items.item_types.end()) return false;
  if (it->second.beltable) return true;
  return is_beltable_type(items, it->second.equiv1, depth + 1) ||
         is_beltable_type(items, it->second.equiv2, depth + 1);
}

std::int32_t book_kind(const ItemTables& items, std::string_view code, BookColumn column) {
  for (std::size_t i = 0; i < items.books.size(); ++i) {
    const BookSpell& row = items.books[i];
    if ((column == BookColumn::kScroll ? row.scroll_code : row.book_code) == code)
      return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(items.books.size());
}

std::int32_t type_socket_limit(const ItemType& type, std::int32_t item_level) {
  if (item_level < 26) return type.max_sock1;
  if (item_level < 41) return type.max_sock25;
  return type.max_sock40;
}

}  // namespace krv::game
