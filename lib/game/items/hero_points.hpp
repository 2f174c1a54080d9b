// Spending attribute and skill points, refilling life and mana, identifying, and two item tests.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/item.hpp"

namespace krv::game {

using ClassSkillTree = std::array<std::vector<ClassSkill>, 7>;

// Spends up to amount unspent stat points on attribute 0 to 3 (strength, energy, dexterity,
// vitality); vitality and energy raise life, stamina or mana by the class's gains x 64. Returns
// the points spent, 0 for another attribute.
std::int64_t spend_stat_points(HeroStatRecord& record, std::int32_t attribute, std::int64_t amount,
                               const ClassStats& gains);

// Raises current life and mana to their maxima; a current value above its maximum stays.
void refill_life_and_mana(HeroStatRecord& record);

// The skill at position of the class's tree is below its maximum level, the hero level reaches its
// required level and every prerequisite has a point. levels holds one byte per position.
bool can_raise_skill(const ClassSkillTree& tree, std::int32_t class_index, std::int32_t position,
                     std::span<const std::uint8_t> levels, std::int32_t hero_level);
// Spends one unspent skill point on the skill when it can be raised.
bool spend_skill_point(const ClassSkillTree& tree, std::int32_t class_index, std::int32_t position,
                       std::span<std::uint8_t> levels, HeroStatRecord& record);

// Identifies every item that Item::needs_identify; returns how many.
std::int32_t identify_all(std::vector<Item>& inventory);

// A base with a weapon class of two or more characters, not gold, an ear, a quiver, broken, or
// already personalized or barred from it.
bool can_personalize(const ItemTables& items, const Item& item);

// Neither flagged, nor a quest base, nor of type "ques".
bool not_quest_item(const ItemTables& items, const Item& item);

constexpr std::int64_t at_least_one(std::int64_t a) { return a < 1 ? 1 : a; }

}  // namespace krv::game
