// A town vendor's trade: its store pages, buying, gambling, selling, repairs and gambling stock.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "game/items/equipment.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/item.hpp"
#include "game/items/vendor_rules.hpp"

namespace krv::game {

// Results of the buying operations.
inline constexpr std::int32_t kBuyDone = 0;
inline constexpr std::int32_t kBuyNoRoom = 10;
inline constexpr std::int32_t kBuyNotEnoughGold = 12;

inline constexpr std::int32_t kVendorPageCount = 4;
inline constexpr std::int32_t kVendorPageSide = 10;
inline constexpr std::int32_t kGambleStockSize = 14;
// A classic roll over a list whose reachable codes are all expansion codes would never end.
inline constexpr std::int32_t kGambleRoundLimit = 65536;

// One vendor's trading state.
struct VendorStore {
  // One of the permanent codes, or a large potion of a potion stock.
  bool is_permanent(const Item& item) const;
  // The current page becomes the first page holding items, 0 when none does.
  void first_stocked_page();
  // The trade context of this store with the given discount.
  TradeContext trade(std::int32_t with_discount) const;

  std::string name;
  HeroQuestFlags quests;
  bool potion_stock = false;
  bool gamble = false;
  // 0 armour, 1 and 2 weapons, 3 other; each a 10 x 10 grid.
  std::array<std::vector<Item>, 4> pages;
  std::int32_t current_page = 0;
  std::vector<std::string> permanent_codes;
  std::int32_t discount = 0;
};

// 0 for armour, 1 for weapons, 3 for anything else.
std::int32_t vendor_page_for(const ItemTables& items, const Item& item);
// Places the item on page 0 to 3 (a full page 1 spills onto page 2); false when it finds no room.
bool put_in_vendor_page(const ItemTables& items, VendorStore& store, std::int32_t page,
                        const Item& item);

// Pays a cost of 0 or more from the gold carried first, then the stash; false, paying nothing,
// when both together fall short or the amount is negative.
bool pay_gold(HeroStatRecord& hero, std::int64_t amount);

// Buys entry index of the current page: kBuyDone, kBuyNoRoom (also for an index or page outside
// the store, changing nothing) or kBuyNotEnoughGold. wearer may be null.
std::int32_t buy_item(const ItemTables& items, VendorStore& store, std::int32_t index,
                      std::vector<Item>& inventory, HeroStatRecord& hero, std::int32_t belt_slots,
                      bool buy_many, const Wearer* wearer, std::int32_t level_requirement,
                      std::int32_t grid_width, std::int32_t grid_height);

// Buys a gambling item into the backpack, identified; results as buy_item.
std::int32_t buy_gamble_item(const ItemTables& items, VendorStore& store, std::int32_t index,
                             std::vector<Item>& inventory, HeroStatRecord& hero,
                             std::int32_t grid_width, std::int32_t grid_height);

// Sells inventory entry index; returns the gold that did not fit under the carry limit (lost).
// Nothing happens for an index outside the inventory.
std::int64_t sell_item(const ItemTables& items, VendorStore& store, std::int32_t index,
                       std::vector<Item>& inventory, HeroStatRecord& hero);

bool repair_one(const ItemTables& items, const VendorStore& store, Item& item,
                HeroStatRecord& hero);

struct RepairAllResult {
  std::int32_t repaired = 0;
  bool paid = false;
  bool operator==(const RepairAllResult&) const = default;
};
RepairAllResult repair_all(const ItemTables& items, const VendorStore& store,
                           std::vector<Item>& inventory, HeroStatRecord& hero);

// The gambling list without codes lacking a base row, ordered by base level.
std::vector<std::string> gamble_codes(const ItemTables& items);

// Rolls a gambling stock into the store (reset first). Picks draw on rng, the item seeds on
// seed_rng; uniques_made may be null.
VendorStore& roll_gamble_stock(VendorStore& store, const ItemTables& items, std::string_view name,
                               std::int32_t hero_level, std::int32_t difficulty, bool expansion,
                               rules::Rng& rng, rules::Rng& seed_rng,
                               std::vector<bool>* uniques_made);

// The list whose repair costs most (a later list wins ties); -1 when every list is empty.
std::int32_t costliest_repair_list(const ItemTables& items, std::span<const std::vector<Item>> lists,
                                   const TradeContext& trade);

// The store index of a town NPC's monster class; -1 for a class without a store.
std::int32_t npc_vendor_index(std::int32_t class_id);
bool npc_group_a(std::int32_t class_id);
bool npc_group_b(std::int32_t class_id);

}  // namespace krv::game
