// A hero's skill levels and whether what it holds in its hands allows a skill.
#pragma once

#include <cstdint>
#include <span>

#include "game/fight/fight.hpp"

namespace krv::game {

// class_skill_level raised by the stat list and the hero's equipment, at least 0.
std::int32_t character_skill_level(const GameData& game, const HeroCharacter& hero,
                                   std::int32_t skill, std::span<const StatEntry> stats);
// The hands do not allow the skill; false for an invalid skill id.
bool skill_blocked_by_weapons(const GameData& game, const HeroCharacter& hero, std::int32_t skill);
// The weapon in use throws or carries stat 125.
bool weapon_supports_skill(const GameData& game, const HeroCharacter& hero);
bool hands_fit_skill(const GameData& game, const HeroCharacter& hero, const rules::Skill& skill);
// The item x (with the other hand's y) fits a side's type and exclusion lists.
bool item_codes_in_lists(const GameData& game, const Item* x, const Item* y,
                         const rules::Skill& skill, std::span<const std::string, 3> types,
                         std::span<const std::string, 2> exclusions, bool bare);
// A known item code whose base row stacks.
bool is_indexed_stackable(const GameData& game, const Item& item);

}  // namespace krv::game
