// Treasure classes: the recursive roll of a class into picks and the qualities of the picks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"

namespace krv::rules {

// One pick of a treasure-class roll.
struct Drop {
  // An item code, or "gld" for gold.
  std::string code;
  // 0: not decided.
  std::int32_t quality = 0;
  // 0: rolled when the gold is dropped.
  std::int32_t gold_amount = 0;
  // In 1/256; 0 none.
  std::int32_t gold_multiplier = 0;
  // Named unique or set row + 1; 0 none.
  std::int32_t named_index = 0;
  bool operator==(const Drop&) const = default;
};

}  // namespace krv::rules

namespace krv::game {

// Gets a pick and the number of picks accepted so far; false refuses the pick.
using DropFilter = std::function<bool(const rules::Drop&, std::int32_t)>;

// Unique, set, rare and magic ratios carried down a roll.
using ClassRatios = std::array<std::int32_t, 4>;

// What a whole roll shares down its recursion.
struct TreasureRollCount {
  // Picks accepted so far.
  std::int32_t accepted = 0;
  // Class visits and picks so far; a roll ends after kMaxClassVisits.
  std::int32_t visits = 0;
};

// Far beyond the game's own tables; ends rolls of classes that name themselves, and of classes
// with billions of picks.
inline constexpr std::int32_t kMaxClassVisits = 65536;

// The class name moved up its group while the next class's level is at most the given level.
std::string upgrade_treasure_class(const ItemTables& items, const std::string& name,
                                   std::int32_t level);

// Rolls the named class, appending picks to out; an unknown name rolls nothing.
void roll_treasure_class(const ItemTables& items, const std::string& name, std::int32_t level,
                         rules::Rng& rng, std::vector<rules::Drop>& out, std::int32_t players,
                         std::int32_t magic_find, std::int32_t max_drops,
                         std::int32_t forced_quality, std::int32_t party_players,
                         std::int32_t player_cap, const DropFilter& filter);

// One class of a roll; false means that the whole roll stops.
bool roll_treasure_class_row(const ItemTables& items, const TreasureClass& tc, ClassRatios ratios,
                             std::int32_t level, rules::Rng& rng, std::vector<rules::Drop>& out,
                             TreasureRollCount& count, std::int32_t max_drops, std::int32_t players,
                             std::int32_t magic_find, std::int32_t depth,
                             std::int32_t forced_quality, const DropFilter& filter);

// The no-drop weight for a player count: (1 - a) * e / a with a = 1 - (n / (n + e))^players.
std::int64_t no_drop_weight(std::int32_t no_drop, std::int64_t entry_total, std::int32_t players);

// The quality of a plain item pick with magic find.
std::int32_t roll_drop_quality(const ItemTables& items, const std::string& code, std::int32_t level,
                               const ClassRatios& ratios, rules::Rng& rng, std::int32_t magic_find);

// What one quality test reads besides its ratio triple.
struct ChanceContext {
  // The level minus the base level.
  std::int32_t level_difference = 0;
  std::int32_t magic_find = 0;
};

// The chance of one quality test after magic find, its minimum and the class ratio.
std::int64_t quality_chance(const ChanceContext& context, const QualityRatio& ratio,
                            std::int32_t cap, std::int32_t class_ratio);
// One quality test; a chance of 0 or less succeeds without a draw.
bool quality_chance_test(const ChanceContext& context, const QualityRatio& ratio, std::int32_t cap,
                         std::int32_t class_ratio, rules::Rng& rng);

// A quality without magic find, passed through allowed_quality.
std::int32_t roll_quality(const ItemTables& items, const std::string& code, std::int32_t level,
                          rules::Rng& rng, bool classic, bool superior_fallback);

// A quality corrected by what the item's type and base allow.
std::int32_t allowed_quality(const ItemTables& items, const std::string& code,
                             std::int32_t quality);

// Rolls a chest class (level from the name's last letter) and returns the allowed quality of
// its first new pick; 0 when nothing was picked or the name is empty.
std::int32_t roll_first_drop_quality(const ItemTables& items, const std::string& name,
                                     rules::Rng& rng, std::vector<rules::Drop>& out,
                                     std::int32_t forced_quality, const DropFilter& filter);

}  // namespace krv::game
