// Vendor item rules: stock levels and qualities, buy and sell prices, gambling and re-rolls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "game/data/item_tables.hpp"
#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// Rng::below for a span that may pass 32 bits (a store count's Max - Min + 1): the same draw
// and reduction up to 2^32 - 1, the draw itself above; 0 without a draw for span <= 0.
std::uint32_t draw_below_wide(rules::Rng& rng, std::int64_t span);

// Hero level + 5, capped in normal difficulty by the act (12, 20, 28, 36, 45 for acts 0-4).
std::int32_t vendor_item_level(std::int32_t hero_level, std::int32_t act, std::int32_t difficulty);

// One draw: 1 low, 2 normal or 3 superior by the item level.
std::int32_t vendor_item_quality(rules::Rng& rng, std::int32_t item_level);

}  // namespace krv::game

namespace krv::game {

// What the trade rules know of the vendor and the hero.
struct TradeContext {
  std::string_view vendor;
  const HeroQuestFlags* quests = nullptr;
  std::int32_t discount = 0;
};

// v * defence / maxac for an armour with a usable maxac; else v.
std::int32_t armour_value(const ItemTables& items, const Item& item, std::int32_t value);
// A stackable base whose type is not "book", "bowq" or "xboq".
bool restockable_stack(const ItemTables& items, const Item& item);
// The type is "book", "bowq" or "xboq".
bool fixed_quantity_type(const ItemTables& items, const Item& item);
// max(max_stack, 1) for a restockable stack, else 1.
std::int32_t stack_divisor(const ItemTables& items, const Item& item);
// Units short of the stack limit; 0 with replenishing quantity.
std::int32_t missing_stack(const ItemTables& items, const Item& item);
// The value of the item's skill bonuses (stat 107) at the vendor.
std::int32_t skill_bonus_value(const ItemTables& items, const Item& item, std::int32_t test,
                               std::int32_t value, bool sell);
// The value of the item's own and socketed stats.
std::int32_t stat_value(const ItemTables& items, const Item& item, std::int32_t test,
                        std::int32_t value, bool sell);
// The value of the charges to refill; 0 for an ethereal item.
std::int32_t charges_value(const ItemTables& items, const Item& item);
// v less discount percent (0 to 99), at least 1.
std::int32_t apply_discount(std::int32_t value, std::int32_t discount);
// The quality's row and affix part of a price.
std::int32_t quality_value(const ItemTables& items, const Item& item, std::int32_t test,
                           std::int32_t value, bool sell);

// The vendor's buy (sell = false) or sell price, at least 1.
std::int32_t item_price(const ItemTables& items, const Item& item, const TradeContext& trade,
                        bool sell);

// The item's value at the vendor; with repair set, scaled by the missing durability.
std::int32_t repair_value(const ItemTables& items, const Item& item, std::string_view vendor,
                          const HeroQuestFlags& quests, bool repair);
// What repairing the item costs; 0 when it is not repairable.
std::int32_t repair_cost(const ItemTables& items, const Item& item, const TradeContext& trade);
bool worn_needs_repair(const ItemTables& items, const Item& item);
// The sum over the worn items that need repair.
std::uint32_t repair_all_cost(const ItemTables& items, const TradeContext& trade,
                              std::span<const Item> list);

// The per-10000 chances of the exceptional and elite versions at the level.
std::pair<std::int32_t, std::int32_t> gamble_upgrade_chances(const ItemTables& items,
                                                             std::string_view code,
                                                             std::int32_t level);
// What a gambled code costs; 0 without a base row.
std::int32_t gamble_price(const ItemTables& items, std::string_view code, std::int32_t hero_level,
                          std::int32_t discount);
// The code, its exceptional or its elite version; at most two draws.
std::string gamble_upgrade(const ItemTables& items, std::string_view code, std::int32_t level,
                           const GambleRatios& row, rules::Rng& rng);

bool can_reroll_as_rare(const ItemTables& items, const Item& item, bool keep_throwable);
// The item made again as a rare of its code; two draws from rng.
Item reroll_as_rare(const ItemTables& items, const Item& item, std::int32_t level, rules::Rng& rng);

}  // namespace krv::game
