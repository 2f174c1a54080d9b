// Vendor trade: store pages, buying, gambling, selling, repairs and the gambling stock.
#include "game/items/vendor_trade.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "game/items/create_item.hpp"
#include "game/items/durability.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/inventory.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/treasure.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::string_view, 4> kStockPotions = {"hp4", "hp5", "mp4", "mp5"};
constexpr std::int32_t kStockQuantityCap = 511;
constexpr std::uint32_t kQualityDrawRange = 100000;

bool page_in_range(std::int32_t page) { return page >= 0 && page < kVendorPageCount; }

// The entry of the current page, or null for an index or page outside the store.
Item* page_entry(VendorStore& store, std::int32_t index) {
  if (!page_in_range(store.current_page) || index < 0) return nullptr;
  auto& page = store.pages[static_cast<std::size_t>(store.current_page)];
  if (static_cast<std::size_t>(index) >= page.size()) return nullptr;
  return &page[static_cast<std::size_t>(index)];
}

// a x b for a price and a count, saturating; both are 0 or more here.
std::int64_t price_times(std::int64_t price, std::int64_t n) {
  if (n != 0 && price > std::numeric_limits<std::int64_t>::max() / n) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return price * n;
}

std::int32_t clamp_level(std::int64_t level) { return internal::saturate(level); }

// The stack of the worn items, then of the backpack, that the item would join; null when none.
Item* joinable_stack(const ItemTables& items, std::vector<Item>& inventory, const Item& item) {
  for (const bool worn : {true, false}) {
    for (Item& stack : inventory) {
      if (worn ? stack.storage != 1 : !in_backpack(stack)) continue;
      if (stack.same_stack_as(item) && stack.quantity < max_stack(items, stack)) return &stack;
    }
  }
  return nullptr;
}

// The vendor keeps what it sells on.
bool vendor_takes(const VendorStore& store, const Item& item) {
  if (item.quality == kLowQuality && item.quality_row == 1) return false;
  if (item.is_broken() || item.quality == kUnique || item.personalized || item.ethereal) {
    return false;
  }
  if (!item.socketed_items.empty() || store.gamble) return false;
  return !store.is_permanent(item);
}

}  // namespace

bool VendorStore::is_permanent(const Item& item) const {
  if (std::find(permanent_codes.begin(), permanent_codes.end(), item.code) !=
      permanent_codes.end()) {
    return true;
  }
  return potion_stock &&
         std::find(kStockPotions.begin(), kStockPotions.end(), item.code) != kStockPotions.end();
}

void VendorStore::first_stocked_page() {
  current_page = 0;
  for (std::int32_t p = 0; p < kVendorPageCount; ++p) {
    if (!pages[static_cast<std::size_t>(p)].empty()) {
      current_page = p;
      return;
    }
  }
}

TradeContext VendorStore::trade(std::int32_t with_discount) const {
  return {name, &quests, with_discount};
}

std::int32_t vendor_page_for(const ItemTables& items, const Item& item) {
  const BaseItem* base = items.find_base_item(item.code);
  if (base == nullptr) return 3;
  if (base->kind == 1) return 0;
  if (base->kind == 2) return 1;
  return 3;
}

bool put_in_vendor_page(const ItemTables& items, VendorStore& store, std::int32_t page,
                        const Item& item) {
  if (!page_in_range(page)) return false;
  // Plain variables, not a structured binding: clang 14 refuses to capture one in a lambda.
  const std::pair<std::int32_t, std::int32_t> size = item_size(items, item);
  const std::int32_t w = size.first;
  const std::int32_t h = size.second;
  const auto try_page = [&](std::int32_t p) {
    auto& list = store.pages[static_cast<std::size_t>(p)];
    const auto [x, y] = find_grid_spot(items, list, kVendorPageSide, kVendorPageSide, w, h, false);
    if (x < 0) return false;
    Item placed = item;
    placed.storage = 0;
    placed.page = 1;
    placed.x = x;
    placed.y = y;
    list.push_back(std::move(placed));
    return true;
  };
  if (try_page(page)) return true;
  return page == 1 && try_page(2);
}

