// Durability, stack limits, sockets and charges of one item.
#include "game/items/durability.hpp"

#include <algorithm>

#include "game/items/internal/arith.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/item_types.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

namespace {

using internal::wrap_add;
using internal::wrap_mul;

constexpr std::int32_t kStatIndestructible = 152;
constexpr std::int32_t kStatSockets = 194;
constexpr std::int32_t kStatStackBonus = 254;

const BaseItemStats* base_stats_of(const ItemTables& items, const Item& item) {
  return find_base_stats(items, item.code);
}

}  // namespace

std::int32_t max_durability_total(const Item& item) {
  const std::int32_t s73 = stat_sum(item.stats, 73);
  const std::int32_t s75 = stat_sum(item.stats, 75);
  return wrap_mul(wrap_add(s75, 100), wrap_add(s73, item.max_durability)) / 100;
}

bool is_indestructible(const ItemTables& items, const Item& item) {
  if (has_stat(item.stats, kStatIndestructible)) return true;
  return std::any_of(
      item.socketed_items.begin(), item.socketed_items.end(), [&](const Item& filler) {
        return has_stat(socketed_item_stats(items, item, filler), kStatIndestructible);
      });
}

bool has_durability(const ItemTables& items, const Item& item) {
  const BaseItemStats* row = base_stats_of(items, item);
  return row != nullptr && !row->nodurability && row->durability >= 1 &&
         max_durability_total(item) != 0 && !is_indestructible(items, item);
}

bool type_repairable(const ItemTables& items, const Item& item) {
  const ItemType* type = item_type_of(items, item);
  return type != nullptr && type->repair;
}

bool is_stackable_weapon(const ItemTables& items, const Item& item) {
  const BaseItemStats* row = base_stats_of(items, item);
  const BaseItem* base = items.find_base_item(item.code);
  return row != nullptr && base != nullptr && row->stackable && base->kind == 2;
}

bool has_missing_charges(const Item& item) { return has_charges_left(item.stats); }

bool repairable(const ItemTables& items, const Item& item) {
  if (item.ethereal || !item.identified) return false;
  if (has_missing_charges(item)) return true;
  return type_repairable(items, item) &&
         (is_stackable_weapon(items, item) || has_durability(items, item));
}

bool needs_repair(const ItemTables& items, const Item& item) {
  if (repairable(items, item) && has_durability(items, item) &&
      item.durability != max_durability_total(item))
    return true;
  if (type_repairable(items, item) && is_stackable_weapon(items, item) && !item.ethereal &&
      item.quantity < max_stack(items, item))
    return true;
  return has_missing_charges(item);
}

bool repair_item(const ItemTables& items, Item& item) {
  if (!repairable(items, item)) return false;
  if (is_stackable_weapon(items, item)) item.quantity = max_stack(items, item);
  item.durability = max_durability_total(item);
  if ((item.flags & kItemBroken) != 0) item.flags = (item.flags & ~kItemBroken) | kItemRepaired;
  refill_charges(item.stats);
  return true;
}

std::int32_t max_stack(const ItemTables& items, const Item& item) {
  const BaseItemStats* row = base_stats_of(items, item);
  if (row == nullptr) return 0;
  return std::min(wrap_add(row->maxstack, stat_sum(item.stats, kStatStackBonus)), 511);
}

std::int32_t max_sockets(const ItemTables& items, const Item& item) {
  const BaseItemStats* row = base_stats_of(items, item);
  const ItemType* type = item_type_of(items, item);
  if (row == nullptr || type == nullptr) return 0;
  return std::min(type_socket_limit(*type, item.item_level), row->gemsockets);
}

bool can_add_sockets(const ItemTables& items, const Item& item) {
  if (item.code == "gld" || (item.flags & kItemNoPersonalize) != 0) return false;
  const BaseItemStats* row = base_stats_of(items, item);
  if (row == nullptr || (row->quest && item.code != "leg")) return false;
  if ((item.flags & kItemBroken) != 0) return false;
  if (!item.socketed_items.empty() || item.socketed || item.sockets != 0 ||
      has_stat(item.stats, kStatSockets))
    return false;
  return max_sockets(items, item) > 0;
}

Item add_sockets(const ItemTables& items, const Item& item) {
  Item copy = item;
  std::int32_t c = max_sockets(items, item);
  std::int32_t count = c;
  if (item.quality == kMagic) {
    c = std::min(c, 2);
    rules::Rng rng = item.saved_rng();
    const std::int32_t n =
        c >= 1 ? static_cast<std::int32_t>(rng.next() & static_cast<std::uint32_t>(c - 1)) : 0;
    copy.rng_low_after = rng.low;
    copy.rng_high_after = rng.high;
    copy.seeded = true;
    count = n + 1;
  } else if (item.quality >= kSetQuality && item.quality <= 9 && c > 0) {
    count = 1;
  }
  const auto [width, height] = item_size(items, item);
  copy.socketed = true;
  copy.sockets =
      static_cast<std::int32_t>(std::min<std::int64_t>({count, 6, std::int64_t{width} * height}));
  return copy;
}

bool can_insert_into(const ItemTables& items, const Item& filler, const Item& holder) {
  return item_is_type(items, base_type_of(items, filler.code), "sock") && filler.identified &&
         holder.identified && holder.socketed &&
         static_cast<std::int64_t>(holder.socketed_items.size()) < holder.sockets;
}

}  // namespace krv::game
