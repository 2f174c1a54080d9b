#include "game/items/requested_item.hpp"

#include "game/items/create_item.hpp"
#include "game/items/properties.hpp"
#include "game/items/treasure.hpp"

namespace krv::game {

namespace {
constexpr std::int32_t kRequestTries = 5;
constexpr std::int32_t kUpgradeGateLevel = 25;
}  // namespace

bool is_upgrade_code(const ItemTables& items, std::string_view code) {
  return !code.empty() && code != "xxx" && items.base_item_stats.contains(std::string(code));
}

std::optional<Item> make_requested_item(const ItemTables& items, const ItemRequest& request,
                                        std::int32_t difficulty, std::int32_t gate_level,
                                        bool expansion, rules::Rng& upgrade_rng,
                                        rules::Rng& item_rng, std::vector<bool>* uniques_made) {
  const auto own = items.base_item_stats.find(request.code);
  if (own == items.base_item_stats.end()) return std::nullopt;
  const BaseItemStats& row = own->second;
  const std::int64_t level = request.level;
  std::string code = request.code;
  if (difficulty > 0 && gate_level > kUpgradeGateLevel) {
    const std::int64_t u = upgrade_rng.next() % 100000;
    if (difficulty == 1) {
      if (u < level * 64 + 4000 && is_upgrade_code(items, row.ubercode))
        code = row.ubercode;
      else if (is_upgrade_code(items, row.nightmare_upgrade))
        code = row.nightmare_upgrade;
    } else {
      if (expansion && u < level * 16 + 1000 && is_upgrade_code(items, row.ultracode))
        code = row.ultracode;
      else if (u < level * 128 + 5000 && is_upgrade_code(items, row.ubercode))
        code = row.ubercode;
      if (is_upgrade_code(items, row.hell_upgrade)) code = row.hell_upgrade;
    }
  }
  for (std::int32_t attempt = 0; attempt < kRequestTries; ++attempt) {
    rules::Rng seed_rng(item_rng.next());
    rules::Rng roll_rng(item_rng.next());
    if (!expansion) roll_quality(items, code, request.level, roll_rng, true, true);
    const std::int32_t quality = allowed_quality(items, code, request.quality);
    Item item;
    create_item(item, items, code, request.level, quality, roll_rng, &seed_rng, uniques_made, false,
                difficulty, 0, !expansion);
    if (item.quality == kLowQuality && item.quality_row == 1) continue;
    const auto stats = items.base_item_stats.find(code);
    if (request.full_stack && stats != items.base_item_stats.end() && stats->second.maxstack > 0)
      item.quantity = stats->second.maxstack;
    set_replenish_interval(items, item);
    return item;
  }
  return std::nullopt;
}

}  // namespace krv::game