bool pay_gold(HeroStatRecord& hero, std::int64_t amount) {
  if (amount < 0 || total_gold(hero) < amount) return false;
  pay_from_gold(hero, amount);
  return true;
}

std::int32_t buy_item(const ItemTables& items, VendorStore& store, std::int32_t index,
                      std::vector<Item>& inventory, HeroStatRecord& hero, std::int32_t belt_slots,
                      bool buy_many, const Wearer* wearer, std::int32_t level_requirement,
                      std::int32_t grid_width, std::int32_t grid_height) {
  const Item* entry = page_entry(store, index);
  if (entry == nullptr) return kBuyNoRoom;
  Item item = *entry;
  const std::int64_t p = item_price(items, item, store.trade(store.discount), false);
  const std::int64_t gold = total_gold(hero);
  if (gold < p) return kBuyNotEnoughGold;
  const bool permanent = store.is_permanent(item);
  const bool many = buy_many && permanent;

  for (Item& tome : inventory) {
    if (tome.page != 1 || !is_tome_for(items, item.code, tome)) continue;
    std::int64_t n = 1;
    if (many)
      n = std::min<std::int64_t>(std::int64_t{max_stack_of(items, tome.code)} - tome.quantity,
                                 gold / p);
    pay_from_gold(hero, price_times(p, n));
    tome.quantity = internal::saturate(std::int64_t{tome.quantity} + n);
    return kBuyDone;
  }

  std::int64_t price = p;
  const ItemType* type = item_type_of(items, item);
  if (many && type != nullptr && type->auto_stack) {
    std::int64_t n = 0;
    const BaseItemStats* stats = find_base_stats(items, item.code);
    if (stats != nullptr && stats->stackable) {
      if (Item* stack = joinable_stack(items, inventory, item); stack != nullptr) {
        const std::int64_t room = std::int64_t{max_stack(items, *stack)} - stack->quantity;
        n = std::min(room, gold / p);
        if (n <= 0) return kBuyNotEnoughGold;
        pay_from_gold(hero, price_times(p, n));
        stack->quantity = internal::saturate(std::int64_t{stack->quantity} + n);
        return kBuyDone;
      }
      n = std::min<std::int64_t>(max_stack(items, item), gold / p);
    } else {
      n = std::min<std::int64_t>(1, gold / p);
    }
    n = std::max<std::int64_t>(n, 1);
    item.quantity = internal::saturate(n);
    price = price_times(p, n);
  }

  if (total_gold(hero) < price) return kBuyNotEnoughGold;
  if (permanent) item.id = -1;
  if (const std::int32_t s = belt_slot_for(items, inventory, item, belt_slots); s >= 0) {
    item.storage = 2;
    item.body_slot = 0;
    item.page = 0;
    item.x = s;
    item.y = 0;
  } else {
    std::int32_t location = -1;
    if (wearer != nullptr && !(is_weapon(items, item) && hand_holds_weapon(items, inventory))) {
      location = choose_body_location(items, inventory, item, *wearer, level_requirement);
    }
    if (location > 0) {
      place_worn(item, location);
    } else {
      const auto [x, y] = backpack_spot_for(items, inventory, item, grid_width, grid_height);
      if (x < 0) return kBuyNoRoom;
      place_in_backpack(item, x, y);
    }
  }
  inventory.push_back(std::move(item));
  pick_active_weapon(items, inventory, inventory.size() - 1);
  pay_from_gold(hero, price);
  if (!permanent) {
    auto& page = store.pages[static_cast<std::size_t>(store.current_page)];
    page.erase(page.begin() + index);
  }
  return kBuyDone;
}

