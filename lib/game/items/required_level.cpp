#include "game/items/required_level.hpp"

#include <algorithm>

namespace krv::game {

std::int32_t required_level(const ItemTables& items, const Item& item) {
  constexpr std::int32_t kLevelStat = 254;
  constexpr std::int64_t kMaxLevel = 511;
  std::int64_t level = 0;
  if (const BaseItem* base = items.find_base_item(item.code)) level = base->levelreq;
  for (const StatEntry& e : item.stats)
    if (e.stat == kLevelStat) level = std::min(level + e.value, kMaxLevel + 1);
  return static_cast<std::int32_t>(std::min(level, kMaxLevel));
}

}  // namespace krv::game
