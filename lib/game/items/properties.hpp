// Property entries turned into stats, runewords, socket fillers and the replenish intervals.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// The item a property entry is applied for.
struct PropertyContext {
  Item* item = nullptr;
  const BaseItemStats* base_stats = nullptr;
  // 1 armour, 2 weapon, 0 other.
  std::int32_t kind = 0;
  bool throwable = false;
  // Set while the superior-quality bonuses are applied.
  bool superior = false;
};

// The context of an item from its code's rows; absent when the code has no BaseItemStats row.
std::optional<PropertyContext> property_context(const ItemTables& items, Item& item,
                                                bool superior = false);

// Appends the stats of one property entry, rolling with rng where it leaves a range. Items of
// version 0 take the classic rules. An unknown code adds nothing and draws nothing.
void apply_property(const ItemTables& items, const ItemMod& entry, std::vector<StatEntry>& stats,
                    rules::Rng& rng, const PropertyContext* context);

// lo + a draw over lo..hi of the entry's range; lo without a draw when the range is empty or too
// wide.
std::int32_t roll_property_value(const ItemMod& entry, rules::Rng& rng);

// Appends {stat, param, value} (and {326, 0, 1} for stat 58) unless the stat is negative or the
// value 0; returns the value, or 0 when nothing was appended.
std::int32_t add_stat(std::vector<StatEntry>& stats, std::int32_t stat, std::int32_t param,
                      std::int32_t value);

// The one-hand, two-hand and thrown damage stats of a value, as the base's damage columns allow.
// A floor clamps each against its column so the weapon's damage stays at least the floor.
std::int32_t add_damage_stats(std::vector<StatEntry>& stats, const PropertyContext* context,
                              std::int32_t one_hand_stat, std::int32_t two_hand_stat,
                              std::int32_t thrown_stat, std::int32_t value,
                              std::optional<std::int32_t> floor);

// The skill level that a skill-carrying property gives skill P.
std::int32_t property_skill_level(std::int32_t skill, const ItemTables& items,
                                  const PropertyContext* context, const ItemMod& entry);

// A property parameter as a number, or the id of the skill it names; 0 for none.
std::int32_t property_parameter(const ItemTables& items, std::string_view text);

// The classic rules of one property entry, for items of version 0.
void apply_classic_property(const ItemTables& items, const ItemMod& entry,
                            std::vector<StatEntry>& stats, rules::Rng& rng,
                            const PropertyContext* context);

// min without a draw when min equals max, else the smaller bound plus a draw below |max - min|.
std::int32_t roll_classic_value(const ItemMod& entry, rules::Rng& rng);

// One rolled classic stat; raise_defence (or a superior context) lifts an armour's defence first.
void add_classic_value(std::vector<StatEntry>& stats, std::int32_t stat, bool raise_defence,
                       const ItemMod& entry, rules::Rng& rng, const PropertyContext* context);

// The runeword row a socketed item spells; null when none applies.
const RunesRow* find_runeword(const ItemTables& items, const Item& item);

// Makes the item a runeword item with the stats of its row; false when it is one already or
// spells none.
bool apply_runeword(const ItemTables& items, Item& item);

// The stats a filler gives the item holding it: its own, then its socket mods for the holder.
std::vector<StatEntry> socketed_item_stats(const ItemTables& items, const Item& holder,
                                           const Item& filler);

// One stat's total over the item's own stats and what its socketed items give it.
std::int32_t item_stat_total(const ItemTables& items, const Item& item, std::int32_t stat);

// Sets the replenish interval from the stat when none is set and the stat is present.
void apply_replenish_stat(const ItemTables& items, Item& item, std::int32_t stat);

// The interval of replenished durability, then of replenished quantity.
void set_replenish_interval(const ItemTables& items, Item& item);

}  // namespace krv::game