std::int32_t buy_gamble_item(const ItemTables& items, VendorStore& store, std::int32_t index,
                             std::vector<Item>& inventory, HeroStatRecord& hero,
                             std::int32_t grid_width, std::int32_t grid_height) {
  const Item* entry = page_entry(store, index);
  if (entry == nullptr) return kBuyNoRoom;
  const std::int64_t p =
      gamble_price(items, entry->code, clamp_level(hero[kHeroLevel]), store.discount);
  if (total_gold(hero) < p) return kBuyNotEnoughGold;
  const auto [x, y] = backpack_spot_for(items, inventory, *entry, grid_width, grid_height);
  if (x < 0) return kBuyNoRoom;
  Item item = *entry;
  item.identified = true;
  place_in_backpack(item, x, y);
  inventory.push_back(std::move(item));
  auto& page = store.pages[static_cast<std::size_t>(store.current_page)];
  page.erase(page.begin() + index);
  pay_from_gold(hero, p);
  return kBuyDone;
}

std::int64_t sell_item(const ItemTables& items, VendorStore& store, std::int32_t index,
                       std::vector<Item>& inventory, HeroStatRecord& hero) {
  if (index < 0 || static_cast<std::size_t>(index) >= inventory.size()) return 0;
  const Item& item = inventory[static_cast<std::size_t>(index)];
  const std::int64_t p = item_price(items, item, store.trade(0), true);
  const std::int64_t limit = std::max(gold_carry_limit(hero), hero[kHeroGoldCarried]);
  const std::int64_t t = internal::saturated_add(hero[kHeroGoldCarried], p);
  std::int64_t excess = 0;
  if (t <= limit) {
    hero[kHeroGoldCarried] = t;
  } else {
    hero[kHeroGoldCarried] = limit;
    excess = t - limit;
  }
  if (vendor_takes(store, item)) {
    Item stock = item;
    stock.durability = max_durability_total(stock);
    if (const BaseItemStats* stats = find_base_stats(items, stock.code);
        stats != nullptr && stock.quantity >= 0) {
      stock.quantity = std::min(stats->maxstack, kStockQuantityCap);
    }
    put_in_vendor_page(items, store, vendor_page_for(items, stock), stock);
  }
  inventory.erase(inventory.begin() + index);
  return excess;
}

bool repair_one(const ItemTables& items, const VendorStore& store, Item& item,
                HeroStatRecord& hero) {
  if (!needs_repair(items, item)) return false;
  const std::int32_t c = repair_cost(items, item, store.trade(store.discount));
  return c > 0 && pay_gold(hero, c) && repair_item(items, item);
}

RepairAllResult repair_all(const ItemTables& items, const VendorStore& store,
                           std::vector<Item>& inventory, HeroStatRecord& hero) {
  const std::uint32_t c = repair_all_cost(items, store.trade(store.discount), inventory);
  if (c == 0) return {0, true};
  if (!pay_gold(hero, c)) return {0, false};
  RepairAllResult result{0, true};
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    if (!worn_needs_repair(items, inventory[i])) continue;
    const bool was_broken = inventory[i].is_broken();
    if (repair_item(items, inventory[i])) ++result.repaired;
    if (was_broken && !inventory[i].is_broken()) pick_active_weapon(items, inventory, i);
  }
  return result;
}

std::vector<std::string> gamble_codes(const ItemTables& items) {
  std::vector<std::string> codes;
  for (const std::string& code : items.gamble_codes) {
    if (find_base_stats(items, code) != nullptr) codes.push_back(code);
  }
  std::stable_sort(codes.begin(), codes.end(), [&](const std::string& a, const std::string& b) {
    return base_level_less(items, a, b);
  });
  return codes;
}

