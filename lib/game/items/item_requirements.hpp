// The level an item requires, the values a hero is checked against, the re-check of worn items
// after a change, a weapon's attack length, replenishing and the quest items' use.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/items/equipment.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct GameData;

// The item's level requirement for the class (-1: no class overrides), never below 0.
std::int32_t item_required_level(const GameData& game, const Item& item, std::int32_t class_index);

// The class, strength and dexterity with what the active items add, and the level.
Wearer requirement_stats(const GameData& game, std::int32_t class_index,
                         std::span<const Item> items, const HeroStatRecord& base_stats);

// Both sources recompute from the current items before every test.
using WearerSource = std::function<Wearer(const std::vector<Item>&)>;
using RequiredLevelSource = std::function<std::int32_t(const Item&)>;

// Switches off the charms and worn items the hero can no longer use and back on those usable
// again, until nothing changes; then restamps the worn set items.
void check_equipment_requirements(const ItemTables& items, std::vector<Item>& list,
                                  const WearerSource& wearer,
                                  const RequiredLevelSource& required_level);

// The attack animation length of the weapon for the class, in 1/256 frames; 45 without an
// animation entry or for a class above 6.
std::int32_t attack_frames(const GameData& game, const Item& item, std::int32_t class_index);

// One replenish tick of durability (stat 252), else quantity (stat 253); true when a broken item
// was repaired by it.
bool replenish_step(const ItemTables& items, Item& item, bool repair);

// Whether the hero may still use the quest item of the code in the current difficulty.
bool quest_item_usable(const CharacterRecord& hero, std::string_view code);

}  // namespace krv::game