VendorStore& roll_gamble_stock(VendorStore& store, const ItemTables& items, std::string_view name,
                               std::int32_t hero_level, std::int32_t difficulty, bool expansion,
                               rules::Rng& rng, rules::Rng& seed_rng,
                               std::vector<bool>* uniques_made) {
  store = VendorStore{};
  store.name = std::string(name);
  store.gamble = true;
  const GambleRatios& row =
      items.gamble_ratios[static_cast<std::size_t>(std::clamp(difficulty, 0, 2))];
  const std::vector<std::string> codes = gamble_codes(items);
  const auto classic_code = [&](const std::string& code) {
    return find_base_stats(items, code)->version <= 99;
  };
  // A classic roll over expansion codes alone could never make an item.
  const bool any_code =
      expansion ? !codes.empty() : std::any_of(codes.begin(), codes.end(), classic_code);
  const std::int64_t s = std::int64_t{row.rare} + row.set + row.unique;
  std::int32_t made = 0;
  for (std::int32_t round = 0; any_code && made < kGambleStockSize && round < kGambleRoundLimit;
       ++round) {
    const std::int64_t drawn = std::int64_t{hero_level} + rng.next() % 10u - 5;
    const auto level = static_cast<std::int32_t>(std::clamp<std::int64_t>(drawn, 5, 99));
    const std::int32_t n = count_level_at_least_base(items, level, codes);
    const std::uint32_t i = n > 0 ? rng.below(n) : 0;
    std::string code = codes[i];
    if (!expansion && !classic_code(code)) continue;
    if (made == 0) code = "rin";
    if (made == 1) code = "amu";
    if (expansion) code = gamble_upgrade(items, code, level, row, rng);
    std::int32_t quality = kMagic;
    if (s >= 1) {
      const std::uint32_t w = rng.next() % kQualityDrawRange;
      if (w < s) {
        quality = w < static_cast<std::int64_t>(row.unique) ? kUnique
                  : w < std::int64_t{row.unique} + row.set  ? kSetQuality
                                                            : kRare;
      }
    }
    rules::Rng second(seed_rng.next());
    rules::Rng item_rng(seed_rng.next());
    // The classic roll only moves the item generator on.
    if (!expansion) roll_quality(items, code, level, item_rng, true, true);
    Item item;
    create_item(item, items, code, level, quality, item_rng, &second, uniques_made, false,
                difficulty, 0, !expansion);
    item.identified = false;
    const ItemType* type = item_type_of(items, item);
    if (type == nullptr || type->store_page < 0 ||
        !put_in_vendor_page(items, store, type->store_page, item)) {
      break;
    }
    ++made;
  }
  store.first_stocked_page();
  return store;
}

std::int32_t costliest_repair_list(const ItemTables& items,
                                   std::span<const std::vector<Item>> lists,
                                   const TradeContext& trade) {
  std::int32_t best = -1;
  std::int64_t best_cost = 0;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (lists[i].empty()) continue;
    std::int64_t c = 1;
    for (const Item& item : lists[i]) {
      if (item.code != "gld") c += repair_cost(items, item, trade);
    }
    if (best < 0 || c >= best_cost) {
      best = static_cast<std::int32_t>(i);
      best_cost = c;
    }
  }
  return best;
}

std::int32_t npc_vendor_index(std::int32_t class_id) {
  switch (class_id) {
    case 148:
      return 0;
    case 147:
      return 1;
    case 154:
      return 2;
    case 178:
      return 3;
    case 202:
      return 4;
    case 177:
      return 5;
    case 253:
      return 6;
    case 254:
      return 7;
    case 255:
      return 8;
    case 199:
      return 9;
    case 252:
      return 10;
    case 257:
      return 12;
    case 405:
      return 13;
    case 513:
      return 14;
    case 511:
      return 15;
    case 512:
    case 514:
      return 16;
    default:
      return -1;
  }
}

bool npc_group_a(std::int32_t class_id) {
  switch (class_id) {
    case 148:
    case 176:
    case 178:
    case 255:
    case 405:
    case 513:
      return true;
    default:
      return false;
  }
}

bool npc_group_b(std::int32_t class_id) {
  switch (class_id) {
    case 154:
    case 178:
    case 253:
    case 257:
    case 511:
      return true;
    default:
      return false;
  }
}

}  // namespace krv::game
